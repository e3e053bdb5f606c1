/*
 * Checks how drawing text files turn into a TJGdata model, from single records up to whole files
 * in several encodings. A test hands bytes to the fixture, which writes them to a temporary file,
 * reads that file into a model and checks the model's invariants; the test then compares the
 * fields it cares about. When the model was still untouched, the fixture reads the file again with
 * threads and tiny pieces and wants an identical dump, so small tests cover both ways of reading.
 * Reading adds to a model, so table-driven tests take a new one for each row. Files without a byte
 * order mark are decoded by the code page the fixture sets before each test.
 */
#include "gaibu/JwwGaibu.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TestFiles.h"
#include "bench/ModelDump.h"
#include "bench/SyntheticFile.h"
#include "gaibu/detail/ReadPlan.h"
#include "fuzz/ModelInvariants.h"
#include "platform/Files.h"

using namespace JwwGaibu;
using testing_support::ModelInvariantViolation;

namespace {

// File contents are byte strings: CR LF after every line, as the host writes them.
std::string Lines(std::initializer_list<std::string_view> lines) {
    // An empty list gives an empty file, while an empty string in the list gives a blank line of
    // just CR LF.
    std::string out;
    for (std::string_view line : lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

// The bytes of a literal, NUL bytes included.
template <std::size_t N>
std::string Bytes(const char (&s)[N]) {
    // N also counts the NUL the compiler puts at the end, so N - 1 drops that one and keeps those
    // inside. Passing s without a length would stop at the first NUL, which for UTF-16 text comes
    // after one or two bytes.
    return std::string(s, N - 1);
}

using Order = std::vector<std::pair<int, int>>;

// Gives the entities in file order as pairs of kind and index within that kind's own list. A line,
// a circle and a line give {line, 0}, {circle, 0}, {line, 1}. The loop stops at EntN and not at
// EntNo.size(), because the list grows in blocks of a thousand and its tail is unused.
Order OrderOf(const TJGdata& jg) {
    Order out;
    for (int i = 0; i < jg.EntN; ++i) out.emplace_back(jg.EntNo[i].yn, jg.EntNo[i].no);
    return out;
}

// Base of the tests here: one temporary folder and one code page per test. GoogleTest builds a new
// fixture object for each test, so no file is carried from one test to the next.
class Reader : public ::testing::Test {
protected:
    void SetUp() override { platform::SetAnsiCodePage(932); }  // the host's code page everywhere
    // The code page is set through a free function and is not held by the fixture, so it has to be
    // handed back here.
    void TearDown() override { platform::SetAnsiCodePage(0); }

    // The name is the same on each call, so a second write in a test replaces the first file. A
    // test that reads two files in a row relies on this: the first one's records must not be read
    // again.
    std::u16string Write(std::string_view bytes) {
        const std::u16string path = dir_.File(u"JWC_TEMP.TXT");
        testing_support::WriteBytes(path, bytes);
        return path;
    }
    // Reads the bytes into jg and checks the result in two ways. It may be called again on the
    // same model, but then the comparison with the threaded read is left out: that read starts
    // from an empty model and would lack what jg already held.
    void Read(TJGdata& jg, std::string_view bytes) {
        const std::u16string path = Write(bytes);
        // into a fresh model, the same model whatever the plan: in pieces of a few bytes, with
        // threads reading ahead
        const bool fresh = model_dump::DumpOf(jg) == model_dump::DumpOf(TJGdata{});
        // Whether jg was fresh has to be settled before this call, since the call changes jg.
        jg.OpenTempFile(path);
        if (fresh) {
            TJGdata ahead;
            // Three threads and pieces of 24 bytes: many records in these tests are longer than a
            // piece, so the cuts fall inside numbers, multi-byte characters and CR LF pairs, and
            // the reader has to join them again.
            detail::OpenTempFileWith(ahead, path, platform::BatchPlan{3, 24});
            EXPECT_EQ(model_dump::DumpOf(ahead), model_dump::DumpOf(jg)) << "read with threads in pieces of 24 bytes";
        }
        // An empty string means that no invariant is broken; otherwise the text itself shows up in
        // the failure message.
        EXPECT_EQ(ModelInvariantViolation(jg), "");
    }

    testing_support::TempDir dir_;
};

// A file and what it must leave in the model.
struct StateCase {
    // Printed through SCOPED_TRACE, so a failure inside the shared loop tells which row it came
    // from.
    const char* name;
    std::string file;
    // Runs after the file is read. An ASSERT in here returns from the lambda alone, so the rows
    // that follow still run.
    std::function<void(const TJGdata&)> check;
};

class ReaderCases : public Reader {
protected:
    void Run(const std::vector<StateCase>& cases) {
        for (const StateCase& c : cases) {
            SCOPED_TRACE(c.name);
            // A new model for each row: values from the row before would hide a missing default,
            // and a used model would also skip the threaded read.
            TJGdata jg;
            Read(jg, c.file);
            c.check(jg);
        }
    }
};

// A record with a fixed number of values is taken as a whole or not at all. With one value
// missing, the defaults stay: scales of 1.0, a width of 3.0 for text type 1, colour values of 0.
// The axis angle differs in that a bare "hk" is accepted and gives 0.
TEST_F(ReaderCases, ReadsTheHeaderRecords) {
    Run({
        {"axis angle", Lines({"hk 30"}), [](const TJGdata& jg) { EXPECT_EQ(jg.Jikukaku, 30.0); }},
        {"axis angle without a value", Lines({"hk"}),
         [](const TJGdata& jg) { EXPECT_EQ(jg.Jikukaku, 0.0); }},
        {"sixteen scales", Lines({"hs 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 99"}),
         [](const TJGdata& jg) {
             // Scales are stored from index 0, so value j + 1 lands in slot j. The seventeenth
             // value, 99, has no slot and is ignored.
             for (int j = 0; j < 16; ++j) EXPECT_EQ(jg.LGrpScale[j], j + 1.0) << j;
         }},
        {"fifteen scales change nothing", Lines({"hs 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15"}),
         [](const TJGdata& jg) {
             for (double s : jg.LGrpScale) EXPECT_EQ(s, 1.0);
         }},
        {"sheet", Lines({"hzs 420 297.5"}),
         [](const TJGdata& jg) {
             EXPECT_EQ(jg.ZumenXsize, 420.0);
             EXPECT_EQ(jg.ZumenYsize, 297.5);
         }},
        {"text types",
         Lines({"hcw 1 2 3 4 5 6 7 8 9 10", "hch 11 12 13 14 15 16 17 18 19 20",
                "hcd 21 22 23 24 25 26 27 28 29 30", "hcc 31 32 33 34 35 36 37 38 39 40"}),
         [](const TJGdata& jg) {
             // Text types count from 1, and each of the four records fills one field of all ten
             // types. Type 3, for example, ends up with W 3, H 13, D 23 and C 33.
             for (int k = 1; k <= 10; ++k) {
                 EXPECT_EQ(jg.Mojisyu[k].W, k) << k;
                 EXPECT_EQ(jg.Mojisyu[k].H, 10.0 + k) << k;
                 EXPECT_EQ(jg.Mojisyu[k].D, 20.0 + k) << k;
                 EXPECT_EQ(jg.Mojisyu[k].C, 30 + k) << k;
             }
         }},
        {"nine text widths change nothing", Lines({"hcw 1 2 3 4 5 6 7 8 9"}),
         [](const TJGdata& jg) { EXPECT_EQ(jg.Mojisyu[1].W, 3.0); }},
        {"bz", Lines({"bz"}), [](const TJGdata& jg) { EXPECT_TRUE(jg.Zusun); }},
        {"area", Lines({"hn -1 -2 3.5 4"}),
         [](const TJGdata& jg) {
             EXPECT_EQ(jg.AreaX1, -1.0);
             EXPECT_EQ(jg.AreaY1, -2.0);
             EXPECT_EQ(jg.AreaX2, 3.5);
             EXPECT_EQ(jg.AreaY2, 4.0);
         }},
        {"colour values", Lines({"hrgb 1 2 3 4 5 6 7 8"}),
         [](const TJGdata& jg) {
             // Colours count from 1 as well; slot 9 keeps its 0 because the record ends after
             // eight values.
             for (int k = 1; k <= 8; ++k) EXPECT_EQ(jg.RGB[k], k);
             EXPECT_EQ(jg.RGB[9], 0);
         }},
        {"seven colour values change nothing", Lines({"hrgb 1 2 3 4 5 6 7"}),
         [](const TJGdata& jg) { EXPECT_EQ(jg.RGB[1], 0); }},
        {"file name with blanks", Lines({"file=C:\\\x90\x7d\x96\xca\\\x90\x7d\x96\xca 1.zumen"}),
         [](const TJGdata& jg) { EXPECT_EQ(jg.ZumenFile, u"C:\\図面\\図面 1.zumen"); }},
        {"file= anywhere in t0 drops t0's first five characters", Lines({"hkfile=x 1"}),
         [](const TJGdata& jg) {
             // The first token is "hkfile=x". Cutting five characters, the length of "file=", from
             // its start leaves "e=x", and the next token is joined to it with a blank. The angle
             // stays 0 because the test for "file=" comes before the one for "hk".
             EXPECT_EQ(jg.ZumenFile, u"e=x 1");
             EXPECT_EQ(jg.Jikukaku, 0.0);
         }},
    });
}

// The record carries 420 values, more than the 356 slots compared below. The surplus must neither
// disturb the stored values nor break the invariants that Read checks.
TEST_F(Reader, KeepsColourValuesWithinTheirTable) {
    std::string line = "hrgb";
    for (int k = 1; k <= 420; ++k) line.append(" ").append(std::to_string(k));
    TJGdata jg;
    Read(jg, Lines({line}));
    // ASSERT stops at the first wrong slot, where EXPECT could print hundreds of failures for one
    // shift.
    for (int k = 1; k <= 356; ++k) ASSERT_EQ(jg.RGB[k], k) << k;
}

// The digit after "lg" or "ly" is hexadecimal, and a value after it becomes the state of that
// group or layer. A layer record applies to the group named last, so the order of the records
// matters.
TEST_F(ReaderCases, ReadsLayerGroupsAndLayers) {
    Run({
        {"states and first occurrence", Lines({"lg3 2", "ly5 1", "lgB 7", "lyC 9"}),
         [](const TJGdata& jg) {
             EXPECT_EQ(jg.LGrpStat[3], 2);
             // Layer states lie in one flat table with 16 layers per group: group 3, layer 5 is
             // entry 53, and group 11, layer 12 is entry 188.
             EXPECT_EQ(jg.LayStat[3 * 16 + 5], 1);
             EXPECT_EQ(jg.LGrpStat[11], 7);
             EXPECT_EQ(jg.LayStat[11 * 16 + 12], 9);
             EXPECT_EQ(jg.CurLGrp, 3);
             EXPECT_EQ(jg.CurLay, 5);
         }},
        {"hexadecimal digits", Lines({"lgA", "ci 0 0 1", "lgf", "ci 0 0 1", "lgx", "ci 0 0 1", "lg", "ci 0 0 1"}),
         [](const TJGdata& jg) {
             // Both cases of the digit work. A character that is no hexadecimal digit, or no digit
             // at all, selects group 0 and does not keep the group before it. The current group
             // stays 10, from the first record.
             ASSERT_EQ(jg.EntCircN, 4);
             EXPECT_EQ(jg.EntCirc[0].att.LGrp, 10);
             EXPECT_EQ(jg.EntCirc[1].att.LGrp, 15);
             EXPECT_EQ(jg.EntCirc[2].att.LGrp, 0);
             EXPECT_EQ(jg.EntCirc[3].att.LGrp, 0);
             EXPECT_EQ(jg.CurLGrp, 10);
         }},
        {"a record with four tokens is no bare line", Lines({"ly2 1 2 3"}),
         [](const TJGdata& jg) {
             // Four tokens would make a bare line if no code claimed the record. "ly" claims it
             // first, and the value 1 goes to layer 2 of group 0.
             EXPECT_EQ(jg.EntN, 0);
             EXPECT_EQ(jg.LayStat[2], 1);
         }},
        {"names", Lines({"lg3", "lgn \x90\xdd\x94\xf5   1", "ly4", "lyn\"  wall  A", "lgn"}),
         [](const TJGdata& jg) {
             EXPECT_EQ(jg.LGrpName[3], u"");  // the last "lgn" had no name
             // A quote right after the code keeps the rest of the line as it stands, with both
             // double blanks. Without a quote, runs of blanks shrink to one between tokens, as the
             // next row shows.
             EXPECT_EQ(jg.LayName[3 * 16 + 4], u"  wall  A");
         }},
        {"a name after a blank begins with one", Lines({"lg3", "lgn \x90\xdd\x94\xf5   1"}),
         [](const TJGdata& jg) { EXPECT_EQ(jg.LGrpName[3], u" 設備 1"); }},
    });
}

// The model's current values come from the first record of a kind, while an entity takes the
// latest one before it. For the font, an empty name does not count as the first, and the name may
// follow either "$" or a quote and "$".
TEST_F(ReaderCases, TakesTheCurrentValuesFromTheFirstRecordOfEachKind) {
    Run({
        {"pen colour", Lines({"lc2", "lc5", "ci 0 0 1"}),
         [](const TJGdata& jg) {
             // Of "lc2" and "lc5", the first sets the current colour and the second colours the
             // circle.
             EXPECT_EQ(jg.CurCol, 2);
             EXPECT_EQ(jg.EntCirc[0].att.Col, 5);
         }},
        {"line type and width", Lines({"lt3", "lw4", "lt6", "lw7", "ci 0 0 1"}),
         [](const TJGdata& jg) {
             EXPECT_EQ(jg.CurLtp, 3);
             EXPECT_EQ(jg.CurWid, 4);
             EXPECT_EQ(jg.EntCirc[0].att.Ltp, 6);
             EXPECT_EQ(jg.EntCirc[0].att.Wid, 7);
             // Set as soon as the file holds a width record; the next row shows that it stays
             // false without one.
             EXPECT_TRUE(jg.WidF);
         }},
        {"no width record", Lines({"lc1"}), [](const TJGdata& jg) { EXPECT_FALSE(jg.WidF); }},
        {"free text size from the first cn0", Lines({"cn0 1.5 2.5 0.5 4", "cn3", "cn0 7 8 9 6"}),
         [](const TJGdata& jg) {
             // The first text type is 0, so its own four values become the current sizes. The
             // second "cn0" may still shape later texts but leaves these fields alone.
             EXPECT_EQ(jg.CurMjs, 0);
             EXPECT_EQ(jg.CurMjsW, 1.5);
             EXPECT_EQ(jg.CurMjsH, 2.5);
             EXPECT_EQ(jg.CurMjsD, 0.5);
             EXPECT_EQ(jg.CurMjsC, 4);
         }},
        {"first text type without sizes", Lines({"cn3", "cn0 7 8 9 6"}),
         [](const TJGdata& jg) {
             // Here the first record names type 3 and has no sizes. The "cn0" after it comes too
             // late, so width 2.0 and colour 1 are the model's defaults.
             EXPECT_EQ(jg.CurMjs, 3);
             EXPECT_EQ(jg.CurMjsW, 2.0);
             EXPECT_EQ(jg.CurMjsC, 1);
         }},
        {"cn0 with three values", Lines({"cn0 7 8 9"}),
         [](const TJGdata& jg) {
             // Type 0 is taken even with a value missing, but its sizes need all four, so the
             // width keeps its default of 2.0.
             EXPECT_EQ(jg.CurMjs, 0);
             EXPECT_EQ(jg.CurMjsW, 2.0);
         }},
        {"first non-empty font", Lines({"cn$", "cn\"$\x82\x6c\x82\x72 \x96\xbe\x92\xa9", "cn$Arial"}),
         [](const TJGdata& jg) { EXPECT_EQ(jg.CurFont, u"ＭＳ 明朝"); }},
        {"numbers out of range", Lines({"lc99999999999999999999", "lt-3", "hk 1e400"}),
         [](const TJGdata& jg) {
             // Numbers too large for their type read as 0 and are not clamped: twenty nines
             // overflow an integer, and 1e400 lies beyond the largest double. A negative number is
             // taken as written.
             EXPECT_EQ(jg.CurCol, 0);
             EXPECT_EQ(jg.CurLtp, -3);
             EXPECT_EQ(jg.Jikukaku, 0.0);
         }},
    });
}

// Layer group, layer, pen, line type and width stay in force until changed. The picked point
// number and the attribute bits apply to the next entity alone.
TEST_F(Reader, GivesEachEntityTheAttributesBeforeIt) {
    TJGdata jg;
    Read(jg, Lines({"lg2", "ly7", "lc3", "lt4", "lw5", "hhp12ci", "z1", "z1", "z3", "ci 0 0 1", "ci 0 0 2",
                    "hhp5", "z2", "z5", "pn6", "pt 1 2", "lc10 255", "sl 0 0 1 1", "lc10", "lc11",
                    "sl 0 0 1 1"}));
    ASSERT_EQ(jg.EntCircN, 2);
    const TJwwEntAttr& a = jg.EntCirc[0].att;
    EXPECT_EQ(a.LGrp, 2);
    EXPECT_EQ(a.Lay, 7);
    EXPECT_EQ(a.Col, 3);
    EXPECT_EQ(a.Ltp, 4);
    EXPECT_EQ(a.Wid, 5);
    EXPECT_EQ(a.IPNo, 12);
    // Record zN sets bit N - 1, and the bits are combined with "or": z1, z1, z3 give 1 | 1 | 4 =
    // 5. Adding them would give 6.
    EXPECT_EQ(a.Attr, 5);  // bit 1 once, bit 4
    // The first circle used up the picked point and the bits, so the second starts with none
    // although no record cleared them.
    EXPECT_EQ(jg.EntCirc[1].att.IPNo, 0);
    EXPECT_EQ(jg.EntCirc[1].att.Attr, 0);
    ASSERT_EQ(jg.EntPntN, 1);
    EXPECT_EQ(jg.EntPnt[0].att.IPNo, 5);
    EXPECT_EQ(jg.EntPnt[0].att.Attr, 2 + 16);
    EXPECT_EQ(jg.EntPnt[0].att.Col, 6);  // the point colour, not the pen colour
    ASSERT_EQ(jg.EntSld2N, 2);
    // "lc10" with a value sets the solid colour beside the pen colour, which becomes 10 for this
    // solid.
    EXPECT_EQ(jg.EntSld2[0].Color, 255);
    EXPECT_EQ(jg.EntSld2[0].att.Col, 10);
    EXPECT_EQ(jg.EntSld2[1].Color, 255);  // "lc10" alone keeps the solid colour
    EXPECT_EQ(jg.EntSld2[1].att.Col, 11);
}

// A "cc" record reads one digit: "cc37" gives 3, and 9, a letter or nothing gives 0. An "hhp"
// record takes its number when nothing or a known suffix such as "ln" or "ch" follows; "hhp3-"
// gives 0.
TEST_F(Reader, ReadsTextCodesAndPickedPoints) {
    const struct {
        const char* record;
        int mbs;
        int ipno;
    } cases[] = {
        {"cc7", 7, 0}, {"cc9", 0, 0}, {"cc", 0, 0}, {"ccx", 0, 0}, {"cc37", 3, 0},
        {"hhp12", 0, 12}, {"hhp12ln", 0, 12}, {"hhp7ch", 0, 7}, {"hhp3-", 0, 0}, {"hhp", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        TJGdata jg;
        // The leading "cc5" tells a reset from a record that was ignored: "cc9" must leave 0, not
        // 5.
        Read(jg, Lines({"cc5", c.record, "ch 0 0 1 0 x"}));
        ASSERT_EQ(jg.EntTextN, 1);
        // The second letter tells the two groups of rows apart. The "hhp" rows do not touch the
        // text code, so there the 5 of the leading record is expected and mbs is not used.
        EXPECT_EQ(jg.EntText[0].cc, c.record[1] == 'c' ? c.mbs : 5);
        EXPECT_EQ(jg.EntText[0].att.IPNo, c.ipno);
    }
}

// A point is stored when its number lies between 1 and 99 and both coordinates are present. The
// suffix after the number decides sta: nothing 0, "-" 1, "ln" 2, "ci" 3, "ch" 4.
TEST_F(Reader, ReadsIndicatedPoints) {
    TJGdata jg;
    Read(jg, Lines({"hp1 10 20", "hp2ln 30 40", "hp3- 50 60", "hp4ci 1 1", "hp5ch 2 2", "hp0 1 2",
                    "hp100 1 2", "hp6 7", "hp99 -1.5 2", "hp1 11 21"}));
    // Point 1 appears twice in the file, and the later record, 11 and 21, must win.
    const struct {
        int n;
        double x, y;
        int sta;
    } points[] = {{1, 11, 21, 0}, {2, 30, 40, 2}, {3, 50, 60, 1}, {4, 1, 1, 3}, {5, 2, 2, 4}, {99, -1.5, 2, 0}};
    for (const auto& p : points) {
        SCOPED_TRACE(p.n);
        EXPECT_TRUE(jg.IPoints[p.n].flg);
        EXPECT_EQ(jg.IPoints[p.n].x, p.x);
        EXPECT_EQ(jg.IPoints[p.n].y, p.y);
        EXPECT_EQ(jg.IPoints[p.n].sta, p.sta);
    }
    EXPECT_FALSE(jg.IPoints[0].flg);
    EXPECT_FALSE(jg.IPoints[6].flg);  // too few values
    // Counts accepted records and not filled slots: six slots are set, but the file has seven
    // valid records. Numbers 0 and 100 and the short "hp6" add nothing.
    EXPECT_EQ(jg.IPointN, 7);         // "hp1" counted twice
    EXPECT_EQ(jg.EntN, 0);
}

// Which entities a line makes: the dispatch order and the fall-through to the bare line.
TEST_F(Reader, DispatchesByCodeAndTokenCount) {
    // Token counts include the code, so "ci 1 2 3" has four. A circle needs exactly four and an
    // arc at least eight; five or seven make nothing. Solids take five, seven, or nine and more.
    // When no code claims a record and it has exactly four tokens, it becomes a bare line. A blank
    // at the end of the line adds an empty token, which is enough to change the outcome.
    const struct {
        const char* line;
        // Empty when the record must leave no entity, either because a code took it or because its
        // count fits nothing.
        Order order;
    } cases[] = {
        {"ci 1 2 3", {{kKindCircle, 0}}},
        {"ci 1 2 3 ", {}},  // the trailing blank makes a fifth, empty token
        {"ci 0 0 5 0", {}},
        {"ci 0 0 5 0 90 1", {}},
        {"ci 0 0 5 0 90 1 0", {{kKindArc, 0}}},
        {"Ci 1 2 3", {{kKindLine, 0}}},  // codes are case-sensitive
        {"pt 1 2", {{kKindPoint, 0}}},
        {"pt 1 2 3", {{kKindLine, 0}}},
        {"pt 1 2 3 4", {}},
        {"pt 1 2 3 4 5", {{kKindMark, 0}}},
        {"ch 1 2 3", {{kKindLine, 0}}},
        {"ch 1 2 3 4", {}},
        {"c2 1 2 3 4 x", {{kKindText, 0}}},
        {"cx 1 2 3 4 x", {}},
        {"BL 1 2", {}},
        {"BL 1 2 name", {{kKindBlock, 0}}},
        {"sl 1 2 3", {{kKindLine, 0}}},
        {"sl 1 2 3 4", {{kKindSolid2, 0}}},
        {"sl 1 2 3 4 5", {}},
        {"sl 1 2 3 4 5 6", {{kKindSolid3, 0}}},
        {"sl 1 2 3 4 5 6 7", {}},
        {"sl 1 2 3 4 5 6 7 8", {{kKindSolid4, 0}}},
        {"sc 1 2 3 4 5 6 7", {}},
        {"sc 1 2 3 4 5 6 7 8", {{kKindSolidC, 0}}},
        {"se 1 2 3 4 5 6 7 8", {{kKindSolidE, 0}}},
        {"so 1 2 3 4 5 6 7 8", {{kKindSolidO, 0}}},
        {"sg 1 2 3 4 5 6 7 8", {{kKindSolidG, 0}}},
        {"sg 1 2 3", {{kKindLine, 0}}},
        {"hs 1 2 3", {{kKindLine, 0}}},    // a header code with too few values
        {"hn 1 2 3", {{kKindLine, 0}}},
        {"hk 1 2 3", {}},                  // taken by "hk"
        {"lc 1 2 3", {}},                  // "lc" takes any count
        {"hp1 2 3 4", {}},                 // "hp" with at least three tokens
        {"msg 1 2 3", {}},
        {"msgx 1 2 3", {{kKindLine, 0}}},  // "msg", "pl", "bz" and "z1" must be the whole code
        {"plx 1 2 3", {{kKindLine, 0}}},
        {"bzz 1 2 3", {{kKindLine, 0}}},
        {"z12 1 2 3", {{kKindLine, 0}}},
        {"z6 1 2 3", {{kKindLine, 0}}},
        {"hhx 1 2 3", {{kKindLine, 0}}},
        {"pl 1 2 3", {}},
        {"z1 1 2 3", {}},
        {"# 1 2 3", {}},
        {"pn 1 2 3", {}},
        {"cn 1 2 3", {}},
        {"cc 1 2 3", {}},
        {"lgn 1 2 3", {}},
        {"hhp 1 2 3", {}},
        // "ci", "pt" and "sl" as the reader takes them from the bytes of a short line, and around it
        {"ci\t1  2 3", {{kKindCircle, 0}}},
        {"ci 1 2 3\t", {}},
        {"ci 1 2 3 4 5 6 7 8", {{kKindArc, 0}}},    // nine tokens, the most taken from the bytes
        {"ci 1 2 3 4 5 6 7 8 9", {{kKindArc, 0}}},  // ten: the general way
        {"ci 1 2 3\x01", {{kKindCircle, 0}}},
        {"ci 1 2 \"3", {{kKindCircle, 0}}},
        {"ci 1.00000000000000000000000000000 2.00000000000000000000000000000 3", {{kKindCircle, 0}}},
        {"pt 1 2 3 4 5 6 7 8 9 10", {{kKindMark, 0}}},
        {"pt  1\t2", {{kKindPoint, 0}}},
        {"sl 1 2 3 4 5 6 7 8 9", {{kKindSolid4, 0}}},
        {"sl 1 2 3 4 5 6 7 8 ", {{kKindSolid4, 0}}},  // an empty tenth token changes nothing
        {"1 2 3 4", {{kKindLine, 0}}},
        // four numbers in every shape the reader takes apart from the general way, and around it
        {"1 2 3 4 ", {}},  // a fifth, empty token
        {"1 2 3 4\t", {}},
        {" \t1 2 3 4", {{kKindLine, 0}}},
        {"1\t2  3 \t 4", {{kKindLine, 0}}},
        {"-1 +2 .3 4", {{kKindLine, 0}}},
        {"1 2 3", {}},
        {"1 2 3 4 5", {}},
        {"1 2 3 4\x01", {{kKindLine, 0}}},  // the control character is dropped
        {"1 2 3 \"4 5", {{kKindLine, 0}}},  // the rest of the line is one token
        {"1 2 3 =4", {{kKindLine, 0}}},
        {"1.00000000000000000000000000000 2.00000000000000000000000000000 3 4", {{kKindLine, 0}}},
        {"1.00000000000000000000000000000 2.00000000000000000000000000000 3 4 ", {}},
        {"1.00000000000000000000000000000 2.00000000000000000000000000000 3 4 5", {}},
        {"xyz", {}},
        {"", {}},
        {"\"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // With a new model per row, the first entity of its kind has index 0, which is why the
        // expected orders above hold no other index.
        TJGdata jg;
        Read(jg, Lines({c.line}));
        EXPECT_EQ(OrderOf(jg), c.order);
    }
}

// Puts a different number in each place of a record, so that two swapped fields show up.
TEST_F(Reader, FillsEachEntityKind) {
    TJGdata jg;
    Read(jg, Lines({"ci 1 2 3", "ci 0 0 5 0 90 1 0 extra", "pt 1 2 3", "pt 7 8 2 45 3", "BL 1.5 2.5 \x95\xb6",
                    "sc 1 2 3 4 5 6 7 8", "so 1 2 3 4 5 6 7 8.5", "abc 1 2 3"}));
    // The index counts within a kind: the last record is the eighth entity but the second line, so
    // it is {line, 1}.
    EXPECT_EQ(OrderOf(jg), (Order{{kKindCircle, 0}, {kKindArc, 0}, {kKindLine, 0}, {kKindMark, 0},
                                  {kKindBlock, 0}, {kKindSolidC, 0}, {kKindSolidO, 0}, {kKindLine, 1}}));
    EXPECT_EQ(jg.EntCirc[0].cx, 1.0);
    EXPECT_EQ(jg.EntCirc[0].cy, 2.0);
    EXPECT_EQ(jg.EntCirc[0].cr, 3.0);
    const TJwwEntArc& arc = jg.EntArc[0];
    // Comparing whole vectors prints all values on a failure, which makes a shift by one field
    // easy to see. The ninth token, "extra", is ignored.
    EXPECT_EQ(std::vector<double>({arc.cx, arc.cy, arc.cr, arc.sa, arc.ea, arc.he, arc.ka}),
              std::vector<double>({0, 0, 5, 0, 90, 1, 0}));
    const TJwwEntLine& line = jg.EntLine[0];
    // The record is "pt 1 2 3". With four tokens it is a bare line, and its code becomes the first
    // coordinate, which reads as 0.
    EXPECT_EQ(std::vector<double>({line.x1, line.y1, line.x2, line.y2}), std::vector<double>({0, 1, 2, 3}));
    EXPECT_EQ(jg.EntLine[0].att.Col, 1);  // the pen colour
    const TJwwEntMark& mark = jg.EntMark[0];
    EXPECT_EQ(std::vector<double>({mark.px, mark.py, mark.bai, mark.ang}), std::vector<double>({7, 8, 2, 45}));
    EXPECT_EQ(mark.cod, 3);
    EXPECT_EQ(jg.EntBlk[0].px, 1.5);
    EXPECT_EQ(jg.EntBlk[0].py, 2.5);
    EXPECT_EQ(jg.EntBlk[0].nam, u"文");
    const TJwwEntSldC& c = jg.EntSldC[0];
    EXPECT_EQ(std::vector<double>({c.cx, c.cy, c.cr, c.he, c.ka, c.sa, c.da}),
              std::vector<double>({1, 2, 3, 4, 5, 6, 7}));
    // The eighth value of "sc" is the flag fl. In an "so" record the same place holds ri, which
    // may have a fraction.
    EXPECT_EQ(c.fl, 8);
    EXPECT_EQ(jg.EntSldO[0].da, 7.0);
    EXPECT_EQ(jg.EntSldO[0].ri, 8.5);
    EXPECT_EQ(jg.EntLine[1].x1, 0.0);  // a t0 that is no number
}

// The file runs all ten text codes under type 3 first, then two more texts under free sizes. Each
// text copies its sizes and colour from the type in force, so the type records must come before
// it.
TEST_F(Reader, GivesTextsTheirKindSizesAndColour) {
    const char* const codes[] = {"ch", "cv", "cs", "cr", "co", "cp", "ct", "ck", "cz", "c2"};
    // The position in codes is the number expected in no, so the order of that list must not
    // change.
    std::string file = Lines({"hcw 1 2 3 4 5 6 7 8 9 10", "hch 11 12 13 14 15 16 17 18 19 20",
                              "hcd 21 22 23 24 25 26 27 28 29 30", "hcc 31 32 33 34 35 36 37 38 39 40",
                              "cn3", "cc4", "cn\"$Font A"});
    // A record comes out as: ch 1 2 0.5 -0.5 "t  ch". The double blank proves that quoted text is
    // not split into words.
    for (const char* code : codes) file.append(code).append(" 1 2 0.5 -0.5 \"t  ").append(code).append("\"\r\n");
    file += Lines({"cn0 1.5 2.5 0.5 7", "ch 0 0 1 0 free", "cn12", "ch 0 0 1 0 two words"});
    TJGdata jg;
    Read(jg, file);
    ASSERT_EQ(jg.EntTextN, 12);
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(codes[k]);
        const TJwwEntText& t = jg.EntText[k];
        EXPECT_EQ(t.no, k);
        EXPECT_EQ(t.cc, 4);
        EXPECT_EQ(t.cn, 3);
        EXPECT_EQ(t.mw, 3.0);
        EXPECT_EQ(t.mh, 13.0);
        EXPECT_EQ(t.md, 23.0);
        // Column 3 of "hcc" holds 33: a text takes the colour of its type and not the pen colour.
        EXPECT_EQ(t.att.Col, 33);
        EXPECT_EQ(std::vector<double>({t.x1, t.y1, t.x2, t.y2}), std::vector<double>({1, 2, 0.5, -0.5}));
        EXPECT_EQ(t.fo, u"Font A");
        // The codes are plain ASCII, so widening each char on its own gives the right UTF-16 text.
        const std::u16string code16(codes[k], codes[k] + 2);
        EXPECT_EQ(t.st, u"t  " + code16 + u"\"");  // the closing quote is part of the text
    }
    // Text 10 uses type 0 and text 11 type 12. There is no entry for type 12 among the ten types,
    // so the free sizes of the last "cn0" stay in force.
    for (int k : {10, 11}) {
        const TJwwEntText& t = jg.EntText[k];
        EXPECT_EQ(t.mw, 1.5);
        EXPECT_EQ(t.mh, 2.5);
        EXPECT_EQ(t.md, 0.5);
        EXPECT_EQ(t.att.Col, 7);
    }
    EXPECT_EQ(jg.EntText[11].cn, 12);
    EXPECT_EQ(jg.EntText[11].st, u"two");  // an unquoted text keeps its first word
}

// Without font or type records, a text falls back to type 1 with that type's own width of 3.0, not
// to the default current width of 2.0.
TEST_F(Reader, TakesTheDefaultFontWithoutAFontRecord) {
    TJGdata jg;
    Read(jg, Lines({"ch 0 0 1 0 x"}));
    ASSERT_EQ(jg.EntTextN, 1);
    EXPECT_EQ(jg.EntText[0].fo, u"<ＭＳ ゴシック>");
    EXPECT_EQ(jg.EntText[0].cn, 1);
    EXPECT_EQ(jg.EntText[0].mw, 3.0);
    EXPECT_EQ(jg.EntText[0].att.Col, 2);
}

// Each "pl" starts the next number, counted from 1, and "#" ends the polyline, so the line after
// it gets 0. The lines need not touch: 9 9 8 8 does not begin where 5 5 6 6 ends and still belongs
// to polyline 2.
TEST_F(Reader, NumbersTheLinesOfEachPolyline) {
    TJGdata jg;
    Read(jg, Lines({"pl", "0 0 1 0", "1 0 1 1", "1 1 0 1", "#", "0 1 0 0", "pl", "5 5 6 6", "9 9 8 8"}));
    ASSERT_EQ(jg.EntLineN, 6);
    const int expected[] = {1, 1, 1, 0, 2, 2};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(jg.EntLine[i].CrvNo, expected[i]) << i;
}

// Records that change what an entity looks like, and entities themselves, end a polyline. Names,
// header values, attribute bits and points do not. "lgn" and "lyn" start like "lg" and "ly", so
// they must be told apart before the decision is made.
TEST_F(Reader, ClosesAPolylineOnTheRecordsThatEndIt) {
    const struct {
        const char* record;
        bool closes;
    } cases[] = {
        {"lg1", true}, {"ly1", true}, {"lc3", true}, {"lt2", true}, {"lw1", true}, {"cn$X", true},
        {"cn2", true}, {"cc1", true}, {"pn2", true}, {"#", true}, {"ci 0 0 1", true},
        {"ch 0 0 1 0 x", true}, {"sl 0 0 1 1", true}, {"lgn a", false}, {"lyn b", false},
        {"hk 10", false}, {"z1", false}, {"hp1 1 1", false}, {"hhp3", false}, {"bz", false},
        {"unknown record", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        TJGdata jg;
        // The record under test stands between two bare lines, so the second line's number shows
        // whether the polyline survived it.
        Read(jg, Lines({"pl", "0 0 1 0", c.record, "1 0 1 1"}));
        ASSERT_EQ(jg.EntLineN, 2);
        EXPECT_EQ(jg.EntLine[0].CrvNo, 1);
        EXPECT_EQ(jg.EntLine[1].CrvNo, c.closes ? 0 : 1);
    }
}

// "msg" opens a dimension, the bare line after it becomes its line, and a "cs" text completes it.
// The three parts take their attributes at different moments, which is why the file changes pen
// and bits in between.
TEST_F(Reader, AssemblesADimensionFromItsThreeRecords) {
    TJGdata jg;
    Read(jg, Lines({"lc3", "z2", "hhp4", "msg", "0 0 9 9", "lc4", "0 0 100 0", "lc5", "z1", "cn7",
                    "cs 50 2 1 0 \"100.5", "0 5 1 5"}));
    // The dimension is one entry. Its line and its text are stored inside it and do not appear in
    // the order on their own.
    EXPECT_EQ(OrderOf(jg), (Order{{kKindDim, 0}, {kKindLine, 0}}));
    const TJwwEntDim& d = jg.EntDim[0];
    // Pen 5 was set after the dimension's line, so the dimension has colour 5 while its line keeps
    // 4.
    EXPECT_EQ(d.att.Col, 5);
    EXPECT_EQ(d.att.Attr, 1);   // the line took the bits and the picked point before it
    EXPECT_EQ(d.att.IPNo, 0);
    EXPECT_EQ(d.lin.att.Col, 4);  // the second bare line replaced the first
    // The bits of "z2" went to the first bare line, 0 0 9 9, and were lost when the second line
    // replaced it.
    EXPECT_EQ(d.lin.att.Attr, 0);
    EXPECT_EQ(d.lin.CrvNo, 0);
    EXPECT_EQ(std::vector<double>({d.lin.x1, d.lin.y1, d.lin.x2, d.lin.y2}), std::vector<double>({0, 0, 100, 0}));
    EXPECT_EQ(d.txt.no, 2);
    EXPECT_EQ(d.txt.cn, 7);
    EXPECT_EQ(d.txt.att.Col, 2);  // the colour of text type 7
    // The bits in force at the "cs" record go to the dimension and to its text alike.
    EXPECT_EQ(d.txt.att.Attr, 1);
    EXPECT_EQ(d.txt.x1, 50.0);
    EXPECT_EQ(d.txt.st, u"100.5");
    EXPECT_EQ(jg.EntLine[0].CrvNo, 0);  // the dimension is closed: a line of its own
    // "z1" was used up by the dimension and does not reach the line after it.
    EXPECT_EQ(jg.EntLine[0].att.Attr, 0);
}

TEST_F(ReaderCases, OpensAndClosesDimensions) {
    Run({
        {"a cs without msg is a text", Lines({"cs 0 0 1 0 x"}),
         [](const TJGdata& jg) {
             EXPECT_EQ(OrderOf(jg), (Order{{kKindText, 0}}));
             EXPECT_EQ(jg.EntText[0].no, 2);
         }},
        {"another text closes the dimension", Lines({"msg", "0 0 1 1", "ch 0 0 1 0 x", "cs 0 0 1 0 y"}),
         [](const TJGdata& jg) {
             EXPECT_EQ(OrderOf(jg), (Order{{kKindText, 0}, {kKindText, 1}}));
             EXPECT_EQ(jg.EntText[0].no, 0);
         }},
        {"a cs without its line takes the default line", Lines({"msg", "cs 0 0 1 0 x"}),
         [](const TJGdata& jg) {
             ASSERT_EQ(jg.EntDimN, 1);
             const TJwwEntLine& l = jg.EntDim[0].lin;
             // The reader's line buffer starts as 0 0 1 0 with colour 1 and line type 1, and a
             // dimension without its own line stores that.
             EXPECT_EQ(std::vector<double>({l.x1, l.y1, l.x2, l.y2}), std::vector<double>({0, 0, 1, 0}));
             EXPECT_EQ(l.att.Col, 1);
             EXPECT_EQ(l.att.Ltp, 1);
         }},
        {"or the line of the dimension before", Lines({"msg", "2 2 3 3", "cs 0 0 1 0 x", "msg", "cs 0 0 1 0 y"}),
         [](const TJGdata& jg) {
             // The buffer is not reset between dimensions, so the second one repeats the first
             // one's line, 2 2 3 3.
             ASSERT_EQ(jg.EntDimN, 2);
             EXPECT_EQ(jg.EntDim[1].lin.x2, 3.0);
             EXPECT_EQ(jg.EntLineN, 0);
         }},
        {"pl closes the dimension", Lines({"msg", "pl", "0 0 1 1", "cs 0 0 1 0 x"}),
         [](const TJGdata& jg) {
             // "pl" closes the dimension and opens a polyline with one record: the line gets
             // number 1, and the "cs" has no dimension left to complete.
             EXPECT_EQ(OrderOf(jg), (Order{{kKindLine, 0}, {kKindText, 0}}));
             EXPECT_EQ(jg.EntLine[0].CrvNo, 1);
         }},
        {"# closes the dimension", Lines({"msg", "#", "0 0 1 1", "cs 0 0 1 0 x"}),
         [](const TJGdata& jg) { EXPECT_EQ(OrderOf(jg), (Order{{kKindLine, 0}, {kKindText, 0}})); }},
        {"an entity closes the dimension", Lines({"msg", "0 0 1 1", "ci 0 0 1", "cs 0 0 1 0 x"}),
         [](const TJGdata& jg) { EXPECT_EQ(OrderOf(jg), (Order{{kKindCircle, 0}, {kKindText, 0}})); }},
        {"msg closes a polyline", Lines({"pl", "msg", "0 0 1 1", "cs 0 0 1 0 x", "0 0 2 2"}),
         [](const TJGdata& jg) {
             // It works the other way round too: "msg" ends the polyline, so the line after the
             // finished dimension has number 0.
             EXPECT_EQ(OrderOf(jg), (Order{{kKindDim, 0}, {kKindLine, 0}}));
             EXPECT_EQ(jg.EntLine[0].CrvNo, 0);
         }},
        {"attributes keep the dimension open", Lines({"msg", "lc3", "0 0 1 1", "cs 0 0 1 0 x"}),
         [](const TJGdata& jg) { EXPECT_EQ(OrderOf(jg), (Order{{kKindDim, 0}})); }},
        {"a short cs is a bare line of the dimension", Lines({"msg", "cs 4 5 6", "cs 0 0 1 0 x"}),
         [](const TJGdata& jg) {
             ASSERT_EQ(OrderOf(jg), (Order{{kKindDim, 0}}));
             // "cs 4 5 6" has four tokens, too few for a text. It is read as the line "cs" 4 5 6:
             // x1 is 0 because "cs" is no number, y1 is 4 and x2 is 5.
             EXPECT_EQ(jg.EntDim[0].lin.x1, 0.0);
             EXPECT_EQ(jg.EntDim[0].lin.x2, 5.0);
         }},
    });
}

// A solid record with its points, and the solid it must leave.
struct SolidCase {
    const char* line;
    int kind;
    std::vector<double> points;  // x1, y1, x2, y2, ... of the stored solid
};

std::vector<double> SolidPoints(const TJGdata& jg) {
    // An empty result stands for "not exactly one solid". Each row expects at least two points, so
    // it cannot pass by accident.
    if (jg.EntN != 1) return {};
    switch (jg.EntNo[0].yn) {
        case kKindSolid2: {
            const TJwwEntSld2& s = jg.EntSld2[0];
            return {s.x1, s.y1, s.x2, s.y2};
        }
        case kKindSolid3: {
            const TJwwEntSld3& s = jg.EntSld3[0];
            return {s.x1, s.y1, s.x2, s.y2, s.x3, s.y3};
        }
        case kKindSolid4: {
            const TJwwEntSld4& s = jg.EntSld4[0];
            return {s.x1, s.y1, s.x2, s.y2, s.x3, s.y3, s.x4, s.y4};
        }
        default:
            return {};
    }
}

// Two points coincide when both x and y differ by no more than the tolerance. The later one is
// dropped and the earlier one keeps its exact value, as the rows with 7.0000000000001 show. With
// three points the last is not compared with the first, whereas with four points it is dropped for
// matching any other.
TEST_F(Reader, ReducesSolidsWithCoincidingPoints) {
    const SolidCase cases[] = {
        {"sl 1 2 3 4", kKindSolid2, {1, 2, 3, 4}},
        {"sl 0 0 0 0 5 5", kKindSolid2, {0, 0, 5, 5}},       // P1 = P2
        {"sl 0 0 5 5 5 5", kKindSolid2, {0, 0, 5, 5}},       // P2 = P3
        {"sl 0 0 5 5 0 0", kKindSolid3, {0, 0, 5, 5, 0, 0}},  // P3 = P1 is not looked at
        {"sl 0 0 5 0 5 5", kKindSolid3, {0, 0, 5, 0, 5, 5}},
        {"sl 0 0 0 0 0 0 5 5", kKindSolid2, {0, 0, 5, 5}},   // P1 = P2 = P3
        {"sl 0 0 5 5 5 5 5 5", kKindSolid2, {0, 0, 5, 5}},   // P2 = P3 = P4
        {"sl 0 0 0 0 5 5 5 5", kKindSolid2, {0, 0, 5, 5}},   // P1 = P2, P3 = P4: from P1 to P3
        {"sl 0 0 5 0 5 5 5 5", kKindSolid3, {0, 0, 5, 0, 5, 5}},  // P4 = P3
        {"sl 0 0 5 0 5 5 0 0", kKindSolid3, {0, 0, 5, 0, 5, 5}},  // P4 = P1
        {"sl 0 0 5 0 5 5 5 0", kKindSolid3, {0, 0, 5, 0, 5, 5}},  // P4 = P2
        {"sl 0 0 5 0 0 0 9 9", kKindSolid3, {0, 0, 5, 0, 9, 9}},  // P3 = P1
        {"sl 0 0 5 0 5 0 9 9", kKindSolid3, {0, 0, 5, 0, 9, 9}},  // P3 = P2
        {"sl 0 0 0 0 5 5 9 0", kKindSolid3, {0, 0, 5, 5, 9, 0}},  // P2 = P1
        {"sl 0 0 5 0 5 5 0 5", kKindSolid4, {0, 0, 5, 0, 5, 5, 0, 5}},
        {"sl 0 0 5 0 5 5 0 5 extra", kKindSolid4, {0, 0, 5, 0, 5, 5, 0, 5}},
        // the tolerance: 1e-13 apart coincide, 1e-11 apart do not
        {"sl 0 0 1e-13 -1e-13 5 5 5 5", kKindSolid2, {0, 0, 5, 5}},
        {"sl 0 0 1e-11 0 5 5 5 5", kKindSolid3, {0, 0, 1e-11, 0, 5, 5}},
        {"sl 7 7 7.0000000000001 7 5 5 9 9", kKindSolid3, {7, 7, 5, 5, 9, 9}},
        {"sl 7 7 7.00000000001 7 5 5 9 9", kKindSolid4, {7, 7, 7.00000000001, 7, 5, 5, 9, 9}},
        // exactly at the bound: the double nearest 1e-12 lies within it, the next double does not
        {"sl 0 0 0 1e-12 5 5 9 9", kKindSolid3, {0, 0, 5, 5, 9, 9}},
        {"sl 0 0 0 1.0000000000000002e-12 5 5 9 9", kKindSolid4, {0, 0, 0, 1.0000000000000002e-12, 5, 5, 9, 9}},
        // corners exactly the extended 1e-12 apart (the two doubles' difference is that value) coincide,
        // one extended step further they do not
        {"sl 9.9999999999999998e-13 0 -2.0115953083135801e-29 0 5 5 9 9", kKindSolid3,
         {9.9999999999999998e-13, 0, 5, 5, 9, 9}},
        {"sl 9.9999999999999998e-13 0 -2.0214560696288428e-29 0 5 5 9 9", kKindSolid4,
         {9.9999999999999998e-13, 0, -2.0214560696288428e-29, 0, 5, 5, 9, 9}},
    };
    for (const SolidCase& c : cases) {
        SCOPED_TRACE(c.line);
        TJGdata jg;
        Read(jg, Lines({"lc10 65280", c.line}));
        ASSERT_EQ(jg.EntN, 1);
        EXPECT_EQ(jg.EntNo[0].yn, c.kind);
        // An exact comparison is right here: the reader stores the numbers as parsed, and the
        // expected literals name the same doubles.
        EXPECT_EQ(SolidPoints(jg), c.points);
    }
}

// The solid colour has its own memory: "lc3" changes the pen but not the colour given with "lc10".
TEST_F(Reader, GivesSolidsTheSolidColour) {
    TJGdata jg;
    Read(jg, Lines({"lc10 65280", "lc3", "sl 0 0 1 1 2 0", "sl 0 0 5 0 5 5 0 5", "se 1 2 3 4 5 6 7 8",
                    "sg 1 2 3 4 5 6 7 8"}));
    ASSERT_EQ(jg.EntN, 4);
    EXPECT_EQ(jg.EntSld3[0].Color, 65280);
    EXPECT_EQ(jg.EntSld3[0].att.Col, 3);
    EXPECT_EQ(jg.EntSld4[0].Color, 65280);
    EXPECT_EQ(jg.EntSldE[0].Color, 65280);
    // The eighth value is the flag fl for "se" but ri for "sg", as with "sc" and "so".
    EXPECT_EQ(jg.EntSldE[0].fl, 8);
    EXPECT_EQ(jg.EntSldG[0].Color, 65280);
    EXPECT_EQ(jg.EntSldG[0].ri, 8.0);
}

// The lists hold whole blocks, so their size is not the number of entities; EntLineN and its like
// are. Exactly 1000 lines fill one block and must not start a second.
TEST_F(Reader, GrowsTheListsInBlocksOfAThousand) {
    TJGdata jg;
    std::string file;
    for (int i = 0; i < 1000; ++i) file += "0 0 1 1\r\n";
    Read(jg, file);
    EXPECT_EQ(jg.EntLine.size(), 1000u);
    EXPECT_EQ(jg.EntNo.size(), 1000u);
    // The model is no longer fresh, so Read skips the threaded comparison. One more line brings
    // the second block, and the single circle a block of its own.
    Read(jg, Lines({"ci 0 0 1", "2 2 3 3"}));  // a second file adds to the model
    EXPECT_EQ(jg.EntLineN, 1001);
    EXPECT_EQ(jg.EntLine.size(), 2000u);
    EXPECT_EQ(jg.EntNo.size(), 2000u);
    EXPECT_EQ(jg.EntCirc.size(), 1000u);
    EXPECT_EQ(jg.EntNo[999].yn, kKindLine);
    EXPECT_EQ(jg.EntNo[1000].yn, kKindCircle);
    EXPECT_EQ(jg.EntNo[1000].no, 0);
    EXPECT_EQ(jg.EntNo[1001].yn, kKindLine);
    // The index counts lines alone: the last line is entry 1001 in the order but number 1000 in
    // its list.
    EXPECT_EQ(jg.EntNo[1001].no, 1000);
    EXPECT_EQ(jg.EntLine[1000].x2, 3.0);
}

// The room reserved ahead from the file's size changes nothing the model holds: every entry in
// place, the lists in blocks of a thousand; a steady mix leaves less spare room than doubling.
TEST_F(Reader, ReservesRoomAheadWithoutChangingTheModel) {
    const struct {
        const char* name;
        bool steady;  // lines and circles alternate; otherwise all lines come first
    } cases[] = {{"steady mix", true}, {"lines first", false}};
    // A multiple of 1000, so the size of each full list equals its count exactly.
    constexpr int kEach = 20000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file;
        for (int i = 0; i < 2 * kEach; ++i) {
            // The steady file alternates, with even i for lines. The other one writes 20000 lines
            // and then 20000 circles. In both, k counts within the kind and is written as the
            // first number, so entry k must hold k.
            const bool line = c.steady ? i % 2 == 0 : i < kEach;
            const int k = c.steady ? i / 2 : i % kEach;
            file += (line ? "" : "ci ") + std::to_string(k) + (line ? " 0 1 1\r\n" : " 0 1\r\n");
        }
        TJGdata jg;
        Read(jg, file);
        ASSERT_EQ(jg.EntLineN, kEach);
        ASSERT_EQ(jg.EntCircN, kEach);
        EXPECT_EQ(jg.EntLine.size(), static_cast<std::size_t>(kEach));
        EXPECT_EQ(jg.EntCirc.size(), static_cast<std::size_t>(kEach));
        EXPECT_EQ(jg.EntNo.size(), static_cast<std::size_t>(2 * kEach));
        for (int k = 0; k < kEach; ++k) {
            ASSERT_EQ(jg.EntLine[static_cast<std::size_t>(k)].x1, k);
            ASSERT_EQ(jg.EntCirc[static_cast<std::size_t>(k)].cx, k);
        }
        const TJwwEntNo second = c.steady ? TJwwEntNo{kKindCircle, 0} : TJwwEntNo{kKindLine, 1};
        EXPECT_EQ(jg.EntNo[1], second);
        // Room is estimated from what the file has shown so far. With all lines first, that gives
        // no hint of the circles to come, so the bound is checked for the mix alone.
        if (c.steady) {
            EXPECT_LT(jg.EntLine.capacity(), static_cast<std::size_t>(kEach * 3 / 2));  // doubling gives 32000
        }
    }
}

TEST_F(Reader, KeepsTheFileOrderAcrossKinds) {
    TJGdata jg;
    Read(jg, Lines({"0 0 1 1", "ci 0 0 1", "1 1 2 2"}));
    EXPECT_EQ(OrderOf(jg), (Order{{kKindLine, 0}, {kKindCircle, 0}, {kKindLine, 1}}));
}

// ---- files and encodings

TEST_F(Reader, DecodesEachEncodingAndSetsMojiCodeForUtf8) {
    // The same text in four encodings must give one string. A byte order mark selects the Unicode
    // forms; without one the code page of the fixture applies. Literals are split after a hex
    // escape where the next character could be read as another hex digit, such as the "c" of "ch".
    const struct {
        const char* name;
        std::string bytes;
        bool mojiCode;
    } cases[] = {
        {"code page 932", "ch 0 0 1 0 \x95\xb6\x8e\x9a\xb1\xb2\r\n", false},
        {"UTF-8 with mark", "\xEF\xBB\xBF" "ch 0 0 1 0 \xE6\x96\x87\xE5\xAD\x97\xEF\xBD\xB1\xEF\xBD\xB2\r\n", true},
        {"UTF-16 LE", Bytes("\xFF\xFE" "c\0h\0 \0" "0\0 \0" "0\0 \0" "1\0 \0" "0\0 \0"
                            "\x87\x65\x57\x5b\x71\xff\x72\xff\r\0\n\0"), false},
        {"UTF-16 BE", Bytes("\xFE\xFF" "\0c\0h\0 \0" "0\0 \0" "0\0 \0" "1\0 \0" "0\0 "
                            "\x65\x87\x5b\x57\xff\x71\xff\x72\0\r\0\n"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TJGdata jg;
        Read(jg, c.bytes);
        EXPECT_EQ(jg.MojiCode, c.mojiCode);
        ASSERT_EQ(jg.EntTextN, 1);
        EXPECT_EQ(jg.EntText[0].st, u"文字ｱｲ");  // half-width katakana kept
    }
}

TEST_F(Reader, ReadsUtf8WithoutTheMarkAsTheAnsiCodePage) {
    TJGdata jg;
    Read(jg, "ch 0 0 1 0 \xE6\x96\x87\xE5\xAD\x97\r\n");
    EXPECT_FALSE(jg.MojiCode);
    ASSERT_EQ(jg.EntTextN, 1);
    // The wrong characters themselves do not matter here, just that the bytes were not recognised
    // as UTF-8.
    EXPECT_NE(jg.EntText[0].st, u"文字");
}

// CR LF, a lone CR and a lone LF each end a record, and CR LF counts once. Blank lines in between
// are skipped, and the last record needs no line break.
TEST_F(Reader, SplitsAtEveryKindOfLineBreak) {
    TJGdata jg;
    Read(jg, "ci 0 0 1\r\nci 0 0 2\rci 0 0 3\nci 0 0 4\r\n\r\n\nci 0 0 5");
    ASSERT_EQ(jg.EntCircN, 5);
    EXPECT_EQ(jg.EntCirc[4].cr, 5.0);
}

TEST_F(Reader, LeavesTheDefaultsForNothingToRead) {
    // A lone quote opens an empty token and makes nothing. With just the mark, the encoding is
    // still recognised, so mojiCode is true although no record follows.
    const struct {
        const char* name;
        std::string bytes;
        bool mojiCode;
    } cases[] = {
        {"empty", "", false},
        {"blank lines", "\r\n   \r\n\t\t\r\n\"\r\n", false},
        {"only the mark", "\xEF\xBB\xBF", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TJGdata jg;
        Read(jg, c.bytes);
        EXPECT_EQ(jg.EntN, 0);
        EXPECT_EQ(jg.Jikukaku, 0.0);
        EXPECT_EQ(jg.CurCol, 1);
        EXPECT_EQ(jg.IPointN, 0);
        EXPECT_EQ(jg.ZumenFile, u"");
        EXPECT_EQ(jg.MojiCode, c.mojiCode);
    }
}

TEST_F(Reader, ReadsNothingFromAMissingFileOrAFolder) {
    TJGdata jg;
    // Sets the encoding flag and the angle first, so the failed reads below have something to
    // clear and something to leave alone.
    Read(jg, "\xEF\xBB\xBF" "hk 30\r\n");
    ASSERT_TRUE(jg.MojiCode);
    // Called directly, because Read would write a file first. A failed open must not throw or
    // empty the model: the angle of 30 stays.
    jg.OpenTempFile(dir_.File(u"missing.txt"));
    EXPECT_FALSE(jg.MojiCode);  // cleared before anything else
    EXPECT_EQ(jg.Jikukaku, 30.0);
    jg.OpenTempFile(dir_.File(u""));  // the folder itself
    EXPECT_FALSE(jg.MojiCode);
    EXPECT_EQ(ModelInvariantViolation(jg), "");
}

// Undecodable bytes become U+FFFD and the file is still read: a single bad byte in a user's
// text must not lose the whole selection.
TEST_F(Reader, ReadsAFileWithBadBytesWithReplacementCharacters) {
    TJGdata jg;
    // The literal is split after \xFF because the "b" would otherwise belong to the hex escape.
    Read(jg, "\xEF\xBB\xBF" "hk 15\r\nch 0 0 1 0 a\xFF" "b\r\nci 0 0 1\r\n");
    EXPECT_TRUE(jg.MojiCode);
    EXPECT_EQ(jg.Jikukaku, 15.0);
    ASSERT_EQ(jg.EntTextN, 1);
    EXPECT_EQ(jg.EntText[0].st, u"a\uFFFDb");
    EXPECT_EQ(jg.EntCircN, 1);

    TJGdata ansi;
    Read(ansi, "hk 15\r\nch 0 0 1 0 a\x81\r\nci 0 0 1\r\n");  // a lead byte without its trail
    EXPECT_EQ(ansi.Jikukaku, 15.0);
    ASSERT_EQ(ansi.EntTextN, 1);
    // Just the first character is compared; what the lone lead byte turns into is left open. The
    // circle after it proves that the line break was not swallowed as its trail byte.
    EXPECT_EQ(ansi.EntText[0].st.substr(0, 1), u"a");
    EXPECT_EQ(ansi.EntCircN, 1);
}

TEST_F(Reader, DropsNulBytesLikeOtherControlCharacters) {
    TJGdata jg;
    // A dropped NUL does not separate tokens: "1", NUL and "5" join to 15. The literal is split
    // there because \05 would be read as one octal escape.
    Read(jg, Bytes("ci 1\0 2 3\0\r\nhk 1\0" "5\r\n"));
    ASSERT_EQ(jg.EntCircN, 1);
    EXPECT_EQ(jg.EntCirc[0].cr, 3.0);
    EXPECT_EQ(jg.Jikukaku, 15.0);
}

// A record is cut at 400 tokens, t0 to t399. The first line has 606 of them and must still give
// its text; the second has 500 and shows where the cut falls.
TEST_F(Reader, IgnoresTokensBeyondTheFourHundredth) {
    std::string line = "ch 1 2 3 4 text";
    for (int k = 0; k < 600; ++k) line += " w";
    std::string lgn = "lgn";
    for (int k = 1; k < 500; ++k) lgn.append(" ").append(std::to_string(k));
    TJGdata jg;
    Read(jg, Lines({line, lgn}));
    ASSERT_EQ(jg.EntTextN, 1);
    EXPECT_EQ(jg.EntText[0].st, u"text");
    const std::u16string& name = jg.LGrpName[0];
    // Token k of the name record is the number k, so the name must end in 399. The name has to be
    // at least four characters long, or the subtraction wraps and substr throws.
    EXPECT_EQ(name.substr(name.size() - 4), u" 399");  // t399 is the last token read
}

// One quoted token of three million characters. In Read's second pass, with pieces of 24 bytes, it
// spans about 125,000 pieces, and the circle after it must still be found.
TEST_F(Reader, ReadsAHugeLine) {
    std::string line = "ch 0 0 1 0 \"";
    line.append(3'000'000, 'x');
    TJGdata jg;
    Read(jg, Lines({line, "ci 0 0 1"}));
    ASSERT_EQ(jg.EntTextN, 1);
    EXPECT_EQ(jg.EntText[0].st.size(), 3'000'000u);
    EXPECT_EQ(jg.EntCircN, 1);
}

// Large files read by every plan, and by the plan of their size, give one model: the examples and
// generated drawings in both encodings, in pieces from a few bytes to the usual size.
TEST_F(Reader, ReadsTheSameModelByEveryPlan) {
    std::vector<std::string> files;
    for (const bool utf8 : {false, true}) {
        // The same seeds are used for both encodings, which with the two examples makes six files.
        for (const std::uint32_t seed : {1u, 2u}) files.push_back(bench::Generator(utf8, seed).Make(3000));
    }
    for (const char* example : {"/JWC_TEMP.TXT", "/every-kind/JWC_TEMP.TXT"}) {
        files.push_back(testing_support::ReadBytes(std::filesystem::path(VELKA_EXAMPLES_DIR + std::string(example))));
    }
    // Each plan gives the number of threads and the piece size in bytes. They range from no
    // threads to eight and from 16 bytes to 262,144; 1000 is no power of two, so the cuts fall at
    // other places than with the rest.
    const platform::BatchPlan plans[] = {{0, 16}, {1, 16}, {3, 64}, {2, 4096}, {3, 1u << 18}, {8, 1000}};
    for (const std::string& bytes : files) {
        const std::u16string path = Write(bytes);
        TJGdata usual;
        usual.OpenTempFile(path);
        // Two empty models would compare equal and prove nothing, so the file has to yield
        // entities first.
        ASSERT_GT(usual.EntN, 0);
        const std::string expected = model_dump::DumpOf(usual);
        for (const platform::BatchPlan& plan : plans) {
            TJGdata jg;
            detail::OpenTempFileWith(jg, path, plan);
            // EXPECT_TRUE keeps the two dumps, which are large here, out of the failure message;
            // the plan and the file size are enough to repeat the case.
            EXPECT_TRUE(model_dump::DumpOf(jg) == expected)
                << plan.threads << " threads, pieces of " << plan.pieceBytes << " bytes, file of " << bytes.size();
        }
    }
}

}  // namespace
