#include "gaibu/Tokenizer.h"

#include <bit>
#include <cstddef>
#include <cstdint>

#include "platform/VectorLanes.h"

namespace JwwGaibu {

namespace {

enum CharClass : std::uint8_t { kText = 0, kBlank = 1, kQuote = 2, kEquals = 4, kControl = 8 };

constexpr std::array<std::uint8_t, 128> MakeClasses() {
    std::array<std::uint8_t, 128> t{};
    for (int c = 0; c < 0x20; ++c) t[static_cast<std::size_t>(c)] = kControl;
    t[u'\t'] = kBlank | kControl;  // separates while separating, dropped once the rest is one token
    t[u' '] = kBlank;
    t[u'"'] = kQuote;
    t[u'='] = kEquals;
    return t;
}

constexpr std::array<std::uint8_t, 128> kClasses = MakeClasses();  // other code units are text

inline std::uint8_t ClassOf(char16_t c) {
    return c < 128 ? kClasses[c] : std::uint8_t{kText};
}

// Four code units at a time: the high bit of each unit that is no text (a control character, a
// blank, a quote or an equals sign), and no other bit. No carry crosses a unit.
constexpr std::uint64_t kUnitOnes = 0x0001000100010001u;
constexpr std::uint64_t kUnitHighs = 0x8000800080008000u;
constexpr std::uint64_t kUnitLows = ~kUnitHighs;

inline std::uint64_t ZeroUnits(std::uint64_t word) { return ~(((word & kUnitLows) + kUnitLows) | word | kUnitLows); }

inline std::uint64_t NoTextUnits(std::uint64_t word) {
    const std::uint64_t below = ~(((word & kUnitLows) + kUnitOnes * (0x8000 - 0x21)) | word) & kUnitHighs;  // < '!'
    return below | ZeroUnits(word ^ (kUnitOnes * u'"')) | ZeroUnits(word ^ (kUnitOnes * u'='));
}

// Four units from s, unit k in bits 16k to 16k + 15 whatever the byte order.
inline std::uint64_t LoadUnits(const char16_t* s) {
    return std::uint64_t{s[0]} | std::uint64_t{s[1]} << 16 | std::uint64_t{s[2]} << 32 | std::uint64_t{s[3]} << 48;
}

#if defined(VELKA_SSE2)
// Eight code units at a time: bit k set when unit k is no text, as NoTextUnits finds.
inline unsigned NoTextUnits8(const char16_t* s) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const __m128i zero = _mm_setzero_si128();
    const __m128i below = _mm_cmpeq_epi16(_mm_subs_epu16(units, _mm_set1_epi16(0x20)), zero);  // <= ' '
    const __m128i quote = _mm_cmpeq_epi16(units, _mm_set1_epi16(u'"'));
    const __m128i equals = _mm_cmpeq_epi16(units, _mm_set1_epi16(u'='));
    const __m128i any = _mm_or_si128(below, _mm_or_si128(quote, equals));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(any, zero)));
}
#endif

// The token being built. While its characters lie side by side in the line it is a view into
// the line; once a dropped character splits it, it moves into the joined buffer, which is at
// least as long as the line, so the buffer never grows while views into it are held.
class TokenBuilder {
public:
    TokenBuilder(std::u16string_view line, char16_t* joined) : line_(line.data()), joined_(joined) {}

    bool Empty() const { return length_ == 0; }

    void Append(std::size_t pos, std::size_t count) {
        if (length_ == 0) {
            start_ = pos;
            length_ = count;
            inJoined_ = false;
            return;
        }
        if (!inJoined_) {
            if (start_ + length_ == pos) {
                length_ += count;
                return;
            }
            Copy(line_ + start_, length_, joined_ + used_);
            start_ = used_;
            inJoined_ = true;
        }
        Copy(line_ + pos, count, joined_ + start_ + length_);
        length_ += count;
    }

    // Ends the current token and returns it; the next one starts empty.
    std::u16string_view Finish() {
        std::u16string_view token;
        if (inJoined_) {
            token = std::u16string_view(joined_ + start_, length_);
            used_ = start_ + length_;
        } else {
            token = std::u16string_view(line_ + start_, length_);
        }
        start_ = length_ = 0;
        inJoined_ = false;
        return token;
    }

private:
    static void Copy(const char16_t* from, std::size_t count, char16_t* to) {
        for (std::size_t k = 0; k < count; ++k) to[k] = from[k];
    }

    const char16_t* line_;
    char16_t* joined_;
    std::size_t used_ = 0;  // units of joined_ held by earlier tokens
    std::size_t start_ = 0;
    std::size_t length_ = 0;
    bool inJoined_ = false;
};

// The common line: tokens of text between blanks and tabs, each a view into the line, found four
// units at a time. Returns true when the line is done. Otherwise units from i on need the general
// loop (a quote, an equals sign or another control character is there), and the token being
// read, current, starts at start.
bool TokenizeBetweenBlanks(const char16_t* s, std::size_t n, TokenLine& out, int& current, std::size_t& start,
                           std::size_t& i) {
    // ends the token before blank p; false when there is no room for another token
    const auto blank = [&](std::size_t p) {
        if (p > start) {
            out.tokens[static_cast<std::size_t>(current)] = std::u16string_view(s + start, p - start);
            if (current + 1 == kMaxTokens) {
                out.count = kMaxTokens;  // ignore the rest
                return false;
            }
            ++current;
        }
        start = p + 1;
        return true;
    };
#if defined(VELKA_SSE2)
    for (; i + 8 <= n; i += 8) {
        for (unsigned flags = NoTextUnits8(s + i); flags != 0; flags &= flags - 1) {
            const std::size_t p = i + static_cast<std::size_t>(std::countr_zero(flags));
            if (s[p] != u' ' && s[p] != u'\t') {
                i = p;
                return false;
            }
            if (!blank(p)) return true;
        }
    }
    if (i < n && n >= 8) {  // the rest of a long line: its last eight units, those before i masked
        const std::size_t from = n - 8;
        const auto before = static_cast<unsigned>(i - from);
        for (unsigned flags = NoTextUnits8(s + from) >> before << before; flags != 0; flags &= flags - 1) {
            const std::size_t p = from + static_cast<std::size_t>(std::countr_zero(flags));
            if (s[p] != u' ' && s[p] != u'\t') {
                i = p;
                return false;
            }
            if (!blank(p)) return true;
        }
        i = n;
    }
#endif
    for (; i + 4 <= n; i += 4) {
        for (std::uint64_t flags = NoTextUnits(LoadUnits(s + i)); flags != 0; flags &= flags - 1) {
            const std::size_t p = i + static_cast<std::size_t>(std::countr_zero(flags) / 16);
            if (s[p] != u' ' && s[p] != u'\t') {
                i = p;
                return false;
            }
            if (!blank(p)) return true;
        }
    }
    for (; i < n; ++i) {
        if (ClassOf(s[i]) == kText) continue;
        if (s[i] != u' ' && s[i] != u'\t') return false;
        if (!blank(i)) return true;
    }
    out.tokens[static_cast<std::size_t>(current)] = std::u16string_view(s + start, n - start);
    out.count = current + 1;
    return true;
}

}  // namespace

void Tokenize(std::u16string_view line, TokenLine& out) {
    const std::size_t n = line.size();
    const char16_t* const s = line.data();
    int current = 0;
    std::size_t start = 0;
    std::size_t i = 0;
    if (TokenizeBetweenBlanks(s, n, out, current, start, i)) return;

    if (out.joined.size() < n) out.joined.resize(n);
    TokenBuilder token(line, out.joined.data());
    if (i > start) token.Append(start, i - start);
    bool separating = true;
    while (i < n) {
        if (!separating) {
            // the rest of the line is one token: blanks, quotes and equals signs included,
            // control characters (tabs too) dropped
            while (i < n) {
                std::size_t j = i;
                while (j < n && s[j] >= 0x20) ++j;
                if (j > i) token.Append(i, j - i);
                i = j + 1;
            }
            break;
        }
        const std::uint8_t k = ClassOf(s[i]);
        if (k == kText) {
            std::size_t j = i + 1;
            while (j < n && ClassOf(s[j]) == kText) ++j;
            token.Append(i, j - i);
            i = j;
        } else if (k & kBlank) {
            if (!token.Empty()) {
                out.tokens[static_cast<std::size_t>(current)] = token.Finish();
                if (current + 1 == kMaxTokens) {  // no room for another token: ignore the rest
                    out.count = kMaxTokens;
                    return;
                }
                ++current;
            }
            ++i;
        } else if (k & kQuote) {
            separating = false;  // the quote itself is dropped
            ++i;
        } else if (k & kEquals) {
            token.Append(i, 1);
            separating = false;
            ++i;
        } else {
            ++i;  // a control character
        }
    }
    out.tokens[static_cast<std::size_t>(current)] = token.Finish();
    out.count = current + 1;
}

}  // namespace JwwGaibu
