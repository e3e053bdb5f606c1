// Rendering a model as SVG against reading it: the synthetic million-entity file read with
// OpenTempFile, then drawn with Preview::RenderSvg. Prints both times and their ratio (target:
// rendering takes no longer than reading), the time per entity at a quarter, half and the whole
// of the file (linear: the same at every size), the picture's save, its size and elements, and
// the heap at its peak while the picture is drawn and saved, as velka-svg does.
//
//   bench_svg          the synthetic file in code page 932
//   bench_svg FILE...  the given exchange files
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "HeapCount.h"
#include "SyntheticFile.h"
#include "gaibu/JwwGaibu.h"
#include "preview/Preview.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

struct Figures {
    int entities = 0;
    std::size_t svgBytes = 0, elements = 0;
    std::size_t modelPeak = 0, picturePeak = 0;  // heap bytes: reading, and reading, drawing and saving
    double read = 1e30, render = 1e30, save = 1e30;  // the best of the runs, seconds
};

// The picture's XML elements: each start tag or empty-element tag.
std::size_t CountElements(std::string_view svg) {
    std::size_t n = 0;
    for (std::size_t at = svg.find('<'); at != std::string_view::npos; at = svg.find('<', at + 1)) {
        const char next = at + 1 < svg.size() ? svg[at + 1] : '/';
        if (next != '/' && next != '?' && next != '!') ++n;
    }
    return n;
}

Figures Measure(const std::filesystem::path& p, int runs) {
    Figures f;
    const std::u16string path = p.u16string();
    const std::u16string out = (p.parent_path() / "bench.svg").u16string();
    for (int run = 0; run < runs; ++run) {
        bench::ResetHeapPeak();
        const std::size_t before = bench::HeapLive();
        std::string svg;
        {
            JwwGaibu::TJGdata jg;
            const auto t0 = Clock::now();
            jg.OpenTempFile(path);
            const auto t1 = Clock::now();
            f.modelPeak = bench::HeapPeak() - before;
            svg = Preview::RenderSvg(jg);
            const auto t2 = Clock::now();
            Preview::SaveSvg(out, svg);
            const auto t3 = Clock::now();
            f.picturePeak = bench::HeapPeak() - before;
            f.read = std::min(f.read, Seconds(t1 - t0));
            f.render = std::min(f.render, Seconds(t2 - t1));
            f.save = std::min(f.save, Seconds(t3 - t2));
            f.entities = jg.EntN;
        }
        f.svgBytes = svg.size();
        f.elements = CountElements(svg);
    }
    std::error_code ec;
    std::filesystem::remove(std::filesystem::path(out), ec);
    return f;
}

void Print(const char* label, const std::filesystem::path& p, const Figures& f) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(p, ec);
    std::printf("%s: %.1f MB, %d entities; picture %.1f MB, %zu XML elements\n", label,
                static_cast<double>(size) / 1e6, f.entities, static_cast<double>(f.svgBytes) / 1e6, f.elements);
    std::printf("  OpenTempFile:    %8.1f ms\n", f.read * 1e3);
    std::printf("  RenderSvg:       %8.1f ms  (%.0f ns per entity)\n", f.render * 1e3,
                f.render * 1e9 / std::max(f.entities, 1));
    std::printf("  SaveSvg:         %8.1f ms\n", f.save * 1e3);
    std::printf("  ratio render / read: %.2f (target at most 1)\n", f.render / f.read);
    std::printf("  heap at its peak: %.1f MB reading, %.1f MB reading, drawing and saving (%.0f bytes per entity)\n",
                static_cast<double>(f.modelPeak) / 1e6, static_cast<double>(f.picturePeak) / 1e6,
                static_cast<double>(f.picturePeak) / std::max(f.entities, 1));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        for (int i = 1; i < argc; ++i) Print("file", argv[i], Measure(argv[i], 3));
        return 0;
    }
    std::error_code ec;
    const auto dir = std::filesystem::temp_directory_path() / ("velka-bench-svg-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir, ec);
    double perEntity[3] = {};
    const int sizes[3] = {250'000, 500'000, 1'000'000};
    for (int i = 0; i < 3; ++i) {
        const auto p = dir / ("cp932-" + std::to_string(sizes[i]) + ".txt");
        {
            const std::string bytes = bench::Generator(false).Make(sizes[i]);
            std::ofstream out(p, std::ios::binary);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        const Figures f = Measure(p, 5);
        const std::string label = "synthetic, " + std::to_string(sizes[i]) + " entities asked";
        Print(label.c_str(), p, f);
        perEntity[i] = f.render / std::max(f.entities, 1);
    }
    std::printf("linearity: time per entity at 1 000 000 against 250 000 entities: %.2f (1 is linear)\n",
                perEntity[2] / perEntity[0]);
    std::filesystem::remove_all(dir, ec);
    return 0;
}
