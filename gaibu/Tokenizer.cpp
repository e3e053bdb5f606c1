#include "gaibu/Tokenizer.h"

#include <cstddef>
#include <cstdint>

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

}  // namespace

void Tokenize(std::u16string_view line, TokenLine& out) {
    const std::size_t n = line.size();
    if (out.joined.size() < n) out.joined.resize(n);
    TokenBuilder token(line, out.joined.data());
    const char16_t* const s = line.data();
    int current = 0;
    bool separating = true;
    std::size_t i = 0;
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
