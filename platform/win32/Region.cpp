#include "platform/Region.h"

#include <windows.h>

namespace platform {

namespace {

// One separator of the user's locale: the empty text gives `empty`, anything that is not
// exactly one unit gives `fallback`.
char16_t SeparatorUnit(LCTYPE type, char16_t empty, char16_t fallback) {
    wchar_t text[8] = {};  // the system allows at most four characters and the NUL
    const int n = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, text, 8);
    if (n == 1) return empty;  // just the NUL
    return n == 2 ? static_cast<char16_t>(text[0]) : fallback;
}

}  // namespace

Separators UserSeparators() {
    Separators separators;
    separators.decimal = SeparatorUnit(LOCALE_SDECIMAL, u'.', u'.');
    separators.thousand = SeparatorUnit(LOCALE_STHOUSAND, 0, u',');
    return SoundSeparators(separators);
}

}  // namespace platform
