// The regional separators the program installs: never one that splits a command line or reads
// as part of a number.
#include "util/Separators.h"

#include <gtest/gtest.h>

namespace {

struct SeparatorCase {
    char16_t decimal, thousand;  // as the user's settings give them
    char16_t soundDecimal, soundThousand;
};

const SeparatorCase kCases[] = {
    {u'.', u',', u'.', u','},
    {u',', u'.', u',', u'.'},
    {u',', 0, u',', 0},             // no grouping stays none
    {u',', u'\u00A0', u',', u'\u00A0'},  // a no-break space groups without splitting a command
    {u'\u066B', u'\u066C', u'\u066B', u'\u066C'},
    {u'\n', u',', u'.', u','},      // a line break would end the command
    {u'\r', u',', u'.', u','},
    {u'\u0085', u',', u'.', u','},  // a C1 control
    {u'\x7F', u',', u'.', u','},
    {u'\t', u',', u'.', u','},
    {0, u',', u'.', u','},
    {u' ', u',', u'.', u','},       // a blank would split the number into two
    {u'\u3000', u',', u'.', u','},
    {u'"', u',', u'.', u','},       // a quote would start a text
    {u'5', u',', u'.', u','},
    {u'-', u',', u'.', u','},
    {u'+', u',', u'.', u','},
    {u'\xD800', u',', u'.', u','},  // half a pair: no character at all
    {u'.', u'\n', u'.', u','},
    {u'.', u' ', u'.', u','},
    {u'.', u'0', u'.', u','},
    {u'.', u'"', u'.', u','},
    {u',', u'\r', u',', 0},         // the default would be the decimal separator: none
    {u',', u' ', u',', 0},
    {u'\n', u'\r', u'.', u','},
    {u'.', u'.', u'.', 0},          // the same for both cannot be read back
    {u' ', u'.', u'.', 0},
};

TEST(RegionalSeparators, OnlySoundOnesAreKept) {
    for (const SeparatorCase& c : kCases) {
        const platform::Separators sound = MyFunc::SoundSeparators({c.decimal, c.thousand});
        EXPECT_EQ(sound.decimal, c.soundDecimal) << std::hex << int(c.decimal) << " " << int(c.thousand);
        EXPECT_EQ(sound.thousand, c.soundThousand) << std::hex << int(c.decimal) << " " << int(c.thousand);
    }
}

}  // namespace
