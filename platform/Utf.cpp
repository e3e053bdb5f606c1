/*
 * Converts text between UTF-8 and UTF-16, and path bytes to UTF-16 and back. The text conversions
 * hand their input to DecodeAsciiRuns or EncodeAsciiRuns with a run function from here, which puts
 * U+FFFD for what is ill-formed and goes on. The path conversions loop over the input themselves,
 * because they must keep or refuse such input rather than replace it. Both ways share the helpers
 * that append one code point, and nothing is kept between calls.
 */
#include "platform/Utf.h"

#include "platform/AsciiRuns.h"

namespace platform {

namespace {

constexpr char16_t kReplacement = u'\uFFFD';

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// c must be at most U+10FFFF. Above U+FFFF the 20 bits left after the subtraction are split in
// two: U+1F600 leaves 0xF600, whose top ten bits 0x3D give D83D and whose low ten bits 0x200 give
// DE00.
void AppendUtf16(char32_t c, std::u16string& out) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

// Surrogates are not checked here and would come out as three bytes, so callers pair, replace or
// refuse them first. U+20AC takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Decodes a run of UTF-8; each maximal ill-formed part becomes one U+FFFD, so the byte that
// breaks a sequence starts the next one.
bool DecodeUtf8Run(std::string_view run, std::u16string& out) {
    bool ok = true;
    std::size_t i = 0;
    while (i < run.size()) {
        const unsigned char b = static_cast<unsigned char>(run[i]);
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        int trail = 0;
        char32_t c = 0;
        unsigned char lo = 0x80, hi = 0xBF;  // the allowed range of the next byte
        // C0 and C1 could only begin overlong forms, so they go to the last branch together with
        // stray trail bytes and F5 to FF.
        if (b >= 0xC2 && b <= 0xDF) {
            trail = 1, c = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            trail = 2, c = b & 0x0F;
            if (b == 0xE0) lo = 0xA0;  // no overlong forms
            if (b == 0xED) hi = 0x9F;  // no surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            trail = 3, c = b & 0x07;
            if (b == 0xF0) lo = 0x90;  // no overlong forms
            if (b == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
        } else {
            out.push_back(kReplacement);
            ok = false;
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        int seen = 0;
        for (; seen < trail && j < run.size(); ++seen, ++j) {
            const unsigned char t = static_cast<unsigned char>(run[j]);
            if (t < lo || t > hi) break;
            c = (c << 6) | (t & 0x3F);
            // Only the second byte has a narrowed range; later ones may be anything from 80 to BF.
            lo = 0x80, hi = 0xBF;
        }
        if (seen == trail) {
            AppendUtf16(c, out);
        } else {
            // Reached by a wrong byte and by a run that ends too early. E2 82 41 stops at 41 with
            // one trail byte seen, giving one U+FFFD and then 'A'.
            out.push_back(kReplacement);
            ok = false;
        }
        // j is at least i + 1, so the loop moves on even when the first trail byte is refused.
        i = j;
    }
    return ok;
}

void EncodeUtf8Run(std::u16string_view run, std::string& out) {
    for (std::size_t i = 0; i < run.size(); ++i) {
        char32_t c = run[i];
        if (IsHighSurrogate(c) && i + 1 < run.size() && IsLowSurrogate(run[i + 1])) {
            // The increment consumes the low half too. D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // U+1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (run[++i] - 0xDC00);
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            c = kReplacement;
        }
        AppendUtf8(c, out);
    }
}

// The length of the well-formed UTF-8 character at the start of bytes (its first byte 0x80 or
// above) and its value; 0 when it is ill-formed.
std::size_t Utf8Character(std::string_view bytes, char32_t& c) {
    // bytes must not be empty. c may be changed even when 0 is returned, so it counts only with a
    // length above 0.
    const unsigned char b = static_cast<unsigned char>(bytes[0]);
    std::size_t trail = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        trail = 1, c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        trail = 2, c = b & 0x0F;
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        trail = 3, c = b & 0x07;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // A character cut off at the end is refused here, which also keeps the loop's index in range.
    if (bytes.size() <= trail) return 0;
    for (std::size_t j = 1; j <= trail; ++j) {
        const unsigned char t = static_cast<unsigned char>(bytes[j]);
        if (t < lo || t > hi) return 0;
        c = (c << 6) | (t & 0x3F);
        lo = 0x80, hi = 0xBF;
    }
    return trail + 1;
}

constexpr char16_t kEscapeBase = 0xDC00;  // a byte b that is no UTF-8 is the unit kEscapeBase + b

}  // namespace

std::u16string Utf8ToUtf16(std::string_view bytes, bool& ok) {
    std::u16string text;
    // Enough for any input: no byte yields more than one unit, and four-byte characters yield two.
    text.reserve(bytes.size());
    ok = AppendUtf8ToUtf16(bytes, text);
    return text;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string bytes;
    // Only a first guess, as one unit can take three bytes.
    bytes.reserve(text.size());
    AppendUtf16ToUtf8(text, bytes);
    return bytes;
}

bool AppendUtf8ToUtf16(std::string_view bytes, std::u16string& out) {
    return DecodeAsciiRuns(bytes, out, DecodeUtf8Run);
}

void AppendUtf16ToUtf8(std::u16string_view text, std::string& out) { EncodeAsciiRuns(text, out, EncodeUtf8Run); }

std::u16string Utf16BytesToUtf16(std::string_view bytes, bool bigEndian, bool& ok) {
    std::u16string text(bytes.size() / 2, u'\0');
    // Offset of the high byte in each pair; 1 - high is the low one's. Big-endian 30 42 and
    // little-endian 42 30 both give U+3042.
    const int high = bigEndian ? 0 : 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned hiByte = static_cast<unsigned char>(bytes[2 * i + high]);
        const unsigned loByte = static_cast<unsigned char>(bytes[2 * i + 1 - high]);
        text[i] = static_cast<char16_t>(hiByte << 8 | loByte);
    }
    // ok speaks of the length alone; lone surrogates pass through unchanged.
    ok = bytes.size() % 2 == 0;
    if (!ok) text.push_back(kReplacement);  // a trailing odd byte
    return text;
}

std::u16string PathFromBytes(std::string_view bytes) {
    std::u16string path;
    path.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        char32_t c = b;
        const std::size_t length = b < 0x80 ? 1 : Utf8Character(bytes.substr(i), c);
        if (length == 0) {
            // b is 0x80 or above here, so the unit lies in DC80 to DCFF. Decoded text cannot
            // produce such a lone unit, since Utf8Character refuses encoded surrogates: ED B2 80
            // becomes DCED DCB2 DC80, and PathToBytes gives the same three bytes back.
            path.push_back(static_cast<char16_t>(kEscapeBase + b));  // one byte at a time, never more
            ++i;
            continue;
        }
        AppendUtf16(c, path);
        i += length;
    }
    return path;
}

bool PathToBytes(std::u16string_view path, std::string& native) {
    native.clear();
    native.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        char32_t c = path[i];
        if (c == 0) return false;
        if (IsHighSurrogate(c)) {
            // Pairs are taken before lone low halves are looked at, so an escaped byte right after
            // a character above U+FFFF is still read as an escape.
            if (i + 1 == path.size() || !IsLowSurrogate(path[i + 1])) return false;
            c = 0x10000 + ((c - 0xD800) << 10) + (path[++i] - 0xDC00);
        } else if (IsLowSurrogate(c)) {
            // Units below DC80 would stand for ASCII bytes, which PathFromBytes never escapes;
            // DC41 is refused rather than turned into a second spelling of 'A'.
            if (c < kEscapeBase + 0x80 || c > kEscapeBase + 0xFF) return false;
            native.push_back(static_cast<char>(c - kEscapeBase));
            continue;
        }
        AppendUtf8(c, native);
    }
    return true;
}

std::vector<std::u16string> ArgumentsFromWide(int argc, const wchar_t* const* argv) {
    std::vector<std::u16string> args;
    // Starts at 1 to skip the program's name; an argc of 0 or 1 gives an empty list.
    for (int i = 1; i < argc; ++i) {
        const std::wstring_view a(argv[i]);
        args.emplace_back(a.begin(), a.end());  // wchar_t is a UTF-16 unit on Windows
    }
    return args;
}

std::vector<std::u16string> ArgumentsFromBytes(int argc, const char* const* argv) {
    std::vector<std::u16string> args;
    for (int i = 1; i < argc; ++i) args.push_back(PathFromBytes(argv[i]));
    return args;
}

bool IsWellFormed(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < 0xD800 || c > 0xDFFF) continue;
        // A low half met here has no high half before it, because the low half of a good pair is
        // skipped below. An argument holding the byte FF, escaped as DCFF, therefore fails.
        if (c > 0xDBFF || i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
        ++i;  // the low half of the pair
    }
    return true;
}

}  // namespace platform
