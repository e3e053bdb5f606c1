// atan_accuracy [MILLIONS [SEED]]: MyFunc::Atan2 on long double against a reference of 113 bits
// (__float128, argument halving and a long series, nothing shared with Atan2's table or
// pairs), over random operand pairs of several kinds, on every core. Prints the worst error in
// ulps of the extended result for each kind, how often the result is not the correctly rounded
// one, and the same for the C library's atan2l beside it. Exit 1 when an error reaches 1 ulp.
#include "util/Extended.h"
#include "bench/Random.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Quad = __float128;

// pi to 113 bits, from the two parts of its 128-bit value
const Quad kQuadPi = static_cast<Quad>(0xC90FDAA22168C235p-62L) - static_cast<Quad>(0xECE675D1FC8F8CBBp-128L);
const Quad kQuadPiOver2 = kQuadPi / 2;

Quad QuadAbs(Quad v) { return v < 0 ? -v : v; }

Quad QuadSqrt(Quad v) {  // v in [1, 2]: Newton from the double root, 53 -> 106 -> 212 bits
    Quad s = std::sqrt(static_cast<double>(v));
    for (int i = 0; i < 3; ++i) s = (s + v / s) / 2;
    return s;
}

// atan t for 0 <= t <= 1: three halvings atan t = 2 atan(t / (1 + sqrt(1 + t^2))) bring t below
// tan(pi/32), then the series runs until its terms fall below 2^-120 of the sum.
Quad QuadAtanUnit(Quad t) {
    if (t < static_cast<Quad>(0x1p-60L)) return t;  // t^3/3 is below 2^-120 of t
    for (int i = 0; i < 3; ++i) t = t / (1 + QuadSqrt(1 + t * t));
    const Quad z = t * t;
    Quad term = t;
    Quad sum = t;
    for (int n = 1; n < 200; ++n) {
        term = -term * z;
        const Quad add = term / (2 * n + 1);
        sum += add;
        if (QuadAbs(add) < sum * static_cast<Quad>(0x1p-120L)) break;
    }
    return 8 * sum;
}

// atan2 for finite y, x, not both zero
Quad QuadAtan2(long double y, long double x) {
    const Quad ax = QuadAbs(static_cast<Quad>(x));
    const Quad ay = QuadAbs(static_cast<Quad>(y));
    const bool swapped = ay > ax;
    const Quad base = QuadAtanUnit(swapped ? ax / ay : ay / ax);
    Quad v = base;
    if (swapped) v = x < 0 ? kQuadPiOver2 + base : kQuadPiOver2 - base;
    else if (std::signbit(x)) v = kQuadPi - base;
    return std::signbit(y) ? -v : v;
}

// (r - exact) in ulps of r
double UlpError(long double r, Quad exact) {
    int e = 0;
    std::frexp(r, &e);  // |r| = f 2^e, 1/2 <= f < 1
    const long double ulp = std::ldexp(1.0L, std::max(e - 64, -16445));
    return static_cast<double>((static_cast<Quad>(r) - exact) / static_cast<Quad>(ulp));
}

// Is r the exact value correctly rounded? Its neighbours lie further from the exact value.
bool CorrectlyRounded(long double r, Quad exact) {
    const Quad d = QuadAbs(static_cast<Quad>(r) - exact);
    const long double up = std::nextafter(r, HUGE_VALL);
    const long double down = std::nextafter(r, -HUGE_VALL);
    return d <= QuadAbs(static_cast<Quad>(up) - exact) && d <= QuadAbs(static_cast<Quad>(down) - exact);
}

struct Rng : bench::Xoshiro256 {
    using Xoshiro256::Xoshiro256;
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1p-53; }
};

long double RandomExtended(Rng& rng, int minExp, int maxExp) {  // a random significand, exponent in range
    const long double f = static_cast<long double>(rng.Next() | 0x8000000000000000) * 0x1p-64L;
    const long double v = std::ldexp(f, minExp + rng.Below(maxExp - minExp + 1));
    return (rng.Next() & 1) ? -v : v;
}

struct Kind {
    const char* name;
    void (*make)(Rng&, long double& y, long double& x);
};

const Kind kKinds[] = {
    {"drawing doubles (as AngleRad gets them)",
     [](Rng& rng, long double& y, long double& x) {
         const double scale = std::ldexp(1.0, rng.Below(40) - 20);
         x = static_cast<double>((rng.Unit() * 2 - 1) * scale);
         y = static_cast<double>((rng.Unit() * 2 - 1) * scale);
         if (rng.Below(8) == 0) y = std::round(static_cast<double>(y));  // whole coordinates
         if (rng.Below(8) == 0) x = std::round(static_cast<double>(x));
     }},
    {"random extended, exponents within 2^+-40",
     [](Rng& rng, long double& y, long double& x) {
         y = RandomExtended(rng, -40, 40);
         x = RandomExtended(rng, -40, 40);
     }},
    {"ratio near 1 (the octant's edge)",
     [](Rng& rng, long double& y, long double& x) {
         x = RandomExtended(rng, -20, 20);
         y = x * (1 + static_cast<long double>(rng.Unit() - 0.5) * std::ldexp(1.0L, -rng.Below(64)));
         if (rng.Next() & 1) y = -y;
     }},
    {"ratio near a step k/64 or halfway between two",
     [](Rng& rng, long double& y, long double& x) {
         const long double step = (rng.Below(129) + 0.0L) / 128;
         x = RandomExtended(rng, -5, 5);
         y = x * (step + static_cast<long double>(rng.Unit() - 0.5) * std::ldexp(1.0L, -rng.Below(64) - 8));
     }},
    {"small ratios 2^-90 .. 2^-1",
     [](Rng& rng, long double& y, long double& x) {
         x = RandomExtended(rng, 0, 0);
         y = RandomExtended(rng, -90, -1);
         if (rng.Next() & 1) std::swap(x, y);
     }},
    {"the whole range, subnormals too",
     [](Rng& rng, long double& y, long double& x) {
         y = RandomExtended(rng, -16445, 16384);
         x = RandomExtended(rng, -16445, 16384);
     }},
};

struct Worst {
    double err = 0;
    long double y = 0, x = 0;
    std::uint64_t notNearest = 0;
    // as doubles, the way AngleRad rounds them: how often the two differ, and of those how often
    // this one is the exact value's double, and how often the extended value it came from was
    // correctly rounded
    std::uint64_t doubleDiffers = 0, doubleNearest = 0, differsThoughNearest = 0;
    void Take(double e, long double yy, long double xx) {
        if (std::fabs(e) > std::fabs(err)) {
            err = e;
            y = yy;
            x = xx;
        }
    }
    void Merge(const Worst& o) {
        if (std::fabs(o.err) > std::fabs(err)) {
            err = o.err;
            y = o.y;
            x = o.x;
        }
        notNearest += o.notNearest;
        doubleDiffers += o.doubleDiffers;
        doubleNearest += o.doubleNearest;
        differsThoughNearest += o.differsThoughNearest;
    }
};

}  // namespace

int main(int argc, char** argv) {
    const double millions = argc > 1 ? std::atof(argv[1]) : 100;
    const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 20261225;
    if (!(millions > 0) || argc > 3) {
        std::fprintf(stderr, "usage: atan_accuracy [MILLIONS [SEED]]\n");
        return 64;
    }
    const auto perKind = static_cast<std::uint64_t>(millions * 1e6 / std::size(kKinds));
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::printf("Atan2 against a 113-bit reference: %" PRIu64 " pairs of each kind on %u threads, seed %" PRIu64 "\n",
                perKind, threads, seed);
    bool fail = false;
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t kind = 0; kind < std::size(kKinds); ++kind) {
        Worst ours;
        Worst libc;
        std::mutex mutex;
        std::vector<std::thread> pool;
        for (unsigned t = 0; t < threads; ++t) {
            pool.emplace_back([&, t] {
                Rng rng(seed * 1000003 + kind * 7919 + t);
                Worst o;
                Worst l;
                const std::uint64_t n = perKind / threads + (t < perKind % threads ? 1 : 0);
                for (std::uint64_t i = 0; i < n; ++i) {
                    long double y = 0;
                    long double x = 0;
                    kKinds[kind].make(rng, y, x);
                    if (y == 0 && x == 0) continue;
                    const Quad exact = QuadAtan2(y, x);
                    const long double r = MyFunc::Atan2(y, x);
                    o.Take(UlpError(r, exact), y, x);
                    if (!CorrectlyRounded(r, exact)) ++o.notNearest;
                    const long double c = std::atan2(y, x);
                    l.Take(UlpError(c, exact), y, x);
                    if (!CorrectlyRounded(c, exact)) ++l.notNearest;
                    if (static_cast<double>(r) != static_cast<double>(c)) {
                        const auto nearest = static_cast<double>(exact);
                        ++o.doubleDiffers;
                        ++l.doubleDiffers;
                        if (static_cast<double>(r) == nearest) ++o.doubleNearest;
                        if (static_cast<double>(c) == nearest) ++l.doubleNearest;
                        if (CorrectlyRounded(r, exact)) ++o.differsThoughNearest;
                        if (CorrectlyRounded(c, exact)) ++l.differsThoughNearest;
                    }
                }
                const std::lock_guard<std::mutex> lock(mutex);
                ours.Merge(o);
                libc.Merge(l);
            });
        }
        for (auto& th : pool) th.join();
        std::printf("  %-42s Atan2 worst %.6f ulp (y %La, x %La), %" PRIu64 " not nearest; atan2l worst %.6f ulp, %" PRIu64
                    " not nearest\n",
                    kKinds[kind].name, ours.err, ours.y, ours.x, ours.notNearest, libc.err, libc.notNearest);
        if (ours.doubleDiffers != 0) {
            std::printf("  %-42s as doubles %" PRIu64 " differ from atan2l's: Atan2's is the exact value's nearest double in %" PRIu64
                        ", atan2l's in %" PRIu64 "; atan2l's extended value was correctly rounded in %" PRIu64 " of them\n",
                        "", ours.doubleDiffers, ours.doubleNearest, libc.doubleNearest, libc.differsThoughNearest);
        }
        if (!(std::fabs(ours.err) < 1)) fail = true;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.1f s; %s\n", seconds, fail ? "an error of 1 ulp or more" : "every error below 1 ulp");
    return fail ? 1 : 0;
}
