// Number text written with the regional separators: DToStr's fifteen significant digits, fixed
// decimals, and the rounding to decimals. The common values take 64- and 128-bit integer
// arithmetic and SSE2 lanes where there are any; the others the exact rounding of NumbersBig.cpp.
#include "util/MyFunc.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

#include "platform/VectorLanes.h"
#include "util/NumbersDetail.h"
#include "util/WideInt.h"

namespace MyFunc {
namespace {

using detail::kFractionBits;
using detail::kHiddenBit;
using detail::kPow10;
using detail::kPow10Ext;
using detail::kTwo53;
using detail::Rounded;
using detail::RoundExact;
using wide::U128;

// The common range: every binade from 2^-14 (just below 1e-4) and the numbers below 1e15 in the
// binade of 1e15, nearly every drawing value. There a = m / 2^shift with 3 <= shift <= 66, and
// a 10^p for 0 <= p <= 19 is the exact 128-bit integer m 10^p over 2^shift.
constexpr int kFirstCommonBinade = 1009;
constexpr int kLastCommonBinade = 1072;
constexpr std::uint64_t kCommonBegin = std::uint64_t{kFirstCommonBinade} << 52;
constexpr std::uint64_t kCommonEnd = std::bit_cast<std::uint64_t>(1e15);
static_assert(kCommonEnd >> 52 == kLastCommonBinade);

// A binade's decimal exponent: floor(log10 a) is k, or k + 1 from the significand `next` on.
struct Binade {
    std::uint64_t next;  // the least significand whose value reaches 10^(k + 1); 2^53 when none does
    int k;               // floor(log10) of the binade's least value
};

constexpr auto kBinades = [] {
    std::array<Binade, kLastCommonBinade - kFirstCommonBinade + 1> t{};
    for (int b = kFirstCommonBinade; b <= kLastCommonBinade; ++b) {
        const int k = ((b - 1023) * 78913) >> 18;  // floor(log10 2^(b - 1023))
        const int shift = 1075 - b;
        // the least m with m >= 10^(k + 1) 2^shift; 2^53 once that reaches 2^53
        std::uint64_t next = kTwo53;
        if (k + 1 >= 0) {
            if (shift < 53 && kPow10[k + 1] < kTwo53 >> shift) next = kPow10[k + 1] << shift;
        } else {
            // ceil(2^shift / den), 2^shift + den - 1 as a 128-bit numerator (shift <= 66)
            const std::uint64_t den = kPow10[-(k + 1)];
            U128 num{shift >= 64 ? std::uint64_t{1} << (shift - 64) : 0, shift >= 64 ? 0 : std::uint64_t{1} << shift};
            num.lo += den - 1;
            num.hi += num.lo < den - 1 ? 1 : 0;
            std::uint64_t rem = 0;
            const std::uint64_t q = wide::Div128By64(num, den, rem);
            if (q < kTwo53) next = q;  // num.hi <= 4 < den
        }
        t[static_cast<std::size_t>(b - kFirstCommonBinade)] = {next, k};
    }
    return t;
}();
static_assert([] {  // a binade spans less than a factor of ten: k is right at its least value
    for (const Binade& b : kBinades) {
        if (b.next <= kHiddenBit) return false;
    }
    return true;
}());

Rounded RoundCommon(std::uint64_t bits) {
    const int biased = static_cast<int>(bits >> 52);
    const std::uint64_t m = (bits & kFractionBits) | kHiddenBit;
    const Binade& binade = kBinades[static_cast<std::size_t>(biased - kFirstCommonBinade)];
    int k = binade.k + (m >= binade.next ? 1 : 0);
    const int shift = 1075 - biased;
    const U128 v = wide::Mul64(m, kPow10[14 - k]);
    // halves up: floor((v + 2^(shift - 1)) / 2^shift) is floor((floor(v / 2^(shift - 1)) + 1) / 2)
    std::uint64_t n = (wide::ShiftRight128(v, shift - 1) + 1) >> 1;
    if (n == kPow10[15]) {  // rounded up to the next power of ten
        n = kPow10[14];
        ++k;
    }
    return {n, k};
}

// "00" to "99": the two units of each pair in one 32-bit word, the first unit in its low half,
// which is the first in memory on the little-endian machines this is built for.
static_assert(std::endian::native == std::endian::little);
constexpr auto kDigitPairs = [] {
    std::array<std::uint32_t, 100> t{};
    for (std::uint32_t i = 0; i < 100; ++i) t[i] = (u'0' + i / 10) | (u'0' + i % 10) << 16;
    return t;
}();

void Put2(std::uint32_t v, char16_t* out) {
    std::memcpy(out, &kDigitPairs[v], sizeof kDigitPairs[v]);
}

// The exponent of the scientific notation, 5 to 324, without leading zeros.
char16_t* PutExponent(std::uint32_t e, char16_t* o) {
    if (e >= 100) {
        *o++ = static_cast<char16_t>(u'0' + e / 100);
        Put2(e % 100, o);
        return o + 2;
    }
    if (e >= 10) {
        Put2(e, o);
        return o + 2;
    }
    *o = static_cast<char16_t>(u'0' + e);
    return o + 1;
}

#if defined(VELKA_SSE2)

// The units 0 to 15 as two vectors, kept in registers: the digits were written into no memory
// they would have to be read back from.
struct Units {
    __m128i lo, hi;
};

// Units moved up by s places (0 <= s <= 8); what moves out of hi is lost.
template <int S>
Units ShiftUp(Units u) {
    if constexpr (S == 0) {
        return u;
    } else {
        return {_mm_slli_si128(u.lo, 2 * S), _mm_or_si128(_mm_slli_si128(u.hi, 2 * S), _mm_srli_si128(u.lo, 16 - 2 * S))};
    }
}

// "0", the separator, S - 2 zeros and the digits d: the fixed-point text of a value below 1.
template <int S>
void WriteBelowOne(Units d, char16_t sep, char16_t* o) {
    const Units v = ShiftUp<S>(d);
    const __m128i index = _mm_set_epi16(7, 6, 5, 4, 3, 2, 1, 0);
    const __m128i lead = _mm_and_si128(_mm_cmpgt_epi16(_mm_set1_epi16(S), index), _mm_set1_epi16(u'0'));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_insert_epi16(_mm_or_si128(v.lo, lead), static_cast<short>(sep), 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8), v.hi);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 16), _mm_srli_si128(d.hi, 16 - 2 * S));
}

// The sixteen digits of 10 n, 10^14 <= n < 10^15, as units 0 to 15 (the last a 0), in vector
// arithmetic: each half of four digits is divided by 1000, 100, 10 and 1 in its own 16-bit lanes,
// and each lane less ten times the lane before it is one digit.
Units DigitUnits(std::uint64_t n) {
    const std::uint64_t first = n / 10000000;              // the first eight digits
    const std::uint64_t last = 10 * (n - first * 10000000);  // the last eight
    const __m128i eights = _mm_unpacklo_epi64(_mm_cvtsi64_si128(static_cast<long long>(first)), _mm_cvtsi64_si128(static_cast<long long>(last)));
    // each eight digits as their first four and their last four: v / 10000 by a reciprocal
    const __m128i upper = _mm_srli_epi64(_mm_mul_epu32(eights, _mm_set1_epi32(static_cast<int>(0xD1B71759u))), 45);
    const __m128i lower = _mm_sub_epi32(eights, _mm_mul_epu32(upper, _mm_set1_epi32(10000)));
    // the four quarters as 16-bit lanes, times four so that the divisions below stay exact
    const __m128i quarters = _mm_slli_epi16(_mm_packs_epi32(_mm_or_si128(upper, _mm_slli_epi64(lower, 32)), _mm_setzero_si128()), 2);
    const __m128i twice = _mm_unpacklo_epi16(quarters, quarters);
    // 4q / 4 10^j as two high halves of products, by 1000, 100, 10 and 1 in lanes 0 to 3
    const auto u16 = [](int v) { return static_cast<short>(v); };  // the lanes are unsigned
    const __m128i reciprocal = _mm_set_epi16(u16(32768), u16(52429), u16(41944), u16(33555),
                                             u16(32768), u16(52429), u16(41944), u16(33555));
    const __m128i power = _mm_set_epi16(u16(1 << 15), 1 << 11, 1 << 8, 1 << 5, u16(1 << 15), 1 << 11, 1 << 8, 1 << 5);
    const __m128i ten = _mm_set1_epi16(10);
    const __m128i zero = _mm_set1_epi16(u'0');
    auto digits = [&](__m128i fourTimes) {
        const __m128i leading = _mm_mulhi_epu16(_mm_mulhi_epu16(fourTimes, reciprocal), power);
        return _mm_or_si128(_mm_sub_epi16(leading, _mm_slli_epi64(_mm_mullo_epi16(leading, ten), 16)), zero);
    };
    return {digits(_mm_unpacklo_epi32(twice, twice)), digits(_mm_unpackhi_epi32(twice, twice))};
}

// The text of a rounded value and its digits: fixed-point while 10^-4 <= it < 10^15, otherwise
// scientific.
[[gnu::always_inline]] inline int WriteRounded(bool negative, Rounded r, const Units& d, char16_t* out) {
    const __m128i zero = _mm_set1_epi16(u'0');
    const auto zeros = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_packs_epi16(_mm_cmpeq_epi16(d.lo, zero), _mm_cmpeq_epi16(d.hi, zero))));
    const int count = 32 - std::countl_zero(~zeros & 0x7FFFu);  // up to the last digit that is not zero

    char16_t* o = out;
    *o = u'-';
    o += negative ? 1 : 0;
    const char16_t sep = detail::decimalSeparator;
    const int k = r.k;
    if (k >= -4 && k < 0) {
        // "0", the separator, -k - 1 zeros and the digits
        switch (k) {
        case -1: WriteBelowOne<2>(d, sep, o); break;
        case -2: WriteBelowOne<3>(d, sep, o); break;
        case -3: WriteBelowOne<4>(d, sep, o); break;
        default: WriteBelowOne<5>(d, sep, o); break;
        }
        return static_cast<int>(o - out) + 1 - k + count;
    }
    // the first j digits, then the others one place up, the separator between them: j = k + 1 in
    // fixed-point, 1 in scientific
    const bool fixed = k >= 0 && k <= 14;
    const int j = fixed ? k + 1 : 1;
    const Units after = ShiftUp<1>(d);
    const __m128i jUnits = _mm_set1_epi16(static_cast<short>(j));
    const __m128i beforeLo = _mm_cmpgt_epi16(jUnits, _mm_set_epi16(7, 6, 5, 4, 3, 2, 1, 0));
    const __m128i beforeHi = _mm_cmpgt_epi16(jUnits, _mm_set_epi16(15, 14, 13, 12, 11, 10, 9, 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_or_si128(_mm_and_si128(beforeLo, d.lo), _mm_andnot_si128(beforeLo, after.lo)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8), _mm_or_si128(_mm_and_si128(beforeHi, d.hi), _mm_andnot_si128(beforeHi, after.hi)));
    o[j] = sep;
    o += count > j ? count + 1 : j;  // no separator when no digit follows it
    if (!fixed) {
        *o++ = u'E';
        if (k < 0) *o++ = u'-';
        o = PutExponent(static_cast<std::uint32_t>(k < 0 ? -k : k), o);
    }
    return static_cast<int>(o - out);
}

#else

// Two pairs of digits as four units, the first pair first in memory.
std::uint64_t Pairs(std::uint32_t first, std::uint32_t second) {
    return std::uint64_t{kDigitPairs[first]} | std::uint64_t{kDigitPairs[second]} << 32;
}

// The fifteen digits of n two at a time and a '0' after them, as sixteen units in four 64-bit
// words: the digits of 10 n, which has sixteen.
struct DigitWords {
    std::uint64_t w[4];
};

DigitWords FifteenDigits(std::uint64_t n) {
    const std::uint64_t tenfold = 10 * n;
    const auto high = static_cast<std::uint32_t>(tenfold / 100000000);  // 8 digits
    const auto low = static_cast<std::uint32_t>(tenfold % 100000000);   // 8 digits, the last a 0
    const std::uint32_t highTop = high / 10000, highRest = high % 10000;
    const std::uint32_t lowTop = low / 10000, lowRest = low % 10000;
    return {{Pairs(highTop / 100, highTop % 100), Pairs(highRest / 100, highRest % 100),
             Pairs(lowTop / 100, lowTop % 100), Pairs(lowRest / 100, lowRest % 100)}};
}

// The sixteen digits of 10 n, 10^14 <= n < 10^15, as units 0 to 15 (the last a 0).
struct Units {
    char16_t u[16];
};

Units DigitUnits(std::uint64_t n) {
    const DigitWords words = FifteenDigits(n);
    Units d;
    std::memcpy(d.u, words.w, sizeof d.u);
    return d;
}

// The text of a rounded value and its digits: fixed-point while 10^-4 <= it < 10^15, otherwise
// scientific.
int WriteRounded(bool negative, Rounded r, const Units& units, char16_t* out) {
    const char16_t* const d = units.u;
    int count = 15;
    while (d[count - 1] == u'0') --count;  // d[0] is not zero

    char16_t* o = out;
    if (negative) *o++ = u'-';
    const char16_t sep = detail::decimalSeparator;
    const int k = r.k;
    const bool fixed = k >= 0 && k <= 14;
    if (k >= -4 && k < 0) {
        *o++ = u'0';
        *o++ = sep;
        for (int i = 1; i < -k; ++i) *o++ = u'0';
        for (int i = 0; i < count; ++i) *o++ = d[i];
        return static_cast<int>(o - out);
    }
    const int j = fixed ? k + 1 : 1;
    for (int i = 0; i < j; ++i) *o++ = d[i];
    if (count > j) {
        *o++ = sep;
        for (int i = j; i < count; ++i) *o++ = d[i];
    }
    if (!fixed) {
        *o++ = u'E';
        if (k < 0) *o++ = u'-';
        o = PutExponent(static_cast<std::uint32_t>(k < 0 ? -k : k), o);
    }
    return static_cast<int>(o - out);
}

#endif

int WriteSpecial(std::u16string_view text, char16_t* out) {
    std::memcpy(out, text.data(), text.size() * sizeof(char16_t));
    return static_cast<int>(text.size());
}

// A number rounded and its digits made, ready to be written: the costly part of DToStr, which
// for several numbers is done for each before any is written, so that the work of one does not
// wait for where the one before it ended.
struct Prepared {
    Units digits;
    Rounded r;
    bool negative;
    bool finite;  // finite and not zero: written from the digits
};

Prepared Prepare(double x) {
    Prepared p{};
    const auto bits = std::bit_cast<std::uint64_t>(x);
    const std::uint64_t magnitude = bits & ~(std::uint64_t{1} << 63);
    p.negative = magnitude != bits;
    p.finite = magnitude != 0 && (magnitude >> 52) != 0x7FF;
    if (!p.finite) return p;
    p.r = magnitude >= kCommonBegin && magnitude < kCommonEnd ? RoundCommon(magnitude) : RoundExact(magnitude);
    p.digits = DigitUnits(p.r.n);
    return p;
}

// Zero, the infinities and NaN.
int WriteOther(double x, char16_t* out) {
    if (std::isnan(x)) return WriteSpecial(u"NAN", out);
    if (std::isinf(x)) return WriteSpecial(x < 0 ? u"-INF" : u"INF", out);
    out[0] = u'0';  // a negative zero too: it is not a negative value
    return 1;
}

int Write(const Prepared& p, double x, char16_t* out) {
    return p.finite ? WriteRounded(p.negative, p.r, p.digits, out) : WriteOther(x, out);
}

// a = m 2^q with m odd; a is finite and positive.
void OddMantissa(double a, std::uint64_t& m, int& q) {
    int ex = 0;
    const double f = std::frexp(a, &ex);
    m = static_cast<std::uint64_t>(std::ldexp(f, 53));
    q = ex - 53;
    while ((m & 1) == 0) {
        m >>= 1;
        ++q;
    }
}

// True when a's decimal expansion ends with a 5 just after n decimals.
bool IsTieAtDecimals(double a, int n) {
    std::uint64_t m = 0;
    int q = 0;
    OddMantissa(a, m, q);
    return q == -(n + 1);
}

}  // namespace

std::u16string IToStr(int i) {
    char buf[16];
    const auto res = std::to_chars(buf, buf + sizeof buf, i);
    return std::u16string(buf, res.ptr);
}
int DToStrTo(double x, char16_t* out) { return Write(Prepare(x), x, out); }

int DToStrTo(const double* xs, int count, char16_t* out) {
    // Each group's texts are made first, each into a buffer of its own, and only then copied into
    // place: a store whose address waits on the lengths before it would hold up the next number's
    // work, which does not depend on it.
    constexpr int kGroup = 4;
    struct Text {
        alignas(16) char16_t units[kDToStrMaxUnits];
        int length;     // of the text without its sign
        bool negative;  // a '-' goes before it
    };
    char16_t* o = out;
    for (int i = 0; i < count; i += kGroup) {
        const int n = std::min(kGroup, count - i);
        Text t[kGroup];
        for (int j = 0; j < n; ++j) {
            const Prepared p = Prepare(xs[i + j]);
            t[j].negative = p.finite && p.negative;
            t[j].length = p.finite ? WriteRounded(false, p.r, p.digits, t[j].units) : WriteOther(xs[i + j], t[j].units);
        }
        for (int j = 0; j < n; ++j) {
            *o = u' ';
            o += i + j > 0 ? 1 : 0;
            *o = u'-';
            o += t[j].negative ? 1 : 0;
            std::memcpy(o, t[j].units, 16 * sizeof(char16_t));
            if (t[j].length > 16) std::memcpy(o + 16, t[j].units + 16, static_cast<std::size_t>(t[j].length - 16) * sizeof(char16_t));
            o += t[j].length;
        }
    }
    return static_cast<int>(o - out);
}

std::u16string DToStr(double x) {
    char16_t text[kDToStrMaxUnits];
    return std::u16string(text, static_cast<std::size_t>(DToStrTo(x, text)));
}

void AppendDToStr(std::u16string& out, double x) {
    const std::size_t used = out.size();
    out.resize(used + kDToStrMaxUnits);
    out.resize(used + static_cast<std::size_t>(DToStrTo(x, out.data() + used)));
}

std::u16string DToStrF(double x, int n) {
    if (!std::isfinite(x)) return DToStr(x);  // "NAN", "INF" or "-INF" either way
    std::u16string out;
    constexpr int kMaxDecimals = 1074;  // a double has no nonzero decimal beyond this one
    if (n < 0) n = 0;
    if (n > kMaxDecimals) n = kMaxDecimals;
    double a = std::fabs(x);
    if (a != 0 && IsTieAtDecimals(a, n)) a = std::nextafter(a, std::numeric_limits<double>::infinity());  // half away from zero

    char buf[320 + kMaxDecimals];  // 309 integer digits, the point and the decimals
    const auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed, n);
    const char* const end = res.ptr;
    const char* point = buf;
    while (point < end && *point != '.') ++point;
    bool zero = true;
    for (const char* c = buf; c < end; ++c) zero = zero && (*c == '0' || *c == '.');

    const char16_t thousand = ThousandSeparator();
    const auto intDigits = static_cast<int>(point - buf);
    out.reserve(static_cast<std::size_t>(end - buf) + static_cast<std::size_t>(intDigits / 3) + 1);
    if (x < 0 && !zero) out.push_back(u'-');  // no "-0.000"
    for (int i = 0; i < intDigits; ++i) {
        if (thousand != 0 && i > 0 && (intDigits - i) % 3 == 0) out.push_back(thousand);
        out.push_back(char16_t(buf[i]));
    }
    if (point < end) {
        out.push_back(DecimalSeparator());
        for (const char* c = point + 1; c < end; ++c) out.push_back(char16_t(*c));
    }
    return out;
}

double RoundDec(double x, int n, int mode) {
    constexpr Extended kNine = ExtendedFromBits(0x3FFE, 0xE666666666666666);  // 0.9 in extended
    constexpr Extended kTwo63 = ExtendedFromBits(0x403E, 0x8000000000000000);
#if defined(VELKA_X87_LONG_DOUBLE)
    static_assert(SameValue(kNine, 0.9L) && SameValue(kTwo63, 0x1p63L));
#endif
    const Extended f = kPow10Ext[n >= 1 && n <= 14 ? static_cast<std::size_t>(n) : 0];
    const double m = std::fabs(x);
    Extended v = m * f;
    if (mode == 1) v += kNine;
    else if (mode != 0) v += Extended(0.5);
    if (v < kTwo63) v = Extended(static_cast<std::uint64_t>(v));  // truncation
    const auto r = static_cast<double>(v / f);
    return x < 0 ? -r : r;
}

}  // namespace MyFunc
