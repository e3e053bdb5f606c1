#include "preview/BoundsCanvas.h"

#include <cmath>

namespace Preview {

namespace {

// Is the angle t on the arc from `from` over `span` degrees (either sign)?
bool OnArc(LD t, LD from, LD span) {
    LD d = Turn(span >= 0 ? t - from : from - t);
    if (d < 0) d += 360.0;
    return d <= std::fabs(span);
}

}  // namespace

// The arc's ends, and the points where x and y of the ellipse turn that lie on it.
void BoundsCanvas::ArcTo(const Ellipse& e, LD from, LD span, bool) {
    Add(e.At(from));
    Add(e.At(from + span));
    // tan t = -he sin ka / cos ka for x, and he cos ka / sin ka for y
    const LD tx = std::atan2(static_cast<double>(-e.he * e.ks), static_cast<double>(e.kc)) * (180.0 / kPi);
    const LD ty = std::atan2(static_cast<double>(e.he * e.kc), static_cast<double>(e.ks)) * (180.0 / kPi);
    for (LD t : {tx, tx + 180, ty, ty + 180}) {
        if (OnArc(t, from, span)) Add(e.At(t));
    }
}

void BoundsCanvas::Circle(Pt c, LD r, bool) {
    Add({c.x - std::fabs(r), c.y - std::fabs(r)});
    Add({c.x + std::fabs(r), c.y + std::fabs(r)});
}

// From a fifth of its height below the baseline to its height above, over its length.
void BoundsCanvas::Text(const Stroke&, const TextShape& t) {
    for (Pt p : {t.At(0, -0.2 * t.h), t.At(t.length, -0.2 * t.h), t.At(0, t.h), t.At(t.length, t.h)}) Add(p);
}

}  // namespace Preview
