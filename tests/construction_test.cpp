/*
 * Checks how a horizontal dimension is planned from three indicated points and the dialog's
 * settings, and how that plan is turned into drawing commands. Data goes from ReadSettings to
 * PlanHorizontalDimension, which computes the geometry and the text, and from there to
 * QueueHorizontalDimension, which passes it to a writer as S_ calls. The writer is either a
 * recorder that keeps the calls as text or TJGdata itself, whose output file is compared byte by
 * byte. The fixture holds one worked example, and the tests change single inputs of it.
 * FindOverflow is checked against the plan's finite flag, since the two must agree.
 */
#include "app/Construction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "TestFiles.h"
#include "app/Unit1.h"
#include "gaibu/JwwGaibu.h"

using namespace Unit1;
using JwwGaibu::TJGdata;

namespace {

// Stands in for TJGdata's command writer and records every call with its arguments,
// doubles to 15 significant digits as the commands carry them.
class RecordingWriter {
public:
    // The S_ methods must keep names and parameters that fit the calls QueueHorizontalDimension
    // makes on TJGdata, because the same function is called with either writer.
    void S_LGrp(int lgrp) { Add("S_LGrp", lgrp); }
    void S_Lay(int lay) { Add("S_Lay", lay); }
    void S_Col(int col, int mode) { Add("S_Col", col, mode); }
    void S_PCol(int col, int mode) { Add("S_PCol", col, mode); }
    void S_Ltp(int ltp, int mode) { Add("S_Ltp", ltp, mode); }
    void S_Wid(int wid) { Add("S_Wid", wid); }
    void S_Font(const std::u16string& fnt) { Add("S_Font", fnt); }
    void S_Attr(int att) { Add("S_Attr", att); }
    void S_Line(double x1, double y1, double x2, double y2) { Add("S_Line", x1, y1, x2, y2); }
    void S_Mjs(int mjs, double mw, double mh, double md, int col, int mode) {
        Add("S_Mjs", mjs, mw, mh, md, col, mode);
    }
    void S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2,
               double ty2, const std::u16string& m) {
        Add("S_Dim", lx1, ly1, lx2, ly2, tx1, ty1, tx2, ty2, m);
    }
    void S_Mark(double x, double y, double bai, double ang, int cod) {
        Add("S_Mark", x, y, bai, ang, cod);
    }

    // Tests address calls by index, so adding or moving a queued call shifts them: of the 18
    // calls, 11 is the first S_Mjs, 12 the S_Dim, 14 and 16 the marks, 17 the closing S_Mjs.
    std::vector<std::string> calls;

private:
    // The declared parameter type of the S_ method picks the overload, so whole doubles such as
    // 1000.0 still come out as "1000".
    static std::string Text(int v) { return std::to_string(v); }
    static std::string Text(double v) {
        char buf[40];
        // Fifteen digits also hide the last-bit noise of computed angles, so 180 is recorded as
        // "180". The longest such number takes well under 40 characters.
        std::snprintf(buf, sizeof buf, "%.15g", v);
        return buf;
    }
    static std::string Text(const std::u16string& s) { return "\"" + testing_support::Utf8(s) + "\""; }

    // The fold over the comma operator runs left to right, which puts the arguments into the line
    // in call order, each after one blank.
    template <class... Args>
    void Add(const char* name, const Args&... args) {
        std::string line = name;
        ((line += " " + Text(args)), ...);
        calls.push_back(line);
    }
};

// GoogleTest builds a new fixture object for each test, so what a test changes in jg or in does
// not reach the next one.
class Construction : public testing_support::FixedRegion {
protected:
    // The worked example: axis angle 0, scale 50, P1 (0, 0), P2 (1000, 0), P3 (500, 300), the
    // dialog's defaults; the current layer group is 3 so that its scale is the one used.
    void SetUp() override {
        FixedRegion::SetUp();
        jg.CurLGrp = 3;
        jg.LGrpScale[3] = 50.0;
        jg.CurLay = 5;
        jg.CurCol = 2;
        jg.CurLtp = 3;
        jg.CurWid = 4;
        jg.CurFont = u"ＭＳ ゴシック";
        SetPoints(0, 0, 1000, 0, 500, 300);
    }
    void SetPoints(double x1, double y1, double x2, double y2, double x3, double y3) {
        // The points are stored from index 1, so P1 to P3 are IPoints[1] to IPoints[3].
        jg.IPoints[1].x = x1;
        jg.IPoints[1].y = y1;
        jg.IPoints[2].x = x2;
        jg.IPoints[2].y = y2;
        jg.IPoints[3].x = x3;
        jg.IPoints[3].y = y3;
    }
    // Plans from the present state of jg with a new writer, so the result holds the calls of this
    // one plan. The parameter hides the member of the same name.
    std::vector<std::string> Record(const DimensionSettings& in) {
        RecordingWriter w;
        QueueHorizontalDimension(w, PlanHorizontalDimension(jg, in));
        return w.calls;
    }

    TJGdata jg;
    DimensionSettings in;
};

TEST_F(Construction, WorkedExampleQueuesItsCallsInOrder) {
    // At scale 50 the default gap and overshoot of 2 mm become 100: the extension line above P1
    // starts at 0 + 100 and ends at 300 + 100. The text stands 0.5 mm, or 25, above the dimension
    // line, hence 325.
    const std::vector<std::string> expected = {
        "S_LGrp 3",
        "S_Lay 5",
        "S_Col 2 0",
        "S_PCol 2 0",
        "S_Ltp 3 0",
        "S_Wid 4",
        "S_Font \"ＭＳ ゴシック\"",
        "S_Attr 4",
        "S_Line 0 100 0 400",
        "S_Attr 4",
        "S_Line 1000 100 1000 400",
        "S_Mjs 1 3 3 0 2 0",
        "S_Dim 0 300 1000 300 162.5 325 10 0 \"1,000.000\"",
        "S_Attr 4",
        "S_Mark 0 300 1 180 1",
        "S_Attr 4",
        "S_Mark 1000 300 1 0 1",
        "S_Mjs 1 2 2 0 1 0",  // back to the host's text type and its free size
    };
    EXPECT_EQ(Record(in), expected);
}

TEST_F(Construction, WorkedExampleWritesTheseCommands) {
    testing_support::TempDir dir;
    jg.WidF = true;  // the host sent a line width
    jg.S_Init();
    QueueHorizontalDimension(jg, PlanHorizontalDimension(jg, in));
    jg.SaveTempFile(dir.File(u"JWC_TEMP.TXT"));
    // S_Dim spreads over three lines (msg, the ends of the line, cs with the text), and the
    // closing S_Mjs leaves none, so 18 calls give 19 lines. The font name appears as code page 932
    // bytes, and the dimension text has an opening quote but no closing one.
    EXPECT_EQ(testing_support::ReadBytes(dir.File(u"JWC_TEMP.TXT")),
              testing_support::CrLf({"lg3", "ly5", "lc2", "pn2", "lt3", "lw4",
                                 "cn\"$\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E",
                                 "z3", "0 100 0 400", "z3", "1000 100 1000 400", "cn1", "msg",
                                 "0 300 1000 300", "cs 162.5 325 10 0 \"1,000.000", "z3",
                                 "pt 0 300 1 180 1", "z3", "pt 1000 300 1 0 1"}));
}

TEST_F(Construction, WorkedExampleGeometryIsExact) {
    const DimensionPlan p = PlanHorizontalDimension(jg, in);
    EXPECT_EQ(p.e1.y, 400.0);
    EXPECT_EQ(p.s2.x, 1000.0);
    // 9 characters of 1.5 mm make 13.5 mm, which is 675 at scale 50; half of that is 337.5, and
    // 500 - 337.5 = 162.5.
    EXPECT_EQ(p.tp.x, 162.5);  // 13.5 mm of text at scale 50, centred on 500
    EXPECT_EQ(p.tp.y, 325.0);
    // td is an offset of length 10 along the axis that gives the text its direction, not a second
    // position: (10, 0) here, (0, 10) at 90 degrees.
    EXPECT_EQ(p.td.x, 10.0);
    EXPECT_EQ(p.td.y, 0.0);
    EXPECT_EQ(p.value, 1000.0);
    EXPECT_NEAR(p.ang1, 180.0, 1e-12);
    EXPECT_EQ(p.ang2, 0.0);
    EXPECT_TRUE(p.finite);
}

TEST_F(Construction, AxisAngle90MeasuresAlongY) {
    jg.Jikukaku = 90.0;
    // At scale 1 the millimetre settings equal drawing units, so the gap and the overshoot show up
    // as plain 2.
    jg.LGrpScale[3] = 1.0;
    SetPoints(0, 0, 0, 800, -300, 400);
    const DimensionPlan p = PlanHorizontalDimension(jg, in);
    // The cosine of 90 degrees is about 6e-17 in floating point rather than 0, so coordinates that
    // should vanish carry a tiny remainder.
    constexpr double tol = 1e-9;
    // extension lines run in -x from each point towards the vertical line x = -300
    EXPECT_NEAR(p.s1.x, -2.0, tol);
    EXPECT_NEAR(p.s1.y, 0.0, tol);
    EXPECT_NEAR(p.e1.x, -302.0, tol);
    EXPECT_NEAR(p.e1.y, 0.0, tol);
    EXPECT_NEAR(p.s2.x, -2.0, tol);
    EXPECT_NEAR(p.s2.y, 800.0, tol);
    EXPECT_NEAR(p.e2.x, -302.0, tol);
    EXPECT_NEAR(p.e2.y, 800.0, tol);
    EXPECT_NEAR(p.d1.x, -300.0, tol);
    EXPECT_NEAR(p.d1.y, 0.0, tol);
    EXPECT_NEAR(p.d2.x, -300.0, tol);
    EXPECT_NEAR(p.d2.y, 800.0, tol);
    EXPECT_EQ(p.text, u"800.000");
    // the text runs up the line, 0.5 to its left (the +90 degree side of the axis)
    EXPECT_NEAR(p.tp.x, -300.5, tol);
    // "800.000" has 7 characters, 10.5 long in all, so the text starts 5.25 before the middle, at
    // y = 394.75.
    EXPECT_NEAR(p.tp.y, 400.0 - 7 * 1.5 / 2, tol);
    EXPECT_NEAR(p.td.x, 0.0, 1e-15);
    EXPECT_EQ(p.td.y, 10.0);
    // The marks point outwards: the second along the axis at 90 degrees, the first the opposite
    // way at 90 + 180.
    EXPECT_NEAR(p.ang1, 270.0, 1e-9);
    EXPECT_NEAR(p.ang2, 90.0, 1e-9);
}

TEST_F(Construction, ExtensionLinesGoTowardsTheDimensionLineOnTheirOwnSide) {
    jg.LGrpScale[3] = 1.0;
    SetPoints(0, 0, 1000, 500, 500, 200);  // P3 between the two horizontals
    const DimensionPlan p = PlanHorizontalDimension(jg, in);
    EXPECT_EQ(p.s1.y, 2.0);    // up from P1
    EXPECT_EQ(p.e1.y, 202.0);
    // P2 lies 300 above the dimension line, so both offsets change sign for it: 500 - 2 = 498 and
    // 200 - 2 = 198.
    EXPECT_EQ(p.s2.y, 498.0);  // down from P2
    EXPECT_EQ(p.e2.y, 198.0);
    EXPECT_EQ(p.s1.x, 0.0);
    EXPECT_EQ(p.s2.x, 1000.0);
    EXPECT_EQ(p.d1.y, 200.0);
    EXPECT_EQ(p.d2.y, 200.0);
}

TEST_F(Construction, PointOnTheAxisLineTakesThePlusSide) {
    jg.LGrpScale[3] = 1.0;
    // All three points share y = 0, so the distance to the dimension line has no sign from which a
    // side could follow.
    SetPoints(0, 0, 1000, 0, 500, 0);
    // Different values for gap and overshoot show which one each end uses: 0 + 3 at the start and
    // 0 + 1 at the end, without reordering or clamping.
    in.g = 3.0;
    in.o = 1.0;
    const DimensionPlan p = PlanHorizontalDimension(jg, in);
    EXPECT_EQ(p.s1.y, 3.0);  // the gap exceeds the distance: the line starts beyond
    EXPECT_EQ(p.e1.y, 1.0);
}

TEST_F(Construction, ZeroLengthKeepsBothMarksWithAngleZero) {
    // P1 and P2 share x = 100, so both project onto (100, 300) and the measured length is 0,
    // although the points are 50 apart.
    SetPoints(100, 0, 100, 50, 400, 300);  // on one perpendicular to the axis
    const std::vector<std::string> calls = Record(in);
    // The assertion ends the test on a wrong count, before the fixed indices below could reach
    // past the end of the vector.
    ASSERT_EQ(calls.size(), 18u);
    // rfind with position 0 tests whether the string starts with the prefix; the text position
    // after it is left unchecked.
    EXPECT_EQ(calls[12].rfind("S_Dim 100 300 100 300 ", 0), 0u);  // the writer drops it
    // Without a length there is no direction to turn away from, so the first mark gets 0 instead
    // of the usual 180.
    EXPECT_EQ(calls[14], "S_Mark 100 300 1 0 1");
    EXPECT_EQ(calls[16], "S_Mark 100 300 1 0 1");
    EXPECT_EQ(PlanHorizontalDimension(jg, in).text, u"0.000");
}

TEST_F(Construction, RoundsTheValueHalfUpToThreeDecimals) {
    struct Case {
        double length;
        const char16_t* text;
    };
    // Halves such as 0.0005 have no exact binary form, so these cases pin the result for the
    // nearest double. With 999.9996 the rounding carries into a fourth digit, so the separator
    // must be placed after rounding.
    const Case cases[] = {
        {0.0005, u"0.001"},                // exactly half a thousandth goes up
        {2.0004, u"2.000"},
        {2.0004999, u"2.000"},             // less than half above 2
        {2.0005, u"2.001"},
        {999.9996, u"1,000.000"},
        {1234567.25, u"1,234,567.250"},    // two thousands separators
    };
    jg.LGrpScale[3] = 1.0;
    for (const Case& c : cases) {
        // P2 lies on the axis at the wanted distance from P1, so its x is the measured length
        // itself.
        SetPoints(0, 0, c.length, 0, 0, 10);
        EXPECT_EQ(PlanHorizontalDimension(jg, in).text, c.text) << c.length;
    }
}

TEST_F(Construction, PrefixAndSuffixOfOnlyBlanksAddNothing) {
    struct Case {
        const char16_t* prefix;
        const char16_t* suffix;
        const char16_t* text;
    };
    // Blanks decide only whether a prefix or suffix counts at all; one with any other character is
    // kept whole, with no trimming at its ends.
    const Case cases[] = {
        {u"   ", u"", u"1,000.000"},
        {u"\u3000\t", u" ", u"1,000.000"},  // ideographic space, tab, blank
        {u"L= ", u"", u"L= 1,000.000"},     // kept as typed, its blank too
        {u"", u" mm", u"1,000.000 mm"},
        {u"幅", u"\u3000", u"幅1,000.000"},
    };
    for (const Case& c : cases) {
        in.prefix = c.prefix;
        in.suffix = c.suffix;
        EXPECT_EQ(PlanHorizontalDimension(jg, in).text, c.text) << testing_support::Utf8(c.prefix);
    }
}

TEST_F(Construction, TextIsCentredOverItsDrawnLength) {
    in.prefix = u"幅 ";  // one full-width and one half-width character before the value
    in.a = -1.0;          // below the line
    const DimensionPlan p = PlanHorizontalDimension(jg, in);
    // 3 + 1.5 + 9 * 1.5 mm of characters and no spacing, at scale 50
    EXPECT_EQ(p.tp.x, 500.0 - 18.0 * 50 / 2);
    EXPECT_EQ(p.tp.y, 250.0);
}

TEST_F(Construction, ChoosesTheTextType) {
    struct Case {
        int t;
        int curMjs;
        const char* expected;  // the first S_Mjs
    };
    const Case cases[] = {
        {7, 1, "S_Mjs 7 7 17 0.7 27 0"},
        {0, 4, "S_Mjs 4 4 14 0.4 24 0"},
        {0, 0, "S_Mjs 0 2.5 2.25 0.5 6 0"},  // the free text type's own size and colour
        {0, 12, "S_Mjs 1 1 11 0.1 21 0"},    // a current type outside 0..10 counts as No1
        {0, -1, "S_Mjs 1 1 11 0.1 21 0"},
    };
    // Each field is derived from the type's number, so the recorded line shows which entry was
    // read: type 7 gives 7, 17, 0.7 and 27.
    for (int k = 1; k <= 10; ++k) jg.Mojisyu[k] = {double(k), 10.0 + k, k / 10.0, 20 + k};
    jg.CurMjsW = 2.5;
    jg.CurMjsH = 2.25;
    jg.CurMjsD = 0.5;
    jg.CurMjsC = 6;
    for (const Case& c : cases) {
        jg.CurMjs = c.curMjs;
        in.t = c.t;
        const std::vector<std::string> calls = Record(in);
        ASSERT_EQ(calls.size(), 18u);
        EXPECT_EQ(calls[11], c.expected) << c.t << " " << c.curMjs;
        // The closing call hands back the host's type number unchanged, even 12 or -1, for which
        // the dimension itself was drawn with type 1.
        EXPECT_EQ(calls[17], "S_Mjs " + std::to_string(c.curMjs) + " 2.5 2.25 0.5 6 0");
    }
}

TEST_F(Construction, ReadsTheDialogValues) {
    TForm1 form;
    form.ComboBox1.SetItemIndex(-1);
    form.ComboBox2.SetItemIndex(10);
    form.ComboBox3.ItemIndex = -1;
    form.cb3 = 7;  // the index of the last OK: not what is drawn now
    // Paired by position with the edits below: mark scale, prefix, suffix, text distance, gap,
    // overshoot. "1e1" shows that exponents are read, and the blanks in " a" and "b " must
    // survive.
    const char16_t* texts[] = {u"2.5", u" a", u"b ", u"-1", u"x", u"1e1"};
    TEdit* edits[] = {&form.Edit1, &form.Edit2, &form.Edit3, &form.Edit4, &form.Edit5, &form.Edit6};
    for (int i = 0; i < 6; ++i) edits[i]->Text = texts[i];
    const DimensionSettings s = ReadSettings(form);
    EXPECT_EQ(s.k1, 0);  // no selection: mark kind 0
    // Mark kinds are the list index plus one, so index 10 gives 11 and no selection gives 0. The
    // text type is the index itself, with -1 read as 0.
    EXPECT_EQ(s.k2, 11);
    EXPECT_EQ(s.t, 0);   // no selection: the current text type
    EXPECT_EQ(s.bai, 2.5);
    EXPECT_EQ(s.prefix, u" a");
    EXPECT_EQ(s.suffix, u"b ");
    EXPECT_EQ(s.a, -1.0);
    EXPECT_EQ(s.g, 0.0);  // not a number
    EXPECT_EQ(s.o, 10.0);
    form.ComboBox1.SetItemIndex(3);
    form.ComboBox2.SetItemIndex(0);
    form.ComboBox3.ItemIndex = 10;
    const DimensionSettings t = ReadSettings(form);
    EXPECT_EQ(t.k1, 4);
    EXPECT_EQ(t.k2, 1);
    EXPECT_EQ(t.t, 10);
}

TEST_F(Construction, OverflowQueuesNothing) {
    constexpr double big = std::numeric_limits<double>::max();
    constexpr double inf = std::numeric_limits<double>::infinity();  // "1e400" reads as this
    struct Case {
        const char* what;
        // A plain function pointer accepts lambdas without captures; they can still use big and
        // inf because those are constexpr.
        void (*apply)(TJGdata&, DimensionSettings&);
    };
    // A value may be finite and still fail once multiplied: scale 1e308 times a gap of 2 exceeds
    // the largest double, about 1.8e308. The free size takes no part in the geometry, but the
    // closing S_Mjs carries it.
    const Case cases[] = {
        {"indicated point", [](TJGdata& j, DimensionSettings&) { j.IPoints[3].y = inf; }},
        {"length", [](TJGdata& j, DimensionSettings&) {
             j.IPoints[1].x = -big;
             j.IPoints[2].x = big;
         }},
        {"scale", [](TJGdata& j, DimensionSettings&) { j.LGrpScale[3] = 1e308; }},
        {"mark scale", [](TJGdata&, DimensionSettings& s) { s.bai = inf; }},
        {"text distance", [](TJGdata&, DimensionSettings& s) { s.a = big; }},
        {"text width", [](TJGdata& j, DimensionSettings&) { j.Mojisyu[1].W = big; }},
        {"free size", [](TJGdata& j, DimensionSettings&) { j.CurMjsH = inf; }},
    };
    for (const Case& c : cases) {
        // A new model per case keeps one case's overflow out of the next. What is not copied, such
        // as the text types, keeps its TJGdata defaults.
        TJGdata fresh;
        fresh.IPoints = jg.IPoints;
        fresh.LGrpScale = jg.LGrpScale;
        fresh.CurLGrp = jg.CurLGrp;
        DimensionSettings s = in;
        c.apply(fresh, s);
        const DimensionPlan p = PlanHorizontalDimension(fresh, s);
        EXPECT_FALSE(p.finite) << c.what;
        RecordingWriter w;
        QueueHorizontalDimension(w, p);
        // Nothing at all may be queued, not even the layer and pen calls that come before the
        // geometry.
        EXPECT_TRUE(w.calls.empty()) << c.what;
    }
}

TEST_F(Construction, FindOverflowNamesWhatOverflows) {
    constexpr double big = std::numeric_limits<double>::max();
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        void (*apply)(TJGdata&, DimensionSettings&);
        Overflow found;
    };
    const Case cases[] = {
        {"the worked example", [](TJGdata&, DimensionSettings&) {}, Overflow::None},
        {"points far apart but within range", [](TJGdata& j, DimensionSettings&) {
             // They are 1.6e308 apart, just below the largest double.
             j.IPoints[1].x = -8e307;
             j.IPoints[2].x = 8e307;
         }, Overflow::None},
        {"a length beyond the range", [](TJGdata& j, DimensionSettings&) {
             j.IPoints[1].x = -big;
             j.IPoints[2].x = big;
         }, Overflow::Drawing},
        {"a text type too wide", [](TJGdata& j, DimensionSettings&) { j.Mojisyu[1].W = big; }, Overflow::Drawing},
        {"the drawing wins over the values", [](TJGdata& j, DimensionSettings& s) {
             j.IPoints[3].y = inf;
             s.a = big;
         }, Overflow::Drawing},
        {"mark scale", [](TJGdata&, DimensionSettings& s) { s.bai = inf; }, Overflow::Scale},
        {"text distance", [](TJGdata&, DimensionSettings& s) { s.a = -1e308; }, Overflow::Text},
        {"gap", [](TJGdata&, DimensionSettings& s) { s.g = 1e308; }, Overflow::Gap},
        {"overshoot", [](TJGdata&, DimensionSettings& s) { s.o = 1e308; }, Overflow::Over},
        {"the first of several in tab order", [](TJGdata&, DimensionSettings& s) {
             // Both products overflow, yet the text distance is reported although the gap is set
             // first: the order of checking decides, not the order of assignment.
             s.g = 1e308;
             s.a = 1e308;
         }, Overflow::Text},
        {"a gap that a large scale makes overflow", [](TJGdata& j, DimensionSettings& s) {
             // The scale alone is harmless here, since the default 2 mm gives 2e300; the gap of
             // 1e10 makes 1e310 and so gets the blame.
             j.LGrpScale[3] = 1e300;
             s.g = 1e10;
         }, Overflow::Gap},
    };
    for (const Case& c : cases) {
        TJGdata fresh;
        fresh.IPoints = jg.IPoints;
        fresh.LGrpScale = jg.LGrpScale;
        fresh.CurLGrp = jg.CurLGrp;
        DimensionSettings s = in;
        c.apply(fresh, s);
        EXPECT_EQ(FindOverflow(fresh, s), c.found) << c.what;
        // Ties the two functions together: a check added to one without the other would let a plan
        // fail with no named cause, or name a cause for a plan that is drawn.
        EXPECT_EQ(PlanHorizontalDimension(fresh, s).finite, c.found == Overflow::None) << c.what;
    }
}

}  // namespace
