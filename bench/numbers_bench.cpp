// StrToD and DToStr against the standard library's own conversions on typical drawing numbers.
// Prints the time ratios; a reader or writer of a million entities calls these for every number.
#include "util/MyFunc.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// Runs f once and returns the elapsed seconds. steady_clock never goes backwards, so a change of
// the system time during a run cannot distort the result.
template <typename F>
double Seconds(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
    // coordinates as the host writes them: up to 15 significant digits, a few decimals
    std::mt19937_64 rng(1);
    std::uniform_real_distribution<double> coord(-100000.0, 100000.0);
    // The three lists run in parallel: entry i of narrow and of wide is the same text in char and
    // char16_t, and entry i of values is the number read from it.
    std::vector<double> values;
    std::vector<std::string> narrow;
    std::vector<std::u16string> wide;
    for (int i = 0; i < 1000000; ++i) {
        const double v = coord(rng);
        char buf[40];
        // i % 7 gives 0 to 6 decimals, so the longest text has 14 characters, as in
        // -100000.000000. to_chars writes no terminating null; r.ptr marks the end.
        const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, i % 7);
        narrow.emplace_back(buf, r.ptr);
        wide.emplace_back(narrow.back().begin(), narrow.back().end());
        double read = 0;
        std::from_chars(buf, r.ptr, read);
        values.push_back(read);  // what a writer gets back from the reader
    }
    constexpr int kRounds = 5;
    // Every parsed number is added here and the sum is printed at the end, so the compiler cannot
    // drop the timed calls as unused. length does the same for the writers.
    double sink = 0;
    const double ours = Seconds([&] {
        for (int k = 0; k < kRounds; ++k)
            for (const auto& s : wide) sink += MyFunc::StrToD(s);
    });
    const double theirs = Seconds([&] {
        for (int k = 0; k < kRounds; ++k)
            for (const auto& s : narrow) {
                double v = 0;
                std::from_chars(s.data(), s.data() + s.size(), v);
                sink += v;
            }
    });
    std::size_t length = 0;
    const double oursOut = Seconds([&] {
        for (int k = 0; k < kRounds; ++k)
            for (double v : values) length += MyFunc::DToStr(v).size();
    });
    const double theirsOut = Seconds([&] {
        for (int k = 0; k < kRounds; ++k)
            for (double v : values) {
                char buf[40];
                const auto r = std::to_chars(buf, buf + sizeof buf, v);
                length += std::u16string(buf, r.ptr).size();  // the same kind of result
            }
    });
    const double oursTo = Seconds([&] {
        for (int k = 0; k < kRounds; ++k)
            for (double v : values) {
                // Both loops of this pair write to a stack buffer and build no string, so the
                // ratio leaves out the string construction timed in the previous pair.
                char16_t buf[MyFunc::kDToStrMaxUnits];
                length += static_cast<std::size_t>(MyFunc::DToStrTo(v, buf));
            }
    });
    const double theirsTo = Seconds([&] {
        for (int k = 0; k < kRounds; ++k)
            for (double v : values) {
                char buf[40];
                length += static_cast<std::size_t>(std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15).ptr - buf);
            }
    });
    // Nanoseconds a number for each second measured: 1e9 / (5 * 1000000) = 200, so a loop of 0.5 s
    // comes to 100 ns.
    const double perValue = 1e9 / (kRounds * static_cast<double>(values.size()));
    // A ratio below 1 means that the MyFunc version took less time.
    std::printf("StrToD / std::from_chars: %.2f (%.1f ns a number)\n", ours / theirs, ours * perValue);
    std::printf("DToStr / std::to_chars (shortest, into a u16string): %.2f\n", oursOut / theirsOut);
    std::printf("DToStrTo into a buffer / std::to_chars (general, 15 digits): %.2f (%.1f ns against %.1f ns a number)\n",
                oursTo / theirsTo, oursTo * perValue, theirsTo * perValue);
    std::printf("(checksum %g %zu)\n", sink, length);
    return 0;
}
