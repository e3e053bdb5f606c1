// The example exchange files read whole through the library: every record they hold reaches the
// model, every Japanese text comes through code page 932 unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "RunProgram.h"
#include "TestFiles.h"
#include "gaibu/JwwGaibu.h"

namespace {

namespace fs = std::filesystem;
using JwwGaibu::TJGdata;
using JwwGaibu::TReadStatus;

const fs::path kExamples = testing_support::BuildPath(VELKA_EXAMPLES_DIR);

std::u16string LibraryPath(const fs::path& p) { return p.u16string(); }

// Every text the model holds, with where it came from, for the check that nothing decoded badly.
std::vector<std::u16string> Texts(const TJGdata& jg) {
    std::vector<std::u16string> texts{jg.ZumenFile, jg.CurFont};
    texts.insert(texts.end(), jg.LGrpName.begin(), jg.LGrpName.end());
    texts.insert(texts.end(), jg.LayName.begin(), jg.LayName.end());
    for (int i = 0; i < jg.EntTextN; ++i) {
        texts.push_back(jg.EntText[i].st);
        texts.push_back(jg.EntText[i].fo);
    }
    for (int i = 0; i < jg.EntDimN; ++i) texts.push_back(jg.EntDim[i].txt.st);
    for (int i = 0; i < jg.EntBlkN; ++i) texts.push_back(jg.EntBlk[i].nam);
    return texts;
}

std::vector<int> KindsInOrder(const TJGdata& jg) {
    std::vector<int> kinds;
    for (int i = 0; i < jg.EntN; ++i) kinds.push_back(jg.EntNo[i].yn);
    return kinds;
}

class EveryKind : public testing::Test {
protected:
    void SetUp() override {
        const fs::path file = kExamples / "every-kind" / "JWC_TEMP.TXT";
        const std::string bytes = testing_support::ReadBytes(file);
        ASSERT_FALSE(bytes.empty());
        bytes_ = bytes;
        jg_.OpenTempFile(LibraryPath(file));
        ASSERT_EQ(jg_.LastReadStatus(), TReadStatus::Ok);
    }
    std::string bytes_;
    TJGdata jg_;
};

TEST_F(EveryKind, IsCodePage932WithCrLf) {
    EXPECT_FALSE(jg_.MojiCode);                     // no UTF-8 mark
    EXPECT_NE(bytes_.substr(0, 2), "\xFF\xFE");     // nor a UTF-16 one
    EXPECT_EQ(bytes_.find('\n'), bytes_.find("\r\n") + 1) << "the first line break is CR LF";
    size_t lf = 0, crlf = 0;
    for (size_t i = 0; i < bytes_.size(); ++i) {
        if (bytes_[i] != '\n') continue;
        ++lf;
        if (i > 0 && bytes_[i - 1] == '\r') ++crlf;
    }
    EXPECT_EQ(lf, crlf);
    EXPECT_EQ(bytes_.back(), '\n');
}

TEST_F(EveryKind, HoldsEveryKindInFileOrder) {
    using namespace JwwGaibu;
    const std::vector<int> expected = {
        kKindLine, kKindLine, kKindLine, kKindLine,  // a line, then a polyline of three
        kKindCircle, kKindArc, kKindText, kKindText, kKindPoint, kKindMark, kKindDim, kKindBlock,
        kKindSolid2, kKindSolid3, kKindSolid4, kKindSolidC, kKindSolidE, kKindSolidO, kKindSolidG};
    EXPECT_EQ(KindsInOrder(jg_), expected);
    const std::set<int> kinds(expected.begin(), expected.end());
    EXPECT_EQ(kinds.size(), 15u);
    EXPECT_EQ(*kinds.begin(), 1);
    EXPECT_EQ(*kinds.rbegin(), 15);
}

TEST_F(EveryKind, JapaneseTextsComeThroughUnchanged) {
    EXPECT_EQ(jg_.ZumenFile, u"C:\\図面\\見本\\全種類.zumen");
    EXPECT_EQ(jg_.LGrpName[0], u"全種類の見本");
    EXPECT_EQ(jg_.LayName[0], u"線・円・文字");
    EXPECT_EQ(jg_.LayName[1], u"塗り");
    EXPECT_EQ(jg_.CurFont, u"ＭＳ ゴシック");
    ASSERT_EQ(jg_.EntTextN, 2);
    EXPECT_EQ(jg_.EntText[0].st, u"全種類の見本　文字 1");  // an ideographic space and a blank kept
    EXPECT_EQ(jg_.EntText[1].st, u"縦の方向 2");
    ASSERT_EQ(jg_.EntBlkN, 1);
    EXPECT_EQ(jg_.EntBlk[0].nam, u"扉の記号");
    ASSERT_EQ(jg_.EntDimN, 1);
    EXPECT_EQ(jg_.EntDim[0].txt.st, u"4000");
    for (const std::u16string& text : Texts(jg_)) {
        EXPECT_EQ(text.find(u'\uFFFD'), std::u16string::npos) << "a byte did not decode";
    }
}

TEST_F(EveryKind, RecordsCarryTheirValuesAndAttributes) {
    EXPECT_EQ(jg_.LGrpScale[0], 50.0);
    EXPECT_TRUE(jg_.Zusun);
    EXPECT_EQ(jg_.AreaX2, 7500.0);
    EXPECT_EQ(jg_.IPointN, 3);
    EXPECT_EQ(jg_.IPoints[3].sta, 2);  // "hp3ln"
    // the line on its own, then the polyline's three
    EXPECT_EQ(jg_.EntLine[0].CrvNo, 0);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(jg_.EntLine[i].CrvNo, 1) << i;
    EXPECT_EQ(jg_.EntCirc[0].att.IPNo, 3);  // "hhp3"
    EXPECT_EQ(jg_.EntCirc[0].att.Ltp, 2);
    EXPECT_EQ(jg_.EntArc[0].att.Attr, 3);   // "z1", "z2"
    EXPECT_EQ(jg_.EntArc[0].ea, 180.0);
    EXPECT_EQ(jg_.EntText[0].cn, 0);        // free size 3 x 3 in colour 2
    EXPECT_EQ(jg_.EntText[0].mh, 3.0);
    EXPECT_EQ(jg_.EntText[0].att.Col, 2);
    EXPECT_EQ(jg_.EntText[1].cn, 3);        // text type 3: its size and colour
    EXPECT_EQ(jg_.EntText[1].mh, 3.5);
    EXPECT_EQ(jg_.EntText[1].cc, 1);
    EXPECT_EQ(jg_.EntText[1].no, 1);        // "cv"
    EXPECT_EQ(jg_.EntPnt[0].att.Col, 4);    // the point colour
    EXPECT_EQ(jg_.EntMark[0].cod, 3);
    EXPECT_EQ(jg_.EntDim[0].lin.y1, -500.0);
    EXPECT_EQ(jg_.EntDim[0].txt.no, 2);
    EXPECT_EQ(jg_.EntSld2[0].Color, 255);
    EXPECT_EQ(jg_.EntSld3[0].Color, 65280);
    EXPECT_EQ(jg_.EntSld4[0].x4, 5000.0);
    EXPECT_EQ(jg_.EntSld4[0].att.Attr, 0);  // the bits were the arc's alone
    EXPECT_EQ(jg_.EntSldC[0].Color, 8421504);
    EXPECT_EQ(jg_.EntSldE[0].da, 180.0);
    EXPECT_EQ(jg_.EntSldO[0].att.Col, 5);
    EXPECT_EQ(jg_.EntSldG[0].ri, 200.0);
    EXPECT_EQ(jg_.EntSldG[0].sa, 90.0);
    EXPECT_EQ(jg_.EntLine[0].att.Lay, 0);   // "ly0" before the lines
    EXPECT_EQ(jg_.EntBlk[0].att.Lay, 0);
    EXPECT_EQ(jg_.EntSld2[0].att.Lay, 1);   // "ly1" before the solids
    EXPECT_EQ(jg_.EntSldG[0].att.Lay, 1);
    EXPECT_EQ(jg_.CurLay, 0);               // the first "ly" is the current layer
}

// Written back whole and read again, the model keeps every kind but the block, which is never
// written back.
TEST_F(EveryKind, WrittenBackWholeReadsTheSame) {
    testing_support::TempDir dir;
    const std::u16string out = dir.File(u"JWC_TEMP.TXT");
    jg_.S_Init();
    jg_.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
    jg_.SaveTempFile(out);
    ASSERT_EQ(jg_.LastSaveStatus(), JwwGaibu::TSaveStatus::Ok);
    TJGdata back;
    back.OpenTempFile(out);
    ASSERT_EQ(back.LastReadStatus(), TReadStatus::Ok);
    std::vector<int> expected = KindsInOrder(jg_);
    expected.erase(std::remove(expected.begin(), expected.end(), JwwGaibu::kKindBlock), expected.end());
    EXPECT_EQ(KindsInOrder(back), expected);
    // the texts as written; their sizes of text types 1 to 10 come from the header, which a tool
    // does not write
    ASSERT_EQ(back.EntTextN, jg_.EntTextN);
    for (int i = 0; i < jg_.EntTextN; ++i) {
        const JwwGaibu::TJwwEntText& a = jg_.EntText[i];
        const JwwGaibu::TJwwEntText& b = back.EntText[i];
        EXPECT_EQ(b.st, a.st) << i;
        EXPECT_EQ(b.fo, a.fo) << i;
        EXPECT_EQ(b.no, a.no) << i;
        EXPECT_EQ(b.cn, a.cn) << i;
        EXPECT_EQ(b.cc, a.cc) << i;
        EXPECT_EQ(b.x1, a.x1) << i;
        EXPECT_EQ(b.y2, a.y2) << i;
    }
    EXPECT_EQ(back.EntDim[0].txt.st, jg_.EntDim[0].txt.st);
}

TEST(FirstExample, HoldsTheWallLineAndThreePoints) {
    TJGdata jg;
    jg.OpenTempFile(LibraryPath(kExamples / "JWC_TEMP.TXT"));
    ASSERT_EQ(jg.LastReadStatus(), TReadStatus::Ok);
    EXPECT_EQ(KindsInOrder(jg), std::vector<int>{JwwGaibu::kKindLine});
    EXPECT_EQ(jg.IPointN, 3);
    for (const std::u16string& text : Texts(jg)) EXPECT_EQ(text.find(u'\uFFFD'), std::u16string::npos);
}

}  // namespace
