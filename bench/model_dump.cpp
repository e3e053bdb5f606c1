// Every public field of the model OpenTempFile reads, numbers by their bits: the dumps of two
// builds of the reader on the same files are the same text exactly when their models are equal.
//
//   model_dump FILE...            the dump of each file, one after another
//   model_dump --synthetic N SEED the dump of a synthetic file of N entities in code page 932 and
//                                 in UTF-8, written to a temporary folder and removed
//
// VELKA_READ_PLAN="THREADS PIECE_BYTES" reads every file by that plan instead of OpenTempFile's own,
// where the reader takes plans: the model must be the same for every plan.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "ModelDump.h"
#include "gaibu/JwwGaibu.h"
#if __has_include("gaibu/detail/ReadPlan.h")
#include "gaibu/detail/ReadPlan.h"
#define VELKA_READ_PLANS 1
#endif
#include "SyntheticFile.h"

namespace {

using namespace JwwGaibu;

void DumpFile(const std::filesystem::path& p) {
    std::printf("== %s\n", p.filename().string().c_str());
    TJGdata jg;
#ifdef VELKA_READ_PLANS
    if (const char* plan = std::getenv("VELKA_READ_PLAN")) {
        char* rest = nullptr;
        platform::BatchPlan read;
        read.threads = static_cast<unsigned>(std::strtoul(plan, &rest, 10));
        read.pieceBytes = std::strtoull(rest, nullptr, 10);
        JwwGaibu::detail::OpenTempFileWith(jg, p.u16string(), read);
    } else {
        jg.OpenTempFile(p.u16string());
    }
#else
    jg.OpenTempFile(p.u16string());
#endif
    std::fputs(model_dump::DumpOf(jg).c_str(), stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--synthetic") == 0) {
        const int entities = std::atoi(argv[2]);
        const auto seed = static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10));
        std::error_code ec;
        const auto dir = std::filesystem::temp_directory_path() /
                         ("velka-dump-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir, ec);
        for (const bool utf8 : {false, true}) {
            const auto p = dir / (utf8 ? "utf8.txt" : "cp932.txt");
            {
                const std::string bytes = bench::Generator(utf8, seed).Make(entities);
                std::ofstream out(p, std::ios::binary);
                out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            }
            DumpFile(p);
        }
        std::filesystem::remove_all(dir, ec);
        return 0;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: model_dump FILE... | model_dump --synthetic N SEED\n");
        return 64;
    }
    for (int i = 1; i < argc; ++i) DumpFile(argv[i]);
    return 0;
}
