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

// Attribute commands before every entity, as the whole-model writer sends them;
// most are suppressed because they repeat the last value.
void Attributes(TJGdata& jg, Numbers& n) {
    const int group = n.Pick(50) == 0 ? n.Pick(16) : 0;
    jg.S_LGrp(group);
    jg.S_Lay(n.Pick(20) == 0 ? n.Pick(16) : 1);
    jg.S_Col(n.Pick(10) == 0 ? 1 + n.Pick(9) : 2, 0);
    jg.S_Ltp(n.Pick(30) == 0 ? 1 + n.Pick(9) : 1, 0);
    jg.S_Wid(0);
}

void QueueEntities(TJGdata& jg) {
    Numbers n;
    jg.S_Init();
    jg.WidF = true;
    for (int i = 0; i < kEntities; ++i) {
        Attributes(jg, n);
        const int kind = n.Pick(100);
        if (kind < 45) {
            jg.S_Line(n.Coord(), n.Coord(), n.Coord(), n.Coord());
        } else if (kind < 53) {
            jg.S_Circle(n.Coord(), n.Coord(), n.Small());
        } else if (kind < 61) {
            jg.S_Arc(n.Coord(), n.Coord(), n.Small(), n.Coord() / 30, n.Coord() / 30, 1, 0);
        } else if (kind < 64) {
            jg.S_Ten(n.Coord(), n.Coord());
        } else if (kind < 67) {
            jg.S_Mark(n.Coord(), n.Coord(), 1, 0, n.Pick(10));
        } else if (kind < 77) {
            jg.S_Mjs(1 + n.Pick(10), 0, 0, 0, 0, 0);
            jg.S_Text(0, n.Coord(), n.Coord(), 1, 0, u"GL+1500 通り芯 X1");
        } else if (kind < 81) {
            const double x = n.Coord(), y = n.Coord(), len = n.Coord();
            jg.S_Dim(x, y, x + len, y, x + len / 2, y + 2.5, 1, 0, u"");
        } else if (kind < 85) {
            jg.S_PLineStart();
            double x = n.Coord(), y = n.Coord();
            for (int k = 0; k < 4; ++k) {
                const double nx = n.Coord(), ny = n.Coord();
                jg.S_Line(x, y, nx, ny);
                x = nx;
                y = ny;
            }
            jg.S_PLineEnd();
        } else if (kind < 90) {
            jg.S_SCol(n.Pick(3) * 0x3F7F00);
            jg.S_Solid4(n.Coord(), n.Coord(), n.Coord(), n.Coord(), n.Coord(), n.Coord(), n.Coord(),
                        n.Coord());
        } else if (kind < 95) {
            jg.S_Solid3(n.Coord(), n.Coord(), n.Coord(), n.Coord(), n.Coord(), n.Coord());
        } else {
            jg.S_SolidC(n.Coord(), n.Coord(), n.Small(), 1, 0, 0, 360, 0);
        }
    }
}

std::string ReadAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

struct Times {
    double queue = 1e30, save = 1e30, floor = 1e30;
    std::size_t bytes = 0;
    int lines = 0;
};

Times Measure(const fs::path& folder, bool utf8) {
    Times best;
    const fs::path target = folder / "JWC_TEMP.TXT";
    const fs::path plain = folder / "plain.txt";
    for (int run = 0; run < kRuns; ++run) {
        Clock::time_point t0 = Clock::now();
        TJGdata jg;
        QueueEntities(jg);
        jg.MojiCode = utf8;
        Clock::time_point t1 = Clock::now();
        jg.SaveTempFile(target.u16string());
        Clock::time_point t2 = Clock::now();

        const std::string bytes = ReadAll(target);
        fs::remove(plain);
        Clock::time_point t3 = Clock::now();
        {
            std::ofstream f(plain, std::ios::binary | std::ios::trunc);
            f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        Clock::time_point t4 = Clock::now();

        best.queue = std::min(best.queue, Seconds(t1 - t0));
        best.save = std::min(best.save, Seconds(t2 - t1));
        best.floor = std::min(best.floor, Seconds(t4 - t3));
        best.bytes = bytes.size();
        best.lines = jg.t_MemN;
        fs::remove(target);
    }
    fs::remove(plain);
    return best;
}

void Report(const char* name, const Times& t) {
    std::printf("%-26s %9d lines %11zu bytes\n", name, t.lines, t.bytes);
    std::printf("  queue %8.1f ms   save %8.1f ms   one write %7.1f ms\n", t.queue * 1e3, t.save * 1e3,
                t.floor * 1e3);
    std::printf("  ratio queue+save / one write: %.2f (target <= 3)   save / one write: %.2f\n",
                (t.queue + t.save) / t.floor, t.save / t.floor);
}

}  // namespace

int main() {
    std::random_device rd;
    const fs::path folder = fs::temp_directory_path() / ("velka-bench-write-" + std::to_string(rd()));
    fs::create_directories(folder);
    std::printf("bench_write: %d mixed entities, best of %d runs\n", kEntities, kRuns);
    Report("UTF-8 with mark", Measure(folder, true));
    platform::SetAnsiCodePage(932);
    Report("ANSI code page 932", Measure(folder, false));
    platform::SetAnsiCodePage(0);
    std::error_code ec;
    fs::remove_all(folder, ec);
    return 0;
}
