// Number text: read with a full stop whatever the region, written with the regional separators.
// Nothing here reads the C locale; digits go through fixed buffers.
#include "util/MyFunc.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

namespace MyFunc {
namespace {

// 10^0 .. 10^27: every one is exact in extended precision (5^27 < 2^64).
constexpr long double kPow10[] = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
    1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L,
};
constexpr int kMaxExactPow10 = 27;

constexpr std::uint64_t kPow10Int[] = {
    1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull, 1000000ull, 10000000ull, 100000000ull,
    1000000000ull, 10000000000ull, 100000000000ull, 1000000000000ull, 10000000000000ull,
    100000000000000ull, 1000000000000000ull, 10000000000000000ull, 100000000000000000ull,
    1000000000000000000ull, 10000000000000000000ull,
};

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// The common short number: at most 19 digits, at most one full stop among them, nothing else.
// Its digits make one integer exactly, so the one extended operation rounds the very value the
// general path rounds, and gives the same double. False for anything else.
bool ReadShortDecimal(const char16_t* p, const char16_t* end, double& r) {
    if (end - p > 20) return false;
    std::uint64_t mant = 0;
    int digits = 0;
    int fraction = -1;  // digits after the full stop; -1 before it
    for (; p < end; ++p) {
        const unsigned d = static_cast<unsigned>(*p) - u'0';
        if (d <= 9) {
            mant = mant * 10 + d;  // wraps only past 19 digits, which are refused below
            ++digits;
            if (fraction >= 0) ++fraction;
        } else if (*p == u'.' && fraction < 0) {
            fraction = 0;
        } else {
            return false;
        }
    }
    if (digits == 0 || digits > 19) return false;
    const long double m = static_cast<long double>(mant);
    r = mant == 0 ? 0.0 : static_cast<double>(fraction > 0 ? m / kPow10[fraction] : m);
    return true;
}

int HexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
}

// ---- reading decimals that do not fit the fast path

// A nonnegative integer of fixed capacity, 32-bit limbs, least significant first. The largest
// value StrToD builds has about 3400 bits (1000 digits over 5^1326, scaled by 2^64).
class BigNum {
public:
    static constexpr int kLimbs = 160;

    void MulAdd(std::uint32_t mul, std::uint32_t add) {
        std::uint64_t carry = add;
        for (int i = 0; i < size_; ++i) {
            const std::uint64_t cur = std::uint64_t{limb_[i]} * mul + carry;
            limb_[i] = static_cast<std::uint32_t>(cur);
            carry = cur >> 32;
        }
        if (carry != 0 && size_ < kLimbs) limb_[size_++] = static_cast<std::uint32_t>(carry);
    }

    void MulPow5(std::int64_t k) {
        constexpr std::uint32_t kPow5To13 = 1220703125u;
        for (; k >= 13; k -= 13) MulAdd(kPow5To13, 0);
        std::uint32_t rest = 1;
        for (; k > 0; --k) rest *= 5;
        if (rest != 1) MulAdd(rest, 0);
    }

    void ShiftLeft(std::int64_t bits) {
        if (size_ == 0 || bits <= 0) return;
        const int words = static_cast<int>(bits / 32);
        const int shift = static_cast<int>(bits % 32);
        int newSize = size_ + words + 1;
        if (newSize > kLimbs) newSize = kLimbs;  // never reached within StrToD's bounds
        for (int i = newSize - 1; i >= 0; --i) {
            const int src = i - words;
            std::uint32_t v = 0;
            if (src >= 0 && src < size_) v = limb_[src] << shift;
            if (shift != 0 && src - 1 >= 0 && src - 1 < size_) v |= limb_[src - 1] >> (32 - shift);
            limb_[i] = v;
        }
        size_ = newSize;
        Trim();
    }

    void ShiftRight1() {
        for (int i = 0; i < size_; ++i) {
            std::uint32_t v = limb_[i] >> 1;
            if (i + 1 < size_) v |= limb_[i + 1] << 31;
            limb_[i] = v;
        }
        Trim();
    }

    void Sub(const BigNum& b) {  // *this >= b
        std::uint64_t borrow = 0;
        for (int i = 0; i < size_; ++i) {
            const std::uint64_t d = std::uint64_t{limb_[i]} - (i < b.size_ ? b.limb_[i] : 0u) - borrow;
            limb_[i] = static_cast<std::uint32_t>(d);
            borrow = (d >> 32) & 1;
        }
        Trim();
    }

    int Compare(const BigNum& b) const {
        if (size_ != b.size_) return size_ < b.size_ ? -1 : 1;
        for (int i = size_ - 1; i >= 0; --i) {
            if (limb_[i] != b.limb_[i]) return limb_[i] < b.limb_[i] ? -1 : 1;
        }
        return 0;
    }

    std::int64_t BitLength() const {
        if (size_ == 0) return 0;
        std::uint32_t top = limb_[size_ - 1];
        int bits = 0;
        while (top != 0) {
            ++bits;
            top >>= 1;
        }
        return std::int64_t{size_ - 1} * 32 + bits;
    }

    bool IsZero() const { return size_ == 0; }

private:
    void Trim() {
        while (size_ > 0 && limb_[size_ - 1] == 0) --size_;
    }

    std::uint32_t limb_[kLimbs] = {};
    int size_ = 0;
};

constexpr int kMaxSlowDigits = 1000;  // a midpoint of two extended values in range has at most 820

// Correctly rounded extended value of D 10^e10, D the significant digits, then a double.
// sticky: nonzero digits were dropped after the first kMaxSlowDigits.
double ReadSlow(const std::uint8_t* digits, int count, std::int64_t e10, bool sticky) {
    while (count > 1 && digits[count - 1] == 0) {
        --count;
        ++e10;
    }
    const std::int64_t lead = e10 + count - 1;  // the value lies in [10^lead, 10^(lead + 1))
    if (lead > 308) return std::numeric_limits<double>::infinity();
    if (lead < -325) return 0.0;  // below half the smallest subnormal

    // value = num / den * 2^e10 with num = D 5^e10 or den = 5^-e10
    BigNum num;
    BigNum den;
    for (int i = 0; i < count;) {
        std::uint32_t chunk = 0;
        std::uint32_t scale = 1;
        for (int j = 0; j < 9 && i < count; ++j, ++i) {
            chunk = chunk * 10 + digits[i];
            scale *= 10;
        }
        num.MulAdd(scale, chunk);
    }
    den.MulAdd(1, 1);
    if (e10 > 0) num.MulPow5(e10);
    else den.MulPow5(-e10);

    // scale so that the quotient q = num 2^sh / den lies in [2^64, 2^65)
    std::int64_t sh = 64 - (num.BitLength() - den.BitLength());
    if (sh > 0) num.ShiftLeft(sh);
    else den.ShiftLeft(-sh);
    BigNum t = den;
    t.ShiftLeft(64);
    if (num.Compare(t) < 0) {
        num.ShiftLeft(1);
        ++sh;
    }
    // long division, one bit at a time: 65 quotient bits
    std::uint64_t mant = 0;
    bool roundBit = false;
    for (int i = 64; i >= 0; --i) {
        const bool one = num.Compare(t) >= 0;
        if (one) num.Sub(t);
        if (i > 0) mant = (mant << 1) | (one ? 1u : 0u);
        else roundBit = one;
        t.ShiftRight1();
    }
    // mant holds bits 64..1 of q; round half to even on the rest
    sticky = sticky || !num.IsZero();
    std::int64_t e2 = e10 + 1 - sh;
    if (roundBit && (sticky || (mant & 1) != 0)) {
        ++mant;
        if (mant == 0) {
            mant = std::uint64_t{1} << 63;
            ++e2;
        }
    }
    const long double v = std::ldexp(static_cast<long double>(mant), static_cast<int>(e2));
    return static_cast<double>(v);
}

// The digits of intPart and fracPart (the point between them) times 10^exp10, the exact way.
double ReadDigitsSlow(std::u16string_view intPart, std::u16string_view fracPart, std::int64_t exp10) {
    std::uint8_t digits[kMaxSlowDigits];
    int count = 0;
    bool sticky = false;
    std::int64_t index = 0;
    std::int64_t first = -1;
    for (const std::u16string_view part : {intPart, fracPart}) {
        for (const char16_t c : part) {
            const auto d = static_cast<std::uint8_t>(c - u'0');
            if (first < 0 && d != 0) first = index;
            if (first >= 0) {
                if (count < kMaxSlowDigits) digits[count++] = d;
                else if (d != 0) sticky = true;
            }
            ++index;
        }
    }
    if (first < 0) return 0.0;
    const std::int64_t e10 = static_cast<std::int64_t>(intPart.size()) - (first + count) + exp10;
    return ReadSlow(digits, count, e10, sticky);
}

// ---- writing

struct Digits {
    char d[24];    // significant digits, no trailing zeros
    int count = 0;
    int exp10 = 0;  // the value is d[0].d[1]... times 10^exp10
};

// Splits the output of to_chars in scientific format ("1.25e-07", "3e+00").
void ParseScientific(const char* p, const char* end, Digits& out) {
    out.count = 0;
    while (p < end && *p != 'e') {
        if (*p != '.' && out.count < static_cast<int>(sizeof out.d)) out.d[out.count++] = *p;
        ++p;
    }
    while (out.count > 1 && out.d[out.count - 1] == '0') --out.count;
    int e = 0;
    bool negative = false;
    if (p < end) ++p;  // 'e'
    if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
    for (; p < end; ++p) e = e * 10 + (*p - '0');
    out.exp10 = negative ? -e : e;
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

// True when a's exact decimal expansion has 16 significant digits, the last a 5: rounding to
// 15 digits is then a tie, which goes away from zero.
bool IsTieAt15Digits(double a) {
    std::uint64_t m = 0;
    int q = 0;
    OddMantissa(a, m, q);
    constexpr std::uint64_t kTen16 = 10000000000000000ull;
    if (q >= 0) {
        if (q >= 64 || m > (std::numeric_limits<std::uint64_t>::max() >> q)) return false;
        std::uint64_t n = m << q;
        while (n % 10 == 0) n /= 10;
        return n % 10 == 5 && n >= kTen16 / 10 && n < kTen16;
    }
    const int k = -q;
    if (k > 23) return false;  // 5^k alone has more than 16 digits
    std::uint64_t pow5 = 1;
    for (int i = 0; i < k; ++i) pow5 *= 5;
    if (m > (kTen16 - 1) / pow5) return false;
    return m * pow5 >= kTen16 / 10;  // m 5^k ends in 5 and carries the digits of a
}

// True when a's decimal expansion ends with a 5 just after n decimals.
bool IsTieAtDecimals(double a, int n) {
    std::uint64_t m = 0;
    int q = 0;
    OddMantissa(a, m, q);
    return q == -(n + 1);
}

// a rounded to 15 significant digits, ties away from zero, for 1e-4 <= a < 1e15, in integer
// arithmetic: a = m 2^e exactly, so m 10^p 2^e rounded is the 15-digit integer N with
// a ~ N 10^-p. Those are nearly all drawing values, and no library conversion is needed.
bool FifteenDigitsInRange(double a, Digits& out) {
    static constexpr std::uint64_t kPow10[] = {
        1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull, 1000000ull, 10000000ull, 100000000ull,
        1000000000ull, 10000000000ull, 100000000000ull, 1000000000000ull, 10000000000000ull,
        100000000000000ull, 1000000000000000ull, 10000000000000000ull, 100000000000000000ull,
        1000000000000000000ull, 10000000000000000000ull};
    if (!(a >= 1e-4 && a < 1e15)) return false;
    int ex = 0;
    const double f = std::frexp(a, &ex);
    const auto m = static_cast<std::uint64_t>(std::ldexp(f, 53));
    const int shift = 53 - ex;  // a = m / 2^shift, and shift > 0 in this range
    // a 10^p rounded to a whole number, halves up
    auto scaled = [&](int p, std::uint64_t& n) {
        if (p < 0 || p > 19) return false;
        const unsigned __int128 v = static_cast<unsigned __int128>(m) * kPow10[p];
        const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
        n = static_cast<std::uint64_t>((v + half) >> shift);
        return true;
    };
    // a first guess of the decimal exponent, mended while a lies next to a power of ten
    int exp10 = static_cast<int>(std::floor(std::log10(a)));
    std::uint64_t n = 0;
    for (int attempt = 0;; ++attempt) {
        if (attempt == 4 || !scaled(14 - exp10, n)) return false;
        if (n >= kPow10[15]) {
            ++exp10;
        } else if (n < kPow10[14]) {
            --exp10;
        } else {
            break;
        }
    }
    // 10^14 may also be a just below a power of ten, rounded up: the finer scale decides
    std::uint64_t finer = 0;
    if (n == kPow10[14] && scaled(15 - exp10, finer) && finer < kPow10[15]) {
        n = finer;
        --exp10;
    }
    char digits[15];
    for (int i = 14; i >= 0; --i, n /= 10) digits[i] = static_cast<char>('0' + n % 10);
    int count = 15;
    while (count > 1 && digits[count - 1] == '0') --count;
    for (int i = 0; i < count; ++i) out.d[i] = digits[i];
    out.count = count;
    out.exp10 = exp10;
    return true;
}

void AppendInfOrNan(double x, std::u16string& out) {
    if (std::isnan(x)) out = u"NAN";
    else out = x < 0 ? u"-INF" : u"INF";
}

}  // namespace

int StrToI(std::u16string_view s) {
    const std::size_t n = s.size();
    std::size_t i = 0;
    while (i < n && s[i] == u' ') ++i;
    bool negative = false;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
    bool hex = false;
    if (i < n && (s[i] == u'$' || s[i] == u'x' || s[i] == u'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    if (i == n) return 0;  // no digit
    std::uint64_t v = 0;
    if (hex) {
        for (; i < n; ++i) {
            const int d = HexValue(s[i]);
            if (d < 0) return 0;
            v = v * 16 + static_cast<unsigned>(d);
            if (v > 0xFFFFFFFFull) return 0;  // more than 32 bits
        }
    } else {
        for (; i < n; ++i) {
            if (!IsDigit(s[i])) return 0;
            v = v * 10 + static_cast<unsigned>(s[i] - u'0');
            if (v > 2147483648ull) return 0;
        }
        if (!negative && v > 2147483647ull) return 0;
    }
    auto u = static_cast<std::uint32_t>(v);  // hexadecimal: two's complement
    if (negative) u = 0u - u;
    return static_cast<int>(u);
}

std::u16string IToStr(int i) {
    char buf[16];
    const auto res = std::to_chars(buf, buf + sizeof buf, i);
    return std::u16string(buf, res.ptr);
}

double StrToD(std::u16string_view s) {
    const char16_t* p = s.data();
    const char16_t* const end = p + s.size();
    while (p < end && *p == u' ') ++p;
    bool negative = false;
    if (p < end && (*p == u'+' || *p == u'-')) negative = *p++ == u'-';
    double shortValue = 0.0;
    if (ReadShortDecimal(p, end, shortValue)) return negative ? -shortValue : shortValue;

    // digits go into a 19-digit integer while they fit; trailing zeros wait in a count
    std::uint64_t mant = 0;
    int used = 0;
    std::int64_t zeros = 0;
    std::int64_t exp10 = 0;
    bool fits = true;
    const char16_t* const intBegin = p;
    for (; p < end && IsDigit(*p); ++p) {
        const unsigned d = static_cast<unsigned>(*p - u'0');
        if (d == 0) {
            if (used > 0) ++zeros;
        } else if (fits && used + zeros < 19) {
            mant = mant * kPow10Int[zeros + 1] + d;
            used += static_cast<int>(zeros) + 1;
            zeros = 0;
        } else {
            fits = false;
        }
    }
    const char16_t* const intEnd = p;
    const char16_t* fracBegin = p;
    if (p < end && *p == u'.') {
        fracBegin = ++p;
        for (; p < end && IsDigit(*p); ++p) {
            const unsigned d = static_cast<unsigned>(*p - u'0');
            --exp10;
            if (d == 0) {
                if (used > 0) ++zeros;
            } else if (fits && used + zeros < 19) {
                mant = mant * kPow10Int[zeros + 1] + d;
                used += static_cast<int>(zeros) + 1;
                zeros = 0;
            } else {
                fits = false;
            }
        }
    }
    const char16_t* const fracEnd = p;
    if (intBegin == intEnd && fracBegin == fracEnd) return 0.0;  // no digit at all

    std::int64_t given = 0;
    if (p < end && (*p == u'E' || *p == u'e')) {
        ++p;
        bool negativeExp = false;
        if (p < end && (*p == u'+' || *p == u'-')) negativeExp = *p++ == u'-';
        if (p == end || !IsDigit(*p)) return 0.0;  // an exponent needs digits
        constexpr std::int64_t kExpLimit = 100000;  // far beyond every double, and no overflow
        for (; p < end && IsDigit(*p); ++p) {
            if (given < kExpLimit) given = given * 10 + (*p - u'0');
        }
        if (negativeExp) given = -given;
    }
    if (p != end) return 0.0;  // anything after the number

    double r = 0.0;
    if (fits) {
        std::int64_t e = exp10 + zeros + given;
        while (e > kMaxExactPow10 && mant != 0 && mant < kPow10Int[18]) {
            mant *= 10;
            --e;
        }
        if (mant == 0) {
            r = 0.0;
        } else if (e >= -kMaxExactPow10 && e <= kMaxExactPow10) {
            // both operands exact: one correctly rounded extended operation
            const auto m = static_cast<long double>(mant);
            r = static_cast<double>(e >= 0 ? m * kPow10[e] : m / kPow10[-e]);
        } else {
            fits = false;
        }
    }
    if (!fits) {
        const auto fracDigits = static_cast<std::size_t>(fracEnd - fracBegin);
        r = ReadDigitsSlow(std::u16string_view(intBegin, static_cast<std::size_t>(intEnd - intBegin)),
                           std::u16string_view(fracBegin, fracDigits), given);
    }
    if (std::isinf(r)) return 0.0;  // beyond the double range: not a number the model can hold
    return negative ? -r : r;
}

std::u16string DToStr(double x) {
    std::u16string out;
    AppendDToStr(out, x);
    return out;
}

void AppendDToStr(std::u16string& out, double x) {
    if (!std::isfinite(x)) {
        std::u16string special;
        AppendInfOrNan(x, special);
        out += special;
        return;
    }
    if (x == 0) {  // a negative zero too: it is not a negative value
        out += u'0';
        return;
    }
    const double a = std::fabs(x);

    // The shortest digits that read back as a: for a normal double, with at most 15 of them
    // they are also a rounded to 15 digits, since doubles lie closer than 15-digit decimals.
    char buf[40];
    Digits dg;
    if (FifteenDigitsInRange(a, dg)) {
        // nearly every drawing value: the digits are known
    } else if (a >= std::numeric_limits<double>::min()) {
        const auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific);
        ParseScientific(buf, res.ptr, dg);
    }
    if (dg.count == 0 || dg.count > 15) {
        const double b = IsTieAt15Digits(a) ? std::nextafter(a, std::numeric_limits<double>::infinity()) : a;
        const auto res = std::to_chars(buf, buf + sizeof buf, b, std::chars_format::scientific, 14);
        ParseScientific(buf, res.ptr, dg);
    }

    char16_t text[40];
    int n = 0;
    const char16_t sep = DecimalSeparator();
    if (x < 0) text[n++] = u'-';
    const int e = dg.exp10;
    if (e >= -4 && e <= 14) {
        if (e >= 0) {
            for (int i = 0; i <= e; ++i) text[n++] = i < dg.count ? char16_t(dg.d[i]) : u'0';
            if (dg.count > e + 1) {
                text[n++] = sep;
                for (int i = e + 1; i < dg.count; ++i) text[n++] = char16_t(dg.d[i]);
            }
        } else {
            text[n++] = u'0';
            text[n++] = sep;
            for (int i = 0; i < -e - 1; ++i) text[n++] = u'0';
            for (int i = 0; i < dg.count; ++i) text[n++] = char16_t(dg.d[i]);
        }
    } else {
        text[n++] = char16_t(dg.d[0]);
        if (dg.count > 1) {
            text[n++] = sep;
            for (int i = 1; i < dg.count; ++i) text[n++] = char16_t(dg.d[i]);
        }
        text[n++] = u'E';
        if (e < 0) text[n++] = u'-';
        char ebuf[8];
        const auto er = std::to_chars(ebuf, ebuf + sizeof ebuf, e < 0 ? -e : e);
        for (const char* c = ebuf; c < er.ptr; ++c) text[n++] = char16_t(*c);
    }
    out.append(text, static_cast<std::size_t>(n));
}

std::u16string DToStrF(double x, int n) {
    std::u16string out;
    if (!std::isfinite(x)) {
        AppendInfOrNan(x, out);
        return out;
    }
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
    const long double f = n >= 1 && n <= 14 ? kPow10[n] : 1.0L;
    const double m = std::fabs(x);
    long double v = m * f;
    if (mode == 1) v += 0.9L;
    else if (mode != 0) v += 0.5L;
    if (v < 0x1p63L) v = static_cast<long double>(static_cast<std::uint64_t>(v));  // truncation
    const auto r = static_cast<double>(v / f);
    return x < 0 ? -r : r;
}

}  // namespace MyFunc
