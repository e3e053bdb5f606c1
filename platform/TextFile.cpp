#include "platform/TextFile.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>

#include "platform/Utf.h"
#include "platform/VectorLanes.h"
#include "platform/Workers.h"

namespace platform {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LEMark = "\xFF\xFE";
constexpr std::string_view kUtf16BEMark = "\xFE\xFF";

constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHighs = 0x8080808080808080u;

bool IsBreak(char b) { return b == '\r' || b == '\n'; }

// The high bit of each byte of word that is zero, and no other bit.
std::uint64_t ZeroBytes(std::uint64_t word) {
    constexpr std::uint64_t kLows = ~kHighs;
    return ~(((word & kLows) + kLows) | word | kLows);  // no carry crosses a byte
}

// The high bit of each of the eight bytes that is CR or LF, and no other bit.
std::uint64_t Breaks(std::uint64_t word) {
    return ZeroBytes(word ^ (kOnes * '\r')) | ZeroBytes(word ^ (kOnes * '\n'));
}

// The first CR or LF from s on, or end.
const char* FindBreak(const char* s, const char* end) {
    for (; end - s >= 8; s += 8) {
        std::uint64_t word;
        std::memcpy(&word, s, sizeof word);
        if (Breaks(word) != 0) break;
    }
    while (s < end && !IsBreak(*s)) ++s;
    return s;
}

#if defined(VELKA_SSE2)
// The bytes of block that are CR, LF or 0x80 and above, one bit each.
inline unsigned StopBits(__m128i block) {
    const __m128i breaks =
        _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(block, _mm_set1_epi8('\n')));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(breaks, block)));  // high bits too
}
#endif

// The first CR, LF or byte of 0x80 and above from s on, or end.
const char* FindStop(const char* s, const char* end) {
#if defined(VELKA_SSE2)
    for (; end - s >= 32; s += 32) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16));
        const std::uint32_t stops = StopBits(first) | StopBits(second) << 16;
        if (stops != 0) return s + std::countr_zero(stops);
    }
#endif
    for (; end - s >= 8; s += 8) {
        std::uint64_t word;
        std::memcpy(&word, s, sizeof word);
        const std::uint64_t stops = Breaks(word) | (word & kHighs);
        if (stops != 0) {
            // the index of the first flagged byte as the bytes lie in memory
            const int bit = std::endian::native == std::endian::little ? std::countr_zero(stops) : std::countl_zero(stops);
            return s + bit / 8;
        }
    }
    while (s < end && !IsBreak(*s) && static_cast<unsigned char>(*s) < 0x80) ++s;
    return s;
}

// Widens ASCII bytes into out from unit `used` on, growing it as needed; returns the new count.
std::size_t Widen(std::string_view ascii, std::u16string& out, std::size_t used) {
    if (out.size() < used + ascii.size()) out.resize(std::max(2 * out.size(), used + ascii.size()));
    char16_t* o = out.data() + used;
    for (std::size_t k = 0; k < ascii.size(); ++k) o[k] = static_cast<unsigned char>(ascii[k]);
    return used + ascii.size();
}

// Splits bytes into lines as SplitLines splits text. A line of ASCII bytes goes to the sink as it
// lies, where the sink takes such lines, and is otherwise widened into one reused buffer; in a
// line with a byte of 0x80 or above the ASCII start is widened and the rest goes to
// decodeRest(bytes, out), which appends its text and returns false when some bytes were bad.
// CR and LF never occur inside a character of the encodings read so, so each line decodes as it
// would within the whole text. Returns false when any line had bad bytes.
template <class Sink, class DecodeRest>
bool DecodeLines(std::string_view bytes, const Sink& sink, DecodeRest decodeRest) {
    bool ok = true;
    std::u16string line(64, u'\0');  // its size is the room; the line is its first `used` units
    const char* s = bytes.data();
    const char* const end = s + bytes.size();
    const bool takesAscii = sink.TakesAscii();
    while (s < end) {
        // the hot loop of reading: most lines are short ASCII records, found 32 bytes at a time
        const char* stop = FindStop(s, end);
        if (stop == end || IsBreak(*stop)) {
            const std::string_view ascii(s, static_cast<std::size_t>(stop - s));
            if (takesAscii) {
                sink(AsciiLine{ascii});
            } else {
                const std::size_t length = Widen(ascii, line, 0);  // may move the buffer: first
                sink(std::u16string_view(line.data(), length));
            }
        } else {  // a byte of 0x80 or above: the rest needs the decoder
            const std::size_t used = Widen(std::string_view(s, static_cast<std::size_t>(stop - s)), line, 0);
            line.resize(used);
            const char* const lineEnd = FindBreak(stop, end);
            ok = decodeRest(std::string_view(stop, static_cast<std::size_t>(lineEnd - stop)), line) && ok;
            const std::size_t length = line.size();
            if (line.size() < 64) line.resize(64);
            sink(std::u16string_view(line.data(), length));
            stop = lineEnd;
        }
        s = stop;
        if (s == end) break;
        s += *s == '\r' && s + 1 < end && s[1] == '\n' ? 2 : 1;  // CR LF is one break
    }
    return ok;
}

constexpr std::size_t kWritePiece = 1u << 18;  // bytes WriteTextFile encodes before it writes them
constexpr std::size_t kReadPiece = 1u << 20;   // bytes ReadTextLines reads before it decodes them

// Narrows the units of text below 0x80 up to the first other one into out, which has room for
// text.size() bytes; returns how many it narrowed.
std::size_t NarrowAscii(std::u16string_view text, char* out) {
    const char16_t* const s = text.data();
    const std::size_t n = text.size();
    std::size_t i = 0;
#if defined(VELKA_SSE2)
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 8));
        const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(_mm_or_si128(a, b), high), zero);
        if (_mm_movemask_epi8(ascii) != 0xFFFF) break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(a, b));
    }
#endif
    for (; i < n && s[i] < 0x80; ++i) out[i] = static_cast<char>(s[i]);
    return i;
}

// Encodes lines one by one as WriteTextFile writes them: the mark first in UTF-8, CR LF after
// each line, one converter for all of them (UTF-8 is code page 65001 to it).
class LineEncoder {
public:
    LineEncoder(TextEncoding encoding, std::string& out)
        : encoder_(encoding == TextEncoding::Utf8 ? kUtf8CodePage : AnsiCodePage()) {
        if (encoding == TextEncoding::Utf8) out += kUtf8Mark;
    }

    void Append(std::u16string_view line, std::string& out) {
        encoder_.Append(line, out);
        out += "\r\n";
    }

private:
    CodePageEncoder encoder_;
};

}  // namespace

TextFile ReadTextFile(const std::u16string& path) {
    TextFile file;
    try {
        Buffer bytes;
        file.status = ReadFileBytes(path, bytes);
        if (file.status != ReadStatus::Ok) return file;
        return DecodeTextFile(bytes.View());
    } catch (const std::bad_alloc&) {
        file = TextFile{};  // too large to hold
        file.status = ReadStatus::OutOfMemory;
    } catch (const ConverterUnavailable&) {
        file = TextFile{};
        file.status = ReadStatus::NoConverter;
    }
    return file;
}

namespace {

// One piece of the file in the ring ReadTextBatches reads into, and its lines once split.
struct Piece {
    std::unique_ptr<char[]> buffer;
    std::size_t room = 0;
    std::size_t filled = 0;  // bytes in the buffer
    std::size_t start = 0;   // where the batch's bytes start: past the mark in the first piece
    std::size_t cut = 0;     // where they end; the rest goes on in the next piece
    LineBatch batch;
    bool ok = true;                        // every byte decoded
    ReadStatus failure = ReadStatus::Ok;   // OutOfMemory or NoConverter from splitting it
};

// Collects the lines DecodeLines splits a piece into: ASCII ones by where they lie, the others'
// text appended to the batch's text.
struct BatchCollector {
    LineBatch& batch;
    bool TakesAscii() const { return true; }
    void operator()(AsciiLine line) const {
        batch.lines.push_back({static_cast<std::size_t>(line.bytes.data() - batch.bytes.data()), line.bytes.size(), true});
    }
    void operator()(std::u16string_view line) const {
        batch.lines.push_back({batch.text.size(), line.size(), false});
        batch.text.append(line);
    }
};

// What the reading threads share: the ring, the sink, and one decoder for each thread.
struct BatchJobs {
    std::vector<Piece>& pieces;
    BatchSink& sink;
    bool utf8;
    std::vector<std::optional<CodePageDecoder>>& decoders;

    // Splits and decodes the piece in slot, then prepares it; on a reading thread.
    static void Run(void* context, std::size_t slot, unsigned thread) noexcept {
        auto& jobs = *static_cast<BatchJobs*>(context);
        Piece& piece = jobs.pieces[slot];
        LineBatch& batch = piece.batch;
        try {
            batch.text.clear();
            batch.lines.clear();
            if (jobs.utf8) {
                piece.ok = DecodeLines(batch.bytes, BatchCollector{batch}, AppendUtf8ToUtf16);
            } else {
                std::optional<CodePageDecoder>& decoder = jobs.decoders[thread];
                if (!decoder) decoder.emplace(AnsiCodePage());
                piece.ok = DecodeLines(batch.bytes, BatchCollector{batch}, [&decoder](std::string_view rest, std::u16string& out) {
                    return decoder->Append(rest, out);
                });
            }
        } catch (const std::bad_alloc&) {
            piece.failure = ReadStatus::OutOfMemory;
            return;
        } catch (const ConverterUnavailable&) {
            piece.failure = ReadStatus::NoConverter;
            return;
        }
        jobs.sink.Prepare(slot, batch);
    }
};

// The whole text of a UTF-16 file as one batch: rare, and read whole as before.
ReadStatus TakeWhole(std::string_view bytes, TextEncoding& encoding, BatchSink& sink) {
    TextFile file = DecodeTextFile(bytes);
    encoding = file.encoding;
    LineBatch batch;
    batch.lines.reserve(file.lines.size());
    for (const LineSpan& line : file.lines) batch.lines.push_back({line.start, line.length, false});
    batch.text = std::move(file.text);
    sink.Prepare(0, batch);
    sink.Take(0, batch);
    return file.status;
}

}  // namespace

ReadStatus ReadTextBatches(const std::u16string& path, TextEncoding& encoding, BatchSink& sink, const BatchPlan& plan) {
    // A piece at a time into a ring of buffers, never the whole file: each piece is split up to its
    // last line break and the rest carried to the front of the next one, which completes it.
    try {
        FileReader file(path);
        if (file.Status() != ReadStatus::Ok) return file.Status();
        const std::size_t pieceBytes = std::max<std::size_t>(plan.pieceBytes, 16);
        std::vector<Piece> pieces(plan.Slots());
        bool atEnd = false;
        // the first pieces smaller where threads read ahead, so that the calling thread starts soon
        const auto want = [&](std::size_t piece) {
            return plan.threads == 0 || piece >= 8 ? pieceBytes : std::min(pieceBytes, std::size_t{4096} << piece);
        };
        std::size_t wanted = want(0);  // bytes the piece being filled is to hold, at most its room
        // fills piece up to what is wanted of it or the file's end; false on a failure
        const auto fill = [&](Piece& piece) {
            const std::size_t limit = std::min(piece.room, std::max(wanted, piece.filled + 4096));
            while (piece.filled < limit && !atEnd) {
                std::size_t got = 0;
                if (!file.Read(piece.buffer.get() + piece.filled, limit - piece.filled, got)) return false;
                atEnd = got == 0;
                piece.filled += got;
            }
            return true;
        };
        const auto grow = [](Piece& piece, std::size_t room) {
            auto larger = std::make_unique_for_overwrite<char[]>(room);
            if (piece.filled > 0) std::memcpy(larger.get(), piece.buffer.get(), piece.filled);
            piece.buffer = std::move(larger);
            piece.room = room;
        };
        Piece& first = pieces[0];
        grow(first, pieceBytes);
        if (!fill(first)) return file.Status();
        const std::string_view head(first.buffer.get(), first.filled);
        if (head.starts_with(kUtf16LEMark) || head.starts_with(kUtf16BEMark)) {
            std::string whole(head);
            wanted = first.room;  // the rest in whole pieces
            while (!atEnd) {
                first.filled = 0;
                if (!fill(first)) return file.Status();
                whole.append(first.buffer.get(), first.filled);
            }
            return TakeWhole(whole, encoding, sink);
        }
        const bool utf8 = head.starts_with(kUtf8Mark);
        encoding = utf8 ? TextEncoding::Utf8 : TextEncoding::Ansi;
        first.start = utf8 ? kUtf8Mark.size() : 0;

        std::vector<std::optional<CodePageDecoder>> decoders(std::max(plan.threads, 1u));
        BatchJobs jobs{pieces, sink, utf8, decoders};
        platform::Workers workers(plan.threads, pieces.size(), &BatchJobs::Run, &jobs);  // ends before the ring

        std::size_t posted = 0, taken = 0;
        Piece* last = nullptr;  // the piece posted last, whose rest the next one takes over
        bool ok = true;
        // reads the next piece and posts it: false on a failure to read
        const auto post = [&]() {
            Piece& piece = pieces[posted % pieces.size()];
            if (posted > 0) {
                wanted = want(posted);
                const std::size_t rest = last->filled - last->cut;
                const std::size_t room = std::max(pieceBytes, 2 * rest);
                if (&piece == last) {  // a ring of one
                    std::memmove(piece.buffer.get(), piece.buffer.get() + piece.cut, rest);
                    piece.filled = rest;
                    if (piece.room < room) grow(piece, room);
                } else {
                    if (piece.room < room) {
                        piece.filled = 0;
                        grow(piece, room);
                    }
                    if (rest > 0) std::memcpy(piece.buffer.get(), last->buffer.get() + last->cut, rest);
                    piece.filled = rest;
                }
                piece.start = 0;
                if (!fill(piece)) return false;
            }
            for (;;) {
                const std::string_view data(piece.buffer.get() + piece.start, piece.filled - piece.start);
                // the lines up to the last break; a CR at the very end waits, as an LF may follow it
                std::size_t cut = data.size();
                if (!atEnd) {
                    while (cut > 0 && !(data[cut - 1] == '\n' || (data[cut - 1] == '\r' && cut < data.size()))) --cut;
                }
                if (cut > 0 || atEnd) {
                    piece.cut = piece.start + cut;
                    break;
                }
                // no break yet: the piece filled to its room, then a larger one for a longer line
                if (piece.filled == piece.room) grow(piece, 2 * piece.room);
                wanted = piece.room;
                if (!fill(piece)) return false;
            }
            piece.batch.bytes = std::string_view(piece.buffer.get() + piece.start, piece.cut - piece.start);
            piece.failure = ReadStatus::Ok;
            piece.ok = true;
            last = &piece;
            workers.Post(posted % pieces.size());
            ++posted;
            return true;
        };
        for (;;) {
            // keep the ring full while the file lasts
            while (posted - taken < pieces.size() && !(atEnd && last != nullptr && last->cut == last->filled)) {
                if (!post()) return file.Status();
            }
            if (taken == posted) break;
            const std::size_t slot = taken % pieces.size();
            workers.Wait(slot);
            Piece& piece = pieces[slot];
            if (piece.failure != ReadStatus::Ok) return piece.failure;
            ok = piece.ok && ok;
            sink.Take(slot, piece.batch);
            ++taken;
        }
        return ok ? ReadStatus::Ok : ReadStatus::BadBytes;
    } catch (const std::bad_alloc&) {
        return ReadStatus::OutOfMemory;  // in splitting or in the sink: the lines so far are not whole
    } catch (const ConverterUnavailable&) {
        return ReadStatus::NoConverter;
    }
}

ReadStatus ReadTextLines(const std::u16string& path, TextEncoding& encoding, LineSink sink) {
    // the batches of one piece at a time, on this thread, line by line to the sink
    struct Lines final : BatchSink {
        const LineSink& sink;
        explicit Lines(const LineSink& s) : sink(s) {}
        void Prepare(std::size_t, const LineBatch&) noexcept override {}
        void Take(std::size_t, const LineBatch& batch) override {
            const bool takesAscii = sink.TakesAscii();
            std::u16string wide;
            for (const BatchLine& line : batch.lines) {
                if (!line.ascii) {
                    sink(batch.Text(line));
                } else if (takesAscii) {
                    sink(AsciiLine{batch.Bytes(line)});
                } else {
                    const std::string_view bytes = batch.Bytes(line);
                    wide.assign(bytes.begin(), bytes.end());
                    sink(std::u16string_view(wide));
                }
            }
        }
    };
    Lines lines(sink);
    return ReadTextBatches(path, encoding, lines, BatchPlan{0, kReadPiece});
}

WriteStatus WriteTextFile(const std::u16string& path, std::span<const std::u16string> lines,
                          TextEncoding encoding) {
    try {
        ReplacingFile file(path);
        if (file.Status() != WriteStatus::Ok) return file.Status();
        // encoded and written a piece at a time, so the file's bytes are never held whole; the
        // ASCII start of each line is narrowed straight into the piece, only the rest of a line
        // from its first other unit goes through the encoder
        CodePageEncoder encoder(encoding == TextEncoding::Utf8 ? kUtf8CodePage : AnsiCodePage());
        std::string piece(2 * kWritePiece, '\0');  // its size is the room; the bytes are its first `used`
        std::size_t used = 0;
        if (encoding == TextEncoding::Utf8) {
            kUtf8Mark.copy(piece.data(), kUtf8Mark.size());
            used = kUtf8Mark.size();
        }
        std::string rest;
        for (const std::u16string& line : lines) {
            if (piece.size() < used + line.size() + 2) piece.resize(used + line.size() + 2);  // a long line whole
            const std::size_t ascii = NarrowAscii(line, piece.data() + used);
            used += ascii;
            if (ascii < line.size()) {
                rest.clear();
                encoder.Append(std::u16string_view(line).substr(ascii), rest);
                if (piece.size() < used + rest.size() + 2) piece.resize(used + rest.size() + 2);
                rest.copy(piece.data() + used, rest.size());
                used += rest.size();
            }
            piece[used] = '\r';
            piece[used + 1] = '\n';
            used += 2;
            if (used < kWritePiece) continue;
            if (!file.Write(std::string_view(piece.data(), used))) return file.Status();
            used = 0;
        }
        if (!file.Write(std::string_view(piece.data(), used))) return file.Status();
        return file.Commit();
    } catch (const std::bad_alloc&) {
        return WriteStatus::OutOfMemory;  // too large to hold; the temporary file is gone
    } catch (const ConverterUnavailable&) {
        return WriteStatus::NoConverter;  // the temporary file is gone
    }
}

std::uint64_t FileSizeHint(const std::u16string& path) {
    try {
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(std::filesystem::path(path), ec);
        return ec ? 0 : static_cast<std::uint64_t>(size);
    } catch (...) {  // a path that does not convert, or no memory to convert it: no hint
        return 0;
    }
}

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
        file.text.reserve(bytes.size());
        ok = CodePageDecoder(AnsiCodePage()).Append(bytes, file.text);  // throws without a converter
    }
    file.lines = SplitLines(file.text);
    file.status = ok ? ReadStatus::Ok : ReadStatus::BadBytes;
    return file;
}

ReadStatus DecodeTextLines(std::string_view bytes, TextEncoding& encoding, LineSink sink) {
    bool ok = true;
    if (bytes.starts_with(kUtf16LEMark) || bytes.starts_with(kUtf16BEMark)) {
        TextFile file;
        try {
            file = DecodeTextFile(bytes);  // rare: decoded whole, then handed over line by line
        } catch (const std::bad_alloc&) {
            return ReadStatus::OutOfMemory;
        }
        encoding = file.encoding;
        for (std::size_t i = 0; i < file.LineCount(); ++i) sink(file.Line(i));
        return file.status;
    }
    // what the sink throws is the caller's own: inSink tells it from what decoding throws
    struct HandOver {
        const LineSink& sink;
        bool& inSink;
        bool TakesAscii() const { return sink.TakesAscii(); }
        void operator()(std::u16string_view line) const {
            inSink = true;
            sink(line);
            inSink = false;
        }
        void operator()(AsciiLine line) const {
            inSink = true;
            sink(line);
            inSink = false;
        }
    };
    bool inSink = false;
    const HandOver handOver{sink, inSink};
    try {
        if (bytes.starts_with(kUtf8Mark)) {
            encoding = TextEncoding::Utf8;
            ok = DecodeLines(bytes.substr(kUtf8Mark.size()), handOver, AppendUtf8ToUtf16);
        } else {
            encoding = TextEncoding::Ansi;
            CodePageDecoder decoder(AnsiCodePage());
            ok = DecodeLines(bytes, handOver, [&decoder](std::string_view rest, std::u16string& out) {
                return decoder.Append(rest, out);
            });
        }
    } catch (const std::bad_alloc&) {
        if (inSink) throw;
        return ReadStatus::OutOfMemory;  // a line too long to hold
    }
    return ok ? ReadStatus::Ok : ReadStatus::BadBytes;
}

std::string EncodeTextFile(std::span<const std::u16string> lines, TextEncoding encoding) {
    // Reserve what the bytes can take, so the text is never moved while it grows: an ASCII unit
    // gives one byte, any other unit at most three in UTF-8 and mostly at most two in a code page
    std::size_t units = 0, wide = 0;
    for (const std::u16string& line : lines) {
        units += line.size() + 2;
        for (char16_t c : line) wide += c >= 0x80;
    }
    std::string bytes;
    bytes.reserve(kUtf8Mark.size() + units + wide * (encoding == TextEncoding::Utf8 ? 2 : 1));
    LineEncoder encoder(encoding, bytes);
    for (const std::u16string& line : lines) encoder.Append(line, bytes);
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

}  // namespace platform
