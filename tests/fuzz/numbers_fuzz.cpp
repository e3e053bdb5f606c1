// libFuzzer target: the fast number conversions against the reference ones. Any eight bytes are
// a double, which both DToStr write to the same text and both StrToD read back to the same bits;
// the rest of the input, byte by byte a UTF-16 unit, is a text both StrToD read to the same bits.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "util/MyFunc.h"
#include "util/NumbersReference.h"

namespace {

[[noreturn]] void Differ(const char* what) {
    std::fprintf(stderr, "the fast and the reference %s differ\n", what);
    std::abort();
}

void CheckRead(std::u16string_view text) {
    const double fast = MyFunc::StrToD(text);
    const double reference = MyFunc::Reference::StrToD(text);
    if (std::bit_cast<std::uint64_t>(fast) != std::bit_cast<std::uint64_t>(reference)) Differ("StrToD");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size >= 8) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, data, sizeof bits);
        const double x = std::bit_cast<double>(bits);
        char16_t text[MyFunc::kDToStrMaxUnits];
        const std::u16string_view fast(text, static_cast<std::size_t>(MyFunc::DToStrTo(x, text)));
        if (fast != MyFunc::Reference::DToStr(x)) Differ("DToStr");
        if (MyFunc::DToStr(x) != fast) Differ("DToStr and DToStrTo");
        CheckRead(fast);
    }
    std::u16string text;
    for (std::size_t i = 0; i < size; ++i) text.push_back(static_cast<char16_t>(data[i]));
    CheckRead(text);
    if (size > 8) CheckRead(std::u16string_view(text).substr(8));
    return 0;
}
