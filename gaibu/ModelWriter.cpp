// The whole-model writer: every entity of the model queued as attribute and entity commands.
#include "gaibu/JwwGaibu.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "gaibu/detail/ModelDetail.h"
#include "gaibu/Rules.h"
#include "util/MyFunc.h"

namespace JwwGaibu {

namespace {

constexpr int kEscapeEvery = 100;  // the Escape key is polled before every hundredth entity

// Position pos of EntNo names an existing entity of its kind (a stale or corrupt entry does not).
bool EntAt(const TJGdata& jg, int pos) {
    if (pos < 0 || static_cast<std::size_t>(pos) >= rules::Used(jg.EntN, jg.EntNo)) return false;
    const TJwwEntNo& entry = jg.EntNo[static_cast<std::size_t>(pos)];
    return detail::WithEntList(jg, entry.yn, false,
                               [&](const auto& list, int count) { return rules::Holds(entry.no, count, list); });
}

// The line at position pos of EntNo, or nullptr when that position holds no line.
const TJwwEntLine* EntLineAt(const TJGdata& jg, int pos) {
    if (!EntAt(jg, pos) || jg.EntNo[static_cast<std::size_t>(pos)].yn != kKindLine) return nullptr;
    return &jg.EntLine[static_cast<std::size_t>(jg.EntNo[static_cast<std::size_t>(pos)].no)];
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

// The eight overrides of S_EntAll and S_EntAllp by name, and how each applies to an entity.
struct TJGdata::Overrides {
    int lgrp;      // a1: layer group; outside 0..15 keeps the entity's own
    int lay;       // a2: layer; outside 0..15 keeps the entity's own
    int col;       // a3: line colour, point colour, or the solid colour choice; -1 keeps
    int ltp;       // a4: line type; -1 keeps
    int wid;       // a5: line width; -1 keeps
    int textCol;   // a6: text colour, making the text a free-size one; -1 keeps
    int textCode;  // a7: text code ("cc"); -1 keeps
    int solidRgb;  // a8: the solid colour when col is the solid-colour pen

    // An override of -1 keeps the entity's own value.
    static int Pick(int override, int own) { return override == -1 ? own : override; }
    // A layer group or layer override outside 0..limit-1 keeps the entity's own value.
    static int PickLayer(int override, int limit, int own) {
        return override >= 0 && override < limit ? override : own;
    }

    int LGrp(int own) const { return PickLayer(lgrp, rules::kLayerGroups, own); }
    int Lay(int own) const { return PickLayer(lay, rules::kLayersPerGroup, own); }
    int Col(int own) const { return Pick(col, own); }
    int Ltp(int own) const { return Pick(ltp, own); }
    int Wid(int own) const { return Pick(wid, own); }
    int TextCode(int own) const { return Pick(textCode, own); }

    void Layer(TJGdata& jg, const TJwwEntAttr& att) const {
        jg.S_LGrp(LGrp(att.LGrp));
        jg.S_Lay(Lay(att.Lay));
    }

    // Line colour, line type and width.
    void Pen(TJGdata& jg, const TJwwEntAttr& att) const {
        jg.S_Col(Col(att.Col), 0);
        jg.S_Ltp(Ltp(att.Ltp), 0);
        jg.S_Wid(Wid(att.Wid));
    }

    // The text type; the caller's colour makes it a free-size text in its stored size.
    void TextType(TJGdata& jg, const TJwwEntText& t) const {
        if (textCol == -1) {
            jg.S_Mjs(t.cn, t.mw, t.mh, t.md, t.att.Col, 0);
        } else {
            jg.S_Mjs(0, t.mw, t.mh, t.md, textCol, 0);
        }
    }

    void SolidColour(TJGdata& jg, const TJwwEntAttr& att, int color) const {
        const int pen = col == -1 ? att.Col : col;
        if (pen != rules::kSolidColourPen) {
            jg.S_Col(pen, 0);
        } else {
            jg.S_SCol(col == -1 ? color : solidRgb);
        }
    }

    // The writer of the entity at position pos; blocks and unknown kinds write nothing.
    void One(TJGdata& jg, int pos) const {
        if (!EntAt(jg, pos)) return;
        const TJwwEntNo& entry = jg.EntNo[static_cast<std::size_t>(pos)];
        const int i = entry.no;
        switch (entry.yn) {
            case kKindLine: return jg.S_EntLine(i, *this);
            case kKindCircle: return jg.S_EntCirc(i, *this);
            case kKindArc: return jg.S_EntArc(i, *this);
            case kKindText: return jg.S_EntText(i, *this);
            case kKindPoint: return jg.S_EntPnt(i, *this);
            case kKindMark: return jg.S_EntMark(i, *this);
            case kKindDim: return jg.S_EntDim(i, *this);
            case kKindSolid2: return jg.S_EntSld2(i, *this);
            case kKindSolid3: return jg.S_EntSld3(i, *this);
            case kKindSolid4: return jg.S_EntSld4(i, *this);
            case kKindSolidC: return jg.S_EntSldC(i, *this);
            case kKindSolidE: return jg.S_EntSldE(i, *this);
            case kKindSolidO: return jg.S_EntSldO(i, *this);
            case kKindSolidG: return jg.S_EntSldG(i, *this);
            default: return;  // blocks are not written
        }
    }
};

// ---- whole-model writer

void TJGdata::S_EntAll(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8) {
    const Overrides o{a1, a2, a3, a4, a5, a6, a7, a8};
    if (Zusun) SendMem(u"bz");
    const int n = static_cast<int>(rules::Used(EntN, EntNo));
    for (int i = 0; i < n; ++i) {
        if (i % kEscapeEvery == 0 && MyFunc::EscPressed()) {
            StopJwwGaibu();
            break;
        }
        o.One(*this, i);
    }
    S_LGrp(CurLGrp);  // back to the host's current layer group and layer
    S_Lay(CurLay);
}

void TJGdata::S_EntAllp(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8) {
    const Overrides o{a1, a2, a3, a4, a5, a6, a7, a8};
    if (Zusun) SendMem(u"bz");
    const int n = static_cast<int>(rules::Used(EntN, EntNo));
    bool stopped = false;
    int openCrv = 0;
    int maxCrv = 0;
    std::vector<CurveLine> curveLines;

    // Pass 1: everything but the lines of curves, which are only noted.
    for (int i = 0; i < n; ++i) {
        if (i % kEscapeEvery == 0 && MyFunc::EscPressed()) {
            stopped = true;
            break;
        }
        const TJwwEntLine* line = EntLineAt(*this, i);
        if (line == nullptr) {
            o.One(*this, i);
        } else if (line->CrvNo <= 0) {
            S_EntLineP(EntNo[i].no, -1, openCrv, o);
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
                S_EntLineP(EntNo[sorted[k].pos].no, more ? sorted[k + 1].pos : -1, openCrv, o);
            }
        }
    }

    if (stopped) StopJwwGaibu();
    S_LGrp(CurLGrp);
    S_Lay(CurLay);
}

// ---- the per-kind writers

void TJGdata::S_EntLine(int i, const Overrides& o) {
    const TJwwEntLine& e = EntLine[i];
    o.Layer(*this, e.att);
    o.Pen(*this, e.att);
    S_Attr(e.att.Attr);
    S_Line(e.x1, e.y1, e.x2, e.y2);
}

void TJGdata::S_EntLineP(int i, int next, int& openCrv, const Overrides& o) {
    const TJwwEntLine& e = EntLine[i];
    o.Layer(*this, e.att);
    o.Pen(*this, e.att);
    if (e.CrvNo > 0 && e.CrvNo != openCrv) {
        S_PLineStart();
        openCrv = e.CrvNo;
    }
    S_Attr(e.att.Attr);
    S_Line(e.x1, e.y1, e.x2, e.y2);
    const TJwwEntLine* following = next >= 0 ? EntLineAt(*this, next) : nullptr;
    if (following != nullptr && openCrv > 0 && following->CrvNo == openCrv) return;  // the curve goes on
    if (openCrv > 0) S_PLineEnd();
    openCrv = 0;
}

void TJGdata::S_EntCirc(int i, const Overrides& o) {
    const TJwwEntCircle& e = EntCirc[i];
    o.Layer(*this, e.att);
    o.Pen(*this, e.att);
    S_Attr(e.att.Attr);
    S_Circle(e.cx, e.cy, e.cr);
}

void TJGdata::S_EntArc(int i, const Overrides& o) {
    const TJwwEntArc& e = EntArc[i];
    o.Layer(*this, e.att);
    o.Pen(*this, e.att);
    S_Attr(e.att.Attr);
    S_Arc(e.cx, e.cy, e.cr, e.sa, e.ea, e.he, e.ka);
}

void TJGdata::S_EntText(int i, const Overrides& o) {
    const TJwwEntText& e = EntText[i];
    o.Layer(*this, e.att);
    o.TextType(*this, e);
    S_Mbs(o.TextCode(e.cc));
    S_Font(e.fo);
    S_Attr(e.att.Attr);
    S_Text(e.no, e.x1, e.y1, e.x2, e.y2, e.st);
}

void TJGdata::S_EntPnt(int i, const Overrides& o) {
    const TJwwEntPnt& e = EntPnt[i];
    o.Layer(*this, e.att);
    S_PCol(o.Col(e.att.Col), 0);
    S_Wid(o.Wid(e.att.Wid));
    S_Attr(e.att.Attr);
    S_Ten(e.px, e.py);
}

void TJGdata::S_EntMark(int i, const Overrides& o) {
    const TJwwEntMark& e = EntMark[i];
    o.Layer(*this, e.att);
    S_PCol(o.Col(e.att.Col), 0);
    S_Wid(o.Wid(e.att.Wid));
    S_Attr(e.att.Attr);
    S_Mark(e.px, e.py, e.bai, e.ang, e.cod);
}

void TJGdata::S_EntDim(int i, const Overrides& o) {
    const TJwwEntDim& e = EntDim[i];
    o.Layer(*this, e.att);
    o.Pen(*this, e.lin.att);
    o.TextType(*this, e.txt);
    S_Mbs(o.TextCode(e.txt.cc));
    S_Font(e.txt.fo);
    S_Attr(e.att.Attr);
    S_Dim(e.lin.x1, e.lin.y1, e.lin.x2, e.lin.y2, e.txt.x1, e.txt.y1, e.txt.x2, e.txt.y2, e.txt.st);
}

void TJGdata::S_EntSld2(int i, const Overrides& o) {
    const TJwwEntSld2& e = EntSld2[i];
    o.Layer(*this, e.att);
    o.SolidColour(*this, e.att, e.Color);
    S_Wid(o.Wid(e.att.Wid));
    S_Attr(e.att.Attr);
    S_Solid2(e.x1, e.y1, e.x2, e.y2);
}

void TJGdata::S_EntSld3(int i, const Overrides& o) {
    const TJwwEntSld3& e = EntSld3[i];
    o.Layer(*this, e.att);
    o.SolidColour(*this, e.att, e.Color);
    S_Attr(e.att.Attr);
    S_Solid3(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3);
}

void TJGdata::S_EntSld4(int i, const Overrides& o) {
    const TJwwEntSld4& e = EntSld4[i];
    o.Layer(*this, e.att);
    o.SolidColour(*this, e.att, e.Color);
    S_Attr(e.att.Attr);
    S_Solid4(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4);
}

void TJGdata::S_EntSldC(int i, const Overrides& o) {
    const TJwwEntSldC& e = EntSldC[i];
    o.Layer(*this, e.att);
    o.SolidColour(*this, e.att, e.Color);
    S_Attr(e.att.Attr);
    S_SolidC(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.fl);
}

void TJGdata::S_EntSldE(int i, const Overrides& o) {
    const TJwwEntSldC& e = EntSldE[i];
    o.Layer(*this, e.att);
    o.SolidColour(*this, e.att, e.Color);
    S_Wid(o.Wid(e.att.Wid));
    S_Attr(e.att.Attr);
    S_SolidD(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.fl);
}

void TJGdata::S_EntSldO(int i, const Overrides& o) {
    const TJwwEntSldD& e = EntSldO[i];
    o.Layer(*this, e.att);
    o.SolidColour(*this, e.att, e.Color);
    S_Attr(e.att.Attr);
    S_SolidO(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri);
}

void TJGdata::S_EntSldG(int i, const Overrides& o) {
    const TJwwEntSldD& e = EntSldG[i];
    o.Layer(*this, e.att);
    o.SolidColour(*this, e.att, e.Color);
    S_Attr(e.att.Attr);
    S_SolidG(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri);
}

}  // namespace JwwGaibu
