// UTF-8 and UTF-16 conversions shared by both platform sides; no system headers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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

// A POSIX path's bytes as UTF-16, losslessly: UTF-8 is decoded, and each byte that is not part
// of a well-formed UTF-8 character becomes the lone surrogate U+DC00 + byte (U+DC80 to U+DCFF).
std::u16string PathFromBytes(std::string_view bytes);
// The bytes of a path that PathFromBytes gave, or any UTF-16 path: lone surrogates U+DC80 to
// U+DCFF become their byte again. False, with native unspecified, for a NUL or any other lone
// surrogate, which no POSIX path holds.
bool PathToBytes(std::u16string_view path, std::string& native);

// A program's arguments after its name. Windows hands them over in UTF-16 (wmain); POSIX as bytes,
// taken as PathFromBytes takes a path, so that a folder of any name can be passed. Bytes that are
// not UTF-8 then stand as lone surrogates, which IsWellFormed finds in an argument that is a text.
std::vector<std::u16string> ArgumentsFromWide(int argc, const wchar_t* const* argv);
std::vector<std::u16string> ArgumentsFromBytes(int argc, const char* const* argv);
// True when every surrogate of text is one half of a pair.
bool IsWellFormed(std::u16string_view text);

}  // namespace platform
