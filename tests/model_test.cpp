/*
 * Checks the drawing record TJGdata, from the values it holds after construction to what DataInit
 * and DataFree leave behind, and the GrowAppend helper that fills its lists. Each list is a vector
 * paired with a separate int count, so the tests look at both: the vector's length is the room
 * available, the count is how much of it is used. The reset and release tests first change the
 * record or append to it, then call DataInit or DataFree and compare what remains.
 */
#include "gaibu/JwwGaibu.h"

#include <gtest/gtest.h>

#include "RecordPrinters.h"

using namespace JwwGaibu;

namespace {

TEST(Model, StartsWithTheHostDefaults) {
    TJGdata jg;
    EXPECT_FALSE(jg.MojiCode);
    EXPECT_EQ(jg.Jikukaku, 0.0);
    for (double s : jg.LGrpScale) EXPECT_EQ(s, 1.0);
    EXPECT_EQ(jg.ZumenXsize, 1189.0);
    EXPECT_EQ(jg.ZumenYsize, 841.0);
    // The slots are checked from 1 to 10, so index 0 is not covered here.
    for (int k = 1; k <= 10; ++k) {
        EXPECT_EQ(jg.Mojisyu[k].W, 3.0) << k;
        EXPECT_EQ(jg.Mojisyu[k].H, 3.0) << k;
        EXPECT_EQ(jg.Mojisyu[k].D, 0.0) << k;
        EXPECT_EQ(jg.Mojisyu[k].C, 2) << k;
    }
    EXPECT_EQ(jg.CurLGrp, 0);
    EXPECT_EQ(jg.CurLay, 0);
    EXPECT_EQ(jg.CurCol, 1);
    EXPECT_EQ(jg.CurLtp, 1);
    EXPECT_EQ(jg.CurWid, 0);
    EXPECT_EQ(jg.CurMjs, 1);
    // The current text size is stored apart from the Mojisyu table: CurMjs is 1, yet the width
    // here is 2.0 while Mojisyu[1].W is 3.0.
    EXPECT_EQ(jg.CurMjsW, 2.0);
    EXPECT_EQ(jg.CurMjsH, 2.0);
    EXPECT_EQ(jg.CurMjsD, 0.0);
    EXPECT_EQ(jg.CurMjsC, 1);
    EXPECT_TRUE(jg.CurFont.empty());
    EXPECT_FALSE(jg.WidF);
    EXPECT_FALSE(jg.Zusun);
    EXPECT_EQ(jg.aCol, 0);
    EXPECT_EQ(jg.aSCol, 0);
}

TEST(Model, SizesTheFixedArrays) {
    TJGdata jg;
    ASSERT_EQ(jg.IPoints.size(), 100u);
    for (const TJwwIndPoint& p : jg.IPoints) {
        EXPECT_FALSE(p.flg);
        EXPECT_EQ(p.x, 0.0);
        EXPECT_EQ(p.y, 0.0);
        EXPECT_EQ(p.sta, 0);
    }
    EXPECT_EQ(jg.IPointN, 0);
    // Comparing with a whole vector checks the length and every element at once.
    EXPECT_EQ(jg.LGrpStat, std::vector<int>(16, 0));
    EXPECT_EQ(jg.LGrpName, std::vector<std::u16string>(16));
    EXPECT_EQ(jg.LayStat, std::vector<int>(256, 0));
    EXPECT_EQ(jg.LayName, std::vector<std::u16string>(256));
    for (int v : jg.RGB) EXPECT_EQ(v, 0);
}

TEST(Model, StartsWithEmptyLists) {
    TJGdata jg;
    EXPECT_EQ(jg.EntN, 0);
    EXPECT_TRUE(jg.EntNo.empty());
    const int counts[] = {jg.EntLineN, jg.EntCircN, jg.EntArcN, jg.EntTextN, jg.EntPntN,
                          jg.EntMarkN, jg.EntDimN, jg.EntBlkN, jg.EntSld2N, jg.EntSld3N,
                          jg.EntSld4N, jg.EntSldCN, jg.EntSldEN, jg.EntSldON, jg.EntSldGN,
                          jg.t_MemN, jg.t_PLineN};
    for (int n : counts) EXPECT_EQ(n, 0);
    const std::size_t lengths[] = {jg.EntLine.size(), jg.EntCirc.size(), jg.EntArc.size(),
                                   jg.EntText.size(), jg.EntPnt.size(), jg.EntMark.size(),
                                   jg.EntDim.size(), jg.EntBlk.size(), jg.EntSld2.size(),
                                   jg.EntSld3.size(), jg.EntSld4.size(), jg.EntSldC.size(),
                                   jg.EntSldE.size(), jg.EntSldO.size(), jg.EntSldG.size(),
                                   jg.t_Mem.size(), jg.t_PLine.size()};
    for (std::size_t n : lengths) EXPECT_EQ(n, 0u);
}

TEST(Model, WaitingDimensionLineIsTheUnitLine) {
    TJGdata jg;
    // The values follow the field order IPNo, LGrp, Lay, Col, Ltp, Wid, Attr, so the two ones are
    // Col and Ltp.
    const TJwwEntAttr colourAndTypeOne{0, 0, 0, 1, 1, 0, 0};
    // The extra parentheses keep the commas inside the braces from being read as macro argument
    // separators.
    EXPECT_EQ(jg.EntSunLine, (TJwwEntLine{colourAndTypeOne, 0, 0.0, 0.0, 1.0, 0.0}));
}

TEST(Model, GrowsInBlocksOfAThousand) {
    std::vector<int> list;
    int count = 0;
    // GrowAppend returns a reference to the new slot, at the index the count had before the call,
    // and raises the count by one.
    GrowAppend(list, count) = 7;
    EXPECT_EQ(count, 1);
    EXPECT_EQ(list.size(), 1000u);
    EXPECT_EQ(list[0], 7);
    while (count < 1000) GrowAppend(list, count) = count;
    EXPECT_EQ(list.size(), 1000u);  // the 1000th entry still fits
    // With count at 1000 the block is full, so this append adds another 1000 slots and writes to
    // index 1000.
    GrowAppend(list, count) = -1;
    EXPECT_EQ(count, 1001);
    EXPECT_EQ(list.size(), 2000u);
    EXPECT_EQ(list[1000], -1);
    // The loop stores 999 here because C++17 evaluates the right side of an assignment first,
    // reading count before GrowAppend raises it.
    EXPECT_EQ(list[999], 999);  // earlier entries survive the growth
    EXPECT_EQ(list[1001], 0);   // spare room is zero
}

TEST(Model, GrowthNeverWritesPastAHandSetCount) {
    std::vector<int> list;
    int count = 5;  // a caller's count without a list behind it
    // Index 5 lies beyond the empty list, so the list must grow before the slot is handed out.
    GrowAppend(list, count) = 1;
    EXPECT_EQ(count, 6);
    EXPECT_EQ(list.size(), 1000u);
    EXPECT_EQ(list[5], 1);
}

TEST(Model, DataInitResetsAllButTheColourValues) {
    TJGdata jg;
    jg.RGB[1] = 255;
    jg.RGB[356] = 65536;
    jg.Jikukaku = 30.0;
    jg.LGrpScale[3] = 50.0;
    jg.CurCol = 5;
    jg.CurFont = u"x";
    jg.IPoints[1].flg = true;
    jg.LayName[53] = u"wall";
    // One append to each of three lists gives the reset both a count and a vector to clear.
    GrowAppend(jg.EntNo, jg.EntN) = TJwwEntNo{1, 0};
    GrowAppend(jg.EntLine, jg.EntLineN).x2 = 5.0;
    GrowAppend(jg.t_Mem, jg.t_MemN) = u"hq";
    jg.EntSunLine.x2 = 9.0;
    jg.aCol = 3;

    jg.DataInit();

    EXPECT_EQ(jg.RGB[1], 255);
    EXPECT_EQ(jg.RGB[356], 65536);
    EXPECT_EQ(jg.Jikukaku, 0.0);
    EXPECT_EQ(jg.LGrpScale[3], 1.0);
    EXPECT_EQ(jg.CurCol, 1);
    EXPECT_TRUE(jg.CurFont.empty());
    EXPECT_FALSE(jg.IPoints[1].flg);
    EXPECT_TRUE(jg.LayName[53].empty());
    EXPECT_EQ(jg.EntN, 0);
    EXPECT_TRUE(jg.EntNo.empty());
    EXPECT_EQ(jg.EntLineN, 0);
    EXPECT_TRUE(jg.EntLine.empty());
    EXPECT_EQ(jg.t_MemN, 0);
    EXPECT_TRUE(jg.t_Mem.empty());
    EXPECT_EQ(jg.EntSunLine.x2, 1.0);
    EXPECT_EQ(jg.aCol, 0);
}

TEST(Model, DataFreeReleasesArraysAndKeepsCounts) {
    TJGdata jg;
    GrowAppend(jg.EntLine, jg.EntLineN);
    GrowAppend(jg.EntNo, jg.EntN);
    // The fixed arrays are emptied too, so indexing IPoints or LayName is out of range until
    // DataInit runs. The counts stay at 1 and no longer match their vectors.
    jg.DataFree();
    EXPECT_TRUE(jg.EntLine.empty());
    EXPECT_TRUE(jg.EntNo.empty());
    EXPECT_TRUE(jg.IPoints.empty());
    EXPECT_TRUE(jg.LayName.empty());
    EXPECT_EQ(jg.EntLineN, 1);
    EXPECT_EQ(jg.EntN, 1);
    jg.DataInit();  // a reset makes the object usable again
    EXPECT_EQ(jg.IPoints.size(), 100u);
    EXPECT_EQ(jg.EntLineN, 0);
}

TEST(Model, CopyEntAttrCopiesEveryField) {
    TJGdata jg;
    // All seven values differ, so a skipped or swapped field would show up.
    const TJwwEntAttr from{5, 3, 7, 102, 11, 4, 16};
    TJwwEntAttr to;
    jg.CopyEntAttr(to, from);
    EXPECT_EQ(to.IPNo, 5);
    EXPECT_EQ(to.LGrp, 3);
    EXPECT_EQ(to.Lay, 7);
    EXPECT_EQ(to.Col, 102);
    EXPECT_EQ(to.Ltp, 11);
    EXPECT_EQ(to.Wid, 4);
    EXPECT_EQ(to.Attr, 16);
}

}  // namespace
