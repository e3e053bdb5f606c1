#include "preview/Painter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

#include "gaibu/Drawing.h"
#include "util/MyFunc.h"

namespace Preview {

namespace {

using JwwGaibu::TJGdata;

constexpr LD kMarkSize = 2.0;           // a mark's length at scale factor 1, in paper millimetres
constexpr int kGrey = 0xA0A0A0;         // the selection under a tool's commands
constexpr int kPointColour = 0x0000E0;  // indicated points: red 224 (RGB values are r + 256 g + 65536 b)
constexpr LD kPointRing = 5.0;          // picture units
constexpr LD kDotRadius = 1.5;          // a point entity, picture units
constexpr LD kBlockCross = 5.0;         // picture units

bool Finite(LD v) { return std::isfinite(v); }

bool AllFinite(std::initializer_list<double> xs) {
    for (double x : xs) {
        if (!std::isfinite(x)) return false;
    }
    return true;
}

// PenColourRGB, looked up once for each number it knows.
int PenRgb(int col) {
    static const auto kTable = [] {
        std::array<int, 128> t{};
        for (int i = 0; i < 128; ++i) t[static_cast<std::size_t>(i)] = JwwGaibu::PenColourRGB(i);
        return t;
    }();
    return (col >= 0 && col < 128) ? kTable[static_cast<std::size_t>(col)] : JwwGaibu::PenColourRGB(col);
}

int WidthStep(int wid) {
    unsigned w = static_cast<unsigned>(std::clamp(wid, 0, JwwGaibu::kMaxLineWidth)) + 1;
    int step = -1;
    while (w != 0) {
        w >>= 1;
        ++step;
    }
    return step;
}

// Does the arc of e over `span` run counter-clockwise as the picture shows it?
bool Counterclockwise(const Ellipse& e, LD span) { return (span >= 0) != (e.he < 0); }

// Must a whole ellipse be written back to run clockwise, or counter-clockwise?
bool BackFor(const Ellipse& e, bool clockwise) { return clockwise == Counterclockwise(e, 360); }

}  // namespace

template <class C>
void Painter<C>::Draw(std::span<const Layer> layers) {
    for (const Layer& layer : layers) Draw(layer);
}

template <class C>
void Painter<C>::Draw(const Layer& layer) {
    if (layer.model == nullptr) return;
    const TJGdata& jg = *layer.model;
    scales_ = layer.scales != nullptr ? layer.scales : &jg;
    grey_ = layer.grey;
    for (const JwwGaibu::TJwwEntNo& en : JwwGaibu::UsedOrder(jg)) DrawEntity(jg, en);
    canvas_.EndCurve();
    if (layer.indicatedPoints) DrawIndicatedPoints(jg);
}

template <class C>
void Painter<C>::DrawEntity(const TJGdata& jg, const JwwGaibu::TJwwEntNo& en) {
    if (en.yn != JwwGaibu::kKindLine) canvas_.EndCurve();  // only the next line of a polyline continues its subpath
    JwwGaibu::VisitEntity(jg, en, [this](auto, const auto& e) { this->Draw(e); });  // an unknown kind draws nothing
}

// ---- styles

template <class C>
Stroke Painter<C>::Pen(const JwwGaibu::TJwwEntAttr& att) const {
    Stroke s;
    s.rgb = grey_ ? kGrey : PenRgb(att.Col);
    s.width = WidthStep(att.Wid);
    s.dash = (att.Ltp >= 2 && att.Ltp <= 9) ? att.Ltp : 0;
    return s;
}

template <class C>
Stroke Painter<C>::SolidPen(const JwwGaibu::TJwwEntAttr& att, int color) const {
    Stroke s = Pen(att);
    s.dash = 0;
    if (!grey_) s.rgb = att.Col == JwwGaibu::kSolidColourPen ? JwwGaibu::SolidFillRGB(att.Col, color) : PenRgb(att.Col);
    return s;
}

template <class C>
Stroke Painter<C>::Colour(int col) const {
    Stroke s;
    s.rgb = grey_ ? kGrey : PenRgb(col);
    return s;
}

// The scale of a layer group: paper millimetres to drawing units.
template <class C>
double Painter<C>::GroupScale(int lgrp) const {
    if (scales_ == nullptr) return 1.0;
    const auto& groups = scales_->LGrpScale;
    const LD s = (lgrp >= 0 && static_cast<std::size_t>(lgrp) < groups.size()) ? groups[static_cast<std::size_t>(lgrp)] : 1.0;
    return std::fabs(s);
}

// A whole ellipse as one closed subpath; back: the other way round.
template <class C>
void Painter<C>::FullEllipse(const Ellipse& e, bool back) {
    canvas_.MoveTo(e.At(back ? 360 : 0));
    canvas_.ArcTo(e, 0, 360, back);
    canvas_.Close();
}

// ---- entities

template <class C>
void Painter<C>::Draw(const JwwGaibu::TJwwEntLine& e) {
    if (!AllFinite({e.x1, e.y1, e.x2, e.y2})) return;
    canvas_.Style(Pen(e.att), true);
    canvas_.Line({e.x1, e.y1}, {e.x2, e.y2}, e.CrvNo);
}

template <class C>
void Painter<C>::Draw(const JwwGaibu::TJwwEntCircle& e) {
    if (!AllFinite({e.cx, e.cy, e.cr})) return;
    canvas_.Style(Pen(e.att), true);
    canvas_.Circle({e.cx, e.cy}, e.cr, false);
}

// An arc from sa to ea counter-clockwise; equal angles, or a whole turn, draw the whole ellipse.
template <class C>
void Painter<C>::Draw(const JwwGaibu::TJwwEntArc& e) {
    if (!AllFinite({e.cx, e.cy, e.cr, e.sa, e.ea, e.he, e.ka})) return;
    canvas_.Style(Pen(e.att), true);
    const Ellipse el = MakeEllipse(e.cx, e.cy, e.cr, e.he, e.ka);
    LD span = Turn(static_cast<LD>(e.ea) - e.sa);
    if (span <= 0) span += 360;
    if (span >= 360 && std::fabs(e.he) == 1.0) return canvas_.Circle(el.c, el.r, false);
    canvas_.BeginPath(Into::Strokes);
    if (span >= 360) {
        FullEllipse(el);
    } else {
        const LD from = Turn(e.sa);
        canvas_.MoveTo(el.At(from));
        canvas_.ArcTo(el, from, span, false);
    }
    canvas_.EndPath();
}

template <class C>
void Painter<C>::Draw(const JwwGaibu::TJwwEntPnt& e) {
    if (!AllFinite({e.px, e.py})) return;
    canvas_.Style(Colour(e.att.Col), false);
    canvas_.Dot({e.px, e.py}, kDotRadius, true);
}

// The end-mark kinds as the dialog's list shows them, pointing along ang; kind 1 at angle 0 is
// an open triangle with its tip on the point.
template <class C>
void Painter<C>::Draw(const JwwGaibu::TJwwEntMark& e) {
    if (!AllFinite({e.px, e.py, e.bai, e.ang})) return;
    const LD u = kMarkSize * JwwGaibu::MarkScale(e.bai) * GroupScale(e.att.LGrp);
    if (!Finite(u)) return;
    LD c, s;
    CosSin(e.ang, c, s);
    const auto at = [&](LD lx, LD ly) { return Pt{e.px + u * (c * lx - s * ly), e.py + u * (s * lx + c * ly)}; };
    const auto polyline = [&](std::initializer_list<Pt> pts, bool closed) {
        canvas_.BeginPath(Into::Strokes);
        bool first = true;
        for (Pt p : pts) {
            if (first) {
                canvas_.MoveTo(p);
            } else {
                canvas_.LineTo(p);
            }
            first = false;
        }
        if (closed) canvas_.Close();
    };
    const auto filled = [&](std::initializer_list<Pt> pts) {
        canvas_.Polygon(std::span<const Pt>(pts.begin(), pts.size()));
    };
    Stroke pen = Pen(e.att);
    pen.dash = 0;
    canvas_.Style(pen, true);
    switch (e.cod) {
        case 1: case 11:  // open triangle
            polyline({at(0, 0), at(-1, 0.2), at(-1, -0.2)}, true);
            break;
        case 6:  // filled triangle
            return filled({at(0, 0), at(-1, 0.2), at(-1, -0.2)});
        case 2:  // open square
            polyline({at(-0.25, -0.25), at(0.25, -0.25), at(0.25, 0.25), at(-0.25, 0.25)}, true);
            break;
        case 5:  // filled square
            return filled({at(-0.25, -0.25), at(0.25, -0.25), at(0.25, 0.25), at(-0.25, 0.25)});
        case 3: {  // the letter O: an upright oval
            Ellipse el = MakeEllipse(e.px, e.py, 0, 1.25, e.ang);
            el.r = 0.2 * u;
            canvas_.BeginPath(Into::Strokes);
            FullEllipse(el);
            break;
        }
        case 4: case 7:  // open and filled circle
            return canvas_.Circle({e.px, e.py}, 0.2 * u, e.cod == 7);
        case 8: {  // the tilde: one wave across the point
            canvas_.BeginPath(Into::Strokes);
            constexpr int kSteps = 12;
            for (int i = 0; i <= kSteps; ++i) {
                const LD t = static_cast<LD>(i) / kSteps;
                const Pt p = at(t - 0.5, 0.15 * std::sin(static_cast<double>(2 * kPi * t)));
                if (i == 0) {
                    canvas_.MoveTo(p);
                } else {
                    canvas_.LineTo(p);
                }
            }
            break;
        }
        case 9:  // the arrowhead
            polyline({at(-1, 0.25), at(0, 0), at(-1, -0.25)}, false);
            break;
        case 10:  // the slash
            polyline({at(-0.3, -0.3), at(0.3, 0.3)}, false);
            break;
        default:  // any other code: a small cross
            canvas_.BeginPath(Into::Strokes);
            canvas_.MoveTo(at(-0.15, -0.15));
            canvas_.LineTo(at(0.15, 0.15));
            canvas_.MoveTo(at(-0.15, 0.15));
            canvas_.LineTo(at(0.15, -0.15));
            break;
    }
    canvas_.EndPath();
}

// A text: its height from the text type or the free size, turned along its direction, each
// character where the host puts it, so the whole is as long as MojiWidth says.
template <class C>
void Painter<C>::Draw(const JwwGaibu::TJwwEntText& e) {
    if (!AllFinite({e.x1, e.y1, e.x2, e.y2, e.mw, e.mh, e.md}) || e.st.empty()) return;
    const LD ls = GroupScale(e.att.LGrp);
    TextShape t;
    t.w = std::fabs(e.mw) * ls;
    t.h = std::fabs(e.mh) * ls;
    t.d = e.md * ls;
    t.length = static_cast<LD>(MyFunc::MojiWidth(e.st, std::fabs(e.mw), e.md)) * ls;
    if (!Finite(t.w) || !Finite(t.h) || !Finite(t.d) || !Finite(t.length) || t.h <= 0 || t.w <= 0) return;
    // the direction's angle for the picture, its cosine and sine straight from the vector
    const LD length2 = static_cast<LD>(e.x2) * e.x2 + static_cast<LD>(e.y2) * e.y2;
    if (length2 > 0) {
        const LD norm = std::sqrt(length2);
        t.c = e.x2 / norm;
        t.s = e.y2 / norm;
    }
    t.angle = e.y2 == 0 ? (e.x2 < 0 ? 180.0 : 0.0)
                        : static_cast<LD>(std::atan2(static_cast<double>(t.s), static_cast<double>(t.c))) * (180.0 / kPi);
    t.origin = {e.x1, e.y1};
    t.text = e.st;
    canvas_.Text(Colour(e.att.Col), t);
}

template <class C>
void Painter<C>::Draw(const JwwGaibu::TJwwEntDim& e) {
    Draw(e.lin);
    canvas_.EndCurve();
    Draw(e.txt);
}

// A block: its insertion point as a cross, and its name.
template <class C>
void Painter<C>::Draw(const JwwGaibu::TJwwEntBlk& e) {
    if (!AllFinite({e.px, e.py})) return;
    Stroke pen = Pen(e.att);
    pen.dash = 0;
    canvas_.Style(pen, true);
    canvas_.Cross({e.px, e.py}, kBlockCross);
    canvas_.Label({e.px, e.py}, kBlockCross + 2, -3, e.nam);
}

// Two points: the solid seen edge on, a line in the solid's colour.
template <class C>
void Painter<C>::Draw(const JwwGaibu::TJwwEntSld2& e) {
    if (!AllFinite({e.x1, e.y1, e.x2, e.y2})) return;
    canvas_.Style(SolidPen(e.att, e.Color), true);
    canvas_.BeginPath(Into::Strokes);
    canvas_.MoveTo({e.x1, e.y1});
    canvas_.LineTo({e.x2, e.y2});
    canvas_.EndPath();
}

template <class C>
void Painter<C>::Draw(const JwwGaibu::TJwwEntSld3& e) {
    if (!AllFinite({e.x1, e.y1, e.x2, e.y2, e.x3, e.y3})) return;
    Stroke pen = SolidPen(e.att, e.Color);
    pen.width = 0;
    canvas_.Style(pen, true);
    const Pt corners[] = {{e.x1, e.y1}, {e.x2, e.y2}, {e.x3, e.y3}};
    canvas_.Polygon(corners);
}

template <class C>
void Painter<C>::Draw(const JwwGaibu::TJwwEntSld4& e) {
    if (!AllFinite({e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4})) return;
    Stroke pen = SolidPen(e.att, e.Color);
    pen.width = 0;
    canvas_.Style(pen, true);
    const Pt corners[] = {{e.x1, e.y1}, {e.x2, e.y2}, {e.x3, e.y3}, {e.x4, e.y4}};
    canvas_.Polygon(corners);
}

// A circular solid from sa over da degrees: a sector, or with code 5 the segment cut off by the
// chord; a whole turn (or none) fills the whole ellipse. Written clockwise.
template <class C>
void Painter<C>::Draw(const JwwGaibu::TJwwEntSldC& e) {
    if (!AllFinite({e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da})) return;
    Stroke pen = SolidPen(e.att, e.Color);
    pen.width = 0;
    canvas_.Style(pen, true);
    const Ellipse el = MakeEllipse(e.cx, e.cy, e.cr, e.he, e.ka);
    const LD from = Turn(e.sa);
    const LD span = e.da;
    canvas_.BeginPath(Into::Fills);
    if (span == 0 || std::fabs(span) >= 360) {
        FullEllipse(el, BackFor(el, true));
    } else {
        const bool back = Counterclockwise(el, span);
        if (e.fl != 5) canvas_.MoveTo(el.c);
        const Pt start = el.At(back ? from + span : from);
        if (e.fl != 5) {
            canvas_.LineTo(start);
        } else {
            canvas_.MoveTo(start);
        }
        canvas_.ArcTo(el, from, span, back);
        canvas_.Close();
    }
    canvas_.EndPath();
}

// A ring solid between the radii ri and cr, from sa over da degrees, written clockwise; a part
// of a ring whose radii differ in sign crosses itself and is a path of its own.
template <class C>
void Painter<C>::Draw(const JwwGaibu::TJwwEntSldD& e) {
    if (!AllFinite({e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri})) return;
    Stroke pen = SolidPen(e.att, e.Color);
    pen.width = 0;
    canvas_.Style(pen, true);
    const Ellipse outer = MakeEllipse(e.cx, e.cy, e.cr, e.he, e.ka);
    const Ellipse inner = MakeEllipse(e.cx, e.cy, e.ri, e.he, e.ka);
    const LD from = Turn(e.sa);
    const LD span = e.da;
    if (span == 0 || std::fabs(span) >= 360) {
        // the larger clockwise, the smaller against it: the nonzero rule leaves the hole
        const bool outerLarger = std::fabs(e.cr) >= std::fabs(e.ri);
        canvas_.BeginPath(Into::Fills);
        FullEllipse(outer, BackFor(outer, outerLarger));
        FullEllipse(inner, BackFor(inner, !outerLarger));
    } else if ((e.cr < 0) != (e.ri < 0) && e.cr != 0 && e.ri != 0) {
        canvas_.BeginPath(Into::Alone);
        canvas_.MoveTo(outer.At(from));
        canvas_.ArcTo(outer, from, span, false);
        canvas_.LineTo(inner.At(from + span));
        canvas_.ArcTo(inner, from + span, -span, false);
        canvas_.Close();
    } else {
        // written back where its larger arc runs counter-clockwise
        const bool back = Counterclockwise(outer, span) == (std::fabs(e.cr) >= std::fabs(e.ri));
        canvas_.BeginPath(Into::Fills);
        canvas_.MoveTo(outer.At(from));
        if (!back) {
            canvas_.ArcTo(outer, from, span, false);
            canvas_.LineTo(inner.At(from + span));
            canvas_.ArcTo(inner, from + span, -span, false);
        } else {
            canvas_.LineTo(inner.At(from + span + -span));
            canvas_.ArcTo(inner, from + span, -span, true);
            canvas_.LineTo(outer.At(from + span));
            canvas_.ArcTo(outer, from, span, true);
        }
        canvas_.Close();
    }
    canvas_.EndPath();
}

// The indicated points as rings, each with its number.
template <class C>
void Painter<C>::DrawIndicatedPoints(const TJGdata& jg) {
    Stroke pen;
    pen.rgb = kPointColour;
    canvas_.Style(pen, true);
    const std::size_t n = std::min<std::size_t>(jg.IPoints.size(), JwwGaibu::kIndicatedPoints);
    for (std::size_t i = 1; i < n; ++i) {
        const JwwGaibu::TJwwIndPoint& p = jg.IPoints[i];
        if (!p.flg || !std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        canvas_.Dot({p.x, p.y}, kPointRing, false);
        canvas_.Label({p.x, p.y}, kPointRing + 1, kPointRing + kLabelSize - 2, MyFunc::IToStr(static_cast<int>(i)));
    }
}

template class Painter<Canvas>;
template class Painter<BoundsCanvas>;
template class Painter<SvgCanvas>;

}  // namespace Preview
