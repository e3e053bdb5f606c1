#include "gaibu/Tokenizer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace JwwGaibu;

namespace {

std::vector<std::u16string> Split(std::u16string_view line) {
    TokenLine t;
    Tokenize(line, t);
    std::vector<std::u16string> out;
    for (int i = 0; i < t.count; ++i) out.emplace_back(t[i]);
    return out;
}

struct TokenCase {
    std::u16string_view line;
    std::vector<std::u16string> tokens;
};

// NUL and other control characters are written with explicit lengths below.
const TokenCase kTokenCases[] = {
    {u"", {u""}},
    {u"   \t  ", {u""}},
    {u"\"", {u""}},                                      // a lone quote leaves t0 empty
    {u"pt 1 2 3", {u"pt", u"1", u"2", u"3"}},
    {u"pt 1 2 3 ", {u"pt", u"1", u"2", u"3", u""}},      // a trailing blank adds an empty token
    {u"pt 1 2 3\t\t", {u"pt", u"1", u"2", u"3", u""}},   // so does a trailing run of tabs
    {u"  ci   0 \t 0\t5", {u"ci", u"0", u"0", u"5"}},    // leading blanks skipped, runs separate once
    {u"cn\"$ＭＳ 明朝", {u"cn$ＭＳ 明朝"}},                  // the quote joins code and name
    {u"ch 1 2 3 4 \"a  b\" c\"", {u"ch", u"1", u"2", u"3", u"4", u"a  b\" c\""}},
    {u"ch 1 2 3 4 \"a\tb", {u"ch", u"1", u"2", u"3", u"4", u"ab"}},  // a tab after the quote is dropped
    {u"file=C:\\図面 1\\a=b.zumen", {u"file=C:\\図面 1\\a=b.zumen"}},  // the equals sign is kept
    {u"ab=cd ef", {u"ab=cd ef"}},
    {u"x \"=y", {u"x", u"=y"}},                          // after the quote '=' is plain text
    {u"lgn\"  名前", {u"lgn  名前"}},
    {u"ch 0 0 1 0 ｱｲｳｴｵ", {u"ch", u"0", u"0", u"1", u"0", u"ｱｲｳｴｵ"}},  // half-width katakana kept
    {u"a\u007fb \uFFFD", {u"a\u007fb", u"\uFFFD"}},      // DEL and the replacement character are text
    {u"ci 0 0 5\r", {u"ci", u"0", u"0", u"5"}},          // a stray CR is a control character
    // past the last whole block of eight units, each kind of character in the rest of the line
    {u"ci 10 20 \"ab", {u"ci", u"10", u"20", u"ab"}},
    {u"pt 100 2=x y", {u"pt", u"100", u"2=x y"}},
    {u"ci 0 0 12\t3", {u"ci", u"0", u"0", u"12", u"3"}},
    {u"ci 1 2 3 4 5 ", {u"ci", u"1", u"2", u"3", u"4", u"5", u""}},
    {u"ch 1 2 3 4 5 6 7\x01" u"8", {u"ch", u"1", u"2", u"3", u"4", u"5", u"6", u"78"}},
};

TEST(Tokenizer, SplitsLikeTheHost) {
    for (const TokenCase& c : kTokenCases) {
        EXPECT_EQ(Split(c.line), c.tokens) << std::string(c.line.begin(), c.line.end());
    }
}

TEST(Tokenizer, DropsControlCharactersInsideTokens) {
    const std::u16string line(u"c\0i 1\x01" u"2 \x1f 3\x02" u"4 \x05", 15);
    EXPECT_EQ(Split(line), (std::vector<std::u16string>{u"ci", u"12", u"34", u""}));
    const std::u16string quoted(u"ch\0 \"a\0b", 8);
    EXPECT_EQ(Split(quoted), (std::vector<std::u16string>{u"ch", u"ab"}));
}

TEST(Tokenizer, KeepsUnbrokenTokensAsViewsIntoTheLine) {
    const std::u16string line = u"ch 10 20 1 0 \"文字 列";
    TokenLine t;
    Tokenize(line, t);
    ASSERT_EQ(t.count, 6);
    for (int i = 0; i < t.count; ++i) {
        EXPECT_GE(t[i].data(), line.data()) << i;
        EXPECT_LE(t[i].data() + t[i].size(), line.data() + line.size()) << i;
    }
}

TEST(Tokenizer, StopsAtTheFourHundredthToken) {
    std::u16string line = u"hrgb";
    for (int i = 1; i < 500; ++i) {
        line += u' ';
        line += static_cast<char16_t>(u'a' + i % 26);
    }
    TokenLine t;
    Tokenize(line, t);
    ASSERT_EQ(t.count, kMaxTokens);
    EXPECT_EQ(t[0], u"hrgb");
    EXPECT_EQ(t[kMaxTokens - 1], std::u16string(1, static_cast<char16_t>(u'a' + (kMaxTokens - 1) % 26)));
    EXPECT_EQ(t[kMaxTokens], u"");  // nothing beyond the bound

    std::u16string exact = u"t";
    for (int i = 1; i < kMaxTokens; ++i) exact += u" 1";
    const std::u16string trailing = exact + u" ";  // its empty last token would be the 401st
    Tokenize(trailing, t);
    EXPECT_EQ(t.count, kMaxTokens);
    const std::u16string quoted = exact + u" \"rest of line";
    Tokenize(quoted, t);
    EXPECT_EQ(t.count, kMaxTokens);
    EXPECT_EQ(t[kMaxTokens - 1], u"1");
}

TEST(Tokenizer, ReusesItsBuffersFromLineToLine) {
    TokenLine t;
    Tokenize(u"a\x01" u"b c\x01" u"d e\x01" u"f", t);
    EXPECT_EQ(t.count, 3);
    EXPECT_EQ(t[0], u"ab");
    EXPECT_EQ(t[1], u"cd");
    EXPECT_EQ(t[2], u"ef");
    Tokenize(u"x", t);  // a shorter line: no token of the earlier line survives
    EXPECT_EQ(t.count, 1);
    EXPECT_EQ(t[0], u"x");
    EXPECT_EQ(t[1], u"");
}

TEST(Tokenizer, TakesAHugeLineInOnePass) {
    std::u16string line = u"ch 0 0 1 0 \"";
    line.append(2'000'000, u'9');
    line[1'000'000] = u'\t';  // dropped inside the quoted text
    TokenLine t;
    Tokenize(line, t);
    ASSERT_EQ(t.count, 6);
    EXPECT_EQ(t[5].size(), 2'000'000u - 1);
}

// The rules one character at a time, as plainly as they can be written.
std::vector<std::u16string> SplitPlainly(std::u16string_view line) {
    std::vector<std::u16string> tokens(1);
    bool separating = true;
    for (const char16_t c : line) {
        if (!separating) {
            if (c >= 0x20) tokens.back() += c;
        } else if (c == u' ' || c == u'\t') {
            if (!tokens.back().empty()) {
                if (tokens.size() == static_cast<std::size_t>(kMaxTokens)) return tokens;
                tokens.emplace_back();
            }
        } else if (c == u'"') {
            separating = false;
        } else if (c == u'=') {
            tokens.back() += c;
            separating = false;
        } else if (c >= 0x20) {
            tokens.back() += c;
        }
    }
    return tokens;
}

TEST(Tokenizer, SplitsEveryMixAsTheRulesSay) {
    // random lines of text, blanks, tabs, quotes, equals signs and control characters, so that
    // every one of them falls at every place in the four-unit words the blanks are found in
    const char16_t alphabet[] = {u'a', u'1', u'.', u'-', u' ', u' ', u' ', u'\t', u'"', u'=',
                                 u'\x01', u'\0', u'\x1f', u'!', u'#', u'<', u'>', u'\u3042', u'\uFFFD', u'\x7f'};
    std::mt19937 rng(7);
    for (int i = 0; i < 100000; ++i) {
        std::u16string line;
        const int length = static_cast<int>(rng() % 40);
        const unsigned kinds = i % 3 == 0 ? std::size(alphabet) : 8;  // most lines as the host writes them
        for (int k = 0; k < length; ++k) line += alphabet[rng() % kinds];
        ASSERT_EQ(Split(line), SplitPlainly(line)) << i;
    }
}

}  // namespace
