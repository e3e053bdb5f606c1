// Code pages over MultiByteToWideChar and WideCharToMultiByte: the decoder and the encoder of
// TextFile.h, and the ANSI code page the files without a mark are in.
#include "platform/Files.h"

#include <algorithm>
#include <climits>
#include <string>

#include <windows.h>

#include "platform/AsciiRuns.h"
#include "platform/TextFile.h"
#include "platform/Utf.h"

namespace platform {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows text is UTF-16");

namespace {

constexpr std::size_t kEncodeChunk = 1u << 20;  // WideCharToMultiByte takes an int
unsigned ansiCodePage = 0;                      // 0: the system's own

// Appends the strict decoding of bytes; false, with out unchanged, when some byte is invalid.
bool DecodeStrict(std::string_view bytes, unsigned codePage, std::u16string& out) {
    if (bytes.empty()) return true;
    if (bytes.size() > INT_MAX) return false;  // the caller goes on run by run
    const int size = static_cast<int>(bytes.size());
    const std::size_t used = out.size();
    out.resize(used + bytes.size());  // a code page byte gives at most one unit, mostly
    int n = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size,
                                reinterpret_cast<wchar_t*>(out.data() + used), size);
    if (n == 0 && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
        const int needed = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
        out.resize(used + static_cast<std::size_t>(needed));
        n = needed == 0 ? 0
                        : MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size,
                                              reinterpret_cast<wchar_t*>(out.data() + used), needed);
    }
    out.resize(used + static_cast<std::size_t>(n));
    return n > 0;
}

// Decodes a run character by character; a byte that starts no valid character becomes U+FFFD
// and decoding goes on at the next byte, as on the POSIX side.
bool DecodeEach(std::string_view run, unsigned codePage, std::u16string& out) {
    bool ok = true;
    std::size_t i = 0;
    while (i < run.size()) {
        const bool lead = i + 1 < run.size() && IsDBCSLeadByteEx(codePage, static_cast<BYTE>(run[i]));
        const std::size_t length = lead ? 2 : 1;
        if (DecodeStrict(run.substr(i, length), codePage, out)) {
            i += length;
        } else {
            out.push_back(u'\uFFFD');
            ok = false;
            ++i;
        }
    }
    return ok;
}

// Appends the encoding of text, in pieces that WideCharToMultiByte can take.
void AppendEncoded(std::u16string_view text, unsigned codePage, std::string& bytes) {
    while (!text.empty()) {
        std::size_t length = std::min(text.size(), kEncodeChunk);
        const bool cutsPair = text[length - 1] >= 0xD800 && text[length - 1] <= 0xDBFF;
        if (length < text.size() && cutsPair) --length;  // keep surrogate pairs whole
        const wchar_t* wide = reinterpret_cast<const wchar_t*>(text.data());
        const int size = static_cast<int>(length);
        const int n = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide, size, nullptr, 0, "?", nullptr);
        const std::size_t used = bytes.size();
        bytes.resize(used + static_cast<std::size_t>(n));
        WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide, size, bytes.data() + used, n, "?", nullptr);
        text.remove_prefix(length);
    }
}

}  // namespace

struct CodePageDecoder::State {
    unsigned codePage;
    bool valid;
};

CodePageDecoder::CodePageDecoder(unsigned codePage)
    : state_(new State{codePage, codePage == kUtf8CodePage || IsValidCodePage(codePage) != 0}) {}

CodePageDecoder::~CodePageDecoder() = default;

bool CodePageDecoder::Append(std::string_view bytes, std::u16string& out) {
    const unsigned codePage = state_->codePage;
    if (codePage == kUtf8CodePage) return AppendUtf8ToUtf16(bytes, out);
    // as DecodeCodePage after its first try: the code page's characters never span ASCII runs
    return DecodeAsciiRuns(bytes, out, [this, codePage](std::string_view run, std::u16string& text) {
        if (!state_->valid) throw ConverterUnavailable{};
        return DecodeStrict(run, codePage, text) || DecodeEach(run, codePage, text);
    });
}

struct CodePageEncoder::State {
    unsigned codePage;
    bool valid;
};

CodePageEncoder::CodePageEncoder(unsigned codePage)
    : state_(new State{codePage, codePage == kUtf8CodePage || IsValidCodePage(codePage) != 0}) {}

CodePageEncoder::~CodePageEncoder() = default;

void CodePageEncoder::Append(std::u16string_view text, std::string& out) {
    const unsigned codePage = state_->codePage;
    if (codePage == kUtf8CodePage) {
        AppendUtf16ToUtf8(text, out);
        return;
    }
    // ASCII is the same in every ANSI code page: only the other runs need the system
    EncodeAsciiRuns(text, out, [this, codePage](std::u16string_view run, std::string& bytes) {
        if (!state_->valid) throw ConverterUnavailable{};
        AppendEncoded(run, codePage, bytes);
    });
}

unsigned AnsiCodePage() { return ansiCodePage != 0 ? ansiCodePage : GetACP(); }

void SetAnsiCodePage(unsigned codePage) { ansiCodePage = codePage; }

std::u16string DecodeCodePage(std::string_view bytes, unsigned codePage, bool& ok) {
    ok = true;
    if (codePage == kUtf8CodePage) return Utf8ToUtf16(bytes, ok);
    std::u16string text;
    if (DecodeStrict(bytes, codePage, text)) return text;  // one call for the whole text
    // some bytes are invalid: find them run by run, then character by character
    text.clear();
    text.reserve(bytes.size());
    ok = DecodeAsciiRuns(bytes, text, [codePage](std::string_view run, std::u16string& out) {
        return DecodeStrict(run, codePage, out) || DecodeEach(run, codePage, out);
    });
    return text;
}

std::string EncodeCodePage(std::u16string_view text, unsigned codePage) {
    if (codePage == kUtf8CodePage) return Utf16ToUtf8(text);
    std::string bytes;
    if (IsValidCodePage(codePage) == 0) {  // no converter: what is not ASCII becomes '?'
        EncodeAsciiRuns(text, bytes, [](std::u16string_view run, std::string& out) { out.append(run.size(), '?'); });
        return bytes;
    }
    AppendEncoded(text, codePage, bytes);
    return bytes;
}

}  // namespace platform
