// The whole-model writer: every entity of the model queued as attribute and entity commands.
#include "gaibu/JwwGaibu.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "util/MyFunc.h"

namespace JwwGaibu {

namespace {

// An override of -1 keeps the entity's own value.
int Pick(int override, int own) {
    return override == -1 ? own : override;
}

// A layer group or layer override outside 0..15 keeps the entity's own value.
int PickLayer(int override, int own) {
    return (override >= 0 && override <= 15) ? override : own;
}

template <class T>
bool Holds(int no, int count, const std::vector<T>& list) {
    return no >= 0 && no < count && static_cast<std::size_t>(no) < list.size();
}

// Positions of EntNo that the writers walk: those below EntN that the index really has.
int IndexLength(int entN, std::size_t size) {
    if (entN <= 0) return 0;
    return static_cast<std::size_t>(entN) < size ? entN : static_cast<int>(size);
}

struct CurveLine {
    int crv;  // curve number, above 0
    int pos;  // position in EntNo
};

// Orders the lines by curve number, keeping index order within a curve. `lines` comes in index order.
// A counting sort, linear in the lines, while the curve numbers are dense enough for a table of them.
std::vector<CurveLine> GroupByCurve(const std::vector<CurveLine>& lines, int maxCrv) {
    const std::size_t n = lines.size();
    if (static_cast<std::size_t>(maxCrv) > 4 * n + 4096) {  // sparse numbers: no table of them
        std::vector<CurveLine> sorted = lines;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const CurveLine& a, const CurveLine& b) { return a.crv < b.crv; });
        return sorted;
    }
    std::vector<std::size_t> start(static_cast<std::size_t>(maxCrv) + 2, 0);
    for (const CurveLine& l : lines) ++start[static_cast<std::size_t>(l.crv) + 1];
    for (std::size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
    std::vector<CurveLine> sorted(n);
    for (const CurveLine& l : lines) sorted[start[static_cast<std::size_t>(l.crv)]++] = l;
    return sorted;
}

}  // namespace

// ---- whole-model writer

void TJGdata::S_EntAll(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8) {
    if (Zusun) SendMem(u"bz");
    const int n = IndexLength(EntN, EntNo.size());
    for (int i = 0; i < n; ++i) {
        if (i % 100 == 0 && MyFunc::EscPressed()) {
            StopJwwGaibu();
            break;
        }
        S_EntOne(i, a1, a2, a3, a4, a5, a6, a7, a8);
    }
    S_LGrp(CurLGrp);  // back to the host's current layer group and layer
    S_Lay(CurLay);
}

void TJGdata::S_EntAllp(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8) {
    if (Zusun) SendMem(u"bz");
    const int n = IndexLength(EntN, EntNo.size());
    bool stopped = false;
    int openCrv = 0;
    int maxCrv = 0;
    std::vector<CurveLine> curveLines;

    // Pass 1: everything but the lines of curves, which are only noted.
    for (int i = 0; i < n; ++i) {
        if (i % 100 == 0 && MyFunc::EscPressed()) {
            stopped = true;
            break;
        }
        const TJwwEntLine* line = EntLineAt(i);
        if (line == nullptr) {
            S_EntOne(i, a1, a2, a3, a4, a5, a6, a7, a8);
        } else if (line->CrvNo <= 0) {
            S_EntLineP(EntNo[i].no, -1, openCrv, a1, a2, a3, a4, a5);
        } else {
            maxCrv = std::max(maxCrv, line->CrvNo);
            curveLines.push_back(CurveLine{line->CrvNo, i});
        }
    }

    // Pass 2: each curve number from 1 up as one polyline, its lines in index order. The key is
    // polled once per number, also for numbers no line carries.
    if (!stopped && maxCrv > 0) {
        const std::vector<CurveLine> sorted = GroupByCurve(curveLines, maxCrv);
        std::size_t k = 0;
        for (long long c = 1; c <= maxCrv; ++c) {
            if (MyFunc::EscPressed()) {
                stopped = true;
                break;
            }
            openCrv = 0;
            for (; k < sorted.size() && sorted[k].crv == c; ++k) {
                const bool more = k + 1 < sorted.size() && sorted[k + 1].crv == c;
                S_EntLineP(EntNo[sorted[k].pos].no, more ? sorted[k + 1].pos : -1, openCrv, a1, a2, a3, a4,
                           a5);
            }
        }
    }

    if (stopped) StopJwwGaibu();
    S_LGrp(CurLGrp);
    S_Lay(CurLay);
}

// ---- whole-model writer internals

bool TJGdata::EntAt(int pos) const {
    if (pos < 0 || pos >= IndexLength(EntN, EntNo.size())) return false;
    const int no = EntNo[pos].no;
    switch (EntNo[pos].yn) {
        case kKindLine: return Holds(no, EntLineN, EntLine);
        case kKindCircle: return Holds(no, EntCircN, EntCirc);
        case kKindArc: return Holds(no, EntArcN, EntArc);
        case kKindText: return Holds(no, EntTextN, EntText);
        case kKindPoint: return Holds(no, EntPntN, EntPnt);
        case kKindMark: return Holds(no, EntMarkN, EntMark);
        case kKindDim: return Holds(no, EntDimN, EntDim);
        case kKindBlock: return Holds(no, EntBlkN, EntBlk);
        case kKindSolid2: return Holds(no, EntSld2N, EntSld2);
        case kKindSolid3: return Holds(no, EntSld3N, EntSld3);
        case kKindSolid4: return Holds(no, EntSld4N, EntSld4);
        case kKindSolidC: return Holds(no, EntSldCN, EntSldC);
        case kKindSolidE: return Holds(no, EntSldEN, EntSldE);
        case kKindSolidO: return Holds(no, EntSldON, EntSldO);
        case kKindSolidG: return Holds(no, EntSldGN, EntSldG);
        default: return false;
    }
}

const TJwwEntLine* TJGdata::EntLineAt(int pos) const {
    if (!EntAt(pos) || EntNo[pos].yn != kKindLine) return nullptr;
    return &EntLine[static_cast<std::size_t>(EntNo[pos].no)];
}

void TJGdata::S_EntOne(int pos, int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8) {
    if (!EntAt(pos)) return;
    const int i = EntNo[pos].no;
    switch (EntNo[pos].yn) {
        case kKindLine: return S_EntLine(i, a1, a2, a3, a4, a5);
        case kKindCircle: return S_EntCirc(i, a1, a2, a3, a4, a5);
        case kKindArc: return S_EntArc(i, a1, a2, a3, a4, a5);
        case kKindText: return S_EntText(i, a1, a2, a6, a7);
        case kKindPoint: return S_EntPnt(i, a1, a2, a3, a5);
        case kKindMark: return S_EntMark(i, a1, a2, a3, a5);
        case kKindDim: return S_EntDim(i, a1, a2, a3, a4, a5, a6, a7);
        case kKindSolid2: return S_EntSld2(i, a1, a2, a3, a5, a8);
        case kKindSolid3: return S_EntSld3(i, a1, a2, a3, a8);
        case kKindSolid4: return S_EntSld4(i, a1, a2, a3, a8);
        case kKindSolidC: return S_EntSldC(i, a1, a2, a3, a8);
        case kKindSolidE: return S_EntSldE(i, a1, a2, a3, a5, a8);
        case kKindSolidO: return S_EntSldO(i, a1, a2, a3, a8);
        case kKindSolidG: return S_EntSldG(i, a1, a2, a3, a8);
        default: return;  // blocks are not written
    }
}

void TJGdata::S_EntLayer(const TJwwEntAttr& att, int a1, int a2) {
    S_LGrp(PickLayer(a1, att.LGrp));
    S_Lay(PickLayer(a2, att.Lay));
}

void TJGdata::S_EntPen(const TJwwEntAttr& att, int a3, int a4, int a5) {
    S_Col(Pick(a3, att.Col), 0);
    S_Ltp(Pick(a4, att.Ltp), 0);
    S_Wid(Pick(a5, att.Wid));
}

void TJGdata::S_EntTextType(const TJwwEntText& t, int a6) {
    if (a6 == -1) {
        S_Mjs(t.cn, t.mw, t.mh, t.md, t.att.Col, 0);
    } else {  // the caller's colour makes it a free-size text in its stored size
        S_Mjs(0, t.mw, t.mh, t.md, a6, 0);
    }
}

void TJGdata::S_EntSolidColour(const TJwwEntAttr& att, int color, int a3, int a8) {
    if (a3 == -1) {
        if (att.Col == 10) {
            S_SCol(color);
        } else {
            S_Col(att.Col, 0);
        }
    } else if (a3 == 10) {
        S_SCol(a8);
    } else {
        S_Col(a3, 0);
    }
}

void TJGdata::S_EntLine(int i, int a1, int a2, int a3, int a4, int a5) {
    const TJwwEntLine& e = EntLine[i];
    S_EntLayer(e.att, a1, a2);
    S_EntPen(e.att, a3, a4, a5);
    S_Attr(e.att.Attr);
    S_Line(e.x1, e.y1, e.x2, e.y2);
}

void TJGdata::S_EntLineP(int i, int next, int& openCrv, int a1, int a2, int a3, int a4, int a5) {
    const TJwwEntLine& e = EntLine[i];
    S_EntLayer(e.att, a1, a2);
    S_EntPen(e.att, a3, a4, a5);
    if (e.CrvNo > 0 && e.CrvNo != openCrv) {
        S_PLineStart();
        openCrv = e.CrvNo;
    }
    S_Attr(e.att.Attr);
    S_Line(e.x1, e.y1, e.x2, e.y2);
    const TJwwEntLine* following = next >= 0 ? EntLineAt(next) : nullptr;
    if (following != nullptr && openCrv > 0 && following->CrvNo == openCrv) return;  // the curve goes on
    if (openCrv > 0) S_PLineEnd();
    openCrv = 0;
}

void TJGdata::S_EntCirc(int i, int a1, int a2, int a3, int a4, int a5) {
    const TJwwEntCircle& e = EntCirc[i];
    S_EntLayer(e.att, a1, a2);
    S_EntPen(e.att, a3, a4, a5);
    S_Attr(e.att.Attr);
    S_Circle(e.cx, e.cy, e.cr);
}

void TJGdata::S_EntArc(int i, int a1, int a2, int a3, int a4, int a5) {
    const TJwwEntArc& e = EntArc[i];
    S_EntLayer(e.att, a1, a2);
    S_EntPen(e.att, a3, a4, a5);
    S_Attr(e.att.Attr);
    S_Arc(e.cx, e.cy, e.cr, e.sa, e.ea, e.he, e.ka);
}

void TJGdata::S_EntText(int i, int a1, int a2, int a6, int a7) {
    const TJwwEntText& e = EntText[i];
    S_EntLayer(e.att, a1, a2);
    S_EntTextType(e, a6);
    S_Mbs(Pick(a7, e.cc));
    S_Font(e.fo);
    S_Attr(e.att.Attr);
    S_Text(e.no, e.x1, e.y1, e.x2, e.y2, e.st);
}

void TJGdata::S_EntPnt(int i, int a1, int a2, int a3, int a5) {
    const TJwwEntPnt& e = EntPnt[i];
    S_EntLayer(e.att, a1, a2);
    S_PCol(Pick(a3, e.att.Col), 0);
    S_Wid(Pick(a5, e.att.Wid));
    S_Attr(e.att.Attr);
    S_Ten(e.px, e.py);
}

void TJGdata::S_EntMark(int i, int a1, int a2, int a3, int a5) {
    const TJwwEntMark& e = EntMark[i];
    S_EntLayer(e.att, a1, a2);
    S_PCol(Pick(a3, e.att.Col), 0);
    S_Wid(Pick(a5, e.att.Wid));
    S_Attr(e.att.Attr);
    S_Mark(e.px, e.py, e.bai, e.ang, e.cod);
}

void TJGdata::S_EntDim(int i, int a1, int a2, int a3, int a4, int a5, int a6, int a7) {
    const TJwwEntDim& e = EntDim[i];
    S_EntLayer(e.att, a1, a2);
    S_EntPen(e.lin.att, a3, a4, a5);
    S_EntTextType(e.txt, a6);
    S_Mbs(Pick(a7, e.txt.cc));
    S_Font(e.txt.fo);
    S_Attr(e.att.Attr);
    S_Dim(e.lin.x1, e.lin.y1, e.lin.x2, e.lin.y2, e.txt.x1, e.txt.y1, e.txt.x2, e.txt.y2, e.txt.st);
}

void TJGdata::S_EntSld2(int i, int a1, int a2, int a3, int a5, int a8) {
    const TJwwEntSld2& e = EntSld2[i];
    S_EntLayer(e.att, a1, a2);
    S_EntSolidColour(e.att, e.Color, a3, a8);
    S_Wid(Pick(a5, e.att.Wid));
    S_Attr(e.att.Attr);
    S_Solid2(e.x1, e.y1, e.x2, e.y2);
}

void TJGdata::S_EntSld3(int i, int a1, int a2, int a3, int a8) {
    const TJwwEntSld3& e = EntSld3[i];
    S_EntLayer(e.att, a1, a2);
    S_EntSolidColour(e.att, e.Color, a3, a8);
    S_Attr(e.att.Attr);
    S_Solid3(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3);
}

void TJGdata::S_EntSld4(int i, int a1, int a2, int a3, int a8) {
    const TJwwEntSld4& e = EntSld4[i];
    S_EntLayer(e.att, a1, a2);
    S_EntSolidColour(e.att, e.Color, a3, a8);
    S_Attr(e.att.Attr);
    S_Solid4(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4);
}

void TJGdata::S_EntSldC(int i, int a1, int a2, int a3, int a8) {
    const TJwwEntSldC& e = EntSldC[i];
    S_EntLayer(e.att, a1, a2);
    S_EntSolidColour(e.att, e.Color, a3, a8);
    S_Attr(e.att.Attr);
    S_SolidC(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.fl);
}

void TJGdata::S_EntSldE(int i, int a1, int a2, int a3, int a5, int a8) {
    const TJwwEntSldC& e = EntSldE[i];
    S_EntLayer(e.att, a1, a2);
    S_EntSolidColour(e.att, e.Color, a3, a8);
    S_Wid(Pick(a5, e.att.Wid));
    S_Attr(e.att.Attr);
    S_SolidD(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.fl);
}

void TJGdata::S_EntSldO(int i, int a1, int a2, int a3, int a8) {
    const TJwwEntSldD& e = EntSldO[i];
    S_EntLayer(e.att, a1, a2);
    S_EntSolidColour(e.att, e.Color, a3, a8);
    S_Attr(e.att.Attr);
    S_SolidO(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri);
}

void TJGdata::S_EntSldG(int i, int a1, int a2, int a3, int a8) {
    const TJwwEntSldD& e = EntSldG[i];
    S_EntLayer(e.att, a1, a2);
    S_EntSolidColour(e.att, e.Color, a3, a8);
    S_Attr(e.att.Attr);
    S_SolidG(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri);
}

}  // namespace JwwGaibu
