// The canvas that writes the picture as SVG, fitted to an extent found before.
#pragma once

#include <string>
#include <vector>

#include "preview/BoundsCanvas.h"
#include "preview/Canvas.h"

namespace Preview {

class SvgCanvas final : public Canvas {
public:
    // Writes the picture's start to out, fitted to the extent.
    SvgCanvas(std::string& out, const Extent& extent);
    // Writes what is open and the picture's end.
    void Finish();

    void Style(const Stroke& s, bool strokeMatters) override;
    void BeginPath(Into into) override;
    void MoveTo(Pt p) override;
    void LineTo(Pt p) override;
    void ArcTo(const Ellipse& e, LD from, LD span, bool back) override;
    void Close() override;
    void EndPath() override;
    void Line(Pt a, Pt b, int curve) override;
    void EndCurve() override { openCurve_ = 0; }
    void Circle(Pt centre, LD r, bool filled) override;
    void Dot(Pt centre, LD r, bool filled) override;
    void Polygon(std::span<const Pt> corners) override;
    void Cross(Pt centre, LD half) override;
    void Text(const Stroke& style, const TextShape& t) override;
    void Label(Pt p, LD dx, LD dy, std::u16string_view s) override;

    // A point of the picture in hundredths of a unit, as its numbers are written.
    struct H {
        long long x = 0, y = 0;
    };

    // One character of a text and where it starts along the baseline, in drawing units.
    struct Glyph {
        std::size_t start = 0, units = 1;
        LD offset = 0;
    };

private:
    // A path's data being collected, with the state its next command is written against.
    struct PathData {
        std::string text;
        H at, start;       // the current point, and the start of its subpath
        char command = 0;  // the last command letter written
    };

    void Fit(const Extent& extent);
    LD X(LD x) const;
    LD Y(LD y) const;
    LD Len(LD v) const;  // a length in the picture
    H ToH(Pt p) const;
    void Header();
    void Num(LD v, int decimals = 2);
    void Exact(Ext v);
    void XY(Pt p);
    void EndRun();
    void StyleAttributes();
    void WritePath(PathData& data, bool filled);
    void Command(char c, std::initializer_list<long long> numbers);
    void MoveToH(H p);
    void LineToH(H p);
    void ArcTo(std::string_view head, H p);
    void CircleOf(LD cx, LD cy, LD r, bool filled);

    std::string& out_;
    Ext x0_ = 0, y1_ = 0;
    Ext scale_ = 1, width_ = 0, height_ = 0;
    bool fast_ = true;  // the picture's numbers come from double arithmetic
    double x0d_ = 0, y1d_ = 0, sd_ = 1;

    Stroke run_;  // the style of the run of primitives being collected
    bool runOpen_ = false;
    PathData strokes_;         // the run's outlines
    PathData fills_;           // the run's filled shapes, each clockwise
    PathData alone_;           // a filled shape that goes in a path of its own
    PathData* d_ = &strokes_;  // where the primitive being drawn goes
    std::string arcHead_;      // scratch: the arcs' radii, turn and flags
    Into into_ = Into::Strokes;
    int openCurve_ = 0;  // the polyline whose last line ends the outlines' data, 0 for none
    Pt last_;            // the current point of the path
    std::vector<Glyph> glyphs_;
    std::string number_;  // scratch
};

}  // namespace Preview
