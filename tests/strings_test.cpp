/*
 * Checks the string helpers on UTF-16 text, mostly from tables of inputs and expected results.
 * Positions and lengths count code units, so a character outside the BMP counts as two and may be
 * cut in half. The edges get the most attention: empty text, positions outside it, and the first
 * and last code of each range. The tests share only the two constant texts and can run in any
 * order.
 */
#include "util/MyFunc.h"

#include <gtest/gtest.h>

#include <string>

using namespace MyFunc;

namespace {

const std::u16string kFive = u"abcde";
// Stored as D840 DC0B: 0x2000B less 0x10000 is 0x1000B, whose upper ten bits are 0x40 and lower
// ten 0x0B. Later tests expect these two halves.
const std::u16string kOutsideBmp = u"\U0002000B";  // one character, two code units

TEST(Strings, StrLenCountsCodeUnits) {
    EXPECT_EQ(StrLen(u""), 0);
    EXPECT_EQ(StrLen(kFive), 5);
    EXPECT_EQ(StrLen(kOutsideBmp), 2);
    EXPECT_EQ(StrLen(u"\u3042\u3044"), 2);
    // The view is given its length, because one built from the pointer alone would end at the
    // zero.
    const char16_t withNul[] = {u'a', 0, u'b'};
    EXPECT_EQ(StrLen(std::u16string_view(withNul, 3)), 3);
}

TEST(Strings, StrCharTakesOneCodeUnit) {
    EXPECT_EQ(StrChar(kFive, 0), u"a");
    EXPECT_EQ(StrChar(kFive, 4), u"e");
    EXPECT_EQ(StrChar(kOutsideBmp, 0), std::u16string(1, char16_t(0xD840)));
    EXPECT_EQ(StrChar(kOutsideBmp, 1), std::u16string(1, char16_t(0xDC0B)));
    // outside the text there is nothing to read, and nothing is read
    EXPECT_EQ(StrChar(kFive, 5), u"");
    EXPECT_EQ(StrChar(kFive, -1), u"");
    EXPECT_EQ(StrChar(u"", 0), u"");
}

struct PosCase {
    std::u16string_view sub;
    std::u16string_view s;
    int expected;
};

// An empty text to look for gives -1, even in an empty s, whereas the standard find would report
// position 0.
const PosCase kPosCases[] = {
    {u"-", u"-12", 0},
    {u"c", u"abcabc", 2},   // the first occurrence
    {u"bca", u"abcabc", 1},
    {u"abcabc", u"abcabc", 0},
    {u"abcabcd", u"abcabc", -1},  // longer than s
    {u"x", u"abc", -1},
    {u"", u"abc", -1},
    {u"a", u"", -1},
    {u"", u"", -1},
    {u"A", u"abc", -1},  // no case folding
};

TEST(Strings, StrPos0Table) {
    for (const PosCase& c : kPosCases) {
        EXPECT_EQ(StrPos0(c.sub, c.s), c.expected) << c.expected;
    }
    const char16_t low = 0xDC0B;
    // The units are a, D840 and DC0B, so the lone second half is found at 2.
    EXPECT_EQ(StrPos0(std::u16string_view(&low, 1), u"a\U0002000B"), 2);  // by code unit, inside a pair
}

struct MidCase {
    int i;
    int n;
    std::u16string_view expected;
};

// A negative start does not shorten the result: -2 with count 2 gives "ab", not the empty overlap
// of -2..0 with the text. With start 2 and the largest count, start + count would overflow an int,
// so the count has to be cut to the rest first.
const MidCase kMidCases[] = {
    {0, 5, u"abcde"},
    {1, 3, u"bcd"},
    {3, 10, u"de"},   // cut at the end
    {-2, 2, u"ab"},   // start raised to 0, count kept
    {-100, 100, u"abcde"},
    {4, 1, u"e"},
    {5, 1, u""},      // at the end
    {7, 2, u""},      // beyond it
    {2, 0, u""},
    {2, -3, u""},
    {2, 2147483647, u"cde"},             // no overflow in start + count
    {-2147483647 - 1, 2147483647, u"abcde"},
    {2147483647, 2147483647, u""},
};

TEST(Strings, StrMidTable) {
    for (const MidCase& c : kMidCases) {
        EXPECT_EQ(StrMid(kFive, c.i, c.n), c.expected) << c.i << ", " << c.n;
    }
}

TEST(Strings, StrFromDropsTheFirstUnits) {
    EXPECT_EQ(StrFrom(kFive, 2), u"cde");
    EXPECT_EQ(StrFrom(kFive, 0), u"abcde");
    EXPECT_EQ(StrFrom(kFive, -3), u"abcde");
    EXPECT_EQ(StrFrom(kFive, 5), u"");
    EXPECT_EQ(StrFrom(kFive, 9), u"");
    // The cut may fall inside a pair, which leaves its second half at the front.
    EXPECT_EQ(StrFrom(kOutsideBmp + u"x", 1), (std::u16string{char16_t(0xDC0B), u'x'}));
}

TEST(Strings, StrNoSpaceDropsBlanksAndControls) {
    EXPECT_EQ(StrNoSpace(u"  \u3000\t\u3000 "), u"");
    EXPECT_EQ(StrNoSpace(u"a b\u3000c\td\r\ne"), u"abcde");
    EXPECT_EQ(StrNoSpace(u""), u"");
    // U+007F, U+00A0 and the other characters stay, in order
    EXPECT_EQ(StrNoSpace(u"\u007F\u00A0\u3001x"), u"\u007F\u00A0\u3001x");
    // Fixes the limit: 0x20 is dropped and 0x21 stays. The length is passed because the array
    // starts with a zero.
    const char16_t controls[] = {0, 1, 0x1F, u'a', 0x20, 0x21};
    EXPECT_EQ(StrNoSpace(std::u16string_view(controls, 6)), u"a!");
    EXPECT_EQ(StrNoSpace(u"\U0002000B \U0002000B"), u"\U0002000B\U0002000B");
}

struct HankakuCase {
    char16_t ch;
    bool expected;
};

// Two ranges count as half-width, 0x20 to 0x7E and 0xFF61 to 0xFF9F; both ends of each are listed
// with their neighbours outside.
const HankakuCase kHankakuCases[] = {
    {0x0020, true},  // space
    {0x007E, true},  // tilde
    {0x0041, true},
    {0x001F, false},
    {0x007F, false},
    {0x00A5, false},
    {0xFF61, true},
    {0xFF9F, true},
    {0xFF60, false},
    {0xFFA0, false},
    {0x3042, false},  // full-width
    {0xFF21, false},  // full-width A
    {0xD840, false},
};

TEST(Strings, IsHankakuBounds) {
    for (const HankakuCase& c : kHankakuCases) {
        EXPECT_EQ(IsHankaku(c.ch), c.expected) << std::hex << int(c.ch);
        // The text overload must agree with the one for a single unit. The view has no zero after
        // it, so reading past its one unit would be an error.
        EXPECT_EQ(IsHankaku(std::u16string_view(&c.ch, 1)), c.expected) << std::hex << int(c.ch);
    }
    EXPECT_FALSE(IsHankaku(std::u16string_view()));
}

TEST(Strings, SurrogateKindBounds) {
    const struct {
        char16_t ch;
        int expected;
    } cases[] = {
        {0xD7FF, 0}, {0xD800, 1}, {0xDBFF, 1}, {0xDC00, 2}, {0xDFFF, 2}, {0xE000, 0}, {u'a', 0},
    };
    for (const auto& c : cases) {
        // 1 is the first half of a pair, 2 the second and 0 an ordinary unit.
        EXPECT_EQ(SurrogateKind(c.ch), c.expected) << std::hex << int(c.ch);
        EXPECT_EQ(SurrogateKind(std::u16string_view(&c.ch, 1)), c.expected) << std::hex << int(c.ch);
    }
    EXPECT_EQ(SurrogateKind(kOutsideBmp), 1);  // looks at the first unit only
    EXPECT_EQ(SurrogateKind(std::u16string_view(kOutsideBmp).substr(1)), 2);
    // An empty text has no first unit to look at and counts as ordinary.
    EXPECT_EQ(SurrogateKind(std::u16string_view()), 0);
}

}  // namespace
