// The regional separators as the program may use them: one that would break a command line
// or misread as part of a number is replaced by the default.
#pragma once

#include "platform/Region.h"

namespace MyFunc {

// A decimal or thousands separator that is a control character (C0, DEL, C1), a blank (U+0020,
// U+3000), a double quote, a digit, a sign or half of a surrogate pair becomes the default: '.'
// for the decimal separator, ',' for the thousands separator, or none when the decimal
// separator is ','. A thousands separator equal to the decimal separator becomes none.
platform::Separators SoundSeparators(platform::Separators user);

}  // namespace MyFunc
