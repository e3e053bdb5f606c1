// Plane geometry: rotation, direction angles, distances, text lengths and the tolerance test.
// Each function works at extended precision and rounds its result to a double.
#include "util/MyFunc.h"

namespace MyFunc {

// Turns the offset from (cx, cy) by ang degrees and adds the centre back; x and y are copies, so
// rx and ry may be the caller's own x and y.
void RotatePt(double x, double y, double cx, double cy, double ang, double& rx, double& ry) {
    const Extended t = ang * kDegToRad;
    const Extended c = CosL(t);
    const Extended s = SinL(t);
    const Extended dx = Extended(x) - cx;
    const Extended dy = Extended(y) - cy;
    rx = static_cast<double>(cx + dx * c - dy * s);
    ry = static_cast<double>(cy + dx * s + dy * c);
}

double AngleRad(double dx, double dy) {
    const Extended ax = Abs(Extended(dx));
    const Extended ay = Abs(Extended(dy));
    if (ax < kZeroVector && ay < kZeroVector) return 0.0;
    const auto a = static_cast<double>(Atan2(Extended(dy), Extended(dx)));
    // Snaps before the wrap: for (1, -1e-11) a is about -1e-11, which would otherwise come out as
    // nearly a full turn.
    if (SameD(a, 0.0)) return 0.0;
    if (a < 0) return static_cast<double>(a + kFullTurn);
    return a;
}

double AngleDeg(double dx, double dy) {
    return static_cast<double>(AngleRad(dx, dy) / kDegToRad);
}

double Distance(double x1, double y1, double x2, double y2) {
    // The extended exponent range keeps the squares finite where a double would overflow, as with
    // a difference of 1e200.
    const Extended dx = Extended(x2) - x1;
    const Extended dy = Extended(y2) - y1;
    return static_cast<double>(Sqrt(dx * dx + dy * dy));
}

// With w = 10 and d = 2, a half-width character followed by a full-width one gives 5 + 1 + 10 =
// 16.
double MojiWidth(std::u16string_view s, double w, double d) {
    const std::u16string_view t = s.substr(0, static_cast<std::size_t>(StrLen(s)));
    double sum = 0.0;
    for (std::size_t i = 0; i < t.size();) i = MojiStep(t, i, w, d, sum);
    return sum;
}

std::size_t MojiStep(std::u16string_view s, std::size_t i, double w, double d, double& at) {
    const std::size_t n = s.size();
    if (IsHankaku(s[i])) {
        at += w / 2;
        if (i + 1 < n) at += d / 2;
        return i + 1;
    }
    // A lone surrogate counts as one full-width character, so the index still advances.
    const std::size_t units = SurrogateKind(s[i]) == 1 && i + 1 < n && SurrogateKind(s[i + 1]) == 2 ? 2 : 1;
    at += w;
    if (i + units < n) at += d;
    return i + units;
}

bool SameD(double a, double b) {
    const Extended diff = Extended(a) - b;
    return Abs(diff) <= kTolerance;
}

}  // namespace MyFunc
