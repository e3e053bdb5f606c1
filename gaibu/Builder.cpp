// The entity builder: current attributes of added entities, and the adders.
#include "gaibu/JwwGaibu.h"

#include <cmath>
#include <string>

#include "util/MyFunc.h"

namespace JwwGaibu {

namespace {

using MyFunc::kTolerance;

// Both coordinate differences below 1e-10, in extended precision.
bool Coincide(double xa, double ya, double xb, double yb) {
    return std::fabs(static_cast<long double>(xb) - xa) < kTolerance &&
           std::fabs(static_cast<long double>(yb) - ya) < kTolerance;
}

// A radius that is zero or negative for the geometry: at most 1e-10.
bool NoRadius(double r) {
    return static_cast<long double>(r) <= kTolerance;
}

// A magnitude of at most 1e-10.
bool Tiny(double v) {
    return std::fabs(static_cast<long double>(v)) <= kTolerance;
}

bool Blank(const std::u16string& s) {
    return MyFunc::StrNoSpace(s).empty();
}

// The measured text of a dimension: its length rounded half up at the tenth decimal.
std::u16string MeasuredText(double lx1, double ly1, double lx2, double ly2) {
    const double d = MyFunc::Distance(lx1, ly1, lx2, ly2);
    const long double r = std::trunc(static_cast<long double>(d) / kTolerance + 0.5L) * kTolerance;
    return MyFunc::DToStr(static_cast<double>(r));
}

}  // namespace

// ---- builder: attributes of added entities

void TJGdata::A_LGrp(int lgrp) {
    w_LGrp = lgrp;
}

void TJGdata::A_Lay(int lay) {
    w_Lay = lay;
}

void TJGdata::A_Col(int col, int mode) {
    if (mode == 1) col = ColNo(col);
    w_Col = col;
    aCol = ColToRGB(col);
}

void TJGdata::A_Ltp(int ltp, int mode) {
    if (mode == 1) ltp = LtpNo(ltp);
    w_Ltp = ltp;
}

void TJGdata::A_Wid(int wid) {
    if (wid == -1) wid = CurWid;
    if (wid < 0 || wid > 30000) wid = 0;
    w_Wid = wid;
}

void TJGdata::A_Mjs(int mjs, double mw, double mh, double md, int col, int mode) {
    if (mode == 1) col = ColNo(col);
    if (mjs < 0 || mjs > 10) {
        mjs = CurMjs;
        if (CurMjs == 0) {  // the drawing's free size, its colour untranslated
            mw = CurMjsW;
            mh = CurMjsH;
            md = CurMjsD;
            col = CurMjsC;
        }
    }
    w_MjsW = mw;
    w_MjsH = mh;
    w_MjsD = md;
    w_MjsC = col;
    w_Mjs = mjs;
    aCol = ColToRGB(col);
}

void TJGdata::A_Mbs(int mbs) {
    if (mbs < 0 || mbs > 8) mbs = 0;
    w_Mbs = mbs;
}

void TJGdata::A_Font(const std::u16string& fnt) {
    w_Font = (fnt.empty() || fnt == u"<>") ? CurFont : fnt;
}

void TJGdata::A_PCol(int col, int mode) {
    if (mode == 1) col = ColNo(col);
    w_PtCol = col;
    aCol = ColToRGB(col);
}

void TJGdata::A_SCol(int col) {
    if (col < 0 || col > 0xFFFFFF) col = 0;
    w_SlCol = col;
    aSCol = col;
}

void TJGdata::A_SColRGB(int r, int g, int b) {
    if (r < 0 || r > 255) r = 0;
    if (g < 0 || g > 255) g = 0;
    if (b < 0 || b > 255) b = 0;
    w_SlCol = MyFunc::MakeRGB(r, g, b);
    aSCol = w_SlCol;
}

void TJGdata::A_Attr(int att) {
    int v = att & 7;
    if ((att & 16) != 0) {
        v += 16;  // flag 5 replaces flag 4
    } else if ((att & 8) != 0) {
        v += 8;
    }
    w_Attr = v;
}

// ---- builder internals


// ---- builder: entities with the current attributes

void TJGdata::A_Line(double ax1, double ay1, double ax2, double ay2) {
    if (Coincide(ax1, ay1, ax2, ay2)) return;
    TJwwEntLine& e = AddEnt(kKindLine, EntLine, EntLineN);
    e.x1 = ax1;
    e.y1 = ay1;
    e.x2 = ax2;
    e.y2 = ay2;
}

void TJGdata::A_Ten(double ax, double ay) {
    TJwwEntPnt& e = AddEnt(kKindPoint, EntPnt, EntPntN);
    e.att.Col = w_PtCol;
    e.px = ax;
    e.py = ay;
}

void TJGdata::A_Mark(double ax, double ay, double abai, double aang, int acod) {
    if (acod < -7 || acod > 11) acod = -3;
    if (Tiny(abai)) abai = 1.0;
    TJwwEntMark& e = AddEnt(kKindMark, EntMark, EntMarkN);
    e.att.Col = w_PtCol;
    e.px = ax;
    e.py = ay;
    e.bai = abai;
    e.ang = aang;
    e.cod = acod;
}

void TJGdata::A_Circle(double ax, double ay, double ar) {
    if (NoRadius(ar)) return;
    TJwwEntCircle& e = AddEnt(kKindCircle, EntCirc, EntCircN);
    e.cx = ax;
    e.cy = ay;
    e.cr = ar;
}

void TJGdata::A_Arc(double ax, double ay, double ar, double asa, double aea, double ah, double aka) {
    if (Tiny(ah)) ah = 1.0;
    if (NoRadius(ar)) return;
    TJwwEntArc& e = AddEnt(kKindArc, EntArc, EntArcN);
    e.cx = ax;
    e.cy = ay;
    e.cr = ar;
    e.sa = asa;
    e.ea = aea;
    e.he = ah;
    e.ka = aka;
}

void TJGdata::A_Text(int ano, double ax1, double ay1, double ax2, double ay2, const std::u16string& am) {
    if (ano < 0 || ano > 9) ano = 0;
    if (Tiny(ax2) && Tiny(ay2)) return;
    if (Blank(am)) return;
    std::u16string text = am;  // am may be a text of this very list, which may move as it grows
    TJwwEntText& e = AddEnt(kKindText, EntText, EntTextN);
    e.no = ano;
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
    if (Coincide(lx1, ly1, lx2, ly2)) return;
    if (Tiny(tx2) && Tiny(ty2)) return;
    std::u16string text = Blank(m) ? MeasuredText(lx1, ly1, lx2, ly2) : m;
    TJwwEntDim& e = AddEnt(kKindDim, EntDim, EntDimN);
    GetEntAttr(e.lin.att);
    e.lin.CrvNo = 0;
    e.lin.x1 = lx1;
    e.lin.y1 = ly1;
    e.lin.x2 = lx2;
    e.lin.y2 = ly2;
    GetEntAttr(e.txt.att);
    e.txt.no = 2;  // the number of "cs", as the reader gives a dimension's text
    SetEntTextType(e.txt);
    e.txt.x1 = tx1;
    e.txt.y1 = ty1;
    e.txt.x2 = tx2;
    e.txt.y2 = ty2;
    e.txt.fo = w_Font;
    e.txt.st = std::move(text);
}

void TJGdata::A_Solid2(double ax1, double ay1, double ax2, double ay2) {
    if (Coincide(ax1, ay1, ax2, ay2)) return;
    TJwwEntSld2& e = AddEnt(kKindSolid2, EntSld2, EntSld2N);
    e.Color = w_SlCol;
    e.x1 = ax1;
    e.y1 = ay1;
    e.x2 = ax2;
    e.y2 = ay2;
}

void TJGdata::A_Solid3(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3) {
    if (Coincide(ax1, ay1, ax2, ay2) || Coincide(ax2, ay2, ax3, ay3) || Coincide(ax3, ay3, ax1, ay1)) return;
    TJwwEntSld3& e = AddEnt(kKindSolid3, EntSld3, EntSld3N);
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
    // The first coinciding pair decides: a triangle of the other corners, or nothing for a diagonal.
    if (Coincide(ax1, ay1, ax2, ay2)) return A_Solid3(ax1, ay1, ax3, ay3, ax4, ay4);
    if (Coincide(ax1, ay1, ax3, ay3)) return;
    if (Coincide(ax1, ay1, ax4, ay4)) return A_Solid3(ax1, ay1, ax2, ay2, ax3, ay3);
    if (Coincide(ax2, ay2, ax3, ay3)) return A_Solid3(ax1, ay1, ax2, ay2, ax4, ay4);
    if (Coincide(ax2, ay2, ax4, ay4)) return;
    if (Coincide(ax3, ay3, ax4, ay4)) return A_Solid3(ax1, ay1, ax2, ay2, ax3, ay3);
    TJwwEntSld4& e = AddEnt(kKindSolid4, EntSld4, EntSld4N);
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

// The inner radius must be positive and below the outer one by more than 1e-10.
bool BadRing(double ar, double ah, double ari) {
    return NoRadius(ar) || NoRadius(ari) ||
           !(static_cast<long double>(ari) < static_cast<long double>(ar) - kTolerance) || Tiny(ah);
}

}  // namespace

void TJGdata::A_SolidC(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                       int acod) {
    if (NoRadius(ar) || Tiny(ah)) return;
    if (acod != 0 && acod != 5 && acod != 100 && acod != -1) return;
    FillCircular(AddEnt(kKindSolidC, EntSldC, EntSldCN), w_SlCol, ax, ay, ar, ah, aka, asa, ada, acod);
}

void TJGdata::A_SolidD(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                       int acod) {
    if (NoRadius(ar) || Tiny(ah)) return;
    if (acod != 0 && acod != 100) return;
    FillCircular(AddEnt(kKindSolidE, EntSldE, EntSldEN), w_SlCol, ax, ay, ar, ah, aka, asa, ada, acod);
}

void TJGdata::A_SolidO(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                       double ari) {
    if (BadRing(ar, ah, ari)) return;
    FillRing(AddEnt(kKindSolidO, EntSldO, EntSldON), w_SlCol, ax, ay, ar, ah, aka, asa, ada, ari);
}

void TJGdata::A_SolidG(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                       double ari) {
    if (BadRing(ar, ah, ari)) return;
    FillRing(AddEnt(kKindSolidG, EntSldG, EntSldGN), w_SlCol, ax, ay, ar, ah, aka, asa, ada, ari);
}

// ---- builder: entities with explicit attributes
// Each copies `at` first: it may be the attribute block of an entry of the very list that grows.

void TJGdata::A_Line(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2) {
    const TJwwEntAttr a = at;
    const int n = EntLineN;
    A_Line(ax1, ay1, ax2, ay2);
    if (EntLineN != n) EntLine[EntLineN - 1].att = a;
}

void TJGdata::A_Ten(const TJwwEntAttr& at, double ax, double ay) {
    const TJwwEntAttr a = at;
    const int n = EntPntN;
    A_Ten(ax, ay);
    if (EntPntN != n) EntPnt[EntPntN - 1].att = a;
}

void TJGdata::A_Mark(const TJwwEntAttr& at, double ax, double ay, double abai, double aang, int acod) {
    const TJwwEntAttr a = at;
    const int n = EntMarkN;
    A_Mark(ax, ay, abai, aang, acod);
    if (EntMarkN != n) EntMark[EntMarkN - 1].att = a;
}

void TJGdata::A_Circle(const TJwwEntAttr& at, double ax, double ay, double ar) {
    const TJwwEntAttr a = at;
    const int n = EntCircN;
    A_Circle(ax, ay, ar);
    if (EntCircN != n) EntCirc[EntCircN - 1].att = a;
}

void TJGdata::A_Arc(const TJwwEntAttr& at, double ax, double ay, double ar, double asa, double aea,
                    double ah, double aka) {
    const TJwwEntAttr a = at;
    const int n = EntArcN;
    A_Arc(ax, ay, ar, asa, aea, ah, aka);
    if (EntArcN != n) EntArc[EntArcN - 1].att = a;
}

void TJGdata::A_Text(const TJwwEntAttr& at, int ano, double ax1, double ay1, double ax2, double ay2,
                     const std::u16string& am) {
    const TJwwEntAttr a = at;
    const int n = EntTextN;
    A_Text(ano, ax1, ay1, ax2, ay2, am);
    if (EntTextN != n) EntText[EntTextN - 1].att = a;  // the text colour too, whatever the text type
}

void TJGdata::A_Dim(const TJwwEntAttr& at, double lx1, double ly1, double lx2, double ly2, double tx1,
                    double ty1, double tx2, double ty2, const std::u16string& m) {
    const TJwwEntAttr a = at;
    const int n = EntDimN;
    A_Dim(lx1, ly1, lx2, ly2, tx1, ty1, tx2, ty2, m);
    if (EntDimN == n) return;
    TJwwEntDim& e = EntDim[EntDimN - 1];
    e.att = a;
    e.lin.att = a;
    e.txt.att = a;
    if (e.txt.cn >= 1 && e.txt.cn <= 10) e.txt.att.Col = Mojisyu[e.txt.cn].C;
}

void TJGdata::A_Solid2(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2) {
    const TJwwEntAttr a = at;
    const int n = EntSld2N;
    A_Solid2(ax1, ay1, ax2, ay2);
    if (EntSld2N != n) EntSld2[EntSld2N - 1].att = a;
}

void TJGdata::A_Solid3(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2, double ax3,
                       double ay3) {
    const TJwwEntAttr a = at;
    const int n = EntSld3N;
    A_Solid3(ax1, ay1, ax2, ay2, ax3, ay3);
    if (EntSld3N != n) EntSld3[EntSld3N - 1].att = a;
}

void TJGdata::A_Solid4(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2, double ax3,
                       double ay3, double ax4, double ay4) {
    const TJwwEntAttr a = at;
    const int n4 = EntSld4N;
    const int n3 = EntSld3N;
    A_Solid4(ax1, ay1, ax2, ay2, ax3, ay3, ax4, ay4);
    if (EntSld4N != n4) {
        EntSld4[EntSld4N - 1].att = a;
    } else if (EntSld3N != n3) {  // reduced to a triangle
        EntSld3[EntSld3N - 1].att = a;
    }
}

void TJGdata::A_SolidC(const TJwwEntAttr& at, double ax, double ay, double ar, double ah, double aka,
                       double asa, double ada, int acod) {
    const TJwwEntAttr a = at;
    const int n = EntSldCN;
    A_SolidC(ax, ay, ar, ah, aka, asa, ada, acod);
    if (EntSldCN != n) EntSldC[EntSldCN - 1].att = a;
}

void TJGdata::A_SolidD(const TJwwEntAttr& at, double ax, double ay, double ar, double ah, double aka,
                       double asa, double ada, int acod) {
    const TJwwEntAttr a = at;
    const int n = EntSldEN;
    A_SolidD(ax, ay, ar, ah, aka, asa, ada, acod);
    if (EntSldEN != n) EntSldE[EntSldEN - 1].att = a;
}

void TJGdata::A_SolidO(const TJwwEntAttr& at, double ax, double ay, double ar, double ah, double aka,
                       double asa, double ada, double ari) {
    const TJwwEntAttr a = at;
    const int n = EntSldON;
    A_SolidO(ax, ay, ar, ah, aka, asa, ada, ari);
    if (EntSldON != n) EntSldO[EntSldON - 1].att = a;
}

void TJGdata::A_SolidG(const TJwwEntAttr& at, double ax, double ay, double ar, double ah, double aka,
                       double asa, double ada, double ari) {
    const TJwwEntAttr a = at;
    const int n = EntSldGN;
    A_SolidG(ax, ay, ar, ah, aka, asa, ada, ari);
    if (EntSldGN != n) EntSldG[EntSldGN - 1].att = a;
}

}  // namespace JwwGaibu
