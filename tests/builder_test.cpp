/*
 * Checks how TJGdata turns A_ calls into stored entities. Some of these calls set current
 * attributes and others add an entity that takes them, so a test typically sets state, adds
 * something and reads the record back from its Ent list. An accepted entity goes into the list of
 * its kind and gets an entry in EntNo; a rejected one leaves the counts as they were. The S_
 * command writer shares most of the current attributes, so several tests mix both families with
 * S_Init. The lists are longer than what they hold, so the N counters, not size(), locate the last
 * entry.
 */
#include "gaibu/JwwGaibu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ScopedSeparators.h"
#include "RecordPrinters.h"
#include "TestFiles.h"
#include "util/MyFunc.h"

using namespace JwwGaibu;

namespace {

// RGB values of a few pen colours.
constexpr int kRgb3 = 256 * 192;                  // 0, 192, 0
// Red is the low byte, green counts 256 and blue 65536, so 192, 192, 0 packs to 192 + 49152 =
// 49344.
constexpr int kRgb4 = 192 + 256 * 192;            // 192, 192, 0
constexpr int kRgb7 = 256 * 128 + 65536 * 128;    // 0, 128, 128
constexpr int kRgb102 = 255;                      // 255, 0, 0
constexpr int kRgb103 = 256 * 255;                // 0, 255, 0

// Copies just the first t_MemN entries, because the size of t_Mem does not tell how many lines are
// queued.
std::vector<std::u16string> Queue(const TJGdata& jg) {
    return std::vector<std::u16string>(jg.t_Mem.begin(), jg.t_Mem.begin() + jg.t_MemN);
}

// The fifteen counts and the index length, to see that a rejected call changed nothing.
std::vector<int> Counts(const TJGdata& jg) {
    // The total EntN comes first and the index length last. The order matters to
    // EveryAdderAppendsItsKindToTheIndex, which compares the result with a literal list. The
    // length is included because a call could grow EntNo and still leave all the counters alone.
    return {jg.EntN, jg.EntLineN, jg.EntCircN, jg.EntArcN, jg.EntTextN, jg.EntPntN, jg.EntMarkN,
            jg.EntDimN, jg.EntBlkN, jg.EntSld2N, jg.EntSld3N, jg.EntSld4N, jg.EntSldCN, jg.EntSldEN,
            jg.EntSldON, jg.EntSldGN, static_cast<int>(jg.EntNo.size())};
}

// Each test starts with a newly constructed TJGdata on which S_Init has not run; tests that need
// the writer's reset state call it themselves.
class Builder : public ::testing::Test {
protected:
    // Measured dimension texts such as "1.4142135624" are compared literally, so the decimal
    // separator must not depend on the user's settings. Declared before jg, it is in force before
    // jg is constructed and until after jg is destroyed.
    testing_support::ScopedSeparators separators_{u'.', 0};

    // The attribute block a line added now receives.
    TJwwEntAttr LineAttr() {
        // Probes the state by really adding a line, so EntLineN and EntN go up by one with each
        // call. The count is checked because after a rejected line the last entry would be an
        // older one, or index -1 in an empty list. The block is returned by value and stays good
        // when the list grows.
        const int n = jg.EntLineN;
        jg.A_Line(0, 0, 1, 0);
        EXPECT_EQ(jg.EntLineN, n + 1);
        return jg.EntLine[jg.EntLineN - 1].att;
    }
    // The text a text added now becomes.
    const TJwwEntText& AddedText() {
        // Adds a real text with direction (1, 0), which passes the guards. The result is a
        // reference into EntText, so read it before adding texts that could make the list grow and
        // move its elements.
        const int n = jg.EntTextN;
        jg.A_Text(0, 0, 0, 1, 0, u"x");
        EXPECT_EQ(jg.EntTextN, n + 1);
        return jg.EntText[jg.EntTextN - 1];
    }

    TJGdata jg;
};

// ---- attribute state

TEST_F(Builder, AttributeFlagsDropFlagFourBesideFlagFive) {
    // Two steps explain the table: the low five bits are kept, then 8 is dropped if 16 is also
    // set. So 63 becomes 31 and then 31 - 8 = 23, while 15 keeps its 8 because 16 is absent.
    const struct {
        int in, stored;
    } cases[] = {
        {31, 23}, {8, 8}, {24, 16}, {32, 0}, {7, 7}, {15, 15}, {16, 16}, {63, 23},
        {-1, 23},  // every bit set
        {40, 8},   // 32 + 8: the high bit is dropped, flag 4 stays
    };
    for (const auto& c : cases) {
        jg.A_Attr(c.in);
        EXPECT_EQ(LineAttr().Attr, c.stored) << c.in;
    }
}

TEST_F(Builder, AttributeFlagsStayForEveryLaterEntity) {
    jg.A_Attr(5);
    jg.A_Circle(0, 0, 1);
    jg.A_Ten(1, 1);
    EXPECT_EQ(jg.EntCirc[0].att.Attr, 5);
    EXPECT_EQ(jg.EntPnt[0].att.Attr, 5);
    EXPECT_EQ(LineAttr().Attr, 5);
}

TEST_F(Builder, WidthFallsBackToTheCurrentOneAndIsBounded) {
    // A current width other than 0 separates the two fallbacks: -1 asks for the current width and
    // gives 25, whereas -2 and 30001 are out of range and give 0. The largest width kept is 30000.
    jg.CurWid = 25;
    ASSERT_FALSE(jg.WidF);  // unlike the width command, the builder ignores WidF
    const struct {
        int in, stored;
    } cases[] = {{-1, 25}, {30000, 30000}, {30001, 0}, {-2, 0}, {0, 0}, {7, 7}};
    for (const auto& c : cases) {
        jg.A_Wid(c.in);
        EXPECT_EQ(LineAttr().Wid, c.stored) << c.in;
    }
}

TEST_F(Builder, TextCodeOutsideZeroToEightBecomesZero) {
    const struct {
        int in, stored;
    } cases[] = {{8, 8}, {9, 0}, {-1, 0}, {0, 0}, {4, 4}};
    for (const auto& c : cases) {
        jg.A_Mbs(c.in);
        EXPECT_EQ(AddedText().cc, c.stored) << c.in;
    }
}

TEST_F(Builder, FontEmptyOrAngleBracketsIsTheCurrentFont) {
    // The current font differs from the texts passed in, so a replaced name cannot be mistaken for
    // a kept one. The replacement is made when A_Font is called with exactly "" or "<>"; a single
    // blank is stored as a font name.
    jg.CurFont = u"<游ゴシック>";
    const struct {
        std::u16string in, stored;
    } cases[] = {
        {u"", u"<游ゴシック>"},
        {u"<>", u"<游ゴシック>"},
        {u" ", u" "},      // only the exact texts are replaced
        {u"< >", u"< >"},
        {u"Arial", u"Arial"},
    };
    for (const auto& c : cases) {
        jg.A_Font(c.in);
        EXPECT_EQ(AddedText().fo, c.stored);
    }
}

TEST_F(Builder, LineColourTranslatesWithModeOneAndMirrorsItsRgb) {
    // With mode 1 a number of 0 or below takes CurCol, and 12 is translated to 103. With the other
    // modes shown the number is stored unchanged. The mirror aCol follows the stored number, not
    // the one passed: 12 gives the RGB of 103 with mode 1, but 0 with mode 0.
    jg.CurCol = 7;
    const struct {
        int col, mode, stored, rgb;
    } cases[] = {
        {0, 1, 7, kRgb7},      // the current colour
        {-3, 1, 7, kRgb7},
        {12, 1, 103, kRgb103},
        {12, 0, 12, 0},        // 12 has no RGB value
        {102, 0, 102, kRgb102},
        {3, 2, 3, kRgb3},      // any mode but 1 leaves the number alone
    };
    for (const auto& c : cases) {
        jg.A_Col(c.col, c.mode);
        EXPECT_EQ(LineAttr().Col, c.stored) << c.col << " mode " << c.mode;
        EXPECT_EQ(jg.aCol, c.rgb) << c.col << " mode " << c.mode;
    }
}

// Every pen colour with its red, green and blue as the host defines them, written out here
// on their own rather than taken from the library's table; every other number has no RGB value.
TEST_F(Builder, EveryPenColourMirrorsTheHostsRgb) {
    struct PenColour {
        int col, r, g, b;
    };
    const PenColour kHostColours[] = {
        {1, 0, 192, 192},     {2, 0, 0, 0},         {3, 0, 192, 0},       {4, 192, 192, 0},
        {5, 192, 0, 192},     {6, 0, 0, 255},       {7, 0, 128, 128},     {8, 255, 0, 128},
        {9, 255, 128, 255},   {101, 0, 0, 0},       {102, 255, 0, 0},     {103, 0, 255, 0},
        {104, 0, 0, 255},     {105, 255, 255, 0},   {106, 255, 0, 255},   {107, 0, 255, 255},
        {108, 0, 0, 0},       {109, 192, 0, 128},   {110, 192, 128, 64},  {111, 255, 128, 0},
        {112, 128, 192, 128}, {113, 0, 128, 255},   {114, 128, 64, 255},  {115, 192, 192, 192},
        {116, 128, 128, 128},
    };
    // The range takes in negative numbers, 0, the gap from 10 to 100 and numbers above 116. An
    // expected 0 is ambiguous, since pens 2, 101 and 108 are black and unknown numbers also give
    // 0. As a worked value, pen 9 gives 255 + 256 * 128 + 65536 * 255 = 16744703.
    for (int col = -2; col <= 130; ++col) {
        int expected = 0;
        for (const PenColour& p : kHostColours) {
            if (p.col == col) expected = p.r + 256 * p.g + 65536 * p.b;
        }
        jg.aCol = -1;  // a value no colour has, so that each call must set it
        jg.A_Col(col, 0);
        EXPECT_EQ(jg.aCol, expected) << "pen colour " << col;
    }
}

TEST_F(Builder, LineTypeTranslatesWithModeOne) {
    // With mode 1, 0 takes the current line type, 9 stays, 10 and 18 come out one higher as 11 and
    // 19, and 19 jumps to 31. With mode 0 even -5 is stored, so no range check happens there.
    jg.CurLtp = 4;
    const struct {
        int ltp, mode, stored;
    } cases[] = {{0, 1, 4}, {9, 1, 9}, {10, 1, 11}, {18, 1, 19}, {19, 1, 31}, {10, 0, 10}, {-5, 0, -5}};
    for (const auto& c : cases) {
        jg.A_Ltp(c.ltp, c.mode);
        EXPECT_EQ(LineAttr().Ltp, c.stored) << c.ltp << " mode " << c.mode;
    }
}

TEST_F(Builder, LayerGroupAndLayerAreStoredUnchecked) {
    // Neither value is clamped or replaced, in contrast to widths, text codes and text numbers,
    // which fall back to 0 when out of range.
    jg.A_LGrp(20);
    jg.A_Lay(-3);
    const TJwwEntAttr a = LineAttr();
    EXPECT_EQ(a.LGrp, 20);
    EXPECT_EQ(a.Lay, -3);
}

TEST_F(Builder, PointsAndMarksTakeThePointColour) {
    // Line and point colours are separate values: points and marks read the second, lines the
    // first. The same translation applies to both, so 12 with mode 1 becomes 103 here too.
    jg.A_Col(5, 0);
    jg.A_PCol(12, 1);
    EXPECT_EQ(jg.aCol, kRgb103);
    jg.A_Ten(1, 2);
    jg.A_Mark(1, 2, 1, 0, 3);
    EXPECT_EQ(jg.EntPnt[0].att.Col, 103);
    EXPECT_EQ(jg.EntMark[0].att.Col, 103);
    EXPECT_EQ(LineAttr().Col, 5);  // the line colour is its own
}

TEST_F(Builder, TheLastColourOperationDecidesTheRgbMirror) {
    // A_Col, A_PCol and A_Mjs all write aCol, so it tells the RGB of the latest of these calls and
    // says nothing about which kind of entity will use it.
    jg.A_Col(3, 0);
    EXPECT_EQ(jg.aCol, kRgb3);
    jg.A_PCol(102, 0);
    EXPECT_EQ(jg.aCol, kRgb102);
    jg.A_Mjs(0, 2, 2, 0, 4, 0);
    EXPECT_EQ(jg.aCol, kRgb4);
    jg.A_SCol(99);  // the solid colour has its own mirror
    EXPECT_EQ(jg.aCol, kRgb4);
    EXPECT_EQ(jg.aSCol, 99);
}

TEST_F(Builder, TextTypeOutOfRangeTakesTheCurrentOne) {
    // A table entry holds width, height, spacing value and colour, which end up in mw, mh, md and
    // att.Col. Type 11 is outside 0 to 10, so CurMjs is used instead; being 2, it selects this
    // entry and the 3.0, 3.0, 0.5 passed below are ignored. The RGB mirror still follows the
    // passed colour 4 while the stored text gets 6, so the two may disagree.
    jg.Mojisyu[2] = TJwwMojisyu{4.5, 5.5, 0.25, 6};
    jg.CurMjs = 2;
    jg.A_Mjs(11, 3.0, 3.0, 0.5, 4, 0);
    EXPECT_EQ(jg.aCol, kRgb4);  // the given colour stays
    const TJwwEntText& t = AddedText();
    EXPECT_EQ(t.cn, 2);
    EXPECT_EQ(t.mw, 4.5);  // type 2: the table's size and colour
    EXPECT_EQ(t.mh, 5.5);
    EXPECT_EQ(t.md, 0.25);
    EXPECT_EQ(t.att.Col, 6);
}

TEST_F(Builder, TextTypeOutOfRangeWithAFreeCurrentSizeTakesThatSize) {
    // Type -1 falls back to CurMjs, and since that is 0 there is no table entry to read: size and
    // colour come from the CurMjs fields, not from the arguments. Mode 1 would turn 12 into 103,
    // so the stored 12 and the mirror of 0 show that this path does no translation.
    jg.CurMjs = 0;
    jg.CurMjsW = 1.5;
    jg.CurMjsH = 2.5;
    jg.CurMjsD = 0.75;
    jg.CurMjsC = 12;                    // taken as it is, not through ColNo
    jg.A_Mjs(-1, 3.0, 3.0, 0.5, 4, 1);
    EXPECT_EQ(jg.aCol, 0);              // 12 has no RGB value
    const TJwwEntText& t = AddedText();
    EXPECT_EQ(t.cn, 0);
    EXPECT_EQ(t.mw, 1.5);
    EXPECT_EQ(t.mh, 2.5);
    EXPECT_EQ(t.md, 0.75);
    EXPECT_EQ(t.att.Col, 12);
}

TEST_F(Builder, FreeTextTypeTranslatesItsColourWithModeOne) {
    // A valid type 0 uses the arguments themselves, and here mode 1 does translate the colour,
    // unlike on the fallback path for a type out of range.
    jg.A_Mjs(0, 2.5, 2.5, 0.0, 12, 1);
    EXPECT_EQ(jg.aCol, kRgb103);
    const TJwwEntText& t = AddedText();
    EXPECT_EQ(t.cn, 0);
    EXPECT_EQ(t.mw, 2.5);
    EXPECT_EQ(t.att.Col, 103);
}

TEST_F(Builder, TextTypeBeyondTheTableIsAFreeSize) {
    // Type 20 falls back to CurMjs, which is 12 and has no usable table entry. The number 12 is
    // kept in cn, but size and colour come from the arguments. Code that reads cn must therefore
    // not assume that it is a valid index into Mojisyu.
    jg.CurMjs = 12;  // the reader stores any number
    jg.A_Mjs(20, 1.25, 2.25, 0.5, 9, 0);
    const TJwwEntText& t = AddedText();
    EXPECT_EQ(t.cn, 12);
    EXPECT_EQ(t.mw, 1.25);
    EXPECT_EQ(t.mh, 2.25);
    EXPECT_EQ(t.md, 0.5);
    EXPECT_EQ(t.att.Col, 9);
}

TEST_F(Builder, SolidColourIsBoundedAndMirrored) {
    // The accepted range is 0 to 16777215, which is 2^24 - 1, or 255 in all three components. A
    // value outside it becomes 0 and is not clamped to the nearer end.
    const struct {
        int in, stored;
    } cases[] = {{-1, 0}, {16777216, 0}, {0, 0}, {16777215, 16777215}, {255, 255}};
    for (const auto& c : cases) {
        jg.A_SCol(c.in);
        EXPECT_EQ(jg.aSCol, c.stored) << c.in;
        jg.A_Solid2(0, 0, 1, 1);
        EXPECT_EQ(jg.EntSld2[jg.EntSld2N - 1].Color, c.stored) << c.in;
    }
}

TEST_F(Builder, SolidColourFromComponentsDropsAnyOutOfRange) {
    // Components are checked one by one, so a bad one counts as 0 and the others survive: (-1,
    // 255, 255) gives 65280 + 16711680 = 16776960. A valid example is 255 + 256 * 128 = 33023.
    const struct {
        int r, g, b, stored;
    } cases[] = {
        {300, 10, 20, 256 * 10 + 65536 * 20},  // red out of range counts as 0
        {255, 128, 0, 33023},
        {0, 0, 256, 0},
        {-1, 255, 255, 256 * 255 + 65536 * 255},
        {255, 255, 255, 16777215},
    };
    for (const auto& c : cases) {
        jg.A_SColRGB(c.r, c.g, c.b);
        EXPECT_EQ(jg.aSCol, c.stored);
        jg.A_Solid3(0, 0, 1, 0, 0, 1);
        EXPECT_EQ(jg.EntSld3[jg.EntSld3N - 1].Color, c.stored);
    }
}

TEST_F(Builder, SolidAndLineColoursAreIndependent) {
    // A solid stores two colours, the line colour in att.Col and the solid colour in Color.
    // Changing one with A_Col or A_SCol must not disturb the other in the next solid.
    jg.A_Col(10, 0);
    jg.A_SCol(255);
    jg.A_Solid2(0, 0, 1, 1);
    EXPECT_EQ(jg.EntSld2[0].att.Col, 10);
    EXPECT_EQ(jg.EntSld2[0].Color, 255);
    jg.A_Col(4, 0);
    jg.A_Solid2(0, 0, 1, 1);
    EXPECT_EQ(jg.EntSld2[1].att.Col, 4);
    EXPECT_EQ(jg.EntSld2[1].Color, 255);
    EXPECT_EQ(jg.aSCol, 255);
}

// ---- the attributes shared with the command writer

TEST_F(Builder, BuilderValuesCountAsWrittenForTheWriter) {
    // S_Init sets the force flag, and S_Col(3) is written and clears it. From then on a command is
    // queued only if its value differs from the last one. A_Col(5) changes that shared value
    // without queueing anything, so the following S_Col(5) finds no difference and stays silent.
    // Code that mixes both families must allow for this: the queue may never have received the
    // builder's value.
    jg.S_Init();
    jg.S_Col(3, 0);  // clears the force flag
    jg.S_LGrp(1);
    jg.S_Lay(1);
    const int before = jg.t_MemN;
    jg.A_Col(5, 0);
    jg.S_Col(5, 0);
    jg.A_LGrp(3);
    jg.S_LGrp(3);
    EXPECT_EQ(jg.t_MemN, before);
    jg.S_Col(3, 0);  // 3 is no longer the last-written colour
    EXPECT_EQ(Queue(jg).back(), u"lc3");
}

TEST_F(Builder, TheFirstCommandAfterResetIsWrittenWhateverTheBuilderDid) {
    // S_Init has to come after the builder call. It puts the colour back to 1 and sets the force
    // flag, so even an unchanged colour 1 yields exactly one line.
    jg.A_Col(5, 0);
    jg.S_Init();
    jg.S_Col(1, 0);  // equal to the reset value, written because the flag is set
    EXPECT_EQ(Queue(jg), std::vector<std::u16string>{u"lc1"});
}

TEST_F(Builder, ResetRestoresTheWriterDefaultsButKeepsFlagsAndMirrors) {
    // This font differs from the one expected after the reset, which shows that S_Init puts back a
    // fixed font name and not CurFont. The calls below likewise move the other attributes off
    // their reset values, so that a field S_Init forgets would be noticed.
    jg.CurFont = u"<游ゴシック>";
    jg.A_LGrp(4);
    jg.A_Lay(5);
    jg.A_Col(12, 1);
    jg.A_Ltp(3, 0);
    jg.A_Wid(9);
    jg.A_Attr(3);
    jg.A_Mjs(0, 7, 7, 1, 4, 0);
    jg.A_Mbs(6);
    jg.A_Font(u"Arial");
    jg.A_PCol(8, 0);
    jg.A_SCol(777);
    const int aCol = jg.aCol;
    jg.S_Init();
    // The mirrors are not reset with the colours they describe. After S_Init they can disagree
    // with the current colours until the next colour call sets them.
    EXPECT_EQ(jg.aCol, aCol);
    EXPECT_EQ(jg.aSCol, 777);
    const TJwwEntAttr a = LineAttr();
    EXPECT_EQ(a.LGrp, 0);
    EXPECT_EQ(a.Lay, 0);
    EXPECT_EQ(a.Col, 1);
    EXPECT_EQ(a.Ltp, 1);
    EXPECT_EQ(a.Wid, 0);
    EXPECT_EQ(a.Attr, 3);  // not the writer's field
    const TJwwEntText& t = AddedText();
    EXPECT_EQ(t.cn, 1);
    EXPECT_EQ(t.cc, 0);
    EXPECT_EQ(t.fo, u"<ＭＳ ゴシック>");
    jg.A_Ten(0, 0);
    EXPECT_EQ(jg.EntPnt[0].att.Col, 1);
    // The mirror aSCol still says 777 here, yet the solid gets 0: solids read the current solid
    // colour, not the mirror.
    jg.A_Solid2(0, 0, 1, 1);
    EXPECT_EQ(jg.EntSld2[0].Color, 0);
}

TEST_F(Builder, AttributeCommandsBecomeTheBuilderAttributes) {
    jg.S_Init();
    // The width command depends on WidF, so the flag must be on for S_Wid(15) to reach the stored
    // line.
    jg.WidF = true;
    jg.S_LGrp(7);
    jg.S_Lay(9);
    jg.S_Col(6, 0);
    jg.S_Ltp(2, 0);
    jg.S_Wid(15);
    jg.S_Mjs(0, 1.5, 1.75, 0.25, 3, 0);
    jg.S_Mbs(2);
    jg.S_Font(u"Arial");
    jg.S_PCol(4, 0);
    jg.S_SCol(4242);
    jg.S_Col(6, 0);  // the solid colour set the line colour 10; back to 6
    const TJwwEntAttr a = LineAttr();
    EXPECT_EQ(a.LGrp, 7);
    EXPECT_EQ(a.Lay, 9);
    EXPECT_EQ(a.Col, 6);
    EXPECT_EQ(a.Ltp, 2);
    EXPECT_EQ(a.Wid, 15);
    const TJwwEntText& t = AddedText();
    EXPECT_EQ(t.cn, 0);
    EXPECT_EQ(t.mw, 1.5);
    EXPECT_EQ(t.mh, 1.75);
    EXPECT_EQ(t.md, 0.25);
    EXPECT_EQ(t.att.Col, 3);
    EXPECT_EQ(t.cc, 2);
    EXPECT_EQ(t.fo, u"Arial");
    jg.A_Ten(0, 0);
    EXPECT_EQ(jg.EntPnt[0].att.Col, 4);
    jg.A_Solid2(0, 0, 1, 1);
    EXPECT_EQ(jg.EntSld2[0].Color, 4242);
}

TEST(BuilderAfterReading, EntitiesTakeTheIndicatedPointAndFlagsTheFileLeftOpen) {
    testing_support::TempDir dir;
    // The file sets a colour, an indicated point and the attribute flags, and ends without closing
    // any of them. S_Init then restores the colour to 1 but leaves the point number 5 and the
    // flags 2, so entities built after reading a file can inherit these two from it.
    testing_support::WriteBytes(dir.File(u"JWC_TEMP.TXT"), "lc4\r\nhhp5\r\nz2\r\n");
    TJGdata jg;
    jg.OpenTempFile(dir.File(u"JWC_TEMP.TXT"));
    jg.S_Init();
    jg.A_Line(0, 0, 1, 0);
    ASSERT_EQ(jg.EntLineN, 1);
    EXPECT_EQ(jg.EntLine[0].att.IPNo, 5);
    EXPECT_EQ(jg.EntLine[0].att.Attr, 2);
    EXPECT_EQ(jg.EntLine[0].att.Col, 1);  // the reset colour, not the file's
}

// ---- adding entities: guards

struct RejectCase {
    const char* what;
    // Makes one builder call on the data it is given. The same struct serves calls that must be
    // rejected and calls that must be accepted.
    std::function<void(TJGdata&)> add;
};

TEST_F(Builder, RejectedEntitiesChangeNothing) {
    const TJwwEntAttr at{1, 2, 3, 4, 5, 6, 7};
    // A length, radius or direction below 1e-10 counts as zero. The line from 1 to 1 + 5e-11 shows
    // that the difference between the ends is tested, not the coordinates. A ring needs an inner
    // radius of at least 1e-10 that stays 1e-10 or more below the outer one. The variants that
    // take attributes must apply the same guards, so several of them appear here too.
    const RejectCase cases[] = {
        {"line of zero length", [](TJGdata& j) { j.A_Line(0, 0, 0, 0); }},
        {"line shorter than 1e-10", [](TJGdata& j) { j.A_Line(0, 0, 1e-11, 1e-11); }},
        {"line ends 5e-11 apart", [](TJGdata& j) { j.A_Line(1, 1, 1 + 5e-11, 1); }},
        {"line with attributes", [&](TJGdata& j) { j.A_Line(at, 2, 2, 2, 2); }},
        {"circle of radius 0", [](TJGdata& j) { j.A_Circle(0, 0, 0); }},
        {"circle of radius -5", [](TJGdata& j) { j.A_Circle(0, 0, -5); }},
        {"circle of radius 9.9e-11", [](TJGdata& j) { j.A_Circle(0, 0, 9.9e-11); }},
        {"circle with attributes", [&](TJGdata& j) { j.A_Circle(at, 0, 0, 0); }},
        {"arc of radius 0", [](TJGdata& j) { j.A_Arc(0, 0, 0, 0, 90, 1, 0); }},
        {"text without direction", [](TJGdata& j) { j.A_Text(0, 0, 0, 0, 0, u"a"); }},
        {"text with a tiny direction", [](TJGdata& j) { j.A_Text(0, 0, 0, 1e-11, -1e-11, u"a"); }},
        {"text of blanks", [](TJGdata& j) { j.A_Text(0, 0, 0, 1, 0, u"   "); }},
        {"text of a tab and an ideographic space", [](TJGdata& j) { j.A_Text(0, 0, 0, 1, 0, u"\t\u3000"); }},
        {"empty text", [](TJGdata& j) { j.A_Text(0, 0, 0, 1, 0, u""); }},
        {"text with attributes", [&](TJGdata& j) { j.A_Text(at, 0, 0, 0, 1, 0, u" "); }},
        {"dimension of zero length", [](TJGdata& j) { j.A_Dim(5, 5, 5, 5, 0, 0, 1, 0, u"R 5"); }},
        {"dimension without text direction", [](TJGdata& j) { j.A_Dim(0, 0, 1, 0, 0, 0, 0, 0, u""); }},
        {"dimension with attributes", [&](TJGdata& j) { j.A_Dim(at, 0, 0, 0, 0, 0, 0, 1, 0, u""); }},
        {"two-point solid of one point", [](TJGdata& j) { j.A_Solid2(1, 2, 1, 2); }},
        {"triangle, corners 1 and 2", [](TJGdata& j) { j.A_Solid3(0, 0, 0, 0, 5, 5); }},
        {"triangle, corners 2 and 3", [](TJGdata& j) { j.A_Solid3(0, 0, 5, 5, 5, 5); }},
        {"triangle, corners 3 and 1", [](TJGdata& j) { j.A_Solid3(0, 0, 5, 5, 0, 0); }},
        {"quadrilateral, diagonal 1-3", [](TJGdata& j) { j.A_Solid4(0, 0, 1, 0, 0, 0, 0, 1); }},
        {"quadrilateral, diagonal 2-4", [](TJGdata& j) { j.A_Solid4(0, 0, 1, 0, 1, 1, 1, 0); }},
        {"quadrilateral, 1=2 and 3=4", [](TJGdata& j) { j.A_Solid4(0, 0, 0, 0, 1, 1, 1, 1); }},
        {"quadrilateral, three equal", [](TJGdata& j) { j.A_Solid4(0, 0, 0, 0, 0, 0, 1, 1); }},
        {"quadrilateral with attributes", [&](TJGdata& j) { j.A_Solid4(at, 0, 0, 1, 0, 0, 0, 0, 1); }},
        {"sc code 1", [](TJGdata& j) { j.A_SolidC(0, 0, 5, 1, 0, 0, 360, 1); }},
        {"sc code 101", [](TJGdata& j) { j.A_SolidC(0, 0, 5, 1, 0, 0, 360, 101); }},
        {"sc radius 0", [](TJGdata& j) { j.A_SolidC(0, 0, 0, 1, 0, 0, 360, 0); }},
        {"sc h 0", [](TJGdata& j) { j.A_SolidC(0, 0, 5, 0, 0, 0, 360, 0); }},
        {"se code 5", [](TJGdata& j) { j.A_SolidD(0, 0, 5, 1, 0, 0, 360, 5); }},
        {"se code -1", [](TJGdata& j) { j.A_SolidD(0, 0, 5, 1, 0, 0, 360, -1); }},
        {"se h 1e-11", [](TJGdata& j) { j.A_SolidD(0, 0, 5, 1e-11, 0, 0, 360, 0); }},
        {"so inner radius equal", [](TJGdata& j) { j.A_SolidO(0, 0, 10, 1, 0, 0, 360, 10); }},
        {"so inner radius larger", [](TJGdata& j) { j.A_SolidO(0, 0, 10, 1, 0, 0, 360, 11); }},
        {"so inner radius closer than 1e-10",
         [](TJGdata& j) { j.A_SolidO(0, 0, 10, 1, 0, 0, 360, std::nextafter(10.0 - 1e-10, 11.0)); }},
        {"so inner radius 0", [](TJGdata& j) { j.A_SolidO(0, 0, 10, 1, 0, 0, 360, 0); }},
        {"so radius 0", [](TJGdata& j) { j.A_SolidO(0, 0, 0, 1, 0, 0, 360, -1); }},
        {"so h 0", [](TJGdata& j) { j.A_SolidO(0, 0, 10, 0, 0, 0, 360, 5); }},
        {"sg inner radius equal", [](TJGdata& j) { j.A_SolidG(0, 0, 10, 1, 0, 0, 360, 10); }},
        {"sg with attributes", [&](TJGdata& j) { j.A_SolidG(at, 0, 0, 10, 1, 0, 0, 360, 10); }},
    };
    jg.A_Line(0, 0, 1, 0);  // a last line whose attributes must survive
    const TJwwEntAttr lastLine = jg.EntLine[0].att;
    // Taken after the first line, when EntNo already has its first block. One snapshot serves the
    // whole table because no case may change anything; if one does, the cases after it fail as
    // well, so look at the first failure.
    const std::vector<int> before = Counts(jg);
    for (const RejectCase& c : cases) {
        c.add(jg);
        EXPECT_EQ(Counts(jg), before) << c.what;
    }
    EXPECT_EQ(jg.EntLine[0].att, lastLine);
}

TEST_F(Builder, EntitiesAtTheToleranceAreAdded) {
    // The counterparts of the rejected cases: a size of exactly 1e-10 is accepted, and a negative
    // extent counts by its magnitude. The two ring cases near 10 pin the bound between
    // neighbouring doubles, since 10.0 - 1e-10 passes here and the next double above it is
    // rejected. A_SolidC accepts the codes -1, 0, 5 and 100, while A_SolidD accepts 0 and 100 but
    // rejects -1 and 5.
    const RejectCase cases[] = {
        {"line 1e-10 long", [](TJGdata& j) { j.A_Line(0, 0, 1e-10, 0); }},
        {"line 1e-10 high", [](TJGdata& j) { j.A_Line(0, 0, 0, -1e-10); }},
        {"circle of radius 1e-10", [](TJGdata& j) { j.A_Circle(0, 0, 1e-10); }},
        {"text with direction (0, 1e-9)", [](TJGdata& j) { j.A_Text(0, 0, 0, 0, 1e-9, u"a"); }},
        {"text of a full stop", [](TJGdata& j) { j.A_Text(0, 0, 0, 1, 0, u"."); }},
        {"sc code 0", [](TJGdata& j) { j.A_SolidC(0, 0, 5, 1, 0, 0, 360, 0); }},
        {"sc code 5", [](TJGdata& j) { j.A_SolidC(0, 0, 5, 1, 0, 0, 360, 5); }},
        {"sc code 100", [](TJGdata& j) { j.A_SolidC(0, 0, 5, 1, 0, 0, 360, 100); }},
        {"sc code -1", [](TJGdata& j) { j.A_SolidC(0, 0, 5, -0.5, 0, 0, 360, -1); }},
        {"se code 0", [](TJGdata& j) { j.A_SolidD(0, 0, 5, 1, 0, 0, 90, 0); }},
        {"se code 100", [](TJGdata& j) { j.A_SolidD(0, 0, 5, 1, 0, 0, 90, 100); }},
        {"so inner radius half", [](TJGdata& j) { j.A_SolidO(0, 0, 10, 1, 0, 0, 360, 5); }},
        // the double nearest to 10 - 1e-10 lies just below the extended bound
        {"so inner radius 10 - 1e-10", [](TJGdata& j) { j.A_SolidO(0, 0, 10, 1, 0, 0, 360, 10.0 - 1e-10); }},
        {"so inner radius 1e-10", [](TJGdata& j) { j.A_SolidO(0, 0, 10, 1, 0, 0, 360, 1e-10); }},
        {"sg inner radius 9.9", [](TJGdata& j) { j.A_SolidG(0, 0, 10, 1, 0, 0, 360, 9.9); }},
    };
    for (const RejectCase& c : cases) {
        // Read again for each case, since accepted entities pile up in the same jg.
        const int n = jg.EntN;
        c.add(jg);
        EXPECT_EQ(jg.EntN, n + 1) << c.what;
    }
}

// ---- adding entities: the index, growth and the fields

TEST_F(Builder, ListsAndIndexGrowInBlocksOfAThousand) {
    // The vector size is room, not content: the first line makes a block of 1000 entries while
    // EntLineN is 1. In EntNo, yn is the kind and no the position in that kind's own list, counted
    // from 0.
    jg.A_Line(0, 0, 1, 0);
    EXPECT_EQ(jg.EntLineN, 1);
    EXPECT_EQ(jg.EntLine.size(), 1000u);
    EXPECT_EQ(jg.EntNo.size(), 1000u);
    EXPECT_EQ(jg.EntNo[0].yn, 1);
    EXPECT_EQ(jg.EntNo[0].no, 0);
    for (int k = 1; k < 1000; ++k) jg.A_Line(0, 0, k, 0);
    EXPECT_EQ(jg.EntLine.size(), 1000u);
    jg.A_Line(0, 0, 1, 1);
    EXPECT_EQ(jg.EntLineN, 1001);
    EXPECT_EQ(jg.EntLine.size(), 2000u);
    EXPECT_EQ(jg.EntNo.size(), 2000u);
    EXPECT_EQ(jg.EntLine[1000].y2, 1.0);
    EXPECT_EQ(jg.EntN, 1001);
}

TEST_F(Builder, EveryAdderAppendsItsKindToTheIndex) {
    jg.A_Line(0, 0, 1, 0);
    jg.A_Circle(0, 0, 1);
    jg.A_Arc(0, 0, 1, 0, 90, 1, 0);
    jg.A_Text(0, 0, 0, 1, 0, u"t");
    jg.A_Ten(0, 0);
    jg.A_Mark(0, 0, 1, 0, 1);
    jg.A_Dim(0, 0, 1, 0, 0, 0, 1, 0, u"");
    jg.A_Solid2(0, 0, 1, 1);
    jg.A_Solid3(0, 0, 1, 0, 0, 1);
    jg.A_Solid4(0, 0, 1, 0, 1, 1, 0, 1);
    jg.A_SolidC(0, 0, 1, 1, 0, 0, 360, 0);
    jg.A_SolidD(0, 0, 1, 1, 0, 0, 360, 0);
    jg.A_SolidO(0, 0, 2, 1, 0, 0, 360, 1);
    jg.A_SolidG(0, 0, 2, 1, 0, 0, 360, 1);
    jg.A_Line(0, 0, 2, 0);
    jg.A_Solid4(0, 0, 0, 0, 1, 0, 1, 1);  // reduced: a second triangle
    // Pairs of kind and position, in the order of the calls above. The last line is the second of
    // its kind and gets {1, 1}. The last quadrilateral has equal first and second corners, so it
    // is filed as triangle {10, 1}, not under kind 11.
    const int expected[][2] = {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {9, 0},
                               {10, 0}, {11, 0}, {12, 0}, {13, 0}, {14, 0}, {15, 0}, {1, 1}, {10, 1}};
    ASSERT_EQ(jg.EntN, 16);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(jg.EntNo[i].yn, expected[i][0]) << i;
        EXPECT_EQ(jg.EntNo[i].no, expected[i][1]) << i;
    }
    EXPECT_EQ(jg.EntBlkN, 0);
    // Sixteen entities in all, with two lines and two triangles; the final 1000 is the length of
    // the index, not a count.
    EXPECT_EQ(Counts(jg), (std::vector<int>{16, 2, 1, 1, 1, 1, 1, 1, 0, 1, 2, 1, 1, 1, 1, 1, 1000}));
}

TEST_F(Builder, EntitiesCarryTheCurrentAttributesAndTheirOwnFields) {
    jg.A_LGrp(3);
    jg.A_Lay(12);
    jg.A_Col(5, 0);
    jg.A_Ltp(2, 0);
    jg.A_Wid(4);
    jg.A_Attr(17);
    jg.A_PCol(8, 0);
    jg.A_SCol(0x123456);
    // The fields run IPNo, LGrp, Lay, Col, Ltp, Wid, Attr; the literal attribute blocks in the
    // other tests use this order too. IPNo is 0 because no indicated point has been set.
    const TJwwEntAttr cur{0, 3, 12, 5, 2, 4, 17};

    jg.A_Line(1, 2, 3, 4);
    EXPECT_EQ(jg.EntLine[0], (TJwwEntLine{cur, 0, 1, 2, 3, 4}));

    jg.A_Circle(1.5, 2.5, 3.5);
    EXPECT_EQ(jg.EntCirc[0], (TJwwEntCircle{cur, 1.5, 2.5, 3.5}));

    jg.A_Arc(1, 2, 3, 10, 80, 0.5, 30);
    EXPECT_EQ(jg.EntArc[0], (TJwwEntArc{cur, 1, 2, 3, 10, 80, 0.5, 30}));

    // Points and marks differ from the other entities here in one field: they carry the point
    // colour 8 in place of the line colour 5.
    TJwwEntAttr pointAttr = cur;
    pointAttr.Col = 8;
    jg.A_Ten(7, 8);
    EXPECT_EQ(jg.EntPnt[0], (TJwwEntPnt{pointAttr, 7, 8}));

    jg.A_Mark(1, 2, 0.5, 45, 11);
    EXPECT_EQ(jg.EntMark[0], (TJwwEntMark{pointAttr, 1, 2, 0.5, 45, 11}));

    jg.A_Solid2(1, 2, 3, 4);  // the line colour stays beside the solid colour
    EXPECT_EQ(jg.EntSld2[0], (TJwwEntSld2{cur, 0x123456, 1, 2, 3, 4}));

    jg.A_Solid3(1, 2, 3, 4, 5, 7);
    EXPECT_EQ(jg.EntSld3[0], (TJwwEntSld3{cur, 0x123456, 1, 2, 3, 4, 5, 7}));

    jg.A_Solid4(0, 0, 10, 0, 10, 10, 0, 11);
    EXPECT_EQ(jg.EntSld4[0], (TJwwEntSld4{cur, 0x123456, 0, 0, 10, 0, 10, 10, 0, 11}));

    jg.A_SolidC(1, 2, 3, 4, 5, 6, 7, 100);
    jg.A_SolidD(11, 12, 13, 14, 15, 16, 17, 0);
    // Mind the names: A_SolidD fills EntSldE, whose records have the same type as those of
    // EntSldC, while TJwwEntSldD is the type of the ring lists EntSldO and EntSldG.
    const TJwwEntSldC* circular[] = {&jg.EntSldC[0], &jg.EntSldE[0]};
    for (int k = 0; k < 2; ++k) {
        const TJwwEntSldC& c = *circular[k];
        // The second call used the arguments of the first plus 10, so one expectation serves both
        // and swapped fields or lists would show.
        const double o = 10.0 * k;
        EXPECT_EQ(c, (TJwwEntSldC{cur, 0x123456, o + 1, o + 2, o + 3, o + 4, o + 5, o + 6, o + 7,
                                  k == 0 ? 100 : 0})) << k;
    }

    jg.A_SolidO(1, 2, 30, 4, 5, 6, 7, 8);
    jg.A_SolidG(11, 12, 40, 14, 15, 16, 17, 18);
    const TJwwEntSldD* rings[] = {&jg.EntSldO[0], &jg.EntSldG[0]};
    for (int k = 0; k < 2; ++k) {
        const TJwwEntSldD& r = *rings[k];
        const double o = 10.0 * k;
        EXPECT_EQ(r, (TJwwEntSldD{cur, 0x123456, o + 1, o + 2, 30 + o, o + 4, o + 5, o + 6, o + 7, o + 8})) << k;
    }
}

TEST_F(Builder, MarkCodeAndScaleAreNormalised) {
    // Codes from -7 to 11 are kept, and one step outside at either end gives -3. A scale whose
    // magnitude is below 1e-10 becomes 1, so a mark never gets a zero size, while a negative scale
    // such as -2 keeps its sign.
    const struct {
        double bai;
        int cod;
        double storedBai;
        int storedCod;
    } cases[] = {
        {1, 12, 1, -3}, {1, -8, 1, -3}, {1, -7, 1, -7}, {1, 11, 1, 11},
        {0, 0, 1.0, 0}, {1e-11, 0, 1.0, 0}, {-1e-10, 0, -1e-10, 0},  // -1e-10 as a double is not tiny
        {-2, 0, -2, 0},
    };
    for (const auto& c : cases) {
        jg.A_Mark(0, 0, c.bai, 30, c.cod);
        const TJwwEntMark& m = jg.EntMark[jg.EntMarkN - 1];
        EXPECT_EQ(m.bai, c.storedBai) << c.bai;
        EXPECT_EQ(m.cod, c.storedCod) << c.cod;
        EXPECT_EQ(m.ang, 30);
    }
}

TEST_F(Builder, ArcFactorOfZeroBecomesOne) {
    // A factor with a magnitude below 1e-10 is taken as not given and becomes 1; 1e-10 itself and
    // negative factors are stored as they are.
    const struct {
        double h, stored;
    } cases[] = {{0, 1.0}, {-1, -1}, {1e-11, 1.0}, {-0.5, -0.5}, {1e-10, 1e-10}};
    for (const auto& c : cases) {
        jg.A_Arc(0, 0, 5, 0, 90, c.h, 0);
        EXPECT_EQ(jg.EntArc[jg.EntArcN - 1].he, c.stored) << c.h;
    }
}

TEST_F(Builder, TextNumberOutsideZeroToNineBecomesZeroAndTheTextIsKeptAsPassed) {
    // The passed text " a " keeps its blanks: blanks decide whether a text is rejected as empty,
    // but are not trimmed from one that is accepted. The direction (3, 4) is stored without being
    // scaled to unit length.
    const struct {
        int no, stored;
    } cases[] = {{10, 0}, {-1, 0}, {9, 9}, {2, 2}, {0, 0}};
    for (const auto& c : cases) {
        jg.A_Text(c.no, 1, 2, 3, 4, u" a ");
        const TJwwEntText& t = jg.EntText[jg.EntTextN - 1];
        EXPECT_EQ(t.no, c.stored) << c.no;
        EXPECT_EQ(t.st, u" a ");
        EXPECT_EQ(t.x1, 1);
        EXPECT_EQ(t.y1, 2);
        EXPECT_EQ(t.x2, 3);
        EXPECT_EQ(t.y2, 4);
    }
}

TEST_F(Builder, TextTypeOneToTenTakesTheTableEntry) {
    jg.Mojisyu[3] = TJwwMojisyu{4.5, 5.5, 0.25, 7};
    jg.A_Col(5, 0);
    // For type 3 the size and colour passed here are ignored in favour of the table entry. With
    // type 0 further down it is the other way round, and the arguments count.
    jg.A_Mjs(3, 1, 1, 1, 9, 0);
    const TJwwEntText& typed = AddedText();
    EXPECT_EQ(typed.cn, 3);
    EXPECT_EQ(typed.mw, 4.5);
    EXPECT_EQ(typed.mh, 5.5);
    EXPECT_EQ(typed.md, 0.25);
    EXPECT_EQ(typed.att.Col, 7);  // the text colour, not the line colour
    jg.A_Mjs(0, 1.5, 2.5, 0.5, 9, 0);
    const TJwwEntText& free = AddedText();
    EXPECT_EQ(free.cn, 0);
    EXPECT_EQ(free.mw, 1.5);
    EXPECT_EQ(free.mh, 2.5);
    EXPECT_EQ(free.md, 0.5);
    EXPECT_EQ(free.att.Col, 9);
}

TEST_F(Builder, DimensionWithoutTextMeasuresItsLine) {
    // The measured length is rounded to ten decimals and trailing zeros are dropped: a 3 by 4 line
    // gives "5", and the root 1.41421356237 gives "1.4142135624". Text made up of blanks, tabs or
    // ideographic spaces counts as none, but " x" is real text and keeps its leading blank.
    const struct {
        double x2, y2;
        std::u16string m, stored;
    } cases[] = {
        {100, 0, u"", u"100"},
        {1, 1, u"", u"1.4142135624"},     // the square root of two at ten decimals
        {1, 1, u"   ", u"1.4142135624"},  // blanks only count as no text
        {3, 4, u"\t\u3000", u"5"},
        {1.0 / 3.0, 0, u"", u"0.3333333333"},
        {2.00000000005, 0, u"", u"2.0000000001"},  // a little above the half
        {3, 4, u"R 5", u"R 5"},
        {3, 4, u" x", u" x"},
    };
    for (const auto& c : cases) {
        jg.A_Dim(0, 0, c.x2, c.y2, 0, 0, 1, 0, c.m);
        EXPECT_EQ(jg.EntDim[jg.EntDimN - 1].txt.st, c.stored);
    }
}

TEST_F(Builder, DimensionGivesTheCurrentAttributesToAllThreeBlocks) {
    // A dimension holds a line and a text besides its own attributes. The empty font name passed
    // below resolves to this current font, and the empty text becomes the measured length from x =
    // 1 to 11, which is "10".
    jg.CurFont = u"<F>";
    jg.Mojisyu[4] = TJwwMojisyu{4.5, 5.5, 0.25, 7};
    jg.A_LGrp(2);
    jg.A_Lay(3);
    jg.A_Col(5, 0);
    jg.A_Ltp(6, 0);
    jg.A_Wid(7);
    jg.A_Attr(1);
    jg.A_Mjs(4, 0, 0, 0, 0, 0);
    jg.A_Mbs(3);
    jg.A_Font(u"");
    jg.A_Dim(1, 2, 11, 2, 5, 3, 10, 0, u"");
    ASSERT_EQ(jg.EntDimN, 1);
    const TJwwEntDim& d = jg.EntDim[0];
    const TJwwEntAttr cur{0, 2, 3, 5, 6, 7, 1};
    // The text block differs from the other two in its colour alone: type 4 takes 7 from the
    // table, not the line colour 5.
    TJwwEntAttr textAttr = cur;
    textAttr.Col = 7;
    EXPECT_EQ(d.att, cur);
    EXPECT_EQ(d.lin.att, cur);
    EXPECT_EQ(d.txt.att, textAttr);
    EXPECT_EQ(d.lin.CrvNo, 0);
    EXPECT_EQ(d.lin.x1, 1);
    EXPECT_EQ(d.lin.y1, 2);
    EXPECT_EQ(d.lin.x2, 11);
    EXPECT_EQ(d.lin.y2, 2);
    EXPECT_EQ(d.txt.no, 2);
    EXPECT_EQ(d.txt.cc, 3);
    EXPECT_EQ(d.txt.cn, 4);
    EXPECT_EQ(d.txt.mw, 4.5);
    EXPECT_EQ(d.txt.mh, 5.5);
    EXPECT_EQ(d.txt.md, 0.25);
    EXPECT_EQ(d.txt.x1, 5);
    EXPECT_EQ(d.txt.y1, 3);
    EXPECT_EQ(d.txt.x2, 10);
    EXPECT_EQ(d.txt.y2, 0);
    EXPECT_EQ(d.txt.fo, u"<F>");
    EXPECT_EQ(d.txt.st, u"10");
    EXPECT_EQ(jg.EntLineN, 0);  // the dimension line is no line of its own
    EXPECT_EQ(jg.EntTextN, 0);
}

TEST_F(Builder, QuadrilateralWithCoincidingCornersFollowsTheTable) {
    struct Corners {
        double c[8];
    };
    // Equal neighbouring corners reduce the shape to a triangle, and equal diagonal corners give
    // nothing. The pair 1=2 is looked at first and leaves P1, P3, P4, which then goes through the
    // triangle's own guard. With 3=4 as well, two of those corners coincide and nothing is stored.
    // For 2=3 the corners kept are P1, P2, P4, so (0,0), (1,0), (0,1).
    const struct {
        const char* what;
        Corners in;
        int kind;  // 10 triangle, 11 quadrilateral, 0 nothing
        Corners stored;
    } cases[] = {
        {"1=2", {{0, 0, 0, 0, 1, 0, 1, 1}}, 10, {{0, 0, 1, 0, 1, 1}}},
        {"1=3", {{0, 0, 1, 0, 0, 0, 0, 1}}, 0, {}},
        {"1=4", {{0, 0, 1, 0, 1, 1, 0, 0}}, 10, {{0, 0, 1, 0, 1, 1}}},
        {"2=3", {{0, 0, 1, 0, 1, 0, 0, 1}}, 10, {{0, 0, 1, 0, 0, 1}}},
        {"2=4", {{0, 0, 1, 0, 1, 1, 1, 0}}, 0, {}},
        {"3=4", {{0, 0, 1, 0, 1, 1, 1, 1}}, 10, {{0, 0, 1, 0, 1, 1}}},
        {"1=2 before 3=4", {{0, 0, 0, 0, 2, 2, 2, 2}}, 0, {}},
        {"1=2 before 1=4", {{5, 5, 5, 5, 6, 5, 5, 5}}, 0, {}},  // triangle P1 P3 P4 has P4 = P1
        {"none", {{0, 0, 2, 0, 2, 2, 0, 2}}, 11, {{0, 0, 2, 0, 2, 2, 0, 2}}},
    };
    for (const auto& c : cases) {
        // New data for each row, so the counts are 0 or 1 and a stored entity is at index 0.
        TJGdata j;
        const double* p = c.in.c;
        j.A_Solid4(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
        EXPECT_EQ(j.EntN, c.kind == 0 ? 0 : 1) << c.what;
        EXPECT_EQ(j.EntSld3N, c.kind == 10 ? 1 : 0) << c.what;
        EXPECT_EQ(j.EntSld4N, c.kind == 11 ? 1 : 0) << c.what;
        const double* s = c.stored.c;
        if (c.kind == 10) {
            const TJwwEntSld3& t = j.EntSld3[0];
            const double got[] = {t.x1, t.y1, t.x2, t.y2, t.x3, t.y3};
            for (int k = 0; k < 6; ++k) EXPECT_EQ(got[k], s[k]) << c.what << " " << k;
            EXPECT_EQ(j.EntNo[0].yn, 10) << c.what;
        } else if (c.kind == 11) {
            const TJwwEntSld4& q = j.EntSld4[0];
            const double got[] = {q.x1, q.y1, q.x2, q.y2, q.x3, q.y3, q.x4, q.y4};
            for (int k = 0; k < 8; ++k) EXPECT_EQ(got[k], s[k]) << c.what << " " << k;
        }
    }
}

// ---- explicit attributes

TEST_F(Builder, ExplicitAttributesReplaceTheCurrentOnesWholly) {
    jg.A_LGrp(1);
    jg.A_Col(2, 0);
    jg.A_PCol(3, 0);
    jg.A_SCol(444);
    jg.A_Attr(4);
    jg.A_Mjs(5, 0, 0, 0, 0, 0);  // the table colour of type 5 is 2
    // Every field differs from the current state set above, so a value leaking from that state
    // would show. The solid colour and the text type are not part of this block and still come
    // from the current state.
    const TJwwEntAttr at{9, 8, 7, 6, 5, 4, 3};
    jg.A_Line(at, 0, 0, 1, 0);
    jg.A_Ten(at, 0, 0);
    jg.A_Mark(at, 0, 0, 1, 0, 1);
    jg.A_Circle(at, 0, 0, 1);
    jg.A_Arc(at, 0, 0, 1, 0, 90, 1, 0);
    jg.A_Text(at, 0, 0, 0, 1, 0, u"t");
    jg.A_Solid2(at, 0, 0, 1, 1);
    jg.A_Solid3(at, 0, 0, 1, 0, 0, 1);
    jg.A_Solid4(at, 0, 0, 1, 0, 1, 1, 0, 1);
    jg.A_Solid4(at, 0, 0, 0, 0, 1, 0, 1, 1);  // reduced to a triangle, which takes them
    jg.A_SolidC(at, 0, 0, 1, 1, 0, 0, 360, 0);
    jg.A_SolidD(at, 0, 0, 1, 1, 0, 0, 360, 0);
    jg.A_SolidO(at, 0, 0, 2, 1, 0, 0, 360, 1);
    jg.A_SolidG(at, 0, 0, 2, 1, 0, 0, 360, 1);
    ASSERT_EQ(jg.EntN, 14);
    // The pointers are collected after the last entity is added, because growing a list would
    // leave earlier ones dangling. EntSld3[1] is the triangle made from the reduced quadrilateral.
    const TJwwEntAttr* blocks[] = {&jg.EntLine[0].att, &jg.EntPnt[0].att,  &jg.EntMark[0].att,
                                   &jg.EntCirc[0].att, &jg.EntArc[0].att,  &jg.EntText[0].att,
                                   &jg.EntSld2[0].att, &jg.EntSld3[0].att, &jg.EntSld4[0].att,
                                   &jg.EntSld3[1].att, &jg.EntSldC[0].att, &jg.EntSldE[0].att,
                                   &jg.EntSldO[0].att, &jg.EntSldG[0].att};
    for (int k = 0; k < 14; ++k) EXPECT_EQ(*blocks[k], at) << k;
    EXPECT_EQ(jg.EntText[0].cn, 5);  // a typed text still keeps at.Col
    EXPECT_EQ(jg.EntSld2[0].Color, 444);
    EXPECT_EQ(jg.EntSld3[1].Color, 444);
    EXPECT_EQ(jg.EntSldG[0].Color, 444);
}

TEST_F(Builder, ExplicitAttributesOfADimensionKeepATypedTextColour) {
    jg.Mojisyu[4].C = 8;
    const TJwwEntAttr at{9, 8, 7, 6, 5, 4, 3};
    // A dimension treats the given attributes differently from A_Text: with a typed text, the text
    // inside it takes the table colour 8 in place of at.Col, while the dimension itself and its
    // line take at unchanged.
    jg.A_Mjs(4, 0, 0, 0, 0, 0);
    jg.A_Dim(at, 0, 0, 1, 0, 0, 0, 1, 0, u"");
    // With a free size the passed colour 2 is not used either; the text inside takes 6 from at.
    jg.A_Mjs(0, 1, 1, 0, 2, 0);
    jg.A_Dim(at, 0, 0, 1, 0, 0, 0, 1, 0, u"");
    ASSERT_EQ(jg.EntDimN, 2);
    TJwwEntAttr typedText = at;
    typedText.Col = 8;
    EXPECT_EQ(jg.EntDim[0].att, at);
    EXPECT_EQ(jg.EntDim[0].lin.att, at);
    EXPECT_EQ(jg.EntDim[0].txt.att, typedText);
    EXPECT_EQ(jg.EntDim[1].txt.att, at);  // a free-size text takes at.Col
}

// The attributes passed may be those of the last entry of a full block, which moves as the list grows.
TEST_F(Builder, ExplicitAttributesFromTheGrowingListAreCopiedFirst) {
    // Fills all three lists to exactly 1000, so the next add to each must move its elements. The
    // text has 13 characters, too long for the inline buffer of the usual std::u16string
    // implementations, so a reference to a moved string would be likely to show.
    for (int k = 0; k < 1000; ++k) {
        jg.A_LGrp(k % 16);
        jg.A_Wid(k);
        jg.A_Line(0, 0, k + 1, 0);
        jg.A_Text(0, 0, 0, 1, 0, u"text number " + std::u16string(1, static_cast<char16_t>(u'A' + k % 26)));
        jg.A_Solid3(0, 0, k + 1, 0, 0, 1);
    }
    // Values that no earlier entry has, so a copy from a wrong element cannot match by chance.
    jg.EntLine[999].att = TJwwEntAttr{11, 12, 13, 14, 15, 16, 17};
    jg.EntText[999].att = TJwwEntAttr{21, 22, 23, 24, 25, 26, 27};
    jg.EntSld3[999].att = TJwwEntAttr{31, 32, 33, 34, 35, 36, 37};
    // Copies by value, taken beforehand, since the calls below move the originals.
    const TJwwEntAttr line = jg.EntLine[999].att;
    const TJwwEntAttr text = jg.EntText[999].att;
    const TJwwEntAttr tri = jg.EntSld3[999].att;
    const std::u16string words = jg.EntText[999].st;

    // The argument refers to an element of the very list that is about to grow. If A_Line grew the
    // list first and read the attributes afterwards, it would read memory already released. The
    // text call does this with its string as well.
    jg.A_Line(jg.EntLine[999].att, 5, 5, 6, 6);
    jg.A_Text(jg.EntText[999].att, 0, 0, 0, 1, 0, jg.EntText[999].st);
    // The first two corners coincide, so this becomes a triangle and the reference into EntSld3
    // has to survive the detour through the reduction before that list grows.
    jg.A_Solid4(jg.EntSld3[999].att, 0, 0, 0, 0, 1, 0, 1, 1);
    ASSERT_EQ(jg.EntLineN, 1001);
    ASSERT_EQ(jg.EntTextN, 1001);
    ASSERT_EQ(jg.EntSld3N, 1001);
    EXPECT_EQ(jg.EntLine[1000].att, line);
    EXPECT_EQ(jg.EntText[1000].att, text);
    EXPECT_EQ(jg.EntText[1000].st, words);
    EXPECT_EQ(jg.EntSld3[1000].att, tri);
}

}  // namespace
