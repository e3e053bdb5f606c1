// How long a path Windows takes: a name longer than a file system's 255 units, or a path longer
// than the 32 767 units of the long form, reaches no file. Wine reports such a path as one that
// is not found; the callers then say "name too long".
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

inline bool PathTooLong(std::u16string_view path) {
    constexpr std::size_t kLongestName = 255;
    constexpr std::size_t kLongestPath = 32767;
    if (path.size() > kLongestPath) return true;
    std::size_t name = 0;
    for (char16_t c : path) {
        name = (c == u'\\' || c == u'/') ? 0 : name + 1;
        if (name > kLongestName) return true;
    }
    return false;
}

}  // namespace platform
