// The command writer's speed: the commands of about a million mixed entities
// are queued and saved, and compared with writing the same bytes in one call.
// Prints times and ratios; the target is at most 3 for queue plus save.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "gaibu/JwwGaibu.h"
#include "platform/Files.h"
#include "platform/TextFile.h"
#include "util/MyFunc.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using JwwGaibu::TJGdata;

constexpr int kEntities = 1'000'000;
constexpr int kRuns = 5;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Drawing coordinates as a real drawing has them: millimetres with up to three
// decimals, and every fourth one a computed value with all fifteen digits.
class Numbers {
public:
    double Coord() {
        const double v = uniform_(rng_) * 10000.0;
        return (count_++ % 4 == 3) ? v : std::round(v * 1000.0) / 1000.0;
    }
    double Small() { return std::round(uniform_(rng_) * 1000.0) / 100.0 + 0.5; }
    int Pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

private:
    std::mt19937_64 rng_{20240611};
    std::uniform_real_distribution<double> uniform_{0.0, 1.0};
    unsigned count_ = 0;
};

// One entity's worth of commands, drawn before the clock starts.
struct Entity {
    int kind = 0;
    int lgrp = 0, lay = 0, col = 0, ltp = 0, code = 0;
    double v[8] = {};
};

std::vector<Entity> MakeEntities() {
    Numbers n;
    std::vector<Entity> list(kEntities);
    for (Entity& e : list) {
        e.kind = n.Pick(100);
        // attributes change now and then, as in a real drawing
        e.lgrp = n.Pick(50) == 0 ? n.Pick(16) : 0;
        e.lay = n.Pick(20) == 0 ? n.Pick(16) : 1;
        e.col = n.Pick(10) == 0 ? 1 + n.Pick(9) : 2;
        e.ltp = n.Pick(30) == 0 ? 1 + n.Pick(9) : 1;
        e.code = n.Pick(10);
        for (double& x : e.v) x = n.Coord();
        if (e.kind >= 45 && e.kind < 61) e.v[2] = n.Small();  // radii
        if (e.kind >= 95) e.v[2] = n.Small();
    }
    return list;
}

// Queues every entity with its attributes before it, as the whole-model writer does;
// most attribute commands are suppressed because they repeat the last value.
void QueueEntities(TJGdata& jg, const std::vector<Entity>& list) {
    jg.S_Init();
    jg.WidF = true;
    for (const Entity& e : list) {
        const double* v = e.v;
        jg.S_LGrp(e.lgrp);
        jg.S_Lay(e.lay);
        jg.S_Col(e.col, 0);
        jg.S_Ltp(e.ltp, 0);
        jg.S_Wid(0);
        if (e.kind < 45) {
            jg.S_Line(v[0], v[1], v[2], v[3]);
        } else if (e.kind < 53) {
            jg.S_Circle(v[0], v[1], v[2]);
        } else if (e.kind < 61) {
            jg.S_Arc(v[0], v[1], v[2], v[3] / 30, v[4] / 30, 1, 0);
        } else if (e.kind < 64) {
            jg.S_Ten(v[0], v[1]);
        } else if (e.kind < 67) {
            jg.S_Mark(v[0], v[1], 1, 0, e.code);
        } else if (e.kind < 77) {
            jg.S_Mjs(1 + e.code, 0, 0, 0, 0, 0);
            jg.S_Text(0, v[0], v[1], 1, 0, u"GL+1500 通り芯 X1");
        } else if (e.kind < 81) {
            jg.S_Dim(v[0], v[1], v[0] + v[2], v[1], v[0] + v[2] / 2, v[1] + 2.5, 1, 0, u"");
        } else if (e.kind < 85) {
            jg.S_PLineStart();
            jg.S_Line(v[0], v[1], v[2], v[3]);
            jg.S_Line(v[2], v[3], v[4], v[5]);
            jg.S_Line(v[4], v[5], v[6], v[7]);
            jg.S_Line(v[6], v[7], v[0], v[1]);
            jg.S_PLineEnd();
        } else if (e.kind < 90) {
            jg.S_SCol((e.code % 3) * 0x3F7F00);
            jg.S_Solid4(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
        } else if (e.kind < 95) {
            jg.S_Solid3(v[0], v[1], v[2], v[3], v[4], v[5]);
        } else {
            jg.S_SolidC(v[0], v[1], v[2], 1, 0, 0, 360, 0);
        }
    }
}

std::string ReadAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// How many of an entity's numbers its commands write (the dimension adds its measured length).
int NumbersOf(const Entity& e) {
    const int k = e.kind;
    if (k < 45) return 4;
    if (k < 53) return 3;
    if (k < 61) return 7;
    if (k < 64) return 2;
    if (k < 67) return 4;
    if (k < 77) return 4;
    if (k < 81) return 8;
    if (k < 85) return 8;  // four segments share their ends: 16 numbers, 8 distinct
    if (k < 90) return 8;
    if (k < 95) return 6;
    return 7;
}

// The number conversions alone, for the share they take of queueing.
double NumbersAlone(const std::vector<Entity>& list, std::size_t& units) {
    const Clock::time_point t0 = Clock::now();
    units = 0;
    for (const Entity& e : list) {
        const int n = NumbersOf(e);
        for (int i = 0; i < n; ++i) units += MyFunc::DToStr(e.v[i % 8]).size();
        if (e.kind >= 77 && e.kind < 85) {  // polylines write their shared ends twice
            for (int i = 0; i < n; ++i) units += MyFunc::DToStr(e.v[i]).size();
        }
    }
    return Seconds(Clock::now() - t0);
}

struct Times {
    double queue = 1e30, save = 1e30, numbers = 1e30, floor = 1e30, atomic = 1e30, replace = 1e30;
    std::size_t bytes = 0;
    int lines = 0;
};

Times Measure(const fs::path& folder, const std::vector<Entity>& list, bool utf8) {
    Times best;
    const fs::path target = folder / "JWC_TEMP.TXT";
    const fs::path plain = folder / "plain.txt";
    const auto encoding = utf8 ? platform::TextEncoding::Utf8 : platform::TextEncoding::Ansi;
    for (int run = 0; run < kRuns; ++run) {
        const Clock::time_point t0 = Clock::now();
        TJGdata jg;
        QueueEntities(jg, list);
        jg.MojiCode = utf8;
        const Clock::time_point t1 = Clock::now();
        jg.SaveTempFile(target.u16string());
        const Clock::time_point t2 = Clock::now();

        // the floor: the same bytes in one write
        const std::string bytes = ReadAll(target);
        fs::remove(plain);
        const Clock::time_point t3 = Clock::now();
        {
            std::ofstream f(plain, std::ios::binary | std::ios::trunc);
            f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        const Clock::time_point t4 = Clock::now();

        // the same bytes as one line through the atomic replace, flushed to the disk as the save is
        platform::TextFile text = platform::ReadTextFile(target.u16string());
        // the last CR LF comes back with the line
        const std::u16string oneLine[] = {text.text.substr(0, text.text.size() - std::min<std::size_t>(2, text.text.size()))};
        const Clock::time_point t5 = Clock::now();
        platform::WriteTextFile(plain.u16string(), oneLine, encoding);
        const Clock::time_point t6 = Clock::now();
        if (fs::file_size(plain) != bytes.size()) std::printf("  (one-line file differs in size)\n");

        // the same bytes as they are through the atomic replace: written, flushed, renamed
        const Clock::time_point t7 = Clock::now();
        platform::ReplaceFileBytes(plain.u16string(), bytes);
        const Clock::time_point t8 = Clock::now();

        std::size_t units = 0;
        best.numbers = std::min(best.numbers, NumbersAlone(list, units));
        best.queue = std::min(best.queue, Seconds(t1 - t0));
        best.save = std::min(best.save, Seconds(t2 - t1));
        best.floor = std::min(best.floor, Seconds(t4 - t3));
        best.atomic = std::min(best.atomic, Seconds(t6 - t5));
        best.replace = std::min(best.replace, Seconds(t8 - t7));
        best.bytes = bytes.size();
        best.lines = jg.t_MemN;
        fs::remove(target);
    }
    fs::remove(plain);
    return best;
}

void Report(const char* name, const Times& t) {
    std::printf("%s: %d lines, %zu bytes\n", name, t.lines, t.bytes);
    std::printf("  queue %7.1f ms (DToStr of its numbers alone: %.1f ms)   save %7.1f ms\n", t.queue * 1e3,
                t.numbers * 1e3, t.save * 1e3);
    std::printf("  the same bytes in one write: %.1f ms; written, flushed and renamed: %.1f ms;\n", t.floor * 1e3,
                t.replace * 1e3);
    std::printf("  as one line through the atomic replace (encoded, written, flushed, renamed): %.1f ms\n",
                t.atomic * 1e3);
    std::printf("  ratio queue+save / one write: %.2f (target <= 3)\n", (t.queue + t.save) / t.floor);
    std::printf("  ratio queue+save / one atomic call: %.2f   save / one atomic call: %.2f\n",
                (t.queue + t.save) / t.atomic, t.save / t.atomic);
    std::printf("  ratio queue+save / bytes flushed and renamed: %.2f   save / bytes flushed and renamed: %.2f\n",
                (t.queue + t.save) / t.replace, t.save / t.replace);
}

}  // namespace

int main() {
    std::random_device rd;
    const fs::path folder = fs::temp_directory_path() / ("velka-bench-write-" + std::to_string(rd()));
    fs::create_directories(folder);
    std::printf("bench_write: %d mixed entities, best of %d runs\n", kEntities, kRuns);
    const std::vector<Entity> list = MakeEntities();
    Report("UTF-8 with mark", Measure(folder, list, true));
    platform::SetAnsiCodePage(932);
    Report("ANSI code page 932", Measure(folder, list, false));
    platform::SetAnsiCodePage(0);
    std::error_code ec;
    fs::remove_all(folder, ec);
    return 0;
}
