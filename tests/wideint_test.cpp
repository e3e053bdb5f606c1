/*
 * Checks 64-by-64 multiplication, 128-by-64 division, 128-bit right shifts and bit counts with
 * known results first, then with random operands. Multiplication, division and shifts are each run
 * in two forms, the plain one and the one in generic, and both must give the same value. The
 * random test chains them: a product is what gets shifted, and a quotient is multiplied back to
 * recover its dividend. The division check there therefore leans on generic::Mul64 being right.
 */
#include "util/WideInt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

using namespace MyFunc::wide;

namespace MyFunc::wide {
// Lives in the namespace of U128 because GoogleTest finds it by argument-dependent lookup; from
// the unnamed namespace below it would not be picked up.
void PrintTo(U128 v, std::ostream* os) {
    *os << std::hex << "{0x" << v.hi << ", 0x" << v.lo << "}";
}
}  // namespace MyFunc::wide

namespace {

constexpr std::uint64_t kMax = ~0ull;

struct MulCase {
    std::uint64_t a, b;
    U128 product;
};
// The products can be checked by hand: kMax * kMax is 2^128 - 2^65 + 1, so the high half is 2^64 -
// 2 and the low half 1.
const MulCase kMulCases[] = {
    {0, 0, {0, 0}},
    {1, kMax, {0, kMax}},
    {kMax, kMax, {0xFFFFFFFFFFFFFFFEull, 1}},                // every column carries
    {0xFFFFFFFFull, 0xFFFFFFFFull, {0, 0xFFFFFFFE00000001ull}},
    {1ull << 32, 1ull << 32, {1, 0}},
    {1ull << 63, 2, {1, 0}},
    {0x1FFFFFFFFull, 0xFFFFFFFF00000001ull, {0x1FFFFFFFDull, 0x2FFFFFFFFull}},  // the middle sum overflows 32 bits
    {0xDEADBEEFCAFEBABEull, 0x0123456789ABCDEFull, {0xFD5BDEEEB2A01Dull, 0x7EB689F4EA447D62ull}},
};

// Every row keeps n.hi below d, which is exactly when the quotient fits in 64 bits. Row two: 3 *
// 0xAAAAAAAAAAAAAAAB is 2^65 + 1, and the remainder 2 brings it to 2^65 + 3, that is {2, 3}.
struct DivCase {
    U128 n;
    std::uint64_t d, q, r;
};
const DivCase kDivCases[] = {
    {{0, 12345}, 1, 12345, 0},
    {{2, 3}, 3, 0xAAAAAAAAAAAAAAABull, 2},
    {{kMax - 1, kMax}, kMax, kMax, kMax - 1},                         // the largest quotient
    {{0x7FFFFFFFFFFFFFFFull, kMax}, 1ull << 63, kMax, 0x7FFFFFFFFFFFFFFFull},
    {{0x7FFFFFFF, kMax}, 0x80000000ull, kMax, 0x7FFFFFFF},           // a divisor of one 32-bit digit
    {{0x80000000FFFFFFFEull, 1ull << 32}, 0x80000000FFFFFFFFull, 0xFFFFFFFFFFFFFFFEull, 0x2FFFFFFFEull},
    {{0x123456789ABCDEFull, 0xFEDCBA9876543210ull}, 0x0FEDCBA987654321ull, 0x1249249249249247ull, 0xEB5B8284F51C1E9ull},
    // the estimated digits too large: once in each, twice in the first, twice in both, after
    // shifts of 0, 28 and 26 bits
    {{0xE6B09F18D8F16ADBull, 0x7311D8A3C2CE6F44ull}, 0xE6B09F18D8F16ADFull, 0xFFFFFFFFFFFFFFFCull, 0xDD4550726941AC0ull},
    {{0xE4F4E30BFFFFFFFBull, 0x9B810E766EC9D286ull}, 0xE4F4E30BFFFFFFFFull, 0xFFFFFFFFFFFFFFFCull, 0x2F549AA66EC9D282ull},
    {{0x83EA5F6EFFFFFFFDull, 0x6C0FD4F5F8130C42ull}, 0x83EA5F6EFFFFFFFFull, 0xFFFFFFFFFFFFFFFCull, 0x7BB952B1F8130C3Eull},
    {{0xAFFFFFFFBull, 0x7D397B526CFD7353ull}, 0xAFFFFFFFFull, 0xFFFFFFFFAE4B0B36ull, 0x1B487E89ull},
    {{0x3E778E9D7Eull, 0xF9BD7BD2E302FE81ull}, 0x3E778E9D82ull, 0xFFFFFFFFF39AF516ull, 0x3DF9D00B55ull},
};

TEST(WideInt, MultipliesTheHardCases) {
    for (const MulCase& c : kMulCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.a << " * " << c.b);
        EXPECT_EQ(generic::Mul64(c.a, c.b), c.product);
        EXPECT_EQ(Mul64(c.a, c.b), c.product);
        EXPECT_EQ(Mul64(c.b, c.a), c.product);
        EXPECT_EQ(generic::MulHi64(c.a, c.b), c.product.hi);
        EXPECT_EQ(MulHi64(c.a, c.b), c.product.hi);
    }
}

TEST(WideInt, DividesTheHardCases) {
    for (const DivCase& c : kDivCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.n.hi << ":" << c.n.lo << " / " << c.d);
        std::uint64_t r = 0;
        EXPECT_EQ(generic::Div128By64(c.n, c.d, r), c.q);
        EXPECT_EQ(r, c.r);
        // Cleared so that the remainder left by the generic form cannot stand in for one the plain
        // form failed to write.
        r = 0;
        EXPECT_EQ(Div128By64(c.n, c.d, r), c.q);
        EXPECT_EQ(r, c.r);
    }
}

TEST(WideInt, ShiftsRightByEveryCount) {
    const U128 n{0x0123456789ABCDEFull, 0xFEDCBA9876543210ull};
    for (int s = 0; s < 128; ++s) {
        // bit i of the result is bit i + s of n
        std::uint64_t expected = 0;
        // Bits from beyond 127 stay zero: at s = 100 only i = 0 to 27 are filled.
        for (int i = 0; i < 64 && i + s < 128; ++i) {
            const int from = i + s;
            // Choosing the half first keeps both shift counts within 0 to 63, since shifting a
            // 64-bit value by 64 is undefined.
            const std::uint64_t bit = from >= 64 ? n.hi >> (from - 64) & 1 : n.lo >> from & 1;
            expected |= bit << i;
        }
        EXPECT_EQ(generic::ShiftRight128(n, s), expected) << s;
        EXPECT_EQ(ShiftRight128(n, s), expected) << s;
    }
}

TEST(WideInt, CountsTheBitsAtEveryPosition) {
    for (int i = 0; i < 64; ++i) {
        const std::uint64_t bit = 1ull << i;
        EXPECT_EQ(Clz64(bit), 63 - i);
        EXPECT_EQ(Ctz64(bit), i);
        EXPECT_EQ(Clz64(bit | 1), 63 - i);       // lower bits do not count
        EXPECT_EQ(Ctz64(kMax << i), i);          // nor higher ones
    }
}

// Operands of every size, so that the division's shift takes every value.
std::uint64_t RandomWidth(std::mt19937_64& rng) {
    // The count stops at 63, and the result can be zero, which a divisor must not be.
    return rng() >> (rng() % 64);
}

TEST(WideInt, GenericFormsAgreeWithTheFastOnesAndWithEachOther) {
    std::mt19937_64 rng(20261225);
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t a = RandomWidth(rng), b = RandomWidth(rng);
        const U128 p = generic::Mul64(a, b);
        ASSERT_EQ(p, Mul64(a, b)) << std::hex << a << " * " << b;
#if defined(__SIZEOF_INT128__)
        // One operand is widened before multiplying; otherwise the product would be cut to 64
        // bits.
        const unsigned __int128 wide = static_cast<unsigned __int128>(a) * b;
        ASSERT_EQ(p, (U128{static_cast<std::uint64_t>(wide >> 64), static_cast<std::uint64_t>(wide)}));
#endif

        const int s = static_cast<int>(rng() % 128);
        ASSERT_EQ(generic::ShiftRight128(p, s), ShiftRight128(p, s)) << std::hex << p.hi << ":" << p.lo << " >> " << std::dec << s;

        std::uint64_t d = RandomWidth(rng);
        if (d == 0) d = 1;
        // The remainder by d keeps the high half below d, so the quotient fits; with d = 1 the
        // high half is 0 and the quotient is the low half.
        const U128 n{rng() % d, rng()};
        std::uint64_t r = 0, rFast = 0;
        const std::uint64_t q = generic::Div128By64(n, d, r);
        ASSERT_EQ(q, Div128By64(n, d, rFast)) << std::hex << n.hi << ":" << n.lo << " / " << d;
        ASSERT_EQ(r, rFast);
        // q * d + r gives n back, with r below d: the quotient and remainder are the true ones
        ASSERT_LT(r, d);
        U128 back = generic::Mul64(q, d);
        back.lo += r;
        // The low half wrapped exactly when it ends up below r: kMax + 2 gives 1, which is less
        // than 2, so one carries into the high half.
        back.hi += back.lo < r;
        ASSERT_EQ(back, n) << std::hex << n.hi << ":" << n.lo << " / " << d;
    }
}

}  // namespace
