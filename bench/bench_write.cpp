// The command writer's speed: the commands of about a million mixed entities are queued and
// saved, and compared with a plain writer of the same lines built on the standard library
// (std::to_chars, general, 15 significant digits, into one byte string written, flushed and
// renamed) and with writing the same bytes in one call. Prints times and ratios; the target is at
// most 0.6 for queue plus save against the plain writer.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "gaibu/JwwGaibu.h"
#include "platform/Files.h"
#include "platform/TextFile.h"
#include "platform/Utf.h"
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

const std::u16string kText = u"GL+1500 通り芯 X1";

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
            jg.S_Text(0, v[0], v[1], 1, 0, kText);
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


// The plain writer: the same lines as QueueEntities queues, each number by std::to_chars at 15
// significant digits, the attribute commands left out where they repeat, the bytes in one string
// saved by a write, a flush and a rename.
class PlainWriter {
public:
    PlainWriter(bool utf8, std::string text) : text_(std::move(text)) {
        if (utf8) out_ = "\xEF\xBB\xBF";
    }

    const std::string& Bytes() const { return out_; }

    void Write(const std::vector<Entity>& list) {
        bool width = true;
        for (const Entity& e : list) {
            const double* v = e.v;
            Attribute(lgrp_, e.lgrp, "lg", true);
            if (layerAgain_) lay_ = -1;
            layerAgain_ = false;
            Attribute(lay_, e.lay, "ly", true);
            if (e.col != col_) {
                Head("lc");
                Int(e.col);
                End();
                col_ = e.col;
            }
            Attribute(ltp_, e.ltp, "lt", false);
            if (width) {
                Head("lw0");
                End();
                width = false;
            }
            if (e.kind < 45) {
                Line("", {v[0], v[1], v[2], v[3]});
            } else if (e.kind < 53) {
                Line("ci ", {v[0], v[1], v[2]});
            } else if (e.kind < 61) {
                Line("ci ", {v[0], v[1], v[2], v[3] / 30, v[4] / 30, 1, 0});
            } else if (e.kind < 64) {
                Line("pt ", {v[0], v[1]});
            } else if (e.kind < 67) {
                Nums("pt ", {v[0], v[1], 1, 0});
                out_ += ' ';
                Int(e.code);
                End();
            } else if (e.kind < 77) {
                if (1 + e.code != mjs_) {
                    Head("cn");
                    Int(1 + e.code);
                    End();
                    mjs_ = 1 + e.code;
                }
                Nums("ch ", {v[0], v[1], 1, 0});
                out_ += " \"";
                out_ += text_;
                End();
            } else if (e.kind < 81) {
                Head("msg");
                End();
                Line("", {v[0], v[1], v[0] + v[2], v[1]});
                Nums("cs ", {v[0] + v[2] / 2, v[1] + 2.5, 1, 0});
                out_ += " \"";
                const MyFunc::Extended d = MyFunc::Distance(v[0], v[1], v[0] + v[2], v[1]);
                Num(static_cast<double>(MyFunc::Trunc(d / MyFunc::kTolerance + MyFunc::Extended(0.5)) * MyFunc::kTolerance));
                End();
            } else if (e.kind < 85) {
                Head("pl");
                End();
                Line("", {v[0], v[1], v[2], v[3]});
                Line("", {v[2], v[3], v[4], v[5]});
                Line("", {v[4], v[5], v[6], v[7]});
                Line("", {v[6], v[7], v[0], v[1]});
                Head("#");
                End();
            } else if (e.kind < 90) {
                const int solid = (e.code % 3) * 0x3F7F00;
                if (col_ != 10 || solid != solid_) {
                    Head("lc10 ");
                    Int(solid);
                    End();
                    solid_ = solid;
                    col_ = 10;
                }
                Line("sl ", {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]});
            } else if (e.kind < 95) {
                Line("sl ", {v[0], v[1], v[2], v[3], v[4], v[5]});
            } else {
                Nums("sc ", {v[0], v[1], v[2], 1, 0, 0, 360});
                out_ += " 0";
                End();
            }
        }
    }

private:
    void Head(const char* s) { out_ += s; }
    void End() { out_ += "\r\n"; }
    void Int(int i) {
        char buf[16];
        out_.append(buf, std::to_chars(buf, buf + sizeof buf, i).ptr);
    }
    void Num(double x) {
        char buf[32];
        out_.append(buf, std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 15).ptr);
    }
    void Nums(const char* head, std::initializer_list<double> xs) {
        out_ += head;
        bool first = true;
        for (double x : xs) {
            if (!first) out_ += ' ';
            first = false;
            Num(x);
        }
    }
    void Line(const char* head, std::initializer_list<double> xs) {
        Nums(head, xs);
        End();
    }
    // lg and ly in hexadecimal; a new layer group asks for the layer again
    void Attribute(int& current, int value, const char* head, bool hex) {
        if (value == current) return;
        out_ += head;
        if (hex) {
            out_ += "0123456789ABCDEF"[value & 15];  // the bench's groups and layers are 0 to 15
        } else {
            Int(value);
        }
        End();
        current = value;
        if (&current == &lgrp_) layerAgain_ = true;
    }

    std::string text_;
    std::string out_;
    int lgrp_ = -1, lay_ = -1, col_ = -1, ltp_ = -1, mjs_ = -1, solid_ = -1;
    bool layerAgain_ = false;
};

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
        char16_t text[MyFunc::kDToStrMaxUnits];
        for (int i = 0; i < n; ++i) units += static_cast<std::size_t>(MyFunc::DToStrTo(e.v[i % 8], text));
        if (e.kind >= 77 && e.kind < 85) {  // polylines write their shared ends twice
            for (int i = 0; i < n; ++i) units += static_cast<std::size_t>(MyFunc::DToStrTo(e.v[i], text));
        }
    }
    return Seconds(Clock::now() - t0);
}

struct Times {
    double queue = 1e30, save = 1e30, numbers = 1e30, floor = 1e30, atomic = 1e30, replace = 1e30, plain = 1e30;
    double ratioLow = 1e30, ratioHigh = 0;  // queue + save over the plain writer, run by run
    bool plainSame = false;                 // the plain writer wrote our bytes
    std::size_t bytes = 0;
    int lines = 0;
};

// One large request: the allocator merges the small blocks freed since. The pointer escapes
// through a volatile, so the request is not optimised away.
void Settle() {
    static char* volatile block;
    block = new char[1 << 16];
    delete[] block;
}

Times Measure(const fs::path& folder, const std::vector<Entity>& list, bool utf8) {
    Times best;
    const fs::path target = folder / "JWC_TEMP.TXT";
    const fs::path plain = folder / "plain.txt";
    const auto encoding = utf8 ? platform::TextEncoding::Utf8 : platform::TextEncoding::Ansi;
    const std::string encodedText = utf8 ? platform::Utf16ToUtf8(kText) : platform::EncodeCodePage(kText, platform::AnsiCodePage());
    for (int run = 0; run < kRuns; ++run) {
        // The previous run freed almost two million small blocks; the allocator merges them at
        // the first large request after, which would fall into this run's clock. A tool starts
        // with no such heap, so the merging is done here, before the clock starts.
        Settle();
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

        // the plain writer, from the same entities to the same lines
        fs::remove(plain);
        const Clock::time_point t9 = Clock::now();
        {
            PlainWriter writer(utf8, encodedText);
            writer.Write(list);
            platform::ReplaceFileBytes(plain.u16string(), writer.Bytes());
        }
        const Clock::time_point t10 = Clock::now();
        best.plainSame = ReadAll(plain) == bytes;

        std::size_t units = 0;
        best.numbers = std::min(best.numbers, NumbersAlone(list, units));
        const double ratio = (Seconds(t1 - t0) + Seconds(t2 - t1)) / Seconds(t10 - t9);
        best.ratioLow = std::min(best.ratioLow, ratio);
        best.ratioHigh = std::max(best.ratioHigh, ratio);
        if (std::getenv("BENCH_VERBOSE") != nullptr) {
            std::printf("    run %d: queue %.1f ms, save %.1f ms, plain writer %.1f ms, ratio %.2f\n", run + 1,
                        Seconds(t1 - t0) * 1e3, Seconds(t2 - t1) * 1e3, Seconds(t10 - t9) * 1e3, ratio);
        }
        best.plain = std::min(best.plain, Seconds(t10 - t9));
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
    std::printf("  queue %7.1f ms (DToStrTo of its numbers alone: %.1f ms)   save %7.1f ms\n", t.queue * 1e3,
                t.numbers * 1e3, t.save * 1e3);
    std::printf("  plain writer (std::to_chars, one string, written, flushed, renamed): %.1f ms, %s\n", t.plain * 1e3,
                t.plainSame ? "the same bytes" : "OTHER BYTES");
    std::printf("  the same bytes in one write: %.1f ms; written, flushed and renamed: %.1f ms;\n", t.floor * 1e3,
                t.replace * 1e3);
    std::printf("  as one line through the atomic replace (encoded, written, flushed, renamed): %.1f ms\n",
                t.atomic * 1e3);
    std::printf("  ratio queue+save / plain writer: %.2f, run by run %.2f to %.2f (target <= 0.6)\n",
                (t.queue + t.save) / t.plain, t.ratioLow, t.ratioHigh);
    std::printf("  ratio queue+save / one write: %.2f   / bytes flushed and renamed: %.2f   save / bytes flushed and renamed: %.2f\n",
                (t.queue + t.save) / t.floor, (t.queue + t.save) / t.replace, t.save / t.replace);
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
