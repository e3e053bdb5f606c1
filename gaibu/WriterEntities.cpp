// The command writer: lines, polylines, points, marks, circles, arcs, texts,
// dimensions and solids. Degenerate shapes are dropped without a word.
#include "gaibu/JwwGaibu.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "gaibu/Rules.h"
#include "gaibu/detail/WriterDetail.h"
#include "util/MyFunc.h"

namespace JwwGaibu {

namespace {

using detail::kKindHead;
using detail::NumberLine;
using rules::NotPositive1e10;
using rules::SamePoint1e10;

// The table is read without a bounds check, so TextKind must turn whatever no the caller passes
// into a valid index.
std::u16string_view TextCode(int no) { return rules::kTextCodes[rules::TextKind(no)]; }

}  // namespace

// ---- lines and polylines

void TJGdata::S_Line(double x1, double y1, double x2, double y2) {
    if (SamePoint1e10(x1, y1, x2, y2)) return;
    SendLine(NumberLine(kKindHead<kKindLine>, {x1, y1, x2, y2}));
}

void TJGdata::S_PLineStart() {
    SendLine(u"pl");
}

void TJGdata::S_PLineEnd() {
    SendLine(u"#");
}

void TJGdata::S_PLineReset() {
    t_PLineN = 0;
    // Swapping with an empty temporary gives the memory back, which clear() would not do.
    std::vector<TJwwPLine>().swap(t_PLine);
}

// The count, not the vector's size, decides where the segment goes: a negative count is taken as
// 0, and rows beyond the new count are cut off. With t_PLineN at 2 and five rows stored, the list
// shrinks to three and the new segment is the third.
void TJGdata::S_PLineSet(double px1, double py1, double px2, double py2) {
    t_PLineN = std::max(t_PLineN, 0) + 1;
    t_PLine.resize(static_cast<std::size_t>(t_PLineN));
    t_PLine.back() = TJwwPLine{px1, py1, px2, py2};
}

// Sends the segments gathered by S_PLineSet and leaves them stored, so a second call sends them
// again until S_PLineReset. One segment goes out as a plain line; two or more stand between "pl"
// and "#". S_Line still drops zero-length segments, so that frame can hold fewer lines than n.
void TJGdata::S_PLine() {
    const std::size_t n = rules::Used(t_PLineN, t_PLine);
    if (n == 0) return;
    if (n == 1) {
        const TJwwPLine& p = t_PLine[0];
        S_Line(p.x1, p.y1, p.x2, p.y2);
        return;
    }
    S_PLineStart();
    for (std::size_t i = 0; i < n; ++i) {
        const TJwwPLine& p = t_PLine[i];
        S_Line(p.x1, p.y1, p.x2, p.y2);
    }
    S_PLineEnd();
}

// ---- points, marks, circles and arcs

void TJGdata::S_Ten(double x, double y) {
    SendLine(NumberLine(kKindHead<kKindPoint>, {x, y}));
}

void TJGdata::S_Mark(double x, double y, double bai, double ang, int cod) {
    SendLine(NumberLine(kKindHead<kKindMark>, {x, y, rules::MarkScale(bai), ang}, rules::MarkCode(cod)));
}

void TJGdata::S_Circle(double x, double y, double r) {
    if (NotPositive1e10(r)) return;
    SendLine(NumberLine(kKindHead<kKindCircle>, {x, y, r}));
}

// The angles sa and ea come before h and ka here, whereas the solids below put h and ka first.
void TJGdata::S_Arc(double x, double y, double r, double sa, double ea, double h, double ka) {
    if (rules::NoDisc1e10(r, h)) return;
    SendLine(NumberLine(kKindHead<kKindArc>, {x, y, r, sa, ea, h, ka}));
}

// ---- texts and dimensions

void TJGdata::S_Text(int no, double x1, double y1, double x2, double y2, const std::u16string& m) {
    if (rules::NoDirection1e10(x2, y2)) return;
    if (rules::IsBlankText(m)) return;
    // line_ is a shared buffer overwritten by the next command; SendMem queues a copy of it.
    detail::TextCommand(line_, TextCode(no), x1, y1, x2, y2, m);
    SendMem(line_);
}

void TJGdata::S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1,
                    double tx2, double ty2, const std::u16string& m) {
    if (SamePoint1e10(lx1, ly1, lx2, ly2)) return;
    if (rules::NoDirection1e10(tx2, ty2)) return;
    // Declared outside the if because text may be a view into it and is read up to the last
    // command.
    std::u16string measured;
    std::u16string_view text = m;
    if (rules::IsBlankText(m)) {
        measured = rules::MeasuredText(lx1, ly1, lx2, ly2);
        text = measured;
    }
    // A dimension is three consecutive commands: "msg", the line, the text. The tests that can
    // drop it come before the first, so no lone "msg" is queued.
    SendLine(u"msg");
    SendLine(NumberLine(kKindHead<kKindLine>, {lx1, ly1, lx2, ly2}));
    detail::TextCommand(line_, rules::kTextCodes[rules::kDimensionTextKind], tx1, ty1, tx2, ty2, text);
    SendMem(line_);
}

// ---- solids

void TJGdata::S_Solid2(double x1, double y1, double x2, double y2) {
    if (SamePoint1e10(x1, y1, x2, y2)) return;
    SendLine(NumberLine(kKindHead<kKindSolid2>, {x1, y1, x2, y2}));
}

void TJGdata::S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3) {
    if (!rules::IsTriangle(x1, y1, x2, y2, x3, y3)) return;
    SendLine(NumberLine(kKindHead<kKindSolid3>, {x1, y1, x2, y2, x3, y3}));
}

// ReduceQuad decides what is sent: 0 corners nothing, 3 a triangle, otherwise the four points in
// the caller's order. Its tri holds zero-based indices: {0, 2, 3} sends points 1, 3 and 4 through
// S_Solid3, which applies its own triangle test.
void TJGdata::S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                       double y4) {
    const double x[4] = {x1, x2, x3, x4};
    const double y[4] = {y1, y2, y3, y4};
    const rules::QuadReduction r = rules::ReduceQuad(x, y);
    if (r.corners == 0) return;
    if (r.corners == 3) {
        const int a = r.tri[0], b = r.tri[1], c = r.tri[2];
        return S_Solid3(x[a], y[a], x[b], y[b], x[c], y[c]);
    }
    SendLine(NumberLine(kKindHead<kKindSolid4>, {x1, y1, x2, y2, x3, y3, x4, y4}));
}

// An unaccepted cod drops the solid, while S_Mark passes its code through MarkCode and sends the
// mark regardless. The code follows the seven numbers as an integer.
void TJGdata::S_SolidC(double x, double y, double r, double h, double ka, double sa, double da, int cod) {
    if (rules::NoDisc1e10(r, h)) return;
    if (!rules::IsCircularSolidCode(cod)) return;
    SendLine(NumberLine(kKindHead<kKindSolidC>, {x, y, r, h, ka, sa, da}, cod));
}

void TJGdata::S_SolidD(double x, double y, double r, double h, double ka, double sa, double da, int cod) {
    if (rules::NoDisc1e10(r, h)) return;
    if (!rules::IsEllipticSolidCode(cod)) return;
    SendLine(NumberLine(kKindHead<kKindSolidE>, {x, y, r, h, ka, sa, da}, cod));
}

// These eight numbers fill a NumberLine; it would silently leave out a ninth.
void TJGdata::S_SolidO(double x, double y, double r, double h, double ka, double sa, double da, double ri) {
    if (rules::BadRing1e10(r, h, ri)) return;
    SendLine(NumberLine(kKindHead<kKindSolidO>, {x, y, r, h, ka, sa, da, ri}));
}

void TJGdata::S_SolidG(double x, double y, double r, double h, double ka, double sa, double da, double ri) {
    if (rules::BadRing1e10(r, h, ri)) return;
    SendLine(NumberLine(kKindHead<kKindSolidG>, {x, y, r, h, ka, sa, da, ri}));
}

}  // namespace JwwGaibu
