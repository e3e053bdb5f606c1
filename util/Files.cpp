// MyFunc: files, the Escape key, colours and the regional separators.
#include "util/MyFunc.h"

#include "platform/Files.h"
#include "platform/Keyboard.h"
#include "platform/Region.h"
#include "util/Separators.h"

namespace MyFunc {

namespace {

// What DToStr and DToStrF write, until LoadRegionalSeparators reads the user's settings.
char16_t decimalSeparator = u'.';
char16_t thousandSeparator = u',';

// What would split or join command lines, or read as part of a number.
bool Unsound(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == u' ' || c == u'\u3000' || c == u'"' ||
           (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || MyFunc::SurrogateKind(c) != 0;
}

}  // namespace

platform::Separators SoundSeparators(platform::Separators user) {
    platform::Separators sound = user;
    if (Unsound(sound.decimal)) sound.decimal = u'.';
    if (sound.thousand != 0 && Unsound(sound.thousand)) sound.thousand = sound.decimal == u',' ? 0 : u',';
    if (sound.thousand == sound.decimal) sound.thousand = 0;
    return sound;
}

void SetRegionalSeparators(char16_t decimalSep, char16_t thousandSep) {
    decimalSeparator = decimalSep;
    thousandSeparator = thousandSep;
}

void LoadRegionalSeparators() {
    // the platform's settings are free text on some systems: only sound ones are installed
    const platform::Separators user = SoundSeparators(platform::UserSeparators());
    SetRegionalSeparators(user.decimal, user.thousand);
}

char16_t DecimalSeparator() { return decimalSeparator; }

char16_t ThousandSeparator() { return thousandSeparator; }

bool FileExist(const std::u16string& name) { return !name.empty() && platform::FileExists(name); }

bool FileDel(const std::u16string& name) { return !name.empty() && platform::DeleteFile(name); }

bool EscPressed() { return platform::EscapeDown(); }

int MakeRGB(int r, int g, int b) {
    // in unsigned arithmetic, so that components outside 0 to 255 wrap instead of overflowing
    const unsigned rgb =
        static_cast<unsigned>(r) + 256u * static_cast<unsigned>(g) + 65536u * static_cast<unsigned>(b);
    return static_cast<int>(rgb);
}

}  // namespace MyFunc
