// Reading the exchange file against the floor any reader pays: the file read whole and split
// into lines with memchr. Prints both times, their ratio (target: at most 2.5) and the memory
// the model takes per entity.
//
//   bench_read            a synthetic file of about a million entities, in code page 932
//                         and in UTF-8 with the mark
//   bench_read --keep DIR the synthetic files written into DIR and kept there
//   bench_read FILE...    the given exchange files
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "gaibu/JwwGaibu.h"
#include "platform/Files.h"

// ---- heap accounting: every operator new of the program goes through these

namespace {

std::size_t g_live = 0;  // bytes allocated now
std::size_t g_peak = 0;  // highest g_live since the last ResetPeak

constexpr std::size_t kHeader = alignof(std::max_align_t);  // keeps the block's alignment

void* Allocate(std::size_t n) {
    void* p = std::malloc(n + kHeader);
    if (p == nullptr) throw std::bad_alloc();
    *static_cast<std::size_t*>(p) = n;
    g_live += n;
    g_peak = std::max(g_peak, g_live);
    return static_cast<char*>(p) + kHeader;
}

void Release(void* q) noexcept {
    if (q == nullptr) return;
    void* p = static_cast<char*>(q) - kHeader;
    g_live -= *static_cast<std::size_t*>(p);
    std::free(p);
}

void ResetPeak() { g_peak = g_live; }

}  // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

namespace {

using Clock = std::chrono::steady_clock;

// ---- the synthetic file

// Japanese texts in both encodings.
struct Word {
    const char* cp932;
    const char* utf8;
};
const Word kWords[] = {
    {"\x90\xa1\x96\x40", "\xe5\xaf\xb8\xe6\xb3\x95"},                                          // 寸法
    {"\x95\xbd\x96\xca\x90\x7d", "\xe5\xb9\xb3\xe9\x9d\xa2\xe5\x9b\xb3"},                      // 平面図
    {"\x92\xca\x82\xe8\x90\x63", "\xe9\x80\x9a\xe3\x82\x8a\xe8\x8a\xaf"},                      // 通り芯
    {"\x83\x65\x83\x4c\x83\x58\x83\x67", "\xe3\x83\x86\xe3\x82\xad\xe3\x82\xb9\xe3\x83\x88"},  // テキスト
    {"\xb1\xb2\xb3\xb4\xb5", "\xef\xbd\xb1\xef\xbd\xb2\xef\xbd\xb3\xef\xbd\xb4\xef\xbd\xb5"},  // ｱｲｳｴｵ
    {"\x8a\x94\x8e\xae\x89\xef\x8e\xd0", "\xe6\xa0\xaa\xe5\xbc\x8f\xe4\xbc\x9a\xe7\xa4\xbe"},  // 株式会社
    {"\x90\xdd\x94\xf5", "\xe8\xa8\xad\xe5\x82\x99"},                                          // 設備
    {"\x90\x7d\x96\xca\x94\xd4\x8d\x86", "\xe5\x9b\xb3\xe9\x9d\xa2\xe7\x95\xaa\xe5\x8f\xb7"},  // 図面番号
    {"\x82\x50\x8a\x4b\x95\xbd\x96\xca\x90\x7d",
     "\xef\xbc\x91\xe9\x9a\x8e\xe5\xb9\xb3\xe9\x9d\xa2\xe5\x9b\xb3"},                          // １階平面図
    {"\x8f\x6b\x8e\xda 1/100", "\xe7\xb8\xae\xe5\xb0\xba 1/100"},                              // 縮尺 1/100
};
const Word kFont = {"\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e",
                    "\xef\xbc\xad\xef\xbc\xb3 \xe3\x82\xb4\xe3\x82\xb7\xe3\x83\x83\xe3\x82\xaf"};  // ＭＳ ゴシック

class Generator {
public:
    explicit Generator(bool utf8) : utf8_(utf8) {}

    // The whole file, about `entities` entities after a header.
    std::string Make(int entities) {
        if (utf8_) out_ += "\xEF\xBB\xBF";
        Header();
        while (count_ < entities) Block();
        return std::move(out_);
    }

private:
    std::uint32_t Next() { return static_cast<std::uint32_t>(rng_()); }
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }

    // Coordinates as the host writes them: mostly short decimals, some with many digits.
    void Num(bool blank = true) {
        if (blank) out_ += ' ';
        const int kind = Below(10);
        const double v = (static_cast<double>(Next() % 2000000) - 1000000.0) / 100.0;
        char buf[40];
        if (kind < 3) {
            std::snprintf(buf, sizeof buf, "%d", static_cast<int>(v));
        } else if (kind < 8) {
            std::snprintf(buf, sizeof buf, "%.*f", 1 + Below(4), v);
        } else {
            std::snprintf(buf, sizeof buf, "%.15g", v / 7.0);
        }
        out_ += buf;
    }
    void Nums(int n) {
        for (int i = 0; i < n; ++i) Num();
    }
    void Line(const char* s) {
        out_ += s;
        out_ += "\r\n";
    }
    void End() { out_ += "\r\n"; }
    const char* Text(const Word& w) const { return utf8_ ? w.utf8 : w.cp932; }

    void Header() {
        Line("hq");
        out_ += "file=C:\\jww\\";
        out_ += Text(kWords[1]);
        Line(" 01.jww");
        Line("hk 0");
        Line("hs 100 100 50 50 100 100 100 100 100 100 100 100 100 100 100 100");
        Line("hzs 420 297");
        Line("hcw 2 2.5 3 3.5 4 5 6 7 8 10");
        Line("hch 2 2.5 3 3.5 4 5 6 7 8 10");
        Line("hcd 0 0 0 0.5 0.5 0.5 1 1 1 1");
        Line("hcc 1 2 3 4 5 6 7 2 2 2");
        Line("hp1 0 0");
        Line("hp2ln 1000 0");
        Line("hp3 500 500");
    }

    // A few attribute records, then one group of entities.
    void Block() {
        char buf[64];
        if (Below(4) == 0) {
            std::snprintf(buf, sizeof buf, "lg%X", Below(16));
            Line(buf);
            std::snprintf(buf, sizeof buf, "ly%X", Below(16));
            Line(buf);
        }
        std::snprintf(buf, sizeof buf, "lc%d", 1 + Below(9));
        Line(buf);
        if (Below(3) == 0) {
            std::snprintf(buf, sizeof buf, "lt%d", 1 + Below(9));
            Line(buf);
        }
        if (Below(8) == 0) Line("z1");
        if (Below(16) == 0) Line("hhp1ln");
        const int what = Below(100);
        if (what < 25) {
            Out("", 4);  // a bare line
            ++count_;
        } else if (what < 40) {
            Line("pl");
            const int n = 2 + Below(8);
            for (int i = 0; i < n; ++i) Out("", 4);
            Line("#");
            count_ += n;
        } else if (what < 48) {
            Out("ci", 3);
            ++count_;
        } else if (what < 55) {
            Out("ci", 7);
            ++count_;
        } else if (what < 68) {
            TextRecord("ch");
        } else if (what < 71) {
            Line("pn2");
            Out("pt", 2);
            ++count_;
        } else if (what < 74) {
            out_ += "pt";
            Nums(4);
            std::snprintf(buf, sizeof buf, " %d\r\n", 1 + Below(6));
            out_ += buf;
            ++count_;
        } else if (what < 80) {
            Line("msg");
            Out("", 4);
            out_ += "cs";
            Nums(4);
            std::snprintf(buf, sizeof buf, " \"%d.%d\r\n", Below(10000), Below(1000));
            out_ += buf;
            ++count_;
        } else if (what < 92) {
            std::snprintf(buf, sizeof buf, "lc10 %d", static_cast<int>(Next() & 0xffffff));
            Line(buf);
            const int points = 2 + Below(3);
            Out("sl", points * 2);
            ++count_;
        } else if (what < 96) {
            out_ += Below(2) == 0 ? "sc" : "so";
            Nums(7);
            std::snprintf(buf, sizeof buf, " %d\r\n", Below(3));
            out_ += buf;
            ++count_;
        } else {
            out_ += "BL";
            Nums(2);
            out_ += ' ';
            out_ += Text(kWords[static_cast<std::size_t>(Below(10))]);
            End();
            ++count_;
        }
    }

    // A record of numbers; without a code, a bare line of them.
    void Out(const char* code, int values) {
        if (*code == '\0') {
            Num(false);
            --values;
        }
        out_ += code;
        Nums(values);
        End();
    }

    void TextRecord(const char* code) {
        if (Below(10) == 0) {
            out_ += "cn\"$";
            out_ += Text(kFont);
            End();
        }
        char buf[32];
        std::snprintf(buf, sizeof buf, "cn%d", 1 + Below(10));
        Line(buf);
        out_ += code;
        Nums(4);
        out_ += " \"";
        out_ += Text(kWords[static_cast<std::size_t>(Below(10))]);
        std::snprintf(buf, sizeof buf, " %d", Below(1000));
        out_ += buf;
        End();
        ++count_;
    }

    bool utf8_;
    std::mt19937 rng_{20260101u};
    std::string out_;
    int count_ = 0;
};

// ---- the two measurements

std::string ReadWhole(const std::filesystem::path& p) {
    std::string bytes;
    std::FILE* f = std::fopen(p.string().c_str(), "rb");
    if (f == nullptr) return bytes;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    bytes.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
    bytes.resize(got);
    std::fclose(f);
    return bytes;
}

struct Span {
    std::size_t start, length;
};

// The floor: the file read whole and split at LF with memchr (a CR before it trimmed).
std::size_t Floor(const std::filesystem::path& p) {
    const std::string bytes = ReadWhole(p);
    std::vector<Span> lines;
    const char* const base = bytes.data();
    const char* s = base;
    const char* const end = base + bytes.size();
    while (s < end) {
        const char* nl = static_cast<const char*>(std::memchr(s, '\n', static_cast<std::size_t>(end - s)));
        const char* stop = nl != nullptr ? nl : end;
        const char* last = stop > s && stop[-1] == '\r' ? stop - 1 : stop;
        lines.push_back(Span{static_cast<std::size_t>(s - base), static_cast<std::size_t>(last - s)});
        s = stop + 1;
    }
    return lines.size();
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void Measure(const std::filesystem::path& p, const char* label) {
    constexpr int kRuns = 5;
    double floorBest = 1e30, readBest = 1e30, decodeBest = 1e30;
    double ratioLow = 1e30, ratioHigh = 0;  // run by run
    std::size_t lines = 0;
    int entities = 0;
    double peakPerEntity = 0.0, keptPerEntity = 0.0;
    const std::u16string path = p.u16string();
    for (int run = 0; run < kRuns; ++run) {
        const auto t0 = Clock::now();
        lines = Floor(p);
        const auto t1 = Clock::now();
        floorBest = std::min(floorBest, Seconds(t1 - t0));

        {
            const auto t4 = Clock::now();
            platform::TextEncoding encoding;
            std::size_t units = 0;
            platform::ReadTextLines(path, encoding, [&units](std::u16string_view line) { units += line.size(); });
            decodeBest = std::min(decodeBest, Seconds(Clock::now() - t4));
            if (units == 0 && lines > 1) std::printf("  (nothing decoded)\n");
        }

        auto* jg = new JwwGaibu::TJGdata;
        const std::size_t before = g_live;
        ResetPeak();
        const auto t2 = Clock::now();
        jg->OpenTempFile(path);
        const auto t3 = Clock::now();
        readBest = std::min(readBest, Seconds(t3 - t2));
        const double ratio = Seconds(t3 - t2) / Seconds(t1 - t0);
        ratioLow = std::min(ratioLow, ratio);
        ratioHigh = std::max(ratioHigh, ratio);
        entities = jg->EntN;
        const double n = entities > 0 ? entities : 1;
        peakPerEntity = static_cast<double>(g_peak - before) / n;
        keptPerEntity = static_cast<double>(g_live - before) / n;
        delete jg;
    }
    std::error_code ec;
    const auto size = std::filesystem::file_size(p, ec);
    std::printf("%s: %s\n", label, p.string().c_str());
    std::printf("  %.1f MB, %zu lines, %d entities\n", static_cast<double>(size) / 1e6, lines, entities);
    std::printf("  floor (read whole + memchr split): %8.1f ms\n", floorBest * 1e3);
    std::printf("  OpenTempFile:                      %8.1f ms\n", readBest * 1e3);
    std::printf("    of which the platform's ReadTextLines (read, split, decode): %.1f ms\n", decodeBest * 1e3);
    std::printf("  ratio: %.2f, run by run %.2f to %.2f (target at most 2.5)\n", readBest / floorBest, ratioLow, ratioHigh);
    std::printf("  model memory per entity: %.0f bytes kept, %.0f bytes at the peak of reading\n",
                keptPerEntity, peakPerEntity);
}

}  // namespace

int main(int argc, char** argv) {
    const bool keep = argc == 3 && std::strcmp(argv[1], "--keep") == 0;
    if (argc > 1 && !keep) {
        for (int i = 1; i < argc; ++i) Measure(argv[i], "file");
        return 0;
    }
    std::error_code ec;
    const auto dir = keep ? std::filesystem::path(argv[2])
                          : std::filesystem::temp_directory_path() /
                                ("velka-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir, ec);
    constexpr int kEntities = 1'000'000;
    const struct {
        const char* label;
        const char* name;
        bool utf8;
    } files[] = {{"code page 932", "cp932.txt", false}, {"UTF-8 with mark", "utf8.txt", true}};
    for (const auto& f : files) {
        const auto p = dir / f.name;
        {
            const std::string bytes = Generator(f.utf8).Make(kEntities);
            std::ofstream out(p, std::ios::binary);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        Measure(p, f.label);
    }
    if (!keep) std::filesystem::remove_all(dir, ec);
    return 0;
}
