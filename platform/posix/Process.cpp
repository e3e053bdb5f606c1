#include "platform/Process.h"

#include <string>

#include <unistd.h>

#include "platform/Utf.h"

namespace platform {

std::u16string ExecutablePath() {
    std::string path(256, '\0');
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
        if (n < 0) return {};
        if (static_cast<std::size_t>(n) < path.size()) {
            path.resize(static_cast<std::size_t>(n));
            break;
        }
        path.resize(2 * path.size());  // the link may have been cut: try again with more room
    }
    return PathFromBytes(path);  // bytes that are no UTF-8 too: PathToBytes gives them back
}

void UseBinaryMode(std::FILE*) {}  // POSIX streams change no byte

}  // namespace platform
