// The separators DToStr and DToStrF write; set once at start from the user's settings.
#include "util/MyFunc.h"

namespace MyFunc {
namespace {

char16_t decimalSeparator = u'.';
char16_t thousandSeparator = u',';

}  // namespace

void SetRegionalSeparators(char16_t decimalSep, char16_t thousandSep) {
    decimalSeparator = decimalSep;
    thousandSeparator = thousandSep;
}

char16_t DecimalSeparator() {
    return decimalSeparator;
}

char16_t ThousandSeparator() {
    return thousandSeparator;
}

}  // namespace MyFunc
