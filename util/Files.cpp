// MyFunc: files, the Escape key, colours and the regional separators.
#include "util/MyFunc.h"

#include "platform/Files.h"
#include "platform/Keyboard.h"
#include "platform/Region.h"
#include "util/NumbersDetail.h"

namespace MyFunc {

using detail::decimalSeparator;
using detail::thousandSeparator;

void SetRegionalSeparators(char16_t decimalSep, char16_t thousandSep) {
    decimalSeparator = decimalSep;
    thousandSeparator = thousandSep;
}

void LoadRegionalSeparators() {
    // the platform hands over only separators that keep a number one token of one line
    const platform::Separators user = platform::UserSeparators();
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
