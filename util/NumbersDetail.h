// What the number conversions (NumbersRead.cpp, NumbersWrite.cpp, NumbersBig.cpp) and their
// reference versions share: the powers of ten, the exact reading of long decimals and the exact
// rounding of any double. Not part of MyFunc's interface.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <string_view>

#include "util/Extended.h"

namespace MyFunc::detail {

// What DToStr and DToStrF write, until LoadRegionalSeparators reads the user's settings; here so
// that the number writers read them without a call.
inline char16_t decimalSeparator = u'.';
inline char16_t thousandSeparator = u',';

constexpr std::uint64_t kTwo53 = std::uint64_t{1} << 53;  // integers below it are exact doubles
constexpr std::uint64_t kFractionBits = (std::uint64_t{1} << 52) - 1;
constexpr std::uint64_t kHiddenBit = std::uint64_t{1} << 52;

// 10^0 .. 10^19, every power that a 64-bit integer holds.
inline constexpr std::uint64_t kPow10[] = {
    1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull, 1000000ull, 10000000ull, 100000000ull,
    1000000000ull, 10000000000ull, 100000000000ull, 1000000000000ull, 10000000000000ull,
    100000000000000ull, 1000000000000000ull, 10000000000000000ull, 100000000000000000ull,
    1000000000000000000ull, 10000000000000000000ull,
};

// 10^0 .. 10^27 in extended precision: every one is exact there (5^27 < 2^64), 5^n 2^n from
// its bits.
inline constexpr int kMaxExactPow10 = 27;
constexpr std::array<Extended, kMaxExactPow10 + 1> MakePow10Ext() {
    std::array<Extended, kMaxExactPow10 + 1> t{};
    std::uint64_t five = 1;
    for (int n = 0; n <= kMaxExactPow10; ++n, five *= 5) {
        const int s = std::countl_zero(five);
        t[static_cast<std::size_t>(n)] = ExtendedFromBits(static_cast<std::uint16_t>(16383 + 63 - s + n), five << s);
    }
    return t;
}
inline constexpr std::array<Extended, kMaxExactPow10 + 1> kPow10Ext = MakePow10Ext();
#if defined(VELKA_X87_LONG_DOUBLE)
inline constexpr long double kPow10Literals[] = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
    1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L,
};
constexpr bool Pow10ExtAreTheLiterals() {
    for (int n = 0; n <= kMaxExactPow10; ++n)
        if (!SameValue(kPow10Ext[static_cast<std::size_t>(n)], kPow10Literals[n])) return false;
    return true;
}
static_assert(Pow10ExtAreTheLiterals());
#endif

// The decimal digits of intPart and fracPart (the point between them) times 10^exp10, rounded
// correctly to extended precision and then to a double; infinity beyond the double range.
double ReadDigitsExact(std::u16string_view intPart, std::u16string_view fracPart, std::int64_t exp10);

// StrToD of ASCII bytes, which are their text unit for unit: the same double as StrToD of the
// text, without widening it first.
double StrToDAscii(std::string_view s);
// The same where at least eight bytes after s may be read too, which it then reads eight at a time.
double StrToDAsciiPadded(std::string_view s);
// StrToDAsciiPadded of count such texts into out, as a line's numbers are, in one call.
void StrToDAsciiPadded(const std::string_view* texts, std::size_t count, double* out);

// A double a > 0 rounded to 15 significant digits, ties away from zero: n 10^(k - 14) with
// 10^14 <= n < 10^15.
struct Rounded {
    std::uint64_t n;
    int k;
};

// Rounded of any finite a > 0 (its bits), subnormals too, in exact big-integer arithmetic.
Rounded RoundExact(std::uint64_t bits);

}  // namespace MyFunc::detail
