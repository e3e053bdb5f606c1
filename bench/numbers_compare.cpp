// The fast StrToD and DToStr against the reference versions, value by value: the same text for
// every double written and the same bits for every text read. Hundreds of millions of values by
// default, from families that reach every path: random bit patterns, drawing values, every power
// of ten and its neighbours, exact and near ties at the fifteenth digit, subnormals and the edges
// of the fixed-point notation.
//
//   numbers_compare [MILLIONS [SEED]]   about MILLIONS million values (default 300); exit 1 on a mismatch
#include <atomic>
#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "util/MyFunc.h"
#include "util/NumbersDetail.h"
#include "tests/NumbersReference.h"

namespace {

std::mutex g_print;
std::atomic<long long> g_mismatches{0};

std::string Narrow(std::u16string_view s) {
    std::string out;
    for (char16_t c : s) out.push_back(c < 128 ? static_cast<char>(c) : '?');
    return out;
}

std::string Hex(double x) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::hex);
    return std::string(buf, r.ptr);
}

void Mismatch(const char* what, const std::string& detail) {
    if (g_mismatches.fetch_add(1) < 20) {
        std::lock_guard<std::mutex> lock(g_print);
        std::printf("MISMATCH %s: %s\n", what, detail.c_str());
    }
}

// The list form against the texts one by one: every seven values of a thread are also written as
// one list, which must give their texts joined by blanks (seven: across the groups it works in).
void CheckList(double x, std::u16string_view single) {
    constexpr int kList = 7;
    thread_local double values[kList];
    thread_local int count = 0;
    thread_local std::u16string joined;
    if (count > 0) joined += u' ';
    joined += single;
    values[count++] = x;
    if (count < kList) return;
    char16_t out[kList * (MyFunc::kDToStrMaxUnits + 1)];
    const std::u16string_view list(out, static_cast<std::size_t>(MyFunc::DToStrTo(values, kList, out)));
    if (list != joined) {
        std::string detail = "list ";
        detail.append(Narrow(list)).append(" one by one ").append(Narrow(joined));
        Mismatch("list of DToStr", detail);
    }
    count = 0;
    joined.clear();
}

// One value written by both, and in a list; the fast text read back by both.
void CheckWrite(double x) {
    char16_t fast[MyFunc::kDToStrMaxUnits];
    const int n = MyFunc::DToStrTo(x, fast);
    const std::u16string_view text(fast, static_cast<std::size_t>(n));
    const std::u16string reference = testing_support::Reference::DToStr(x);
    if (text != reference) {
        std::string detail = Hex(x);
        detail.append(" fast ").append(Narrow(text)).append(" reference ").append(Narrow(reference));
        Mismatch("DToStr", detail);
    }
    CheckList(x, text);
}

void CheckRead(std::u16string_view text) {
    const double fast = MyFunc::StrToD(text);
    const double reference = testing_support::Reference::StrToD(text);
    if (std::bit_cast<std::uint64_t>(fast) != std::bit_cast<std::uint64_t>(reference)) {
        std::string detail = "text ";
        detail.append(Narrow(text)).append(" fast ").append(Hex(fast)).append(" reference ").append(Hex(reference));
        Mismatch("StrToD", detail);
    }
    // the reader's form for ASCII bytes, where the text is ASCII
    std::string bytes;
    for (const char16_t c : text) {
        if (c >= 0x80) return;
        bytes += static_cast<char>(c);
    }
    const double ascii = MyFunc::detail::StrToDAscii(bytes);
    if (std::bit_cast<std::uint64_t>(ascii) != std::bit_cast<std::uint64_t>(reference)) {
        std::string detail = "text ";
        detail.append(bytes).append(" ASCII ").append(Hex(ascii)).append(" reference ").append(Hex(reference));
        Mismatch("StrToDAscii", detail);
    }
    // and its form that reads past the end, which digits there must not change
    const std::string padded = bytes + "79797979";
    const double past = MyFunc::detail::StrToDAsciiPadded(std::string_view(padded.data(), bytes.size()));
    if (std::bit_cast<std::uint64_t>(past) != std::bit_cast<std::uint64_t>(reference)) {
        std::string detail = "text ";
        detail.append(bytes).append(" padded ").append(Hex(past)).append(" reference ").append(Hex(reference));
        Mismatch("StrToDAsciiPadded", detail);
    }
    // and its form for the four numbers of a line
    const std::string_view others = "1 -2.5 3 79797979";  // padded as the texts must be
    const std::string_view texts[4] = {others.substr(0, 1), std::string_view(padded.data(), bytes.size()),
                                       others.substr(2, 4), others.substr(7, 1)};
    double four[4];
    MyFunc::detail::StrToDAsciiPadded(texts, 4, four);
    if (std::bit_cast<std::uint64_t>(four[1]) != std::bit_cast<std::uint64_t>(reference)) {
        std::string detail = "text ";
        detail.append(bytes).append(" four at once ").append(Hex(four[1])).append(" reference ").append(Hex(reference));
        Mismatch("StrToDAsciiPadded of four", detail);
    }
}

std::u16string Widen(const char* b, const char* e) { return std::u16string(b, e); }

// Texts of x as other programs write it: shortest, seventeen digits, fixed with a few decimals.
void CheckReadOf(double x, std::mt19937_64& rng) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, x);
    CheckRead(Widen(buf, r.ptr));
    r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, static_cast<int>(rng() % 25));
    CheckRead(Widen(buf, r.ptr));
    if (std::fabs(x) < 1e20) {
        r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, static_cast<int>(rng() % 20));
        CheckRead(Widen(buf, r.ptr));
    }
}

// steps doubles up (or down, when negative) from x: its bits counted on for a nonzero finite x.
double Next(double x, int steps) {
    if (x == 0 || !std::isfinite(x)) {
        for (; steps > 0; --steps) x = std::nextafter(x, std::numeric_limits<double>::infinity());
        for (; steps < 0; ++steps) x = std::nextafter(x, -std::numeric_limits<double>::infinity());
        return x;
    }
    const auto bits = std::bit_cast<std::int64_t>(x);
    return std::bit_cast<double>(x > 0 ? bits + steps : bits - steps);
}

// A random text of digits, a point, signs and an exponent; now and then something that is no number.
std::u16string RandomText(std::mt19937_64& rng) {
    std::u16string s;
    const std::uint64_t bits = rng();
    if (bits % 16 == 0) s += u"  ";
    if (bits % 5 == 0) s += (bits >> 8) % 2 ? u'-' : u'+';
    const int intDigits = static_cast<int>(rng() % 24);
    const int fracDigits = static_cast<int>(rng() % 24);
    const bool leadingZeros = rng() % 4 == 0;
    for (int i = 0; i < intDigits; ++i) s += static_cast<char16_t>(u'0' + (leadingZeros && i < 3 ? 0 : rng() % 10));
    if (fracDigits > 0 || rng() % 8 == 0) s += u'.';
    for (int i = 0; i < fracDigits; ++i) s += static_cast<char16_t>(u'0' + (rng() % 3 == 0 ? 0 : rng() % 10));
    if (rng() % 3 == 0) {
        s += rng() % 2 ? u'e' : u'E';
        const std::uint64_t e = rng();
        if (e % 3 == 0) s += e % 2 ? u'-' : u'+';
        const int ed = static_cast<int>((e >> 8) % 5);
        for (int i = 0; i < ed; ++i) s += static_cast<char16_t>(u'0' + rng() % 10);
    }
    if (rng() % 64 == 0) s.insert(rng() % (s.size() + 1), 1, u"x ,.e-"[rng() % 6]);
    return s;
}

struct Family {
    const char* name;
    long long share;  // in thousandths of the total
    void (*run)(long long count, std::mt19937_64& rng);
};

// Any bit pattern: NaNs, infinities, subnormals and every exponent alike.
void AnyBits(long long count, std::mt19937_64& rng) {
    for (long long i = 0; i < count; ++i) {
        const double x = std::bit_cast<double>(rng());
        CheckWrite(x);
        if (i % 8 == 0 && std::isfinite(x)) CheckReadOf(x, rng);
    }
}

// The common range of drawing values, every significand alike.
void CommonRange(long long count, std::mt19937_64& rng) {
    for (long long i = 0; i < count; ++i) {
        const std::uint64_t biased = 1008 + rng() % 68;  // about 2^-15 to 2^52
        const double x = std::bit_cast<double>(biased << 52 | (rng() >> 12) | (rng() % 2) << 63);
        CheckWrite(x);
        if (i % 8 == 0) CheckReadOf(x, rng);
    }
}

// Drawing values: decimals of up to fifteen digits and their results after arithmetic.
void DrawingValues(long long count, std::mt19937_64& rng) {
    for (long long i = 0; i < count; ++i) {
        const int digits = 1 + static_cast<int>(rng() % 15);
        const auto mant = static_cast<double>(rng() % static_cast<std::uint64_t>(std::pow(10.0, digits)));
        const int decimals = static_cast<int>(rng() % 18);
        double x = mant / std::pow(10.0, decimals);
        if (rng() % 4 == 0) x = x / 7.0 + x * 3.0;
        if (rng() % 2) x = -x;
        CheckWrite(x);
        CheckWrite(Next(x, 1));
        CheckWrite(Next(x, -1));
        char16_t text[MyFunc::kDToStrMaxUnits];
        CheckRead(std::u16string_view(text, static_cast<std::size_t>(MyFunc::DToStrTo(x, text))));
        if (i % 4 == 0) CheckReadOf(x, rng);
    }
}

// Every power of ten from 1e-330 to 1e310 as the nearest double, its neighbours, and the values
// just below it that round up to it at the fifteenth digit.
void PowersOfTen(long long count, std::mt19937_64& rng) {
    long long done = 0;
    while (done < count) {
        for (int k = -330; k <= 310 && done < count; ++k) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "1e%d", k);
            const double p = std::strtod(buf, nullptr);
            const int spread = 1 + static_cast<int>(rng() % 64);
            for (int s = -spread; s <= spread; ++s) CheckWrite(Next(p, s));
            std::snprintf(buf, sizeof buf, "9.999999999999995e%d", k - 1);  // the fifteen-digit boundary below 10^k
            const double b = std::strtod(buf, nullptr);
            for (int s = -spread; s <= spread; ++s) CheckWrite(Next(b, s));
            std::u16string text(buf, buf + std::char_traits<char>::length(buf));
            CheckRead(text);
            std::u16string power = u"1e";
            power += MyFunc::IToStr(k);
            CheckRead(power);
            done += 4 * spread + 4;
        }
    }
}

// Values exactly halfway at the fifteenth digit (K / 2^t whose sixteen digits end in 5, and
// integers of sixteen digits ending in 5 below 2^53), and the doubles nearest to decimal halfway
// points d.dddddddddddddd5 10^k over the whole range, with their neighbours.
void Halfway(long long count, std::mt19937_64& rng) {
    for (long long i = 0; i < count; i += 8) {
        const int t = 1 + static_cast<int>(rng() % 22);
        const double pow5 = std::pow(5.0, t);
        const auto lo = static_cast<std::uint64_t>(std::ceil(1e15 / pow5));
        const auto hi = static_cast<std::uint64_t>(std::floor(9999999999999999.0 / pow5));
        std::uint64_t k = lo + rng() % (hi - lo + 1);
        k |= 1;
        const double tie = std::ldexp(static_cast<double>(k), -t);
        CheckWrite(tie);
        CheckWrite(-tie);
        CheckWrite(Next(tie, 1));
        CheckWrite(Next(tie, -1));
        const std::uint64_t whole = (1000000000000000ull + rng() % 8007199254740992ull) / 10 * 10 + 5;
        CheckWrite(static_cast<double>(whole));
        char buf[48];
        const int e = static_cast<int>(rng() % 640) - 325;
        std::snprintf(buf, sizeof buf, "%llu.%014llu5e%d", static_cast<unsigned long long>(1 + rng() % 9),
                      static_cast<unsigned long long>(rng() % 100000000000000ull), e);
        const double near = std::strtod(buf, nullptr);
        CheckWrite(near);
        CheckWrite(Next(near, 1));
        CheckWrite(Next(near, -1));
        CheckRead(std::u16string(buf, buf + std::char_traits<char>::length(buf)));
    }
}

// Subnormals: the smallest ones one by one, then any.
void Subnormals(long long count, std::mt19937_64& rng) {
    for (long long i = 0; i < count; ++i) {
        const std::uint64_t m = i < 2000000 ? static_cast<std::uint64_t>(i) + 1 : (rng() >> 12);
        const double x = std::bit_cast<double>(m);
        CheckWrite(x);
        if (i % 8 == 0) CheckReadOf(x, rng);
    }
}

// The edges of the notations: around 1e-4 and 1e15, and around every 10^k where digits carry.
void Boundaries(long long count, std::mt19937_64& rng) {
    const double edges[] = {1e-4, 1e15, 0x1.a36e2eb1c432cp-14, 999999999999999.9, 1e-5, 1e14, 1.0, 0.1};
    for (long long i = 0; i < count; i += 2) {
        const double edge = edges[rng() % (sizeof edges / sizeof edges[0])];
        const int s = static_cast<int>(rng() % 20001) - 10000;
        CheckWrite(Next(edge, s));
        CheckWrite(-Next(edge, s));
    }
}

// Random texts, most of them numbers.
void Texts(long long count, std::mt19937_64& rng) {
    for (long long i = 0; i < count; ++i) CheckRead(RandomText(rng));
}

const Family kFamilies[] = {
    {"any bit pattern", 250, AnyBits},
    {"common range", 250, CommonRange},
    {"drawing values", 150, DrawingValues},
    {"powers of ten", 20, PowersOfTen},
    {"halfway cases", 100, Halfway},
    {"subnormals", 60, Subnormals},
    {"notation edges", 70, Boundaries},
    {"random texts", 100, Texts},
};

}  // namespace

int main(int argc, char** argv) {
    const double millions = argc > 1 ? std::atof(argv[1]) : 300.0;
    const unsigned long long seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 20261222ull;
    if (!(millions > 0) || argc > 3) {
        std::fprintf(stderr, "usage: numbers_compare [MILLIONS [SEED]]\n");
        return 64;
    }
    MyFunc::SetRegionalSeparators(u'.', u',');
    const auto total = static_cast<long long>(millions * 1e6);
    const unsigned threads = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    std::printf("numbers_compare: about %lld values, seed %llu, %u threads\n", total, seed, threads);
    const auto start = std::chrono::steady_clock::now();
    for (const Family& f : kFamilies) {
        const auto t0 = std::chrono::steady_clock::now();
        const long long before = g_mismatches.load();
        const long long count = total / 1000 * f.share;
        std::vector<std::thread> workers;
        for (unsigned w = 0; w < threads; ++w) {
            workers.emplace_back([&f, count, threads, w, seed] {
                std::mt19937_64 rng(seed * 1000003ull + w * 7919ull + static_cast<unsigned long long>(f.share));
                f.run(count / threads, rng);
            });
        }
        for (std::thread& t : workers) t.join();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::printf("  %-16s %12lld values  %7.1f s  %lld mismatches\n", f.name, count, s, g_mismatches.load() - before);
        std::fflush(stdout);
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long long bad = g_mismatches.load();
    std::printf("%s: %lld mismatches in %.1f s\n", bad == 0 ? "same results" : "DIFFERENT", bad, s);
    return bad == 0 ? 0 : 1;
}
