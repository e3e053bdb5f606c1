// Reading the exchange file against the floor any reader pays: the file read whole and split
// into lines with memchr. Prints both times, their ratio (targets: at most 3 at 100 000
// entities, at most 1.5 at 1 000 000), the same read on the calling thread alone, and the memory
// the model takes per entity. VELKA_READ_PLAN="THREADS PIECE_BYTES" reads by that plan instead.
//
//   bench_read            synthetic files of 10 000, 100 000 and 1 000 000 entities, in code
//                         page 932 and in UTF-8 with the mark; then files of bytes that do not decode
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
#include <random>
#include <string>
#include <vector>

#include "gaibu/JwwGaibu.h"
#include "gaibu/detail/ReadPlan.h"
#include "platform/Files.h"
#include "HeapCount.h"
#include "SyntheticFile.h"

namespace {

using Clock = std::chrono::steady_clock;

// VELKA_READ_PLAN="THREADS PIECE_BYTES": the reader's plan instead of its own, to compare plans
platform::BatchPlan plan{0, 0};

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

// target: the ratio at most this, 0 for none, below 0 for the time per MB instead of the ratio;
// runs: the best of so many. OpenTempFile reads by its own plan (threads reading ahead from a few
// megabytes on); the same read on the calling thread alone is given beside it.
void Measure(const std::filesystem::path& p, const char* label, double target, int runs = 5) {
    double floorBest = 1e30, readBest = 1e30, aloneBest = 1e30, decodeBest = 1e30;
    double ratioLow = 1e30, ratioHigh = 0;  // run by run
    std::size_t lines = 0;
    int entities = 0;
    double peakPerEntity = 0.0, keptPerEntity = 0.0;
    const std::u16string path = p.u16string();
    std::error_code ec;
    const auto size = std::filesystem::file_size(p, ec);
    const platform::BatchPlan own = plan.pieceBytes > 0 ? plan : JwwGaibu::detail::ReadPlanFor(size);
    const platform::BatchPlan alone{0, own.pieceBytes};
    for (int run = 0; run < runs; ++run) {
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
        const std::size_t before = bench::HeapLive();
        bench::ResetHeapPeak();
        const auto t2 = Clock::now();
        if (plan.pieceBytes > 0) {
            JwwGaibu::detail::OpenTempFileWith(*jg, path, plan);
        } else {
            jg->OpenTempFile(path);
        }
        const auto t3 = Clock::now();
        readBest = std::min(readBest, Seconds(t3 - t2));
        const double ratio = Seconds(t3 - t2) / Seconds(t1 - t0);
        ratioLow = std::min(ratioLow, ratio);
        ratioHigh = std::max(ratioHigh, ratio);
        entities = jg->EntN;
        const double n = entities > 0 ? entities : 1;
        peakPerEntity = static_cast<double>(bench::HeapPeak() - before) / n;
        keptPerEntity = static_cast<double>(bench::HeapLive() - before) / n;
        delete jg;

        if (own.threads > 0) {
            auto* one = new JwwGaibu::TJGdata;
            const auto t5 = Clock::now();
            JwwGaibu::detail::OpenTempFileWith(*one, path, alone);
            aloneBest = std::min(aloneBest, Seconds(Clock::now() - t5));
            delete one;
        }
    }
    std::printf("%s: %s\n", label, p.string().c_str());
    std::printf("  %.1f MB, %zu lines, %d entities\n", static_cast<double>(size) / 1e6, lines, entities);
    std::printf("  floor (read whole + memchr split): %8.1f ms\n", floorBest * 1e3);
    std::printf("  OpenTempFile:                      %8.1f ms (%u threads reading ahead, pieces of %zu KB)\n",
                readBest * 1e3, own.threads, own.pieceBytes >> 10);
    if (own.threads > 0) {
        std::printf("    on the calling thread alone:     %8.1f ms, ratio %.2f\n", aloneBest * 1e3,
                    aloneBest / floorBest);
    }
    std::printf("    the platform's ReadTextLines alone (read, split, decode): %.1f ms\n", decodeBest * 1e3);
    if (target >= 0) {
        std::printf("  ratio: %.2f, run by run %.2f to %.2f", readBest / floorBest, ratioLow, ratioHigh);
        if (target > 0) std::printf(" (target at most %.1f)", target);
        std::printf("\n");
    } else {  // bytes that need the converter at every byte: what shows is that the time per MB stays flat
        std::printf("  %.1f ms per MB\n", readBest * 1e3 / (static_cast<double>(size) / (1 << 20)));
    }
    std::printf("  model memory per entity: %.0f bytes kept, %.0f bytes at the peak of reading\n",
                keptPerEntity, peakPerEntity);
}

}  // namespace

int main(int argc, char** argv) {
    if (const char* given = std::getenv("VELKA_READ_PLAN")) {
        char* rest = nullptr;
        plan.threads = static_cast<unsigned>(std::strtoul(given, &rest, 10));
        plan.pieceBytes = std::strtoull(rest, nullptr, 10);
        std::printf("plan: %u threads, pieces of %zu bytes\n", plan.threads, plan.pieceBytes);
    }
    const bool keep = argc == 3 && std::strcmp(argv[1], "--keep") == 0;
    if (argc > 1 && !keep) {
        for (int i = 1; i < argc; ++i) Measure(argv[i], "file", 1.5);
        return 0;
    }
    std::error_code ec;
    const auto dir = keep ? std::filesystem::path(argv[2])
                          : std::filesystem::temp_directory_path() /
                                ("velka-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir, ec);
    // the sizes users select, which stay in the cache, and the largest; smaller files take more
    // runs, as a single run of a few milliseconds spreads further
    const struct {
        int entities;
        double target;
        int runs;
    } sizes[] = {{10'000, 0, 41}, {100'000, 3.0, 15}, {1'000'000, 1.5, 5}};
    const struct {
        const char* label;
        const char* name;
        bool utf8;
    } files[] = {{"code page 932", "cp932.txt", false}, {"UTF-8 with mark", "utf8.txt", true}};
    for (const auto& size : sizes) {
        for (const auto& f : files) {
            const auto p = dir / (std::to_string(size.entities) + "-" + f.name);
            {
                const std::string bytes = bench::Generator(f.utf8).Make(size.entities);
                std::ofstream out(p, std::ios::binary);
                out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            }
            const std::string label = std::string(f.label) + ", " + std::to_string(size.entities) + " entities";
            Measure(p, label.c_str(), size.target, size.runs);
        }
    }
    // bytes that do not decode: one and four megabytes of 0xFF take the same time per megabyte
    for (const std::size_t megabytes : {1u, 4u}) {
        const auto p = dir / ("invalid-" + std::to_string(megabytes) + "mb.txt");
        {
            const std::string bytes(megabytes << 20, '\xFF');
            std::ofstream out(p, std::ios::binary);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        Measure(p, megabytes == 1 ? "invalid bytes, 1 MB" : "invalid bytes, 4 MB", -1);
    }
    if (!keep) std::filesystem::remove_all(dir, ec);
    return 0;
}
