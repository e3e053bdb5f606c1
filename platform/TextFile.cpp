#include "platform/TextFile.h"

#include <atomic>

#include "platform/Utf.h"

namespace platform {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LEMark = "\xFF\xFE";
constexpr std::string_view kUtf16BEMark = "\xFE\xFF";

void AppendHex(unsigned long value, std::u16string& out) {
    char16_t digits[2 * sizeof value];
    int n = 0;
    do {
        digits[n++] = u"0123456789abcdef"[value & 0xF];
        value >>= 4;
    } while (value != 0);
    while (n > 0) out.push_back(digits[--n]);
}

}  // namespace

TextFile DecodeTextFile(std::string_view bytes) {
    TextFile file;
    bool ok = true;
    if (bytes.starts_with(kUtf8Mark)) {
        file.encoding = TextEncoding::Utf8;
        file.text = Utf8ToUtf16(bytes.substr(kUtf8Mark.size()), ok);
    } else if (bytes.starts_with(kUtf16LEMark)) {
        file.encoding = TextEncoding::Utf16LE;
        file.text = Utf16BytesToUtf16(bytes.substr(kUtf16LEMark.size()), false, ok);
    } else if (bytes.starts_with(kUtf16BEMark)) {
        file.encoding = TextEncoding::Utf16BE;
        file.text = Utf16BytesToUtf16(bytes.substr(kUtf16BEMark.size()), true, ok);
    } else {
        file.encoding = TextEncoding::Ansi;
        file.text = DecodeCodePage(bytes, AnsiCodePage(), ok);
    }
    file.lines = SplitLines(file.text);
    file.status = ok ? ReadStatus::Ok : ReadStatus::BadBytes;
    return file;
}

std::string EncodeTextFile(std::span<const std::u16string> lines, TextEncoding encoding) {
    std::size_t size = 0;
    for (const std::u16string& line : lines) size += line.size() + 2;
    std::u16string text;
    text.reserve(size);
    for (const std::u16string& line : lines) {
        text += line;
        text += u"\r\n";
    }
    if (encoding != TextEncoding::Utf8) return EncodeCodePage(text, AnsiCodePage());
    std::string bytes(kUtf8Mark);
    bytes += Utf16ToUtf8(text);
    return bytes;
}

std::vector<LineSpan> SplitLines(std::u16string_view text) {
    std::vector<LineSpan> lines;
    const std::size_t n = text.size();
    std::size_t start = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t c = text[i];
        if (c > u'\r' || (c != u'\r' && c != u'\n')) continue;  // most units are text
        lines.push_back({start, i - start});
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;  // CR LF is one break
        start = i + 1;
    }
    if (start < n) lines.push_back({start, n - start});  // a last line without a break
    return lines;
}

std::u16string TemporaryPathFor(const std::u16string& path, unsigned long processId) {
    static std::atomic<unsigned long> counter{0};
    std::u16string temporary = path;
    temporary += u".~";
    AppendHex(processId, temporary);
    temporary += u'-';
    AppendHex(counter++, temporary);
    temporary += u".tmp";
    return temporary;
}

}  // namespace platform
