// UTF-8 and UTF-16 conversions shared by both platform sides; no system headers.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Decodes UTF-8; an invalid sequence becomes U+FFFD and makes ok false.
std::u16string Utf8ToUtf16(std::string_view bytes, bool& ok);
// Encodes UTF-16 as UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
// Utf8ToUtf16 appending to out; returns ok.
bool AppendUtf8ToUtf16(std::string_view bytes, std::u16string& out);
// Utf16ToUtf8 appending to out.
void AppendUtf16ToUtf8(std::u16string_view text, std::string& out);
// Decodes UTF-16 given as bytes; a trailing odd byte becomes U+FFFD and makes ok false.
std::u16string Utf16BytesToUtf16(std::string_view bytes, bool bigEndian, bool& ok);

}  // namespace platform
