// Plane geometry: rotation, direction angles, distances, text lengths and the tolerance test.
// Each function works at extended precision and rounds its result to a double.
#include "util/MyFunc.h"

#include <cmath>

namespace MyFunc {

void RotatePt(double x, double y, double cx, double cy, double ang, double& rx, double& ry) {
    const long double t = ang * kDegToRad;
    const long double c = CosL(t);
    const long double s = SinL(t);
    const long double dx = static_cast<long double>(x) - cx;
    const long double dy = static_cast<long double>(y) - cy;
    rx = static_cast<double>(cx + dx * c - dy * s);
    ry = static_cast<double>(cy + dx * s + dy * c);
}

double AngleRad(double dx, double dy) {
    const long double ax = std::fabs(static_cast<long double>(dx));
    const long double ay = std::fabs(static_cast<long double>(dy));
    if (ax < kZeroVector && ay < kZeroVector) return 0.0;
    const auto a = static_cast<double>(Atan2(static_cast<long double>(dy), static_cast<long double>(dx)));
    if (SameD(a, 0.0)) return 0.0;
    if (a < 0) return static_cast<double>(a + kFullTurn);
    return a;
}

double AngleDeg(double dx, double dy) {
    return static_cast<double>(AngleRad(dx, dy) / kDegToRad);
}

double Distance(double x1, double y1, double x2, double y2) {
    const long double dx = static_cast<long double>(x2) - x1;
    const long double dy = static_cast<long double>(y2) - y1;
    return static_cast<double>(std::sqrt(dx * dx + dy * dy));
}

double MojiWidth(std::u16string_view s, double w, double d) {
    const int n = StrLen(s);
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        if (IsHankaku(s[i])) {
            sum += w / 2;
            if (i < n - 1) sum += d / 2;
            continue;
        }
        if (SurrogateKind(s[i]) == 1 && i < n - 1 && SurrogateKind(s[i + 1]) == 2) ++i;  // one character
        sum += w;
        if (i < n - 1) sum += d;
    }
    return sum;
}

bool SameD(double a, double b) {
    const long double diff = static_cast<long double>(a) - b;
    return std::fabs(diff) <= kTolerance;
}

}  // namespace MyFunc
