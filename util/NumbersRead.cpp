// Number text read with a full stop whatever the region; nothing here reads the C locale. The
// common numbers take 64-bit integer arithmetic and at most one extended operation; the others the
// exact reading of NumbersBig.cpp.
#include "util/MyFunc.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "util/NumbersDetail.h"

namespace MyFunc {
namespace {

using detail::kMaxExactPow10;
using detail::kPow10;
using detail::kPow10Ext;
using detail::kTwo53;

int HexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
}
}  // namespace

int StrToI(std::u16string_view s) {
    const std::size_t n = s.size();
    if (n - 1 < 9) {  // one to nine decimal digits and nothing else, as codes' numbers mostly are
        std::uint32_t v = 0;
        std::size_t k = 0;
        for (; k < n; ++k) {
            const std::uint32_t d = static_cast<std::uint32_t>(s[k]) - u'0';
            if (d > 9) break;
            v = v * 10 + d;
        }
        if (k == n) return static_cast<int>(v);  // below 10^9
    }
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
            if (static_cast<unsigned>(s[i]) - u'0' > 9) return 0;
            v = v * 10 + static_cast<unsigned>(s[i] - u'0');
            if (v > 2147483648ull) return 0;
        }
        if (!negative && v > 2147483647ull) return 0;
    }
    auto u = static_cast<std::uint32_t>(v);  // hexadecimal: two's complement
    if (negative) u = 0u - u;
    return static_cast<int>(u);
}

namespace {

// The exact reading of the digits from begin to digitsEnd, the point (or nullptr) among them,
// times 10^given.
double ReadExact(const char16_t* begin, const char16_t* point, const char16_t* digitsEnd, std::int64_t given) {
    const char16_t* const intEnd = point != nullptr ? point : digitsEnd;
    const char16_t* const fracBegin = point != nullptr ? point + 1 : digitsEnd;
    return detail::ReadDigitsExact(std::u16string_view(begin, static_cast<std::size_t>(intEnd - begin)),
                                   std::u16string_view(fracBegin, static_cast<std::size_t>(digitsEnd - fracBegin)),
                                   given);
}

// The same for ASCII bytes, through their text: a rare path, which may allocate.
double ReadExact(const char* begin, const char* point, const char* digitsEnd, std::int64_t given) {
    const std::u16string text(begin, digitsEnd);  // each byte below 0x80 is its unit
    const char16_t* const b = text.data();
    return ReadExact(b, point != nullptr ? b + (point - begin) : nullptr, b + text.size(), given);
}

// The number that eight digit values make, one a byte, the first in memory the most significant
// (little-endian): pairs, then fours, then all eight, each step one multiplication.
constexpr std::uint32_t DigitsValue(std::uint64_t word) {
    word = (word & 0x0F0F0F0F0F0F0F0Fu) * 2561 >> 8;
    word = (word & 0x00FF00FF00FF00FFu) * 6553601 >> 16;
    return static_cast<std::uint32_t>((word & 0x0000FFFF0000FFFFu) * 42949672960001u >> 32);
}
static_assert(DigitsValue(0x0807060504030201u) == 12345678u && DigitsValue(0x0807060504030201u << 40) == 123u);

// StrToD of the units from p to end: UTF-16 text, or ASCII bytes, which are their text unit for
// unit.
// mant 10^e, mant and 10^e exact (|e| <= 27), rounded to extended precision and then to a double.
inline double ExactValue(std::uint64_t mant, int e) {
    if (mant == 0) return 0.0;
    if (e <= 0 && e >= -3 && mant < kTwo53) {
        // m / 10^f rounded straight to a double, m and 10^f exact: with f <= 3 the quotient is never
        // within half an extended unit of a midpoint between doubles unless it is one, so rounding
        // to extended first changes nothing (a whole number, f = 0, is exact there anyway)
        return static_cast<double>(static_cast<std::int64_t>(mant)) / static_cast<double>(static_cast<std::int64_t>(kPow10[-e]));
    }
    // both operands exact: one correctly rounded extended operation
    const auto m = Extended(mant);
    return static_cast<double>(e >= 0 ? m * kPow10Ext[static_cast<std::size_t>(e)]
                                      : m / kPow10Ext[static_cast<std::size_t>(-e)]);
}

// r with the sign read; 0 for a value beyond the double range, which the model cannot hold.
inline double Signed(double r, bool negative) {
    if (std::isinf(r)) return 0.0;
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(r) ^ std::uint64_t{negative} << 63);
}

// The leading run of decimal digits of the eight bytes from p (which may be read, padding past end
// included), at most up to end: its length, and in word the bytes' values, a digit's its own. A
// length of 8 says nothing of the byte after them.
inline std::size_t DigitRun(const char* p, const char* end, std::uint64_t& word) {
    std::memcpy(&word, p, sizeof word);
    word ^= 0x3030303030303030u;  // a digit's byte becomes its value
    const std::uint64_t other = (word | ((word & 0x0F0F0F0F0F0F0F0Fu) + 0x0606060606060606u)) & 0xF0F0F0F0F0F0F0F0u;
    const std::size_t n = other == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(other)) / 8;
    return std::min(n, static_cast<std::size_t>(end - p));
}

// The value of the first n (0 to 8) digit values of word, as DigitRun gives them.
inline std::uint64_t DigitsValue(std::uint64_t word, std::size_t n) {
    return n == 0 ? 0 : DigitsValue(n == 8 ? word : word << (64 - 8 * n));
}

// The common shape of drawing numbers from p to end, where eight bytes may be read from any byte
// before end: a sign or none, up to eight digits, maybe a point and up to sixteen more (nineteen in
// all, so that ReadNumber's loop would take every one), then the end, from up to three words. True
// with the number in r; false for any other shape, which ReadNumber reads.
[[gnu::always_inline]] inline bool CommonShape(const char* p, const char* const end, double& r) {
    if constexpr (std::endian::native != std::endian::little) {
        return false;
    } else {
        bool negative = false;
        if (p < end) {  // a sign, without a branch on which: both come as often
            negative = *p == '-';
            p += negative | (*p == '+');
        }
        std::uint64_t whole = 0, part = 0;
        const std::size_t n1 = DigitRun(p, end, whole);
        const char* q = p + n1;
        std::size_t n2 = 0;
        std::uint64_t fraction = 0;
        if (q < end && *q == '.') {
            ++q;
            n2 = DigitRun(q, end, part);
            q += n2;
            fraction = DigitsValue(part, n2);
            if (n2 == 8 && q < end) {  // more decimals, as a value divided by seven has
                const std::size_t n3 = DigitRun(q, end, part);
                q += n3;
                n2 += n3;
                fraction = fraction * kPow10[n3] + DigitsValue(part, n3);
            }
        }
        if (q != end || n1 + n2 == 0 || n1 > 8 || n1 + n2 > 19) return false;
        const std::uint64_t mant = DigitsValue(whole, n1) * kPow10[n2] + fraction;
        // below 10^19: always finite, so only the sign to set
        r = std::bit_cast<double>(std::bit_cast<std::uint64_t>(ExactValue(mant, -static_cast<int>(n2))) ^ std::uint64_t{negative} << 63);
        return true;
    }
}

// kPadded: eight bytes may be read from any unit before end.
template <bool kPadded = false, class Unit>
double ReadNumber(const Unit* p, const Unit* const end) {
    if constexpr (kPadded) {
        double r;
        if (CommonShape(p, end, r)) return r;
    }
    while (p < end && *p == u' ') ++p;
    bool negative = false;
    if (p < end) {  // a sign, without a branch on which: both come as often
        negative = *p == u'-';
        p += negative | (*p == u'+');
    }

    // One pass over the digits and the point. Digits go into a 64-bit integer while it stays
    // below 10^19; past that they only move the exponent or, when one is not zero, ask for the
    // exact reading. The digits taken are a leading run of all the digits, so the value is
    // mant 10^(integer digits - digits taken).
    const Unit* const begin = p;
    const Unit* point = nullptr;
    std::uint64_t mant = 0;
    std::int64_t taken = 0;
    bool dropped = false;  // a nonzero digit did not fit
    // bytes: a run of up to eight digits at a time, at the start and after the point, while every
    // one is taken; with padding, eight bytes may be read from any unit before end
    const auto eightAtATime = [&] {
        if constexpr (sizeof(Unit) == 1 && std::endian::native == std::endian::little) {
            while ((kPadded ? p < end : end - p >= 8) && mant < kPow10[10]) {
                std::uint64_t word;
                std::memcpy(&word, p, sizeof word);
                word ^= 0x3030303030303030u;  // a digit's byte becomes its value
                const std::uint64_t other = (word | ((word & 0x0F0F0F0F0F0F0F0Fu) + 0x0606060606060606u)) & 0xF0F0F0F0F0F0F0F0u;
                std::size_t n = other == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(other)) / 8;
                if (n > static_cast<std::size_t>(end - p)) n = static_cast<std::size_t>(end - p);
                if (n == 0) break;
                mant = mant * kPow10[n] + DigitsValue(n == 8 ? word : word << (64 - 8 * n));
                taken += static_cast<std::int64_t>(n);
                p += n;
                if (n < 8) break;
            }
        }
    };
    eightAtATime();
    while (p < end) {
        const unsigned d = static_cast<unsigned>(*p) - u'0';
        if (d > 9) {
            if (*p != u'.' || point != nullptr) break;
            point = p++;
            eightAtATime();
            continue;
        }
        if (mant < kPow10[18]) {
            mant = mant * 10 + d;
            ++taken;
        } else {
            dropped = dropped || d != 0;
        }
        ++p;
    }
    const Unit* const digitsEnd = p;
    if (digitsEnd - begin == (point != nullptr ? 1 : 0)) return 0.0;  // no digit at all
    const std::int64_t exp10 = (point != nullptr ? point : digitsEnd) - begin - taken;

    std::int64_t given = 0;
    if (p < end && (*p == u'E' || *p == u'e')) {
        ++p;
        bool negativeExp = false;
        if (p < end && (*p == u'+' || *p == u'-')) negativeExp = *p++ == u'-';
        if (p == end || static_cast<unsigned>(*p) - u'0' > 9) return 0.0;  // an exponent needs digits
        constexpr std::int64_t kExpLimit = 100000;  // far beyond every double, and no overflow
        for (; p < end && static_cast<unsigned>(*p) - u'0' <= 9; ++p) {
            if (given < kExpLimit) given = given * 10 + (*p - u'0');
        }
        if (negativeExp) given = -given;
    }
    if (p != end) return 0.0;  // anything after the number

    double r = 0.0;
    std::int64_t e = exp10 + given;
    while (e > kMaxExactPow10 && mant != 0 && mant < kPow10[18]) {
        mant *= 10;
        --e;
    }
    if (!dropped && e >= -kMaxExactPow10 && e <= kMaxExactPow10) {
        r = ExactValue(mant, static_cast<int>(e));
    } else if (mant == 0) {
        r = 0.0;
    } else {
        r = ReadExact(begin, point, digitsEnd, given);
    }
    return Signed(r, negative);
}

}  // namespace

double StrToD(std::u16string_view s) { return ReadNumber(s.data(), s.data() + s.size()); }

double detail::StrToDAscii(std::string_view s) { return ReadNumber(s.data(), s.data() + s.size()); }

double detail::StrToDAsciiPadded(std::string_view s) { return ReadNumber<true>(s.data(), s.data() + s.size()); }

void detail::StrToDAsciiPadded(const std::string_view* texts, std::size_t count, double* out) {
    for (std::size_t k = 0; k < count; ++k) {
        const char* const b = texts[k].data();
        const char* const e = b + texts[k].size();
        if (!CommonShape(b, e, out[k])) out[k] = ReadNumber<true>(b, e);
    }
}

}  // namespace MyFunc
