#include "platform/Region.h"

#include <cstring>
#include <memory>
#include <type_traits>

#include <langinfo.h>
#include <locale.h>

#include "platform/posix/Iconv.h"

namespace platform {

namespace {

using LocaleOwner = std::unique_ptr<std::remove_pointer_t<locale_t>, decltype(&freelocale)>;

// One separator, converted from the locale's charset: the empty text gives `empty`, anything
// that is not exactly one UTF-16 unit gives `fallback`.
char16_t SeparatorUnit(const char* text, const char* charset, char16_t empty, char16_t fallback) {
    if (text == nullptr || charset == nullptr) return fallback;
    if (*text == '\0') return empty;
    Iconv cd(kUtf16Native, charset);
    if (!cd.Ok()) return fallback;
    char16_t units[4];
    const char* in = text;
    std::size_t inLeft = std::strlen(text);
    char* out = reinterpret_cast<char*>(units);
    std::size_t outLeft = sizeof units;
    if (cd.Convert(in, inLeft, out, outLeft) != 0 || outLeft != sizeof units - sizeof units[0]) return fallback;
    return units[0];
}

}  // namespace

Separators UserSeparators() {
    Separators separators;
    // the user's LC_NUMERIC as the environment names it; the process locale stays as it is
    const LocaleOwner locale(newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0)), &freelocale);
    if (!locale) return separators;
#ifdef __GLIBC__
    const char* charset = nl_langinfo_l(_NL_NUMERIC_CODESET, locale.get());
#else
    const char* charset = nl_langinfo_l(CODESET, locale.get());
#endif
    separators.decimal = SeparatorUnit(nl_langinfo_l(RADIXCHAR, locale.get()), charset, u'.', u'.');
    separators.thousand = SeparatorUnit(nl_langinfo_l(THOUSEP, locale.get()), charset, 0, u',');
    return SoundSeparators(separators);
}

}  // namespace platform
