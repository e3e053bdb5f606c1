// libFuzzer target: the fast number conversions against the reference ones. Any eight bytes are
// a double, which both DToStr write to the same text and both StrToD read back to the same bits;
// up to nine of them as a list are written joined by blanks; the rest of the input, byte by byte a UTF-16 unit, is a text both StrToD read to the same bits.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "util/MyFunc.h"
#include "util/NumbersDetail.h"
#include "tests/NumbersReference.h"

namespace {

[[noreturn]] void Differ(const char* what) {
    std::fprintf(stderr, "the fast and the reference %s differ\n", what);
    std::abort();
}

void CheckRead(std::u16string_view text) {
    const double fast = MyFunc::StrToD(text);
    const double reference = testing_support::Reference::StrToD(text);
    if (std::bit_cast<std::uint64_t>(fast) != std::bit_cast<std::uint64_t>(reference)) Differ("StrToD");
    std::string bytes;  // the reader's form for ASCII bytes, where the text is ASCII
    for (const char16_t c : text) {
        if (c >= 0x80) return;
        bytes += static_cast<char>(c);
    }
    const double ascii = MyFunc::detail::StrToDAscii(bytes);
    if (std::bit_cast<std::uint64_t>(ascii) != std::bit_cast<std::uint64_t>(reference)) Differ("StrToDAscii");
    const std::string padded = bytes + "79797979";  // digits past the end must not count
    const double past = MyFunc::detail::StrToDAsciiPadded(std::string_view(padded.data(), bytes.size()));
    if (std::bit_cast<std::uint64_t>(past) != std::bit_cast<std::uint64_t>(reference)) Differ("StrToDAsciiPadded");
    const std::string_view others = "1 2 3 79797979";  // padded as the texts must be
    const std::string_view texts[4] = {others.substr(0, 1), others.substr(2, 1), others.substr(4, 1),
                                       std::string_view(padded.data(), bytes.size())};
    double four[4];
    MyFunc::detail::StrToDAsciiPadded(texts, 4, four);
    if (std::bit_cast<std::uint64_t>(four[3]) != std::bit_cast<std::uint64_t>(reference)) Differ("StrToDAsciiPadded of four");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size >= 8) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, data, sizeof bits);
        const double x = std::bit_cast<double>(bits);
        char16_t text[MyFunc::kDToStrMaxUnits];
        const std::u16string_view fast(text, static_cast<std::size_t>(MyFunc::DToStrTo(x, text)));
        if (fast != testing_support::Reference::DToStr(x)) Differ("DToStr");
        if (MyFunc::DToStr(x) != fast) Differ("DToStr and DToStrTo");
        CheckRead(fast);
    }
    if (size >= 16) {  // up to nine of the doubles as one list: the texts joined by blanks
        constexpr int kMost = 9;
        double xs[kMost];
        const int count = static_cast<int>(size / 8 < kMost ? size / 8 : kMost);
        std::memcpy(xs, data, static_cast<std::size_t>(count) * sizeof(double));
        std::u16string joined;
        for (int i = 0; i < count; ++i) {
            if (i > 0) joined += u' ';
            joined += testing_support::Reference::DToStr(xs[i]);
        }
        char16_t list[kMost * (MyFunc::kDToStrMaxUnits + 1)];
        if (std::u16string_view(list, static_cast<std::size_t>(MyFunc::DToStrTo(xs, count, list))) != joined) Differ("list of DToStr");
    }
    std::u16string text;
    for (std::size_t i = 0; i < size; ++i) text.push_back(static_cast<char16_t>(data[i]));
    CheckRead(text);
    if (size > 8) CheckRead(std::u16string_view(text).substr(8));
    return 0;
}
