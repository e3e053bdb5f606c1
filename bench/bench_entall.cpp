// Writing a model of many polylines back: S_EntAllp against S_EntAll on the same model.
// Prints both times and their ratio; the polyline pass should cost about as much as the plain one.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <random>
#include <vector>

#include "gaibu/JwwGaibu.h"

using namespace JwwGaibu;

namespace {

constexpr int kCurves = 100000;
constexpr int kRuns = 9;

// Two lines for each of kCurves curves and a circle beside each curve's first line, in shuffled order,
// so that the lines of one curve lie far apart in the index. One colour throughout: the polylines
// add only their "pl" and "#" lines to what S_EntAll queues.
void BuildModel(TJGdata& jg) {
    std::mt19937 rng(12345);
    std::vector<int> first(kCurves), second(kCurves);
    std::iota(first.begin(), first.end(), 1);
    std::iota(second.begin(), second.end(), 1);
    std::shuffle(first.begin(), first.end(), rng);
    std::shuffle(second.begin(), second.end(), rng);
    jg.A_Col(2, 0);
    for (int c : first) {
        jg.A_Line(c, 0, c, 1);
        jg.EntLine[jg.EntLineN - 1].CrvNo = c;
        jg.A_Circle(c, 0, 0.5);
    }
    for (int c : second) {
        jg.A_Line(c, 1, c + 1, 1);
        jg.EntLine[jg.EntLineN - 1].CrvNo = c;
    }
}

// The fastest of kRuns runs, in milliseconds.
template <class Write>
double BestMs(TJGdata& jg, Write write) {
    double best = 1e300;
    for (int run = 0; run < kRuns; ++run) {
        jg.StopJwwGaibu();
        jg.S_Init();
        const auto t0 = std::chrono::steady_clock::now();
        write();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return best;
}

}  // namespace

int main() {
    TJGdata jg;
    BuildModel(jg);
    const double all = BestMs(jg, [&] { jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1); });
    const int allLines = jg.t_MemN;
    const double allp = BestMs(jg, [&] { jg.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1); });
    const int allpLines = jg.t_MemN;
    std::printf("model: %d entities, %d curves of 2 lines\n", jg.EntN, kCurves);
    std::printf("S_EntAll:  %8.2f ms, %d lines queued, %.3f us a line\n", all, allLines, 1000.0 * all / allLines);
    std::printf("S_EntAllp: %8.2f ms, %d lines queued, %.3f us a line\n", allp, allpLines,
                1000.0 * allp / allpLines);
    std::printf("ratio S_EntAllp / S_EntAll: %.2f (target: at most 2)\n", allp / all);
    return 0;
}
