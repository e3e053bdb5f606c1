// The check both platform sides apply to the user's separators.
#include <string>

#include "platform/Files.h"
#include "platform/Region.h"

namespace platform {

namespace {

// A unit that would split a number's token or its line, or change the number it reads as.
bool Unsound(char16_t c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029) return true;  // controls
    if (c == u' ' || c == 0x3000 || c == u'"') return true;
    if ((c >= u'0' && c <= u'9') || (c >= 0xFF10 && c <= 0xFF19)) return true;  // digits
    if (c == u'+' || c == u'-' || c == 0x2212) return true;                      // signs
    if (c == u'e' || c == u'E') return true;  // an exponent: 162e5 reads as 16 200 000
    if (c == u'x' || c == u'X') return true;  // after a 0 a hexadecimal prefix: 0x5 reads as 5
    return c >= 0xD800 && c <= 0xDFFF;        // half a character
}

// True when the code page holds c: it encodes to bytes that decode to c again.
bool Encodable(char16_t c, unsigned codePage) {
    const std::u16string unit(1, c);
    bool ok = false;
    const std::u16string back = DecodeCodePage(EncodeCodePage(unit, codePage), codePage, ok);
    return ok && back == unit;
}

}  // namespace

Separators SoundSeparators(Separators raw) {
    // the exchange file without a mark is written in the ANSI code page; UTF-8 holds every unit
    const unsigned codePage = AnsiCodePage();
    const auto unsound = [codePage](char16_t c) { return Unsound(c) || !Encodable(c, codePage); };
    Separators sound;
    sound.decimal = unsound(raw.decimal) ? u'.' : raw.decimal;
    if (raw.thousand == 0) {
        sound.thousand = 0;
    } else if (unsound(raw.thousand) || raw.thousand == sound.decimal) {
        sound.thousand = sound.decimal == u',' ? char16_t{0} : u',';
    } else {
        sound.thousand = raw.thousand;
    }
    return sound;
}

}  // namespace platform
