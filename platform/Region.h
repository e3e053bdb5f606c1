// The user's regional number separators.
#pragma once

namespace platform {

struct Separators {
    char16_t decimal = u'.';
    char16_t thousand = u',';  // 0: no grouping
};

// Windows: the user's locale settings; POSIX: the user's LC_NUMERIC, read without
// changing the process locale. Falls back to '.' and ',' when nothing can be read.
Separators UserSeparators();

}  // namespace platform
