/*
 * Fills a TJGdata with drawing entities, has it write them as command lines, and compares the
 * resulting queue with the exact lines expected. S_EntAll writes in index order; S_EntAllp holds
 * back lines that carry a curve number and writes them afterwards, one group per curve. The usual
 * order is to build the model, call S_Init, run a writer and read the lines with Queue. The
 * fixture routes Escape polls to EscapeKey, whose static state is shared by the tests, so a test
 * that counts polls resets it first. A slow reference writer at the end is run on the same random
 * models as S_EntAllp and has to agree in both lines and polls.
 */
#include "gaibu/JwwGaibu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "ScopedSeparators.h"
#include "TestFiles.h"
#include "platform/Keyboard.h"
#include "util/MyFunc.h"

using namespace JwwGaibu;

namespace {

using Lines = std::vector<std::u16string>;

Lines Queue(const TJGdata& jg) {
    // The queue's length is t_MemN, not the size of t_Mem, so elements past that count are left
    // out.
    return Lines(jg.t_Mem.begin(), jg.t_Mem.begin() + jg.t_MemN);
}

Lines Join(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Appends a line with the given curve number directly, degenerate ones included.
void AppendLine(TJGdata& j, const TJwwEntAttr& att, int crv, double x1, double y1, double x2, double y2) {
    // The index entry must be made first: it stores EntLineN before the next statement raises it.
    // With three lines present the entry says 3, and the new line lands in EntLine[3].
    GrowAppend(j.EntNo, j.EntN) = TJwwEntNo{kKindLine, j.EntLineN};
    GrowAppend(j.EntLine, j.EntLineN) = TJwwEntLine{att, crv, x1, y1, x2, y2};
}

// After the first field come layer group 0, layer 0, colour 1, line type 1, width 0 and attribute
// 0. A row of such lines therefore brings the kPrefix lines once and after that only coordinates.
const TJwwEntAttr kPlain{0, 0, 0, 1, 1, 0, 0};

// The Escape key as the writer sees it: counts the polls, notes the queue length at each,
// and reports the key down from poll number pressAt on (-1: never).
struct EscapeKey {
    // Static because the probe is installed as a bare function address, which carries no object
    // with it.
    static inline int polls = 0;
    static inline int pressAt = -1;
    // Not owned. It has to outlive the polls made while it is set; SetUp clears it through Reset,
    // so no test polls with a pointer to an earlier test's model.
    static inline const TJGdata* watched = nullptr;
    static inline std::vector<int> queueAtPoll;

    // Compares before counting, so polls is the zero-based number of the current poll. With
    // pressAt 2 the first two polls return false, and the third and all later ones true.
    static bool Probe() {
        if (watched != nullptr) queueAtPoll.push_back(watched->t_MemN);
        const bool down = pressAt >= 0 && polls >= pressAt;
        ++polls;
        return down;
    }
    // Leaving out jg also switches off the recording of queue lengths.
    static void Reset(int press, const TJGdata* jg = nullptr) {
        polls = 0;
        pressAt = press;
        watched = jg;
        queueAtPoll.clear();
    }
};

class ModelWriter : public ::testing::Test {
protected:
    void SetUp() override {
        EscapeKey::Reset(-1);
        platform::SetEscapeProbe(&EscapeKey::Probe);
        jg.S_Init();
    }
    // The probe is installed outside the fixture object and would otherwise stay in place after
    // the test.
    void TearDown() override { platform::SetEscapeProbe(nullptr); }

    // Line k of a row: from (k, 0) to (k + 1, 0), or a point-like line at (k, 0).
    void AddLine(int k, int crv) { AppendLine(jg, kPlain, crv, k, 0, k + 1, 0); }

    // Expected lines such as "pt 12.5 -3" need a full stop as decimal separator, whatever region
    // the machine is set to.
    testing_support::ScopedSeparators separators_{u'.', 0};
    TJGdata jg;
};

const Lines kPrefix = {u"lg0", u"ly0", u"lc1", u"lt1"};  // the first entity's attributes after S_Init

// One entity of every kind the writer writes, each bringing some attribute change.
void BuildEveryKind(TJGdata& jg) {
    // A setter holds until it is called again, so the order of the calls decides what each entity
    // stores. Group 2 applies up to the mark, and group 10 only to the dimension.
    jg.A_LGrp(2);
    jg.A_Lay(5);
    jg.A_Col(3, 0);
    jg.A_Ltp(1, 0);
    jg.A_Wid(0);
    jg.A_Line(0, 0, 10, 0);
    jg.A_Line(0, 0, 10, 0);
    jg.A_Attr(1);
    jg.A_Col(4, 0);
    jg.A_Ltp(2, 0);
    jg.A_Wid(5);
    jg.A_Circle(1, 2, 3);
    jg.A_Attr(0);
    jg.A_Arc(0, 0, 5, 0, 90, 1, 0);
    jg.A_Mjs(3, 0, 0, 0, 0, 0);
    jg.A_Mbs(2);
    jg.A_Font(u"Arial");
    jg.A_Text(1, 10, 20, 1, 0, u"A B");
    jg.A_PCol(6, 0);
    jg.A_Ten(12.5, -3);
    jg.A_Mark(0, 0, 2, 45, 1);
    jg.A_LGrp(10);
    jg.A_Col(5, 0);
    jg.A_Mjs(0, 2.5, 2.5, 0, 1, 0);
    jg.A_Mbs(0);
    jg.A_Dim(0, 0, 100, 0, 40, 5, 1, 0, u"");
    jg.A_LGrp(2);
    jg.A_Col(10, 0);
    // Used by solids whose line colour is 10. It stays set while colour 7 is in force, so
    // returning to colour 10 before the last solid gives "lc10 255" again without a second A_SCol.
    jg.A_SCol(255);
    jg.A_Solid2(0, 0, 10, 10);
    jg.A_Col(7, 0);
    jg.A_Solid3(0, 0, 10, 0, 0, 10);
    jg.A_Solid4(0, 0, 10, 0, 10, 10, 0, 10);
    jg.A_SolidC(0, 0, 5, 1, 0, 0, 360, 0);
    jg.A_SolidD(0, 0, 5, 1, 0, 0, 90, 100);
    jg.A_SolidO(0, 0, 10, 1, 0, 0, 360, 5);
    jg.A_Col(10, 0);
    jg.A_SolidG(0, 0, 10, 1, 0, 0, 360, 9.9);
    // a block and an unknown kind, neither of them written
    GrowAppend(jg.EntNo, jg.EntN) = TJwwEntNo{kKindBlock, jg.EntBlkN};
    GrowAppend(jg.EntBlk, jg.EntBlkN).nam = u"BLOCK";
    GrowAppend(jg.EntNo, jg.EntN) = TJwwEntNo{16, 0};
    // Group 1 and layer 2 differ from the last entity's 2 and 5, so the closing commands show up
    // in the queue instead of being suppressed.
    jg.CurLGrp = 1;
    jg.CurLay = 2;
    // Zusun brings the leading "bz", and WidF lets the "lw" lines through.
    jg.Zusun = true;
    jg.WidF = true;
}

// An attribute line appears only where the value differs from the one last written. The layer is
// the exception: a new layer group brings it again, so "ly5" follows "lgA" although the layer
// stayed 5. Groups and layers are hexadecimal digits, so 10 is A. Attribute 0, as on the arc, adds
// no line.
const Lines kEveryKindOwn = {
    u"bz",
    u"lg2", u"ly5", u"lc3", u"lt1", u"lw0", u"0 0 10 0",
    u"0 0 10 0",                                // the second line needs no attribute
    u"lc4", u"lt2", u"lw5", u"z1", u"ci 1 2 3",
    u"ci 0 0 5 0 90 1 0",
    u"cn3", u"cc2", u"cn\"$Arial", u"cv 10 20 1 0 \"A B",
    u"pn6", u"pt 12.5 -3",
    u"pt 0 0 2 45 1",
    u"lgA", u"ly5", u"lc5", u"cn0 2.5 2.5 0 1", u"cc0", u"msg", u"0 0 100 0", u"cs 40 5 1 0 \"100",
    u"lg2", u"ly5", u"lc10 255", u"sl 0 0 10 10",  // line colour 10: the solid's own colour
    u"lc7", u"sl 0 0 10 0 0 10",
    u"sl 0 0 10 0 10 10 0 10",
    u"sc 0 0 5 1 0 0 360 0",
    u"se 0 0 5 1 0 0 90 100",
    u"so 0 0 10 1 0 0 360 5",
    u"lc10 255", u"sg 0 0 10 1 0 0 360 9.9",
    u"lg1", u"ly2",                             // back to the host's layer group and layer
};

TEST_F(ModelWriter, WritesEveryKindWithItsOwnAttributes) {
    using Run = void (TJGdata::*)(int, int, int, int, int, int, int, int);
    // With no curve lines in the model S_EntAllp has nothing to hold back, so both writers must
    // give the same lines.
    for (Run run : {&TJGdata::S_EntAll, &TJGdata::S_EntAllp}) {
        TJGdata j;
        BuildEveryKind(j);
        // Comes after the build so that no attribute counts as already written and the first
        // entity brings its full set.
        j.S_Init();
        (j.*run)(-1, -1, -1, -1, -1, -1, -1, -1);
        EXPECT_EQ(Queue(j), kEveryKindOwn);
    }
}

TEST_F(ModelWriter, OverridesReplaceWhatEachKindHonours) {
    TJGdata j;
    BuildEveryKind(j);
    j.S_Init();
    // In order: group 1, layer 2, line colour 4, line type 3, width 7, text colour 2, text base
    // point 5 and solid RGB colour 99. The 99 appears nowhere below, because it counts only when
    // the line colour override is 10.
    j.S_EntAll(1, 2, 4, 3, 7, 2, 5, 99);
    const Lines expected = {
        u"bz",
        u"lg1", u"ly2", u"lc4", u"lt3", u"lw7", u"0 0 10 0",
        u"0 0 10 0",
        u"z1", u"ci 1 2 3",
        u"ci 0 0 5 0 90 1 0",
        u"cn0 3 3 0 2", u"cc5", u"cn\"$Arial", u"cv 10 20 1 0 \"A B",  // a typed text made free-size
        u"pn4", u"pt 12.5 -3",
        u"pt 0 0 2 45 1",
        u"cn0 2.5 2.5 0 2", u"msg", u"0 0 100 0", u"cs 40 5 1 0 \"100",
        u"sl 0 0 10 10",  // a3 4: the solids take line colour 4, already written
        u"sl 0 0 10 0 0 10",
        u"sl 0 0 10 0 10 10 0 10",
        u"sc 0 0 5 1 0 0 360 0",
        u"se 0 0 5 1 0 0 90 100",
        u"so 0 0 10 1 0 0 360 5",
        u"sg 0 0 10 1 0 0 360 9.9",
        // the closing group 1 and layer 2 are the last written: suppressed
    };
    EXPECT_EQ(Queue(j), expected);
}

TEST_F(ModelWriter, LayerOverridesOutsideTheRangeKeepTheEntitysOwn) {
    // Each override is judged by itself: 0 to 15 replaces, anything else keeps the entity's value.
    // In the last row 100 is refused for the group, which stays 2, while layer 3 is taken.
    const struct {
        int a1, a2;
        Lines firstLines;
    } cases[] = {
        {16, -1, {u"lg2", u"ly5"}},
        {-1, 16, {u"lg2", u"ly5"}},
        {0, 0, {u"lg0", u"ly0"}},
        {15, 12, {u"lgF", u"lyC"}},
        {100, 3, {u"lg2", u"ly3"}},
    };
    for (const auto& c : cases) {
        TJGdata j;
        j.A_LGrp(2);
        j.A_Lay(5);
        j.A_Line(0, 0, 1, 0);
        j.S_Init();
        j.S_EntAll(c.a1, c.a2, -1, -1, -1, -1, -1, -1);
        const Lines q = Queue(j);
        // Must stop the test here, since the range built next reads two elements.
        ASSERT_GE(q.size(), 2u);
        EXPECT_EQ(Lines(q.begin(), q.begin() + 2), c.firstLines) << c.a1 << " " << c.a2;
    }
}

TEST_F(ModelWriter, LayerGroupOfTheBuilderIsWrittenUnchecked) {
    // The 0 to 15 limit applies to overrides only. The builder's 20 goes through as hexadecimal
    // 14, one sixteen and four.
    jg.A_LGrp(20);
    jg.A_Line(0, 0, 1, 0);
    jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
    EXPECT_EQ(Queue(jg)[0], u"lg14");
}

TEST_F(ModelWriter, SolidColourFollowsTheLineColourTen) {
    const struct {
        int a3, col, a8;
        std::u16string colourLine;
    } cases[] = {
        {-1, 10, 0, u"lc10 255"},  // its own RGB colour
        {-1, 5, 0, u"lc5"},        // its own line colour
        {10, 5, 77, u"lc10 77"},   // the caller's RGB colour
        {4, 10, 77, u"lc4"},       // the caller's line colour
    };
    for (const auto& c : cases) {
        TJGdata j;
        j.A_Col(c.col, 0);
        // Set in every row, so the row with line colour 5 shows that the RGB value is ignored
        // unless the colour is 10.
        j.A_SCol(255);
        j.A_Solid3(0, 0, 1, 0, 0, 1);
        j.S_Init();
        j.S_EntAll(-1, -1, c.a3, -1, -1, -1, -1, c.a8);
        // No "lt" line is expected: solids write no line type.
        EXPECT_EQ(Queue(j), (Lines{u"lg0", u"ly0", c.colourLine, u"sl 0 0 1 0 0 1"})) << c.a3;
    }
}

TEST_F(ModelWriter, ColourTenGivesLinesTheBareColourAndSolidsTheRgbValue) {
    jg.A_Line(0, 0, 1, 0);
    jg.A_Solid2(0, 0, 1, 1);
    jg.A_Line(0, 0, 2, 0);
    jg.A_Solid3(0, 0, 1, 0, 0, 1);
    jg.S_EntAll(-1, -1, 10, -1, -1, -1, -1, 255);
    // The colour of solids is remembered apart from that of lines. That is why the bare "lc10"
    // does not suppress "lc10 255", and why the second line needs no new "lc10" after the solid.
    const Lines expected = {u"lg0", u"ly0", u"lc10", u"lt1", u"0 0 1 0",
                            u"lc10 255", u"sl 0 0 1 1",
                            u"0 0 2 0",           // line colour 10 is still in force
                            u"sl 0 0 1 0 0 1"};   // and so is the solid colour
    EXPECT_EQ(Queue(jg), expected);
}

TEST_F(ModelWriter, AnEmptyModelWritesOnlyTheFrame) {
    // Nothing has been written since S_Init, so the closing group and layer cannot be suppressed,
    // not even when both are 0.
    const struct {
        bool zusun;
        int curLGrp, curLay;
        Lines expected;
    } cases[] = {
        {true, 0, 0, {u"bz", u"lg0", u"ly0"}},
        {false, 3, 10, {u"lg3", u"lyA"}},
    };
    for (const auto& c : cases) {
        TJGdata j;
        j.Zusun = c.zusun;
        j.CurLGrp = c.curLGrp;
        j.CurLay = c.curLay;
        j.S_Init();
        EscapeKey::Reset(-1);
        j.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
        EXPECT_EQ(Queue(j), c.expected);
        j.StopJwwGaibu();
        j.S_Init();
        j.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
        EXPECT_EQ(Queue(j), c.expected);
        // Covers both writers, as the count is not reset between them. Polls belong to index
        // positions and curve numbers, and an empty model has neither.
        EXPECT_EQ(EscapeKey::polls, 0);
    }
}

TEST_F(ModelWriter, WidthIsWrittenOnlyWhenTheHostSentOne) {
    for (bool widF : {false, true}) {
        TJGdata j;
        j.A_LGrp(2);
        j.A_Lay(5);
        j.A_Col(3, 0);
        j.A_Line(0, 0, 1, 0);
        j.A_Line(0, 0, 1, 0);
        // When set, the first line brings "lw0" even though its width is 0; the second line has
        // the same width and brings nothing.
        j.WidF = widF;
        j.S_Init();
        j.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
        Lines expected = {u"lg2", u"ly5", u"lc3", u"lt1"};
        if (widF) expected.push_back(u"lw0");
        expected.insert(expected.end(), {u"0 0 1 0", u"0 0 1 0", u"lg0", u"ly0"});
        EXPECT_EQ(Queue(j), expected) << widF;
    }
}

TEST_F(ModelWriter, TextTypeIsWrittenFromTheEntity) {
    // A typed text normally writes just its number, "cn3". Once its colour is overridden it has to
    // be written as free-size text, and the measures then come from this row: width 4, height 5
    // and spacing 0.5 with the new colour 8 give "cn0 4 5 0.5 8".
    jg.Mojisyu[3] = TJwwMojisyu{4, 5, 0.5, 6};
    jg.A_Mjs(3, 0, 0, 0, 0, 0);
    jg.A_Text(0, 0, 0, 1, 0, u"typed");
    jg.A_Mjs(0, 1.5, 2, 0.25, 9, 0);
    jg.A_Text(0, 0, 0, 1, 0, u"free");
    jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
    const Lines expected = {u"lg0", u"ly0", u"cn3", u"cc0", u"cn\"$<ＭＳ ゴシック>", u"ch 0 0 1 0 \"typed",
                            u"cn0 1.5 2 0.25 9", u"ch 0 0 1 0 \"free"};
    EXPECT_EQ(Queue(jg), expected);
    // StopJwwGaibu empties the queue but keeps both the entities and the memory of the last
    // written attributes. S_Init is needed as well, or the second run would leave out "lg0", "ly0"
    // and whatever else is unchanged.
    jg.StopJwwGaibu();
    jg.S_Init();
    jg.S_EntAll(-1, -1, 4, 2, 7, 8, -1, -1);  // a free colour; line overrides do not reach texts
    const Lines overridden = {u"lg0", u"ly0", u"cn0 4 5 0.5 8", u"cc0", u"cn\"$<ＭＳ ゴシック>",
                              u"ch 0 0 1 0 \"typed", u"cn0 1.5 2 0.25 8", u"ch 0 0 1 0 \"free"};
    EXPECT_EQ(Queue(jg), overridden);
}

TEST_F(ModelWriter, DimensionTakesItsAttributesFromItsThreeBlocks) {
    jg.A_Font(u"F");
    jg.A_Mbs(4);
    jg.A_Mjs(0, 2, 3, 0, 1, 0);
    // The distance between the two points, from (0, 0) to (3, 4), is the 5 that ends the expected
    // "cs" line.
    jg.A_Dim(0, 0, 3, 4, 1, 1, 1, 0, u"");
    TJwwEntDim& d = jg.EntDim[0];
    // The values 9 and 99 mark fields that must not reach the queue. Group 4, layer 6 and
    // attribute 2 come from the dimension itself, colour 5 and line type 3 from its line, and text
    // colour 7 from its text.
    d.att = TJwwEntAttr{0, 4, 6, 99, 99, 99, 2};
    d.lin.att = TJwwEntAttr{0, 9, 9, 5, 3, 0, 0};
    d.txt.att = TJwwEntAttr{0, 9, 9, 7, 99, 99, 0};
    jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
    const Lines expected = {u"lg4", u"ly6", u"lc5", u"lt3", u"cn0 2 3 0 7", u"cc4", u"cn\"$F",
                            u"z2", u"msg", u"0 0 3 4", u"cs 1 1 1 0 \"5", u"lg0", u"ly0"};
    EXPECT_EQ(Queue(jg), expected);
}

TEST_F(ModelWriter, StaleIndexEntriesAreSkipped) {
    jg.A_Line(0, 0, 1, 0);
    jg.A_Circle(0, 0, 1);
    GrowAppend(jg.EntNo, jg.EntN) = TJwwEntNo{kKindLine, 5};     // beyond the lines
    GrowAppend(jg.EntNo, jg.EntN) = TJwwEntNo{kKindCircle, -1};
    GrowAppend(jg.EntNo, jg.EntN) = TJwwEntNo{kKindSolidG, 0};   // an empty list
    GrowAppend(jg.EntNo, jg.EntN) = TJwwEntNo{-4, 0};
    // A skipped entry leaves no trace, not even attribute lines. The closing group and layer are
    // missing because 0 and 0 are already in force.
    const Lines expected = {u"lg0", u"ly0", u"lc1", u"lt1", u"0 0 1 0", u"ci 0 0 1"};
    jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
    EXPECT_EQ(Queue(jg), expected);
    jg.StopJwwGaibu();
    jg.S_Init();
    jg.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
    EXPECT_EQ(Queue(jg), expected);
}

TEST_F(ModelWriter, AfterWritingTheBuilderHoldsTheLastEntitysAttributes) {
    jg.A_LGrp(3);
    jg.A_Lay(4);
    jg.A_Col(6, 0);
    jg.A_Ltp(2, 0);
    jg.A_Line(0, 0, 1, 0);
    jg.CurLGrp = 7;
    jg.CurLay = 8;
    jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
    jg.A_Line(0, 0, 2, 0);
    // This line was added after the writing. Group 7 and layer 8 come from the closing commands,
    // not from the model line's 3 and 4, while colour 6 and line type 2 are still those of the
    // last entity.
    const TJwwEntAttr& a = jg.EntLine[1].att;
    EXPECT_EQ(a.LGrp, 7);
    EXPECT_EQ(a.Lay, 8);
    EXPECT_EQ(a.Col, 6);
    EXPECT_EQ(a.Ltp, 2);
}

// ---- polylines

TEST_F(ModelWriter, CurveLinesComeLastAsOneGroupPerCurve) {
    // Positions 0 and 2 form curve 1 with a circle between them. S_EntAllp writes the circle and
    // the plain line first and then joins the two between "pl" and "#"; S_EntAll ignores the curve
    // number and keeps index order.
    AddLine(0, 1);
    jg.A_Circle(0, 0, 5);
    AddLine(1, 1);
    AddLine(3, 0);
    jg.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
    EXPECT_EQ(Queue(jg), Join(kPrefix, {u"ci 0 0 5", u"3 0 4 0", u"pl", u"0 0 1 0", u"1 0 2 0", u"#"}));
    jg.StopJwwGaibu();
    jg.S_Init();
    jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
    EXPECT_EQ(Queue(jg), Join(kPrefix, {u"0 0 1 0", u"ci 0 0 5", u"1 0 2 0", u"3 0 4 0"}));
}

TEST_F(ModelWriter, CurvesAreWrittenInAscendingNumber) {
    struct L {
        int crv;
        // Start and end coincide, so no coordinate line is written for it. Its attribute lines
        // still are, and so are the "pl" and "#" of its curve.
        bool degenerate;
    };
    // In the second case curve 1 owns positions 1 and 3 and curve 3 owns 0 and 2, so the lines
    // starting at x = 1 and 3 come first. Number 2 has no lines and opens no group.
    const struct {
        const char* what;
        std::vector<L> lines;
        Lines body;  // after the first entity's attribute lines
    } cases[] = {
        {"one line of curve 5", {{5, false}}, {u"pl", u"0 0 1 0", u"#"}},
        {"curves 1 and 3, none 2", {{3, false}, {1, false}, {3, false}, {1, false}},
         {u"pl", u"1 0 2 0", u"3 0 4 0", u"#", u"pl", u"0 0 1 0", u"2 0 3 0", u"#"}},
        {"plain and negative numbers", {{-2, false}, {0, false}}, {u"0 0 1 0", u"1 0 2 0"}},
        {"curve of dropped lines", {{1, true}, {1, true}}, {u"pl", u"#"}},
        {"dropped line inside a curve", {{2, false}, {2, true}, {2, false}},
         {u"pl", u"0 0 1 0", u"2 0 3 0", u"#"}},
        {"plain line between curve lines", {{4, false}, {0, false}, {4, false}},
         {u"1 0 2 0", u"pl", u"0 0 1 0", u"2 0 3 0", u"#"}},
    };
    for (const auto& c : cases) {
        TJGdata j;
        for (std::size_t k = 0; k < c.lines.size(); ++k) {
            const double x = static_cast<double>(k);
            AppendLine(j, kPlain, c.lines[k].crv, x, 0, c.lines[k].degenerate ? x : x + 1, 0);
        }
        j.S_Init();
        j.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
        EXPECT_EQ(Queue(j), Join(kPrefix, c.body)) << c.what;
    }
}

TEST_F(ModelWriter, CurveLinesRepeatOnlyTheAttributesThatChange) {
    AddLine(0, 1);
    AddLine(1, 1);
    // A change of attributes does not split the curve: the new colour and attribute go inside the
    // group, just ahead of the line that needs them.
    jg.EntLine[1].att.Col = 2;
    jg.EntLine[1].att.Attr = 1;
    jg.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
    EXPECT_EQ(Queue(jg), Join(kPrefix, {u"pl", u"0 0 1 0", u"lc2", u"z1", u"1 0 2 0", u"#"}));
}

// ---- Escape

TEST_F(ModelWriter, EscapeAtTheStartLeavesOnlyTheClosingCommands) {
    for (bool closingSuppressed : {false, true}) {
        TJGdata j;
        for (int k = 0; k < 5; ++k) j.A_Line(0, 0, k + 1, 0);
        j.Zusun = true;
        j.S_Init();
        // Escape discards the whole queue, including what stood there before the writer was
        // called.
        j.S_Comment(u"queued before");
        // Makes group 0 and layer 0 the last written values. These survive the emptying of the
        // queue, so the closing commands are suppressed and nothing at all remains.
        if (closingSuppressed) {
            j.S_LGrp(0);
            j.S_Lay(0);
        }
        const Lines expected = closingSuppressed ? Lines{} : Lines{u"lg0", u"ly0"};
        EscapeKey::Reset(0);
        j.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
        EXPECT_EQ(Queue(j), expected);
        EXPECT_EQ(EscapeKey::polls, 1);
        if (closingSuppressed) {
            testing_support::TempDir dir;
            // Saving an empty queue still produces a file, holding the single line "hq".
            j.SaveTempFile(dir.File(u"JWC_TEMP.TXT"));
            EXPECT_EQ(testing_support::ReadBytes(dir.File(u"JWC_TEMP.TXT")), "hq\r\n");
        }
    }
}

TEST_F(ModelWriter, EscapeIsPolledBeforeEveryHundredthPosition) {
    for (int k = 0; k < 250; ++k) AddLine(k, 0);
    EscapeKey::Reset(-1, &jg);
    jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
    EXPECT_EQ(EscapeKey::polls, 3);
    // before positions 0, 100 and 200: the attribute lines and one line per position written
    EXPECT_EQ(EscapeKey::queueAtPoll, (std::vector<int>{0, 104, 204}));
    // Four attribute lines and 250 lines. The closing group and layer are already in force and add
    // nothing.
    EXPECT_EQ(jg.t_MemN, 254);
}

TEST_F(ModelWriter, EscapeLaterDiscardsEverythingWritten) {
    for (int k = 0; k < 250; ++k) AddLine(k, 0);
    // Makes the closing commands visible: group 1 differs from the 0 in force, and the change of
    // group brings "ly0" with it.
    jg.CurLGrp = 1;
    EscapeKey::Reset(2);  // down before position 200
    jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
    EXPECT_EQ(EscapeKey::polls, 3);
    EXPECT_EQ(Queue(jg), (Lines{u"lg1", u"ly0"}));
}

TEST_F(ModelWriter, PolylinePassPollsOncePerCurveNumber) {
    // 150 positions: curve lines of curves 2 and 5 among plain lines
    for (int k = 0; k < 150; ++k) AddLine(k, k % 30 == 7 ? 2 + (k % 60 == 7 ? 3 : 0) : 0);
    jg.CurLGrp = 1;
    // Numbers without lines, here 1, 3 and 4, are polled too. With pressAt 4, polls 0 and 1 cover
    // the positions and polls 2 and 3 curves 1 and 2, so the key is seen on the fifth poll.
    const struct {
        int pressAt, polls;
        bool interrupted;
    } cases[] = {
        {-1, 2 + 5, false},  // positions 0 and 100, then curves 1 to 5
        {1, 2, true},        // before position 100: no curve is polled
        {4, 5, true},        // before curve 3
        {6, 7, true},        // before curve 5, the last
    };
    for (const auto& c : cases) {
        // The same model is written in every case, so the queue and the remembered attributes of
        // the previous round must go first.
        jg.StopJwwGaibu();
        jg.S_Init();
        EscapeKey::Reset(c.pressAt, &jg);
        jg.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
        EXPECT_EQ(EscapeKey::polls, c.polls) << c.pressAt;
        if (c.interrupted) {
            EXPECT_EQ(Queue(jg), (Lines{u"lg1", u"ly0"})) << c.pressAt;
        } else {
            // the attribute lines, 145 plain lines, curve 2 of two lines, curve 5 of three, the closing
            EXPECT_EQ(jg.t_MemN, 4 + 145 + (1 + 2 + 1) + (1 + 3 + 1) + 2);
        }
    }
}

// ---- pass 2 against the quadratic algorithm it replaces

struct Overrides {
    // In the argument order of S_EntAllp. The reference reads neither a6 nor a7, as its models
    // hold no texts or dimensions.
    int a1, a2, a3, a4, a5, a6, a7, a8;
};

// Only -1 keeps the entity's own value; any other number replaces it.
int Pick(int override, int own) {
    return override == -1 ? own : override;
}
int PickLayer(int override, int own) {
    return override >= 0 && override <= 15 ? override : own;
}

// Fixes the order of the attribute commands and leaves the dropping of unchanged ones to the S_
// methods. Points and solids pass pen as false, because they write their colour differently and
// have no line type.
void RefLayerPen(TJGdata& jg, const TJwwEntAttr& att, const Overrides& o, bool pen) {
    jg.S_LGrp(PickLayer(o.a1, att.LGrp));
    jg.S_Lay(PickLayer(o.a2, att.Lay));
    if (!pen) return;
    jg.S_Col(Pick(o.a3, att.Col), 0);
    jg.S_Ltp(Pick(o.a4, att.Ltp), 0);
    jg.S_Wid(Pick(o.a5, att.Wid));
}

// The range test must come first, since it keeps pos from being used as an index when it is -1 or
// past the end.
bool IsLineOf(const TJGdata& jg, int pos, int crv) {
    return pos >= 0 && pos < jg.EntN && jg.EntNo[pos].yn == kKindLine && jg.EntLine[jg.EntNo[pos].no].CrvNo == crv;
}

// The value open carries the number of the unfinished curve from call to call, 0 meaning none. For
// curve 5 at positions 2 and 6, the first call writes "pl", sets open to 5 and returns early; the
// second gets next = -1, writes "#" and sets it back to 0.
void RefLineP(TJGdata& jg, int pos, int next, int& open, const Overrides& o) {
    const TJwwEntLine& l = jg.EntLine[jg.EntNo[pos].no];
    RefLayerPen(jg, l.att, o, true);
    if (l.CrvNo > 0 && l.CrvNo != open) {
        jg.S_PLineStart();
        open = l.CrvNo;
    }
    jg.S_Attr(l.att.Attr);
    jg.S_Line(l.x1, l.y1, l.x2, l.y2);
    if (next >= 0 && open > 0 && IsLineOf(jg, next, open)) return;
    if (open > 0) jg.S_PLineEnd();
    open = 0;
}

void RefOther(TJGdata& jg, int pos, const Overrides& o) {
    const int i = jg.EntNo[pos].no;
    switch (jg.EntNo[pos].yn) {
        case kKindCircle: {
            const TJwwEntCircle& e = jg.EntCirc[i];
            RefLayerPen(jg, e.att, o, true);
            jg.S_Attr(e.att.Attr);
            jg.S_Circle(e.cx, e.cy, e.cr);
            break;
        }
        case kKindPoint: {
            const TJwwEntPnt& e = jg.EntPnt[i];
            RefLayerPen(jg, e.att, o, false);
            jg.S_PCol(Pick(o.a3, e.att.Col), 0);
            jg.S_Wid(Pick(o.a5, e.att.Wid));
            jg.S_Attr(e.att.Attr);
            jg.S_Ten(e.px, e.py);
            break;
        }
        case kKindSolid2: {
            const TJwwEntSld2& e = jg.EntSld2[i];
            RefLayerPen(jg, e.att, o, false);
            // The RGB value comes from the same source as the colour 10 that asks for it: the
            // entity's Color without an override, a8 with one.
            if (o.a3 == -1) {
                if (e.att.Col == 10) {
                    jg.S_SCol(e.Color);
                } else {
                    jg.S_Col(e.att.Col, 0);
                }
            } else if (o.a3 == 10) {
                jg.S_SCol(o.a8);
            } else {
                jg.S_Col(o.a3, 0);
            }
            jg.S_Wid(Pick(o.a5, e.att.Wid));
            jg.S_Attr(e.att.Attr);
            jg.S_Solid2(e.x1, e.y1, e.x2, e.y2);
            break;
        }
        default: break;  // blocks
    }
}

// S_EntAllp as first described: pass 2 scans the whole index once per curve number.
void QuadraticEntAllp(TJGdata& jg, const Overrides& o) {
    if (jg.Zusun) jg.SendMem(u"bz");
    bool stopped = false;
    int open = 0;
    int highest = 0;
    for (int i = 0; i < jg.EntN; ++i) {
        // The remainder is tested first, so the key is polled only at positions 0, 100, 200 and so
        // on. Extra polls would spoil the comparison of counts.
        if (i % 100 == 0 && MyFunc::EscPressed()) {
            stopped = true;
            break;
        }
        if (jg.EntNo[i].yn != kKindLine) {
            RefOther(jg, i, o);
        } else if (jg.EntLine[jg.EntNo[i].no].CrvNo <= 0) {
            RefLineP(jg, i, -1, open, o);
        } else {
            highest = std::max(highest, jg.EntLine[jg.EntNo[i].no].CrvNo);
        }
    }
    if (!stopped && highest > 0) {
        for (int c = 1; c <= highest; ++c) {
            // Polled before looking for lines, so a curve number that has none still costs one
            // poll.
            if (MyFunc::EscPressed()) {
                stopped = true;
                break;
            }
            open = 0;
            for (int i = 0; i < jg.EntN; ++i) {
                if (!IsLineOf(jg, i, c)) continue;
                // Looks ahead for the curve's next line, skipping whatever lies between. Reaching
                // EntN becomes -1, which tells RefLineP to close the group.
                int j = i + 1;
                while (j < jg.EntN && !IsLineOf(jg, j, c)) ++j;
                RefLineP(jg, i, j < jg.EntN ? j : -1, open, o);
            }
        }
    }
    // Must come before the closing commands, which would otherwise be thrown away with the rest.
    if (stopped) jg.StopJwwGaibu();
    jg.S_LGrp(jg.CurLGrp);
    jg.S_Lay(jg.CurLay);
}

// A small random model of lines (with random curve numbers, some degenerate), circles, points,
// solids and blocks, in random order and with attributes from small sets so that suppression matters.
void BuildRandomModel(TJGdata& jg, std::mt19937& rng) {
    // Each listed value is equally likely, so repeating one raises its weight: {0, 0, 0, 0, 1}
    // gives 1 in a fifth of the draws.
    auto pick = [&](std::initializer_list<int> values) {
        return *(values.begin() + std::uniform_int_distribution<int>(0, int(values.size()) - 1)(rng));
    };
    auto attr = [&] {
        return TJwwEntAttr{0, pick({0, 1}), pick({0, 2}), pick({1, 2, 10}), pick({1, 2}), pick({0, 3}),
                           pick({0, 1, 16})};
    };
    // Up to 320 entities gives at most four polls in the first pass, at positions 0, 100, 200 and
    // 300.
    const int n = std::uniform_int_distribution<int>(0, 320)(rng);
    const int highest = pick({0, 1, 3, 12});
    for (int k = 0; k < n; ++k) {
        const int kind = std::uniform_int_distribution<int>(0, 9)(rng);
        const double x = k;
        if (kind < 6) {
            int crv = 0;
            if (highest > 0 && pick({0, 1, 1})) crv = std::uniform_int_distribution<int>(1, highest)(rng);
            // Overrides the choice above in about a fifth of the lines. A negative number must be
            // treated like 0, as a plain line.
            if (pick({0, 0, 0, 0, 1})) crv = -1;
            const bool degenerate = pick({0, 0, 0, 0, 0, 1});
            AppendLine(jg, attr(), crv, x, 0, degenerate ? x : x + 1, degenerate ? 0 : pick({0, 1}));
        } else if (kind == 6) {
            GrowAppend(jg.EntNo, jg.EntN) = TJwwEntNo{kKindCircle, jg.EntCircN};
            GrowAppend(jg.EntCirc, jg.EntCircN) = TJwwEntCircle{attr(), x, 0, double(pick({0, 2}))};
        } else if (kind == 7) {
            GrowAppend(jg.EntNo, jg.EntN) = TJwwEntNo{kKindPoint, jg.EntPntN};
            GrowAppend(jg.EntPnt, jg.EntPntN) = TJwwEntPnt{attr(), x, 1};
        } else if (kind == 8) {
            GrowAppend(jg.EntNo, jg.EntN) = TJwwEntNo{kKindSolid2, jg.EntSld2N};
            GrowAppend(jg.EntSld2, jg.EntSld2N) = TJwwEntSld2{attr(), pick({0, 255}), x, 0, x + 1, 1};
        } else {
            // Blocks write nothing but do take up an index position, so they shift where the polls
            // fall.
            GrowAppend(jg.EntNo, jg.EntN) = TJwwEntNo{kKindBlock, jg.EntBlkN};
            GrowAppend(jg.EntBlk, jg.EntBlkN) = TJwwEntBlk{attr(), x, 0, u"B"};
        }
    }
    jg.Zusun = pick({0, 1});
    jg.WidF = pick({0, 1});
    jg.CurLGrp = pick({0, 1});
    jg.CurLay = pick({0, 2});
}

TEST_F(ModelWriter, PolylinePassMatchesTheQuadraticAlgorithm) {
    for (unsigned seed = 1; seed <= 400; ++seed) {
        std::mt19937 rng(seed);
        TJGdata fast;
        TJGdata slow;
        BuildRandomModel(fast, rng);
        // A fresh generator with the same seed makes the second model identical to the first. The
        // original rng has moved on by now and supplies the overrides and the key press.
        std::mt19937 again(seed);
        BuildRandomModel(slow, again);
        auto pick = [&](std::initializer_list<int> values) {
            return *(values.begin() + std::uniform_int_distribution<int>(0, int(values.size()) - 1)(rng));
        };
        const Overrides o{pick({-1, -1, 16, 1}), pick({-1, -1, 3}), pick({-1, -1, 4, 10}), pick({-1, -1, 2}),
                          pick({-1, -1, 6}), -1, -1, pick({0, 77})};
        // Three of the ten values are -1, so about a third of the seeds run to the end for
        // certain; a large number may also lie beyond the last poll.
        const int press = pick({-1, -1, -1, 0, 1, 2, 3, 4, 5, 8});
        fast.S_Init();
        slow.S_Init();
        EscapeKey::Reset(press);
        fast.S_EntAllp(o.a1, o.a2, o.a3, o.a4, o.a5, o.a6, o.a7, o.a8);
        // Has to be saved before the next Reset sets the counter back to 0 for the reference.
        const int fastPolls = EscapeKey::polls;
        EscapeKey::Reset(press);
        QuadraticEntAllp(slow, o);
        ASSERT_EQ(Queue(fast), Queue(slow)) << "seed " << seed;
        ASSERT_EQ(fastPolls, EscapeKey::polls) << "seed " << seed;
    }
}

TEST_F(ModelWriter, HugeCurveNumbersAreGroupedInOrder) {
    AddLine(0, 900000);
    AddLine(1, 7);
    AddLine(2, 900000);
    EscapeKey::Reset(-1);
    jg.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
    // One poll for position 0 and one for each number up to the highest, although only 7 and
    // 900000 have lines.
    EXPECT_EQ(EscapeKey::polls, 1 + 900000);
    EXPECT_EQ(Queue(jg), Join(kPrefix, {u"pl", u"1 0 2 0", u"#", u"pl", u"0 0 1 0", u"2 0 3 0", u"#"}));
}

}  // namespace
