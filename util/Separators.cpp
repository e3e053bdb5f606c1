// MyFunc: the regional separators that numbers are written with.
#include "util/MyFunc.h"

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

}  // namespace MyFunc
