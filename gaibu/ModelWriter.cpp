// The whole-model writer: every entity of the model queued as attribute and entity commands.
#include "gaibu/JwwGaibu.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "gaibu/EntityKinds.h"
#include "gaibu/Rules.h"
#include "util/MyFunc.h"

namespace JwwGaibu {

namespace {

constexpr int kEscapeEvery = 100;  // the Escape key is polled before every hundredth entity

// The line at position pos of EntNo, or nullptr when that position holds no line.
const TJwwEntLine* EntLineAt(const TJGdata& jg, int pos) {
    if (pos < 0 || static_cast<std::size_t>(pos) >= rules::Used(jg.EntN, jg.EntNo)) return nullptr;
    const TJwwEntNo& entry = jg.EntNo[static_cast<std::size_t>(pos)];
    if (entry.yn != kKindLine) return nullptr;
    const auto lines = Used<kKindLine>(jg);
    return entry.no >= 0 && static_cast<std::size_t>(entry.no) < lines.size() ? &lines[static_cast<std::size_t>(entry.no)]
                                                                              : nullptr;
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

// The eight overrides of S_EntAll and S_EntAllp by name, and how each applies to an entity.
struct Overrides {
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

};

// The whole-model writer over jg: each entity as attribute and entity commands, one handler per kind.
class ModelWriter {
public:
    ModelWriter(TJGdata& jg, const Overrides& o) : jg_(jg), o_(o) {}

    void All();                // S_EntAll
    void AllPolylinesLast();  // S_EntAllp

    void operator()(KindRowOf<kKindLine>, const TJwwEntLine& e) const;
    void operator()(KindRowOf<kKindCircle>, const TJwwEntCircle& e) const;
    void operator()(KindRowOf<kKindArc>, const TJwwEntArc& e) const;
    void operator()(KindRowOf<kKindText>, const TJwwEntText& e) const;
    void operator()(KindRowOf<kKindPoint>, const TJwwEntPnt& e) const;
    void operator()(KindRowOf<kKindMark>, const TJwwEntMark& e) const;
    void operator()(KindRowOf<kKindDim>, const TJwwEntDim& e) const;
    void operator()(KindRowOf<kKindBlock>, const TJwwEntBlk&) const {}  // blocks are not written
    void operator()(KindRowOf<kKindSolid2>, const TJwwEntSld2& e) const;
    void operator()(KindRowOf<kKindSolid3>, const TJwwEntSld3& e) const;
    void operator()(KindRowOf<kKindSolid4>, const TJwwEntSld4& e) const;
    void operator()(KindRowOf<kKindSolidC>, const TJwwEntSldC& e) const;
    void operator()(KindRowOf<kKindSolidE>, const TJwwEntSldC& e) const;
    void operator()(KindRowOf<kKindSolidO>, const TJwwEntSldD& e) const;
    void operator()(KindRowOf<kKindSolidG>, const TJwwEntSldD& e) const;

private:
    // The writer of the entity at position pos of EntNo; a stale entry writes nothing.
    void One(int pos) const {
        if (pos >= 0 && static_cast<std::size_t>(pos) < rules::Used(jg_.EntN, jg_.EntNo)) {
            VisitEntity(std::as_const(jg_), jg_.EntNo[static_cast<std::size_t>(pos)], *this);
        }
    }
    // Line i of a polyline. next: position of the polyline's next line, or -1; openCrv: the curve
    // open in the queue, 0 for none.
    void LineOfPolyline(int i, int next, int& openCrv) const;

    TJGdata& jg_;
    Overrides o_;
};

}  // namespace

// ---- whole-model writer

void TJGdata::S_EntAll(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8) {
    ModelWriter(*this, Overrides{a1, a2, a3, a4, a5, a6, a7, a8}).All();
}

void TJGdata::S_EntAllp(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8) {
    ModelWriter(*this, Overrides{a1, a2, a3, a4, a5, a6, a7, a8}).AllPolylinesLast();
}

void ModelWriter::All() {
    if (jg_.Zusun) jg_.SendMem(u"bz");
    const int n = static_cast<int>(rules::Used(jg_.EntN, jg_.EntNo));
    for (int i = 0; i < n; ++i) {
        if (i % kEscapeEvery == 0 && MyFunc::EscPressed()) {
            jg_.StopJwwGaibu();
            break;
        }
        One(i);
    }
    jg_.S_LGrp(jg_.CurLGrp);  // back to the host's current layer group and layer
    jg_.S_Lay(jg_.CurLay);
}

void ModelWriter::AllPolylinesLast() {
    if (jg_.Zusun) jg_.SendMem(u"bz");
    const int n = static_cast<int>(rules::Used(jg_.EntN, jg_.EntNo));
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
        const TJwwEntLine* line = EntLineAt(jg_, i);
        if (line == nullptr) {
            One(i);
        } else if (line->CrvNo <= 0) {
            LineOfPolyline(jg_.EntNo[i].no, -1, openCrv);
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
                LineOfPolyline(jg_.EntNo[sorted[k].pos].no, more ? sorted[k + 1].pos : -1, openCrv);
            }
        }
    }

    if (stopped) jg_.StopJwwGaibu();
    jg_.S_LGrp(jg_.CurLGrp);
    jg_.S_Lay(jg_.CurLay);
}

// ---- the per-kind writers

void ModelWriter::operator()(KindRowOf<kKindLine>, const TJwwEntLine& e) const {
    o_.Layer(jg_, e.att);
    o_.Pen(jg_, e.att);
    jg_.S_Attr(e.att.Attr);
    jg_.S_Line(e.x1, e.y1, e.x2, e.y2);
}

void ModelWriter::LineOfPolyline(int i, int next, int& openCrv) const {
    const TJwwEntLine& e = jg_.EntLine[i];
    o_.Layer(jg_, e.att);
    o_.Pen(jg_, e.att);
    if (e.CrvNo > 0 && e.CrvNo != openCrv) {
        jg_.S_PLineStart();
        openCrv = e.CrvNo;
    }
    jg_.S_Attr(e.att.Attr);
    jg_.S_Line(e.x1, e.y1, e.x2, e.y2);
    const TJwwEntLine* following = next >= 0 ? EntLineAt(jg_, next) : nullptr;
    if (following != nullptr && openCrv > 0 && following->CrvNo == openCrv) return;  // the curve goes on
    if (openCrv > 0) jg_.S_PLineEnd();
    openCrv = 0;
}

void ModelWriter::operator()(KindRowOf<kKindCircle>, const TJwwEntCircle& e) const {
    o_.Layer(jg_, e.att);
    o_.Pen(jg_, e.att);
    jg_.S_Attr(e.att.Attr);
    jg_.S_Circle(e.cx, e.cy, e.cr);
}

void ModelWriter::operator()(KindRowOf<kKindArc>, const TJwwEntArc& e) const {
    o_.Layer(jg_, e.att);
    o_.Pen(jg_, e.att);
    jg_.S_Attr(e.att.Attr);
    jg_.S_Arc(e.cx, e.cy, e.cr, e.sa, e.ea, e.he, e.ka);
}

void ModelWriter::operator()(KindRowOf<kKindText>, const TJwwEntText& e) const {
    o_.Layer(jg_, e.att);
    o_.TextType(jg_, e);
    jg_.S_Mbs(o_.TextCode(e.cc));
    jg_.S_Font(e.fo);
    jg_.S_Attr(e.att.Attr);
    jg_.S_Text(e.no, e.x1, e.y1, e.x2, e.y2, e.st);
}

void ModelWriter::operator()(KindRowOf<kKindPoint>, const TJwwEntPnt& e) const {
    o_.Layer(jg_, e.att);
    jg_.S_PCol(o_.Col(e.att.Col), 0);
    jg_.S_Wid(o_.Wid(e.att.Wid));
    jg_.S_Attr(e.att.Attr);
    jg_.S_Ten(e.px, e.py);
}

void ModelWriter::operator()(KindRowOf<kKindMark>, const TJwwEntMark& e) const {
    o_.Layer(jg_, e.att);
    jg_.S_PCol(o_.Col(e.att.Col), 0);
    jg_.S_Wid(o_.Wid(e.att.Wid));
    jg_.S_Attr(e.att.Attr);
    jg_.S_Mark(e.px, e.py, e.bai, e.ang, e.cod);
}

void ModelWriter::operator()(KindRowOf<kKindDim>, const TJwwEntDim& e) const {
    o_.Layer(jg_, e.att);
    o_.Pen(jg_, e.lin.att);
    o_.TextType(jg_, e.txt);
    jg_.S_Mbs(o_.TextCode(e.txt.cc));
    jg_.S_Font(e.txt.fo);
    jg_.S_Attr(e.att.Attr);
    jg_.S_Dim(e.lin.x1, e.lin.y1, e.lin.x2, e.lin.y2, e.txt.x1, e.txt.y1, e.txt.x2, e.txt.y2, e.txt.st);
}

void ModelWriter::operator()(KindRowOf<kKindSolid2>, const TJwwEntSld2& e) const {
    o_.Layer(jg_, e.att);
    o_.SolidColour(jg_, e.att, e.Color);
    jg_.S_Wid(o_.Wid(e.att.Wid));
    jg_.S_Attr(e.att.Attr);
    jg_.S_Solid2(e.x1, e.y1, e.x2, e.y2);
}

void ModelWriter::operator()(KindRowOf<kKindSolid3>, const TJwwEntSld3& e) const {
    o_.Layer(jg_, e.att);
    o_.SolidColour(jg_, e.att, e.Color);
    jg_.S_Attr(e.att.Attr);
    jg_.S_Solid3(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3);
}

void ModelWriter::operator()(KindRowOf<kKindSolid4>, const TJwwEntSld4& e) const {
    o_.Layer(jg_, e.att);
    o_.SolidColour(jg_, e.att, e.Color);
    jg_.S_Attr(e.att.Attr);
    jg_.S_Solid4(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4);
}

void ModelWriter::operator()(KindRowOf<kKindSolidC>, const TJwwEntSldC& e) const {
    o_.Layer(jg_, e.att);
    o_.SolidColour(jg_, e.att, e.Color);
    jg_.S_Attr(e.att.Attr);
    jg_.S_SolidC(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.fl);
}

void ModelWriter::operator()(KindRowOf<kKindSolidE>, const TJwwEntSldC& e) const {
    o_.Layer(jg_, e.att);
    o_.SolidColour(jg_, e.att, e.Color);
    jg_.S_Wid(o_.Wid(e.att.Wid));
    jg_.S_Attr(e.att.Attr);
    jg_.S_SolidD(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.fl);
}

void ModelWriter::operator()(KindRowOf<kKindSolidO>, const TJwwEntSldD& e) const {
    o_.Layer(jg_, e.att);
    o_.SolidColour(jg_, e.att, e.Color);
    jg_.S_Attr(e.att.Attr);
    jg_.S_SolidO(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri);
}

void ModelWriter::operator()(KindRowOf<kKindSolidG>, const TJwwEntSldD& e) const {
    o_.Layer(jg_, e.att);
    o_.SolidColour(jg_, e.att, e.Color);
    jg_.S_Attr(e.att.Attr);
    jg_.S_SolidG(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri);
}

}  // namespace JwwGaibu
