// Atan2: the special values C gives atan2, the correctly rounded result at the points where the
// algorithm changes its path or rounding is hard, and its symmetries, on every form of the type.
#include "util/Extended.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <stdexcept>

namespace {

// An 80-bit value by its two words.
struct Raw80 {
    std::uint16_t signExp;
    std::uint64_t mant;
    constexpr Raw80 operator-() const { return {static_cast<std::uint16_t>(signExp ^ 0x8000), mant}; }
    bool operator==(const Raw80&) const = default;
};

// m 2^e exactly, normalised, subnormal where it lies below 2^-16382
constexpr Raw80 V(std::uint64_t m, int e) {
    if (m == 0) return {0, 0};
    while ((m >> 63) == 0) {
        m <<= 1;
        --e;
    }
    int biased = e + 63 + 16383;
    while (biased < 1) {
        if ((m & 1) != 0) throw std::logic_error("not an extended value");
        m >>= 1;
        ++biased;
    }
    if ((m >> 63) == 0) biased = 0;
    return {static_cast<std::uint16_t>(biased), m};
}

constexpr Raw80 kZero = {0x0000, 0};
constexpr Raw80 kOne = V(1, 0);
constexpr Raw80 kInf = {0x7FFF, 0x8000000000000000};
constexpr Raw80 kNaN = {0x7FFF, 0xC000000000000123};       // a quiet NaN with a payload
constexpr Raw80 kPi = V(0xC90FDAA22168C235, -62);           // each rounded to nearest
constexpr Raw80 kPiOver2 = V(0xC90FDAA22168C235, -63);
constexpr Raw80 kPiOver4 = V(0xC90FDAA22168C235, -64);
constexpr Raw80 kThreePiOver4 = V(0x96CBE3F9990E91A8, -62);
constexpr Raw80 kLeast = V(1, -16445);                      // the least subnormal
constexpr Raw80 kMax = V(0xFFFFFFFFFFFFFFFF, 16320);

template <class T>
T Make(Raw80 r) {
    if constexpr (std::is_same_v<T, long double>) {
        long double v = 0;
        std::memcpy(&v, &r.mant, 8);
        std::memcpy(reinterpret_cast<unsigned char*>(&v) + 8, &r.signExp, 2);
        return v;
    } else {
        return T::FromBits(r.signExp, r.mant);
    }
}

template <class T>
Raw80 RawOf(T v) {
    if constexpr (std::is_same_v<T, long double>) {
        Raw80 r{};
        std::memcpy(&r.mant, &v, 8);
        std::memcpy(&r.signExp, reinterpret_cast<const unsigned char*>(&v) + 8, 2);
        return r;
    } else {
        return {v.SignExp(), v.Mant()};
    }
}

std::ostream& operator<<(std::ostream& os, const Raw80& r) {
    const auto flags = os.flags();
    os << std::hex << std::uppercase << "{0x" << r.signExp << ", 0x" << r.mant << "}";
    os.flags(flags);
    return os;
}

struct AtanCase {
    Raw80 y, x, result;
};

// Exactly as C defines them, and the sign of every zero.
const AtanCase kSpecialCases[] = {
    {kZero, kZero, kZero},
    {-kZero, kZero, -kZero},
    {kZero, -kZero, kPi},
    {-kZero, -kZero, -kPi},
    {kZero, -kOne, kPi},
    {-kZero, -kLeast, -kPi},
    {kZero, kMax, kZero},
    {-kZero, kOne, -kZero},
    {kOne, kZero, kPiOver2},
    {kLeast, -kZero, kPiOver2},
    {-kMax, kZero, -kPiOver2},
    {kOne, -kInf, kPi},
    {-kLeast, -kInf, -kPi},
    {kMax, kInf, kZero},
    {-kOne, kInf, -kZero},
    {kInf, kOne, kPiOver2},
    {-kInf, -kMax, -kPiOver2},
    {kInf, kZero, kPiOver2},
    {-kInf, -kZero, -kPiOver2},
    {kInf, -kInf, kThreePiOver4},
    {-kInf, -kInf, -kThreePiOver4},
    {kInf, kInf, kPiOver4},
    {-kInf, kInf, -kPiOver4},
};

// The exact value correctly rounded (from mpmath at 600 bits).
const AtanCase kRoundedCases[] = {
    {kOne, kOne, kPiOver4},
    {kOne, -kOne, kThreePiOver4},
    {-kOne, -kOne, -kThreePiOver4},
    {-V(4, 0), -V(3, 0), -V(0x8DB70C975DF22363, -62)},
    {V(3, 0), -V(4, 0), V(0x9FE0BB5BD42AFFEC, -62)},
    {kOne, V(3, 0), V(0xA4BC7D1934F70924, -65)},
    {V(10000, 0), kOne, V(0xC90C93C5C4342369, -63)},  // the octant above the diagonal
    // the steps of the table: halfway between the first two and the last two, and just below
    // 1/128, where the step was once taken from a rounded sum
    {kOne, V(128, 0), V(0xFFFEAAADDDD4B968, -71)},
    {V(127, 0), V(128, 0), V(0xC80ED9F7778C3AD1, -64)},
    {V(0xAAE8A0C155C8AAF9, -68), V(0xAAE8A0C155C8AAFA, -61), V(0xFFFEAAADDDD4B967, -71)},
    {V(0xFFFFFFFFFFFFFFFF, -64), kOne, V(0xC90FDAA22168C234, -64)},  // ratio just below 1
    {V(0x8000000000000001, -63), kOne, V(0xC90FDAA22168C236, -64)},  // and just above
    {kOne, V(0x8000000000000001, -63), V(0xC90FDAA22168C234, -64)},
    {-V(1, -37), V(0xFFFFFFFFFFFFFFFF, -37), -V(0x8000000000000001, -127)},  // a ratio near 2^-64
    // ratios far below an ulp: atan t rounds as t, pi - t and pi/2 + t as pi and pi/2
    {kOne, V(1, 100), V(1, -100)},
    {kOne, -V(1, 100), kPi},
    {V(1, 100), -kOne, kPiOver2},
    // the ends of the range
    {V(1, -16440), V(3, 0), V(11, -16445)},  // a subnormal result, rounded
    {V(1, -16000), V(1, 400), V(1, -16400)},
    {kLeast, V(1, 100), kZero},  // below the least subnormal
    {kLeast, V(2, -16445), V(0xED63382B0DDA7B45, -65)},
    {kMax, kMax, kPiOver4},
    {kMax, -kLeast, kPiOver2},
};

template <class T>
class Atan2Test : public ::testing::Test {};

#if defined(VELKA_X87_LONG_DOUBLE)
using ExtendedForms = ::testing::Types<long double, MyFunc::SoftExtended>;
#else
using ExtendedForms = ::testing::Types<MyFunc::SoftExtended>;
#endif
TYPED_TEST_SUITE(Atan2Test, ExtendedForms);

TYPED_TEST(Atan2Test, GivesTheSpecialValuesOfC) {
    using T = TypeParam;
    for (const AtanCase& c : kSpecialCases) {
        EXPECT_EQ(RawOf(MyFunc::Atan2(Make<T>(c.y), Make<T>(c.x))), c.result) << "y " << c.y << ", x " << c.x;
    }
}

TYPED_TEST(Atan2Test, PassesANaNOnWithItsPayload) {
    using T = TypeParam;
    for (const Raw80 other : {kOne, -kZero, kInf, -kMax}) {
        EXPECT_EQ(RawOf(MyFunc::Atan2(Make<T>(kNaN), Make<T>(other))), kNaN) << other;
        EXPECT_EQ(RawOf(MyFunc::Atan2(Make<T>(other), Make<T>(kNaN))), kNaN) << other;
    }
}

TYPED_TEST(Atan2Test, RoundsTheExactValueToNearest) {
    using T = TypeParam;
    for (const AtanCase& c : kRoundedCases) {
        EXPECT_EQ(RawOf(MyFunc::Atan2(Make<T>(c.y), Make<T>(c.x))), c.result) << "y " << c.y << ", x " << c.x;
    }
}

// atan2(-y, x) = -atan2(y, x) exactly; atan2(x, y) = pi/2 - atan2(y, x) and
// atan2(y, -x) = pi - atan2(y, x) within the roundings of the two sides, for y, x > 0.
TYPED_TEST(Atan2Test, KeepsItsSymmetries) {
    using T = TypeParam;
    std::mt19937_64 rng(20261225);
    const T pi = Make<T>(kPi);
    const T piOver2 = Make<T>(kPiOver2);
    for (int i = 0; i < 20000; ++i) {
        const Raw80 yr = V(rng() | 0x8000000000000000, static_cast<int>(rng() % 41) - 83);
        const Raw80 xr = V(rng() | 0x8000000000000000, static_cast<int>(rng() % 41) - 83);
        const T y = Make<T>(yr);
        const T x = Make<T>(xr);
        const T a = MyFunc::Atan2(y, x);
        EXPECT_EQ(RawOf(MyFunc::Atan2(-y, x)), RawOf(T(-a))) << yr << " " << xr;
        EXPECT_EQ(RawOf(MyFunc::Atan2(-y, -x)), RawOf(T(-MyFunc::Atan2(y, -x)))) << yr << " " << xr;
        // in (0, pi/2): the mirror images differ from the rounded identities by at most an ulp
        const T mirror = MyFunc::Atan2(x, y);
        const T back = MyFunc::Atan2(y, -x);
        // pi/2 - a and pi - a: a quarter ulp in the constant, half an ulp in a, in the result
        // and in the subtraction, an ulp being 2^-63 below pi/2 and 2^-62 below pi
        const T d1 = (piOver2 - a) - mirror;
        const T d2 = (pi - a) - back;
        const T bound1 = Make<T>(V(1, -62));
        const T bound2 = Make<T>(V(1, -61));
        EXPECT_TRUE(d1 <= bound1 && -d1 <= bound1) << yr << " " << xr;
        EXPECT_TRUE(d2 <= bound2 && -d2 <= bound2) << yr << " " << xr;
    }
}

}  // namespace
