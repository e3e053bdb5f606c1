// The command writer's line building, shared by its attribute and entity commands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "util/MyFunc.h"

namespace JwwGaibu::detail {

inline bool IsLineBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

// Numbers by DToStr, separated by single blanks: written side by side into a buffer with room for
// each number at its longest, then appended in one copy; more numbers than any command has would
// go in several.
inline void AppendNums(std::u16string& line, std::initializer_list<double> xs) {
    constexpr std::size_t kChunk = 8;
    char16_t text[kChunk * (MyFunc::kDToStrMaxUnits + 1)];
    char16_t* o = text;
    std::size_t inChunk = 0;
    bool first = true;
    for (double x : xs) {
        if (inChunk == kChunk) {
            line.append(text, static_cast<std::size_t>(o - text));
            o = text;
            inChunk = 0;
        }
        if (!first) *o++ = u' ';
        first = false;
        o += MyFunc::DToStrTo(x, o);
        ++inChunk;
    }
    line.append(text, static_cast<std::size_t>(o - text));
}

// An integer by IToStr.
inline void AppendInt(std::u16string& line, int i) { line += MyFunc::IToStr(i); }

// A text without CR and LF, so that it stays one command.
inline void AppendText(std::u16string& line, std::u16string_view s) {
    for (char16_t c : s) {
        if (!IsLineBreak(c)) line.push_back(c);
    }
}

// A font, text or comment with a line break would reach the host as two commands.
inline std::u16string WithoutLineBreaks(std::u16string_view s) {
    std::u16string out;
    out.reserve(s.size());
    AppendText(out, s);
    return out;
}

// Uppercase hexadecimal without leading zeros; a negative value as its 32-bit two's complement.
inline void AppendHex(std::u16string& line, int value) {
    char16_t digits[8];
    int n = 0;
    auto v = static_cast<std::uint32_t>(value);
    do {
        digits[n++] = u"0123456789ABCDEF"[v & 0xF];
        v >>= 4;
    } while (v != 0);
    while (n > 0) line.push_back(digits[--n]);
}

// A text or dimension text command: its code, a blank, four numbers, a blank, '"' and the text.
inline void TextCommand(std::u16string& line, std::u16string_view code, double x1, double y1, double x2,
                        double y2, std::u16string_view m) {
    line.assign(code);
    line.push_back(u' ');
    AppendNums(line, {x1, y1, x2, y2});
    line += u" \"";
    AppendText(line, m);
}

}  // namespace JwwGaibu::detail
