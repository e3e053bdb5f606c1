// Files of a fuzz target's own: one folder per process, removed at exit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace testing_support {

inline const std::filesystem::path& FuzzFolder() {
    static const std::filesystem::path dir = [] {
        std::random_device rd;
        auto d = std::filesystem::temp_directory_path() / ("velka-fuzz-" + std::to_string(rd()));
        std::filesystem::create_directories(d);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(FuzzFolder(), ec);
        });
        return d;
    }();
    return dir;
}

// The input's bytes as the file name in the fuzz folder; returns its full path.
inline std::u16string PutFuzzInput(const char* name, const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path p = FuzzFolder() / name;
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return p.u16string();
}

}  // namespace testing_support
