// Pure-ASCII runs of bytes and of UTF-16 text, converted here without a per-character
// library call; the decoders and encoders hand only the runs between them to their own code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace platform {

inline bool IsAsciiByte(char b) { return static_cast<unsigned char>(b) < 0x80; }

// Length of the leading run of bytes below 0x80, eight at a time.
inline std::size_t AsciiPrefix(std::string_view bytes) {
    const char* p = bytes.data();
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, sizeof word);
        if ((word & 0x8080808080808080u) != 0) break;
    }
    while (i < n && IsAsciiByte(p[i])) ++i;
    return i;
}

// Appends ASCII bytes as UTF-16 units.
inline void AppendAscii(std::string_view ascii, std::u16string& out) {
    const std::size_t used = out.size();
    out.resize(used + ascii.size());
    char16_t* o = out.data() + used;
    for (std::size_t i = 0; i < ascii.size(); ++i) o[i] = static_cast<unsigned char>(ascii[i]);
}

// Length of the leading run that needs the code page, from a byte of 0x80 or above. The run
// ends before an ASCII byte that follows an ASCII byte, so a double-byte character, whose trail
// byte may lie in the ASCII range, is never cut.
inline std::size_t CodePageRun(std::string_view bytes) {
    std::size_t i = 1;
    while (i < bytes.size() && !(IsAsciiByte(bytes[i]) && IsAsciiByte(bytes[i - 1]))) ++i;
    return i;
}

// Decodes bytes of an ASCII-compatible encoding into out: ASCII runs are widened here, every
// other run goes to decodeRun(run, out), which appends its text and returns false when some of
// its bytes were bad. Returns false when any run did.
template <class DecodeRun>
bool DecodeAsciiRuns(std::string_view bytes, std::u16string& out, DecodeRun decodeRun) {
    bool ok = true;
    while (!bytes.empty()) {
        const std::size_t ascii = AsciiPrefix(bytes);
        AppendAscii(bytes.substr(0, ascii), out);
        bytes.remove_prefix(ascii);
        if (bytes.empty()) break;
        const std::size_t run = CodePageRun(bytes);
        ok = decodeRun(bytes.substr(0, run), out) && ok;
        bytes.remove_prefix(run);
    }
    return ok;
}

// Encodes UTF-16 text into an ASCII-compatible encoding: ASCII units are narrowed here, every
// run of other units (surrogate pairs are never cut) goes to encodeRun(run, out).
template <class EncodeRun>
void EncodeAsciiRuns(std::u16string_view text, std::string& out, EncodeRun encodeRun) {
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = i;
        while (i < text.size() && text[i] < 0x80) ++i;
        const std::size_t used = out.size();
        out.resize(used + (i - start));
        char* o = out.data() + used;
        for (std::size_t k = start; k < i; ++k) *o++ = static_cast<char>(text[k]);
        if (i == text.size()) break;
        const std::size_t runStart = i;
        while (i < text.size() && text[i] >= 0x80) ++i;
        encodeRun(text.substr(runStart, i - runStart), out);
    }
}

}  // namespace platform
