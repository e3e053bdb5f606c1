// The canvas that finds the drawing's extent: every point a primitive reaches.
#pragma once

#include <algorithm>
#include <limits>

#include "preview/Canvas.h"
#include "util/MyFunc.h"

namespace Preview {

using Ext = MyFunc::Extended;  // the drawing's extent and its fit, which any finite numbers keep finite

// The drawing's extent; empty while x0 > x1.
struct Extent {
    Ext x0 = Ext(std::numeric_limits<double>::infinity()), y0 = Ext(std::numeric_limits<double>::infinity());
    Ext x1 = -Ext(std::numeric_limits<double>::infinity()), y1 = -Ext(std::numeric_limits<double>::infinity());

    bool Empty() const { return x0 > x1; }
};

class BoundsCanvas final : public Canvas {
public:
    const Extent& Bounds() const { return e_; }

    void Style(const Stroke&, bool) override {}
    void BeginPath(Into) override {}
    void MoveTo(Pt p) override { Add(p); }
    void LineTo(Pt p) override { Add(p); }
    void ArcTo(const Ellipse& e, LD from, LD span, bool back) override;
    void Close() override {}
    void EndPath() override {}
    void Line(Pt a, Pt b, int) override {
        Add(a);
        Add(b);
    }
    void EndCurve() override {}
    void Circle(Pt centre, LD r, bool filled) override;
    void Dot(Pt centre, LD, bool) override { Add(centre); }  // its size is the picture's, not the drawing's
    void Polygon(std::span<const Pt> corners) override {
        for (Pt p : corners) Add(p);
    }
    void Cross(Pt centre, LD) override { Add(centre); }
    void Text(const Stroke& style, const TextShape& t) override;
    void Label(Pt, LD, LD, std::u16string_view) override {}  // beside a point already counted

private:
    void Add(Pt p) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
        e_.x0 = std::min<Ext>(e_.x0, p.x);
        e_.x1 = std::max<Ext>(e_.x1, p.x);
        e_.y0 = std::min<Ext>(e_.y0, p.y);
        e_.y1 = std::max<Ext>(e_.y1, p.y);
    }

    Extent e_;
};

}  // namespace Preview
