// Strings by 0-based UTF-16 code unit: lengths, positions, parts, blanks and character classes.
#include "util/MyFunc.h"

#include <cstdint>
#include <limits>

#include "platform/Utf.h"

namespace MyFunc {

// Caps the length at the largest int, so that a huge size can't turn negative in the cast.
int StrLen(std::u16string_view s) {
    constexpr std::size_t kMax = std::numeric_limits<int>::max();
    return static_cast<int>(s.size() < kMax ? s.size() : kMax);
}

std::u16string StrChar(std::u16string_view s, int i) {
    if (i < 0 || static_cast<std::size_t>(i) >= s.size()) return {};  // outside the text: nothing to read
    return std::u16string(1, s[static_cast<std::size_t>(i)]);
}

int StrPos0(std::u16string_view sub, std::u16string_view s) {
    // find would report an empty sub at 0; here it counts as not found, and so does a match too
    // far along for an int.
    if (sub.empty() || s.empty()) return -1;
    const std::size_t at = s.find(sub);
    if (at == std::u16string_view::npos || at > static_cast<std::size_t>(std::numeric_limits<int>::max())) return -1;
    return static_cast<int>(at);
}

std::u16string StrFrom(std::u16string_view s, int i) {
    // The full length is enough from any i, since StrMid cuts the count to what remains.
    return StrMid(s, i, StrLen(s));
}

std::u16string StrMid(std::u16string_view s, int i, int n) {
    const std::int64_t size = static_cast<std::int64_t>(s.size());
    // A negative start moves to 0 without shortening n: ("abcd", -2, 3) gives "abc".
    const std::int64_t start = i < 0 ? 0 : i;
    if (start >= size || n <= 0) return {};
    const std::int64_t count = n < size - start ? n : size - start;
    return std::u16string(s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(count)));
}

std::u16string StrNoSpace(std::u16string_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (const char16_t c : s) {
        // Drops U+0000 to U+0020, so tabs and line breaks go with the blanks, and U+3000; U+00A0
        // stays.
        if (c > u' ' && c != u'\u3000') out.push_back(c);
    }
    return out;
}

bool IsHankaku(char16_t ch) {
    return (ch >= 0x0020 && ch <= 0x007E) || (ch >= 0xFF61 && ch <= 0xFF9F);
}

bool IsHankaku(std::u16string_view ch) {
    return !ch.empty() && IsHankaku(ch[0]);
}

int SurrogateKind(char16_t ch) {
    // 1 is the high half that opens a pair, 2 the low half that closes it.
    if (ch >= 0xD800 && ch <= 0xDBFF) return 1;
    if (ch >= 0xDC00 && ch <= 0xDFFF) return 2;
    return 0;
}

int SurrogateKind(std::u16string_view ch) {
    return ch.empty() ? 0 : SurrogateKind(ch[0]);  // an empty text has no surrogate to report
}

void AppendUtf8(std::string& out, std::u16string_view s) { platform::AppendUtf16ToUtf8(s, out); }

}  // namespace MyFunc
