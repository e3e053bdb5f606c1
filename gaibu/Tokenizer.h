// Tokenizer: one line of the exchange file split into its tokens t0 .. t(N-1).
#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace JwwGaibu {

inline constexpr int kMaxTokens = 400;  // a line holds at most this many tokens; later ones are ignored

// The tokens of one line. Reused from line to line, so reading a file allocates nothing per line.
struct TokenLine {
    std::array<std::u16string_view, kMaxTokens> tokens;  // views into the line, or into joined
    int count = 0;                                       // N, 1 to kMaxTokens after Tokenize
    std::vector<char16_t> joined;                        // tokens a dropped character split in the line

    // Token i, or the empty text when the line has no token i.
    std::u16string_view operator[](int i) const {
        return i >= 0 && i < count ? tokens[static_cast<std::size_t>(i)] : std::u16string_view();
    }
};

// Splits line into tokens: blanks and tabs separate, the first double quote or equals sign
// makes the rest of the line one token, control characters are dropped. Never fails.
// The tokens stay valid while line lives and until the next call with the same out.
void Tokenize(std::u16string_view line, TokenLine& out);

}  // namespace JwwGaibu
