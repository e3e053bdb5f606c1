// The exchange-file reader: OpenTempFile decodes the host's file and hands each line to the
// Reader, which tokenizes it and applies the first record rule that takes it; most ASCII lines
// are read from their bytes as they lie.
#include "gaibu/JwwGaibu.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "gaibu/FileStatus.h"
#include "gaibu/detail/ModelDetail.h"
#include "gaibu/detail/ReadPlan.h"
#include "gaibu/Rules.h"
#include "gaibu/Tokenizer.h"
#include "platform/Files.h"
#include "platform/TextFile.h"
#include "platform/VectorLanes.h"
#include "platform/Workers.h"
#include "util/MyFunc.h"
#include "util/NumbersDetail.h"

namespace JwwGaibu {

namespace {

using std::u16string_view;
using MyFunc::StrToD;
using MyFunc::StrToI;

// The first two characters of a code as one number, for a switch over codes.
constexpr std::uint32_t Code2(u16string_view code) {
    const std::uint32_t first = code.empty() ? 0u : code[0];
    const std::uint32_t second = code.size() < 2 ? 0u : code[1];
    return first << 16 | second;
}

// The third character of a code such as "lg3" read as one hexadecimal digit ("$" and it),
// 0 when it is missing or no digit.
int HexDigitAt2(u16string_view t0) {
    if (t0.size() < 3) return 0;
    const char16_t text[2] = {u'$', t0[2]};
    return StrToI(u16string_view(text, 2));
}

// The text kind whose code t0 is, or -1.
int TextKindOf(u16string_view t0) {
    for (int kind = 0; kind <= rules::kMaxTextKind; ++kind) {
        if (rules::kTextCodes[kind] == t0) return kind;
    }
    return -1;
}

// The bytes of an ASCII line as the tokenizer sees them: text, a blank or tab that separates, or
// a byte that asks for its general rules (another control character, a quote, an equals sign).
enum AsciiClass : std::uint8_t { kAsciiText = 0, kAsciiBlank = 1, kAsciiOther = 2 };

constexpr std::array<std::uint8_t, 128> MakeAsciiClasses() {
    std::array<std::uint8_t, 128> t{};
    for (int c = 0; c < 0x20; ++c) t[static_cast<std::size_t>(c)] = kAsciiOther;
    t['\t'] = kAsciiBlank;
    t[' '] = kAsciiBlank;
    t['"'] = kAsciiOther;
    t['='] = kAsciiOther;
    return t;
}

constexpr std::array<std::uint8_t, 128> kAsciiClasses = MakeAsciiClasses();

// The tokens of an ASCII line, from and to, when it has exactly four and nothing that asks for
// the general rules: 4, or 0 otherwise. One byte at a time, for any length.
int FourTokens(std::string_view line, std::size_t* starts, std::size_t* ends) {
    int count = 0;
    bool inToken = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        switch (kAsciiClasses[static_cast<unsigned char>(line[i])]) {
            case kAsciiText:
                if (!inToken) {
                    if (count == 4) return 0;
                    starts[count] = i;
                    inToken = true;
                }
                break;
            case kAsciiBlank:
                if (inToken) ends[count++] = i;
                inToken = false;
                break;
            default: return 0;
        }
    }
    if (inToken) ends[count++] = line.size();
    return count == 4 ? 4 : 0;
}

constexpr std::size_t kShortLine = 64;  // a line of four numbers mostly fits
constexpr std::size_t kLoneToken = 16;  // an attribute record's code and value fit

// A line of at most kShortLine bytes in a block of blanks, so that bytes past its end separate,
// with room for the numbers to be read eight bytes at a time.
struct ShortLine {
    alignas(16) char bytes[kShortLine + 8];

    explicit ShortLine(std::string_view line) {
        std::memset(bytes, ' ', sizeof bytes);
        std::memcpy(bytes, line.data(), line.size());
    }
};

constexpr int kShortTokens = 9;  // the most a short record of known shape has: "sl" and eight numbers

// The tokens of a short line, from and to, from one mask of each class: their count, or 0 when the
// line asks for the tokenizer's other rules or has more than kShortTokens.
int ShortTokens(const ShortLine& line, std::size_t (&starts)[kShortTokens], std::size_t (&ends)[kShortTokens]) {
    const char* const block = line.bytes;
    std::uint64_t blanks = 0, others = 0;
#if defined(VELKA_SSE2)
    for (std::size_t k = 0; k < kShortLine; k += 16) {
        const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(block + k));
        const __m128i tab = _mm_cmpeq_epi8(v, _mm_set1_epi8('\t'));
        const __m128i blank = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), tab);
        const __m128i control = _mm_andnot_si128(tab, _mm_cmpeq_epi8(_mm_subs_epu8(v, _mm_set1_epi8(0x1F)), _mm_setzero_si128()));
        const __m128i other = _mm_or_si128(control, _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')),
                                                                 _mm_cmpeq_epi8(v, _mm_set1_epi8('='))));
        blanks |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(blank))} << k;
        others |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(other))} << k;
    }
#else
    for (std::size_t k = 0; k < kShortLine; ++k) {
        const std::uint8_t c = kAsciiClasses[static_cast<unsigned char>(block[k])];
        blanks |= std::uint64_t{c == kAsciiBlank} << k;
        others |= std::uint64_t{c == kAsciiOther} << k;
    }
#endif
    if (others != 0) return 0;
    const std::uint64_t text = ~blanks;
    std::uint64_t first = text & ~(text << 1);  // the first byte of each token
    std::uint64_t last = text & ~(text >> 1);   // and its last
    int count = 0;
    for (; first != 0; ++count, first &= first - 1, last &= last - 1) {
        if (count == kShortTokens) return 0;
        starts[count] = static_cast<std::size_t>(std::countr_zero(first));
        ends[count] = static_cast<std::size_t>(std::countr_zero(last)) + 1;
    }
    return count;
}

// How many numbers after the code ReadEntity reads from a record of code "ci", "pt" or "sl" (its
// first byte c) and count tokens, as it reads them: 0 when it takes another rule or none.
int ShapedNumbers(char c, int count) {
    if (c == 'c') return count == 4 ? 3 : count >= 8 ? 7 : 0;  // a circle, or an arc
    if (c == 'p') return count == 3 ? 2 : count >= 6 ? 4 : 0;  // a point, or a mark and its code
    return count == 5 || count == 7 ? count - 1 : count >= 9 ? 8 : 0;  // a solid
}

// A short record whose numbers the reader takes from its bytes: "ci", "pt" or "sl" and a blank.
bool ShapedCode(std::string_view line) {
    if (line.size() < 4 || kAsciiClasses[static_cast<unsigned char>(line[2])] != kAsciiBlank) return false;
    const char c0 = line[0], c1 = line[1];
    return (c0 == 'c' && c1 == 'i') || (c0 == 'p' && c1 == 't') || (c0 == 's' && c1 == 'l');
}

// Where a token lies in its line's text.
struct TokenSpan {
    std::uint32_t start, length;
};

// What a line's text alone tells the reader, worked out before the line's turn (on one of the
// reading threads for a large file): the way an ASCII line takes, and the numbers and tokens of a
// line where it has them.
struct PreparedLine {
    enum Way : std::uint8_t {
        kGeneral,  // widened and tokenized when its turn comes
        kLone,     // one token and nothing else, as "lc1" or "pl"
        kBare,     // four numbers: a line, or a dimension's line
        kShaped,   // "ci", "pt" or "sl" with `numbers` numbers after the code
    };
    Way way = kGeneral;
    std::uint8_t numbers = 0;  // kGeneral: tokens 1 to `numbers` read as numbers ahead
    char code = 0;             // kShaped: the code's first byte
    std::uint16_t tokens = 0;  // kGeneral: how many tokens were found ahead, 0 when none
    int mark = 0;              // kShaped: a mark's code
    // in its batch (whose bytes are fewer than 2^32 where lines are prepared ahead): where its
    // numbers are in the values, its widened text in the text (kLone, kGeneral), its tokens in
    // the spans (kGeneral)
    std::uint32_t values = 0, text = 0, spans = 0;
};

// The lines of one batch as prepared, kept in a slot of the reader's ring.
struct PreparedBatch {
    std::vector<PreparedLine> lines;
    std::vector<double> values;  // its size is the room; the numbers are its first ones
    bool ready = false;          // false when memory ran out: the lines are then worked out at their turn
    TokenLine tokens;            // a line's tokens while it is prepared
    std::u16string text;         // the lone tokens and other ASCII lines of the general way, widened
    std::vector<TokenSpan> spans;  // the tokens of the lines of the general way, in their texts
};

constexpr int kMostNumbers = kShortTokens - 1;  // a line's numbers read ahead

bool NumberStart(char c) { return static_cast<unsigned>(c) - '0' <= 9u || c == '-' || c == '.' || c == '+'; }

// Works out the way of an ASCII line and reads its numbers into v, as its record's rule would read
// them from its text: the bare line of four numbers, the short "ci", "pt" and "sl" records, the lone
// tokens; any other line takes the general way. Depends on the bytes alone.
PreparedLine PrepareLine(std::string_view line, double (&v)[kMostNumbers]) {
    const std::size_t n = line.size();
    std::size_t starts[kShortTokens], ends[kShortTokens];
    // a record's code comes first on most other lines: no need to look further; and blanks at the
    // end of a line make one token more, an empty one
    const auto blank = [&line](std::size_t i) { return kAsciiClasses[static_cast<unsigned char>(line[i])] == kAsciiBlank; };
    const bool maybe = n > 0 && (NumberStart(line[0]) || blank(0)) && !blank(n - 1);
    const bool shaped = n <= kShortLine && ShapedCode(line) && !blank(n - 1);
    PreparedLine p;
    if ((maybe && n <= kShortLine) || shaped) {
        const ShortLine block(line);
        const int count = ShortTokens(block, starts, ends);
        const auto token = [&](int k) { return std::string_view(block.bytes + starts[k], ends[k] - starts[k]); };
        if (maybe && count == 4 && NumberStart(line[starts[0]])) {
            const std::string_view texts[4] = {token(0), token(1), token(2), token(3)};
            MyFunc::detail::StrToDAsciiPadded(texts, 4, v);
            p.way = PreparedLine::kBare;
            return p;
        }
        const int numbers = shaped ? ShapedNumbers(line[0], count) : 0;
        if (numbers > 0) {
            std::string_view texts[kMostNumbers];
            for (int k = 0; k < numbers; ++k) texts[k] = token(k + 1);
            MyFunc::detail::StrToDAsciiPadded(texts, static_cast<std::size_t>(numbers), v);
            p.way = PreparedLine::kShaped;
            p.numbers = static_cast<std::uint8_t>(numbers);
            p.code = line[0];
            if (p.code == 'p' && numbers == 4) {  // a mark: its code, widened for StrToI
                char16_t mark[kShortLine];
                const std::string_view text = token(5);
                for (std::size_t i = 0; i < text.size(); ++i) mark[i] = static_cast<unsigned char>(text[i]);
                p.mark = StrToI(u16string_view(mark, text.size()));
            }
            return p;
        }
    }
    if (n > 0 && n <= kLoneToken) {  // a lone token needs no tokenizing
        bool lone = true;
        for (std::size_t i = 0; i < n; ++i) lone = lone && kAsciiClasses[static_cast<unsigned char>(line[i])] == kAsciiText;
        if (lone) p.way = PreparedLine::kLone;
        return p;
    }
    const int count = maybe && n > kShortLine ? FourTokens(line, starts, ends) : 0;
    if (count != 4 || !NumberStart(line[starts[0]])) return p;
    for (int k = 0; k < 4; ++k) v[k] = MyFunc::detail::StrToDAscii(line.substr(starts[k], ends[k] - starts[k]));
    p.way = PreparedLine::kBare;
    return p;
}

// The tokens after an entity's two-letter code that the record rules read as numbers, read ahead:
// their count, at most kMostNumbers. What the rules read otherwise is read at the line's turn.
int PrepareNumbers(std::u16string_view text, TokenLine& tokens, double (&v)[kMostNumbers]) {
    Tokenize(text, tokens);
    if (tokens.count < 4 || tokens[0].size() != 2) return 0;
    const int numbers = std::min(tokens.count - 1, kMostNumbers);
    for (int k = 0; k < numbers; ++k) v[k] = StrToD(tokens[k + 1]);
    return numbers;
}

// Keeps where the tokens Tokenize found in text lie, for the line's turn; none when a token was
// joined outside the text (around a dropped character).
void KeepTokens(PreparedBatch& p, u16string_view text, PreparedLine& line) {
    const TokenLine& t = p.tokens;
    line.tokens = 0;
    line.spans = static_cast<std::uint32_t>(p.spans.size());
    for (int i = 0; i < t.count; ++i) {
        const u16string_view token = t.tokens[static_cast<std::size_t>(i)];
        const auto start = static_cast<std::size_t>(token.data() - text.data());
        if (token.data() < text.data() || start + token.size() > text.size()) {
            p.spans.resize(line.spans);
            return;
        }
        p.spans.push_back({static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(token.size())});
    }
    line.tokens = static_cast<std::uint16_t>(t.count);
}

// Position of the first occurrence of code in t0, or -1.
int Find(u16string_view t0, u16string_view code) {
    const std::size_t p = t0.find(code);
    return p == u16string_view::npos ? -1 : static_cast<int>(p);
}

}  // namespace

namespace detail {

// The reader's steps, one for each kind of record, and one line's tokens, kept from line to
// line while a file is read into the model jg.
class Reader final : public platform::BatchSink {
public:
    TJGdata& jg;
    TokenLine tokens;
    std::u16string wide;          // an ASCII line widened for the general rules
    std::uint64_t fileBytes = 0;  // the file's size, 0 when not known
    std::uint64_t bytesRead = 0;  // about as many bytes as the lines so far took
    std::vector<PreparedBatch> prepared;  // one for each slot of the reading ring
    bool threaded = false;                // lines are prepared ahead, on threads of their own
    const double* ahead = nullptr;        // the numbers of the line's tokens 1 to aheadCount, read ahead
    int aheadCount = 0;

    explicit Reader(TJGdata& model) : jg(model) {}

    // The numbers read ahead for the tokens 1 to count of the line being read, while it is read.
    class AheadNumbers {
    public:
        AheadNumbers(Reader& r, const double* numbers, int count) : r_(r) {
            r_.ahead = numbers;
            r_.aheadCount = count;
        }
        ~AheadNumbers() { r_.aheadCount = 0; }
        AheadNumbers(const AheadNumbers&) = delete;
        AheadNumbers& operator=(const AheadNumbers&) = delete;

    private:
        Reader& r_;
    };

    // A new entity of kind K by the model's growth rule, with room reserved ahead (ReserveAhead).
    template <EntKind K>
    auto& Add() {
        ReserveAhead(jg.EntNo, jg.EntN);
        ReserveAhead(KindRowOf<K>::ListOf(jg), KindRowOf<K>::CountOf(jg));
        return jg.AddEnt<K>();
    }

    // When the next entry makes list grow, room for the rest of the file at the rate seen so far,
    // and an eighth more: a large list then moves once or twice instead of at every doubling, and
    // the room is filled with fewer page faults where the system has large pages.
    template <class T>
    void ReserveAhead(std::vector<T>& list, int count) const {
        if (count <= 0 || count % 1000 != 0) return;  // the list grows by a block only at these counts
        const auto n = static_cast<std::size_t>(count);
        if (list.capacity() >= n + 1000 || fileBytes == 0 || bytesRead < fileBytes / 16) return;
        const double rate = static_cast<double>(fileBytes) / static_cast<double>(bytesRead);
        // at most one entity for every 8 bytes still to come (a line of four numbers takes that)
        const std::uint64_t left = bytesRead < fileBytes ? fileBytes - bytesRead : 0;
        double want = static_cast<double>(n) * rate * 1.125;
        want = std::min(want, static_cast<double>(n + left / 8));
        want = std::max(want, static_cast<double>(list.capacity()) * 1.5);  // never slower than growing by half
        const std::size_t room = (static_cast<std::size_t>(want) / 1000 + 1) * 1000;
        try {
            list.reserve(room);
            platform::AdviseLargeBlock(list.data(), list.capacity() * sizeof(T));
        } catch (const std::bad_alloc&) {  // the rule's own growth may still find room
        } catch (const std::length_error&) {
        }
    }

    void Open(const std::u16string& fn, const platform::BatchPlan& plan) { jg.lastRead_ = ReadStatusOf(Read(fn, plan)); }
    platform::ReadStatus Read(const std::u16string& fn, const platform::BatchPlan& plan);  // the whole file
    void Prepare(std::size_t slot, const platform::LineBatch& batch) noexcept override;  // its lines' ways
    void Take(std::size_t slot, const platform::LineBatch& batch) override;  // its lines, in file order
    void ReadLine(std::u16string_view line);    // one line of the host's file
    // and the numbers of its tokens 1 to count, read ahead (PrepareNumbers)
    void ReadLineWith(std::u16string_view line, const double* numbers, int count);
    // a line of the general way whose tokens and numbers were found ahead
    void TakeTokens(std::u16string_view line, const PreparedLine& p, const double* v, const TokenSpan* spans);
    // token k of t as a number, read ahead where it was
    double Number(const TokenLine& t, int k) const {
        return k >= 1 && k <= aheadCount ? ahead[k - 1] : StrToD(t[k]);
    }
    void ReadAsciiLine(std::string_view line);  // a line of ASCII bytes as it lies in the file
    // and its way; prepared: its text widened ahead, or null
    void TakeAsciiLine(std::string_view line, const PreparedLine& p, const double* v, const char16_t* prepared);
    void ReadTokens();                          // the line in tokens, by the first rule that takes it
    bool ReadRecord(const TokenLine& t);  // every record but "file=" and bare lines; false if none took it
    bool ReadHeader(const TokenLine& t);  // "hk" to "hrgb"
    void ReadLayerName(const TokenLine& t, bool group);  // "lgn", "lyn"
    void ReadLayerGroup(const TokenLine& t);             // "lg"
    void ReadLayer(const TokenLine& t);                  // "ly"
    void ReadPen(const TokenLine& t);                    // "lc", "lt", "lw"
    void ReadTextType(const TokenLine& t);               // "cn"
    void ReadIndicatedPoint(const TokenLine& t);         // "hp"
    void ReadPickedPoint(std::u16string_view t0);        // "hhp"
    bool ReadEntity(const TokenLine& t);                 // "ci" to "sg"
    void ReadBareLine(const TokenLine& t);               // four numbers: a line, or a dimension's line
    void FillBareLine(double x1, double y1, double x2, double y2);
    void ReadText(int kind, const TokenLine& t);
    void ReadDimension(const TokenLine& t);
    void ReadSolid(const TokenLine& t);
    void FillSolid(const double (&p)[8], int values);  // "sl" of values numbers, 4, 6 or 8
    void FillShaped(const PreparedLine& p, const double* v);  // "ci", "pt" or "sl" read ahead
    void FillText(TJwwEntText& e, int kind, const TokenLine& t);
    void EndEntity();  // attribute bits and picked point apply to one entity; grouping closes
};

platform::ReadStatus Reader::Read(const std::u16string& fn, const platform::BatchPlan& plan) {
    jg.MojiCode = false;
    // Read a piece at a time, so the decoded text is never held whole.
    platform::TextEncoding encoding = platform::TextEncoding::Ansi;
    fileBytes = platform::FileSizeHint(fn);  // for the room the lists take ahead
    prepared.resize(plan.Slots());
    threaded = plan.threads > 0;
    // memory running out here, in a line's record too, comes back as the read's status
    const platform::ReadStatus status = platform::ReadTextBatches(fn, encoding, *this, plan);
    // A file with some undecodable bytes is still read, with U+FFFD in their place: one bad
    // byte should not cost the user the whole selection.
    if (ReadStatusOf(status) == TReadStatus::Ok) jg.MojiCode = encoding == platform::TextEncoding::Utf8;
    return status;
}

void Reader::Prepare(std::size_t slot, const platform::LineBatch& batch) noexcept {
    PreparedBatch& p = prepared[slot];
    p.ready = false;
    if (!threaded) return;  // on one thread each line is worked out at its turn, with no store between
    // a batch holds a line longer than 2^32 bytes only rarely: worked out at its turn then
    if (batch.bytes.size() > UINT32_MAX || batch.text.size() > UINT32_MAX) return;
    try {
        p.lines.resize(batch.lines.size());
        p.text.clear();
        p.spans.clear();
        std::size_t used = 0;
        for (std::size_t k = 0; k < batch.lines.size(); ++k) {
            const platform::BatchLine& line = batch.lines[k];
            if (p.values.size() < used + kMostNumbers) p.values.resize(std::max(2 * p.values.size(), used + 64 * kMostNumbers));
            double v[kMostNumbers];
            PreparedLine& prepared = p.lines[k];
            if (line.ascii) {
                const std::string_view bytes = batch.Bytes(line);
                prepared = PrepareLine(bytes, v);
                if (prepared.way == PreparedLine::kGeneral || prepared.way == PreparedLine::kLone) {
                    prepared.text = static_cast<std::uint32_t>(p.text.size());
                    p.text.append(bytes.begin(), bytes.end());
                }
                if (prepared.way == PreparedLine::kGeneral) {
                    const u16string_view wide = u16string_view(p.text).substr(prepared.text);
                    prepared.numbers = static_cast<std::uint8_t>(PrepareNumbers(wide, p.tokens, v));
                    KeepTokens(p, wide, prepared);
                }
            } else {
                prepared = PreparedLine{};
                const u16string_view text = batch.Text(line);
                prepared.numbers = static_cast<std::uint8_t>(PrepareNumbers(text, p.tokens, v));
                KeepTokens(p, text, prepared);
            }
            const int numbers = prepared.way == PreparedLine::kBare ? 4 : prepared.numbers;
            prepared.values = static_cast<std::uint32_t>(used);
            std::copy_n(v, numbers, p.values.data() + used);
            used += static_cast<std::size_t>(numbers);
        }
        p.ready = true;
    } catch (const std::bad_alloc&) {  // the lines are worked out at their turn instead
    }
}

void Reader::Take(std::size_t slot, const platform::LineBatch& batch) {
    const PreparedBatch& p = prepared[slot];
    const std::size_t count = batch.lines.size();
    const platform::BatchLine* const lines = batch.lines.data();
    if (!p.ready) {  // each line worked out now
        for (std::size_t k = 0; k < count; ++k) {
            if (lines[k].ascii) {
                ReadAsciiLine(batch.Bytes(lines[k]));
            } else {
                ReadLine(batch.Text(lines[k]));
            }
        }
        return;
    }
    const PreparedLine* const ways = p.lines.data();
    const double* const values = p.values.data();
    const char16_t* const text = p.text.data();
    for (std::size_t k = 0; k < count; ++k) {
        const PreparedLine& way = ways[k];
        if (way.tokens > 0) {  // a line of the general way, its tokens found ahead
            const u16string_view line = lines[k].ascii ? u16string_view(text + way.text, lines[k].length) : batch.Text(lines[k]);
            TakeTokens(line, way, values + way.values, p.spans.data() + way.spans);
        } else if (lines[k].ascii) {
            TakeAsciiLine(std::string_view(batch.bytes.data() + lines[k].start, lines[k].length), way,
                          values + way.values, text + way.text);
        } else {
            ReadLineWith(batch.Text(lines[k]), values + way.values, way.numbers);
        }
    }
}

void Reader::TakeTokens(u16string_view line, const PreparedLine& p, const double* v, const TokenSpan* spans) {
    bytesRead += line.size() + 2;  // CR LF, as the host writes
    for (int i = 0; i < p.tokens; ++i) {
        tokens.tokens[static_cast<std::size_t>(i)] = u16string_view(line.data() + spans[i].start, spans[i].length);
    }
    tokens.count = p.tokens;
    const AheadNumbers numbers(*this, v, p.numbers);
    ReadTokens();
}

void Reader::ReadLineWith(u16string_view line, const double* numbers, int count) {
    const AheadNumbers ahead(*this, numbers, count);
    ReadLine(line);
}

void Reader::ReadLine(u16string_view line) {
    bytesRead += line.size() + 2;  // CR LF, as the host writes
    Tokenize(line, tokens);
    ReadTokens();
}

void Reader::ReadTokens() {
    const TokenLine& t = tokens;
    const u16string_view t0 = t[0];
    if (t0.empty()) return;  // an empty line, blanks only, or a lone quote
    // most lines are four numbers: no record's code starts as a number does, so those go
    // straight to the last rule
    const char16_t first = t0[0];
    if (t.count == 4 && (static_cast<unsigned>(first) - u'0' <= 9u || first == u'-' || first == u'.' || first == u'+')) {
        ReadBareLine(t);
        return;
    }
    // an equals sign makes the rest of the line one token, so "file=" can only be in a lone t0
    if (t.count == 1 && t0.size() >= 5 && t0.find(u"file=") != u16string_view::npos) {
        jg.ZumenFile.assign(t0.substr(5));
        return;
    }
    if (!ReadRecord(t) && t.count == 4) ReadBareLine(t);  // the last rule takes any four tokens
}

void Reader::ReadAsciiLine(std::string_view line) {
    double v[kMostNumbers];
    const PreparedLine p = PrepareLine(line, v);
    TakeAsciiLine(line, p, v, nullptr);
}

void Reader::TakeAsciiLine(std::string_view line, const PreparedLine& p, const double* v, const char16_t* prepared) {
    // Most lines are four numbers between blanks, and many short ones a circle, point or solid:
    // their numbers were read from the bytes, as ReadLine would read them from the text. Any other
    // line takes the general way.
    const std::size_t n = line.size();
    switch (p.way) {
        case PreparedLine::kBare:
            bytesRead += n + 2;  // CR LF, as the host writes
            FillBareLine(v[0], v[1], v[2], v[3]);
            return;
        case PreparedLine::kShaped:
            bytesRead += n + 2;
            FillShaped(p, v);
            return;
        case PreparedLine::kLone:
        case PreparedLine::kGeneral:
            break;
    }
    if (prepared == nullptr) {
        if (wide.size() < n) wide.resize(n);
        for (std::size_t i = 0; i < n; ++i) wide[i] = static_cast<unsigned char>(line[i]);
        prepared = wide.data();
    }
    if (p.way == PreparedLine::kLone) {
        bytesRead += n + 2;
        tokens.tokens[0] = u16string_view(prepared, n);
        tokens.count = 1;
        ReadTokens();
    } else {
        ReadLineWith(u16string_view(prepared, n), v, p.numbers);
    }
}

// "ci", "pt" or "sl" read ahead (PrepareLine), by the rule ReadEntity takes for it.
void Reader::FillShaped(const PreparedLine& p, const double* v) {
    if (p.code == 's') {
        double solid[8] = {};
        std::copy_n(v, p.numbers, solid);
        FillSolid(solid, p.numbers);
        return;
    }
    if (p.code == 'c' && p.numbers == 3) {
        TJwwEntCircle& e = Add<kKindCircle>();
        e.cx = v[0], e.cy = v[1], e.cr = v[2];
    } else if (p.code == 'c') {
        TJwwEntArc& e = Add<kKindArc>();
        e.cx = v[0], e.cy = v[1], e.cr = v[2], e.sa = v[3], e.ea = v[4], e.he = v[5], e.ka = v[6];
    } else if (p.numbers == 2) {
        TJwwEntPnt& e = Add<kKindPoint>();
        e.px = v[0], e.py = v[1];
        e.att.Col = jg.w_PtCol;
    } else {
        TJwwEntMark& e = Add<kKindMark>();
        e.px = v[0], e.py = v[1], e.bai = v[2], e.ang = v[3];
        e.cod = p.mark;
        e.att.Col = jg.w_PtCol;
    }
    EndEntity();
}

bool Reader::ReadRecord(const TokenLine& t) {
    const u16string_view t0 = t[0];
    const std::size_t size = t0.size();
    const char16_t third = size > 2 ? t0[2] : u'\0';
    // Rules that can take the same line share their first two characters, so one switch on
    // those, with the host's order kept inside each case, tries the rules in the host's order.
    switch (Code2(t0)) {
        case Code2(u"hk"):
        case Code2(u"hs"):
        case Code2(u"hz"):
        case Code2(u"hc"):
        case Code2(u"hn"):
        case Code2(u"hr"):
            return ReadHeader(t);
        case Code2(u"bz"):
            if (size != 2) return false;
            jg.Zusun = true;
            return true;
        case Code2(u"lg"):
            if (third == u'n') {
                ReadLayerName(t, true);
            } else {
                ReadLayerGroup(t);
            }
            return true;
        case Code2(u"ly"):
            if (third == u'n') {
                ReadLayerName(t, false);
            } else {
                ReadLayer(t);
            }
            return true;
        case Code2(u"lc"):
        case Code2(u"lt"):
        case Code2(u"lw"):
            ReadPen(t);
            return true;
        case Code2(u"cn"):
            if (third == u'$') {
                const u16string_view font = t0.substr(3);
                if (jg.CurFont.empty()) jg.CurFont.assign(font);
                jg.w_Font.assign(font);
                jg.w_CrvFl = false;
            } else {
                ReadTextType(t);
            }
            return true;
        case Code2(u"cc"): {
            const int v = size > 2 ? StrToI(t0.substr(2, 1)) : 0;
            jg.w_Mbs = v > rules::kMaxTextCode ? 0 : v;
            jg.w_CrvFl = false;
            return true;
        }
        case Code2(u"z1"):
        case Code2(u"z2"):
        case Code2(u"z3"):
        case Code2(u"z4"):
        case Code2(u"z5"):
            if (size != 2) return false;
            jg.w_Attr |= 1 << (t0[1] - u'1');
            return true;
        case Code2(u"pn"):
            jg.w_PtCol = StrToI(t0.substr(2));
            jg.w_CrvFl = false;
            return true;
        case Code2(u"pl"):
            if (size != 2) return false;
            rules::CountUp(jg.w_CrvNo);
            jg.w_CrvFl = true;
            jg.w_DimFl = false;
            return true;
        case Code2(u"ms"):
            if (t0 != u"msg") return false;
            jg.w_DimFl = true;
            jg.w_CrvFl = false;
            return true;
        case Code2(u"#"):
            if (size != 1) return false;
            jg.w_CrvFl = false;
            jg.w_DimFl = false;
            return true;
        case Code2(u"hp"):
            if (t.count < 3) return false;
            ReadIndicatedPoint(t);
            return true;
        case Code2(u"hh"):
            if (third != u'p') return false;
            ReadPickedPoint(t0);
            return true;
        default:
            return ReadEntity(t);
    }
}

bool Reader::ReadHeader(const TokenLine& t) {
    constexpr int kTypes = rules::kTextTypes;
    const u16string_view t0 = t[0];
    const int n = t.count;
    if (t0 == u"hk" && n >= 2) {
        jg.Jikukaku = StrToD(t[1]);
    } else if (t0 == u"hs" && n >= 1 + rules::kLayerGroups) {
        for (int j = 0; j < rules::kLayerGroups; ++j) jg.LGrpScale[static_cast<std::size_t>(j)] = StrToD(t[j + 1]);
    } else if (t0 == u"hzs" && n >= 3) {
        jg.ZumenXsize = StrToD(t[1]);
        jg.ZumenYsize = StrToD(t[2]);
    } else if (t0 == u"hcw" && n > kTypes) {
        for (int k = 1; k <= kTypes; ++k) jg.Mojisyu[static_cast<std::size_t>(k)].W = StrToD(t[k]);
    } else if (t0 == u"hch" && n > kTypes) {
        for (int k = 1; k <= kTypes; ++k) jg.Mojisyu[static_cast<std::size_t>(k)].H = StrToD(t[k]);
    } else if (t0 == u"hcd" && n > kTypes) {
        for (int k = 1; k <= kTypes; ++k) jg.Mojisyu[static_cast<std::size_t>(k)].D = StrToD(t[k]);
    } else if (t0 == u"hcc" && n > kTypes) {
        for (int k = 1; k <= kTypes; ++k) jg.Mojisyu[static_cast<std::size_t>(k)].C = StrToI(t[k]);
    } else if (t0 == u"hn" && n >= 5) {
        jg.AreaX1 = StrToD(t[1]);
        jg.AreaY1 = StrToD(t[2]);
        jg.AreaX2 = StrToD(t[3]);
        jg.AreaY2 = StrToD(t[4]);
    } else if (t0 == u"hrgb" && n >= 9) {
        constexpr int kLast = static_cast<int>(std::tuple_size_v<decltype(jg.RGB)>) - 1;
        const int last = n - 1 < kLast ? n - 1 : kLast;  // jg.RGB has no room beyond its last slot
        for (int k = 1; k <= last; ++k) jg.RGB[static_cast<std::size_t>(k)] = StrToI(t[k]);
    } else {
        return false;
    }
    return true;
}

void Reader::ReadLayerName(const TokenLine& t, bool group) {
    std::u16string name(t[0].substr(3));
    for (int k = 1; k < t.count; ++k) {
        name += u' ';
        name += t[k];
    }
    const std::size_t g = static_cast<std::size_t>(jg.w_LGrp);
    const std::size_t layer = g * rules::kLayersPerGroup + static_cast<std::size_t>(jg.w_Lay);
    if (group) {
        if (g < jg.LGrpName.size()) jg.LGrpName[g] = std::move(name);
    } else if (g < rules::kLayerGroups && static_cast<unsigned>(jg.w_Lay) < rules::kLayersPerGroup &&
               layer < jg.LayName.size()) {
        jg.LayName[layer] = std::move(name);
    }
}

void Reader::ReadLayerGroup(const TokenLine& t) {
    const int v = HexDigitAt2(t[0]);
    if (jg.w_FlgLGrp) {
        jg.CurLGrp = v;
        jg.w_FlgLGrp = false;
    }
    jg.w_LGrp = v;
    if (t.count >= 2 && static_cast<std::size_t>(v) < jg.LGrpStat.size()) {
        jg.LGrpStat[static_cast<std::size_t>(v)] = StrToI(t[1]);
    }
    jg.w_CrvFl = false;
}

void Reader::ReadLayer(const TokenLine& t) {
    const int v = HexDigitAt2(t[0]);
    if (jg.w_FlgLay) {
        jg.CurLay = v;
        jg.w_FlgLay = false;
    }
    jg.w_Lay = v;
    const std::size_t layer =
        static_cast<std::size_t>(jg.w_LGrp) * rules::kLayersPerGroup + static_cast<std::size_t>(v);
    if (t.count >= 2 && static_cast<unsigned>(jg.w_LGrp) < rules::kLayerGroups && layer < jg.LayStat.size()) {
        jg.LayStat[layer] = StrToI(t[1]);
    }
    jg.w_CrvFl = false;
}

void Reader::ReadPen(const TokenLine& t) {
    const u16string_view t0 = t[0];
    const int v = StrToI(t0.substr(2));
    switch (t0[1]) {
        case u'c':
            if (jg.w_FlgCol) {
                jg.CurCol = v;
                jg.w_FlgCol = false;
            }
            jg.w_Col = v;
            if (v == rules::kSolidColourPen && t.count >= 2) jg.w_SlCol = StrToI(t[1]);  // its jg.RGB value
            break;
        case u't':
            if (jg.w_FlgLtp) {
                jg.CurLtp = v;
                jg.w_FlgLtp = false;
            }
            jg.w_Ltp = v;
            break;
        default:
            if (jg.w_FlgWid) {
                jg.CurWid = v;
                jg.w_FlgWid = false;
            }
            jg.w_Wid = v;
            jg.WidF = true;
            break;
    }
    jg.w_CrvFl = false;
}

void Reader::ReadTextType(const TokenLine& t) {
    const int v = StrToI(t[0].substr(2));
    const bool freeSize = v == 0 && t.count >= 5;
    if (jg.w_FlgMjs) {
        jg.CurMjs = v;
        if (freeSize) {
            jg.CurMjsW = StrToD(t[1]);
            jg.CurMjsH = StrToD(t[2]);
            jg.CurMjsD = StrToD(t[3]);
            jg.CurMjsC = StrToI(t[4]);
        }
        jg.w_FlgMjs = false;
    }
    jg.w_Mjs = v;
    if (freeSize) {
        jg.w_MjsW = StrToD(t[1]);
        jg.w_MjsH = StrToD(t[2]);
        jg.w_MjsD = StrToD(t[3]);
        jg.w_MjsC = StrToI(t[4]);
    }
    jg.w_CrvFl = false;
}

void Reader::ReadIndicatedPoint(const TokenLine& t) {
    const u16string_view t0 = t[0];
    u16string_view number = t0.substr(2);
    int sta = 0;
    // each suffix found overrides the ones before it; none can start before position 2
    static constexpr u16string_view kSuffixes[] = {u"-", u"ln", u"ci", u"ch"};
    for (int code = 1; code <= 4; ++code) {
        const int p = Find(t0, kSuffixes[code - 1]);
        if (p >= 2) {
            sta = code;
            number = t0.substr(2, static_cast<std::size_t>(p - 2));
        }
    }
    const int n = StrToI(number);
    if (n < 1 || n >= rules::kIndicatedPoints || static_cast<std::size_t>(n) >= jg.IPoints.size()) return;
    TJwwIndPoint& point = jg.IPoints[static_cast<std::size_t>(n)];
    point.flg = true;
    point.x = StrToD(t[1]);
    point.y = StrToD(t[2]);
    point.sta = sta;
    rules::CountUp(jg.IPointN);
}

void Reader::ReadPickedPoint(u16string_view t0) {
    std::size_t length = t0.size();
    for (u16string_view code : {u16string_view(u"ln"), u16string_view(u"ci"), u16string_view(u"ch")}) {
        const int p = Find(t0, code);
        if (p >= 3) length = static_cast<std::size_t>(p - 3);
    }
    jg.w_IPNo = StrToI(t0.substr(3, length));
}

void Reader::EndEntity() {
    jg.w_Attr = 0;
    jg.w_IPNo = 0;
    jg.w_CrvFl = false;
    jg.w_DimFl = false;
}

bool Reader::ReadEntity(const TokenLine& t) {
    const u16string_view t0 = t[0];
    const int n = t.count;
    if (t0.size() != 2) return false;  // every entity code has two characters
    if (t0 == u"ci" && n == 4) {
        TJwwEntCircle& e = Add<kKindCircle>();
        e.cx = Number(t, 1);
        e.cy = Number(t, 2);
        e.cr = Number(t, 3);
    } else if (t0 == u"ci" && n >= 8) {
        TJwwEntArc& e = Add<kKindArc>();
        e.cx = Number(t, 1);
        e.cy = Number(t, 2);
        e.cr = Number(t, 3);
        e.sa = Number(t, 4);
        e.ea = Number(t, 5);
        e.he = Number(t, 6);
        e.ka = Number(t, 7);
    } else if (t0[0] == u'c' && n >= 6) {
        const int kind = TextKindOf(t0);
        if (kind < 0) return false;
        if (kind == rules::kDimensionTextKind && jg.w_DimFl) {
            ReadDimension(t);
        } else {
            ReadText(kind, t);
        }
        return true;
    } else if (t0 == u"pt" && n == 3) {
        TJwwEntPnt& e = Add<kKindPoint>();
        e.px = Number(t, 1);
        e.py = Number(t, 2);
        e.att.Col = jg.w_PtCol;
    } else if (t0 == u"pt" && n >= 6) {
        TJwwEntMark& e = Add<kKindMark>();
        e.px = Number(t, 1);
        e.py = Number(t, 2);
        e.bai = Number(t, 3);
        e.ang = Number(t, 4);
        e.cod = StrToI(t[5]);
        e.att.Col = jg.w_PtCol;
    } else if (t0 == u"BL" && n >= 4) {
        TJwwEntBlk& e = Add<kKindBlock>();
        e.px = Number(t, 1);
        e.py = Number(t, 2);
        e.nam.assign(t[3]);
    } else if (t0 == u"sl" && (n == 5 || n == 7 || n >= 9)) {
        ReadSolid(t);
        return true;
    } else if (n >= 9 && (t0 == u"sc" || t0 == u"se" || t0 == u"so" || t0 == u"sg")) {
        // the round solids: the colour and seven numbers alike, then a flag or an inner radius
        const auto round = [&](auto& e) -> auto& {
            e.Color = jg.w_SlCol;
            e.cx = Number(t, 1);
            e.cy = Number(t, 2);
            e.cr = Number(t, 3);
            e.he = Number(t, 4);
            e.ka = Number(t, 5);
            e.sa = Number(t, 6);
            e.da = Number(t, 7);
            return e;
        };
        if (t0 == u"sc" || t0 == u"se") {
            round(t0 == u"sc" ? Add<kKindSolidC>() : Add<kKindSolidE>()).fl = StrToI(t[8]);
        } else {
            round(t0 == u"so" ? Add<kKindSolidO>() : Add<kKindSolidG>()).ri = Number(t, 8);
        }
    } else {
        return false;
    }
    EndEntity();
    return true;
}

void Reader::FillText(TJwwEntText& e, int kind, const TokenLine& t) {
    e.no = kind;
    jg.SetEntTextType(e);
    e.x1 = Number(t, 1);
    e.y1 = Number(t, 2);
    e.x2 = Number(t, 3);
    e.y2 = Number(t, 4);
    e.fo = jg.w_Font;
    e.st.assign(t[5]);
}

void Reader::ReadText(int kind, const TokenLine& t) {
    FillText(Add<kKindText>(), kind, t);
    EndEntity();
}

void Reader::ReadDimension(const TokenLine& t) {
    TJwwEntDim& d = Add<kKindDim>();
    d.lin = jg.EntSunLine;
    d.lin.CrvNo = 0;
    jg.GetEntAttr(d.txt.att);
    FillText(d.txt, rules::kDimensionTextKind, t);
    EndEntity();
}

void Reader::ReadBareLine(const TokenLine& t) {
    FillBareLine(StrToD(t[0]), StrToD(t[1]), StrToD(t[2]), StrToD(t[3]));
}

void Reader::FillBareLine(double x1, double y1, double x2, double y2) {
    TJwwEntLine* line = &jg.EntSunLine;  // the line of an open dimension waits for its text
    if (jg.w_DimFl) {
        jg.GetEntAttr(jg.EntSunLine.att);
        jg.EntSunLine.CrvNo = 0;
    } else {
        line = &Add<kKindLine>();
        line->CrvNo = jg.w_CrvFl ? jg.w_CrvNo : 0;
    }
    line->x1 = x1;
    line->y1 = y1;
    line->x2 = x2;
    line->y2 = y2;
    jg.w_Attr = 0;  // an open polyline or dimension stays open
    jg.w_IPNo = 0;
}

void Reader::ReadSolid(const TokenLine& t) {
    double p[8] = {};
    const int values = t.count >= 9 ? 8 : t.count - 1;
    for (int k = 0; k < values; ++k) p[k] = Number(t, k + 1);
    FillSolid(p, values);
}

void Reader::FillSolid(const double (&p)[8], int values) {
    const auto x = [&p](int point) { return p[2 * (point - 1)]; };
    const auto y = [&p](int point) { return p[2 * (point - 1) + 1]; };
    const auto same = [&](int a, int b) { return rules::SamePoint1e12(x(a), y(a), x(b), y(b)); };
    const auto solid2 = [&](int a, int b) {
        TJwwEntSld2& e = Add<kKindSolid2>();
        e.Color = jg.w_SlCol;
        e.x1 = x(a), e.y1 = y(a), e.x2 = x(b), e.y2 = y(b);
    };
    const auto solid3 = [&](int a, int b, int c) {
        TJwwEntSld3& e = Add<kKindSolid3>();
        e.Color = jg.w_SlCol;
        e.x1 = x(a), e.y1 = y(a), e.x2 = x(b), e.y2 = y(b), e.x3 = x(c), e.y3 = y(c);
    };
    if (values == 4) {
        solid2(1, 2);
    } else if (values == 6) {
        if (same(1, 2)) {
            solid2(1, 3);
        } else if (same(2, 3)) {
            solid2(1, 2);
        } else {
            solid3(1, 2, 3);  // P3 and P1 are not compared
        }
    } else if (same(1, 2) && same(1, 3)) {
        solid2(1, 4);
    } else if (same(2, 3) && same(2, 4)) {
        solid2(1, 2);
    } else if (same(1, 2) && same(3, 4)) {
        solid2(1, 3);
    } else if (same(4, 1) || same(4, 2) || same(4, 3)) {
        solid3(1, 2, 3);
    } else if (same(3, 1) || same(3, 2)) {
        solid3(1, 2, 4);
    } else if (same(2, 1)) {
        solid3(1, 3, 4);
    } else {
        TJwwEntSld4& e = Add<kKindSolid4>();
        e.Color = jg.w_SlCol;
        e.x1 = x(1), e.y1 = y(1), e.x2 = x(2), e.y2 = y(2);
        e.x3 = x(3), e.y3 = y(3), e.x4 = x(4), e.y4 = y(4);
    }
    EndEntity();
}

}  // namespace detail

namespace detail {

platform::BatchPlan ReadPlanFor(std::uint64_t fileBytes) {
    // Pieces of a thirty-second of the file, from 64 KB to 256 KB: enough of them for the threads to
    // share even in a small file, few enough in a large one; a piece and its numbers stay in the
    // cache. The calling thread takes the pieces about as fast as four threads read them ahead.
    constexpr std::uint64_t kSmallest = std::uint64_t{1} << 16, kLargest = std::uint64_t{1} << 18;
    constexpr unsigned kMostThreads = 4;
    platform::BatchPlan plan;
    plan.pieceBytes = static_cast<std::size_t>(std::clamp(fileBytes / 32, kSmallest, kLargest));
    if (fileBytes >= 4 * kSmallest) plan.threads = std::min(platform::ProcessorCount() - 1, kMostThreads);
    return plan;
}

void OpenTempFileWith(TJGdata& jg, const std::u16string& fn, const platform::BatchPlan& plan) {
    Reader reader(jg);
    reader.Open(fn, plan);
}

}  // namespace detail

bool TJGdata::OpenTempFile(const std::u16string& fn) {
    detail::OpenTempFileWith(*this, fn, detail::ReadPlanFor(platform::FileSizeHint(fn)));
    return false;
}

}  // namespace JwwGaibu
