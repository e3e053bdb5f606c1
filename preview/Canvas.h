// The primitives the painter turns entities into, and the canvas that receives them: one canvas
// finds the drawing's extent, another writes the picture. Internal to the preview.
#pragma once

#include <cmath>
#include <span>
#include <string_view>

namespace Preview {

using LD = double;  // the geometry

inline constexpr LD kPi = 3.141592653589793238462643383279502884;
inline constexpr LD kLabelSize = 13.0;  // the font size of labels, picture units

// A point of the drawing.
struct Pt {
    LD x = 0, y = 0;
};

// A stroke style: colour, width step and dash pattern.
struct Stroke {
    int rgb = -1;
    int width = 0;  // floor(log2(1 + line width)): 0 for the thinnest
    int dash = 0;   // line type 2 to 9, 0 for a solid line
    bool operator==(const Stroke&) const = default;
};

// An angle in degrees brought into (-360, 360); fmod is exact, and fastest in double.
inline LD Turn(LD deg) {
    return (deg > -360 && deg < 360) ? deg : static_cast<LD>(std::fmod(static_cast<double>(deg), 360.0));
}

// cos and sin of an angle in degrees: exact at the quarter turns, which most drawings hold.
inline void CosSin(LD deg, LD& c, LD& s) {
    LD a = Turn(deg);
    if (a < 0) a += 360;
    if (a == 0 || a == 90 || a == 180 || a == 270) {
        static constexpr LD kCos[] = {1, 0, -1, 0};
        const int q = static_cast<int>(a / 90);
        c = kCos[q];
        s = kCos[(q + 3) % 4];
        return;
    }
    const double t = static_cast<double>(a * (kPi / 180.0));
    c = std::cos(t);
    s = std::sin(t);
}

// An ellipse as arcs and elliptic solids give it: centre, radius, flatness, tilt.
struct Ellipse {
    Pt c;
    LD r = 0, he = 1, ka = 0;  // ka in degrees
    LD kc = 1, ks = 0;         // cos and sin of ka

    Pt At(LD deg) const {
        LD ct, st;
        CosSin(deg, ct, st);
        const LD lx = r * ct, ly = r * he * st;
        return {c.x + kc * lx - ks * ly, c.y + ks * lx + kc * ly};
    }
};

inline Ellipse MakeEllipse(double cx, double cy, double r, double he, double ka) {
    Ellipse e;
    e.c = {cx, cy};
    e.r = r;
    e.he = he;
    e.ka = Turn(ka);
    CosSin(e.ka, e.kc, e.ks);
    return e;
}

// Where a path's subpaths go: the run's outlines, its filled shapes (each seen clockwise, so
// that the nonzero rule fills their union), or a filled path of its own.
enum class Into { Strokes, Fills, Alone };

// A text laid along its direction from its origin: the characters w wide and h high with the
// spacing d (drawing units), length long in all, turned by angle degrees (cos c, sin s).
struct TextShape {
    Pt origin;
    LD c = 1, s = 0, angle = 0;
    LD w = 0, h = 0, d = 0, length = 0;
    std::u16string_view text;

    Pt At(LD along, LD up) const { return {origin.x + c * along - s * up, origin.y + s * along + c * up}; }
};

// What the painter draws on. Lengths are in drawing units, but where a primitive says it is
// sized in picture units (the marks of indicated points, point entities, block crosses and
// labels keep their size whatever the drawing's).
class Canvas {
public:
    virtual ~Canvas() = default;

    // The style of the primitives that follow; strokeMatters false: only the colour counts.
    virtual void Style(const Stroke& s, bool strokeMatters) = 0;

    // A path of lines and arcs, begun, built and ended.
    virtual void BeginPath(Into into) = 0;
    virtual void MoveTo(Pt p) = 0;
    virtual void LineTo(Pt p) = 0;
    // The arc of e from the current point at angle `from` over `span` degrees (either sign);
    // back: the same arc from its end to the current point at `from`, through the same points.
    virtual void ArcTo(const Ellipse& e, LD from, LD span, bool back) = 0;
    virtual void Close() = 0;
    virtual void EndPath() = 0;

    // A line of the current style; the lines of one polyline (curve > 0) that follow each
    // other, end to start, may share a subpath.
    virtual void Line(Pt a, Pt b, int curve) = 0;
    // The polyline being drawn, if any, ends here.
    virtual void EndCurve() = 0;

    virtual void Circle(Pt centre, LD r, bool filled) = 0;
    // A circle of radius r picture units about a drawing point.
    virtual void Dot(Pt centre, LD r, bool filled) = 0;
    // A filled polygon of three or four corners.
    virtual void Polygon(std::span<const Pt> corners) = 0;
    // A cross of arms half picture units long, upright, about a drawing point.
    virtual void Cross(Pt centre, LD half) = 0;
    // A text of the style given (its colour counts).
    virtual void Text(const Stroke& style, const TextShape& t) = 0;
    // A label in picture units: offset dx, dy from the point, of a fixed size.
    virtual void Label(Pt p, LD dx, LD dy, std::u16string_view s) = 0;
};

}  // namespace Preview
