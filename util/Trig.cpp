// SinL, CosL: sine and cosine at extended precision from portable arithmetic only, so that
// every platform runs the same operations and gives the same bits. One algorithm over the type:
// SoftExtended everywhere, and long double where that is x87, the same bits from both.
#include "util/MyFunc.h"
#include "util/ExtendedPairs.h"

#include <cstddef>
#include <cstdint>

namespace MyFunc {
namespace {

// The bits of 2/pi after the binary point, 32 to a word, most significant first:
// floor(2/pi * 2^16640), computed with mpmath at 17500 bits. Enough for every finite long double.
constexpr int kTwoOverPiWords = 520;
// Reduce reads eleven words in a row, and the largest finite exponent takes it exactly to the end:
// e = 16320 gives s = 16318 and word = 509, so its last read is index 509 + 9 + 1 = 519. A shorter
// table would be read past its end.
constexpr std::uint32_t kTwoOverPi[kTwoOverPiWords] = {
    0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0, 0xDB629599, 0x3C439041, 0xFE5163AB, 0xDEBBC561,
    0xB7246E3A, 0x424DD2E0, 0x06492EEA, 0x09D1921C, 0xFE1DEB1C, 0xB129A73E, 0xE88235F5, 0x2EBB4484,
    0xE99C7026, 0xB45F7E41, 0x3991D639, 0x835339F4, 0x9C845F8B, 0xBDF9283B, 0x1FF897FF, 0xDE05980F,
    0xEF2F118B, 0x5A0A6D1F, 0x6D367ECF, 0x27CB09B7, 0x4F463F66, 0x9E5FEA2D, 0x7527BAC7, 0xEBE5F17B,
    0x3D0739F7, 0x8A5292EA, 0x6BFB5FB1, 0x1F8D5D08, 0x56033046, 0xFC7B6BAB, 0xF0CFBC20, 0x9AF4361D,
    0xA9E39161, 0x5EE61B08, 0x6599855F, 0x14A06840, 0x8DFFD880, 0x4D732731, 0x06061556, 0xCA73A8C9,
    0x60E27BC0, 0x8C6B47C4, 0x19C367CD, 0xDCE8092A, 0x8359C476, 0x8B961CA6, 0xDDAF44D1, 0x5719053E,
    0xA5FF0705, 0x3F7E33E8, 0x32C2DE4F, 0x98327DBB, 0xC33D26EF, 0x6B1E5EF8, 0x9F3A1F35, 0xCAF27F1D,
    0x87F12190, 0x7C7C246A, 0xFA6ED577, 0x2D30433B, 0x15C614B5, 0x9D19C3C2, 0xC4AD414D, 0x2C5D000C,
    0x467D862D, 0x71E39AC6, 0x9B006233, 0x7CD2B497, 0xA7B4D555, 0x37F63ED7, 0x1810A3FC, 0x764D2A9D,
    0x64ABD770, 0xF87C6357, 0xB07AE715, 0x175649C0, 0xD9D63B38, 0x84A7CB23, 0x24778AD6, 0x23545AB9,
    0x1F001B0A, 0xF1DFCE19, 0xFF319F6A, 0x1E666157, 0x9947FBAC, 0xD87F7EB7, 0x652289E8, 0x3260BFE6,
    0xCDC4EF09, 0x366CD43F, 0x5DD7DE16, 0xDE3B5892, 0x9BDE2822, 0xD2E88628, 0x4D58E232, 0xCAC616E3,
    0x08CB7DE0, 0x50C017A7, 0x1DF35BE0, 0x1834132E, 0x62128301, 0x48835B8E, 0xF57FB0AD, 0xF2E91E43,
    0x4A48D367, 0x10D8DDAA, 0x425FAECE, 0x616AA428, 0x0AB499D3, 0xF2A6067F, 0x775C83C2, 0xA3883C61,
    0x78738A5A, 0x8CAFBDD7, 0x6F63A62D, 0xCBBFF4EF, 0x818D67C1, 0x2645CA55, 0x36D9CAD2, 0xA8288D61,
    0xC277C912, 0x1426049B, 0x4612C459, 0xC444C5C8, 0x91B24DF3, 0x1700AD43, 0xD4E54929, 0x10D5FDFC,
    0xBE00CC94, 0x1EEECE70, 0xF53E1380, 0xF1ECC3E7, 0xB328F8C7, 0x9405933E, 0x71C1B309, 0x2EF3450B,
    0x9C12887B, 0x20AB9FB5, 0x2EC29247, 0x2F327B6D, 0x550C90A7, 0x721FE76B, 0x96CB314A, 0x1679E279,
    0x4189DFF4, 0x9794E884, 0xE6E29731, 0x996BED88, 0x365F5F0E, 0xFDBBB49A, 0x486CA467, 0x42727132,
    0x5D8DB815, 0x9F09E5BC, 0x25318D39, 0x74F71C05, 0x30010C0D, 0x68084B58, 0xEE2C90AA, 0x4702E774,
    0x24D6BDA6, 0x7DF77248, 0x6EEF169F, 0xA6948EF6, 0x91B45153, 0xD1F20ACF, 0x3398207E, 0x4BF56863,
    0xB25F3EDD, 0x035D407F, 0x89852952, 0x55C06437, 0x10D86D32, 0x4832754C, 0x5BD4714E, 0x6E5445C1,
    0x090B69F5, 0x2AD56614, 0x9D072750, 0x045DDB3B, 0xB4C576EA, 0x17F9877D, 0x6B49BA27, 0x1D296996,
    0xACCCC654, 0x14AD6AE2, 0x9089D988, 0x50722CBE, 0xA4049407, 0x777030F3, 0x27FC00A8, 0x71EA49C2,
    0x663DE064, 0x83DD9797, 0x3FA3FD94, 0x438C860D, 0xDE41319D, 0x39928C70, 0xDDE7B717, 0x3BDF082B,
    0x3715A080, 0x5C93805A, 0x921110D8, 0xE80FAF80, 0x6C4BFFDB, 0x0F903876, 0x185915A5, 0x62BBCB61,
    0xB989C7BD, 0x401004F2, 0xD2277549, 0xF6B6EBBB, 0x22DBAA14, 0x0A2F2689, 0x76836433, 0x3B091A94,
    0x0EAA3A51, 0xC2A31DAE, 0xEDAF1226, 0x5C4DC26D, 0x9C7A2D97, 0x56C0833F, 0x03F6F009, 0x8C402B99,
    0x316D07B4, 0x3915200C, 0x5BC3D8C4, 0x92F54BAD, 0xC6A5CA4E, 0xCD37A736, 0xA9E69492, 0xAB6842DD,
    0xDE6319EF, 0x8C76528B, 0x6837DBFC, 0xABA1AE31, 0x15DFA1AE, 0x00DAFB0C, 0x664D64B7, 0x05ED3065,
    0x29BF5657, 0x3AFF47B9, 0xF96AF3BE, 0x75DF9328, 0x3080ABF6, 0x8C6615CB, 0x040622FA, 0x1DE4D9A4,
    0xB33D8F1B, 0x5709CD36, 0xE9424EA4, 0xBE13B523, 0x331AAAF0, 0xA8654FA5, 0xC1D20F3F, 0x0BCD785B,
    0x76F92304, 0x8B7B7217, 0x8953A6C6, 0xE26E6F00, 0xEBEF584A, 0x9BB7DAC4, 0xBA66AACF, 0xCF761D02,
    0xD12DF1B1, 0xC1998C77, 0xADC3DA48, 0x86A05DF7, 0xF480C62F, 0xF0AC9AEC, 0xDDBC5C3F, 0x6DDED01F,
    0xC790B6DB, 0x2A3A25A3, 0x9AAF0093, 0x53AD0457, 0xB6B42D29, 0x7E804BA7, 0x07DA0EAA, 0x76A1597B,
    0x2A12162D, 0xB7DCFDE5, 0xFAFEDB89, 0xFDBE896C, 0x76E4FCA9, 0x0670803E, 0x156E85FF, 0x87FD073E,
    0x28336761, 0x86182AEA, 0xBD4DAFE7, 0xB36E6D8F, 0x3967955B, 0xBF3148D7, 0x8416DF30, 0x432DC735,
    0x6125CE70, 0xC9B8CB30, 0xFD6CBFA2, 0x00A4E46C, 0x05A0DD5A, 0x476F21D2, 0x1262845C, 0xB9496170,
    0xE0566B01, 0x52993755, 0x50B7D51E, 0xC4F1335F, 0x6E13E430, 0x5DA92E85, 0xC3B21D36, 0x32A1A4B7,
    0x08D4B1EA, 0x21F716E4, 0x698F77FF, 0x2780030C, 0x2D408DA0, 0xCD4F99A5, 0x20D3A2B3, 0x0A5D2F42,
    0xF9B4CBDA, 0x11D0BE7D, 0xC1DB9BBD, 0x17AB81A2, 0xCA5C6A08, 0x17552E55, 0x0027F014, 0x7F8607E1,
    0x640B148D, 0x4196DEBE, 0x872AFDDA, 0xB6256B34, 0x897BFEF3, 0x059EBFB9, 0x4F6A68A8, 0x2A4A5AC4,
    0x4FBCF82D, 0x985AD795, 0xC7F48D4D, 0x0DA63A20, 0x5F57A4B1, 0x3F149538, 0x800120CC, 0x86DD71B6,
    0xDEC9F560, 0xBF11654D, 0x6B0701AC, 0xB08CD0C0, 0xB2485551, 0x0EFB1EC3, 0x72953B06, 0xA33540C0,
    0x7BDC06CC, 0x45E0FA29, 0x4EC8CAD6, 0x41F3E8DE, 0x647CD864, 0x9B31BED9, 0xC397A4D4, 0x5877C5E3,
    0x6913DAF0, 0x3C3ABA46, 0x18465F75, 0x55F5BDD2, 0xC6926E5D, 0x2EACED44, 0x0E423E1C, 0x87C461E9,
    0xFD29F3D6, 0xE7CA7C22, 0x35916FC5, 0xE0088DD7, 0xFFE26A6E, 0xC6FDB0C1, 0x0893745D, 0x7CB2AD6B,
    0x9D6ECD7B, 0x723E6A11, 0xC6A9CFF7, 0xDF7329BA, 0xC9B55100, 0xB70DB2E2, 0x24BA7460, 0x7DE58AD8,
    0x742C150D, 0x0C188194, 0x667E1629, 0x01767A9F, 0xBEFDFDEF, 0x4556367E, 0xD913D9EC, 0xB9BA8BFC,
    0x97C427A8, 0x31C36EF1, 0x36C59456, 0xA8D8B5A8, 0xB40ECCCF, 0x2D891234, 0x576F8956, 0x2CE3CE99,
    0xB920D6AA, 0x5E6B9C2A, 0x3ECC5F11, 0x4A0BFDFB, 0xF4E16D3B, 0x8E2C86E2, 0x84D4E9A9, 0xB4FCD1EE,
    0xEFC9352E, 0x61392F44, 0x2138C8D9, 0x1B0AFC81, 0x6A4AFBD8, 0x1C2F84B4, 0x538C994E, 0xCC2254DC,
    0x552AD6C6, 0xC096190B, 0xB8701A64, 0x9569605A, 0x26EE523F, 0x0F117F11, 0xB5F4F5CB, 0xFC2DBC34,
    0xEEBC34CC, 0x5DE8605E, 0xDD9B8E67, 0xEF3392B8, 0x17C99B58, 0x61BC57E1, 0xC6835110, 0x3ED84871,
    0xDDDD1C2D, 0xA118AF46, 0x2C21D7F3, 0x59987AD9, 0xC0549EFA, 0x864FFC06, 0x56AE79E5, 0x36228922,
    0xAD38DC93, 0x67AAE855, 0x3826829B, 0xE7CAA40D, 0x51B13399, 0x0ED7A948, 0x0569F0B2, 0x65A7887F,
    0x974C8836, 0xD1F9B392, 0x214A827B, 0x21CF98DC, 0x9F405547, 0xDC3A74E1, 0x42EB67DF, 0x9DFE5FD4,
    0x5EA4677B, 0x7AACBAA2, 0xF6552388, 0x2B55BA41, 0x086E5986, 0x2A218347, 0x39E6E389, 0xD49EE540,
    0xFB49E956, 0xFFCA0F1C, 0x8A59C52B, 0xFA94C5C1, 0xD3CFC50F, 0xAE5ADB86, 0xC5476243, 0x853B8621,
    0x94792C87, 0x61107B4C, 0x2A1A2C80, 0x12BF4390, 0x2688893C, 0x78E4C4A8, 0x7BDBE5C2, 0x3AC4EAF4,
    0x268A67F7, 0xBF920D2B, 0xA365B193, 0x3D0B7CBD, 0xDC51A463, 0xDD27DDE1, 0x6919949A, 0x9529A828,
    0xCE68B4ED, 0x09209F44, 0xCA984E63, 0x8270237C, 0x7E32B90F, 0x8EF5A7E7, 0x561408F1, 0x212A9DB5,
    0x4D7E6F51, 0x19A5ABF9, 0xB5D6DF82, 0x61DD9602, 0x36169F3A, 0xC4A1A283, 0x6DED727A, 0x8D39A9B8,
    0x825C326B, 0x5B2746ED, 0x34007700, 0xD255F4FC, 0x4D590180, 0x71E0E13F, 0x89B295F3, 0x64A8F1AE,
};

using detail::Add;
using detail::Dd;
using detail::FastTwoSum;
using detail::Horner;
using detail::Mul;
using detail::Neg;

// m 2^p for a significand m with its top bit set: a constant as its hex literal writes it
template <class T>
constexpr T Hex(std::uint64_t m, int p) {
    // The format keeps its leading 1 explicitly, 63 places above the last bit of m, and biases the
    // exponent by 16383. For kOne, m = 2^63 and p = -63 give a stored exponent of 16383, which is
    // 2^0.
    return detail::FromBits<T>(static_cast<std::uint16_t>(16383 + 63 + p), m);
}

template <class T>
struct Consts {
    static constexpr T kOne = Hex<T>(0x8000000000000000, -63);
    static constexpr T kHalf = Hex<T>(0x8000000000000000, -64);
    // hi is pi/2 rounded up to 64 bits, so lo is negative and takes the excess back; together they
    // carry about twice the precision of one T.
    static constexpr Dd<T> kPiOver2 = {Hex<T>(0xC90FDAA22168C235, -63), -Hex<T>(0xECE675D1FC8F8CBB, -129)};

    // Taylor coefficients: the leading ones as pairs, the small tail as single values.
    static constexpr Dd<T> kSin3 = {-Hex<T>(0xAAAAAAAAAAAAAAAB, -66), Hex<T>(0xAAAAAAAAAAAAAAAB, -131)};  // -1/3!
    static constexpr Dd<T> kSin5 = {Hex<T>(0x8888888888888889, -70), -Hex<T>(0xEEEEEEEEEEEEEEEF, -135)};  // 1/5!
    // Single values are enough here: these terms reach the sum only after further multiplications
    // by z, which is at most about 0.617, so their rounding errors shrink on the way to the
    // result.
    static constexpr T kSinTail[] = {  // 1/7! .. -1/23!
        -Hex<T>(0xD00D00D00D00D00D, -76), Hex<T>(0xB8EF1D2AB6399C7D, -82),  -Hex<T>(0xD7322B3FAA271C7F, -89),
        Hex<T>(0xB092309D43684BE5, -96),  -Hex<T>(0xD73F9F399DC0F88F, -104), Hex<T>(0xCA963B81856A5359, -112),
        -Hex<T>(0x97A4DA340A0AB926, -120), Hex<T>(0xB8DC77B6E7AB8C5F, -129), -Hex<T>(0xBB0DA098B1C0CECC, -138),
    };
    static constexpr Dd<T> kCos4 = {Hex<T>(0xAAAAAAAAAAAAAAAB, -68), -Hex<T>(0xAAAAAAAAAAAAAAAB, -133)};   // 1/4!
    // Both halves are negative because hi cuts 1/6! short; in kCos4 hi is rounded up, so there the
    // signs differ.
    static constexpr Dd<T> kCos6 = {-Hex<T>(0xB60B60B60B60B60B, -73), -Hex<T>(0xC16C16C16C16C16C, -138)};  // -1/6!
    static constexpr T kCosTail[] = {  // 1/8! .. -1/26!
        Hex<T>(0xD00D00D00D00D00D, -79),  -Hex<T>(0x93F27DBBC4FAE397, -85),  Hex<T>(0x8F76C77FC6C4BDAA, -92),
        -Hex<T>(0xC9CBA54603E4E906, -100), Hex<T>(0xD73F9F399DC0F88F, -108), -Hex<T>(0xB413C31DCBECBBDE, -116),
        Hex<T>(0xF2A15D201011283D, -125), -Hex<T>(0x8671CB6DBFC294A3, -133), Hex<T>(0xF96780CB97ABBE65, -143),
        -Hex<T>(0xC4742FE35272CD1C, -152),
    };
    // It must stay at or below pi/4, the limit of the polynomials, and at or above 1/2, the least
    // |t| that Reduce accepts.
    static constexpr T kNoReduction = Hex<T>(0xC8F5C28F5C28F5C3, -64);  // 0.785, just below pi/4
    // At 2^-32 the next term of the sine is t^2/6 of t, about 2^-66.6, and that of the cosine is
    // 2^-65; below the limit both are less than half a unit in the last place.
    static constexpr T kTiny = Hex<T>(0x8000000000000000, -95);          // 2^-32: below it sin t rounds to t, cos t to 1
};

#if defined(VELKA_X87_LONG_DOUBLE)
// The bits above against the literals they came from
template <std::size_t N>
constexpr bool SameTable(const long double (&a)[N], const long double (&b)[N]) {
    for (std::size_t i = 0; i < N; ++i)
        if (a[i] != b[i]) return false;
    return true;
}
using LdConsts = Consts<long double>;
constexpr long double kSinTailLiterals[] = {
    -0xD00D00D00D00D00Dp-76L, 0xB8EF1D2AB6399C7Dp-82L,  -0xD7322B3FAA271C7Fp-89L,
    0xB092309D43684BE5p-96L,  -0xD73F9F399DC0F88Fp-104L, 0xCA963B81856A5359p-112L,
    -0x97A4DA340A0AB926p-120L, 0xB8DC77B6E7AB8C5Fp-129L, -0xBB0DA098B1C0CECCp-138L,
};
constexpr long double kCosTailLiterals[] = {
    0xD00D00D00D00D00Dp-79L,  -0x93F27DBBC4FAE397p-85L,  0x8F76C77FC6C4BDAAp-92L,
    -0xC9CBA54603E4E906p-100L, 0xD73F9F399DC0F88Fp-108L, -0xB413C31DCBECBBDEp-116L,
    0xF2A15D201011283Dp-125L, -0x8671CB6DBFC294A3p-133L, 0xF96780CB97ABBE65p-143L,
    -0xC4742FE35272CD1Cp-152L,
};
// These checks run at compile time and only where long double is x87. They tie the bit patterns
// that SoftExtended also uses to literals read by the compiler, so a change to a constant in
// Consts has to be made here as well.
static_assert(SameTable(LdConsts::kSinTail, kSinTailLiterals) && SameTable(LdConsts::kCosTail, kCosTailLiterals));
static_assert(LdConsts::kOne == 1.0L && LdConsts::kHalf == 0.5L &&
              LdConsts::kNoReduction == 0.785L && LdConsts::kTiny == 0x1p-32L);
static_assert(LdConsts::kPiOver2.hi == 0xC90FDAA22168C235p-63L && LdConsts::kPiOver2.lo == -0xECE675D1FC8F8CBBp-129L);
static_assert(LdConsts::kSin3.hi == -0xAAAAAAAAAAAAAAABp-66L && LdConsts::kSin3.lo == 0xAAAAAAAAAAAAAAABp-131L &&
              LdConsts::kSin5.hi == 0x8888888888888889p-70L && LdConsts::kSin5.lo == -0xEEEEEEEEEEEEEEEFp-135L);
static_assert(LdConsts::kCos4.hi == 0xAAAAAAAAAAAAAAABp-68L && LdConsts::kCos4.lo == -0xAAAAAAAAAAAAAAABp-133L &&
              LdConsts::kCos6.hi == -0xB60B60B60B60B60Bp-73L && LdConsts::kCos6.lo == -0xC16C16C16C16C16Cp-138L);
#endif

// sin r for |r| <= pi/4, about 2^-100 relative.
template <class T>
Dd<T> SinPoly(Dd<T> r) {
    using C = Consts<T>;
    // With z = r^2, this evaluates r + r z (s3 + z (s5 + z tail)) from the inside out. The tail
    // takes only z.hi, while the two leading coefficients are worked in pairs. The large term r
    // joins last, so errors made in the correction stay small beside it.
    const Dd<T> z = Mul(r, r);
    Dd<T> q = Add(C::kSin5, Mul(z, Horner(C::kSinTail, z.hi)));
    q = Add(C::kSin3, Mul(z, q));
    return Add(r, Mul(r, Mul(z, q)));
}

// cos r for |r| <= pi/4.
template <class T>
Dd<T> CosPoly(Dd<T> r) {
    using C = Consts<T>;
    const Dd<T> z = Mul(r, r);
    Dd<T> q = Add(C::kCos6, Mul(z, Horner(C::kCosTail, z.hi)));
    q = Add(C::kCos4, Mul(z, q));
    // The same nesting as in SinPoly, with two more steps for the exact coefficients -1/2 and 1,
    // whose low halves are therefore zero: 1 + z (-1/2 + z (c4 + z (c6 + z tail))).
    q = Add({-C::kHalf, T{}}, Mul(z, q));
    return Add({C::kOne, T{}}, Mul(z, q));
}

// Exact reduction (Payne and Hanek): t = k pi/2 + r with |r| <= pi/4; returns k mod 4.
// t is finite and |t| >= 1/2. Works on integers, so nothing depends on the platform's rounding.
template <class T>
int Reduce(T t, Dd<T>& r) {
    int ex = 0;
    const T f = Frexp(t < T{} ? -t : t, ex);  // |t| = f 2^ex, 1/2 <= f < 1
    // f has at most 64 significant bits, so scaling by 2^64 gives an exact integer with its top
    // bit set, and from here on the reduction loses nothing of t.
    const auto m = static_cast<std::uint64_t>(Ldexp(f, 64));
    const int e = ex - 64;  // |t| = m 2^e, e >= -65

    // Bits of 2/pi above s contribute whole multiples of 4 to m 2^e 2/pi; take the next 320.
    const int s = e >= 2 ? e - 2 : 0;
    // Bit i of the table weighs 2^-i, so times 2^e the bits up to s = e - 2 weigh 4 or more and
    // only add full turns. The part cut off after the 320 bits changes the product by less than
    // 2^-254, which leaves plenty of good bits even when t lies very close to a multiple of pi/2.
    const int word = s / 32;
    const int shift = s % 32;
    std::uint32_t c[10];  // least significant first
    for (int j = 0; j < 10; ++j) {
        const std::uint32_t a = kTwoOverPi[word + j];
        const std::uint32_t b = kTwoOverPi[word + j + 1];
        // A shift of 0 needs its own case, because b >> 32 on a 32-bit value is undefined.
        c[9 - j] = shift == 0 ? a : (a << shift) | (b >> (32 - shift));
    }
    std::uint32_t p[12] = {};  // m * c
    const std::uint32_t mw[2] = {static_cast<std::uint32_t>(m), static_cast<std::uint32_t>(m >> 32)};
    for (int i = 0; i < 2; ++i) {
        std::uint64_t carry = 0;
        for (int j = 0; j < 10; ++j) {
            // The sum can't overflow: (2^32 - 1)^2 + 2 (2^32 - 1) is exactly 2^64 - 1.
            const std::uint64_t cur = std::uint64_t{mw[i]} * c[j] + p[i + j] + carry;
            p[i + j] = static_cast<std::uint32_t>(cur);
            carry = cur >> 32;
        }
        // A plain store is enough, since no earlier row has written to this word.
        p[i + 10] = static_cast<std::uint32_t>(carry);
    }
    // p 2^-fb is t 2/pi modulo 4
    const int fb = e >= 2 ? 318 : 320 - e;
    // For |t| < 1, fb is 384 or more, so the whole-number bits lie beyond p and must read as 0.
    auto bit = [&p](int i) { return i < 384 ? (p[i / 32] >> (i % 32)) & 1u : 0u; };
    int k = static_cast<int>(bit(fb) | (bit(fb + 1) << 1));

    // the fraction, rounded to the nearest quadrant: below one half, or one minus it
    std::uint32_t q[12];
    for (int i = 0; i < 12; ++i) {
        const int lowBits = fb - 32 * i;
        // Keeps only the bits below fb, the fraction. Full and empty words are handled apart,
        // because a shift of 1u by 32 or by a negative count is undefined.
        q[i] = lowBits >= 32 ? p[i] : lowBits <= 0 ? 0 : p[i] & ((1u << lowBits) - 1);
    }
    const bool upper = bit(fb - 1) != 0;
    // Going up to the next quadrant keeps the fraction at one half or less, so |r| stays within
    // pi/4. For t = 3, t 2/pi is 1.9099: k goes from 1 to 2, the fraction becomes 0.0901, and r
    // ends as -0.1416, which is 3 - pi.
    if (upper) {
        ++k;
        std::uint64_t borrow = 0;  // q = 2^fb - q
        for (int i = 0; i < 12; ++i) {
            const std::uint64_t d = std::uint64_t{0} - q[i] - borrow;
            q[i] = static_cast<std::uint32_t>(d);
            // The subtraction wraps in 64 bits when it goes below zero, and bit 32 then shows the
            // borrow for the next word.
            borrow = (d >> 32) & 1;
        }
        // Negating all 384 bits also sets those above fb; they must be cleared again, or the
        // search for the top bit would start in them.
        for (int i = 0; i < 12; ++i) {
            const int lowBits = fb - 32 * i;
            if (lowBits <= 0) q[i] = 0;
            else if (lowBits < 32) q[i] &= (1u << lowBits) - 1;
        }
    }
    // Starting at the highest set bit skips leading zeros, so a tiny fraction still fills hi and
    // lo with significant bits instead of losing them to cancellation.
    int top = 383;
    while (top >= 0 && ((q[top / 32] >> (top % 32)) & 1u) == 0) --top;
    if (top < 0) {
        r = {T{}, T{}};
        return k & 3;
    }
    // Indexes below 0 read as 0, which pads lo when fewer than 128 bits remain under top.
    auto qbit = [&q](int i) { return i >= 0 ? std::uint64_t{(q[i / 32] >> (i % 32)) & 1u} : 0; };
    std::uint64_t hi = 0;
    std::uint64_t lo = 0;
    for (int i = 0; i < 64; ++i) hi = (hi << 1) | qbit(top - i);
    for (int i = 64; i < 128; ++i) lo = (lo << 1) | qbit(top - i);
    // The last bit of hi is bit top - 63 of q and that of lo is bit top - 127, and each bit i
    // weighs 2^(i - fb). hi has its top bit set, so it is the larger term, as FastTwoSum needs for
    // its first argument.
    const Dd<T> frac = FastTwoSum(Ldexp(static_cast<T>(hi), top - 63 - fb), Ldexp(static_cast<T>(lo), top - 127 - fb));
    r = Mul(frac, Consts<T>::kPiOver2);
    if (upper) r = Neg(r);
    // The work so far was on |t|. Negating k pi/2 + r negates both parts, and the mask brings k
    // back to 0..3: t = -2 gives k = -1, returned as 3, with r about -0.429.
    if (t < T{}) {
        r = Neg(r);
        k = -k;
    }
    return k & 3;
}

template <class T>
T Sin(T t) {
    // t - t turns an infinity into NaN and keeps a NaN. This has to come first, since Reduce takes
    // its table index from the exponent of a finite t.
    if (!IsFinite(t)) return t - t;
    const T a = t < T{} ? -t : t;
    // Returning t itself also keeps the sign of a negative zero.
    if (a < Consts<T>::kTiny) return t;
    Dd<T> r = {t, T{}};
    // Below the limit r stays t with a zero low half; otherwise Reduce overwrites it.
    const int k = a < Consts<T>::kNoReduction ? 0 : Reduce(t, r);
    // Each quadrant shifts the sine by pi/2: for k = 0, 1, 2, 3 it is sin r, cos r, -sin r, -cos
    // r. For t = 3, k = 2 and r = -0.1416, so SinPoly gives -0.1411 and the result is 0.1411.
    Dd<T> v = (k & 1) ? CosPoly(r) : SinPoly(r);
    if (k >= 2) v = Neg(v);
    // The pair is rounded to a single T only here, after the sign is settled.
    return v.hi + v.lo;
}

template <class T>
T Cos(T t) {
    if (!IsFinite(t)) return t - t;
    const T a = t < T{} ? -t : t;
    if (a < Consts<T>::kTiny) return Consts<T>::kOne;
    Dd<T> r = {t, T{}};
    const int k = a < Consts<T>::kNoReduction ? 0 : Reduce(t, r);
    Dd<T> v = (k & 1) ? SinPoly(r) : CosPoly(r);
    // The cosine runs one quadrant ahead of the sine: cos r, -sin r, -cos r, sin r, so the sign
    // flips for k = 1 and 2. For t = 2, k = 1 and r is about 0.429, which gives -0.416.
    if (k == 1 || k == 2) v = Neg(v);
    return v.hi + v.lo;
}

}  // namespace

SoftExtended SinL(SoftExtended t) { return Sin(t); }
SoftExtended CosL(SoftExtended t) { return Cos(t); }
#if defined(VELKA_X87_LONG_DOUBLE)
// These overloads exist only where long double is x87; elsewhere the functions take SoftExtended
// alone.
long double SinL(long double t) { return Sin(t); }
long double CosL(long double t) { return Cos(t); }
#endif

}  // namespace MyFunc
