// Code pages over iconv: the decoder and the encoder of TextFile.h, with Windows' own bytes for
// code page 932, and the ANSI code page the files without a mark are in.
#include "platform/Files.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

#include "platform/AsciiRuns.h"
#include "platform/Cp932Windows.h"
#include "platform/TextFile.h"
#include "platform/Utf.h"
#include "platform/posix/Iconv.h"

namespace platform {

namespace {

constexpr unsigned kDefaultAnsiCodePage = 932;  // what the host writes on a Japanese system
unsigned ansiCodePage = 0;  // 0: the default

std::string IconvName(unsigned codePage) { return "CP" + std::to_string(codePage); }

// iconv may take time in proportion to the input it is given even when it refuses the first
// character (glibc converts through a buffer of its own), so it is given a window of the input:
// the whole rest at first, a few characters after a refused one, twice as much after each window
// that converted cleanly. Bad input then costs as little per byte as good input.
constexpr std::size_t kWindowAfterError = 8;  // bytes

// Runs cd over input, appending to out (units of Char). At each input unit of `step` bytes that
// cd refuses (or that is cut off at the end), refused(unit) gives what stands for it.
template <class Char, class Refused>
void ConvertWindowed(Iconv& cd, std::string_view input, std::size_t step, std::basic_string<Char>& out,
                     Refused refused) {
    const char* in = input.data();
    std::size_t inLeft = input.size();
    std::size_t used = out.size();
    out.resize(used + input.size() / step * (sizeof(char16_t) / sizeof(Char)) + 8);
    std::size_t window = inLeft;
    while (inLeft > 0) {
        const std::size_t give = std::min(window, inLeft);
        std::size_t notTaken = give;
        char* o = reinterpret_cast<char*>(out.data() + used);
        std::size_t outLeft = (out.size() - used) * sizeof(Char);
        const std::size_t room = outLeft;
        const int error = cd.Convert(in, notTaken, o, outLeft);
        used += (room - outLeft) / sizeof(Char);
        inLeft -= give - notTaken;
        if (error == 0) {
            window = window > inLeft / 2 ? inLeft : 2 * window;
            continue;
        }
        if (error == E2BIG || used == out.size()) {
            out.resize(out.size() + out.size() / 2 + inLeft + 8);
            if (error == E2BIG) continue;
        }
        if (error == EINVAL && notTaken < inLeft) {  // the window cut a character: take more
            window = 2 * window + kWindowAfterError;
            continue;
        }
        out[used++] = refused(in);
        in += step, inLeft -= step;
        window = kWindowAfterError;
    }
    out.resize(used);
}

// Decodes one run with iconv. A byte it refuses becomes U+FFFD and decoding goes on at the
// next byte; code page 932's byte 0x80 becomes U+0080, as Windows reads it.
bool DecodeRun(Iconv& cd, bool cp932, std::string_view run, std::u16string& out) {
    bool ok = true;
    ConvertWindowed(cd, run, 1, out, [&](const char* bad) {
        const bool windowsByte = cp932 && static_cast<unsigned char>(*bad) == 0x80;
        ok = ok && windowsByte;
        return windowsByte ? u'\u0080' : u'\uFFFD';
    });
    return ok;
}

// Encodes one run with iconv; a unit it refuses becomes '?', as Windows writes it.
void EncodeRun(Iconv& cd, std::u16string_view run, std::string& out) {
    const std::string_view bytes(reinterpret_cast<const char*>(run.data()), run.size() * sizeof(char16_t));
    ConvertWindowed(cd, bytes, sizeof(char16_t), out, [](const char*) { return '?'; });
}

// Opens the converter a decoder or an encoder needs at its first run (the callers name the code
// page only then: a run is often a word or two).
Iconv& Converter(std::optional<Iconv>& cd, const char* to, const char* from) {
    if (!cd) {
        cd.emplace(to, from);
        if (!cd->Ok()) {
            cd.reset();  // tried again at the next run
            throw ConverterUnavailable{};
        }
    }
    return *cd;
}

// Code page 932 with Windows' own bytes for the units where iconv differs.
void EncodeCp932Run(Iconv& cd, std::u16string_view run, std::string& out) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < run.size(); ++i) {
        const auto* exception = std::find_if(std::begin(kCp932Exceptions), std::end(kCp932Exceptions),
                                             [&](const Cp932Exception& e) { return e.unit == run[i]; });
        if (exception == std::end(kCp932Exceptions)) continue;
        EncodeRun(cd, run.substr(start, i - start), out);
        out.push_back(exception->byte);
        start = i + 1;
    }
    EncodeRun(cd, run.substr(start), out);
}

}  // namespace

struct CodePageDecoder::State {
    unsigned codePage;
    std::optional<Iconv> cd;  // opened at the first run that needs it
};

CodePageDecoder::CodePageDecoder(unsigned codePage) : state_(new State{codePage, std::nullopt}) {}

CodePageDecoder::~CodePageDecoder() = default;

bool CodePageDecoder::Append(std::string_view bytes, std::u16string& out) {
    const unsigned codePage = state_->codePage;
    if (codePage == kUtf8CodePage) return AppendUtf8ToUtf16(bytes, out);
    return DecodeAsciiRuns(bytes, out, [this, codePage](std::string_view run, std::u16string& text) {
        Iconv& cd = state_->cd ? *state_->cd : Converter(state_->cd, kUtf16Native, IconvName(codePage).c_str());
        return DecodeRun(cd, codePage == 932, run, text);
    });
}

struct CodePageEncoder::State {
    unsigned codePage;
    std::optional<Iconv> cd;  // opened at the first run that needs it
};

CodePageEncoder::CodePageEncoder(unsigned codePage) : state_(new State{codePage, std::nullopt}) {}

CodePageEncoder::~CodePageEncoder() = default;

void CodePageEncoder::Append(std::u16string_view text, std::string& out) {
    const unsigned codePage = state_->codePage;
    if (codePage == kUtf8CodePage) {
        AppendUtf16ToUtf8(text, out);
        return;
    }
    EncodeAsciiRuns(text, out, [this, codePage](std::u16string_view run, std::string& bytes) {
        Iconv& cd = state_->cd ? *state_->cd : Converter(state_->cd, IconvName(codePage).c_str(), kUtf16Native);
        codePage == 932 ? EncodeCp932Run(cd, run, bytes) : EncodeRun(cd, run, bytes);
    });
}

unsigned AnsiCodePage() { return ansiCodePage != 0 ? ansiCodePage : kDefaultAnsiCodePage; }

void SetAnsiCodePage(unsigned codePage) { ansiCodePage = codePage; }

std::u16string DecodeCodePage(std::string_view bytes, unsigned codePage, bool& ok) {
    std::u16string text;
    text.reserve(bytes.size());
    try {
        ok = CodePageDecoder(codePage).Append(bytes, text);
    } catch (const ConverterUnavailable&) {
        text.clear();
        ok = DecodeAsciiRuns(bytes, text, [](std::string_view run, std::u16string& out) {
            out.append(run.size(), u'\uFFFD');
            return false;
        });
    }
    return text;
}

std::string EncodeCodePage(std::u16string_view text, unsigned codePage) {
    std::string bytes;
    bytes.reserve(text.size());
    try {
        CodePageEncoder(codePage).Append(text, bytes);
    } catch (const ConverterUnavailable&) {
        bytes.clear();
        EncodeAsciiRuns(text, bytes, [](std::u16string_view run, std::string& out) { out.append(run.size(), '?'); });
    }
    return bytes;
}

}  // namespace platform
