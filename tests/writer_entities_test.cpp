// The command writer: entity, text, dimension and solid commands.
#include "gaibu/JwwGaibu.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "WriterFixture.h"
#include "util/MyFunc.h"

using namespace JwwGaibu;
using namespace testing_support;
using testing_support::ReadBytes;
using testing_support::TempDir;

namespace {

// One row of a table for Run. Rows do not build on one another, so a row that needs earlier state,
// such as collected segments, makes those calls inside its own lambda.
struct CallCase {
    const char* name;
    std::function<void(TJGdata&)> call;
    std::u16string_view lines;  // empty: nothing written
};

class EntityCommands : public WriterTest {
protected:
    // Each row gets a new writer, used as constructed and without S_Init. A failing row is
    // reported by name and the later rows still run.
    void Run(const std::vector<CallCase>& cases) {
        for (const CallCase& c : cases) {
            TJGdata j;
            c.call(j);
            EXPECT_EQ(Queue(j), Block(c.lines)) << c.name;
        }
    }
    // Works on the queue of jg, not on the writers made in Run. The result of the save is not
    // looked at, so a failed save shows up in the caller's comparison of the bytes.
    std::string Saved() {
        jg.SaveTempFile(dir.File(u"JWC_TEMP.TXT"));
        return ReadBytes(dir.File(u"JWC_TEMP.TXT"));
    }

    TempDir dir;
};

// ---- lines, polylines, points, marks, circles, arcs

const char16_t kEntityExample[] = uR"(0 0 100 50
pl
0 0 10 0
10 0 10 10
#
pt 12.5 -3
pt 0 0 1 45 -3
ci 50 50 25
ci 0 0 10 0 90 1 0)";

// The same text serves for the queue and for the file. The line without length and the circle of
// radius 0 must leave no trace in either.
TEST_F(EntityCommands, QueueTheExampleAndSaveItByteForByte) {
    jg.S_Line(0, 0, 100, 50);
    jg.S_Line(1, 1, 1, 1);
    jg.S_PLineReset();
    jg.S_PLineSet(0, 0, 10, 0);
    jg.S_PLineSet(10, 0, 10, 10);
    jg.S_PLine();
    jg.S_Ten(12.5, -3);
    // Scale 0 is replaced by 1, and code 12, above the highest code 11, by -3.
    jg.S_Mark(0, 0, 0, 45, 12);
    jg.S_Circle(50, 50, 25);
    jg.S_Circle(50, 50, 0);
    jg.S_Arc(0, 0, 10, 0, 90, 1, 0);
    EXPECT_EQ(Queue(jg), Block(kEntityExample));
    EXPECT_EQ(Saved(), SavedUtf8(kEntityExample, false));  // plain ASCII in the ANSI code page
}

// The limit itself is large enough: 1e-10 is written, 9.9e-11 is dropped. A line falls out when
// both its differences are below the limit, so (1e-10, 0) stays. A radius is compared with its
// sign, so -5 is dropped; a flattening by its size, so -1 is written and -9e-11 is not.
TEST_F(EntityCommands, DropDegenerateShapesAtTheTolerance) {
    Run({
        {"line shorter than 1e-10 in both", [](TJGdata& j) { j.S_Line(0, 0, 1e-11, 1e-11); }, u""},
        {"line of exactly 1e-10", [](TJGdata& j) { j.S_Line(0, 0, 1e-10, 0); }, u"0 0 1E-10 0"},
        {"line of 1e-10 upwards", [](TJGdata& j) { j.S_Line(0, 0, 0, 1e-10); }, u"0 0 0 1E-10"},
        {"circle of radius 0", [](TJGdata& j) { j.S_Circle(1, 2, 0); }, u""},
        {"circle of negative radius", [](TJGdata& j) { j.S_Circle(1, 2, -5); }, u""},
        {"circle of radius 9.9e-11", [](TJGdata& j) { j.S_Circle(1, 2, 9.9e-11); }, u""},
        {"circle of radius 1e-10", [](TJGdata& j) { j.S_Circle(1, 2, 1e-10); }, u"ci 1 2 1E-10"},
        {"arc with a negative flattening", [](TJGdata& j) { j.S_Arc(0, 0, 5, 10, 20, -1, 30); },
         u"ci 0 0 5 10 20 -1 30"},
        {"arc with flattening 0", [](TJGdata& j) { j.S_Arc(0, 0, 5, 10, 20, 0, 30); }, u""},
        {"arc with flattening -9e-11", [](TJGdata& j) { j.S_Arc(0, 0, 5, 10, 20, -9e-11, 30); }, u""},
        {"arc with flattening 1e-10", [](TJGdata& j) { j.S_Arc(0, 0, 5, 10, 20, 1e-10, 30); },
         u"ci 0 0 5 10 20 1E-10 30"},
        {"arc of radius 0", [](TJGdata& j) { j.S_Arc(0, 0, 0, 10, 20, 1, 30); }, u""},
    });
}

// Codes from -7 to 11 pass unchanged and others become -3. The scale is judged by its size: -2 and
// 1e-10 are kept, while -1e-11 counts as zero and becomes 1.
TEST_F(EntityCommands, NormaliseMarks) {
    Run({
        {"lowest code", [](TJGdata& j) { j.S_Mark(1, 2, 3, 4, -7); }, u"pt 1 2 3 4 -7"},
        {"highest code", [](TJGdata& j) { j.S_Mark(1, 2, 3, 4, 11); }, u"pt 1 2 3 4 11"},
        {"code below", [](TJGdata& j) { j.S_Mark(1, 2, 3, 4, -8); }, u"pt 1 2 3 4 -3"},
        {"code above", [](TJGdata& j) { j.S_Mark(1, 2, 3, 4, 12); }, u"pt 1 2 3 4 -3"},
        {"negative scale kept", [](TJGdata& j) { j.S_Mark(1, 2, -2, 4, 0); }, u"pt 1 2 -2 4 0"},
        {"tiny negative scale", [](TJGdata& j) { j.S_Mark(1, 2, -1e-11, 4, 0); }, u"pt 1 2 1 4 0"},
        {"scale 1e-10 kept", [](TJGdata& j) { j.S_Mark(1, 2, 1e-10, -45.5, 0); },
         u"pt 1 2 1E-10 -45.5 0"},
        {"point", [](TJGdata& j) { j.S_Ten(-0.25, 1e15); }, u"pt -0.25 1E15"},
    });
}

// S_PLine chooses the frame by the number of segments collected, not by the number that reach the
// queue: one is written bare, two without length still give pl and #. Writing leaves the
// collection in place, so a second S_PLine repeats it.
TEST_F(EntityCommands, WritePolylinesBothWays) {
    Run({
        {"nothing collected", [](TJGdata& j) { j.S_PLine(); }, u""},
        {"one segment, no frame",
         [](TJGdata& j) { j.S_PLineSet(0, 0, 1, 2); j.S_PLine(); }, u"0 0 1 2"},
        {"two zero-length segments: the frame alone",
         [](TJGdata& j) { j.S_PLineSet(1, 1, 1, 1); j.S_PLineSet(2, 2, 2, 2); j.S_PLine(); }, u"pl\n#"},
        {"a zero-length segment between two",
         [](TJGdata& j) {
             // Three are collected; the middle one starts and ends at (1,0) and is left out on
             // writing, so the frame holds two lines.
             j.S_PLineSet(0, 0, 1, 0); j.S_PLineSet(1, 0, 1, 0); j.S_PLineSet(1, 0, 1, 1); j.S_PLine();
         },
         u"pl\n0 0 1 0\n1 0 1 1\n#"},
        {"written again, segments kept",
         [](TJGdata& j) { j.S_PLineSet(0, 0, 1, 0); j.S_PLineSet(1, 0, 1, 1); j.S_PLine(); j.S_PLine(); },
         u"pl\n0 0 1 0\n1 0 1 1\n#\npl\n0 0 1 0\n1 0 1 1\n#"},
        {"reset empties the collection",
         [](TJGdata& j) {
             j.S_PLineSet(0, 0, 1, 0); j.S_PLineSet(1, 0, 1, 1); j.S_PLineReset();
             j.S_PLineSet(5, 5, 6, 6); j.S_PLine();
         },
         u"5 5 6 6"},
        {"framed by hand, also empty",
         [](TJGdata& j) { j.S_PLineStart(); j.S_PLineEnd(); j.S_PLineStart(); j.S_Line(0, 0, 1, 1); j.S_PLineEnd(); },
         u"pl\n#\npl\n0 0 1 1\n#"},
    });
}

// The segment array has as many entries as t_PLineN says, unlike the queue, whose array grows in
// blocks. The reset has to clear both, or old segments would be taken up again.
TEST_F(EntityCommands, SizeTheSegmentArrayExactly) {
    jg.S_PLineSet(0, 0, 1, 0);
    jg.S_PLineSet(1, 0, 1, 1);
    jg.S_PLineSet(1, 1, 0, 1);
    EXPECT_EQ(jg.t_PLineN, 3);
    ASSERT_EQ(jg.t_PLine.size(), 3u);
    EXPECT_EQ(jg.t_PLine[2].x1, 1.0);
    EXPECT_EQ(jg.t_PLine[2].y2, 1.0);
    jg.S_Init();  // leaves the segments alone
    EXPECT_EQ(jg.t_PLineN, 3);
    jg.S_PLineReset();
    EXPECT_EQ(jg.t_PLineN, 0);
    EXPECT_EQ(jg.t_PLine.size(), 0u);
}

// ---- texts and dimensions

const char16_t kTextExample[] = uR"(ch 10 20 1 0 "A B
msg
0 300 1000 300
cs 162.5 325 10 0 "1,000.000
msg
0 0 3 4
cs 1 1 10 0 "5)";

// The first dimension brings its own text, which is written as given, comma and zeros included.
// The second has none and is measured: from (0,0) to (3,4) is 5.
TEST_F(EntityCommands, QueueTheTextExampleAndSaveItByteForByte) {
    jg.S_Text(0, 10, 20, 1, 0, u"A B");
    jg.S_Text(1, 10, 20, 1, 0, u"  ");
    jg.S_Dim(0, 300, 1000, 300, 162.5, 325, 10, 0, u"1,000.000");
    jg.S_Dim(0, 0, 3, 4, 1, 1, 10, 0, u"");
    EXPECT_EQ(Queue(jg), Block(kTextExample));
    // Set after the commands are queued and still in time, since the encoding is chosen when the
    // file is saved.
    jg.MojiCode = true;
    EXPECT_EQ(Saved(), SavedUtf8(kTextExample));
}

// A text is dropped when both parts of its direction are below 1e-10 or when it holds nothing but
// blanks, tab and ideographic space included. One quote opens the text, none closes it, and quotes
// inside are not doubled.
TEST_F(EntityCommands, WriteTextsAsGiven) {
    Run({
        {"upright direction", [](TJGdata& j) { j.S_Text(0, 0, 0, 0, 1e-9, u"a"); }, u"ch 0 0 0 1E-9 \"a"},
        {"no direction", [](TJGdata& j) { j.S_Text(0, 0, 0, 1e-11, -1e-11, u"a"); }, u""},
        {"direction 1e-10", [](TJGdata& j) { j.S_Text(0, 0, 0, -1e-10, 0, u"a"); }, u"ch 0 0 -1E-10 0 \"a"},
        {"blanks around kept", [](TJGdata& j) { j.S_Text(0, 0, 0, 1, 0, u" A "); }, u"ch 0 0 1 0 \" A "},
        {"tab and ideographic space", [](TJGdata& j) { j.S_Text(0, 0, 0, 1, 0, u"\t\u3000"); }, u""},
        {"empty", [](TJGdata& j) { j.S_Text(0, 0, 0, 1, 0, u""); }, u""},
        {"a full stop", [](TJGdata& j) { j.S_Text(0, 0, 0, 1, 0, u"."); }, u"ch 0 0 1 0 \"."},
        {"quotes unchanged", [](TJGdata& j) { j.S_Text(0, 0, 0, 1, 0, u"\"x\" 'y'"); },
         u"ch 0 0 1 0 \"\"x\" 'y'"},
        {"other controls unchanged", [](TJGdata& j) { j.S_Text(0, 0, 0, 1, 0, u"a\tb"); }, u"ch 0 0 1 0 \"a\tb"},
    });
}

// Numbers 0 to 9 choose the command word; 10 and -1 lie outside and fall back to ch, the word of
// number 0.
TEST_F(EntityCommands, ChooseTheTextCode) {
    const struct {
        int no;
        std::u16string_view code;
    } kCodes[] = {{0, u"ch"}, {1, u"cv"}, {2, u"cs"}, {3, u"cr"}, {4, u"co"},  {5, u"cp"},
                  {6, u"ct"}, {7, u"ck"}, {8, u"cz"}, {9, u"c2"}, {10, u"ch"}, {-1, u"ch"}};
    for (const auto& c : kCodes) {
        TJGdata j;
        j.S_Text(c.no, 1, 2, 3, 4, u"t");
        EXPECT_EQ(Queue(j), Block(std::u16string(c.code) + u" 1 2 3 4 \"t")) << c.no;
    }
}

// Coordinates keep up to 15 significant digits, but the measured length is rounded to ten decimals
// and loses trailing zeros. The eleventh decimal of 0.12345678906789 is 6, so it becomes
// 0.1234567891; that of 1.23456789012345 is 2, so it ends in 8901.
TEST_F(EntityCommands, MeasureDimensionsAtTenDecimals) {
    const double third = 1.0 / 3.0;
    Run({
        {"a third", [third](TJGdata& j) { j.S_Dim(0, 0, third, 0, 0, 0, 1, 0, u" "); },
         u"msg\n0 0 0.333333333333333 0\ncs 0 0 1 0 \"0.3333333333"},
        {"fourteen decimals, rounded down",
         [](TJGdata& j) { j.S_Dim(0, 0, 0, 1.23456789012345, 0, 0, 1, 0, u""); },
         u"msg\n0 0 0 1.23456789012345\ncs 0 0 1 0 \"1.2345678901"},
        {"fourteen decimals, rounded up",
         [](TJGdata& j) { j.S_Dim(0, 0, 0.12345678906789, 0, 0, 0, 1, 0, u""); },
         u"msg\n0 0 0.12345678906789 0\ncs 0 0 1 0 \"0.1234567891"},
        {"just above the half",
         [](TJGdata& j) { j.S_Dim(0, 0, 2.00000000005, 0, 0, 0, 1, 0, u""); },
         u"msg\n0 0 2.00000000005 0\ncs 0 0 1 0 \"2.0000000001"},
        {"a blank text is measured",
         [](TJGdata& j) { j.S_Dim(1, 1, 4, 5, 0, 0, 0, 1, u"\u3000\t"); },
         u"msg\n1 1 4 5\ncs 0 0 0 1 \"5"},
        {"a given text is not measured",
         [](TJGdata& j) { j.S_Dim(0, 0, 3, 4, 0, 0, 1, 0, u" x"); },
         u"msg\n0 0 3 4\ncs 0 0 1 0 \" x"},
        {"huge", [](TJGdata& j) { j.S_Dim(0, 0, 1e20, 0, 0, 0, 1, 0, u""); },
         u"msg\n0 0 1E20 0\ncs 0 0 1 0 \"1E20"},
    });
}

// A dropped dimension leaves neither msg nor line, even when a text was given. Ends 1e-10 apart
// are accepted, and ten decimals are just enough to show that length.
TEST_F(EntityCommands, DropDegenerateDimensionsWithoutTrace) {
    Run({
        {"coinciding ends, given text", [](TJGdata& j) { j.S_Dim(5, 5, 5, 5 + 1e-11, 0, 0, 1, 0, u"10"); }, u""},
        {"coinciding ends, no text", [](TJGdata& j) { j.S_Dim(5, 5, 5, 5, 0, 0, 1, 0, u""); }, u""},
        {"no direction", [](TJGdata& j) { j.S_Dim(0, 0, 10, 0, 0, 0, 1e-11, 0, u"10"); }, u""},
        {"ends 1e-10 apart", [](TJGdata& j) { j.S_Dim(0, 0, 1e-10, 0, 0, 0, 1, 0, u""); },
         u"msg\n0 0 1E-10 0\ncs 0 0 1 0 \"1E-10"},
    });
}

// The separator is not set through jg, so it reaches the coordinates and the measured length by
// shared state. Whole numbers such as 2 are written without it.
TEST_F(EntityCommands, WriteTheRegionalDecimalSeparator) {
    MyFunc::SetRegionalSeparators(u'?', 0);
    jg.S_Circle(1.5, 2, 0.25);
    jg.S_Dim(0, 0, 1.0 / 3.0, 0, 0, 0, 1, 0, u"");
    EXPECT_EQ(Queue(jg), Block(u"ci 1?5 2 0?25\nmsg\n0 0 0?333333333333333 0\ncs 0 0 1 0 \"0?3333333333"));
}

// ---- solids

const char16_t kSolidExample[] = uR"(sl 0 0 10 0
sl 0 0 10 0 0 10
sl 0 0 10 0 10 10 0 10
sl 0 0 10 10 0 10
sc 0 0 5 1 0 0 360 0
se 0 0 5 1 0 0 90 100
so 0 0 10 1 0 0 360 5)";

// Eleven calls give seven lines: four shapes are dropped, and one quadrilateral with two equal
// corners comes out as a triangle.
TEST_F(EntityCommands, QueueTheSolidExampleAndSaveItByteForByte) {
    jg.S_Solid2(0, 0, 10, 0);
    jg.S_Solid3(0, 0, 10, 0, 0, 10);
    jg.S_Solid3(0, 0, 0, 0, 5, 5);
    jg.S_Solid4(0, 0, 10, 0, 10, 10, 0, 10);
    jg.S_Solid4(0, 0, 0, 0, 10, 10, 0, 10);
    // P1 equals P3: the outline runs out and back along two lines and encloses nothing, so it is
    // dropped.
    jg.S_Solid4(0, 0, 10, 0, 0, 0, 0, 10);
    jg.S_SolidC(0, 0, 5, 1, 0, 0, 360, 0);
    jg.S_SolidC(0, 0, 5, 1, 0, 0, 360, 3);
    jg.S_SolidD(0, 0, 5, 1, 0, 0, 90, 100);
    jg.S_SolidO(0, 0, 10, 1, 0, 0, 360, 5);
    jg.S_SolidG(0, 0, 10, 1, 0, 0, 360, 10);
    EXPECT_EQ(Queue(jg), Block(kSolidExample));
    EXPECT_EQ(Saved(), SavedUtf8(kSolidExample, false));
}

// Equal neighbours are merged and the remaining three corners written as a triangle; equal
// opposite corners, or two merged pairs, leave nothing. The merged corner keeps the coordinates of
// the lower-numbered one: with P2 (2,1) and P3 (2.00000000005,1) the line says 2 1. Corners are
// equal when both coordinates differ by less than 1e-10.
TEST_F(EntityCommands, ReduceQuadrilateralsWithEqualCorners) {
    // corners P1 (1,1), P2 (2,1), P3 (2,2), P4 (1,2), with one or more made equal
    Run({
        {"none equal", [](TJGdata& j) { j.S_Solid4(1, 1, 2, 1, 2, 2, 1, 2); }, u"sl 1 1 2 1 2 2 1 2"},
        {"P1 = P2: P1 P3 P4", [](TJGdata& j) { j.S_Solid4(1, 1, 1, 1, 2, 2, 1, 2); }, u"sl 1 1 2 2 1 2"},
        {"P1 = P3: nothing", [](TJGdata& j) { j.S_Solid4(1, 1, 50, -50, 1, 1, -50, 50); }, u""},
        {"P1 = P4: P1 P2 P3", [](TJGdata& j) { j.S_Solid4(1, 1, 2, 1, 2, 2, 1, 1); }, u"sl 1 1 2 1 2 2"},
        {"P2 = P3: P1 P2 P4", [](TJGdata& j) { j.S_Solid4(1, 1, 2, 1, 2, 1, 1, 2); }, u"sl 1 1 2 1 1 2"},
        {"P2 = P4: nothing", [](TJGdata& j) { j.S_Solid4(1, 1, 2, 1, 9, 9, 2, 1); }, u""},
        {"P3 = P4: P1 P2 P3", [](TJGdata& j) { j.S_Solid4(1, 1, 2, 1, 2, 2, 2, 2); }, u"sl 1 1 2 1 2 2"},
        {"P1 = P2 and P3 = P4", [](TJGdata& j) { j.S_Solid4(1, 1, 1, 1, 2, 2, 2, 2); }, u""},
        {"three equal", [](TJGdata& j) { j.S_Solid4(1, 1, 1, 1, 1, 2, 1, 1); }, u""},
        {"equal within 1e-10", [](TJGdata& j) { j.S_Solid4(1, 1, 1 + 5e-11, 1 - 5e-11, 2, 2, 1, 2); },
         u"sl 1 1 2 2 1 2"},
        {"P2 near P3 keeps P2", [](TJGdata& j) { j.S_Solid4(1, 1, 2, 1, 2.00000000005, 1, 1, 2); },
         u"sl 1 1 2 1 1 2"},
        {"P3 near P4 keeps P3", [](TJGdata& j) { j.S_Solid4(1, 1, 2, 1, 2, 2, 2.00000000005, 2); },
         u"sl 1 1 2 1 2 2"},
        {"P4 near P1 keeps P1", [](TJGdata& j) { j.S_Solid4(1, 1, 2, 1, 2, 2, 1.00000000005, 1); },
         u"sl 1 1 2 1 2 2"},
        {"1e-10 apart is not equal", [](TJGdata& j) { j.S_Solid4(0, 0, 1e-10, 0, 2, 2, 0, 2); },
         u"sl 0 0 1E-10 0 2 2 0 2"},
    });
}

// Any two equal corners drop a triangle. Corners in a line are not tested for, so (0,0), (1,1),
// (2,2) is written although it has no area.
TEST_F(EntityCommands, DropDegenerateTrianglesAndTwoPointSolids) {
    Run({
        {"two points equal", [](TJGdata& j) { j.S_Solid2(3, 4, 3, 4); }, u""},
        {"two points", [](TJGdata& j) { j.S_Solid2(3, 4, 3, -4); }, u"sl 3 4 3 -4"},
        {"corners 1 and 2", [](TJGdata& j) { j.S_Solid3(0, 0, 0, 0, 1, 1); }, u""},
        {"corners 2 and 3", [](TJGdata& j) { j.S_Solid3(0, 0, 1, 1, 1, 1); }, u""},
        {"corners 3 and 1", [](TJGdata& j) { j.S_Solid3(0, 0, 1, 1, 0, 0); }, u""},
        {"in a line, still written", [](TJGdata& j) { j.S_Solid3(0, 0, 1, 1, 2, 2); }, u"sl 0 0 1 1 2 2"},
    });
}

// The last number is checked differently for the two commands: 5 and -1 pass for sc but drop an
// se. A number that is not accepted drops the command and is not replaced, unlike the code of a
// mark. Radius and flattening follow the limits of arcs.
TEST_F(EntityCommands, CheckCircularSolids) {
    Run({
        {"sc -1", [](TJGdata& j) { j.S_SolidC(1, 2, 3, 1, 0, 0, 360, -1); }, u"sc 1 2 3 1 0 0 360 -1"},
        {"sc 0", [](TJGdata& j) { j.S_SolidC(1, 2, 3, 1, 0, 0, 360, 0); }, u"sc 1 2 3 1 0 0 360 0"},
        {"sc 5", [](TJGdata& j) { j.S_SolidC(1, 2, 3, 1, 0, 0, 360, 5); }, u"sc 1 2 3 1 0 0 360 5"},
        {"sc 100", [](TJGdata& j) { j.S_SolidC(1, 2, 3, 1, 0, 0, 360, 100); }, u"sc 1 2 3 1 0 0 360 100"},
        {"sc 1", [](TJGdata& j) { j.S_SolidC(1, 2, 3, 1, 0, 0, 360, 1); }, u""},
        {"sc 101", [](TJGdata& j) { j.S_SolidC(1, 2, 3, 1, 0, 0, 360, 101); }, u""},
        {"sc radius 0", [](TJGdata& j) { j.S_SolidC(1, 2, 0, 1, 0, 0, 360, 0); }, u""},
        {"sc h -0.5", [](TJGdata& j) { j.S_SolidC(1, 2, 3, -0.5, 10, 20, 30, 0); },
         u"sc 1 2 3 -0.5 10 20 30 0"},
        {"sc h 0", [](TJGdata& j) { j.S_SolidC(1, 2, 3, 0, 0, 0, 360, 0); }, u""},
        {"se 0", [](TJGdata& j) { j.S_SolidD(1, 2, 3, 1, 0, 0, 90, 0); }, u"se 1 2 3 1 0 0 90 0"},
        {"se 100", [](TJGdata& j) { j.S_SolidD(1, 2, 3, 1, 0, 0, 90, 100); }, u"se 1 2 3 1 0 0 90 100"},
        {"se 5", [](TJGdata& j) { j.S_SolidD(1, 2, 3, 1, 0, 0, 90, 5); }, u""},
        {"se -1", [](TJGdata& j) { j.S_SolidD(1, 2, 3, 1, 0, 0, 90, -1); }, u""},
        {"se radius 1e-10", [](TJGdata& j) { j.S_SolidD(1, 2, 1e-10, 1, 0, 0, 90, 0); },
         u"se 1 2 1E-10 1 0 0 90 0"},
        {"se h -1e-11", [](TJGdata& j) { j.S_SolidD(1, 2, 3, -1e-11, 0, 0, 90, 0); }, u""},
    });
}

// The inner radius, last in the call, must not be close to 0 and must be smaller than the radius
// by more than the tolerance: with r 10, 9.9 passes and 9.99999999995 does not. In the row with r
// 0, the inner radius -1 is below r, so that comparison alone would let it through.
TEST_F(EntityCommands, CheckRingSolids) {
    Run({
        {"so ri 9.9", [](TJGdata& j) { j.S_SolidO(0, 0, 10, 1, 0, 0, 360, 9.9); }, u"so 0 0 10 1 0 0 360 9.9"},
        {"so ri = r", [](TJGdata& j) { j.S_SolidO(0, 0, 10, 1, 0, 0, 360, 10); }, u""},
        {"so ri within 1e-10 of r", [](TJGdata& j) { j.S_SolidO(0, 0, 10, 1, 0, 0, 360, 9.99999999995); }, u""},
        {"so ri above r", [](TJGdata& j) { j.S_SolidO(0, 0, 10, 1, 0, 0, 360, 11); }, u""},
        {"so ri 0", [](TJGdata& j) { j.S_SolidO(0, 0, 10, 1, 0, 0, 360, 0); }, u""},
        {"so r 0", [](TJGdata& j) { j.S_SolidO(0, 0, 0, 1, 0, 0, 360, -1); }, u""},
        {"so h 0", [](TJGdata& j) { j.S_SolidO(0, 0, 10, 0, 0, 0, 360, 5); }, u""},
        {"so h -0.5", [](TJGdata& j) { j.S_SolidO(0, 0, 10, -0.5, 0, 0, 360, 5); }, u"so 0 0 10 -0.5 0 0 360 5"},
        {"sg ri 9.9", [](TJGdata& j) { j.S_SolidG(1, 2, 10, 1, 3, 4, 5, 9.9); }, u"sg 1 2 10 1 3 4 5 9.9"},
        {"sg ri 10", [](TJGdata& j) { j.S_SolidG(1, 2, 10, 1, 3, 4, 5, 10); }, u""},
        {"sg ri 1e-11", [](TJGdata& j) { j.S_SolidG(1, 2, 10, 1, 3, 4, 5, 1e-11); }, u""},
        {"sg h 1e-11", [](TJGdata& j) { j.S_SolidG(1, 2, 10, 1e-11, 3, 4, 5, 5); }, u""},
    });
}

}  // namespace
