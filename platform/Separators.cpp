// The check both platform sides apply to the user's separators.
#include "platform/Region.h"

namespace platform {

namespace {

// A unit that would split a number's token or its line, or change the number it reads as.
bool Unsound(char16_t c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029) return true;  // controls
    if (c == u' ' || c == 0x3000 || c == u'"') return true;
    if ((c >= u'0' && c <= u'9') || (c >= 0xFF10 && c <= 0xFF19)) return true;  // digits
    if (c == u'+' || c == u'-' || c == 0x2212) return true;                      // signs
    return c >= 0xD800 && c <= 0xDFFF;                                           // half a character
}

}  // namespace

Separators SoundSeparators(Separators raw) {
    Separators sound;
    sound.decimal = Unsound(raw.decimal) ? u'.' : raw.decimal;
    if (raw.thousand == 0) {
        sound.thousand = 0;
    } else if (Unsound(raw.thousand) || raw.thousand == sound.decimal) {
        sound.thousand = sound.decimal == u',' ? char16_t{0} : u',';
    } else {
        sound.thousand = raw.thousand;
    }
    return sound;
}

}  // namespace platform
