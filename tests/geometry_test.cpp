#include "util/MyFunc.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

using namespace MyFunc;

namespace {

// Every long double below is stated to the last bit. The expected sines and cosines were
// computed with Python's mpmath at 3000 bits from the exact argument and rounded to the
// nearest 64-bit mantissa; the arguments in degrees were first rounded as the code does it,
// deg * kDegToRad in extended precision.

std::string Hex(long double x) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::hex);
    return std::string(buf, r.ptr);
}

std::string Hex(double x) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::hex);
    return std::string(buf, r.ptr);
}

std::uint64_t Bits(double x) {
    return std::bit_cast<std::uint64_t>(x);
}

// ---- our own sine and cosine: the same bits on every platform

TEST(Trig, ExtendedArithmeticHasAllSixtyFourBits) {
    // a runtime whose x87 rounds to 53 bits would break every result below
    volatile long double one = 1.0L;
    volatile long double tiny = 0x1p-63L;
    EXPECT_NE(one + tiny, 1.0L);
}

struct DegreeCase {
    double deg;
    long double t;  // deg * kDegToRad
    long double sin;
    long double cos;
};

const DegreeCase kDegreeCases[] = {
    {0.0, 0.0L, 0.0L, 0x8000000000000000p-63L},
    {30.0, 0x860A91C16B9B053Fp-64L, 0xFFFFFFFFFFFFBCA3p-65L, 0xDDB3D742C2656710p-64L},
    {45.0, 0xC90FDAA2216887DEp-64L, 0xB504F333F9DE3B44p-64L, 0xB504F333F9DE8DC5p-64L},
    {60.0, 0x860A91C16B9B053Fp-63L, 0xDDB3D742C2652CB9p-64L, 0x800000000000435Dp-64L},
    {90.0, 0xC90FDAA2216887DEp-63L, 0x8000000000000000p-63L, 0xE95B13198A2E0370p-113L},
    {120.0, 0x860A91C16B9B053Fp-62L, 0xDDB3D742C265A166p-64L, -0xFFFFFFFFFFFEF28Ep-65L},
    {135.0, 0x96CBE3F9990E65E7p-62L, 0xB504F333F9DEE044p-64L, -0xB504F333F9DDE8C4p-64L},
    {180.0, 0xC90FDAA2216887DEp-62L, 0xE95B13198A2E0370p-112L, -0x8000000000000000p-63L},
    {225.0, 0xFB53D14AA9C2A9D6p-62L, -0xB504F333F9DD9643p-64L, -0xB504F333F9DF32C5p-64L},
    {270.0, 0x96CBE3F9990E65E7p-61L, -0x8000000000000000p-63L, -0xAF024E5327A28294p-111L},
    {315.0, 0xAFEDDF4DDD3B76E3p-61L, -0xB504F333F9DF8543p-64L, 0xB504F333F9DD43C5p-64L},
    {360.0, 0xC90FDAA2216887DEp-61L, -0xE95B13198A2E0370p-111L, 0x8000000000000000p-63L},
    {720.0, 0xC90FDAA2216887DEp-60L, -0xE95B13198A2E0370p-110L, 0x8000000000000000p-63L},
    {-30.0, -0x860A91C16B9B053Fp-64L, -0xFFFFFFFFFFFFBCA3p-65L, 0xDDB3D742C2656710p-64L},
    {-45.0, -0xC90FDAA2216887DEp-64L, -0xB504F333F9DE3B44p-64L, 0xB504F333F9DE8DC5p-64L},
    {-90.0, -0xC90FDAA2216887DEp-63L, -0x8000000000000000p-63L, 0xE95B13198A2E0370p-113L},
    {-180.0, -0xC90FDAA2216887DEp-62L, -0xE95B13198A2E0370p-112L, -0x8000000000000000p-63L},
    {-270.0, -0x96CBE3F9990E65E7p-61L, 0x8000000000000000p-63L, -0xAF024E5327A28294p-111L},
    {1e-9, 0x99855222DF3270ABp-99L, 0x99855222DF3270ABp-99L, 0x8000000000000000p-63L},
    {1e6, 0x885A95C52C8B9C96p-49L, -0xFC1C5C640C501830p-64L, 0xB1D0D3F00DAFCCD9p-66L},
    {1000090.0, 0x885DBA0497142238p-49L, 0xB1D0D3F00DADC33Fp-66L, 0xFC1C5C640C502F2Ep-64L},
    {1e10, 0xA67293D330E06CA5p-36L, -0xFC1C5CEA37569D66p-64L, 0xB1D0C80C6EA1E3FFp-66L},
    {1e15, 0xFDFA94D0207471C8p-20L, -0xFCDEA4736BC28615p-64L, 0x9FA53ACF1B4958B0p-66L},
};

TEST(Trig, DegreeTableToTheLastBit) {
    for (const DegreeCase& c : kDegreeCases) {
        const long double t = c.deg * kDegToRad;
        ASSERT_EQ(t, c.t) << c.deg << " degrees: " << Hex(t);
        EXPECT_EQ(SinL(t), c.sin) << c.deg << " degrees: " << Hex(SinL(t));
        EXPECT_EQ(CosL(t), c.cos) << c.deg << " degrees: " << Hex(CosL(t));
    }
}

TEST(Trig, QuarterTurnOfTheDegreeFactorIsNotZero) {
    // the platform's x87 reduction gave 1.6192288e-15 here; the true value is 1.6192308618...e-15
    const long double c = CosL(90 * kDegToRad);
    EXPECT_EQ(static_cast<double>(c), 0x1.d2b62633145c0p-50) << Hex(c);
    EXPECT_EQ(static_cast<double>(c), 1.6192308618190374e-15);
}

struct RadianCase {
    long double t;
    long double sin;
    long double cos;
};

const RadianCase kRadianCases[] = {
    {0x8000000000000000p-103L, 0x8000000000000000p-103L, 0x8000000000000000p-63L},  // tiny: t and 1
    {0xA7C5AC471B478423p-80L, 0xA7C5AC470F450F0Ep-80L, 0xFFFFFFFFC906404Cp-64L},    // 1e-5
    {0x8000000000000000p-64L, 0xF57743A2582F7F44p-65L, 0xE0A94032DBEA7CEEp-64L},    // 0.5
    {0xC8F5C28F5C28F5C3p-64L, 0xB4F27EBCD63A1530p-64L, 0xB51765C9A5ACCFA2p-64L},    // 0.785, not reduced
    {0xC90FDAA22168C235p-64L, 0xB504F333F9DE6485p-64L, 0xB504F333F9DE6484p-64L},    // pi/4, reduced
    {0xC90FDAA22168C235p-63L, 0x8000000000000000p-63L, -0xECE675D1FC8F8CBBp-129L},  // pi/2
    {0xC90FDAA22168C235p-62L, -0xECE675D1FC8F8CBBp-128L, -0x8000000000000000p-63L}, // pi
    {0x96CBE3F9990E91A8p-61L, -0x8000000000000000p-63L, 0xD8D66C2EBEB5D4C6p-126L},  // 3 pi/2
    {0xC90FDAA22168C235p-61L, 0xECE675D1FC8F8CBBp-127L, 0x8000000000000000p-63L},   // 2 pi
    {-0xC90FDAA22168C235p-63L, -0x8000000000000000p-63L, -0xECE675D1FC8F8CBBp-129L}, // -pi/2
    {0x9D1462CEAA19D7B9p-55L, -0xE6EBF3F3F2AFDA0Ep-121L, 0x8000000000000000p-63L},  // 100 pi
    {0xC90FDAA22168C235p0L, 0xEACAEBC9F048927Fp-66L, 0xF92E0126A8B0DABAp-64L},      // 2^62 pi
    {0x878678326EAC9000p10L, -0xDA29D5BB5F9CB87Dp-64L, 0x85F167780E479C9Ap-64L},    // 1e22
    // the double closest to a multiple of pi/2: 61 bits cancel in the reduction
    {0xB562D931650FF800p786L, 0x8000000000000000p-63L, -0x8A5739735D1177A3p-124L},
    {0x8000000000000000p937L, -0xA305C570E443726Dp-66L, 0xFCBC28B06440A8BCp-64L},     // 2^1000
    {0xC000000000000000p15937L, -0xEADB23A529EC78A9p-64L, -0xCBC05894520A387Ap-65L},  // 1.5 2^16000
    {0xFFFFFFFFFFFFFFFFp16320L, 0xFDFD9D4B6D0E5F7Cp-64L, -0x800BBD0061D4F543p-66L},   // the largest
};

TEST(Trig, RadianTableToTheLastBit) {
    for (const RadianCase& c : kRadianCases) {
        EXPECT_EQ(SinL(c.t), c.sin) << Hex(c.t) << ": " << Hex(SinL(c.t));
        EXPECT_EQ(CosL(c.t), c.cos) << Hex(c.t) << ": " << Hex(CosL(c.t));
    }
}

// Random arguments from 2^-40 to 2^16300, either sign (Python's random with seed 20240611).
const RadianCase kRandomCases[] = {
    {0xE2AD22FCD1A6E55Ep-65L, 0xDB57F066C55FE6B7p-65L, 0xE7517507749DFC58p-64L},
    {0xAECB67BF265BEDA9p-52L, 0xA402C64AD48E88F8p-64L, 0xC48FC2139CA43CE0p-64L},
    {-0xAAD607665E6A0A2Ep-48L, -0xA89D71B018FDD9B1p-67L, -0xFF218143E1F4849Bp-64L},
    {0xA6F22990AD915A36p-59L, 0xE6BFAFB22115BCD3p-64L, -0xDDBAC68B03DDF93Fp-65L},
    {0x86645788DD4EABBDp-96L, 0x86645788DD4EABBDp-96L, 0x8000000000000000p-63L},
    {0xD7684DC14CA87FC2p-56L, 0xFA76D410BF1E81D6p-64L, -0xD3CCC151ED544536p-66L},
    {-0x83F865EA1FF13534p-92L, -0x83F865EA1FF1352Ep-92L, 0xFFFFFFFFFFFFFFDEp-64L},
    {0xA661A31B3C234038p-103L, 0xA661A31B3C234038p-103L, 0x8000000000000000p-63L},
    {0x9AE4D462668DC8F4p-77L, 0x9AE4D46009B2D7CDp-77L, 0xFFFFFFF448FC7DEBp-64L},
    {0xD7AEC5D89F2E9EA4p-74L, 0xD7AEC4405D1ED90Dp-74L, 0xFFFFFA5247C844A3p-64L},
    {0xF7BECCB3699F071Ap-80L, 0xF7BECCB342F341EDp-80L, 0xFFFFFFFF881F2165p-64L},
    {-0xDAFD2D86DB18BD76p-88L, -0xDAFD2D86DB18A2C1p-88L, 0xFFFFFFFFFFFFA256p-64L},
    {0xA115655A9248B974p-56L, -0xC2666B5111E8E717p-64L, -0xA6912FD4FC30072Ep-64L},
    {-0xEABEE57E3A7CFB36p-79L, -0xEABEE57DB6E608C7p-79L, 0xFFFFFFFE517CEC38p-64L},
    {0xB6DDC65CEF65ED78p-94L, 0xB6DDC65CEF65ED77p-94L, 0xFFFFFFFFFFFFFFFCp-64L},
    {0xD5394385DD63D2A5p-51L, -0xBE84409222A4F6F5p-65L, 0xED9DF600C7DAA9C5p-64L},
    {0xE8BB9BC05438A5B5p-102L, 0xE8BB9BC05438A5B5p-102L, 0x8000000000000000p-63L},
    {0xB3FEA60F84D0C3F0p-59L, -0xF923656C729AE3D3p-65L, -0xDFA5F27124A6EA39p-64L},
    {0xF51CA55D6A42ED19p-61L, 0xFB2FA35B7BF1CF31p-64L, 0xC5A5EEA269550664p-66L},
    {-0xF08187F0CA1AB215p-82L, -0xF08187F0C7E4A165p-82L, 0xFFFFFFFFF8F066FDp-64L},
    {0x970093189A72180Dp-67L, 0x96DD8F1D6E25FFC3p-67L, 0xFF4DF14CD937305Dp-64L},
    {0xD48DA74ECC31D7B9p-100L, 0xD48DA74ECC31D7B9p-100L, 0x8000000000000000p-63L},
    {0xE344E423B6B81EC6p-85L, 0xE344E423B6B0A82Cp-85L, 0xFFFFFFFFFFE6C798p-64L},
    {0xFCD10DF0355CCA5Dp-59L, 0xBD84FBCB3B191F96p-66L, 0xFB93CB47E6CEF239p-64L},
    {0xEB221130559D7E79p-42L, -0xFE91CCC7F1C98CA5p-64L, -0xD8335307DF7F7996p-67L},
    {0xEB4610023F91ED95p-13L, 0xFFF9B0E0B688E43Ap-64L, 0xE355E26583B10AD7p-70L},
    {0xDCF521EA86F4F14Cp55L, -0xB4B0EC0CC69D667Ep-64L, -0xB558D36BE7072893p-64L},
    {0xC68F56010BAB1534p46L, -0xEEE68ADD59D6E0AEp-66L, -0xF8EF802A81246B60p-64L},
    {0xA05D3784BE38FCBBp-34L, 0xA64FFF21B91578A6p-64L, 0xC29E33B416885A7Dp-64L},
    {-0xA1A19635C8FD442Ep55L, 0xFE9D4DA45C95CD92p-64L, -0xD4C97A73C85A5313p-67L},
    {0xA1F4A19A742DE49Bp50L, 0xEF00868C27D81457p-64L, 0xB774B72C7B3A9533p-65L},
    {-0x8B16C2E32293D03Ep36L, 0xED70E92D923B4ECBp-64L, 0xBF646780AF43DDC4p-65L},
    {0xB82DEE8959227301p-3L, 0xC929B19948C5D06Ep-64L, 0x9E556117BE3D16ADp-64L},
    {-0xA4C7058613F8BB73p-37L, -0xD46CD753A55F1E1Ap-64L, -0x8EDE76C713DAD310p-64L},
    {0xFDBF6517E6160ABBp20L, -0xFFFCA1F22AD9AA68p-64L, -0xA6165F0AFC27D098p-70L},
    {-0x979522212F862CECp9L, 0xFF049D6F862ECD61p-64L, -0xB3354AC0C16F2A03p-67L},
    {0xF1102997BDEF9F4Bp-36L, 0xF90B1ED30AF04420p-64L, 0xED183765AB29D530p-66L},
    {0xB901576CB49FE4DDp-37L, 0xFB9EBF2DAAF633AEp-64L, 0xBC9BC6C6EBF936E2p-66L},
    {0xD8D85A40AC7A0C5Dp-1L, 0xF16775A9AF4B2D69p-64L, -0xAA6968CF5194A1F8p-65L},
    {0xF1E7F3265F17603Fp5L, 0xFFF26509B26631B5p-64L, -0xA6EA623F101C5069p-69L},
    {-0xA4D3D2C6B216749Ap15523L, 0xDE0472D615B5CBEEp-64L, 0xFEE7F8597200B93Fp-65L},
    {-0x9564AA613173F9F7p11680L, 0xDE8D823B3A80EC51p-64L, 0xFD0820104C746D93p-65L},
    {0xF1A2E0C1EAD5C02Ap2475L, 0xECF6BF01B478FB82p-64L, -0xC1BE53E83E164B77p-65L},
    {0xCC6E36B1BEA75DEFp14955L, -0xC20400F2B8C51031p-65L, -0xECE87E1773C90FDCp-64L},
    {0xA8BF8F7F987474ABp5737L, 0xD10358F08706EF7Bp-65L, 0xE9B27C037951FC61p-64L},
    {0x8A2A494F46978DEBp14916L, -0xE2C6AF89018498D0p-65L, -0xE584F67247135884p-64L},
    {0xC953A61869E00599p732L, -0x824336AA55DD7070p-64L, -0xDC6177B1B2D017E3p-64L},
    {-0xA63A4BDCB849A411p10518L, 0xB9545DFD38B20EACp-65L, -0xEEA3F0FECD2D1861p-64L},
};

TEST(Trig, RandomArgumentsAreCorrectlyRounded) {
    for (const RadianCase& c : kRandomCases) {
        EXPECT_EQ(SinL(c.t), c.sin) << Hex(c.t) << ": " << Hex(SinL(c.t));
        EXPECT_EQ(CosL(c.t), c.cos) << Hex(c.t) << ": " << Hex(CosL(c.t));
    }
}

TEST(Trig, ZerosAndNonFiniteArguments) {
    EXPECT_TRUE(std::signbit(SinL(-0.0L)));
    EXPECT_EQ(SinL(-0.0L), 0.0L);
    EXPECT_EQ(CosL(-0.0L), 1.0L);
    const long double denormal = 0x1p-16400L;
    EXPECT_EQ(SinL(denormal), denormal);
    const long double inf = std::numeric_limits<long double>::infinity();
    EXPECT_TRUE(std::isnan(SinL(inf)));
    EXPECT_TRUE(std::isnan(CosL(-inf)));
    EXPECT_TRUE(std::isnan(SinL(std::numeric_limits<long double>::quiet_NaN())));
}

TEST(Trig, IdentitiesHoldInEveryQuadrant) {
    // identities on arguments in every quadrant, each exact in extended precision
    for (int i = -2000; i <= 2000; ++i) {
        const long double t = i * 0.37109375L;  // 95/256: t is exact
        EXPECT_EQ(SinL(-t), -SinL(t)) << Hex(t);
        EXPECT_EQ(CosL(-t), CosL(t)) << Hex(t);
        const long double s = SinL(t);
        const long double c = CosL(t);
        EXPECT_LE(std::fabs(s * s + c * c - 1.0L), 0x1p-62L) << Hex(t);
        // sin(t + u) against the addition theorem, u = 0.25 exact
        const long double u = 0.25L;
        const long double lhs = SinL(t + u);
        const long double rhs = s * CosL(u) + c * SinL(u);
        EXPECT_LE(std::fabs(lhs - rhs), 0x1p-61L) << Hex(t);
    }
}

// ---- the library's atan2l and sqrtl: exact bits, the same natively and under Wine
// (correctly rounded values from mpmath; the x87 instructions give them on both platforms)

TEST(Elementary, Atan2AndSqrtGiveTheSameBitsOnEveryPlatform) {
    struct Atan2Case {
        long double y, x, expected;
    };
    const Atan2Case atan2Cases[] = {
        {1.0L, 1.0L, 0xC90FDAA22168C235p-64L},
        {1.0L, 3.0L, 0xA4BC7D1934F70924p-65L},
        {-2.0L, -5.0L, -0xB0B5A336B9EB027Dp-62L},
        {1.0L, 0.0L, 0xC90FDAA22168C235p-63L},
        {0.0L, -1.0L, 0xC90FDAA22168C235p-62L},
        {static_cast<long double>(1e-300), 1.0L, 0xAB70FE17C79AC800p-1060L},
        {3.0L, 4.0L, 0xA4BC7D1934F70924p-64L},
        {-1.0L, static_cast<long double>(1e-5), -0xC90F86BF4B454093p-63L},
        {7.0L, static_cast<long double>(-0.001), 0xC914890181B751F0p-63L},
    };
    for (const Atan2Case& c : atan2Cases) {
        const long double a = std::atan2(c.y, c.x);
        EXPECT_EQ(a, c.expected) << Hex(c.y) << ", " << Hex(c.x) << ": " << Hex(a);
    }
    struct SqrtCase {
        long double x, expected;
    };
    const SqrtCase sqrtCases[] = {
        {2.0L, 0xB504F333F9DE6484p-63L},
        {3.0L, 0xDDB3D742C265539Ep-63L},
        {0.5L, 0xB504F333F9DE6484p-64L},
        {1e-300L, 0xD17F3B51FCA3A7A1p-562L},
        {static_cast<long double>(12345.678), 0xDE38E2F55CF6BD8Cp-57L},
        {1e300L, 0x9C69A97284B578D8p435L},
    };
    for (const SqrtCase& c : sqrtCases) {
        const long double r = std::sqrt(c.x);
        EXPECT_EQ(r, c.expected) << Hex(c.x) << ": " << Hex(r);
    }
}

// ---- RotatePt

struct RotateCase {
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
        double rx = 0;
        double ry = 0;
        RotatePt(c.x, c.y, c.cx, c.cy, c.ang, rx, ry);
        EXPECT_EQ(Bits(rx), Bits(c.rx)) << c.x << "," << c.y << " by " << c.ang << ": " << Hex(rx);
        EXPECT_EQ(Bits(ry), Bits(c.ry)) << c.x << "," << c.y << " by " << c.ang << ": " << Hex(ry);
    }
}

// ---- AngleRad and AngleDeg

struct AngleCase {
    double dx, dy;
    double rad, deg;
};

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
        EXPECT_EQ(Bits(AngleRad(c.dx, c.dy)), Bits(c.rad)) << c.dx << "," << c.dy << ": " << Hex(AngleRad(c.dx, c.dy));
        EXPECT_EQ(Bits(AngleDeg(c.dx, c.dy)), Bits(c.deg)) << c.dx << "," << c.dy << ": " << Hex(AngleDeg(c.dx, c.dy));
    }
    EXPECT_EQ(AngleDeg(-1, 0), 180.00000000000017);
    EXPECT_NEAR(AngleDeg(0, -1), 270.0, 1e-12);
}

// ---- Distance

TEST(Geometry, DistanceAtExtendedPrecision) {
    EXPECT_EQ(Distance(0, 0, 3, 4), 5.0);
    EXPECT_EQ(Distance(1, 1, 1, 1), 0.0);
    EXPECT_EQ(Distance(0, 0, 1, 1), 0x1.6a09e667f3bcdp+0);
    EXPECT_EQ(Distance(-1.5, 2.25, 3.75, -0.5), 0x1.7b4dfc079258dp+2);
    // the squares leave the double range but not the extended one
    EXPECT_EQ(Distance(0, 0, 1e200, 1e200), 0x1.d8f9811335b57p+664);
    EXPECT_EQ(Distance(0, 0, 1e-200, 1e-200), 0x1.151f68876f410p-664);
}

// ---- MojiWidth

struct WidthCase {
    std::u16string_view text;
    double expected;  // with w = 4, d = 1
    const char* what;
};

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
    EXPECT_EQ(MojiWidth({highAtEnd, 2}, 4.0, 1.0), 2.0 + 0.5 + 4.0);
}

TEST(Geometry, MojiWidthSumsInDoubles) {
    // ten half-width characters of width 0.1 and spacing 0.2: the double running sum ends at
    // 1.4000000000000006; an extended one would end at 1.4000000000000001
    EXPECT_EQ(Bits(MojiWidth(u"0123456789", 0.1, 0.2)), Bits(0x1.6666666666669p+0));
}

// ---- SameD: the tolerance is the extended value nearest 1e-10, just below the double 1e-10

TEST(Geometry, SameDAtTheToleranceBoundary) {
    EXPECT_TRUE(SameD(1, 1 + 0.5e-10));
    EXPECT_FALSE(SameD(1, 1 + 2e-10));
    EXPECT_FALSE(SameD(0, 1e-10));
    EXPECT_FALSE(SameD(-1e-10, 0));
    EXPECT_TRUE(SameD(0, 0x1.b7cdfd9d7bdbap-34));  // the double just below 1e-10
    EXPECT_TRUE(SameD(0, -0x1.b7cdfd9d7bdbap-34));
    EXPECT_TRUE(SameD(-0.0, 0.0));
    EXPECT_TRUE(SameD(1e300, 1e300));
    // the difference is taken at extended precision: in doubles it would round back to 1e-10
    EXPECT_TRUE(SameD(1e-10, 0x1.4p-88));
    EXPECT_FALSE(SameD(1e-10, 0x1.8p-89));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(SameD(nan, nan));
    EXPECT_FALSE(SameD(nan, 0));
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(SameD(inf, inf));
}

}  // namespace
