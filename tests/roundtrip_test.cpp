// A model read from the host's file, written back whole and read again.
#include "gaibu/JwwGaibu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ScopedSeparators.h"
#include "TestFiles.h"
#include "fuzz/ModelDescription.h"
#include "platform/Keyboard.h"
#include "util/MyFunc.h"

using namespace JwwGaibu;
using testing_support::AfterEntAll;
using testing_support::AfterEntAllp;
using testing_support::AsRead;

namespace {

// The host's text types: the written commands name them by number only.
const char kHeader[] =
    "hcw 1 2 3 4.5 5 6 7 8 9 10\r\n"
    "hch 1.5 2.5 3.5 4.5 5.5 6.5 7.5 8.5 9.5 10.5\r\n"
    "hcd 0 0.5 0.25 0 0 0 0 0 0 1\r\n"
    "hcc 1 2 3 4 5 6 7 8 9 1\r\n";

// Every kind the commands carry, with attribute changes between them, three polylines and a block.
const char kBody[] =
    "file=C:\\図面\\test.zumen\r\n"
    "hk 0\r\n"
    "bz\r\n"
    "lg2\r\n"
    "ly3\r\n"
    "lc4\r\n"
    "lt2\r\n"
    "lw3\r\n"
    "0 0 100 0\r\n"
    "z1\r\n"
    "z3\r\n"
    "ci 10 10 5\r\n"
    "ci 0 0 7.5 0 90 1 0\r\n"
    "lg1\r\n"
    "lyA\r\n"
    "lc5\r\n"
    "pl\r\n"
    "0 0 10 0\r\n"
    "10 0 10 10\r\n"
    "10 10 0 0\r\n"
    "#\r\n"
    "lt1\r\n"
    "50 50 60 60.25\r\n"
    "pl\r\n"
    "1 1 2 2\r\n"
    "2 2 3 1\r\n"
    "#\r\n"
    "pn6\r\n"
    "pt 12.5 -3\r\n"
    "lw0\r\n"
    "pt 1 2 2 45 5\r\n"
    "cn3\r\n"
    "cc2\r\n"
    "cn\"$<ＭＳ 明朝>\r\n"
    "ch 10 20 1 0 \"横書き A  B\r\n"
    "cv 0 0 0 1 \"縦\r\n"
    "cn0 2.5 3.5 0.5 7\r\n"
    "cs 5 5 1 1 \"free size\r\n"
    "cn4\r\n"
    "cc0\r\n"
    "lc7\r\n"
    "msg\r\n"
    "0 0 100 0\r\n"
    "cs 40 5 1 0 \"100\r\n"
    "lg0\r\n"
    "ly0\r\n"
    "lc10 255\r\n"
    "lw2\r\n"
    "sl 0 0 10 0 10 10 0 10\r\n"
    "sl 0 0 10 0 0 10\r\n"
    "sl 0 0 5 5\r\n"
    "lc3\r\n"
    "sc 0 0 5 1 0 0 360 0\r\n"
    "se 0 0 5 -1 0 0 90 100\r\n"
    "lc10 65280\r\n"
    "so 0 0 10 1 0 0 360 5\r\n"
    "sg 0 0 10 0.5 0 0 180 9.9\r\n"
    "BL 1 2 blockname\r\n"
    "hhp3\r\n"
    "ci 0 0 1\r\n"
    "z5\r\n"
    "pl\r\n"
    "5 5 6 6\r\n"
    "#\r\n"
    "lc2\r\n"
    "ci 3 3 3\r\n";

// Each test starts with two files in a temporary folder: header.txt has the text types alone,
// JWC_TEMP.TXT the same types followed by the body. The first gives a model the types without
// adding an entity.
class RoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        // The probe is set through a free function, so it would outlast this fixture object;
        // TearDown puts nullptr back. While it is in place, a key held down during the run cannot
        // change the outcome.
        platform::SetEscapeProbe(&NeverDown);
        testing_support::WriteBytes(dir.File(u"header.txt"), kHeader);
        testing_support::WriteBytes(dir.File(u"JWC_TEMP.TXT"), std::string("\xEF\xBB\xBF") + kHeader + kBody);
    }
    void TearDown() override { platform::SetEscapeProbe(nullptr); }
    static bool NeverDown() { return false; }

    // As a member it is built before SetUp runs, so numbers such as 60.25 are read and written
    // with a point and no grouping, whatever the machine's settings.
    testing_support::ScopedSeparators separators_{u'.', 0};

    // Writes `model` back whole and reads the result, as the host's text types stand, into `again`.
    void WriteAndReread(TJGdata& model, bool polylines, TJGdata& again) {
        model.S_Init();
        if (polylines) {
            model.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
        } else {
            model.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
        }
        model.SaveTempFile(dir.File(u"out.txt"));
        // The order of the two loads matters. The saved file starts straight at bz and has no text
        // types, so a text that names type 3 by number needs them loaded beforehand. Both loads go
        // into the same object, and the second has to leave the types of the first in place.
        again.OpenTempFile(dir.File(u"header.txt"));
        again.OpenTempFile(dir.File(u"out.txt"));
    }

    testing_support::TempDir dir;
};

TEST_F(RoundTrip, TheFileReadsAsWritten) {
    TJGdata jg;
    jg.OpenTempFile(dir.File(u"JWC_TEMP.TXT"));
    ASSERT_TRUE(jg.MojiCode);
    // 8 lines, 4 circles and arcs, 2 points, 3 texts, 1 dimension, 7 solids and 1 block make 26. A
    // new entity in kBody changes this sum and the counts below.
    ASSERT_EQ(jg.EntN, 26);  // the fixture covers what it means to
    EXPECT_EQ(jg.EntBlkN, 1);
    // The line and the cs text after msg form this one dimension, so neither is counted in
    // EntLineN or EntTextN.
    EXPECT_EQ(jg.EntDimN, 1);
    EXPECT_EQ(jg.EntTextN, 3);
    EXPECT_EQ(jg.EntLineN, 8);
    // The eighth line is 5 5 6 6, the only segment of the third pl group: a polyline of one
    // segment still gets its own number.
    EXPECT_EQ(jg.EntLine[7].CrvNo, 3);
    EXPECT_EQ(jg.EntSld2N + jg.EntSld3N + jg.EntSld4N + jg.EntSldCN + jg.EntSldEN + jg.EntSldON + jg.EntSldGN, 7);
}

TEST_F(RoundTrip, WholeModelReadsBackTheSame) {
    TJGdata jg;
    jg.OpenTempFile(dir.File(u"JWC_TEMP.TXT"));
    TJGdata again;
    WriteAndReread(jg, false, again);
    EXPECT_TRUE(again.Zusun);
    EXPECT_TRUE(again.WidF);
    // Five bytes are the three of the mark and the command bz. The literal is split because b is a
    // hex digit and would otherwise be taken into the escape \xBF.
    EXPECT_EQ(testing_support::ReadBytes(dir.File(u"out.txt")).substr(0, 5), "\xEF\xBB\xBF" "bz");
    EXPECT_EQ(AsRead(again), AfterEntAll(jg));
}

TEST_F(RoundTrip, WholeModelWithPolylinesReadsBackTheSame) {
    TJGdata jg;
    jg.OpenTempFile(dir.File(u"JWC_TEMP.TXT"));
    TJGdata again;
    WriteAndReread(jg, true, again);
    // The model read from the fixture has one block, yet none is expected back from this way of
    // writing, so the comparison needs AfterEntAllp and not AfterEntAll.
    EXPECT_EQ(again.EntBlkN, 0);
    EXPECT_EQ(AsRead(again), AfterEntAllp(jg));
    // and once more: a model written with polylines comes back unchanged
    TJGdata third;
    // The block is already gone from `again`, so the second pass is compared with plain AsRead on
    // both sides.
    WriteAndReread(again, true, third);
    EXPECT_EQ(AsRead(third), AsRead(again));
}

TEST_F(RoundTrip, BuiltEntitiesSurviveTheirOwnCommands) {
    TJGdata jg;
    // The text types must be the ones WriteAndReread loads into `again`, or the two models would
    // differ before any entity is compared.
    jg.OpenTempFile(dir.File(u"header.txt"));
    jg.S_Init();
    jg.WidF = true;
    jg.A_LGrp(3);
    jg.A_Lay(7);
    jg.A_Col(12, 1);
    jg.A_Ltp(19, 1);
    jg.A_Wid(4);
    jg.A_Attr(9);
    // A length of 1e-10 tests how very small numbers pass through the text of the file.
    jg.A_Line(0, 0, 1e-10, 0);
    jg.A_Circle(1, 1, 1e-10);
    jg.A_Arc(0, 0, 3, 10, 20, 0, 5);
    jg.A_Attr(0);
    jg.A_PCol(9, 0);
    jg.A_Ten(-1, -2);
    jg.A_Mark(1, 2, 0, 30, 12);
    jg.A_Mjs(5, 0, 0, 0, 0, 0);
    jg.A_Mbs(3);
    jg.A_Font(u"Arial");
    jg.A_Text(9, 1, 2, 0, 1e-9, u" a ");
    jg.A_Mjs(0, 1.25, 2.5, 0.5, 3, 0);
    jg.A_Dim(0, 0, 1, 1, 0, 1, 1, 0, u"");
    jg.A_SCol(0x0A0B0C);
    jg.A_Col(10, 0);
    jg.A_Solid2(0, 0, 1, 1);
    // The second and third corners coincide here, so only three are distinct; the next call has
    // four different ones.
    jg.A_Solid4(0, 0, 1, 0, 1, 0, 0, 1);
    jg.A_Solid4(0, 0, 1, 0, 1, 1, 0, 1);
    jg.A_Col(6, 0);
    jg.A_SolidC(0, 0, 1, -1, 0, 0, 360, -1);
    jg.A_SolidD(0, 0, 1, 1, 0, 0, 360, 0);
    jg.A_SolidO(0, 0, 2, 1, 0, 0, 360, 1e-10);
    jg.A_SolidG(0, 0, 2, 1, 0, 0, 360, 1);
    // The last two entities take their attributes from this value and not from the A_ setters
    // above, so the attributes change once more just before the end.
    const TJwwEntAttr at{0, 15, 15, 1, 2, 3, 16};
    jg.A_Line(at, 5, 5, 6, 6);
    jg.A_Text(at, 0, 0, 0, 1, 0, u"t");
    // Only the calls that draw something count: the setters, from A_LGrp to A_SCol, add no entity.
    ASSERT_EQ(jg.EntN, 16);
    TJGdata again;
    WriteAndReread(jg, false, again);
    EXPECT_EQ(AsRead(again), AfterEntAll(jg));
}

}  // namespace
