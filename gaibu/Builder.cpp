// The entity builder: current attributes of added entities, and the adders.
#include "gaibu/JwwGaibu.h"

#include <string>

#include "gaibu/detail/ModelDetail.h"
#include "gaibu/Rules.h"
#include "util/MyFunc.h"

namespace JwwGaibu {

namespace {

using rules::NotPositive1e10;
using rules::SamePoint1e10;
using rules::Zero1e10;

}  // namespace

// ---- builder: attributes of added entities

void TJGdata::A_LGrp(int lgrp) {
    // The number is stored as given, with no range check here. The field doubles as the command
    // writer's last-written layer group, so calling this between S_ commands also changes what the
    // writer compares with.
    w_LGrp = lgrp;
}

void TJGdata::A_Lay(int lay) {
    w_Lay = lay;
}

// Mode 1 first maps a compact number through ColNo, and w_Col and aCol are then both set from the
// mapped number so that they name the same pen. For example, 12 becomes 12 + 91 = 103, whose RGB
// parts are 0, 255, 0; 0 or below becomes CurCol.
void TJGdata::A_Col(int col, int mode) {
    if (mode == rules::kCompactMode) col = ColNo(col);
    w_Col = col;
    aCol = ColToRGB(col);
}

// In mode 1, LtpNo turns 10 to 18 into 11 to 19 and adds 12 from 19 upwards, so 19 becomes 31; 0
// or below gives CurLtp. In other modes the number is stored unchanged.
void TJGdata::A_Ltp(int ltp, int mode) {
    if (mode == rules::kCompactMode) ltp = LtpNo(ltp);
    w_Ltp = ltp;
}

void TJGdata::A_Wid(int wid) {
    w_Wid = rules::Width(wid, CurWid);
}

// The colour is translated before CurrentIfOutside because it is part of the text type judged
// there. That rule may replace the values, so the fields and aCol are set from its result t and
// not from the arguments.
void TJGdata::A_Mjs(int mjs, double mw, double mh, double md, int col, int mode) {
    if (mode == rules::kCompactMode) col = ColNo(col);
    const rules::TextType t = rules::CurrentIfOutside(*this, {mjs, mw, mh, md, col});
    w_MjsW = t.mw;
    w_MjsH = t.mh;
    w_MjsD = t.md;
    w_MjsC = t.col;
    w_Mjs = t.mjs;
    aCol = ColToRGB(t.col);
}

void TJGdata::A_Mbs(int mbs) {
    w_Mbs = rules::TextCode(mbs);
}

// CurFont is copied at the time of the call, so a later change to it does not reach w_Font until
// this runs again.
void TJGdata::A_Font(const std::u16string& fnt) {
    w_Font = rules::IsNoFont(fnt) ? CurFont : fnt;
}

// Points and marks have a colour of their own, apart from w_Col, but aCol is shared: it mirrors
// whichever of A_Col, A_Mjs and A_PCol ran last.
void TJGdata::A_PCol(int col, int mode) {
    if (mode == rules::kCompactMode) col = ColNo(col);
    w_PtCol = col;
    aCol = ColToRGB(col);
}

void TJGdata::A_SCol(int col) {
    w_SlCol = rules::SolidRgb(col);
    aSCol = w_SlCol;
}

// Normalises each component on its own before packing, where A_SCol judges the packed value as a
// whole. Both leave w_SlCol and aSCol equal.
void TJGdata::A_SColRGB(int r, int g, int b) {
    w_SlCol = MyFunc::MakeRGB(rules::RgbComponent(r), rules::RgbComponent(g), rules::RgbComponent(b));
    aSCol = w_SlCol;
}

void TJGdata::A_Attr(int att) {
    w_Attr = rules::AttrBits(att);
}

// ---- builder: entities with the current attributes

void TJGdata::A_Line(double ax1, double ay1, double ax2, double ay2) {
    // The test has to come before AddEnt, which already extends the list and EntNo; returning
    // later would leave an empty line in the model. The other adders keep the same order.
    if (SamePoint1e10(ax1, ay1, ax2, ay2)) return;
    // The reference points into a vector that may move when it grows, for instance at the 1001st
    // line, so fill the entry before anything else is added.
    TJwwEntLine& e = AddEnt<kKindLine>();
    e.x1 = ax1;
    e.y1 = ay1;
    e.x2 = ax2;
    e.y2 = ay2;
}

void TJGdata::A_Ten(double ax, double ay) {
    TJwwEntPnt& e = AddEnt<kKindPoint>();
    // AddEnt has just filled in the current attributes, so the point colour must be set after it
    // to replace the line colour.
    e.att.Col = w_PtCol;
    e.px = ax;
    e.py = ay;
}

void TJGdata::A_Mark(double ax, double ay, double abai, double aang, int acod) {
    TJwwEntMark& e = AddEnt<kKindMark>();
    e.att.Col = w_PtCol;
    e.px = ax;
    e.py = ay;
    // A scale of practically zero is stored as 1. Nothing here drops a mark: the scale and code
    // are normalised and the entry is added in every case.
    e.bai = rules::MarkScale(abai);
    e.ang = aang;
    e.cod = rules::MarkCode(acod);
}

void TJGdata::A_Circle(double ax, double ay, double ar) {
    if (NotPositive1e10(ar)) return;
    TJwwEntCircle& e = AddEnt<kKindCircle>();
    e.cx = ax;
    e.cy = ay;
    e.cr = ar;
}

void TJGdata::A_Arc(double ax, double ay, double ar, double asa, double aea, double ah, double aka) {
    // A flatness of zero means none was given and becomes 1. The radius has no such default: one
    // that is not positive drops the arc.
    if (Zero1e10(ah)) ah = 1.0;
    if (NotPositive1e10(ar)) return;
    TJwwEntArc& e = AddEnt<kKindArc>();
    e.cx = ax;
    e.cy = ay;
    e.cr = ar;
    e.sa = asa;
    e.ea = aea;
    e.he = ah;
    e.ka = aka;
}

void TJGdata::A_Text(int ano, double ax1, double ay1, double ax2, double ay2, const std::u16string& am) {
    // (ax2, ay2) is a direction and not an end point, so it is tested alone: a text at (5, 5) with
    // direction (1, 0) runs along the x axis, while (0, 0) gives no direction and adds nothing.
    if (rules::NoDirection1e10(ax2, ay2)) return;
    if (rules::IsBlankText(am)) return;
    std::u16string text = am;  // am may be a text of this very list, which may move as it grows
    TJwwEntText& e = AddEnt<kKindText>();
    e.no = rules::TextKind(ano);
    // Runs after AddEnt because it also sets the text's colour, replacing the one among the
    // current attributes.
    SetEntTextType(e);
    e.x1 = ax1;
    e.y1 = ay1;
    e.x2 = ax2;
    e.y2 = ay2;
    e.fo = w_Font;
    e.st = std::move(text);
}

void TJGdata::A_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2,
                    double ty2, const std::u16string& m) {
    if (SamePoint1e10(lx1, ly1, lx2, ly2)) return;
    if (rules::NoDirection1e10(tx2, ty2)) return;
    // Blank text does not drop a dimension as it drops a plain text: the length is measured from
    // the line's ends, 5 for (0, 0) to (3, 4). The string is made before AddEnt, since m may
    // belong to a dimension in the list about to grow.
    std::u16string text = rules::IsBlankText(m) ? rules::MeasuredText(lx1, ly1, lx2, ly2) : m;
    TJwwEntDim& e = AddEnt<kKindDim>();
    // AddEnt fills only the dimension's own attribute block; the line and the text inside it carry
    // separate ones that need the same values.
    GetEntAttr(e.lin.att);
    e.lin.CrvNo = 0;
    e.lin.x1 = lx1;
    e.lin.y1 = ly1;
    e.lin.x2 = lx2;
    e.lin.y2 = ly2;
    GetEntAttr(e.txt.att);
    e.txt.no = rules::kDimensionTextKind;  // as the reader gives a dimension's text
    // Must follow GetEntAttr on the text, which would otherwise overwrite the colour set here.
    SetEntTextType(e.txt);
    e.txt.x1 = tx1;
    e.txt.y1 = ty1;
    e.txt.x2 = tx2;
    e.txt.y2 = ty2;
    e.txt.fo = w_Font;
    e.txt.st = std::move(text);
}

void TJGdata::A_Solid2(double ax1, double ay1, double ax2, double ay2) {
    if (SamePoint1e10(ax1, ay1, ax2, ay2)) return;
    TJwwEntSld2& e = AddEnt<kKindSolid2>();
    // The solid colour goes into Color and att.Col keeps the current pen colour. SolidFillRGB uses
    // Color only when the line colour is 10.
    e.Color = w_SlCol;
    e.x1 = ax1;
    e.y1 = ay1;
    e.x2 = ax2;
    e.y2 = ay2;
}

void TJGdata::A_Solid3(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3) {
    if (!rules::IsTriangle(ax1, ay1, ax2, ay2, ax3, ay3)) return;
    TJwwEntSld3& e = AddEnt<kKindSolid3>();
    e.Color = w_SlCol;
    e.x1 = ax1;
    e.y1 = ay1;
    e.x2 = ax2;
    e.y2 = ay2;
    e.x3 = ax3;
    e.y3 = ay3;
}

void TJGdata::A_Solid4(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3, double ax4,
                       double ay4) {
    const double x[4] = {ax1, ax2, ax3, ax4};
    const double y[4] = {ay1, ay2, ay3, ay4};
    // ReduceQuad reports how many corners count and, for a triangle, which ones as indices into x
    // and y. With tri = {0, 1, 3}, the first, second and fourth corners are passed on.
    const rules::QuadReduction r = rules::ReduceQuad(x, y);
    if (r.corners == 0) return;
    if (r.corners == 3) {
        const int a = r.tri[0], b = r.tri[1], c = r.tri[2];
        // Going through A_Solid3 puts the shape in the triangle list under that kind, and its own
        // test may still drop it, so a call adds one entity or none.
        return A_Solid3(x[a], y[a], x[b], y[b], x[c], y[c]);
    }
    TJwwEntSld4& e = AddEnt<kKindSolid4>();
    e.Color = w_SlCol;
    e.x1 = ax1;
    e.y1 = ay1;
    e.x2 = ax2;
    e.y2 = ay2;
    e.x3 = ax3;
    e.y3 = ay3;
    e.x4 = ax4;
    e.y4 = ay4;
}

namespace {

// Serves both the "sc" and "se" lists, which share one record type; only the list and the kind in
// EntNo tell them apart. The attribute block is left as AddEnt set it.
void FillCircular(TJwwEntSldC& e, int color, double ax, double ay, double ar, double ah, double aka,
                  double asa, double ada, int acod) {
    e.Color = color;
    e.cx = ax;
    e.cy = ay;
    e.cr = ar;
    e.he = ah;
    e.ka = aka;
    e.sa = asa;
    e.da = ada;
    e.fl = acod;
}

void FillRing(TJwwEntSldD& e, int color, double ax, double ay, double ar, double ah, double aka, double asa,
              double ada, double ari) {
    e.Color = color;
    e.cx = ax;
    e.cy = ay;
    e.cr = ar;
    e.he = ah;
    e.ka = aka;
    e.sa = asa;
    e.da = ada;
    e.ri = ari;
}

}  // namespace

void TJGdata::A_SolidC(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                       int acod) {
    if (rules::NoDisc1e10(ar, ah) || !rules::IsCircularSolidCode(acod)) return;
    FillCircular(AddEnt<kKindSolidC>(), w_SlCol, ax, ay, ar, ah, aka, asa, ada, acod);
}

void TJGdata::A_SolidD(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                       int acod) {
    // Despite the D in its name, this adds to EntSldE under kKindSolidE, and it accepts a
    // different set of codes from A_SolidC.
    if (rules::NoDisc1e10(ar, ah) || !rules::IsEllipticSolidCode(acod)) return;
    FillCircular(AddEnt<kKindSolidE>(), w_SlCol, ax, ay, ar, ah, aka, asa, ada, acod);
}

void TJGdata::A_SolidO(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                       double ari) {
    // Radius, flatness and inner radius are judged together before anything is added. A_SolidG
    // applies the same test and differs only in the list it fills.
    if (rules::BadRing1e10(ar, ah, ari)) return;
    FillRing(AddEnt<kKindSolidO>(), w_SlCol, ax, ay, ar, ah, aka, asa, ada, ari);
}

void TJGdata::A_SolidG(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                       double ari) {
    if (rules::BadRing1e10(ar, ah, ari)) return;
    FillRing(AddEnt<kKindSolidG>(), w_SlCol, ax, ay, ar, ah, aka, asa, ada, ari);
}


// ---- builder: entities with explicit attributes

namespace {

// Gives an added entity the caller's attributes.
template <class T>
void GiveAttr(T& e, const TJwwEntAttr& a, const TJGdata&) {
    // Replaces the whole block, so a point takes a.Col in place of w_PtCol. A solid's Color lies
    // outside the block and keeps the builder's solid colour.
    e.att = a;  // a text's colour too, whatever its text type
}

// A dimension's line and text take them too, and its text the colour of its numbered text type.
void GiveAttr(TJwwEntDim& e, const TJwwEntAttr& a, const TJGdata& jg) {
    e.att = a;
    e.lin.att = a;
    e.txt.att = a;
    // The test also guards the index into Mojisyu. With cn = 3 the text takes Mojisyu[3].C while
    // the line keeps a.Col; a free-size text keeps a.Col too.
    if (rules::IsNumberedTextType(e.txt.cn)) e.txt.att.Col = jg.Mojisyu[e.txt.cn].C;
}

// Runs add, which adds at most one entity with the builder's attributes, and gives the entity
// it added, of whatever kind (a quadrilateral may become a triangle), the attributes at.
template <class Add>
void WithAttr(TJGdata& jg, const TJwwEntAttr& at, Add add) {
    const TJwwEntAttr a = at;  // at may be the attribute block of an entry of the very list that grows
    const int n = jg.EntN;
    add();
    // An unchanged count means add dropped the shape; going on would overwrite the attributes of
    // an older entity.
    if (jg.EntN == n) return;
    // The kind and index are read back from EntNo because the caller cannot know which list was
    // used.
    const TJwwEntNo added = jg.EntNo[static_cast<std::size_t>(jg.EntN - 1)];
    VisitEntity(jg, added, [&](auto, auto& e) { GiveAttr(e, a, jg); });
}

}  // namespace

void TJGdata::A_Line(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2) {
    // Without at, the inner call picks the plain overload, so its checks apply here too. The
    // builder's current attributes stay as they were.
    WithAttr(*this, at, [&] { A_Line(ax1, ay1, ax2, ay2); });
}

void TJGdata::A_Ten(const TJwwEntAttr& at, double ax, double ay) {
    WithAttr(*this, at, [&] { A_Ten(ax, ay); });
}

void TJGdata::A_Mark(const TJwwEntAttr& at, double ax, double ay, double abai, double aang, int acod) {
    WithAttr(*this, at, [&] { A_Mark(ax, ay, abai, aang, acod); });
}

void TJGdata::A_Circle(const TJwwEntAttr& at, double ax, double ay, double ar) {
    WithAttr(*this, at, [&] { A_Circle(ax, ay, ar); });
}

void TJGdata::A_Arc(const TJwwEntAttr& at, double ax, double ay, double ar, double asa, double aea,
                    double ah, double aka) {
    WithAttr(*this, at, [&] { A_Arc(ax, ay, ar, asa, aea, ah, aka); });
}

void TJGdata::A_Text(const TJwwEntAttr& at, int ano, double ax1, double ay1, double ax2, double ay2,
                     const std::u16string& am) {
    WithAttr(*this, at, [&] { A_Text(ano, ax1, ay1, ax2, ay2, am); });
}

void TJGdata::A_Dim(const TJwwEntAttr& at, double lx1, double ly1, double lx2, double ly2, double tx1,
                    double ty1, double tx2, double ty2, const std::u16string& m) {
    WithAttr(*this, at, [&] { A_Dim(lx1, ly1, lx2, ly2, tx1, ty1, tx2, ty2, m); });
}

void TJGdata::A_Solid2(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2) {
    WithAttr(*this, at, [&] { A_Solid2(ax1, ay1, ax2, ay2); });
}

void TJGdata::A_Solid3(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2, double ax3,
                       double ay3) {
    WithAttr(*this, at, [&] { A_Solid3(ax1, ay1, ax2, ay2, ax3, ay3); });
}

void TJGdata::A_Solid4(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2, double ax3,
                       double ay3, double ax4, double ay4) {
    // When the shape is reduced to a triangle, the attributes still reach it, since WithAttr looks
    // up the kind that was really added.
    WithAttr(*this, at, [&] { A_Solid4(ax1, ay1, ax2, ay2, ax3, ay3, ax4, ay4); });
}

void TJGdata::A_SolidC(const TJwwEntAttr& at, double ax, double ay, double ar, double ah, double aka,
                       double asa, double ada, int acod) {
    WithAttr(*this, at, [&] { A_SolidC(ax, ay, ar, ah, aka, asa, ada, acod); });
}

void TJGdata::A_SolidD(const TJwwEntAttr& at, double ax, double ay, double ar, double ah, double aka,
                       double asa, double ada, int acod) {
    WithAttr(*this, at, [&] { A_SolidD(ax, ay, ar, ah, aka, asa, ada, acod); });
}

void TJGdata::A_SolidO(const TJwwEntAttr& at, double ax, double ay, double ar, double ah, double aka,
                       double asa, double ada, double ari) {
    WithAttr(*this, at, [&] { A_SolidO(ax, ay, ar, ah, aka, asa, ada, ari); });
}

void TJGdata::A_SolidG(const TJwwEntAttr& at, double ax, double ay, double ar, double ah, double aka,
                       double asa, double ada, double ari) {
    WithAttr(*this, at, [&] { A_SolidG(ax, ay, ar, ah, aka, asa, ada, ari); });
}

}  // namespace JwwGaibu
