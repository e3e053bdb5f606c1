// velka-svg's entry: the arguments as UTF-16, then the program.
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "app/VelkaSvg.h"
#include "platform/Process.h"
#include "platform/TextFile.h"
#include "platform/Utf.h"

#if defined(_WIN32)
// Windows hands over the arguments in UTF-16 (linked with -municode).
int wmain(int argc, wchar_t** argv) try {
    platform::UseBinaryMode(stdin);  // the picture and an exchange file as bytes
    platform::UseBinaryMode(stdout);
    const std::vector<std::u16string> args = platform::ArgumentsFromWide(argc, argv);
    return VelkaSvg::Run(args, stdout, stderr);
} catch (const std::bad_alloc&) {
    std::fputs("velka-svg: out of memory\n", stderr);
    return VelkaSvg::kFailed;
}
#else
int main(int argc, char** argv) try {
    platform::UseBinaryMode(stdin);
    platform::UseBinaryMode(stdout);
    const std::vector<std::u16string> args = platform::ArgumentsFromBytes(argc, argv);
    return VelkaSvg::Run(args, stdout, stderr);
} catch (const std::bad_alloc&) {
    std::fputs("velka-svg: out of memory\n", stderr);
    return VelkaSvg::kFailed;
}
#endif
