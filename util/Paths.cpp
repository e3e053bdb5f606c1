// MyFunc: the path helpers a tool needs to find its files beside its executable.
#include "util/MyFunc.h"

#include <cstddef>
#include <filesystem>

#include "platform/Process.h"

namespace MyFunc {

namespace {

// '/' everywhere, and the system's own delimiter ('\' on Windows)
bool IsPathDelimiter(char16_t c) {
    return c == u'/' || c == static_cast<char16_t>(std::filesystem::path::preferred_separator);
}

}  // namespace

std::u16string ExtractFilePath(std::u16string_view path) {
    for (std::size_t i = path.size(); i > 0; --i) {
        if (IsPathDelimiter(path[i - 1])) return std::u16string(path.substr(0, i));
    }
    return {};
}

std::u16string ChangeFileExt(std::u16string_view path, std::u16string_view ext) {
    for (std::size_t i = path.size(); i > 0; --i) {
        const char16_t c = path[i - 1];
        if (IsPathDelimiter(c)) break;
        if (c == u'.') return std::u16string(path.substr(0, i - 1)) + std::u16string(ext);
    }
    return std::u16string(path) + std::u16string(ext);
}

std::u16string ExeName() { return platform::ExecutablePath(); }

}  // namespace MyFunc
