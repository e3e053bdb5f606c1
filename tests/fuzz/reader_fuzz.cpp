// libFuzzer target: any bytes as the host's exchange file. Reading must neither crash nor
// break the model's invariants, the model must be the same when threads read the file in pieces of
// a few bytes, and the model's picture must be well-formed SVG.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "ModelInvariants.h"
#include "SvgWellFormed.h"
#include "bench/ModelDump.h"
#include "gaibu/JwwGaibu.h"
#include "gaibu/detail/ReadPlan.h"
#include "preview/Preview.h"

namespace {

// One file of this process's own, rewritten for every input.
const std::filesystem::path& InputFile() {
    static const std::filesystem::path path = [] {
        std::random_device rd;
        auto dir = std::filesystem::temp_directory_path() / ("velka-fuzz-" + std::to_string(rd()));
        std::filesystem::create_directories(dir);
        return dir / "JWC_TEMP.TXT";
    }();
    static const bool cleanup = std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(InputFile().parent_path(), ec);
    }) == 0;
    (void)cleanup;
    return path;
}

void Check(const JwwGaibu::TJGdata& jg, const char* when) {
    const std::string violation = testing_support::ModelInvariantViolation(jg);
    if (!violation.empty()) {
        std::fprintf(stderr, "model invariant broken %s: %s\n", when, violation.c_str());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream f(InputFile(), std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::u16string path = InputFile().u16string();
    JwwGaibu::TJGdata jg;
    jg.OpenTempFile(path);
    Check(jg, "after one read");
    {
        JwwGaibu::TJGdata ahead;
        JwwGaibu::detail::OpenTempFileWith(ahead, path, platform::BatchPlan{2, 16});
        if (model_dump::DumpOf(ahead) != model_dump::DumpOf(jg)) {
            std::fprintf(stderr, "the model read with threads in pieces of 16 bytes differs\n");
            std::abort();
        }
    }
    jg.OpenTempFile(path);  // a second read adds to the same model
    Check(jg, "after a second read");
    const std::string violation = testing_support::SvgWellFormedViolation(Preview::RenderSvg(jg));
    if (!violation.empty()) {
        std::fprintf(stderr, "the picture is not well formed: %s\n", violation.c_str());
        std::abort();
    }
    return 0;
}
