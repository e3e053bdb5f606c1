// The command writer's line building, shared by its attribute and entity commands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "gaibu/EntityKinds.h"
#include "util/MyFunc.h"

namespace JwwGaibu::detail {

inline bool IsLineBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

// The head of a command of kind K: its record code and a blank, nothing for bare numbers.
template <EntKind K>
class KindHead {
public:
    constexpr KindHead() {
        for (const char16_t c : KindRowOf<K>::kCode) units_[length_++] = c;
        if (length_ > 0) units_[length_++] = u' ';
    }
    constexpr operator std::u16string_view() const { return {units_, length_}; }

private:
    char16_t units_[8] = {};
    std::size_t length_ = 0;
};
template <EntKind K>
inline constexpr KindHead<K> kKindHead{};

// A command of a short head, up to eight numbers and an optional integer, built on the stack so
// that it is copied once, into its line of the queue.
class NumberLine {
public:
    NumberLine(std::u16string_view head, std::initializer_list<double> xs) {
        char16_t* o = units_;
        for (std::size_t i = 0; i < head.size() && i < kHead; ++i) *o++ = head[i];  // no call for a few units
        const auto n = static_cast<int>(xs.size() < kMost ? xs.size() : kMost);
        length_ = static_cast<std::size_t>(o - units_) + static_cast<std::size_t>(MyFunc::DToStrTo(xs.begin(), n, o));
    }
    NumberLine(std::u16string_view head, std::initializer_list<double> xs, int last) : NumberLine(head, xs) {
        units_[length_++] = u' ';
        for (const char16_t c : MyFunc::IToStr(last)) units_[length_++] = c;
    }

    operator std::u16string_view() const { return {units_, length_}; }

private:
    static constexpr std::size_t kMost = 8;  // numbers of the longest command
    static constexpr std::size_t kHead = 8;  // room for the head; every head has at most 4 units
    char16_t units_[kHead + kMost * (MyFunc::kDToStrMaxUnits + 1) + 12];  // 12: a blank and an integer
    std::size_t length_ = 0;
};

// Numbers by DToStr, separated by single blanks (up to eight, as NumberLine).
inline void AppendNums(std::u16string& line, std::initializer_list<double> xs) {
    line += std::u16string_view(NumberLine(u"", xs));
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
