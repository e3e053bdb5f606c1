#include "platform/Process.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

namespace platform {

namespace {

constexpr std::size_t kLongestPath = 32768;  // the longest path Windows allows, in units

}  // namespace

std::u16string ExecutablePath() {
    std::u16string path(MAX_PATH, u'\0');
    for (;;) {
        const DWORD size = static_cast<DWORD>(path.size());
        const DWORD n = GetModuleFileNameW(nullptr, reinterpret_cast<wchar_t*>(path.data()), size);
        if (n == 0) return {};
        if (n < size) {
            path.resize(n);
            return path;
        }
        if (path.size() >= kLongestPath) return {};
        path.resize(2 * path.size());  // the name was cut: try again with more room
    }
}

void UseBinaryMode(std::FILE* stream) {
    std::fflush(stream);
    _setmode(_fileno(stream), _O_BINARY);
}

}  // namespace platform
