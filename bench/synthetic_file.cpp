// Writes the benchmarks' synthetic exchange file, for tests that need a large drawing.
//
//   synthetic_file ENTITIES OUT [--utf8]   about ENTITIES entities, in code page 932 or in UTF-8
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "SyntheticFile.h"

int main(int argc, char** argv) {
    const bool utf8 = argc == 4 && std::strcmp(argv[3], "--utf8") == 0;
    const int entities = argc >= 3 ? std::atoi(argv[1]) : 0;
    if ((argc != 3 && !utf8) || entities <= 0) {
        std::fputs("usage: synthetic_file ENTITIES OUT [--utf8]\n", stderr);
        return 64;
    }
    const std::string bytes = bench::Generator(utf8).Make(entities);
    std::FILE* f = std::fopen(argv[2], "wb");
    const bool written = f != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f == nullptr || std::fclose(f) != 0 || !written) {
        std::fprintf(stderr, "synthetic_file: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
