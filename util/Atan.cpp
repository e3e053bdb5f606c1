// Atan2: the arctangent of y/x at extended precision, one algorithm for long double and for
// SoftExtended, from + - * /, comparisons, Abs, Frexp and Ldexp only, so that every platform gives
// the same bits. The ratio is split against a table of atan(k/64) and the remainder goes through a
// short series, all in pairs hi + lo of about 128 bits: the result is the exact value correctly
// rounded except within some 2^-110 of its own size from a halfway point.
#include "util/Extended.h"
#include "util/ExtendedPairs.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace MyFunc {
namespace {

using detail::Add;
using detail::Dd;
using detail::Div;
using detail::FastTwoSum;
using detail::Horner;
using detail::Mul;
using detail::Neg;
using detail::TwoProd;
using detail::TwoSum;

// The two words of an 80-bit value: sign and exponent, then the significand with its integer bit.
struct Raw80 {
    std::uint16_t signExp;
    std::uint64_t mant;
};

template <class T>
constexpr T Make(Raw80 r) {
    return detail::FromBits<T>(r.signExp, r.mant);
}

bool SignBit(SoftExtended v) { return (v.SignExp() & 0x8000) != 0; }
#if defined(VELKA_X87_LONG_DOUBLE)
bool SignBit(long double v) { return std::signbit(v); }
#endif

// atan(k/64) for k = 0..64, hi and lo, computed with mpmath at 400 bits.
constexpr int kSteps = 64;
constexpr Raw80 kAtanTable[kSteps + 1][2] = {
    {{0x0000, 0}, {0x0000, 0}},
    {{0x3FF8, 0xFFFAAADDDB94D5BC}, {0xBFB5, 0xC39D4DFF5044FDBF}},
    {{0x3FF9, 0xFFEAADDD4BB12542}, {0x3FB8, 0xEF3AEEDBB518C427}},
    {{0x3FFA, 0xBFDC0C2186D14FCF}, {0x3FB8, 0x8838435877D5BB1C}},
    {{0x3FFA, 0xFFAADDB967EF4E37}, {0xBFB8, 0xD361B48FC747CABB}},
    {{0x3FFB, 0x9FACF873E2ACEB59}, {0xBFBA, 0xCC75E881EE326413}},
    {{0x3FFB, 0xBF70C13017887461}, {0xBFBA, 0xD953030F660F9313}},
    {{0x3FFB, 0xDF1CF5F3783E1BEF}, {0x3FBA, 0xE3CA681661CBB3DD}},
    {{0x3FFB, 0xFEADD4D5617B6E33}, {0xBFB9, 0xDDA19D8305DDC422}},
    {{0x3FFC, 0x8F0FD7D821B93726}, {0xBFBB, 0x85914DACF8BEA0CC}},
    {{0x3FFC, 0x9EB77746331362C3}, {0x3FBB, 0x8EC33A4A06C1FD0B}},
    {{0x3FFC, 0xAE4C08F1F6134EFB}, {0xBFBB, 0x95658021E7A42CD8}},
    {{0x3FFC, 0xBDCBDA5E72D81134}, {0x3FBB, 0xF6169F103938E90F}},
    {{0x3FFC, 0xCD35474B643130E8}, {0xBFBB, 0x9FE184BCB722298B}},
    {{0x3FFC, 0xDC86BA9493051023}, {0xBFB8, 0x9DE5A3E34AAD0FD8}},
    {{0x3FFC, 0xEBBEAEF902B9B38D}, {0xBFBB, 0xDCBAB2E9A0850E31}},
    {{0x3FFC, 0xFADBAFC96406EB15}, {0x3FBB, 0xDB8F3DEBEF442FCB}},
    {{0x3FFD, 0x84EE2CBEC31B12C6}, {0xBFBB, 0xDC6379A3CD50B175}},
    {{0x3FFD, 0x8C5FAD185F8BC131}, {0xBFBB, 0xD6E2DD3901DF59CC}},
    {{0x3FFD, 0x93C1B902BF7A2DF1}, {0x3FB8, 0xC8B2480DFC288F49}},
    {{0x3FFD, 0x9B13B9B83F5E5E6A}, {0xBFBB, 0xE9512D9CB6143360}},
    {{0x3FFD, 0xA25521B615784D45}, {0x3FBC, 0x86F0EA931171B3C7}},
    {{0x3FFD, 0xA9856CCA8E6A4EDB}, {0xBFBC, 0xCC901108104C2E7E}},
    {{0x3FFD, 0xB0A420184E7F0CB2}, {0xBFBC, 0x95C55C47BFEBE07B}},
    {{0x3FFD, 0xB7B0CA0F26F78474}, {0xBFBC, 0xEAB9BDBA460376FA}},
    {{0x3FFD, 0xBEAB025B1D9FBAD4}, {0xBFBC, 0xDDE8F536D97DDFB4}},
    {{0x3FFD, 0xC59269CA50D92B6E}, {0xBFBC, 0xBD1722DC15EBAE44}},
    {{0x3FFD, 0xCC66AA2A6B58C33D}, {0xBFBB, 0x9B3B817AC49920F2}},
    {{0x3FFD, 0xD327761E611FE5B6}, {0x3FBC, 0x84F92BD2003CE26D}},
    {{0x3FFD, 0xD9D488ED32E3635C}, {0x3FBB, 0xC3D8E5282018D175}},
    {{0x3FFD, 0xE06DA64A764F7C68}, {0xBFBB, 0xE73849A619CD1FF1}},
    {{0x3FFD, 0xE6F29A19609A84BA}, {0x3FBC, 0xC16EF9C394DB8591}},
    {{0x3FFD, 0xED63382B0DDA7B45}, {0x3FBC, 0xDFC88BD978751A07}},
    {{0x3FFD, 0xF3BF5BF8BAD1A21D}, {0xBFBC, 0xB08F9032F2A4180C}},
    {{0x3FFD, 0xFA06E85AA0A0BE5C}, {0x3FBC, 0xCDA478FABB91D984}},
    {{0x3FFE, 0x801CE39E0D205C9A}, {0xBFBD, 0xB252727564D8F4D3}},
    {{0x3FFE, 0x832BF4A6D9867E2A}, {0x3FBD, 0x96D41396C34A2B82}},
    {{0x3FFE, 0x8630A2DADA1ED066}, {0xBFBC, 0xB05EC4ABFB0D720A}},
    {{0x3FFE, 0x892AECDFDE9547B5}, {0x3FBA, 0x94478FC472B4AFB9}},
    {{0x3FFE, 0x8C1AD445F3E09B8C}, {0x3FBD, 0x873B0030C040B242}},
    {{0x3FFE, 0x8F005D5EF7F59F9B}, {0x3FBD, 0xB906BC2CCB886E8F}},
    {{0x3FFE, 0x91DB8F1664F350E2}, {0x3FBB, 0x8727CE08937010FF}},
    {{0x3FFE, 0x94AC72C9847186F6}, {0x3FBB, 0xC6279C9FBC5197C8}},
    {{0x3FFE, 0x97731420365E538C}, {0xBFBD, 0xA85803CC1CA2929B}},
    {{0x3FFE, 0x9A2F80E671BDDA20}, {0x3FBD, 0x844DF1C4409FE77A}},
    {{0x3FFE, 0x9CE1C8E6A0B8CDBA}, {0xBFBA, 0x8663B17E8B30EE3A}},
    {{0x3FFE, 0x9F89FDC4F4B7A1ED}, {0xBFB9, 0xE96DB3761F1FC40C}},
    {{0x3FFE, 0xA22832DBCADAAE09}, {0xBFBD, 0xDA02C7EF390A1E34}},
    {{0x3FFE, 0xA4BC7D1934F70924}, {0x3FBB, 0xCD43F9522BED64F7}},
    {{0x3FFE, 0xA746F2DDB7602294}, {0x3FBD, 0xCF6FACDE5AE9C032}},
    {{0x3FFE, 0xA9C7ABDC4830F5C9}, {0xBFBD, 0xDD2AF694830D9814}},
    {{0x3FFE, 0xAC3EC0FB997DD6A2}, {0xBFBD, 0xB93B18B52A0AE218}},
    {{0x3FFE, 0xAEAC4C38B4D8C080}, {0x3FBB, 0xA392F179F2903850}},
    {{0x3FFE, 0xB110688AEBDC6F6A}, {0x3FBD, 0x87ACAF1173ED4F6A}},
    {{0x3FFE, 0xB36B31C91F043691}, {0x3FBD, 0xB20282E888C5F274}},
    {{0x3FFE, 0xB5BCC49059ECC4B0}, {0xBFB9, 0xE186231438DF0551}},
    {{0x3FFE, 0xB8053E2BC2319E74}, {0xBFBC, 0xD3496AB7BD6EEF0B}},
    {{0x3FFE, 0xBA44BC7DD470782F}, {0x3FBD, 0xCA9859621285C70C}},
    {{0x3FFE, 0xBC7B5DEAE98AF281}, {0xBFBC, 0xAFBB3FE45FC135C0}},
    {{0x3FFE, 0xBEA94144FD049AAC}, {0x3FBB, 0x821E2F3AA94173E8}},
    {{0x3FFE, 0xC0CE85B8AC526641}, {0xBFBD, 0xEC453A7722DA0BB6}},
    {{0x3FFE, 0xC2EB4ABB661628B6}, {0xBFBD, 0x9918037473C88C0A}},
    {{0x3FFE, 0xC4FFAFFABF8FBD55}, {0xBFBD, 0xE69785DE86C3FBBD}},
    {{0x3FFE, 0xC70BD54CE602EE14}, {0xBFBB, 0xC1558217B06A0E40}},
    {{0x3FFE, 0xC90FDAA22168C235}, {0xBFBC, 0xECE675D1FC8F8CBB}},
};

constexpr Raw80 kPi[2] = {{0x4000, 0xC90FDAA22168C235}, {0xBFBE, 0xECE675D1FC8F8CBB}};
constexpr Raw80 kPiOver2[2] = {{0x3FFF, 0xC90FDAA22168C235}, {0xBFBD, 0xECE675D1FC8F8CBB}};
constexpr Raw80 kPiOver4 = {0x3FFE, 0xC90FDAA22168C235};         // rounded to nearest
constexpr Raw80 kThreePiOver4 = {0x4000, 0x96CBE3F9990E91A8};    // rounded to nearest
constexpr Raw80 kInfinity = {0x7FFF, 0x8000000000000000};

// The series' coefficients -1/3 and 1/5 as pairs, then -1/7 .. -1/19 alone.
constexpr Raw80 kAtan3[2] = {{0xBFFD, 0xAAAAAAAAAAAAAAAB}, {0x3FBC, 0xAAAAAAAAAAAAAAAB}};
constexpr Raw80 kAtan5[2] = {{0x3FFC, 0xCCCCCCCCCCCCCCCD}, {0xBFBA, 0xCCCCCCCCCCCCCCCD}};
constexpr Raw80 kAtanTail[] = {
    {0xBFFC, 0x9249249249249249}, {0x3FFB, 0xE38E38E38E38E38E}, {0xBFFB, 0xBA2E8BA2E8BA2E8C},
    {0x3FFB, 0x9D89D89D89D89D8A}, {0xBFFB, 0x8888888888888889}, {0x3FFA, 0xF0F0F0F0F0F0F0F1},
    {0xBFFA, 0xD79435E50D79435E},
};

// Ratios whose exponents lie further apart than this are below 2^-80: atan t rounds as t does.
constexpr int kTinyRatio = 80;

template <class T>
struct AtanConstants {
    Dd<T> table[kSteps + 1];
    Dd<T> pi, piOver2, a3, a5;
    T tail[sizeof kAtanTail / sizeof kAtanTail[0]];
    T piOver4, threePiOver4, infinity;

    constexpr AtanConstants()
        : table(), pi{Make<T>(kPi[0]), Make<T>(kPi[1])},
          piOver2{Make<T>(kPiOver2[0]), Make<T>(kPiOver2[1])},
          a3{Make<T>(kAtan3[0]), Make<T>(kAtan3[1])}, a5{Make<T>(kAtan5[0]), Make<T>(kAtan5[1])},
          tail(), piOver4(Make<T>(kPiOver4)), threePiOver4(Make<T>(kThreePiOver4)),
          infinity(Make<T>(kInfinity)) {
        for (int k = 0; k <= kSteps; ++k) table[k] = {Make<T>(kAtanTable[k][0]), Make<T>(kAtanTable[k][1])};
        for (std::size_t i = 0; i < sizeof kAtanTail / sizeof kAtanTail[0]; ++i) tail[i] = Make<T>(kAtanTail[i]);
    }
};

template <class T>
constexpr AtanConstants<T> kAtanConstants{};

// atan t for 0 <= t <= 1, t = hi + lo with hi >= 2^-82 or t = 0.
template <class T>
Dd<T> AtanOfRatio(Dd<T> t) {
    const AtanConstants<T>& k = kAtanConstants<T>;
    // the nearest step c = j/64, from floor(128 t) without a rounded addition; then
    // atan t = atan c + atan u with u = (t - c) / (1 + t c), |u| <= 1/128. t.hi - c is exact:
    // c/2 <= t.hi <= 2c, or c = 0.
    const int j = (static_cast<int>(t.hi * T(2 * kSteps)) + 1) / 2;
    const T c = T(j) / T(kSteps);
    const Dd<T> num = TwoSum(t.hi - c, t.lo);
    const Dd<T> den = Add(Dd<T>{T(1), T(0)}, Mul(t, c));
    const Dd<T> u = Div(num, den);

    // atan u = u + u z (-1/3 + z (1/5 + z tail(z))), z = u^2 <= 2^-14: the terms left out are
    // below 2^-140 of u.
    const Dd<T> z = Mul(u, u);
    Dd<T> q = Add(k.a5, Mul(z, Horner(k.tail, z.hi)));
    q = Add(k.a3, Mul(z, q));
    return Add(k.table[j], Add(u, Mul(u, Mul(z, q))));
}

template <class T>
T Atan2Of(T y, T x) {
    const AtanConstants<T>& k = kAtanConstants<T>;
    if (!(x == x) || !(y == y)) return x + y;  // the NaN as the hardware passes it on
    const bool negY = SignBit(y);
    const bool negX = SignBit(x);
    const T ax = Abs(x);
    const T ay = Abs(y);
    auto signed_ = [negY](T v) { return negY ? -v : v; };
    if (ay == T(0)) return negX ? signed_(k.pi.hi) : y;
    if (ax == T(0)) return signed_(k.piOver2.hi);
    if (ay == k.infinity) {
        if (ax == k.infinity) return signed_(negX ? k.threePiOver4 : k.piOver4);
        return signed_(k.piOver2.hi);
    }
    if (ax == k.infinity) return negX ? signed_(k.pi.hi) : signed_(T(0));

    // both finite and not zero: t = min / max in [0, 1]
    const bool swapped = ay > ax;
    const T big = swapped ? ay : ax;
    const T small = swapped ? ax : ay;
    int eBig = 0;
    int eSmall = 0;
    Frexp(big, eBig);
    Frexp(small, eSmall);
    Dd<T> base;
    if (eBig - eSmall > kTinyRatio) {
        const T t = small / big;  // rounded once, subnormal or not
        if (!swapped && !negX) return signed_(t);
        base = {t, T(0)};
    } else {
        // scaled so that the larger lies in [1/2, 1): the pair arithmetic stays far from the
        // range's ends
        const T b = Ldexp(big, -eBig);
        const T s = Ldexp(small, -eBig);
        const T q = s / b;
        const Dd<T> p = TwoProd(q, b);
        const T r = (s - p.hi) - p.lo;  // s - p.hi is exact: p.hi lies within an ulp of s
        base = AtanOfRatio(FastTwoSum(q, r / b));
    }
    Dd<T> v = base;
    if (swapped) v = negX ? Add(k.piOver2, base) : Add(k.piOver2, Neg(base));
    else if (negX) v = Add(k.pi, Neg(base));
    return signed_(v.hi + v.lo);
}

}  // namespace

SoftExtended Atan2(SoftExtended y, SoftExtended x) { return Atan2Of(y, x); }

#if defined(VELKA_X87_LONG_DOUBLE)
long double Atan2(long double y, long double x) { return Atan2Of(y, x); }
#endif

}  // namespace MyFunc
