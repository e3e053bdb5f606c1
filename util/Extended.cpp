// SoftExtended: x87 extended arithmetic in 64-bit integers. Every operation works on the
// significand with its integer bit, keeps the bits below it in a second word (the first bit
// below is the round bit, any other set bit makes the result inexact) and rounds once.
#include "util/Extended.h"

#include <bit>
#include <climits>
#include <cstring>
#include <utility>

#include "util/WideInt.h"

// The rare cases out of line, so that the common ones stay small
#if defined(__GNUC__)
#define VELKA_RARE [[gnu::noinline, gnu::cold]]
#else
#define VELKA_RARE
#endif

namespace MyFunc {
namespace {

constexpr int kBias = 16383;
constexpr int kExpMax = 0x7FFF;  // infinities and NaN
constexpr std::uint64_t kTop = 1ull << 63;
constexpr std::uint64_t kQuiet = 1ull << 62;

constexpr SoftExtended Make(bool neg, int exp, std::uint64_t m) {
    return SoftExtended::FromBits(static_cast<std::uint16_t>((neg ? 0x8000 : 0) | exp), m);
}
constexpr SoftExtended DefaultNaN() { return SoftExtended::FromBits(0xFFFF, 0xC000000000000000ull); }
constexpr SoftExtended Infinity(bool neg) { return Make(neg, kExpMax, kTop); }
constexpr SoftExtended Zero(bool neg) { return Make(neg, 0, 0); }

constexpr bool Neg(SoftExtended x) { return (x.SignExp() & 0x8000) != 0; }
constexpr int ExpField(SoftExtended x) { return x.SignExp() & 0x7FFF; }

// A finite nonzero value of the normal range, the common case every operation tests first
constexpr bool Normal(SoftExtended x) {
    return static_cast<unsigned>(ExpField(x) - 1) < kExpMax - 1 && (x.Mant() & kTop) != 0;
}

enum class Kind { Zero, Finite, Inf, NaN, Invalid };

Kind KindOf(SoftExtended x) {
    const int e = ExpField(x);
    const std::uint64_t m = x.Mant();
    if (e == kExpMax) {
        if ((m & kTop) == 0) return Kind::Invalid;  // pseudo-infinity, pseudo-NaN
        return m == kTop ? Kind::Inf : Kind::NaN;
    }
    if (e != 0 && (m & kTop) == 0) return Kind::Invalid;  // unnormal
    return m == 0 ? Kind::Zero : Kind::Finite;
}

// A finite nonzero value as m 2^(exp - kBias - 63) with the top bit of m set; exp falls below 1
// for subnormals. A pseudo-denormal (exponent 0, integer bit set) counts as exponent 1, as on x87.
struct Unpacked {
    bool neg;
    int exp;
    std::uint64_t m;
};

Unpacked Unpack(SoftExtended x) {
    int e = ExpField(x);
    std::uint64_t m = x.Mant();
    if (e == 0) {
        const int s = wide::Clz64(m);
        m <<= s;
        e = 1 - s;
    }
    return {Neg(x), e, m};
}

SoftExtended Quiet(SoftExtended x) { return SoftExtended::FromBits(x.SignExp(), x.Mant() | kQuiet); }

// The NaN an operation with a NaN operand gives: of two NaNs the one with the larger
// significand (a quiet one beats a signalling one so), quiet; on a tie the positive one.
SoftExtended PropagateNaN(SoftExtended a, SoftExtended b) {
    const bool aNaN = KindOf(a) == Kind::NaN, bNaN = KindOf(b) == Kind::NaN;
    if (aNaN && bNaN) {
        if (a.Mant() != b.Mant()) return Quiet(a.Mant() > b.Mant() ? a : b);
        return Quiet(a.SignExp() < b.SignExp() ? a : b);
    }
    return Quiet(aNaN ? a : b);
}

// hi:lo shifted right by n, the bits shifted out kept as one set bit at the bottom
void ShiftRightSticky(std::uint64_t& hi, std::uint64_t& lo, int n) {
    if (n == 0) return;
    if (n < 64) {
        const bool lost = (lo << (64 - n)) != 0;
        lo = (hi << (64 - n)) | (lo >> n) | (lost ? 1 : 0);
        hi >>= n;
    } else if (n == 64) {
        lo = hi | (lo != 0 ? 1 : 0);
        hi = 0;
    } else if (n < 128) {
        const bool lost = (hi << (128 - n)) != 0 || lo != 0;
        lo = (hi >> (n - 64)) | (lost ? 1 : 0);
        hi = 0;
    } else {
        lo = (hi | lo) != 0 ? 1 : 0;
        hi = 0;
    }
}

// The value hi.lo 2^(exp - kBias - 63), hi's top bit set, rounded to nearest even into the
// format: infinity above its range, a subnormal or zero below it, rounded once.
VELKA_RARE SoftExtended RoundPackSubnormal(bool neg, int exp, std::uint64_t hi, std::uint64_t lo) {
    ShiftRightSticky(hi, lo, exp < -200 ? 201 : 1 - exp);
    if (lo > kTop || (lo == kTop && (hi & 1) != 0)) ++hi;  // may reach the smallest normal
    return Make(neg, (hi & kTop) != 0 ? 1 : 0, hi);
}

// c ? x : y by masks, where a branch would be mispredicted half the time
constexpr std::uint64_t Select(std::uint64_t c, std::uint64_t x, std::uint64_t y) {
    const std::uint64_t mask = 0 - c;  // c is 0 or 1
    return (x & mask) | (y & ~mask);
}

// The value 0.lo in the units of RoundPack(neg, exp, ., .), lo != 0: brought to the top first
VELKA_RARE SoftExtended RoundPackShifted(bool neg, int exp, std::uint64_t lo);

// 1 when hi.lo rounds up to nearest even: above half, or half and hi odd; no branch, since the
// bits below are as good as random
constexpr std::uint64_t RoundsUp(std::uint64_t hi, std::uint64_t lo) {
    return static_cast<std::uint64_t>(lo > kTop) | (static_cast<std::uint64_t>(lo == kTop) & hi & 1);
}

SoftExtended RoundPack(bool neg, int exp, std::uint64_t hi, std::uint64_t lo) {
    if (exp < 1) return RoundPackSubnormal(neg, exp, hi, lo);
    hi += RoundsUp(hi, lo);
    if (hi == 0) {  // all ones rounded up: the next power of two
        hi = kTop;
        ++exp;
    }
    if (exp >= kExpMax) return Infinity(neg);
    return Make(neg, exp, hi);
}

SoftExtended RoundPackShifted(bool neg, int exp, std::uint64_t lo) {
    const int s = wide::Clz64(lo);
    return RoundPack(neg, exp - 64 - s, lo << s, 0);
}

// Two normal operands less than 64 places apart, |x| >= |y|, the common case: the bits shifted
// out of the smaller fit in the second word whole. Sum and difference are both formed and one
// chosen, with no branch on the signs or on a carry, which are as good as random.
SoftExtended AddNear(bool neg, int ex, std::uint64_t mx, bool sameSign, int ey, std::uint64_t my) {
    const int d = ex - ey;  // 0 <= d < 64
    const std::uint64_t yh = my >> d;
    const std::uint64_t yl = (my << (63 - d)) << 1;  // 0 for d = 0
    // the sum; a carry takes it one place right, the bit shifted out kept among the bits below
    const std::uint64_t sum = mx + yh;
    const std::uint64_t carry = sum < yh ? 1 : 0;
    const std::uint64_t sHi = (sum >> carry) | (carry << 63);
    const std::uint64_t sLo = (yl >> carry) | (yl & carry) | ((sum << 63) & (0 - carry));
    // the difference, its top bit brought to the top (a high word of 0, from deep cancellation,
    // goes the long way)
    const std::uint64_t dHi = mx - yh - (yl != 0 ? 1 : 0);
    const std::uint64_t dLo = 0 - yl;
    if (static_cast<int>(dHi == 0) & static_cast<int>(!sameSign)) return dLo == 0 ? Zero(false) : RoundPackShifted(neg, ex, dLo);
    const int z = wide::Clz64(dHi | 1);
    const std::uint64_t nHi = (dHi << z) | ((dLo >> 1) >> (63 - z));
    const std::uint64_t nLo = dLo << z;
    const std::uint64_t same = sameSign ? 1 : 0;
    const auto exp = static_cast<int>(Select(same, static_cast<std::uint64_t>(ex) + carry, static_cast<std::uint64_t>(ex - z)));
    return RoundPack(neg, exp, Select(same, sHi, nHi), Select(same, sLo, nLo));
}

VELKA_RARE SoftExtended AddOther(SoftExtended a, SoftExtended b) {
    const Kind ka = KindOf(a), kb = KindOf(b);
    if (ka != Kind::Finite || kb != Kind::Finite) {
        if (ka == Kind::Invalid || kb == Kind::Invalid) return DefaultNaN();
        if (ka == Kind::NaN || kb == Kind::NaN) return PropagateNaN(a, b);
        if (ka == Kind::Inf) return kb == Kind::Inf && Neg(a) != Neg(b) ? DefaultNaN() : a;
        if (kb == Kind::Inf) return b;
        if (ka == Kind::Zero && kb == Kind::Zero) return Zero(Neg(a) && Neg(b));
        const SoftExtended x = ka == Kind::Zero ? b : a;  // the other is a zero
        return Normal(x) ? x : RoundPack(Neg(x), Unpack(x).exp, Unpack(x).m, 0);  // pseudo-denormal
    }
    Unpacked x = Unpack(a), y = Unpack(b);
    if (x.exp < y.exp || (x.exp == y.exp && x.m < y.m)) std::swap(x, y);  // |x| >= |y|
    std::uint64_t hi = y.m, lo = 0;
    ShiftRightSticky(hi, lo, x.exp - y.exp > 200 ? 200 : x.exp - y.exp);
    int exp = x.exp;
    if (x.neg == y.neg) {
        const std::uint64_t sum = x.m + hi;
        if (sum < hi) {  // carry out: one place right
            lo = (lo >> 1) | (lo & 1) | (sum << 63);
            hi = (sum >> 1) | kTop;
            ++exp;
        } else {
            hi = sum;
        }
        return RoundPack(x.neg, exp, hi, lo);
    }
    // x.m:0 - hi:lo
    const std::uint64_t borrow = lo != 0 ? 1 : 0;
    lo = 0 - lo;
    hi = x.m - hi - borrow;
    if (hi == 0 && lo == 0) return Zero(false);
    const int s = hi != 0 ? wide::Clz64(hi) : 64 + wide::Clz64(lo);
    if (s >= 64) {
        hi = lo << (s - 64);
        lo = 0;
    } else if (s > 0) {
        hi = (hi << s) | (lo >> (64 - s));
        lo <<= s;
    }
    return RoundPack(x.neg, exp - s, hi, lo);
}

SoftExtended Add(SoftExtended a, SoftExtended b) {
    if (Normal(a) && Normal(b)) {
        const int ea = ExpField(a), eb = ExpField(b);
        const bool same = Neg(a) == Neg(b);
        const int aFirst = static_cast<int>(ea > eb) | (static_cast<int>(ea == eb) & static_cast<int>(a.Mant() >= b.Mant()));
        // the larger magnitude first, chosen by masks rather than a branch
        const auto first = static_cast<std::uint64_t>(aFirst);
        const auto ex = static_cast<int>(Select(first, static_cast<std::uint64_t>(ea), static_cast<std::uint64_t>(eb)));
        const auto ey = static_cast<int>(Select(first, static_cast<std::uint64_t>(eb), static_cast<std::uint64_t>(ea)));
        const std::uint64_t mx = Select(first, a.Mant(), b.Mant()), my = Select(first, b.Mant(), a.Mant());
        const bool neg = Select(first, a.SignExp(), b.SignExp()) >> 15 != 0;
        if (ex - ey < 64) return AddNear(neg, ex, mx, same, ey, my);
    }
    return AddOther(a, b);
}

// A normal x with |x| < 2^63, e0 its unbiased exponent, truncated to an integer: no branch on
// whether |x| < 1
std::int64_t TruncatedInt(SoftExtended x, int e0) {
    const std::uint64_t whole = e0 >= 0 ? 1 : 0;
    const std::uint64_t v = (x.Mant() >> ((63 - e0) & 63)) & (0 - whole);  // |x| < 1: 0
    const std::uint64_t neg = Neg(x) ? 1 : 0;
    return static_cast<std::int64_t>((v ^ (0 - neg)) + neg);
}

}  // namespace

SoftExtended::SoftExtended(double x) {
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    const bool neg = (bits >> 63) != 0;
    const int e = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t frac = bits & ((1ull << 52) - 1);
    if (e == 0x7FF) {
        *this = frac == 0 ? Infinity(neg) : Make(neg, kExpMax, kTop | kQuiet | (frac << 11));
    } else if (e == 0) {
        if (frac == 0) {
            *this = Zero(neg);
        } else {
            const int s = wide::Clz64(frac);
            *this = Make(neg, kBias - 1011 - s, frac << s);
        }
    } else {
        *this = Make(neg, e - 1023 + kBias, kTop | (frac << 11));
    }
}

SoftExtended::SoftExtended(std::int64_t i) {
    const bool neg = i < 0;
    const std::uint64_t a = neg ? 0 - static_cast<std::uint64_t>(i) : static_cast<std::uint64_t>(i);
    if (a == 0) {
        *this = Zero(false);
        return;
    }
    const int s = wide::Clz64(a);
    *this = Make(neg, kBias + 63 - s, a << s);
}

SoftExtended::SoftExtended(int i) : SoftExtended(static_cast<std::int64_t>(i)) {}

SoftExtended::SoftExtended(std::uint64_t i) {
    if (i == 0) {
        *this = Zero(false);
        return;
    }
    const int s = wide::Clz64(i);
    *this = Make(false, kBias + 63 - s, i << s);
}

SoftExtended::operator double() const {
    const bool neg = Neg(*this);
    const std::uint64_t sign = neg ? kTop : 0;
    std::uint64_t bits = 0;
    const int de = ExpField(*this) - kBias + 1023;
    if (Normal(*this) && static_cast<unsigned>(de - 1) < 2046) {
        // a normal double: 53 bits rounded; a carry out of them, or out of the largest double
        // into infinity, adds itself to the exponent field
        const std::uint64_t keep = m_ >> 11;
        bits = sign | ((static_cast<std::uint64_t>(de - 1) << 52) + keep + RoundsUp(keep, m_ << 53));
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    switch (KindOf(*this)) {
    case Kind::Zero: bits = sign; break;
    case Kind::Inf: bits = sign | (0x7FFull << 52); break;
    case Kind::NaN: bits = sign | (0x7FFull << 52) | (1ull << 51) | ((m_ >> 11) & ((1ull << 52) - 1)); break;
    case Kind::Invalid: bits = 0xFFF8000000000000ull; break;
    case Kind::Finite: {
        const Unpacked u = Unpack(*this);
        const int de = u.exp - kBias + 1023;
        if (de >= 1) {
            std::uint64_t keep = u.m >> 11;
            const std::uint64_t rest = u.m & 0x7FF;
            int e = de;
            if (rest > 0x400 || (rest == 0x400 && (keep & 1) != 0)) {
                if (++keep == (1ull << 53)) {
                    keep >>= 1;
                    ++e;
                }
            }
            bits = e >= 0x7FF ? sign | (0x7FFull << 52)
                              : sign | (static_cast<std::uint64_t>(e) << 52) | (keep & ((1ull << 52) - 1));
        } else {
            // a subnormal double: the significand 11 + (1 - de) places right, rounded once
            const int s = 12 - de;
            // (s > 64: below half the least subnormal, so zero)
            std::uint64_t keep = s >= 64 ? 0 : u.m >> s;
            const std::uint64_t rest = s > 64 ? 0 : s == 64 ? u.m : u.m << (64 - s);
            if (rest > kTop || (rest == kTop && (keep & 1) != 0)) ++keep;
            bits = sign | keep;  // keep may have reached the smallest normal
        }
        break;
    }
    }
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

SoftExtended::operator std::int64_t() const {
    const int e0 = ExpField(*this) - kBias;
    if (Normal(*this) && e0 < 63) return TruncatedInt(*this, e0);  // |x| < 2^63
    const Kind k = KindOf(*this);
    if (k == Kind::Zero) return 0;
    if (k != Kind::Finite) return INT64_MIN;
    const Unpacked u = Unpack(*this);
    const int e = u.exp - kBias;  // |x| = m 2^(e - 63)
    if (e < 0) return 0;
    if (e >= 63) return INT64_MIN;  // -2^63 itself included
    const std::uint64_t v = u.m >> (63 - e);
    return static_cast<std::int64_t>(u.neg ? 0 - v : v);
}

SoftExtended::operator int() const {
    const int e0 = ExpField(*this) - kBias;
    if (Normal(*this) && e0 < 31) return static_cast<int>(TruncatedInt(*this, e0));  // |x| < 2^31: in range
    const std::int64_t v = static_cast<std::int64_t>(*this);
    return v < INT_MIN || v > INT_MAX ? INT_MIN : static_cast<int>(v);
}

SoftExtended::operator std::uint64_t() const {
    const Kind k = KindOf(*this);
    if (k == Kind::Zero) return 0;
    if (k != Kind::Finite) return kTop;
    const Unpacked u = Unpack(*this);
    const int e = u.exp - kBias;
    if (e < 0) return 0;
    if (e >= 64 || u.neg) return kTop;
    return u.m >> (63 - e);
}

#if defined(VELKA_X87_LONG_DOUBLE)
SoftExtended::SoftExtended(long double x) {
    const auto image = std::bit_cast<LongDoubleImage>(x);
    m_ = image.mant;
    se_ = image.signExp;
}

SoftExtended::operator long double() const { return LongDoubleFromBits(se_, m_); }
#endif

SoftExtended operator+(SoftExtended a, SoftExtended b) { return Add(a, b); }
SoftExtended operator-(SoftExtended a, SoftExtended b) {
    if (ExpField(b) == kExpMax && b.Mant() != kTop) return Add(a, b);  // a NaN keeps its sign: fsub does not negate it
    return Add(a, -b);
}

SoftExtended operator*(SoftExtended a, SoftExtended b) {
    const bool neg = Neg(a) != Neg(b);
    if (Normal(a) && Normal(b)) {
        const wide::U128 p = wide::Mul64(a.Mant(), b.Mant());
        const std::uint64_t s = 1 - (p.hi >> 63);  // a product below 2^127 goes one place left
        const std::uint64_t hi = (p.hi << s) | ((p.lo >> 63) & s);
        return RoundPack(neg, ExpField(a) + ExpField(b) - kBias + 1 - static_cast<int>(s), hi, p.lo << s);
    }
    const Kind ka = KindOf(a), kb = KindOf(b);
    if (ka != Kind::Finite || kb != Kind::Finite) {
        if (ka == Kind::Invalid || kb == Kind::Invalid) return DefaultNaN();
        if (ka == Kind::NaN || kb == Kind::NaN) return PropagateNaN(a, b);
        if (ka == Kind::Inf || kb == Kind::Inf) return ka == Kind::Zero || kb == Kind::Zero ? DefaultNaN() : Infinity(neg);
        return Zero(neg);
    }
    const Unpacked x = Unpack(a), y = Unpack(b);
    wide::U128 p = wide::Mul64(x.m, y.m);
    int exp = x.exp + y.exp - kBias + 1;
    if ((p.hi & kTop) == 0) {
        p.hi = (p.hi << 1) | (p.lo >> 63);
        p.lo <<= 1;
        --exp;
    }
    return RoundPack(neg, exp, p.hi, p.lo);
}

SoftExtended operator/(SoftExtended a, SoftExtended b) {
    const bool neg = Neg(a) != Neg(b);
    const Kind ka = Normal(a) ? Kind::Finite : KindOf(a), kb = Normal(b) ? Kind::Finite : KindOf(b);
    if (ka != Kind::Finite || kb != Kind::Finite) {
        if (ka == Kind::Invalid || kb == Kind::Invalid) return DefaultNaN();
        if (ka == Kind::NaN || kb == Kind::NaN) return PropagateNaN(a, b);
        if (ka == Kind::Inf) return kb == Kind::Inf ? DefaultNaN() : Infinity(neg);
        if (kb == Kind::Inf) return Zero(neg);
        if (kb == Kind::Zero) return ka == Kind::Zero ? DefaultNaN() : Infinity(neg);
        return Zero(neg);
    }
    const Unpacked x = Unpack(a), y = Unpack(b);
    int exp = x.exp - y.exp + kBias;
    wide::U128 n{x.m, 0};
    if (x.m >= y.m) {
        n = {x.m >> 1, x.m << 63};
    } else {
        --exp;
    }
    std::uint64_t unused = 0;  // the remainder from q itself: one division, not two
    const std::uint64_t q = wide::Div128By64(n, y.m, unused);
    const std::uint64_t rem = n.lo - q * y.m;  // below the divisor, so the low word holds it whole
    // the bits below q: half when rem is half the divisor, above or below it otherwise
    std::uint64_t lo = 0;
    if (rem != 0) {
        const std::uint64_t other = y.m - rem;
        lo = rem > other ? 0xC000000000000000ull : rem == other ? kTop : 0x4000000000000000ull;
    }
    return RoundPack(neg, exp, q, lo);
}

int Compare(SoftExtended a, SoftExtended b) {
    // finite values in their canonical encodings: sign, then exponent and significand as one key
    const auto plain = [](SoftExtended x) { return Normal(x) || (ExpField(x) == 0 && (x.Mant() & kTop) == 0); };
    if (plain(a) && plain(b)) {
        if (((a.SignExp() | b.SignExp()) & 0x7FFF) == 0 && (a.Mant() | b.Mant()) == 0) return 0;  // +0, -0
        // sign and magnitude as one unsigned key: all bits flipped for a negative value, the
        // sign bit alone for a positive one
        const auto key = [](SoftExtended x) {
            const std::uint64_t flip = 0 - static_cast<std::uint64_t>(Neg(x));
            return wide::U128{(x.SignExp() ^ (flip | 0x8000)) & 0xFFFF, x.Mant() ^ flip};
        };
        const wide::U128 ka = key(a), kb = key(b);
        const int above = (ka.hi > kb.hi) | ((ka.hi == kb.hi) & (ka.lo > kb.lo));
        const int below = (ka.hi < kb.hi) | ((ka.hi == kb.hi) & (ka.lo < kb.lo));
        return above - below;
    }
    const Kind ka = KindOf(a), kb = KindOf(b);
    if (ka == Kind::NaN || ka == Kind::Invalid || kb == Kind::NaN || kb == Kind::Invalid) return 2;
    if (ka == Kind::Zero && kb == Kind::Zero) return 0;
    // the magnitude as one ordered key: exponent, then significand (a pseudo-denormal counts
    // as exponent 1)
    const auto key = [](SoftExtended x, Kind k) {
        int e = ExpField(x);
        if (e == 0 && (x.Mant() & kTop) != 0) e = 1;
        return wide::U128{k == Kind::Zero ? 0 : static_cast<std::uint64_t>(e), x.Mant()};
    };
    const wide::U128 ma = key(a, ka), mb = key(b, kb);
    const bool na = Neg(a) && ka != Kind::Zero, nb = Neg(b) && kb != Kind::Zero;
    const auto less = [](wide::U128 x, wide::U128 y) { return x.hi < y.hi || (x.hi == y.hi && x.lo < y.lo); };
    if (na != nb) return na ? -1 : 1;
    if (ma == mb) return 0;
    const bool magLess = less(ma, mb);
    return (magLess != na) ? -1 : 1;
}

SoftExtended Sqrt(SoftExtended x) {
    switch (KindOf(x)) {
    case Kind::Zero: return x;
    case Kind::Inf: return Neg(x) ? DefaultNaN() : x;
    case Kind::NaN: return Quiet(x);
    case Kind::Invalid: return DefaultNaN();
    case Kind::Finite: break;
    }
    if (Neg(x)) return DefaultNaN();
    const Unpacked u = Unpack(x);
    // x = m 2^(E - 63), E = exp - kBias. The radicand N = m 2^63 or m 2^64, whichever makes the
    // rest of the exponent even; floor(sqrt(N)) has 64 bits.
    const int e = u.exp - kBias;
    const bool odd = (e & 1) != 0;
    const wide::U128 n = odd ? wide::U128{u.m, 0} : wide::U128{u.m >> 1, u.m << 63};
    const int exp = (odd ? (e - 1) / 2 : e / 2) + kBias;  // e - 1 or e is even: exact halves
    // isqrt(N.hi) to within one, N.hi >= 2^62: the tangent at 2 of sqrt(N.hi / 2^62), which lies
    // within 6% above the root, then three of Newton's steps (each at least the integer root,
    // the error squared each time)
    const std::uint64_t top = n.hi;
    std::uint64_t t = (((top >> 33) + (1ull << 30)) * 3037000500ull) >> 31;  // 2^32 / sqrt 2, rounded up
    for (int i = 0; i < 3; ++i) t = (t + top / t) >> 1;
    // s0 = (t + 1) 2^32 > sqrt(N), within 2^-30 of it; one step at 128 bits leaves s at most a
    // few units above floor(sqrt(N)), which the square then mends. (t + 1 = 2^32: the step from
    // 2^64 is 2^63 + N.hi / 2.)
    std::uint64_t s = 0;
    if (t >= 0xFFFFFFFFull) {
        s = kTop + (top >> 1);
    } else {
        const std::uint64_t s0 = (t + 1) << 32;  // above N.hi, since N / 2^64 < sqrt(N)
        std::uint64_t rem = 0;
        const std::uint64_t q = wide::Div128By64(n, s0, rem);
        s = (s0 >> 1) + (q >> 1) + (s0 & q & 1);
    }
    const auto above = [&n](wide::U128 p) { return p.hi > n.hi || (p.hi == n.hi && p.lo > n.lo); };
    while (above(wide::Mul64(s, s))) --s;
    // N - s^2: zero for an exact root; the root is never exactly halfway, so it rounds up when
    // N - s^2 > s
    const wide::U128 sq = wide::Mul64(s, s);
    const std::uint64_t rLo = n.lo - sq.lo;
    const std::uint64_t rHi = n.hi - sq.hi - (n.lo < sq.lo ? 1 : 0);
    std::uint64_t lo = 0;
    if (rHi != 0 || rLo != 0) lo = rHi != 0 || rLo > s ? 0xC000000000000000ull : 0x4000000000000000ull;
    return RoundPack(false, exp, s, lo);
}

SoftExtended Trunc(SoftExtended x) {
    const int e0 = ExpField(x) - kBias;
    if (Normal(x) && e0 < 63) {  // |x| < 2^63: the fraction's bits cleared, all of them below 1
        const std::uint64_t whole = e0 >= 0 ? 1 : 0;
        const std::uint64_t fraction = Select(whole, (1ull << ((63 - e0) & 63)) - 1, ~0ull);
        const auto signExp = static_cast<std::uint16_t>(Select(whole, x.SignExp(), x.SignExp() & 0x8000u));
        return SoftExtended::FromBits(signExp, x.Mant() & ~fraction);
    }
    const Kind k = KindOf(x);
    if (k == Kind::NaN) return Quiet(x);
    if (k == Kind::Invalid) return DefaultNaN();
    if (k != Kind::Finite) return x;
    const Unpacked u = Unpack(x);
    const int e = u.exp - kBias;
    if (e < 0) return Zero(u.neg);
    if (e >= 63) return x;
    return Make(u.neg, u.exp, u.m & ~((1ull << (63 - e)) - 1));
}

SoftExtended Ldexp(SoftExtended x, int n) {
    const Kind k = KindOf(x);
    if (k == Kind::NaN) return Quiet(x);
    if (k == Kind::Invalid) return DefaultNaN();
    if (k != Kind::Finite) return x;
    const Unpacked u = Unpack(x);
    const int step = n > 70000 ? 70000 : n < -70000 ? -70000 : n;
    return RoundPack(u.neg, u.exp + step, u.m, 0);
}

SoftExtended Frexp(SoftExtended x, int& e) {
    e = 0;
    const Kind k = KindOf(x);
    if (k == Kind::NaN) return Quiet(x);
    if (k == Kind::Invalid) return DefaultNaN();
    if (k != Kind::Finite) return x;
    const Unpacked u = Unpack(x);
    e = u.exp - kBias + 1;
    return Make(u.neg, kBias - 1, u.m);
}

bool IsNaN(SoftExtended x) {
    const Kind k = KindOf(x);
    return k == Kind::NaN || k == Kind::Invalid;
}

bool IsFinite(SoftExtended x) {
    const Kind k = KindOf(x);
    return k == Kind::Zero || k == Kind::Finite;
}

}  // namespace MyFunc
