// The command writer: lines, polylines, points, marks, circles, arcs, texts,
// dimensions and solids. Degenerate shapes are dropped without a word.
#include "gaibu/JwwGaibu.h"

#include <algorithm>
#include <cmath>

#include "util/MyFunc.h"

namespace JwwGaibu {

namespace {

using MyFunc::kTolerance;  // the extended value nearest to 1e-10, just below the double 1e-10

// Both coordinate differences below the tolerance, taken in extended precision.
bool SamePoint(double x1, double y1, double x2, double y2) {
    const long double dx = static_cast<long double>(x2) - x1;
    const long double dy = static_cast<long double>(y2) - y1;
    return std::fabs(dx) < kTolerance && std::fabs(dy) < kTolerance;
}

// A radius or factor that counts as zero (negative values included).
bool NotPositive(double v) { return static_cast<long double>(v) <= kTolerance; }

// A value whose size counts as zero, whatever its sign.
bool NearZero(double v) { return std::fabs(static_cast<long double>(v)) <= kTolerance; }

// A ring needs an inner radius above zero and clearly below the outer one.
bool BadRing(double r, double h, double ri) {
    return NotPositive(r) || NotPositive(ri) ||
           !(static_cast<long double>(ri) < static_cast<long double>(r) - kTolerance) || NearZero(h);
}

std::u16string_view TextCode(int no) {
    static constexpr std::u16string_view kCodes[] = {u"ch", u"cv", u"cs", u"cr", u"co",
                                                     u"cp", u"ct", u"ck", u"cz", u"c2"};
    return no >= 1 && no <= 9 ? kCodes[no] : kCodes[0];
}

bool IsBlankText(std::u16string_view m) { return MyFunc::StrNoSpace(m).empty(); }

// The measured length rounded half up at the tenth decimal, in extended precision.
double RoundedLength(double lx1, double ly1, double lx2, double ly2) {
    const long double d = MyFunc::Distance(lx1, ly1, lx2, ly2);
    return static_cast<double>(std::trunc(d / kTolerance + 0.5L) * kTolerance);
}

}  // namespace

// ---- lines and polylines

void TJGdata::S_Line(double x1, double y1, double x2, double y2) {
    if (SamePoint(x1, y1, x2, y2)) return;
    LineStart(u"");
    LineNums({x1, y1, x2, y2});
    LineQueue();
}

void TJGdata::S_PLineStart() {
    LineStart(u"pl");
    LineQueue();
}

void TJGdata::S_PLineEnd() {
    LineStart(u"#");
    LineQueue();
}

void TJGdata::S_PLineReset() {
    t_PLineN = 0;
    std::vector<TJwwPLine>().swap(t_PLine);
}

void TJGdata::S_PLineSet(double px1, double py1, double px2, double py2) {
    t_PLineN = std::max(t_PLineN, 0) + 1;
    t_PLine.resize(static_cast<std::size_t>(t_PLineN));
    t_PLine.back() = TJwwPLine{px1, py1, px2, py2};
}

void TJGdata::S_PLine() {
    // a count set by hand beyond the array writes only what is there
    const int n = std::min(t_PLineN, static_cast<int>(t_PLine.size()));
    if (n <= 0) return;
    if (n == 1) {
        const TJwwPLine& p = t_PLine[0];
        S_Line(p.x1, p.y1, p.x2, p.y2);
        return;
    }
    S_PLineStart();
    for (int i = 0; i < n; ++i) {
        const TJwwPLine& p = t_PLine[static_cast<std::size_t>(i)];
        S_Line(p.x1, p.y1, p.x2, p.y2);
    }
    S_PLineEnd();
}

// ---- points, marks, circles and arcs

void TJGdata::S_Ten(double x, double y) {
    LineStart(u"pt ");
    LineNums({x, y});
    LineQueue();
}

void TJGdata::S_Mark(double x, double y, double bai, double ang, int cod) {
    if (cod < -7 || cod > 11) cod = -3;
    if (NearZero(bai)) bai = 1.0;
    LineStart(u"pt ");
    LineNums({x, y, bai, ang});
    line_.push_back(u' ');
    LineInt(cod);
    LineQueue();
}

void TJGdata::S_Circle(double x, double y, double r) {
    if (NotPositive(r)) return;
    LineStart(u"ci ");
    LineNums({x, y, r});
    LineQueue();
}

void TJGdata::S_Arc(double x, double y, double r, double sa, double ea, double h, double ka) {
    if (NotPositive(r) || NearZero(h)) return;
    LineStart(u"ci ");
    LineNums({x, y, r, sa, ea, h, ka});
    LineQueue();
}

// ---- texts and dimensions

void TJGdata::TextLine(std::u16string_view code, double x1, double y1, double x2, double y2,
                       std::u16string_view m) {
    LineStart(code);
    line_.push_back(u' ');
    LineNums({x1, y1, x2, y2});
    line_ += u" \"";
    LineText(m);
    LineQueue();
}

void TJGdata::S_Text(int no, double x1, double y1, double x2, double y2, const std::u16string& m) {
    if (NearZero(x2) && NearZero(y2)) return;
    if (IsBlankText(m)) return;
    TextLine(TextCode(no), x1, y1, x2, y2, m);
}

void TJGdata::S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1,
                    double tx2, double ty2, const std::u16string& m) {
    if (SamePoint(lx1, ly1, lx2, ly2)) return;
    if (NearZero(tx2) && NearZero(ty2)) return;
    std::u16string measured;
    std::u16string_view text = m;
    if (IsBlankText(m)) {
        measured = MyFunc::DToStr(RoundedLength(lx1, ly1, lx2, ly2));
        text = measured;
    }
    LineStart(u"msg");
    LineQueue();
    LineStart(u"");
    LineNums({lx1, ly1, lx2, ly2});
    LineQueue();
    TextLine(u"cs", tx1, ty1, tx2, ty2, text);
}

// ---- solids

void TJGdata::S_Solid2(double x1, double y1, double x2, double y2) {
    if (SamePoint(x1, y1, x2, y2)) return;
    LineStart(u"sl ");
    LineNums({x1, y1, x2, y2});
    LineQueue();
}

void TJGdata::S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3) {
    if (SamePoint(x1, y1, x2, y2) || SamePoint(x2, y2, x3, y3) || SamePoint(x3, y3, x1, y1)) return;
    LineStart(u"sl ");
    LineNums({x1, y1, x2, y2, x3, y3});
    LineQueue();
}

void TJGdata::S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                       double y4) {
    // the first pair found equal decides; a collapsed diagonal encloses nothing
    if (SamePoint(x1, y1, x2, y2)) return S_Solid3(x1, y1, x3, y3, x4, y4);
    if (SamePoint(x1, y1, x3, y3)) return;
    if (SamePoint(x1, y1, x4, y4)) return S_Solid3(x1, y1, x2, y2, x3, y3);
    if (SamePoint(x2, y2, x3, y3)) return S_Solid3(x1, y1, x2, y2, x4, y4);
    if (SamePoint(x2, y2, x4, y4)) return;
    if (SamePoint(x3, y3, x4, y4)) return S_Solid3(x1, y1, x2, y2, x3, y3);
    LineStart(u"sl ");
    LineNums({x1, y1, x2, y2, x3, y3, x4, y4});
    LineQueue();
}

void TJGdata::S_SolidC(double x, double y, double r, double h, double ka, double sa, double da, int cod) {
    if (NotPositive(r) || NearZero(h)) return;
    if (cod != -1 && cod != 0 && cod != 5 && cod != 100) return;
    LineStart(u"sc ");
    LineNums({x, y, r, h, ka, sa, da});
    line_.push_back(u' ');
    LineInt(cod);
    LineQueue();
}

void TJGdata::S_SolidD(double x, double y, double r, double h, double ka, double sa, double da, int cod) {
    if (NotPositive(r) || NearZero(h)) return;
    if (cod != 0 && cod != 100) return;
    LineStart(u"se ");
    LineNums({x, y, r, h, ka, sa, da});
    line_.push_back(u' ');
    LineInt(cod);
    LineQueue();
}

void TJGdata::S_SolidO(double x, double y, double r, double h, double ka, double sa, double da, double ri) {
    if (BadRing(r, h, ri)) return;
    LineStart(u"so ");
    LineNums({x, y, r, h, ka, sa, da, ri});
    LineQueue();
}

void TJGdata::S_SolidG(double x, double y, double r, double h, double ka, double sa, double da, double ri) {
    if (BadRing(r, h, ri)) return;
    LineStart(u"sg ");
    LineNums({x, y, r, h, ka, sa, da, ri});
    LineQueue();
}

}  // namespace JwwGaibu
