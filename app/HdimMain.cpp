// hdim's entry: the arguments as UTF-16, the user's number separators, then the flow.
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "app/Hdim.h"
#include "platform/Utf.h"
#include "util/MyFunc.h"

#if defined(_WIN32)
// Windows hands over the arguments in UTF-16 (linked with -municode).
int wmain(int argc, wchar_t** argv) try {
    const std::vector<std::u16string> args = platform::ArgumentsFromWide(argc, argv);
    MyFunc::LoadRegionalSeparators();
    return Hdim::Run(args, stdout, stderr);
} catch (const std::bad_alloc&) {
    std::fputs("hdim: out of memory\n", stderr);
    return Hdim::kFailed;
}
#else
int main(int argc, char** argv) try {
    const std::vector<std::u16string> args = platform::ArgumentsFromBytes(argc, argv);
    MyFunc::LoadRegionalSeparators();
    return Hdim::Run(args, stdout, stderr);
} catch (const std::bad_alloc&) {
    std::fputs("hdim: out of memory\n", stderr);
    return Hdim::kFailed;
}
#endif
