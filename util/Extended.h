// Extended: the x87 80-bit extended type the library computes in, the same bits on every
// compiler and processor. Where long double is the x87 type it is long double itself; elsewhere,
// or when VELKA_PORTABLE_EXTENDED is defined, it is SoftExtended, the same format in integers.
#pragma once

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

// long double is the x87 80-bit type here (GCC and Clang on x86, MinGW-w64)
#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384
#define VELKA_X87_LONG_DOUBLE 1
#endif
// Extended is long double (1) or SoftExtended (0)
#if defined(VELKA_X87_LONG_DOUBLE) && !defined(VELKA_PORTABLE_EXTENDED)
#define VELKA_EXTENDED_IS_LONG_DOUBLE 1
#else
#define VELKA_EXTENDED_IS_LONG_DOUBLE 0
#endif

namespace MyFunc {

// x87 80-bit arithmetic in integers: 64-bit significand with explicit integer bit, 15-bit
// exponent, round to nearest even, signed zeros, subnormals (pseudo-denormals never made),
// infinities, NaN (the default NaN as x87 makes it: sign set, 0xC000000000000000). Results are
// what x87 gives at 64-bit precision control; encodings x87 rejects (unnormals, pseudo-infinities,
// pseudo-NaNs) give the default NaN, as the invalid operation does there.
class SoftExtended {
public:
    constexpr SoftExtended() = default;  // +0
    static constexpr SoftExtended FromBits(std::uint16_t signExp, std::uint64_t mant) {
        SoftExtended r;
        r.se_ = signExp;
        r.m_ = mant;
        return r;
    }
    constexpr std::uint16_t SignExp() const { return se_; }  // sign in bit 15, biased exponent below
    constexpr std::uint64_t Mant() const { return m_; }      // the significand, integer bit included

    SoftExtended(double x);         // exact; a signalling NaN comes back quiet
    SoftExtended(int i);            // exact
    SoftExtended(std::int64_t i);   // exact
    SoftExtended(std::uint64_t i);  // exact
    explicit operator double() const;         // round to nearest even, as fstp to a double
    explicit operator int() const;            // truncation; out of range or NaN: INT_MIN, as fistp gives
    explicit operator std::int64_t() const;   // likewise INT64_MIN
    explicit operator std::uint64_t() const;  // truncation, for 0 <= x < 2^64; 2^63 outside
#if defined(VELKA_X87_LONG_DOUBLE)
    explicit SoftExtended(long double x);     // the same bits
    explicit operator long double() const;    // the same bits
#endif

    constexpr SoftExtended operator-() const { return FromBits(static_cast<std::uint16_t>(se_ ^ 0x8000u), m_); }
    constexpr SoftExtended operator+() const { return *this; }
    friend SoftExtended operator+(SoftExtended a, SoftExtended b);
    friend SoftExtended operator-(SoftExtended a, SoftExtended b);
    friend SoftExtended operator*(SoftExtended a, SoftExtended b);
    friend SoftExtended operator/(SoftExtended a, SoftExtended b);
    SoftExtended& operator+=(SoftExtended b) { return *this = *this + b; }
    SoftExtended& operator-=(SoftExtended b) { return *this = *this - b; }
    SoftExtended& operator*=(SoftExtended b) { return *this = *this * b; }
    SoftExtended& operator/=(SoftExtended b) { return *this = *this / b; }

    // -1, 0, 1 as a is below, equal to or above b; 2 when either is NaN (unordered)
    friend int Compare(SoftExtended a, SoftExtended b);
    friend bool operator==(SoftExtended a, SoftExtended b) { return Compare(a, b) == 0; }
    friend bool operator!=(SoftExtended a, SoftExtended b) { return Compare(a, b) != 0; }
    friend bool operator<(SoftExtended a, SoftExtended b) { return Compare(a, b) == -1; }
    friend bool operator<=(SoftExtended a, SoftExtended b) { const int c = Compare(a, b); return c == -1 || c == 0; }
    friend bool operator>(SoftExtended a, SoftExtended b) { return Compare(a, b) == 1; }
    friend bool operator>=(SoftExtended a, SoftExtended b) { const int c = Compare(a, b); return c == 1 || c == 0; }

private:
    std::uint64_t m_ = 0;
    std::uint16_t se_ = 0;
};

SoftExtended Sqrt(SoftExtended x);              // correctly rounded; negative: the default NaN
constexpr SoftExtended Abs(SoftExtended x) { return SoftExtended::FromBits(x.SignExp() & 0x7FFFu, x.Mant()); }
SoftExtended Trunc(SoftExtended x);             // toward zero to an integer
SoftExtended Ldexp(SoftExtended x, int n);      // x 2^n, rounded once where it falls below the normal range
SoftExtended Frexp(SoftExtended x, int& e);     // x = f 2^e, 0.5 <= |f| < 1; 0, infinity, NaN: x, e = 0
SoftExtended Atan2(SoftExtended y, SoftExtended x);  // direction of (x, y) in [-pi, pi]
bool IsNaN(SoftExtended x);                     // NaN, or an encoding x87 rejects
bool IsFinite(SoftExtended x);                  // neither infinite nor NaN

#if defined(VELKA_X87_LONG_DOUBLE)
// The same operations on the hardware's type, where long double is x87
inline long double Sqrt(long double x) { return std::sqrt(x); }
inline long double Abs(long double x) { return std::fabs(x); }
// (a NaN goes through x + x, which quiets it as the x87 operations do: C libraries differ there)
inline long double Trunc(long double x) { return std::isnan(x) ? x + x : std::trunc(x); }
inline long double Ldexp(long double x, int n) { return std::isnan(x) ? x + x : std::ldexp(x, n); }
inline long double Frexp(long double x, int& e) {
    e = 0;
    return std::isfinite(x) ? std::frexp(x, &e) : x + x;  // infinity and NaN: e = 0
}
long double Atan2(long double y, long double x);
inline bool IsNaN(long double x) { return std::isnan(x); }
inline bool IsFinite(long double x) { return std::isfinite(x); }

// The memory image of an x87 long double: significand, sign and exponent, then padding
struct LongDoubleImage {
    std::uint64_t mant;
    std::uint16_t signExp;
    std::uint8_t pad[sizeof(long double) - 10];
};
static_assert(sizeof(LongDoubleImage) == sizeof(long double));
// The long double of x87 bits, at compile time too
constexpr long double LongDoubleFromBits(std::uint16_t signExp, std::uint64_t mant) {
    return std::bit_cast<long double>(LongDoubleImage{mant, signExp, {}});
}
constexpr bool SameValue(long double x, long double literal) { return x <= literal && x >= literal; }
constexpr bool SameValue(SoftExtended x, long double literal) {
    return SameValue(LongDoubleFromBits(x.SignExp(), x.Mant()), literal);
}
#endif

#if VELKA_EXTENDED_IS_LONG_DOUBLE
using Extended = long double;
#else
using Extended = SoftExtended;
#endif

// An Extended constant from its bits: sign and biased exponent, significand
constexpr Extended ExtendedFromBits(std::uint16_t signExp, std::uint64_t mant) {
#if VELKA_EXTENDED_IS_LONG_DOUBLE
    return LongDoubleFromBits(signExp, mant);
#else
    return SoftExtended::FromBits(signExp, mant);
#endif
}

}  // namespace MyFunc
