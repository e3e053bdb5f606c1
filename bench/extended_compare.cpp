// extended_compare [COUNT [SEED [SINCOS_COUNT]]]: MyFunc::SoftExtended against the x87 hardware,
// operation by operation, bit for bit: COUNT operand pairs for each (a billion by default, 1e7 and
// the like accepted; SINCOS_COUNT for SinL and CosL), on every core, after a fixed table of hard
// cases. The operands come from generators
// that hit the hard cases often: random bit patterns, near-equal exponents, halfway and tie cases,
// the subnormal boundary, overflow, signed zeros, NaN and infinity. Then one thread times each
// operation on ordinary operands, portable form and hardware. Exit 1 on any difference, printing
// the first few; 64 for bad usage.
#include "bench/ExtendedCheck.h"
#include "bench/Random.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using extcheck::Input;
using extcheck::Op;
using extcheck::Raw80;
using extcheck::Result;
using extcheck::SoftExtended;

constexpr int kBias = 16383;
constexpr std::uint64_t kTop = 1ull << 63;

struct Rng : bench::Xoshiro256 {
    using Xoshiro256::Xoshiro256;
    int Below(int n) { return static_cast<int>((Next() >> 32) * static_cast<std::uint64_t>(n) >> 32); }
    int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }  // lo <= r <= hi
    bool Coin() { return (Next() >> 63) != 0; }
};

// A value with the integer bit as the exponent field asks: clear for zeros and subnormals.
Raw80 Canonical(bool neg, int exp, std::uint64_t m) {
    exp = std::clamp(exp, 0, 0x7FFE);
    m = exp == 0 ? m & ~kTop : m | kTop;
    return {static_cast<std::uint16_t>((neg ? 0x8000 : 0) | exp), m};
}

// A significand of k bits, its lowest set.
std::uint64_t ShortMantissa(Rng& rng, int k) {
    const std::uint64_t low = 1ull << (64 - k);
    return ((rng.Next() | kTop) & ~(low - 1)) | low;
}

// Significands with structure: runs of ones and zeros, few bits, short ones, all ones.
std::uint64_t Mantissa(Rng& rng) {
    switch (rng.Below(8)) {
    case 0:
    case 1:
    case 2: return rng.Next() | kTop;
    case 3: {  // a few bits
        std::uint64_t m = kTop;
        for (int n = rng.Between(0, 3); n > 0; --n) m |= 1ull << rng.Below(63);
        return m;
    }
    case 4: {  // a run of ones from bit lo to bit hi, over random bits or zeros
        const int lo = rng.Below(64);
        const int hi = rng.Between(lo, 63);
        const std::uint64_t run = (hi == 63 ? ~0ull : (1ull << (hi + 1)) - 1) & ~((1ull << lo) - 1);
        return (rng.Coin() ? run : (rng.Next() | run)) | kTop;
    }
    case 5: {  // a run of zeros
        const int lo = rng.Below(63);
        const int hi = rng.Between(lo, 62);
        const std::uint64_t run = ((1ull << (hi + 1)) - 1) & ~((1ull << lo) - 1);
        return (rng.Coin() ? ~run : (rng.Next() & ~run)) | kTop;
    }
    case 6: return ShortMantissa(rng, rng.Between(1, 64));
    default: return rng.Coin() ? ~0ull : kTop;
    }
}

// The values every generator mixes in: zeros, infinities, NaNs, the ends of each range.
const Raw80 kSpecials[] = {
    {0x0000, 0},                       // +0
    {0x8000, 0},                       // -0
    {0x7FFF, kTop},                    // +inf
    {0xFFFF, kTop},                    // -inf
    {0xFFFF, 0xC000000000000000},      // the default NaN
    {0x7FFF, 0xC000000000000000},      // a quiet NaN
    {0x7FFF, 0xC000000000000001},      // quiet, a payload
    {0xFFFF, 0xFFFFFFFFFFFFFFFF},      // quiet, all ones
    {0x7FFF, 0x8000000000000001},      // signalling
    {0xFFFF, 0xBFFFFFFFFFFFFFFF},      // signalling, the largest
    {0x0000, 1},                       // the least subnormal
    {0x8000, 0x7FFFFFFFFFFFFFFF},      // the largest subnormal, negative
    {0x0001, kTop},                    // the least normal
    {0x8001, 0x8000000000000001},
    {0x7FFE, 0xFFFFFFFFFFFFFFFF},      // the largest finite
    {0xFFFE, 0xFFFFFFFFFFFFFFFF},
    {0x3FFF, kTop},                    // 1
    {0xBFFF, kTop},                    // -1
    {0x3FFE, kTop},                    // 1/2
    {0x0000, kTop},                    // a pseudo-denormal
    {0x3FFF, 0x4000000000000000},      // an unnormal
    {0x7FFF, 0},                       // a pseudo-infinity
    {0x7FFF, 0x4000000000000000},      // a pseudo-NaN
};

Raw80 Special(Rng& rng) { return kSpecials[rng.Below(static_cast<int>(std::size(kSpecials)))]; }

// Any value, with the hard ones often.
Raw80 Value(Rng& rng) {
    const bool neg = rng.Coin();
    switch (rng.Below(16)) {
    case 0: return {static_cast<std::uint16_t>(rng.Next()), rng.Next()};  // any 80 bits
    case 1:
    case 2: return Special(rng);
    case 3:
    case 4: return Canonical(neg, rng.Below(0x7FFF), rng.Next());  // the whole range
    case 5:
    case 6: return Canonical(neg, rng.Between(0, 3), rng.Coin() ? rng.Next() : Mantissa(rng) >> rng.Below(64));
    case 7: return Canonical(neg, rng.Between(0x7FFA, 0x7FFE), Mantissa(rng));  // near overflow
    case 8: {  // small integers and halves
        const int k = rng.Between(-1000, 1000);
        const long double v = rng.Coin() ? k : k + 0.5L;
        return extcheck::RawOf(v);
    }
    default: return Canonical(neg, kBias + rng.Between(-80, 80), Mantissa(rng));  // the common range
    }
}

int ExpOf(Raw80 v) { return v.signExp & 0x7FFF; }

Input AddPair(Rng& rng) {
    Input in{Value(rng), Value(rng), 0};
    const int e = ExpOf(in.a);
    if (e == 0x7FFF) return in;
    switch (rng.Below(8)) {
    case 0:
    case 1:
    case 2: break;
    case 3:
    case 4: {  // near-equal exponents, often of opposite signs: cancellation
        const std::uint64_t m = rng.Coin() ? in.a.mant + static_cast<std::uint64_t>(rng.Between(-4, 4)) : Mantissa(rng);
        in.b = Canonical(rng.Coin(), e + rng.Between(-2, 2), m);
        break;
    }
    case 5:
    case 6:  // the smaller just within or beyond the round bit
        in.b = Canonical(rng.Coin(), e - rng.Between(60, 70), Mantissa(rng));
        break;
    default:  // one bit at the round position: a tie, or just off one
        in.b = Canonical(rng.Coin(), e - rng.Between(64, 65), rng.Coin() ? kTop : kTop | rng.Between(1, 3));
        break;
    }
    return in;
}

Input MulPair(Rng& rng) {
    Input in{Value(rng), Value(rng), 0};
    switch (rng.Below(8)) {
    case 0:
    case 1:
    case 2: break;
    case 3:
    case 4: {  // k1 + k2 bits near 65: the product lies on or next to a halfway point
        const int k1 = rng.Between(2, 63);
        const int k2 = std::clamp(65 - k1 + rng.Between(-1, 1), 1, 64);
        in.a = Canonical(rng.Coin(), kBias + rng.Between(-40, 40), ShortMantissa(rng, k1));
        in.b = Canonical(rng.Coin(), kBias + rng.Between(-40, 40), ShortMantissa(rng, k2));
        break;
    }
    case 5:
    case 6: {  // the product near or below the least normal
        const int ea = rng.Between(1, 0x7FFE);
        in.a = Canonical(rng.Coin(), ea, Mantissa(rng));
        in.b = Canonical(rng.Coin(), kBias - ea + rng.Between(-68, 3), rng.Coin() ? Mantissa(rng) : ShortMantissa(rng, rng.Between(1, 64)));
        break;
    }
    default: {  // near overflow
        const int ea = rng.Between(kBias, 0x7FFE);
        in.a = Canonical(rng.Coin(), ea, Mantissa(rng));
        in.b = Canonical(rng.Coin(), 0x7FFE + kBias - ea + rng.Between(-2, 2), Mantissa(rng));
        break;
    }
    }
    return in;
}

Input DivPair(Rng& rng) {
    Input in{Value(rng), Value(rng), 0};
    switch (rng.Below(8)) {
    case 0:
    case 1:
    case 2: break;
    case 3:
    case 4: {  // a = q b, or that halved: the quotient exact or next to a halfway point
        const int k = rng.Between(1, 40);
        const std::uint64_t b = (rng.Next() >> (64 - k)) | (1ull << (k - 1)) | 1;  // odd, k bits
        const std::uint64_t q = (rng.Next() >> k) | (1ull << (64 - k)) | 1;         // odd, 65 - k bits
        unsigned __int128 p = static_cast<unsigned __int128>(q) * b;
        while ((p >> 64) != 0) p >>= 1;
        std::uint64_t a = static_cast<std::uint64_t>(p) + static_cast<std::uint64_t>(rng.Between(-1, 1));
        if ((a & kTop) == 0) a <<= __builtin_clzll(a | 1);
        const int bShift = __builtin_clzll(b);
        in.a = Canonical(rng.Coin(), kBias + rng.Between(-40, 40), a);
        in.b = Canonical(rng.Coin(), kBias + rng.Between(-40, 40), b << bShift);
        break;
    }
    case 5:
    case 6: {  // the quotient near or below the least normal
        const int ea = rng.Between(1, 0x7FFE);
        in.a = Canonical(rng.Coin(), ea, Mantissa(rng));
        in.b = Canonical(rng.Coin(), ea + kBias + rng.Between(-3, 68), Mantissa(rng));
        break;
    }
    default: {  // near overflow
        const int eb = rng.Between(1, kBias);
        in.b = Canonical(rng.Coin(), eb, Mantissa(rng));
        in.a = Canonical(rng.Coin(), 0x7FFE - kBias + eb + rng.Between(-2, 2), Mantissa(rng));
        break;
    }
    }
    return in;
}

Input ComparePair(Rng& rng) {
    Input in{Value(rng), Value(rng), 0};
    switch (rng.Below(4)) {
    case 0: break;
    case 1: in.b = in.a; break;
    case 2: in.b = {static_cast<std::uint16_t>(in.a.signExp ^ 0x8000), in.a.mant}; break;  // -0 and +0 too
    default: in.b = {in.a.signExp, in.a.mant + static_cast<std::uint64_t>(rng.Between(-1, 1))}; break;
    }
    return in;
}

Input OneValue(Rng& rng) { return {Value(rng), {}, 0}; }

// Squares of 65-bit odd numbers cut to 64 bits: their square roots lie next to halfway points.
Input SqrtInput(Rng& rng) {
    if (rng.Coin()) return OneValue(rng);
    const std::uint64_t low = rng.Next() | 1;  // M = 2^64 + low
    const unsigned __int128 sq = static_cast<unsigned __int128>(low) * low;
    // M^2 = 2^128 + low 2^65 + low^2, in three words
    const std::uint64_t w0 = static_cast<std::uint64_t>(sq);
    std::uint64_t w1 = static_cast<std::uint64_t>(sq >> 64);
    const std::uint64_t add = low << 1;
    std::uint64_t w2 = 1 + (low >> 63);
    w1 += add;
    if (w1 < add) ++w2;
    std::uint64_t m = w2 >= 2 ? (w2 << 62) | (w1 >> 2) : (w2 << 63) | (w1 >> 1);
    m += static_cast<std::uint64_t>(rng.Between(-1, 1)) + (w0 >> 63);  // cut, or rounded up, and a neighbour
    return {Canonical(false, rng.Between(1, 0x7FFE), m | kTop), {}, 0};
}

// Values around integers: halves, the last fraction bits, the edges of int, int64 and uint64.
Input IntegerInput(Rng& rng) {
    switch (rng.Below(4)) {
    case 0: return OneValue(rng);
    case 1: return {Canonical(rng.Coin(), kBias + rng.Between(-2, 66), Mantissa(rng)), {}, 0};
    case 2: {
        const int top = rng.Between(0, 3);
        const int exps[] = {kBias + 31, kBias + 63, kBias + 64, kBias + 30};
        return {Canonical(rng.Coin(), exps[top] + rng.Between(-1, 0),
                          kTop + static_cast<std::uint64_t>(rng.Between(-2, 2)) * (1ull << rng.Below(40))),
                {},
                0};
    }
    default: {
        const long double v = static_cast<long double>(static_cast<std::int64_t>(rng.Next()) >> rng.Below(64)) +
                              (rng.Coin() ? 0.5L : 0.0L);
        return {extcheck::RawOf(v), {}, 0};
    }
    }
}

// Extended values that round to a double on or next to a halfway point, or near the double range's ends.
Input ToDoubleInput(Rng& rng) {
    switch (rng.Below(4)) {
    case 0: return OneValue(rng);
    case 1: {
        const std::uint64_t tail = rng.Coin() ? 0x400 : 0x400 + static_cast<std::uint64_t>(rng.Between(-1, 1));
        return {Canonical(rng.Coin(), kBias + rng.Between(-100, 100), ((rng.Next() | kTop) & ~0x7FFull) | tail), {}, 0};
    }
    case 2:  // the subnormal doubles and below
        return {Canonical(rng.Coin(), kBias - 1022 - rng.Between(-2, 66), Mantissa(rng)), {}, 0};
    default:  // the largest doubles and above
        return {Canonical(rng.Coin(), kBias + 1023 + rng.Between(-1, 1), Mantissa(rng)), {}, 0};
    }
}

Input LdexpInput(Rng& rng) {
    Input in = OneValue(rng);
    const int e = ExpOf(in.a);
    int n = 0;
    switch (rng.Below(6)) {
    case 0: n = rng.Between(-80, 80); break;
    case 1: n = static_cast<int>(rng.Next()); break;
    case 2: n = rng.Coin() ? INT_MAX - rng.Below(3) : INT_MIN + rng.Below(3); break;
    case 3:
    case 4: n = rng.Between(-68, 3) - e; break;  // onto the subnormal boundary
    default: n = 0x7FFE - e + rng.Between(-2, 2); break;
    }
    in.bits = static_cast<std::uint32_t>(n);
    return in;
}

Input DoubleInput(Rng& rng) {
    std::uint64_t bits = rng.Next();
    switch (rng.Below(4)) {
    case 0: bits &= 0x800FFFFFFFFFFFFF; break;                       // zero and subnormal
    case 1: bits |= 0x7FF0000000000000; break;                       // infinity and NaN
    case 2: bits &= rng.Coin() ? 0xFFF0000000000000 : ~0ull; break;  // powers of two, infinity
    default: break;
    }
    return {{}, {}, bits};
}

Input IntegerBitsInput(Rng& rng) {
    std::uint64_t bits = rng.Next();
    switch (rng.Below(4)) {
    case 0: bits >>= rng.Below(64); break;
    case 1: bits = static_cast<std::uint64_t>(rng.Between(-3, 3)); break;
    case 2: bits = (1ull << rng.Below(64)) + static_cast<std::uint64_t>(rng.Between(-1, 1)); break;
    default: break;
    }
    return {{}, {}, bits};
}

Input AtanPair(Rng& rng) {
    Input in{Value(rng), Value(rng), 0};
    switch (rng.Below(4)) {
    case 0:
    case 1: break;
    case 2:  // ratios near 1 and near the table's steps
        in.a = Canonical(rng.Coin(), kBias + rng.Between(-30, 30), Mantissa(rng));
        in.b = Canonical(rng.Coin(), ExpOf(in.a) - rng.Between(-1, 7), Mantissa(rng));
        break;
    default:  // exponents apart by about the point where the ratio alone is the result
        in.a = Canonical(rng.Coin(), rng.Between(0, 0x7FFE), Mantissa(rng));
        in.b = Canonical(rng.Coin(), ExpOf(in.a) + (rng.Coin() ? 1 : -1) * rng.Between(76, 84), Mantissa(rng));
        break;
    }
    return in;
}

Input TrigInput(Rng& rng) {
    if (rng.Coin()) return OneValue(rng);
    return {Canonical(rng.Coin(), kBias + rng.Between(-40, 100), Mantissa(rng)), {}, 0};
}

using Generator = Input (*)(Rng&);

Generator GeneratorFor(const std::string& name) {
    if (name == "+" || name == "-") return AddPair;
    if (name == "*") return MulPair;
    if (name == "/") return DivPair;
    if (name == "== != < <= > >=") return ComparePair;
    if (name == "Sqrt") return SqrtInput;
    if (name == "Trunc" || name == "to int" || name == "to int64" || name == "to uint64") return IntegerInput;
    if (name == "to double") return ToDoubleInput;
    if (name == "Ldexp") return LdexpInput;
    if (name == "from double") return DoubleInput;
    if (name == "from int" || name == "from int64" || name == "from uint64") return IntegerBitsInput;
    if (name == "Atan2") return AtanPair;
    if (name == "SinL" || name == "CosL") return TrigInput;
    return OneValue;
}

// Hard cases every run checks first, each against every operation: pairs of the specials, and
// the tie cases written out.
std::vector<Input> FixedCases() {
    std::vector<Input> cases;
    for (const Raw80& a : kSpecials)
        for (const Raw80& b : kSpecials) cases.push_back({a, b, 0});
    const Raw80 one = {0x3FFF, kTop};
    const Raw80 ties[] = {
        {0x3FBF, kTop},                // 2^-64: 1 + it is a tie, rounded to even
        {0x3FBF, kTop | 1},            // just above the tie
        {0x3FBE, 0xFFFFFFFFFFFFFFFF},  // just below
        {0x3FFF, 0x8000000000000001},  // 1 + ulp
        {0x3FFF, 0xFFFFFFFFFFFFFFFF},  // 2 - ulp
        {0x0001, 0xFFFFFFFFFFFFFFFF},  // the least normal's neighbour
        {0x3FFF, 0xC000000000000000},  // 1.5: ties of Trunc and the conversions
        {0x401D, 0xFFFFFFFF00000000},  // 2^31 - 1 ... 2^31 edges of int
        {0x401E, kTop},                // 2^31
        {0x403D, 0xFFFFFFFFFFFFFFFF},  // 2^63 - 1
        {0x403E, kTop},                // 2^63
        {0xC03E, kTop},                // -2^63
        {0x403E, 0xFFFFFFFFFFFFFFFF},  // 2^64 - 1
        {0x3C00, 0x8000000000000400},  // a double's halfway point in its subnormal range
        {0x43FE, 0xFFFFFFFFFFFFF800},  // the double's overflow threshold
        {0x43FE, 0xFFFFFFFFFFFFF7FF},
    };
    for (const Raw80& a : ties) {
        cases.push_back({one, a, 0});
        cases.push_back({a, one, 0});
        cases.push_back({a, a, 0});
        for (const Raw80& b : kSpecials) cases.push_back({a, b, 0});
    }
    const std::uint64_t words[] = {0, 1, 0xFFFFFFFFFFFFFFFF, 0x7FFFFFFF, 0x80000000, 0x7FFFFFFFFFFFFFFF,
                                   0x8000000000000000, 0x7FF0000000000000, 0x7FF0000000000001,
                                   0x7FF8000000000000, 0xFFF0000000000000, 0x0000000000000001,
                                   0x000FFFFFFFFFFFFF, 0x0010000000000000, 16383, 16446, 0xFFFFC002};
    for (std::size_t i = 0; i < cases.size(); ++i) cases[i].bits = words[i % std::size(words)];
    for (const std::uint64_t w : words)
        for (const Raw80& a : kSpecials) cases.push_back({a, a, w});
    return cases;
}

struct Difference {
    std::string op;
    Input in;
    Result soft, hard;
};

struct Findings {
    std::mutex mutex;
    std::vector<Difference> first;
    std::atomic<std::uint64_t> count{0};
    void Add(const Op& op, const Input& in, const Result& soft, const Result& hard) {
        if (count.fetch_add(1) >= 10) return;
        const std::lock_guard<std::mutex> lock(mutex);
        first.push_back({op.name, in, soft, hard});
    }
};

// Checks one input; true when both forms agree (or the operation does not apply).
bool Check(const Op& op, const Input& in, Findings& findings) {
    if (op.applies != nullptr && !op.applies(in)) return true;
    const Result soft = op.soft(in);
    const Result hard = op.hard(in);
    if (soft == hard) return true;
    findings.Add(op, in, soft, hard);
    return false;
}

// ---- timing: one thread, ordinary operands, each form on the same values

volatile std::uint64_t gSink;

template <class F>
double NsPer(F f, int n) {
    std::uint64_t sink = 0;
    double best = 1e300;
    for (int rep = 0; rep < 5; ++rep) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < n; ++i) sink += f(i);
        const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / n;
        best = std::min(best, ns);
    }
    gSink = sink;
    return best;
}

template <class T>
std::uint64_t Word(T v) {
    return extcheck::Of(v).w0;
}

void Timings() {
    using S = SoftExtended;
    constexpr int kN = 1 << 16;
    Rng rng(12345);
    std::vector<long double> hx(kN), hy(kN);
    std::vector<S> sx(kN), sy(kN);
    std::vector<double> dv(kN);
    std::vector<int> nv(kN);
    for (int i = 0; i < kN; ++i) {  // finite values of every size a drawing uses, positive and negative
        const Raw80 a = Canonical(rng.Coin(), kBias + rng.Between(-30, 30), rng.Next());
        const Raw80 b = Canonical(rng.Coin(), kBias + rng.Between(-30, 30), rng.Next());
        hx[i] = extcheck::ToLd(a);
        hy[i] = extcheck::ToLd(b);
        sx[i] = S::FromBits(a.signExp, a.mant);
        sy[i] = S::FromBits(b.signExp, b.mant);
        dv[i] = static_cast<double>(hx[i]);
        nv[i] = rng.Between(-40, 40);
    }
    std::printf("\nns per operation, one thread, on finite operands of 2^-30 .. 2^30 (best of 5 runs of %d):\n", kN);
    std::printf("  %-16s %10s %10s %8s\n", "operation", "portable", "hardware", "ratio");
    auto row = [](const char* name, double soft, double hard) {
        std::printf("  %-16s %10.2f %10.2f %8.1f\n", name, soft, hard, soft / hard);
    };
    using namespace MyFunc;
    row("+", NsPer([&](int i) { return Word(sx[i] + sy[i]); }, kN), NsPer([&](int i) { return Word(hx[i] + hy[i]); }, kN));
    row("-", NsPer([&](int i) { return Word(sx[i] - sy[i]); }, kN), NsPer([&](int i) { return Word(hx[i] - hy[i]); }, kN));
    row("*", NsPer([&](int i) { return Word(sx[i] * sy[i]); }, kN), NsPer([&](int i) { return Word(hx[i] * hy[i]); }, kN));
    row("/", NsPer([&](int i) { return Word(sx[i] / sy[i]); }, kN), NsPer([&](int i) { return Word(hx[i] / hy[i]); }, kN));
    row("<", NsPer([&](int i) { return std::uint64_t{sx[i] < sy[i]}; }, kN),
        NsPer([&](int i) { return std::uint64_t{hx[i] < hy[i]}; }, kN));
    row("Sqrt", NsPer([&](int i) { return Word(Sqrt(Abs(sx[i]))); }, kN),
        NsPer([&](int i) { return Word(Sqrt(Abs(hx[i]))); }, kN));
    row("Trunc", NsPer([&](int i) { return Word(Trunc(sx[i])); }, kN), NsPer([&](int i) { return Word(Trunc(hx[i])); }, kN));
    row("Ldexp", NsPer([&](int i) { return Word(Ldexp(sx[i], nv[i])); }, kN),
        NsPer([&](int i) { return Word(Ldexp(hx[i], nv[i])); }, kN));
    row("Frexp", NsPer([&](int i) { int e = 0; return Word(Frexp(sx[i], e)) + static_cast<unsigned>(e); }, kN),
        NsPer([&](int i) { int e = 0; return Word(Frexp(hx[i], e)) + static_cast<unsigned>(e); }, kN));
    row("to double", NsPer([&](int i) { return extcheck::BitsOf(static_cast<double>(sx[i])); }, kN),
        NsPer([&](int i) { return extcheck::BitsOf(static_cast<double>(hx[i])); }, kN));
    row("from double", NsPer([&](int i) { return Word(S(dv[i])); }, kN),
        NsPer([&](int i) { return Word(static_cast<long double>(dv[i])); }, kN));
    row("to int", NsPer([&](int i) { return static_cast<std::uint64_t>(static_cast<int>(sx[i])); }, kN),
        NsPer([&](int i) { return static_cast<std::uint64_t>(extcheck::HardToInt32(hx[i])); }, kN));
    row("SinL", NsPer([&](int i) { return Word(SinL(sx[i])); }, kN / 16),
        NsPer([&](int i) { return Word(SinL(hx[i])); }, kN / 16));
    row("CosL", NsPer([&](int i) { return Word(CosL(sx[i])); }, kN / 16),
        NsPer([&](int i) { return Word(CosL(hx[i])); }, kN / 16));
    row("Atan2", NsPer([&](int i) { return Word(Atan2(sy[i], sx[i])); }, kN / 16),
        NsPer([&](int i) { return Word(Atan2(hy[i], hx[i])); }, kN / 16));
}

std::string Hex(const Raw80& r) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04X:%016" PRIX64, r.signExp, r.mant);
    return buf;
}

}  // namespace

int main(int argc, char** argv) {
    const double countArg = argc > 1 ? std::strtod(argv[1], nullptr) : 1e9;
    const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 20261225;
    const double sinCosArg = argc > 3 ? std::strtod(argv[3], nullptr) : countArg;
    if (argc > 4 || !(countArg >= 1) || countArg > 1e15 || !(sinCosArg >= 1) || sinCosArg > 1e15) {
        std::fprintf(stderr, "usage: extended_compare [COUNT [SEED [SINCOS_COUNT]]]\n"
                             "  COUNT operand pairs per operation; SINCOS_COUNT (default COUNT) for SinL and\n"
                             "  CosL, which are made of the operations checked before them\n");
        return 64;
    }
    const auto count = static_cast<std::uint64_t>(countArg);
    const auto sinCosCount = static_cast<std::uint64_t>(sinCosArg);
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    const std::vector<Op> ops = extcheck::Operations();
    Findings findings;

    const std::vector<Input> fixed = FixedCases();
    std::uint64_t fixedChecks = 0;
    for (const Op& op : ops)
        for (const Input& in : fixed) {
            Check(op, in, findings);
            ++fixedChecks;
        }
    std::printf("SoftExtended against the x87 hardware: %zu fixed hard cases for each of %zu operations (%" PRIu64
                " checks), %" PRIu64 " differences\n",
                fixed.size(), ops.size(), fixedChecks, findings.count.load());
    std::printf("then %" PRIu64 " random operand pairs for each (SinL and CosL %" PRIu64 "), on %u threads, seed %" PRIu64
                ":\n", count, sinCosCount, threads, seed);

    const auto all = std::chrono::steady_clock::now();
    for (std::size_t k = 0; k < ops.size(); ++k) {
        const Op& op = ops[k];
        const Generator gen = GeneratorFor(op.name);
        const std::string_view name = op.name;
        const std::uint64_t pairs = name == "SinL" || name == "CosL" ? sinCosCount : count;
        const std::uint64_t before = findings.count.load();
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> pool;
        for (unsigned t = 0; t < threads; ++t) {
            pool.emplace_back([&, t] {
                Rng rng(seed * 0x100000001B3 + k * 1000 + t);
                const std::uint64_t n = pairs / threads + (t < pairs % threads ? 1 : 0);
                for (std::uint64_t i = 0; i < n; ++i) Check(op, gen(rng), findings);
            });
        }
        for (auto& th : pool) th.join();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("  %-16s %14" PRIu64 " pairs %8" PRIu64 " differences %8.1f s %9.1f M/s\n", op.name, pairs,
                    findings.count.load() - before, s, static_cast<double>(pairs) / s / 1e6);
        std::fflush(stdout);
    }
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - all).count();
    std::printf("%.1f s in all\n", total);

    Timings();

    if (findings.count.load() == 0) {
        std::printf("\nno difference\n");
        return 0;
    }
    std::printf("\n%" PRIu64 " differences; the first:\n", findings.count.load());
    for (const Difference& d : findings.first) {
        std::printf("  %s a %s b %s word %016" PRIX64 ": portable %016" PRIX64 " %016" PRIX64 ", hardware %016" PRIX64
                    " %016" PRIX64 "\n",
                    d.op.c_str(), Hex(d.in.a).c_str(), Hex(d.in.b).c_str(), d.in.bits, d.soft.w0, d.soft.w1,
                    d.hard.w0, d.hard.w1);
    }
    return 1;
}
