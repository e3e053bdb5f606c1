// The user's regional number separators.
#pragma once

namespace platform {

struct Separators {
    char16_t decimal = u'.';
    char16_t thousand = u',';  // 0: no grouping
};

// Windows: the user's locale settings; POSIX: the user's LC_NUMERIC, read without
// changing the process locale. Falls back to '.' and ',' when nothing can be read.
// What it returns has passed SoundSeparators.
Separators UserSeparators();

// Separators a number can be written with and read back as one token of one line, as the same
// number. A decimal separator that is a control character (C0, DEL, C1, U+2028, U+2029), a blank
// (U+0020, U+3000), a double quote, a digit (ASCII or full-width), a sign ('+', '-', U+2212), an
// exponent letter ('e', 'E'), a hexadecimal prefix letter ('x', 'X'), a surrogate, or a character
// the ANSI code page (AnsiCodePage, that of an exchange file without a mark) cannot hold becomes
// '.'. A thousands separator that is any of those, or the decimal separator itself, becomes ','
// when the decimal separator is '.' and none (0) when it is ','; otherwise ',' too. 0 (no
// grouping) stays. Non-breaking spaces stay where the code page holds them: they separate no
// tokens, and some regions group digits with them.
Separators SoundSeparators(Separators raw);

}  // namespace platform
