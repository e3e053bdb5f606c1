// SoftExtended against the x87 results on the hard cases: ties, the subnormal boundaries,
// overflow, signed zeros, infinities and NaNs. The expected bits are stated; where long double is
// x87 the hardware is asked too, so a wrong row cannot stand.
#include "util/Extended.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

using MyFunc::SoftExtended;

namespace {

struct Bits80 {
    std::uint16_t signExp;
    std::uint64_t mant;
};

SoftExtended S(Bits80 b) {
    return SoftExtended::FromBits(b.signExp, b.mant);
}

std::string Show(SoftExtended x) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04X:%016llX", x.SignExp(), static_cast<unsigned long long>(x.Mant()));
    return buf;
}

std::string Show(Bits80 b) {
    return Show(S(b));
}

struct ArithmeticCase {
    char op;  // + - * /, s for the square root of a
    Bits80 a, b, expected;
};

const ArithmeticCase kArithmeticCases[] = {
    {'+', {0x3FFF, 0x8000000000000000}, {0x3FBF, 0x8000000000000000}, {0x3FFF, 0x8000000000000000}},  // 1 + half an ulp: the tie goes to the even 1
    {'+', {0x3FFF, 0x8000000000000001}, {0x3FBF, 0x8000000000000000}, {0x3FFF, 0x8000000000000002}},  // odd + half an ulp: the tie goes up to even
    {'+', {0x3FFF, 0x8000000000000000}, {0x3FBF, 0x8000000000000001}, {0x3FFF, 0x8000000000000001}},  // just above half an ulp: up
    {'+', {0x3FFF, 0x8000000000000000}, {0x3FBE, 0xFFFFFFFFFFFFFFFF}, {0x3FFF, 0x8000000000000000}},  // just below half an ulp: down
    {'-', {0x3FFF, 0x8000000000000000}, {0x3FFE, 0xFFFFFFFFFFFFFFFF}, {0x3FBF, 0x8000000000000000}},  // 1 - (1 - 2^-64): exact cancellation to one bit
    {'-', {0x3FFF, 0x8000000000000000}, {0x3FBD, 0x8000000000000001}, {0x3FFF, 0x8000000000000000}},  // 1 less a quarter ulp and a little: back to 1
    {'+', {0x3FFF, 0xFFFFFFFFFFFFFFFF}, {0x3FC0, 0x8000000000000000}, {0x4000, 0x8000000000000000}},  // a carry out of the significand: 2 exactly
    {'+', {0x3FFF, 0xFFFFFFFFFFFFFFFF}, {0x3FBF, 0x8000000000000000}, {0x4000, 0x8000000000000000}},  // the carry comes from rounding: 2
    {'+', {0x7FFE, 0xFFFFFFFFFFFFFFFF}, {0x7FBE, 0x8000000000000000}, {0x7FFF, 0x8000000000000000}},  // half an ulp above the largest: the tie rounds to even, infinity
    {'+', {0x7FFE, 0xFFFFFFFFFFFFFFFF}, {0x7FFE, 0xFFFFFFFFFFFFFFFF}, {0x7FFF, 0x8000000000000000}},  // overflow: infinity
    {'+', {0xFFFE, 0xFFFFFFFFFFFFFFFF}, {0xFFFE, 0xFFFFFFFFFFFFFFFF}, {0xFFFF, 0x8000000000000000}},  // overflow: minus infinity
    {'-', {0x4005, 0xC000000000000001}, {0x4005, 0xC000000000000001}, {0x0000, 0x0000000000000000}},  // x - x: +0
    {'+', {0x8000, 0x0000000000000000}, {0x8000, 0x0000000000000000}, {0x8000, 0x0000000000000000}},  // -0 + -0: -0
    {'+', {0x0000, 0x0000000000000000}, {0x8000, 0x0000000000000000}, {0x0000, 0x0000000000000000}},  // +0 + -0: +0
    {'-', {0x8000, 0x0000000000000000}, {0x0000, 0x0000000000000000}, {0x8000, 0x0000000000000000}},  // -0 - +0: -0
    {'+', {0xC005, 0x8000000000000000}, {0x4005, 0x8000000000000000}, {0x0000, 0x0000000000000000}},  // -x + x: +0
    {'+', {0x0000, 0x0000000000000001}, {0x0000, 0x0000000000000001}, {0x0000, 0x0000000000000002}},  // the smallest subnormal twice
    {'+', {0x0000, 0x7FFFFFFFFFFFFFFF}, {0x0000, 0x0000000000000001}, {0x0001, 0x8000000000000000}},  // the largest subnormal and the smallest: the smallest normal
    {'-', {0x0001, 0x8000000000000000}, {0x0000, 0x0000000000000001}, {0x0000, 0x7FFFFFFFFFFFFFFF}},  // the smallest normal less the smallest subnormal: the largest subnormal
    {'+', {0x0000, 0x8000000000000000}, {0x0000, 0x0000000000000000}, {0x0001, 0x8000000000000000}},  // a pseudo-denormal comes out as the normal of the same value
    {'-', {0x7FFF, 0x8000000000000000}, {0x7FFF, 0x8000000000000000}, {0xFFFF, 0xC000000000000000}},  // inf - inf: the default NaN
    {'+', {0x7FFF, 0x8000000000000000}, {0xFFFF, 0x8000000000000000}, {0xFFFF, 0xC000000000000000}},  // inf + -inf: the default NaN
    {'+', {0xFFFF, 0x8000000000000000}, {0x3FFF, 0x8000000000000000}, {0xFFFF, 0x8000000000000000}},  // -inf + 1: -inf
    {'+', {0x7FFF, 0xC000000000000123}, {0x3FFF, 0x8000000000000000}, {0x7FFF, 0xC000000000000123}},  // a quiet NaN passes through
    {'+', {0x3FFF, 0x8000000000000000}, {0x7FFF, 0x8000000000000123}, {0x7FFF, 0xC000000000000123}},  // a signalling NaN comes back quiet
    {'-', {0x3FFF, 0x8000000000000000}, {0xFFFF, 0xC000000000000123}, {0xFFFF, 0xC000000000000123}},  // subtraction leaves a NaN's sign
    {'+', {0x7FFF, 0xC000000000000001}, {0xFFFF, 0xC000000000000002}, {0xFFFF, 0xC000000000000002}},  // two NaNs: the larger significand
    {'*', {0xFFFF, 0xC000000000000005}, {0x7FFF, 0xC000000000000005}, {0x7FFF, 0xC000000000000005}},  // two NaNs alike but for the sign: the positive one
    {'/', {0x7FFF, 0xBFFFFFFFFFFFFFFF}, {0xFFFF, 0xC000000000000000}, {0xFFFF, 0xC000000000000000}},  // a quiet NaN beats a signalling one with a larger payload
    {'+', {0x4000, 0x4000000000000000}, {0x3FFF, 0x8000000000000000}, {0xFFFF, 0xC000000000000000}},  // an unnormal operand: the default NaN
    {'*', {0x7FFF, 0x4000000000000000}, {0x3FFF, 0x8000000000000000}, {0xFFFF, 0xC000000000000000}},  // a pseudo-NaN operand: the default NaN
    {'*', {0x3FFF, 0x8000000000000001}, {0x3FFF, 0x8000000000000001}, {0x3FFF, 0x8000000000000002}},  // (1 + ulp)^2 = 1 + 2 ulp + ulp^2, the product shifted left: down
    {'*', {0x3FFF, 0xFFFFFFFFFFFFFFFF}, {0x3FFF, 0xFFFFFFFFFFFFFFFF}, {0x4000, 0xFFFFFFFFFFFFFFFE}},  // (2 - ulp)^2: just below 4
    {'*', {0x3FFF, 0xAAAAAAAAAAAAAAAB}, {0x4000, 0xC000000000000000}, {0x4001, 0x8000000000000000}},  // 4/3 rounded up, times 3: up to 4, a carry into the exponent
    {'*', {0x3FFF, 0xC000000000000001}, {0x3FFF, 0xC000000000000001}, {0x4000, 0x9000000000000002}},  // (1.5 + ulp)^2: one and a half units and a little: up
    {'*', {0x0001, 0x8000000000000000}, {0x3FFE, 0x8000000000000000}, {0x0000, 0x4000000000000000}},  // the smallest normal halved: an exact subnormal
    {'*', {0x0001, 0x8000000000000001}, {0x3FFE, 0x8000000000000000}, {0x0000, 0x4000000000000000}},  // the smallest normal and an ulp, halved: a tie in the subnormals, to even
    {'*', {0x0001, 0x8000000000000003}, {0x3FFE, 0x8000000000000000}, {0x0000, 0x4000000000000002}},  // the same with a 3: the tie rounds up
    {'*', {0x0001, 0x8000000000000000}, {0x3FFE, 0xFFFFFFFFFFFFFFFF}, {0x0001, 0x8000000000000000}},  // the smallest normal times 1 - 2^-64: a tie just below it, to the even smallest normal
    {'*', {0x0010, 0x8000000000000000}, {0x3FBF, 0x8000000000000000}, {0x0000, 0x0000000000004000}},  // 2^-16367 2^-64: deep in the subnormals, exact
    {'*', {0x0001, 0x8000000000000000}, {0x3FBF, 0x8000000000000000}, {0x0000, 0x0000000000000000}},  // exactly half the smallest subnormal: the tie to even gives 0
    {'*', {0x0001, 0x8000000000000000}, {0x3FBF, 0x8000000000000001}, {0x0000, 0x0000000000000001}},  // just above half the smallest subnormal: the smallest subnormal
    {'*', {0x8001, 0x8000000000000000}, {0x0001, 0x8000000000000000}, {0x8000, 0x0000000000000000}},  // a negative underflow: -0
    {'*', {0x7FFE, 0xFFFFFFFFFFFFFFFF}, {0x4000, 0x8000000000000000}, {0x7FFF, 0x8000000000000000}},  // the largest doubled: infinity
    {'*', {0x7FFF, 0x8000000000000000}, {0x0000, 0x0000000000000000}, {0xFFFF, 0xC000000000000000}},  // inf * 0: the default NaN
    {'*', {0x0000, 0x0000000000000000}, {0xC001, 0xA000000000000000}, {0x8000, 0x0000000000000000}},  // 0 * -5: -0
    {'*', {0x0000, 0x0000000000000001}, {0x0000, 0x0000000000000001}, {0x0000, 0x0000000000000000}},  // two subnormals: zero
    {'*', {0x0000, 0x0000000000000001}, {0x403E, 0x8000000000000000}, {0x0001, 0x8000000000000000}},  // a subnormal, normalised on the way in, times 2^63
    {'/', {0x3FFF, 0x8000000000000000}, {0x4001, 0xE000000000000000}, {0x3FFC, 0x9249249249249249}},  // 1/7: down
    {'/', {0x3FFF, 0x8000000000000000}, {0x4000, 0xC000000000000000}, {0x3FFD, 0xAAAAAAAAAAAAAAAB}},  // 1/3: up
    {'/', {0x4000, 0x8000000000000000}, {0x4000, 0xC000000000000000}, {0x3FFE, 0xAAAAAAAAAAAAAAAB}},  // 2/3: up
    {'/', {0x4000, 0xC000000000000000}, {0x3FFF, 0xC000000000000000}, {0x4000, 0x8000000000000000}},  // 3/1.5: the dividend's significand at least the divisor's
    {'/', {0x3FFF, 0x8000000000000000}, {0x3FFF, 0xFFFFFFFFFFFFFFFF}, {0x3FFE, 0x8000000000000001}},  // 1 / (2 - ulp): the remainder just above half
    {'/', {0x3FFF, 0x8000000000000000}, {0x0000, 0x0000000000000000}, {0x7FFF, 0x8000000000000000}},  // 1/0: inf
    {'/', {0xBFFF, 0x8000000000000000}, {0x0000, 0x0000000000000000}, {0xFFFF, 0x8000000000000000}},  // -1/0: -inf
    {'/', {0x3FFF, 0x8000000000000000}, {0x8000, 0x0000000000000000}, {0xFFFF, 0x8000000000000000}},  // 1/-0: -inf
    {'/', {0x0000, 0x0000000000000000}, {0x0000, 0x0000000000000000}, {0xFFFF, 0xC000000000000000}},  // 0/0: the default NaN
    {'/', {0x7FFF, 0x8000000000000000}, {0xFFFF, 0x8000000000000000}, {0xFFFF, 0xC000000000000000}},  // inf/inf: the default NaN
    {'/', {0xBFFF, 0x8000000000000000}, {0x7FFF, 0x8000000000000000}, {0x8000, 0x0000000000000000}},  // -1/inf: -0
    {'/', {0x0001, 0x8000000000000000}, {0x4020, 0xC000000000000000}, {0x0000, 0x000000002AAAAAAB}},  // the smallest normal / 3 2^32: a subnormal rounded once
    {'/', {0x0001, 0x8000000000000000}, {0x403F, 0xC000000000000000}, {0x0000, 0x0000000000000000}},  // the smallest normal / 3 2^63: below half the smallest subnormal, zero
    {'/', {0x7FFE, 0xFFFFFFFFFFFFFFFF}, {0x3FFE, 0x8000000000000000}, {0x7FFF, 0x8000000000000000}},  // the largest / 0.5: infinity
    {'/', {0x0000, 0x0000000000000001}, {0x7FFE, 0x8000000000000000}, {0x0000, 0x0000000000000000}},  // the smallest subnormal / 2^16383: zero
    {'s', {0x4000, 0x8000000000000000}, {0x0000, 0x0000000000000000}, {0x3FFF, 0xB504F333F9DE6484}},  // sqrt 2
    {'s', {0x4000, 0xC000000000000000}, {0x0000, 0x0000000000000000}, {0x3FFF, 0xDDB3D742C265539E}},  // sqrt 3
    {'s', {0x4002, 0x9000000000000000}, {0x0000, 0x0000000000000000}, {0x4000, 0xC000000000000000}},  // sqrt 9: exact
    {'s', {0x4000, 0xFFFFFFFFFFFFFFFF}, {0x0000, 0x0000000000000000}, {0x3FFF, 0xFFFFFFFFFFFFFFFF}},  // sqrt of 4 - ulp: rounds to 2 - ulp, the root just below a tie
    {'s', {0x3FFF, 0xFFFFFFFFFFFFFFFF}, {0x0000, 0x0000000000000000}, {0x3FFF, 0xB504F333F9DE6484}},  // sqrt of 2 - ulp: the bits of sqrt 2
    {'s', {0x4002, 0xFFFFFFFFFFFFFFFE}, {0x0000, 0x0000000000000000}, {0x4000, 0xFFFFFFFFFFFFFFFF}},  // sqrt of 16 less 2 ulp, an odd exponent: 4 - ulp
    {'s', {0x4002, 0xFFFFFFFFFFFFFFFF}, {0x0000, 0x0000000000000000}, {0x4000, 0xFFFFFFFFFFFFFFFF}},  // sqrt of 16 less an ulp: the root within half an ulp of 4, rounded down
    {'s', {0x8000, 0x0000000000000000}, {0x0000, 0x0000000000000000}, {0x8000, 0x0000000000000000}},  // sqrt -0: -0
    {'s', {0xBFFF, 0x8000000000000000}, {0x0000, 0x0000000000000000}, {0xFFFF, 0xC000000000000000}},  // sqrt -1: the default NaN
    {'s', {0xFFFF, 0x8000000000000000}, {0x0000, 0x0000000000000000}, {0xFFFF, 0xC000000000000000}},  // sqrt -inf: the default NaN
    {'s', {0x7FFF, 0x8000000000000000}, {0x0000, 0x0000000000000000}, {0x7FFF, 0x8000000000000000}},  // sqrt inf: inf
    {'s', {0x0000, 0x0000000000000001}, {0x0000, 0x0000000000000000}, {0x1FE0, 0xB504F333F9DE6484}},  // sqrt of the smallest subnormal: 2^-8222.5 rounded
    {'s', {0x0000, 0x7FFFFFFFFFFFFFFF}, {0x0000, 0x0000000000000000}, {0x1FFF, 0xFFFFFFFFFFFFFFFF}},  // sqrt of the largest subnormal
    {'s', {0x7FFE, 0xFFFFFFFFFFFFFFFF}, {0x0000, 0x0000000000000000}, {0x5FFE, 0xFFFFFFFFFFFFFFFF}},  // sqrt of the largest
    {'s', {0x7FFF, 0x8000000000000001}, {0x0000, 0x0000000000000000}, {0x7FFF, 0xC000000000000001}},  // sqrt of a signalling NaN: quiet
};

SoftExtended Apply(char op, SoftExtended a, SoftExtended b) {
    switch (op) {
    case '+': return a + b;
    case '-': return a - b;
    case '*': return a * b;
    case '/': return a / b;
    default: return Sqrt(a);
    }
}

TEST(SoftExtended, ArithmeticHardCasesToTheBit) {
    for (const ArithmeticCase& c : kArithmeticCases) {
        const SoftExtended r = Apply(c.op, S(c.a), S(c.b));
        EXPECT_EQ(Show(r), Show(c.expected)) << Show(c.a) << " " << c.op << " " << Show(c.b);
    }
}

TEST(SoftExtended, CompoundAssignmentAndNegation) {
    SoftExtended x = 1;
    x += 2;
    x *= 10;
    x -= 0.5;
    x /= 4;
    EXPECT_EQ(static_cast<double>(x), 7.375);
    EXPECT_EQ(Show(-SoftExtended(0.0)), "8000:0000000000000000");
    EXPECT_EQ(Show(-S({0x7FFF, 0xC000000000000001})), "FFFF:C000000000000001");  // a NaN's sign flips, quiet or not
    EXPECT_EQ(Show(Abs(S({0xFFFF, 0x8000000000000001}))), "7FFF:8000000000000001");
}

struct ToDoubleCase {
    Bits80 x;
    std::uint64_t expected;
};

const ToDoubleCase kToDoubleCases[] = {
    {{0x3FFF, 0x8000000000000400}, 0x3FF0000000000000},  // 1 + half a double ulp: the tie to even, 1
    {{0x3FFF, 0x8000000000000C00}, 0x3FF0000000000002},  // 1 + 3 half ulps: the tie up to even
    {{0x3FFF, 0x8000000000000401}, 0x3FF0000000000001},  // just above the tie: up
    {{0x3FFF, 0x80000000000003FF}, 0x3FF0000000000000},  // just below the tie: down
    {{0x43FE, 0xFFFFFFFFFFFFFC00}, 0x7FF0000000000000},  // the largest double and half its ulp: the tie rounds up to infinity
    {{0x43FE, 0xFFFFFFFFFFFFFBFF}, 0x7FEFFFFFFFFFFFFF},  // just below: the largest double
    {{0xC3FF, 0x8000000000000000}, 0xFFF0000000000000},  // -2^1024: -infinity
    {{0x3BCD, 0x8000000000000000}, 0x0000000000000001},  // 2^-1074: the smallest subnormal double
    {{0x3BCC, 0x8000000000000000}, 0x0000000000000000},  // 2^-1075: the tie between 0 and it, to 0
    {{0x3BCC, 0x8000000000000001}, 0x0000000000000001},  // just above 2^-1075: the smallest subnormal
    {{0x3BCD, 0xC000000000000000}, 0x0000000000000002},  // 1.5 2^-1074: the tie to even, 2 2^-1074
    {{0x3C00, 0xFFFFFFFFFFFFFFFF}, 0x0010000000000000},  // just below 2^-1022: rounds up into the smallest normal double
    {{0x3C00, 0xFFFFFFFFFFFFE000}, 0x000FFFFFFFFFFFFE},  // the largest subnormal double, exact
    {{0x8000, 0x0000000000000001}, 0x8000000000000000},  // an extended subnormal: -0
    {{0x382F, 0x8000000000000000}, 0x0000000000000000},  // 2^-2000: 0
    {{0xFFFF, 0x8123456789ABCDEF}, 0xFFF82468ACF13579},  // a signalling NaN: quiet, its payload's top bits kept
    {{0x7FFF, 0x8000000000000000}, 0x7FF0000000000000},  // infinity
    {{0x8000, 0x0000000000000000}, 0x8000000000000000},  // -0
    {{0x4000, 0x4000000000000000}, 0xFFF8000000000000},  // an unnormal: the default NaN
};

struct FromDoubleCase {
    std::uint64_t x;
    Bits80 expected;
};

const FromDoubleCase kFromDoubleCases[] = {
    {0x0000000000000001, {0x3BCD, 0x8000000000000000}},  // the smallest subnormal double: a normal extended value
    {0x000FFFFFFFFFFFFF, {0x3C00, 0xFFFFFFFFFFFFF000}},  // the largest subnormal double
    {0x7FF0000000000001, {0x7FFF, 0xC000000000000800}},  // a signalling NaN: quiet
    {0xFFF8000000000000, {0xFFFF, 0xC000000000000000}},  // the default NaN of doubles
    {0x8000000000000000, {0x8000, 0x0000000000000000}},  // -0
    {0x7FEFFFFFFFFFFFFF, {0x43FE, 0xFFFFFFFFFFFFF800}},  // the largest double
    {0xFFF0000000000000, {0xFFFF, 0x8000000000000000}},  // -infinity
};

TEST(SoftExtended, DoubleConversionsToTheBit) {
    for (const ToDoubleCase& c : kToDoubleCases) {
        const auto d = std::bit_cast<std::uint64_t>(static_cast<double>(S(c.x)));
        EXPECT_EQ(d, c.expected) << Show(c.x);
    }
    for (const FromDoubleCase& c : kFromDoubleCases) {
        EXPECT_EQ(Show(SoftExtended(std::bit_cast<double>(c.x))), Show(c.expected)) << std::hex << c.x;
    }
}

struct ToIntCase {
    Bits80 x;
    int i;           // as fistp gives it, truncated: INT_MIN out of range
    std::int64_t j;  // likewise, INT64_MIN out of range
};

const ToIntCase kToIntCases[] = {
    {{0x401D, 0xFFFFFFFFE6666666}, 2147483647, 2147483647},  // 2147483647.9: truncated to INT_MAX
    {{0x401E, 0x8000000000000000}, INT_MIN, 2147483648},  // 2^31: out of int's range
    {{0xC01E, 0x80000000E6666666}, INT_MIN, -2147483648},  // -2147483648.9: INT_MIN by truncation
    {{0xC01E, 0x8000000100000000}, INT_MIN, -2147483649},  // -2147483649: out of int's range
    {{0xBFFE, 0x8000000000000000}, 0, 0},  // -0.5: 0
    {{0x3FFE, 0xFFFFFFFFFFFFFFFF}, 0, 0},  // just below 1: 0
    {{0x403D, 0xFFFFFFFFFFFFFFFE}, INT_MIN, INT64_MAX},  // 2^63 - 1: int64's largest
    {{0x403E, 0x8000000000000000}, INT_MIN, INT64_MIN},  // 2^63: out of int64's range
    {{0xC03E, 0x8000000000000000}, INT_MIN, INT64_MIN},  // -2^63: int64's smallest
    {{0xC03E, 0x8000000000000001}, INT_MIN, INT64_MIN},  // -2^63 - 1: out of int64's range
    {{0x7FFF, 0x8000000000000000}, INT_MIN, INT64_MIN},  // infinity
    {{0xFFFF, 0xC000000000000000}, INT_MIN, INT64_MIN},  // NaN
};

TEST(SoftExtended, IntegerConversions) {
    for (const ToIntCase& c : kToIntCases) {
        EXPECT_EQ(static_cast<int>(S(c.x)), c.i) << Show(c.x);
        EXPECT_EQ(static_cast<std::int64_t>(S(c.x)), c.j) << Show(c.x);
    }
    EXPECT_EQ(static_cast<std::uint64_t>(S({0x403E, 0xFFFFFFFFFFFFFFFF})), 0xFFFFFFFFFFFFFFFFull);  // 2^64 - 1
    EXPECT_EQ(static_cast<std::uint64_t>(S({0x403E, 0x8000000000000001})), 0x8000000000000001ull);
    EXPECT_EQ(static_cast<std::uint64_t>(S({0x3FFF, 0xC000000000000000})), 1u);  // 1.5
    EXPECT_EQ(Show(SoftExtended(INT64_MIN)), "C03E:8000000000000000");
    EXPECT_EQ(Show(SoftExtended(INT64_MAX)), "403D:FFFFFFFFFFFFFFFE");
    EXPECT_EQ(Show(SoftExtended(std::uint64_t{0xFFFFFFFFFFFFFFFF})), "403E:FFFFFFFFFFFFFFFF");
    EXPECT_EQ(Show(SoftExtended(-1)), "BFFF:8000000000000000");
    EXPECT_EQ(Show(SoftExtended(0)), "0000:0000000000000000");  // +0, never -0
    EXPECT_EQ(Show(SoftExtended(INT_MIN)), "C01E:8000000000000000");
}

TEST(SoftExtended, LdexpFrexpTrunc) {
    const SoftExtended one = 1;
    EXPECT_EQ(Show(Ldexp(one, -16445)), "0000:0000000000000001");  // the smallest subnormal
    EXPECT_EQ(Show(Ldexp(one, -16446)), "0000:0000000000000000");  // half of it: the tie to even, 0
    EXPECT_EQ(Show(Ldexp(S({0x3FFF, 0xC000000000000000}), -16446)), "0000:0000000000000001");  // 0.75 of it: up
    EXPECT_EQ(Show(Ldexp(S({0x3FFF, 0xC000000000000000}), -16445)), "0000:0000000000000002");  // 1.5: to even
    EXPECT_EQ(Show(Ldexp(S({0x3FFF, 0xFFFFFFFFFFFFFFFF}), -16383)), "0001:8000000000000000");  // up into the normals
    EXPECT_EQ(Show(Ldexp(one, 16384)), "7FFF:8000000000000000");
    EXPECT_EQ(Show(Ldexp(-one, INT_MAX)), "FFFF:8000000000000000");
    EXPECT_EQ(Show(Ldexp(one, INT_MIN)), "0000:0000000000000000");
    EXPECT_EQ(Show(Ldexp(S({0, 1}), 16445)), "3FFF:8000000000000000");  // a subnormal scaled back
    EXPECT_EQ(Show(Ldexp(S({0x7FFF, 0x8000000000000001}), 3)), "7FFF:C000000000000001");  // a NaN, quiet

    int e = 99;
    EXPECT_EQ(Show(Frexp(S({0, 1}), e)), "3FFE:8000000000000000");
    EXPECT_EQ(e, -16444);
    EXPECT_EQ(Show(Frexp(S({0xC005, 0xA000000000000000}), e)), "BFFE:A000000000000000");  // -80 = -0.625 2^7
    EXPECT_EQ(e, 7);
    EXPECT_EQ(Show(Frexp(SoftExtended(-0.0), e)), "8000:0000000000000000");
    EXPECT_EQ(e, 0);

    EXPECT_EQ(Show(Trunc(SoftExtended(-0.5))), "8000:0000000000000000");  // -0
    EXPECT_EQ(Show(Trunc(SoftExtended(2.75))), "4000:8000000000000000");
    EXPECT_EQ(Show(Trunc(SoftExtended(-2.75))), "C000:8000000000000000");
    EXPECT_EQ(Show(Trunc(S({0x403D, 0xFFFFFFFFFFFFFFFF}))), "403D:FFFFFFFFFFFFFFFE");  // 2^63 - 0.5
    EXPECT_EQ(Show(Trunc(S({0x4100, 0x8000000000000001}))), "4100:8000000000000001");  // whole already
    EXPECT_EQ(Show(Trunc(S({0, 5}))), "0000:0000000000000000");
}

TEST(SoftExtended, ComparisonsOrderSignedZerosSubnormalsAndNaN) {
    const SoftExtended zero, negZero = SoftExtended(-0.0), sub = S({0, 1}), negSub = S({0x8000, 1});
    const SoftExtended one = 1, big = S({0x7FFE, 0xFFFFFFFFFFFFFFFF}), inf = S({0x7FFF, 0x8000000000000000});
    const SoftExtended nan = S({0xFFFF, 0xC000000000000000}), unnormal = S({0x4000, 0x4000000000000000});
    EXPECT_TRUE(zero == negZero);
    EXPECT_FALSE(zero < negZero || negZero < zero);
    EXPECT_TRUE(negSub < negZero && negZero < sub && sub < one && one < big && big < inf && -inf < negSub);
    EXPECT_TRUE(S({0x0001, 0x8000000000000000}) == S({0, 0x8000000000000000}));  // a pseudo-denormal's value
    EXPECT_TRUE(S({0xC000, 0x8000000000000000}) < S({0xBFFF, 0xFFFFFFFFFFFFFFFF}));  // -2 < -(2 - ulp)
    for (const SoftExtended& n : {nan, unnormal}) {
        EXPECT_FALSE(n == n);
        EXPECT_TRUE(n != n);
        EXPECT_FALSE(n < one || n <= one || n > one || n >= one);
        EXPECT_FALSE(one < n || one <= n || one > n || one >= n);
        EXPECT_EQ(Compare(n, one), 2);
    }
    EXPECT_TRUE(IsNaN(nan) && IsNaN(unnormal) && !IsNaN(inf));
    EXPECT_TRUE(IsFinite(big) && IsFinite(negSub) && !IsFinite(inf) && !IsFinite(nan));
}

#if defined(VELKA_X87_LONG_DOUBLE)
// The tables above are what the hardware gives.
long double Hardware(char op, long double a, long double b) {
    volatile long double x = a, y = b;  // computed at run time
    switch (op) {
    case '+': return x + y;
    case '-': return x - y;
    case '*': return x * y;
    case '/': return x / y;
    default: return MyFunc::Sqrt(static_cast<long double>(x));
    }
}

TEST(SoftExtended, TheTablesAreTheHardwaresResults) {
    for (const ArithmeticCase& c : kArithmeticCases) {
        const long double r = Hardware(c.op, static_cast<long double>(S(c.a)), static_cast<long double>(S(c.b)));
        EXPECT_EQ(Show(SoftExtended(r)), Show(c.expected)) << Show(c.a) << " " << c.op << " " << Show(c.b);
    }
    for (const ToDoubleCase& c : kToDoubleCases) {
        volatile long double x = static_cast<long double>(S(c.x));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(static_cast<double>(x)), c.expected) << Show(c.x);
    }
    for (const FromDoubleCase& c : kFromDoubleCases) {
        volatile double d = std::bit_cast<double>(c.x);
        EXPECT_EQ(Show(SoftExtended(static_cast<long double>(d))), Show(c.expected)) << std::hex << c.x;
    }
}

// Random operands of every kind against the hardware: a smaller run of what the differential
// program does at length.
TEST(SoftExtended, RandomOperandsAgreeWithTheHardware) {
    std::mt19937_64 rng(20261225);
    const auto operand = [&rng]() {
        const std::uint64_t r = rng();
        std::uint64_t m = rng();
        int e = 0;
        switch (r % 8) {
        case 0: e = 0; m = (m >> (rng() % 64)) & ~(1ull << 63); break;          // subnormal or zero
        case 1: e = 0x7FFF; m |= 1ull << 63; if (rng() & 1) m = 1ull << 63; break;  // NaN or infinity
        case 2: e = 1 + static_cast<int>(rng() % 80); m |= 1ull << 63; break;       // near the bottom
        case 3: e = 0x7FFE - static_cast<int>(rng() % 80); m |= 1ull << 63; break;  // near the top
        case 4: e = 16383 + static_cast<int>(rng() % 130) - 65; m |= 1ull << 63; m &= ~0ull << (rng() % 64); break;
        default: e = 1 + static_cast<int>(rng() % 0x7FFE); m |= 1ull << 63; break;
        }
        return SoftExtended::FromBits(static_cast<std::uint16_t>(e | ((r >> 8) & 1 ? 0x8000 : 0)), m);
    };
    for (int i = 0; i < 200000; ++i) {
        const SoftExtended a = operand();
        SoftExtended b = operand();
        if (i % 5 == 0) b = SoftExtended::FromBits(b.SignExp(), a.Mant() + rng() % 5 - 2);  // near |a|: cancellation
        for (const char op : {'+', '-', '*', '/', 's'}) {
            const long double r = Hardware(op, static_cast<long double>(a), static_cast<long double>(b));
            ASSERT_EQ(Show(Apply(op, a, b)), Show(SoftExtended(r))) << Show(a) << " " << op << " " << Show(b);
        }
        volatile long double x = static_cast<long double>(a), y = static_cast<long double>(b);
        ASSERT_EQ(a < b, x < y) << Show(a) << " < " << Show(b);
        ASSERT_EQ(a == b, x == y) << Show(a) << " == " << Show(b);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(static_cast<double>(a)), std::bit_cast<std::uint64_t>(static_cast<double>(x)))
            << Show(a);
        ASSERT_EQ(Show(Trunc(a)), Show(SoftExtended(MyFunc::Trunc(static_cast<long double>(x))))) << Show(a);
        const int n = static_cast<int>(rng() % 2 == 0 ? rng() % 129 : rng() % 65537) - (rng() % 2 == 0 ? 64 : 32768);
        ASSERT_EQ(Show(Ldexp(a, n)), Show(SoftExtended(MyFunc::Ldexp(static_cast<long double>(x), n)))) << Show(a) << " " << n;
        int eSoft = 0, eHard = 0;
        const SoftExtended f = Frexp(a, eSoft);
        const long double g = MyFunc::Frexp(static_cast<long double>(x), eHard);
        ASSERT_EQ(Show(f), Show(SoftExtended(g))) << Show(a);
        if (IsFinite(a)) {
            ASSERT_EQ(eSoft, eHard) << Show(a);
        }
        if (IsFinite(a) && Abs(a) < SoftExtended::FromBits(0x403E, 1ull << 63)) {  // within int64's range
            ASSERT_EQ(static_cast<std::int64_t>(a), static_cast<std::int64_t>(x)) << Show(a);
        }
    }
}
#endif

}  // namespace
