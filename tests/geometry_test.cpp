/*
 * Checks the extended-precision sine, cosine, arctangent and square root of MyFunc, and the
 * geometry in doubles built beside them: rotation, angles, distance, text width and comparison
 * with a tolerance. Most tests walk a table of arguments and expected results and compare for
 * equality, down to the last bit, so a change that merely stays close still fails. Expected
 * extended values are built by X, and Hex prints a wrong result in the same notation, so that the
 * two can be laid side by side. The tables are constant and the tests share no other state, so
 * they can run alone or in any order.
 */
#include "util/MyFunc.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

using namespace MyFunc;

namespace {

// Every extended value below is stated to the last bit, as X(m, p) = m 2^p with the top bit of
// m set. The expected sines and cosines were computed with Python's mpmath at 3000 bits from the
// exact argument and rounded to the nearest 64-bit mantissa; the arguments in degrees were first
// rounded as the code does it, deg * kDegToRad in extended precision.

constexpr Extended X(std::uint64_t m, int p) {
    // The exponent field is biased by 16383 and the mantissa counts as an integer with its top bit
    // at 63, hence the two offsets. X(0x8000000000000000, -63) has the field 16383 and is 1; p =
    // 16320 gives 32766, the highest field of a finite value. The sign is put on outside, by a
    // unary minus.
    return ExtendedFromBits(static_cast<std::uint16_t>(16383 + 63 + p), m);
}

// The bits of x: SoftExtended's own, or long double's through it
SoftExtended Soft(Extended x) {
    return SoftExtended(x);
}

// Reads the sign from the bits because a comparison cannot: -0.0 and 0.0 compare equal.
bool SignBit(Extended x) {
    return (Soft(x).SignExp() & 0x8000) != 0;
}

std::string Hex(Extended x) {  // as X would state it
    const SoftExtended b = Soft(x);
    char buf[64];
    // Undoes the two offsets of X. A zero, whose exponent field is 0, prints with the exponent
    // -16446, and an infinity or a NaN with 16321.
    std::snprintf(buf, sizeof buf, "%sX(0x%016llX, %d)", (b.SignExp() & 0x8000) != 0 ? "-" : "",
                  static_cast<unsigned long long>(b.Mant()), (b.SignExp() & 0x7FFF) - 16383 - 63);
    return buf;
}

std::string Hex(double x) {
    char buf[64];
    // The hexadecimal form of to_chars is exact but has no 0x prefix and drops trailing zeros, so
    // 0x1.d2b62633145c0p-50 in a table prints as 1.d2b62633145cp-50.
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::hex);
    return std::string(buf, r.ptr);
}

// Comparing bits is stricter than comparing doubles: it tells -0.0 from 0.0.
std::uint64_t Bits(double x) {
    return std::bit_cast<std::uint64_t>(x);
}

// ---- our own sine and cosine: the same bits on every platform

TEST(Trig, ExtendedArithmeticHasAllSixtyFourBits) {
    // a runtime whose x87 rounds to 53 bits would break every result below
    volatile double d = 1.0;  // not folded at compile time
    const Extended one = Extended(d);
    // 2^-63 is the last mantissa bit of an extended 1. At 53 bits the next value above 1 is 1 +
    // 2^-52, so the sum below would round back to 1 and the test would fail.
    const Extended tiny = Ldexp(one, -63);
    EXPECT_NE(one + tiny, Extended(1.0));
}

struct DegreeCase {
    double deg;
    // Kept in the table so that a wrong product can be told from a wrong sine or cosine.
    Extended t;  // deg * kDegToRad
    Extended sin;
    Extended cos;
};

// The factor lies slightly below pi / 180, so whole quarter turns do not give clean zeros. For 180
// degrees t ends in 87DE where pi ends in C235, which is 0x3A57 steps of 2^-62, or about
// 3.238e-15, and that is the sine in its row. At 45 degrees the sine is a little smaller than the
// cosine for the same reason.
const DegreeCase kDegreeCases[] = {
    {0.0, Extended(0.0), Extended(0.0), X(0x8000000000000000, -63)},
    {30.0, X(0x860A91C16B9B053F, -64), X(0xFFFFFFFFFFFFBCA3, -65), X(0xDDB3D742C2656710, -64)},
    {45.0, X(0xC90FDAA2216887DE, -64), X(0xB504F333F9DE3B44, -64), X(0xB504F333F9DE8DC5, -64)},
    {60.0, X(0x860A91C16B9B053F, -63), X(0xDDB3D742C2652CB9, -64), X(0x800000000000435D, -64)},
    {90.0, X(0xC90FDAA2216887DE, -63), X(0x8000000000000000, -63), X(0xE95B13198A2E0370, -113)},
    {120.0, X(0x860A91C16B9B053F, -62), X(0xDDB3D742C265A166, -64), -X(0xFFFFFFFFFFFEF28E, -65)},
    {135.0, X(0x96CBE3F9990E65E7, -62), X(0xB504F333F9DEE044, -64), -X(0xB504F333F9DDE8C4, -64)},
    {180.0, X(0xC90FDAA2216887DE, -62), X(0xE95B13198A2E0370, -112), -X(0x8000000000000000, -63)},
    {225.0, X(0xFB53D14AA9C2A9D6, -62), -X(0xB504F333F9DD9643, -64), -X(0xB504F333F9DF32C5, -64)},
    {270.0, X(0x96CBE3F9990E65E7, -61), -X(0x8000000000000000, -63), -X(0xAF024E5327A28294, -111)},
    {315.0, X(0xAFEDDF4DDD3B76E3, -61), -X(0xB504F333F9DF8543, -64), X(0xB504F333F9DD43C5, -64)},
    {360.0, X(0xC90FDAA2216887DE, -61), -X(0xE95B13198A2E0370, -111), X(0x8000000000000000, -63)},
    {720.0, X(0xC90FDAA2216887DE, -60), -X(0xE95B13198A2E0370, -110), X(0x8000000000000000, -63)},
    {-30.0, -X(0x860A91C16B9B053F, -64), -X(0xFFFFFFFFFFFFBCA3, -65), X(0xDDB3D742C2656710, -64)},
    {-45.0, -X(0xC90FDAA2216887DE, -64), -X(0xB504F333F9DE3B44, -64), X(0xB504F333F9DE8DC5, -64)},
    {-90.0, -X(0xC90FDAA2216887DE, -63), -X(0x8000000000000000, -63), X(0xE95B13198A2E0370, -113)},
    {-180.0, -X(0xC90FDAA2216887DE, -62), -X(0xE95B13198A2E0370, -112), -X(0x8000000000000000, -63)},
    {-270.0, -X(0x96CBE3F9990E65E7, -61), X(0x8000000000000000, -63), -X(0xAF024E5327A28294, -111)},
    {1e-9, X(0x99855222DF3270AB, -99), X(0x99855222DF3270AB, -99), X(0x8000000000000000, -63)},
    {1e6, X(0x885A95C52C8B9C96, -49), -X(0xFC1C5C640C501830, -64), X(0xB1D0D3F00DAFCCD9, -66)},
    {1000090.0, X(0x885DBA0497142238, -49), X(0xB1D0D3F00DADC33F, -66), X(0xFC1C5C640C502F2E, -64)},
    {1e10, X(0xA67293D330E06CA5, -36), -X(0xFC1C5CEA37569D66, -64), X(0xB1D0C80C6EA1E3FF, -66)},
    {1e15, X(0xFDFA94D0207471C8, -20), -X(0xFCDEA4736BC28615, -64), X(0x9FA53ACF1B4958B0, -66)},
};

TEST(Trig, DegreeTableToTheLastBit) {
    for (const DegreeCase& c : kDegreeCases) {
        const Extended t = c.deg * kDegToRad;
        // Stops the whole test at the first wrong argument, because the sine and cosine of another
        // t would say nothing about SinL and CosL.
        ASSERT_EQ(t, c.t) << c.deg << " degrees: " << Hex(t);
        EXPECT_EQ(SinL(t), c.sin) << c.deg << " degrees: " << Hex(SinL(t));
        EXPECT_EQ(CosL(t), c.cos) << c.deg << " degrees: " << Hex(CosL(t));
    }
}

// Pins one value of the degree table in double precision. The first row of the RotatePt table
// expects the same number, since turning (1, 0) by 90 degrees leaves this cosine as its x.
TEST(Trig, QuarterTurnOfTheDegreeFactorIsNotZero) {
    // the platform's x87 reduction gave 1.6192288e-15 here; the true value is 1.6192308618...e-15
    const Extended c = CosL(90 * kDegToRad);
    EXPECT_EQ(static_cast<double>(c), 0x1.d2b62633145c0p-50) << Hex(c);
    // The same double as above in decimal notation. Seventeen significant digits are enough to
    // name one double, so equality is still a test of the bits.
    EXPECT_EQ(static_cast<double>(c), 1.6192308618190374e-15);
}

// The argument is given directly by its bits, so no rounding of a product comes before the
// function under test. Both tables below use this type.
struct RadianCase {
    Extended t;
    Extended sin;
    Extended cos;
};

// The rows run from arguments too small to change the result, through ones near multiples of pi/2,
// to the largest finite value. Near those multiples the result is what remains after cancellation:
// pi rounded to 64 bits lies just above pi, so its sine is negative, about -5.02e-20, and an error
// in the reduction shows there first.
const RadianCase kRadianCases[] = {
    {X(0x8000000000000000, -103), X(0x8000000000000000, -103), X(0x8000000000000000, -63)},  // tiny: t and 1
    {X(0xA7C5AC471B478423, -80), X(0xA7C5AC470F450F0E, -80), X(0xFFFFFFFFC906404C, -64)},    // 1e-5
    {X(0x8000000000000000, -64), X(0xF57743A2582F7F44, -65), X(0xE0A94032DBEA7CEE, -64)},    // 0.5
    {X(0xC8F5C28F5C28F5C3, -64), X(0xB4F27EBCD63A1530, -64), X(0xB51765C9A5ACCFA2, -64)},    // 0.785, not reduced
    {X(0xC90FDAA22168C235, -64), X(0xB504F333F9DE6485, -64), X(0xB504F333F9DE6484, -64)},    // pi/4, reduced
    {X(0xC90FDAA22168C235, -63), X(0x8000000000000000, -63), -X(0xECE675D1FC8F8CBB, -129)},  // pi/2
    {X(0xC90FDAA22168C235, -62), -X(0xECE675D1FC8F8CBB, -128), -X(0x8000000000000000, -63)}, // pi
    {X(0x96CBE3F9990E91A8, -61), -X(0x8000000000000000, -63), X(0xD8D66C2EBEB5D4C6, -126)},  // 3 pi/2
    {X(0xC90FDAA22168C235, -61), X(0xECE675D1FC8F8CBB, -127), X(0x8000000000000000, -63)},   // 2 pi
    {-X(0xC90FDAA22168C235, -63), -X(0x8000000000000000, -63), -X(0xECE675D1FC8F8CBB, -129)}, // -pi/2
    {X(0x9D1462CEAA19D7B9, -55), -X(0xE6EBF3F3F2AFDA0E, -121), X(0x8000000000000000, -63)},  // 100 pi
    {X(0xC90FDAA22168C235, 0), X(0xEACAEBC9F048927F, -66), X(0xF92E0126A8B0DABA, -64)},      // 2^62 pi
    {X(0x878678326EAC9000, 10), -X(0xDA29D5BB5F9CB87D, -64), X(0x85F167780E479C9A, -64)},    // 1e22
    // the double closest to a multiple of pi/2: 61 bits cancel in the reduction
    {X(0xB562D931650FF800, 786), X(0x8000000000000000, -63), -X(0x8A5739735D1177A3, -124)},
    {X(0x8000000000000000, 937), -X(0xA305C570E443726D, -66), X(0xFCBC28B06440A8BC, -64)},     // 2^1000
    {X(0xC000000000000000, 15937), -X(0xEADB23A529EC78A9, -64), -X(0xCBC05894520A387A, -65)},  // 1.5 2^16000
    {X(0xFFFFFFFFFFFFFFFF, 16320), X(0xFDFD9D4B6D0E5F7C, -64), -X(0x800BBD0061D4F543, -66)},   // the largest
};

// No tolerance is allowed at either end of the range, so the reduction must keep enough bits of pi
// even for an argument near 2^16384.
TEST(Trig, RadianTableToTheLastBit) {
    for (const RadianCase& c : kRadianCases) {
        EXPECT_EQ(SinL(c.t), c.sin) << Hex(c.t) << ": " << Hex(SinL(c.t));
        EXPECT_EQ(CosL(c.t), c.cos) << Hex(c.t) << ": " << Hex(CosL(c.t));
    }
}

// Random arguments from 2^-40 to 2^16300, either sign (Python's random with seed 20240611).
const RadianCase kRandomCases[] = {
    {X(0xE2AD22FCD1A6E55E, -65), X(0xDB57F066C55FE6B7, -65), X(0xE7517507749DFC58, -64)},
    {X(0xAECB67BF265BEDA9, -52), X(0xA402C64AD48E88F8, -64), X(0xC48FC2139CA43CE0, -64)},
    {-X(0xAAD607665E6A0A2E, -48), -X(0xA89D71B018FDD9B1, -67), -X(0xFF218143E1F4849B, -64)},
    {X(0xA6F22990AD915A36, -59), X(0xE6BFAFB22115BCD3, -64), -X(0xDDBAC68B03DDF93F, -65)},
    {X(0x86645788DD4EABBD, -96), X(0x86645788DD4EABBD, -96), X(0x8000000000000000, -63)},
    {X(0xD7684DC14CA87FC2, -56), X(0xFA76D410BF1E81D6, -64), -X(0xD3CCC151ED544536, -66)},
    {-X(0x83F865EA1FF13534, -92), -X(0x83F865EA1FF1352E, -92), X(0xFFFFFFFFFFFFFFDE, -64)},
    {X(0xA661A31B3C234038, -103), X(0xA661A31B3C234038, -103), X(0x8000000000000000, -63)},
    {X(0x9AE4D462668DC8F4, -77), X(0x9AE4D46009B2D7CD, -77), X(0xFFFFFFF448FC7DEB, -64)},
    {X(0xD7AEC5D89F2E9EA4, -74), X(0xD7AEC4405D1ED90D, -74), X(0xFFFFFA5247C844A3, -64)},
    {X(0xF7BECCB3699F071A, -80), X(0xF7BECCB342F341ED, -80), X(0xFFFFFFFF881F2165, -64)},
    {-X(0xDAFD2D86DB18BD76, -88), -X(0xDAFD2D86DB18A2C1, -88), X(0xFFFFFFFFFFFFA256, -64)},
    {X(0xA115655A9248B974, -56), -X(0xC2666B5111E8E717, -64), -X(0xA6912FD4FC30072E, -64)},
    {-X(0xEABEE57E3A7CFB36, -79), -X(0xEABEE57DB6E608C7, -79), X(0xFFFFFFFE517CEC38, -64)},
    {X(0xB6DDC65CEF65ED78, -94), X(0xB6DDC65CEF65ED77, -94), X(0xFFFFFFFFFFFFFFFC, -64)},
    {X(0xD5394385DD63D2A5, -51), -X(0xBE84409222A4F6F5, -65), X(0xED9DF600C7DAA9C5, -64)},
    {X(0xE8BB9BC05438A5B5, -102), X(0xE8BB9BC05438A5B5, -102), X(0x8000000000000000, -63)},
    {X(0xB3FEA60F84D0C3F0, -59), -X(0xF923656C729AE3D3, -65), -X(0xDFA5F27124A6EA39, -64)},
    {X(0xF51CA55D6A42ED19, -61), X(0xFB2FA35B7BF1CF31, -64), X(0xC5A5EEA269550664, -66)},
    {-X(0xF08187F0CA1AB215, -82), -X(0xF08187F0C7E4A165, -82), X(0xFFFFFFFFF8F066FD, -64)},
    {X(0x970093189A72180D, -67), X(0x96DD8F1D6E25FFC3, -67), X(0xFF4DF14CD937305D, -64)},
    {X(0xD48DA74ECC31D7B9, -100), X(0xD48DA74ECC31D7B9, -100), X(0x8000000000000000, -63)},
    {X(0xE344E423B6B81EC6, -85), X(0xE344E423B6B0A82C, -85), X(0xFFFFFFFFFFE6C798, -64)},
    {X(0xFCD10DF0355CCA5D, -59), X(0xBD84FBCB3B191F96, -66), X(0xFB93CB47E6CEF239, -64)},
    {X(0xEB221130559D7E79, -42), -X(0xFE91CCC7F1C98CA5, -64), -X(0xD8335307DF7F7996, -67)},
    {X(0xEB4610023F91ED95, -13), X(0xFFF9B0E0B688E43A, -64), X(0xE355E26583B10AD7, -70)},
    {X(0xDCF521EA86F4F14C, 55), -X(0xB4B0EC0CC69D667E, -64), -X(0xB558D36BE7072893, -64)},
    {X(0xC68F56010BAB1534, 46), -X(0xEEE68ADD59D6E0AE, -66), -X(0xF8EF802A81246B60, -64)},
    {X(0xA05D3784BE38FCBB, -34), X(0xA64FFF21B91578A6, -64), X(0xC29E33B416885A7D, -64)},
    {-X(0xA1A19635C8FD442E, 55), X(0xFE9D4DA45C95CD92, -64), -X(0xD4C97A73C85A5313, -67)},
    {X(0xA1F4A19A742DE49B, 50), X(0xEF00868C27D81457, -64), X(0xB774B72C7B3A9533, -65)},
    {-X(0x8B16C2E32293D03E, 36), X(0xED70E92D923B4ECB, -64), X(0xBF646780AF43DDC4, -65)},
    {X(0xB82DEE8959227301, -3), X(0xC929B19948C5D06E, -64), X(0x9E556117BE3D16AD, -64)},
    {-X(0xA4C7058613F8BB73, -37), -X(0xD46CD753A55F1E1A, -64), -X(0x8EDE76C713DAD310, -64)},
    {X(0xFDBF6517E6160ABB, 20), -X(0xFFFCA1F22AD9AA68, -64), -X(0xA6165F0AFC27D098, -70)},
    {-X(0x979522212F862CEC, 9), X(0xFF049D6F862ECD61, -64), -X(0xB3354AC0C16F2A03, -67)},
    {X(0xF1102997BDEF9F4B, -36), X(0xF90B1ED30AF04420, -64), X(0xED183765AB29D530, -66)},
    {X(0xB901576CB49FE4DD, -37), X(0xFB9EBF2DAAF633AE, -64), X(0xBC9BC6C6EBF936E2, -66)},
    {X(0xD8D85A40AC7A0C5D, -1), X(0xF16775A9AF4B2D69, -64), -X(0xAA6968CF5194A1F8, -65)},
    {X(0xF1E7F3265F17603F, 5), X(0xFFF26509B26631B5, -64), -X(0xA6EA623F101C5069, -69)},
    {-X(0xA4D3D2C6B216749A, 15523), X(0xDE0472D615B5CBEE, -64), X(0xFEE7F8597200B93F, -65)},
    {-X(0x9564AA613173F9F7, 11680), X(0xDE8D823B3A80EC51, -64), X(0xFD0820104C746D93, -65)},
    {X(0xF1A2E0C1EAD5C02A, 2475), X(0xECF6BF01B478FB82, -64), -X(0xC1BE53E83E164B77, -65)},
    {X(0xCC6E36B1BEA75DEF, 14955), -X(0xC20400F2B8C51031, -65), -X(0xECE87E1773C90FDC, -64)},
    {X(0xA8BF8F7F987474AB, 5737), X(0xD10358F08706EF7B, -65), X(0xE9B27C037951FC61, -64)},
    {X(0x8A2A494F46978DEB, 14916), -X(0xE2C6AF89018498D0, -65), -X(0xE584F67247135884, -64)},
    {X(0xC953A61869E00599, 732), -X(0x824336AA55DD7070, -64), -X(0xDC6177B1B2D017E3, -64)},
    {-X(0xA63A4BDCB849A411, 10518), X(0xB9545DFD38B20EAC, -65), -X(0xEEA3F0FECD2D1861, -64)},
};

// Arguments without any special structure, to catch rounding errors that the chosen rows above
// could miss. Either function failing on a row is reported with the argument and the result, and
// the loop goes on.
TEST(Trig, RandomArgumentsAreCorrectlyRounded) {
    for (const RadianCase& c : kRandomCases) {
        EXPECT_EQ(SinL(c.t), c.sin) << Hex(c.t) << ": " << Hex(SinL(c.t));
        EXPECT_EQ(CosL(c.t), c.cos) << Hex(c.t) << ": " << Hex(CosL(c.t));
    }
}

TEST(Trig, ZerosAndNonFiniteArguments) {
    // The sign needs its own check, because the equality on the next line would also accept a
    // positive zero.
    EXPECT_TRUE(SignBit(SinL(Extended(-0.0))));
    EXPECT_EQ(SinL(Extended(-0.0)), Extended(0.0));
    EXPECT_EQ(CosL(Extended(-0.0)), Extended(1.0));
    // An exponent field of 0 without the top mantissa bit makes a denormal, here 2^-16400. The
    // cubic term of the sine is far below its last bit, so the sine must return the argument
    // unchanged.
    const Extended denormal = ExtendedFromBits(0, 1ull << 45);
    EXPECT_EQ(SinL(denormal), denormal);
    const Extended inf = Extended(std::numeric_limits<double>::infinity());
    // An infinite argument has no place on the circle, so the result is a NaN. IsNaN is needed as
    // a NaN is unequal even to itself.
    EXPECT_TRUE(IsNaN(SinL(inf)));
    EXPECT_TRUE(IsNaN(CosL(-inf)));
    EXPECT_TRUE(IsNaN(SinL(Extended(std::numeric_limits<double>::quiet_NaN()))));
}

TEST(Trig, IdentitiesHoldInEveryQuadrant) {
    // identities on arguments in every quadrant, each exact in extended precision
    for (int i = -2000; i <= 2000; ++i) {
        // i times 95 is at most 190000, which fits the mantissa with room to spare. The ends are
        // at 742.1875 either way, some 118 full turns, so all quadrants are met many times.
        const Extended t = i * Extended(0.37109375);  // 95/256: t is exact
        // Sine is odd and cosine even to the last bit, which holds only if the reduction and the
        // rounding treat both signs alike.
        EXPECT_EQ(SinL(-t), -SinL(t)) << Hex(t);
        EXPECT_EQ(CosL(-t), CosL(t)) << Hex(t);
        const Extended s = SinL(t);
        const Extended c = CosL(t);
        // The bound is 2^63 times 2^-125, or 2^-62: two steps of the extended format at 1, which
        // leaves room for the rounding of s, c, their squares and the sum.
        EXPECT_LE(Abs(s * s + c * c - Extended(1.0)), X(1ull << 63, -125)) << Hex(t);
        // sin(t + u) against the addition theorem, u = 0.25 exact
        const Extended u = Extended(0.25);
        // The sum is exact too: u is 64/256, so t + u is (95 i + 64)/256. Any difference from the
        // right side comes from the functions and the arithmetic, not from the argument.
        const Extended lhs = SinL(t + u);
        const Extended rhs = s * CosL(u) + c * SinL(u);
        // The bound is 2^-61, twice the one above, as four function values, two products and a sum
        // have been rounded.
        EXPECT_LE(Abs(lhs - rhs), X(1ull << 63, -124)) << Hex(t);
    }
}

// ---- our Atan2 and the square root: exact bits on every platform (correctly rounded values
// from mpmath)

TEST(Elementary, Atan2AndSqrtGiveTheSameBitsOnEveryPlatform) {
    struct Atan2Case {
        // The order y, x is that of the arguments of Atan2.
        Extended y, x, expected;
    };
    // The rows reach all four quadrants and both axes, since the signs of y and x choose the half
    // turn: (-2, -5) must give an angle below -pi/2. Two rows check each other, as the angle of
    // 3/4 is twice that of 1/3 and so has the same mantissa with p one higher. For 1e-300 over 1
    // the angle is y itself.
    const Atan2Case atan2Cases[] = {
        {Extended(1.0), Extended(1.0), X(0xC90FDAA22168C235, -64)},
        {Extended(1.0), Extended(3.0), X(0xA4BC7D1934F70924, -65)},
        {-Extended(2.0), -Extended(5.0), -X(0xB0B5A336B9EB027D, -62)},
        {Extended(1.0), Extended(0.0), X(0xC90FDAA22168C235, -63)},
        {Extended(0.0), -Extended(1.0), X(0xC90FDAA22168C235, -62)},
        {Extended(1e-300), Extended(1.0), X(0xAB70FE17C79AC800, -1060)},
        {Extended(3.0), Extended(4.0), X(0xA4BC7D1934F70924, -64)},
        {-Extended(1.0), Extended(1e-5), -X(0xC90F86BF4B454093, -63)},
        {Extended(7.0), Extended(-0.001), X(0xC914890181B751F0, -63)},
    };
    for (const Atan2Case& c : atan2Cases) {
        const Extended a = Atan2(c.y, c.x);
        EXPECT_EQ(a, c.expected) << Hex(c.y) << ", " << Hex(c.x) << ": " << Hex(a);
    }
    struct SqrtCase {
        Extended x, expected;
    };
    // 2 and 0.5 differ by a factor of 4, so their roots share a mantissa and differ by one in p.
    // Two arguments are given by bits because their mantissas use more than the 53 bits a double
    // literal can carry.
    const SqrtCase sqrtCases[] = {
        {Extended(2.0), X(0xB504F333F9DE6484, -63)},
        {Extended(3.0), X(0xDDB3D742C265539E, -63)},
        {Extended(0.5), X(0xB504F333F9DE6484, -64)},
        {ExtendedFromBits(0x3C1A, 0xAB70FE17C79AC6CA), X(0xD17F3B51FCA3A7A1, -562)},
        {Extended(12345.678), X(0xDE38E2F55CF6BD8C, -57)},
        {ExtendedFromBits(0x43E3, 0xBF21E44003ACDD2D), X(0x9C69A97284B578D8, 435)},
    };
    for (const SqrtCase& c : sqrtCases) {
        const Extended r = Sqrt(c.x);
        EXPECT_EQ(r, c.expected) << Hex(c.x) << ": " << Hex(r);
    }
}

// ---- RotatePt

struct RotateCase {
    // The point, the centre it turns about and the angle in degrees. A positive angle turns from
    // the x axis towards the y axis: (1, 0) by 90 goes to y = 1.
    double x, y, cx, cy, ang;
    double rx, ry;
};

// Expected values: each extended operation of rx = cx + dx cos t - dy sin t emulated with mpmath.
const RotateCase kRotateCases[] = {
    {1, 0, 0, 0, 90, 0x1.d2b62633145c0p-50, 1.0},  // 1.6192308618190374e-15, not 0
    {1, 0, 0, 0, -90, 0x1.d2b62633145c0p-50, -1.0},
    {1, 0, 0, 0, 180, -1.0, 0x1.d2b62633145c0p-49},
    {1, 0, 0, 0, 270, -0x1.5e049ca64f450p-48, -1.0},
    {1, 0, 0, 0, 360, 1.0, -0x1.d2b62633145c0p-48},
    {1, 0, 0, 0, 30, 0x1.bb67ae8584cadp-1, 0x1.ffffffffffff8p-2},
    {1, 0, 0, 0, 45, 0x1.6a09e667f3bd2p-1, 0x1.6a09e667f3bc7p-1},
    {3, 4, 1, 1, 90, -0x1.ffffffffffff1p+0, 0x1.800000000000bp+1},
    {10.5, -2.25, 100, 200, 123.456, 0x1.3e148264d008cp+8, 0x1.d9a8743485fa3p+7},
    {1e6, 1e6, 0, 0, -45, 0x1.594458ff7aee3p+20, 0x1.3abc000000000p-30},
    {7, 8, 7, 8, 33, 7.0, 8.0},  // the centre stays put
};

TEST(Geometry, RotatePtToTheLastBit) {
    for (const RotateCase& c : kRotateCases) {
        // The results come back through the last two arguments, which are reset for each row so
        // that a value left over from the row before cannot pass.
        double rx = 0;
        double ry = 0;
        RotatePt(c.x, c.y, c.cx, c.cy, c.ang, rx, ry);
        // The expected values keep the small remainders of the degree factor, such as an x near
        // 1.6e-15 after a quarter turn. Snapping them to 0 inside RotatePt would fail here.
        EXPECT_EQ(Bits(rx), Bits(c.rx)) << c.x << "," << c.y << " by " << c.ang << ": " << Hex(rx);
        EXPECT_EQ(Bits(ry), Bits(c.ry)) << c.x << "," << c.y << " by " << c.ang << ": " << Hex(ry);
    }
}

// ---- AngleRad and AngleDeg

struct AngleCase {
    // Components of a direction, then its angle from the x axis in radians and in degrees, in the
    // range from 0 to just under a full turn.
    double dx, dy;
    double rad, deg;
};

// Two rules round to 0. A vector shorter than 1e-14 in both components has no direction: without
// that, (1e-15, -9e-15) would give about 276 degrees. An angle within the tolerance of 0 is 0 from
// below as well, so (1, -1e-12) does not become almost a full turn, while (1, -1e-10) is just
// outside and does.
const AngleCase kAngleCases[] = {
    {0, 0, 0.0, 0.0},
    {1e-15, -9e-15, 0.0, 0.0},  // shorter than 1e-14 in both components
    {1e-14, 0, 0.0, 0.0},       // 1e-14 itself is no longer a zero vector; its angle is 0
    {1, 0, 0.0, 0.0},
    {0, 1, 0x1.921fb54442d18p+0, 0x1.6800000000006p+6},        // 90.00000000000009
    {-1, 0, 0x1.921fb54442d18p+1, 0x1.6800000000006p+7},       // 180.00000000000017
    {0, -1, 0x1.2d97c7f3321cbp+2, 0x1.0dffffffffffep+8},       // 6.28318530717958 - pi/2
    {1, -1e-12, 0.0, 0.0},                                     // within 1e-10 of 0
    {1, -1e-10, 0x1.921fb54427543p+2, 0x1.67ffffffe7644p+8},   // the double 1e-10 is above it
    {1, 1e-10, 0x1.b7cdfd9d7bdbbp-34, 0x1.89bbcd20626f4p-28},
    {1, 1, 0x1.921fb54442d18p-1, 0x1.6800000000006p+5},
    {-3, -4, 0x1.0468a8ace4defp+2, 0x1.d2429cc69876dp+7},
    {3, -4, 0x1.56c6e7397f5a7p+2, 0x1.32deb19cb3c47p+8},
    {1e-300, 1e-300, 0.0, 0.0},
};

TEST(Geometry, AnglesToTheLastBit) {
    for (const AngleCase& c : kAngleCases) {
        // The radian and the degree value are held to the bit separately, so deriving one from the
        // other in a different way is likely to show up here.
        EXPECT_EQ(Bits(AngleRad(c.dx, c.dy)), Bits(c.rad)) << c.dx << "," << c.dy << ": " << Hex(AngleRad(c.dx, c.dy));
        EXPECT_EQ(Bits(AngleDeg(c.dx, c.dy)), Bits(c.deg)) << c.dx << "," << c.dy << ": " << Hex(AngleDeg(c.dx, c.dy));
    }
    EXPECT_EQ(AngleDeg(-1, 0), 180.00000000000017);
    // Only close to 270: the table's value for this direction is two double steps below it, about
    // 1.1e-13.
    EXPECT_NEAR(AngleDeg(0, -1), 270.0, 1e-12);
}

// ---- Distance

TEST(Geometry, DistanceAtExtendedPrecision) {
    // A 3-4-5 triangle, where the squares, their sum and the root are exact, so no rounding can
    // excuse a difference.
    EXPECT_EQ(Distance(0, 0, 3, 4), 5.0);
    EXPECT_EQ(Distance(1, 1, 1, 1), 0.0);
    EXPECT_EQ(Distance(0, 0, 1, 1), 0x1.6a09e667f3bcdp+0);
    EXPECT_EQ(Distance(-1.5, 2.25, 3.75, -0.5), 0x1.7b4dfc079258dp+2);
    // the squares leave the double range but not the extended one
    EXPECT_EQ(Distance(0, 0, 1e200, 1e200), 0x1.d8f9811335b57p+664);
    // The square of 1e-200 is 1e-400, which a double would turn into 0 and the distance with it.
    EXPECT_EQ(Distance(0, 0, 1e-200, 1e-200), 0x1.151f68876f410p-664);
}

// ---- MojiWidth

struct WidthCase {
    // With w = 4 and d = 1 a full-width character takes 4 and is followed by 1, and a half-width
    // one takes 2 and is followed by 0.5. The spacing after the last character is left out.
    std::u16string_view text;
    double expected;  // with w = 4, d = 1
    const char* what;
};

// The spacing belongs to the character before the gap, so the order matters: half then full is 2 +
// 0.5 + 4 = 6.5, while full then half is 4 + 1 + 2 = 7. Three half-width characters are 3 times 2
// plus 2 times 0.5, which is 7.
const WidthCase kWidthCases[] = {
    {u"", 0.0, "empty"},
    {u"a", 2.0, "one half-width character, no spacing"},
    {u"\u3042\u3044", 9.0, "two full-width: 2w + d"},
    {u"abc", 7.0, "three half-width: 1.5w + d"},
    {u"\u3042\u3044\u3046\u3048", 19.0, "n full-width: n w + (n - 1) d"},
    {u"a\u3042", 2.0 + 0.5 + 4.0, "half then full: the half-width spacing"},
    {u"\u3042a", 4.0 + 1.0 + 2.0, "full then half: the full-width spacing"},
    {u"\U0002000B", 4.0, "a surrogate pair is one full-width character"},
    {u"\U0002000Ba", 4.0 + 1.0 + 2.0, "a pair, then a half-width character"},
    {u"a\U0002000B\U0002000B", 2.0 + 0.5 + 4.0 + 1.0 + 4.0, "pairs after a half-width character"},
    {u" ~", 2.0 + 0.5 + 2.0, "space and tilde are half-width"},
    {u"\uFF61\uFF9F", 2.0 + 0.5 + 2.0, "half-width katakana bounds"},
    {u"\uFF60\uFFA0", 9.0, "just outside them: full-width"},
    {u"\t\u007F", 9.0, "controls and DEL count as full-width"},
};

TEST(Geometry, MojiWidthTable) {
    for (const WidthCase& c : kWidthCases) {
        // Equality is fair here, as all the widths and spacings are multiples of 0.5 and add up
        // without rounding.
        EXPECT_EQ(MojiWidth(c.text, 4.0, 1.0), c.expected) << c.what;
    }
}

TEST(Geometry, MojiWidthUnpairedSurrogatesAreFullWidth) {
    const char16_t loneHigh[] = {0xD840, u'a'};
    const char16_t loneLow[] = {0xDC0B, 0xD840};
    const char16_t reversed[] = {0xDC0B, 0xD840, u'a'};
    const char16_t highAtEnd[] = {u'a', 0xD840};
    EXPECT_EQ(MojiWidth({loneHigh, 2}, 4.0, 1.0), 4.0 + 1.0 + 2.0);
    EXPECT_EQ(MojiWidth({loneLow, 2}, 4.0, 1.0), 4.0 + 1.0 + 4.0);
    EXPECT_EQ(MojiWidth({reversed, 3}, 4.0, 1.0), 4.0 + 1.0 + 4.0 + 1.0 + 2.0);
    // A high surrogate as the last unit must be settled without looking at a unit behind the end.
    EXPECT_EQ(MojiWidth({highAtEnd, 2}, 4.0, 1.0), 2.0 + 0.5 + 4.0);
}

// Each character's start, as a picture places it: a pair of surrogates is one character, the
// spacing comes after every character but the last, and the last ends at MojiWidth.
TEST(Geometry, MojiStepPlacesEachCharacter) {
    const char16_t text[] = {u'a', u'あ', 0xD83D, 0xDE00, 0xD840, u'b'};  // half, full, a pair, a lone high, half
    const std::u16string_view s(text, 6);
    // After each step, the index of the next unit and the place where the next character starts.
    // The pair moves the index by two, from 2 to 4, but adds only one width and one spacing: 7.5 +
    // 4 + 1 = 12.5.
    const struct {
        std::size_t next;
        double at;
    } steps[] = {{1, 2.0 + 0.5}, {2, 2.5 + 4.0 + 1.0}, {4, 7.5 + 4.0 + 1.0}, {5, 12.5 + 4.0 + 1.0}, {6, 17.5 + 2.0}};
    double at = 0;
    std::size_t i = 0;
    for (const auto& step : steps) {
        // The step returns the next index and adds to at, so both must be carried from call to
        // call, starting at 0.
        i = MyFunc::MojiStep(s, i, 4.0, 1.0, at);
        EXPECT_EQ(i, step.next);
        EXPECT_EQ(at, step.at) << step.next;
    }
    // Stepping through the text and measuring it whole must agree at 19.5; otherwise a drawn text
    // would not end where its width says.
    EXPECT_EQ(at, MojiWidth(s, 4.0, 1.0));
}

// In exact arithmetic this is 10 times 0.05 plus 9 times 0.1, or 1.4. The bits tested come from
// adding in sequence, so replacing the running sum by a product would change them.
TEST(Geometry, MojiWidthSumsInDoubles) {
    // ten half-width characters of width 0.1 and spacing 0.2: the double running sum ends at
    // 1.4000000000000006; an extended one would end at 1.4000000000000001
    EXPECT_EQ(Bits(MojiWidth(u"0123456789", 0.1, 0.2)), Bits(0x1.6666666666669p+0));
}

// ---- SameD: the tolerance is the extended value nearest 1e-10, just below the double 1e-10

TEST(Geometry, SameDAtTheToleranceBoundary) {
    EXPECT_TRUE(SameD(1, 1 + 0.5e-10));
    EXPECT_FALSE(SameD(1, 1 + 2e-10));
    // The limit lies just under the double 1e-10, so a difference of exactly that double counts as
    // different, whichever argument is larger.
    EXPECT_FALSE(SameD(0, 1e-10));
    EXPECT_FALSE(SameD(-1e-10, 0));
    EXPECT_TRUE(SameD(0, 0x1.b7cdfd9d7bdbap-34));  // the double just below 1e-10
    EXPECT_TRUE(SameD(0, -0x1.b7cdfd9d7bdbap-34));
    EXPECT_TRUE(SameD(-0.0, 0.0));
    // The tolerance is absolute, not relative. Equal finite values pass at any size because their
    // difference is 0.
    EXPECT_TRUE(SameD(1e300, 1e300));
    // the difference is taken at extended precision: in doubles it would round back to 1e-10
    EXPECT_TRUE(SameD(1e-10, 0x1.4p-88));
    // This and the line above bracket the limit: taking 1.25 times 2^-88 off the double 1e-10 gets
    // below it, taking 0.75 times 2^-88 does not. Doubles near 1e-10 are 2^-86 apart, too coarse
    // to tell the two cases from each other.
    EXPECT_FALSE(SameD(1e-10, 0x1.8p-89));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A NaN is the same as nothing, itself included, since a comparison with a NaN difference is
    // false.
    EXPECT_FALSE(SameD(nan, nan));
    EXPECT_FALSE(SameD(nan, 0));
    const double inf = std::numeric_limits<double>::infinity();
    // Infinity minus infinity is a NaN, so two equal infinities count as different. A shortcut
    // that first compares the arguments with == would change this.
    EXPECT_FALSE(SameD(inf, inf));
}

}  // namespace
