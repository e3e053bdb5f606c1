/*
 * Sets up, empties and fills the model that the writer later walks. Construction runs DataInit,
 * which puts every drawing setting at its default and empties the entity lists; destruction runs
 * DataFree, which only gives memory back. EntNo ties the per-kind lists together, holding a kind
 * and an index for each entity. The w_ fields hold the current attributes, which GetEntAttr and
 * SetEntTextType copy into an entity.
 */
#include "gaibu/JwwGaibu.h"

#include "gaibu/EntityKinds.h"
#include "gaibu/Rules.h"

namespace JwwGaibu {

namespace {

// Swapping with an empty temporary frees the storage too; clear() would keep the capacity.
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
    // Layers of all groups share one flat array: 16 groups of 16 layers give 256 entries.
    constexpr int kLayers = rules::kLayerGroups * rules::kLayersPerGroup;
    LGrpStat.assign(rules::kLayerGroups, 0);
    LGrpName.assign(rules::kLayerGroups, std::u16string());
    LayStat.assign(kLayers, 0);
    LayName.assign(kLayers, std::u16string());

    EntN = 0;
    Release(EntNo);
    ForEachList(*this, [](auto, auto& list, int& count) {
        count = 0;
        Release(list);
    });
    EntSunLine = TJwwEntLine{};
    EntSunLine.att.Col = 1;
    EntSunLine.att.Ltp = 1;
    EntSunLine.x2 = 1.0;
    t_MemN = 0;
    Release(t_Mem);
    t_PLineN = 0;
    Release(t_PLine);
    aCol = 0;
    aSCol = 0;
}

// The layer tables end up empty and EntN keeps its old value, so DataInit must run before the
// model is used again.
void TJGdata::DataFree() {
    Release(LGrpStat);
    Release(LGrpName);
    Release(LayStat);
    Release(LayName);
    Release(IPoints);
    Release(EntNo);
    ForEachList(*this, [](auto, auto& list, int) { Release(list); });  // counts stay as they were
    Release(t_Mem);
    Release(t_PLine);
}

void TJGdata::CopyEntAttr(TJwwEntAttr& a1, const TJwwEntAttr& a2) {
    a1 = a2;
}

// Call order matters: ModelWriter walks EntNo from the front, so entities are written in the order
// added here.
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

// Overwrites att.Col with the text colour, so a GetEntAttr on the same entity has to come first.
void TJGdata::SetEntTextType(TJwwEntText& t) {
    t.cc = w_Mbs;
    t.cn = w_Mjs;
    // A numbered type takes its size from the table and ignores w_MjsW; with the DataInit defaults
    // that is 3.0 by 3.0 in colour 2.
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
