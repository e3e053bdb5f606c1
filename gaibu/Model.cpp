#include "gaibu/JwwGaibu.h"

#include "gaibu/Rules.h"

namespace JwwGaibu {

namespace {

template <class T>
void Release(std::vector<T>& list) {
    std::vector<T>().swap(list);
}

}  // namespace

TJGdata::TJGdata() {
    DataInit();
}

TJGdata::~TJGdata() {
    DataFree();
}

void TJGdata::DataInit() {
    S_Init();  // the force flags and the last-written values
    w_IPNo = 0;
    w_Attr = 0;
    w_CrvNo = 0;
    w_CrvFl = false;
    w_DimFl = false;

    MojiCode = false;
    Jikukaku = 0.0;
    ZumenFile.clear();
    LGrpScale.fill(1.0);
    ZumenXsize = 1189.0;
    ZumenYsize = 841.0;
    for (int k = 1; k <= rules::kTextTypes; ++k) Mojisyu[k] = TJwwMojisyu{3.0, 3.0, 0.0, 2};
    Mojisyu[0] = TJwwMojisyu{};
    Zusun = false;
    AreaX1 = AreaY1 = AreaX2 = AreaY2 = 0.0;
    CurLGrp = 0;
    CurLay = 0;
    CurCol = 1;
    CurLtp = 1;
    CurWid = 0;
    CurMjs = 1;
    CurMjsW = 2.0;
    CurMjsH = 2.0;
    CurMjsD = 0.0;
    CurMjsC = 1;
    CurFont.clear();
    IPoints.assign(rules::kIndicatedPoints, TJwwIndPoint{});
    IPointN = 0;
    WidF = false;
    constexpr int kLayers = rules::kLayerGroups * rules::kLayersPerGroup;
    LGrpStat.assign(rules::kLayerGroups, 0);
    LGrpName.assign(rules::kLayerGroups, std::u16string());
    LayStat.assign(kLayers, 0);
    LayName.assign(kLayers, std::u16string());

    EntN = 0;
    Release(EntNo);
    EntLineN = 0;
    Release(EntLine);
    EntSunLine = TJwwEntLine{};
    EntSunLine.att.Col = 1;
    EntSunLine.att.Ltp = 1;
    EntSunLine.x2 = 1.0;
    EntCircN = 0;
    Release(EntCirc);
    EntArcN = 0;
    Release(EntArc);
    EntTextN = 0;
    Release(EntText);
    EntPntN = 0;
    Release(EntPnt);
    EntMarkN = 0;
    Release(EntMark);
    EntDimN = 0;
    Release(EntDim);
    EntBlkN = 0;
    Release(EntBlk);
    EntSld2N = 0;
    Release(EntSld2);
    EntSld3N = 0;
    Release(EntSld3);
    EntSld4N = 0;
    Release(EntSld4);
    EntSldCN = 0;
    Release(EntSldC);
    EntSldEN = 0;
    Release(EntSldE);
    EntSldON = 0;
    Release(EntSldO);
    EntSldGN = 0;
    Release(EntSldG);
    t_MemN = 0;
    Release(t_Mem);
    t_PLineN = 0;
    Release(t_PLine);
    aCol = 0;
    aSCol = 0;
}

void TJGdata::DataFree() {
    Release(LGrpStat);
    Release(LGrpName);
    Release(LayStat);
    Release(LayName);
    Release(IPoints);
    Release(EntNo);
    Release(EntLine);
    Release(EntCirc);
    Release(EntArc);
    Release(EntText);
    Release(EntPnt);
    Release(EntMark);
    Release(EntDim);
    Release(EntBlk);
    Release(EntSld2);
    Release(EntSld3);
    Release(EntSld4);
    Release(EntSldC);
    Release(EntSldE);
    Release(EntSldO);
    Release(EntSldG);
    Release(t_Mem);
    Release(t_PLine);
}

void TJGdata::CopyEntAttr(TJwwEntAttr& a1, const TJwwEntAttr& a2) {
    a1 = a2;
}

void TJGdata::AddEntNo(int kind, int index) {
    GrowAppend(EntNo, EntN) = TJwwEntNo{kind, index};
}

void TJGdata::GetEntAttr(TJwwEntAttr& att) {
    att.IPNo = w_IPNo;
    att.LGrp = w_LGrp;
    att.Lay = w_Lay;
    att.Col = w_Col;
    att.Ltp = w_Ltp;
    att.Wid = w_Wid;
    att.Attr = w_Attr;
}

void TJGdata::SetEntTextType(TJwwEntText& t) {
    t.cc = w_Mbs;
    t.cn = w_Mjs;
    if (rules::IsNumberedTextType(t.cn)) {
        const TJwwMojisyu& m = Mojisyu[t.cn];
        t.mw = m.W;
        t.mh = m.H;
        t.md = m.D;
        t.att.Col = m.C;
    } else {
        t.mw = w_MjsW;
        t.mh = w_MjsH;
        t.md = w_MjsD;
        t.att.Col = w_MjsC;
    }
}

}  // namespace JwwGaibu
