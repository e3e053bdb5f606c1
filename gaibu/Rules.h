// The rules of the exchange format that more than one part obeys: the reader, the command
// writer, the builder, the whole-model writer and the tool. Internal to the library and the tool.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "gaibu/Drawing.h"
#include "gaibu/JwwGaibu.h"
#include "util/MyFunc.h"

namespace JwwGaibu::rules {

// ---- numbers of the format

inline constexpr int kLayerGroups = 16;     // layer groups 0..15
inline constexpr int kLayersPerGroup = 16;  // layers 0..15 of each group
inline constexpr int kTextTypes = 10;       // the host's numbered text types 1..10; 0 is a free size
inline constexpr int kSolidColourPen = JwwGaibu::kSolidColourPen;  // the line colour whose value is the RGB solid colour
inline constexpr int kMaxWidth = kMaxLineWidth;  // widths above it, or below 0, become 0
inline constexpr int kMaxTextCode = 8;      // text codes ("cc") 0..8
inline constexpr int kMaxTextKind = 9;      // text kinds 0..9, "ch" to "c2"
inline constexpr int kMaxRgb = 0xFFFFFF;    // a solid colour r + 256 g + 65536 b
inline constexpr int kCompactMode = 1;     // a mode that translates compact colour and line-type numbers
inline constexpr int kIndicatedPoints = JwwGaibu::kIndicatedPoints;  // IPoints: points 1..99; entry 0 unused
inline constexpr int kMaxCount = std::numeric_limits<int>::max();

static_assert(std::tuple_size_v<decltype(TJGdata::LGrpScale)> == kLayerGroups);
static_assert(std::tuple_size_v<decltype(TJGdata::Mojisyu)> == kTextTypes + 1);

// ---- tolerances: each check names the one it applies

using MyFunc::Extended;
inline constexpr Extended k1e10 = MyFunc::kTolerance;  // the extended value just below the double 1e-10
inline constexpr Extended k1e12 = MyFunc::ExtendedFromBits(0x3FD7, 0x8CBCCC096F5088CC);  // 1e-12, the reader's,
                                                                                        // for solid records' corners
#if defined(VELKA_X87_LONG_DOUBLE)
static_assert(MyFunc::SameValue(k1e12, 1e-12L));
#endif

// Both coordinate differences below 1e-10, in extended precision: a line, dimension or solid
// edge of no length.
inline bool SamePoint1e10(double x1, double y1, double x2, double y2) {
    const Extended dx = Extended(x2) - x1;
    const Extended dy = Extended(y2) - y1;
    return MyFunc::Abs(dx) < k1e10 && MyFunc::Abs(dy) < k1e10;
}

// Both coordinate differences at most 1e-12: corners of a solid record that the reader merges.
inline bool SamePoint1e12(double x1, double y1, double x2, double y2) {
    const Extended dx = Extended(x1) - Extended(x2);
    const Extended dy = Extended(y1) - Extended(y2);
    return MyFunc::Abs(dx) <= k1e12 && MyFunc::Abs(dy) <= k1e12;
}

// At most 1e-10, negative values included: a radius that encloses nothing.
inline bool NotPositive1e10(double v) { return Extended(v) <= k1e10; }

// A size of at most 1e-10, whatever its sign: a flatness, scale or direction of none.
inline bool Zero1e10(double v) { return MyFunc::Abs(Extended(v)) <= k1e10; }

// A ring needs a positive inner radius below the outer one by more than 1e-10, and a flatness.
inline bool BadRing1e10(double r, double h, double ri) {
    return NotPositive1e10(r) || NotPositive1e10(ri) ||
           !(Extended(ri) < Extended(r) - k1e10) || Zero1e10(h);
}

// A text of nothing but blanks and controls is no text.
inline bool IsBlankText(std::u16string_view m) { return MyFunc::StrNoSpace(m).empty(); }

// The measured text of a dimension: its length rounded half up at the tenth decimal.
inline std::u16string MeasuredText(double lx1, double ly1, double lx2, double ly2) {
    const Extended d = MyFunc::Distance(lx1, ly1, lx2, ly2);
    return MyFunc::DToStr(static_cast<double>(MyFunc::Trunc(d / k1e10 + Extended(0.5)) * k1e10));
}

// ---- clamps

// A width: -1 is the host's current one, and one outside 0..30000 becomes 0.
inline int Width(int wid, int curWid) {
    if (wid == -1) wid = curWid;
    return wid < 0 || wid > kMaxWidth ? 0 : wid;
}

// A mark code outside -7..11 becomes -3.
inline int MarkCode(int cod) { return cod < -7 || cod > 11 ? -3 : cod; }

// A mark scale of none becomes 1.
inline double MarkScale(double bai) { return Zero1e10(bai) ? 1.0 : bai; }

// A text code outside 0..8 becomes 0.
inline int TextCode(int mbs) { return mbs < 0 || mbs > kMaxTextCode ? 0 : mbs; }

// The codes of text kinds 0..9; a dimension's text is "cs".
inline constexpr std::u16string_view kTextCodes[kMaxTextKind + 1] = {u"ch", u"cv", u"cs", u"cr", u"co",
                                                                     u"cp", u"ct", u"ck", u"cz", u"c2"};
inline constexpr int kDimensionTextKind = 2;

// A text kind outside 0..9 is kind 0.
inline int TextKind(int no) { return no < 0 || no > kMaxTextKind ? 0 : no; }

// A solid colour outside 0..0xFFFFFF becomes 0.
inline int SolidRgb(int col) { return col < 0 || col > kMaxRgb ? 0 : col; }

// A colour component outside 0..255 becomes 0.
inline int RgbComponent(int c) { return c < 0 || c > 255 ? 0 : c; }

// An empty font or "<>" stands for the host's current font.
inline bool IsNoFont(std::u16string_view f) { return f.empty() || f == u"<>"; }

// Attribute bits 1, 2, 4 and one of 8 and 16: bit 16 replaces bit 8.
inline int AttrBits(int att) {
    int v = att & 7;
    if ((att & 16) != 0) {
        v += 16;
    } else if ((att & 8) != 0) {
        v += 8;
    }
    return v;
}

// A counter that stops at the top of Integer instead of overflowing.
inline void CountUp(int& n) {
    if (n < kMaxCount) ++n;
}

// ---- text types

// One of the host's numbered text types, 1..10, which carry their own size and colour.
inline bool IsNumberedTextType(int mjs) { return mjs >= 1 && mjs <= kTextTypes; }

// A text type with its free size and colour, as S_Mjs and A_Mjs take them.
struct TextType {
    int mjs = 0;
    double mw = 0.0, mh = 0.0, md = 0.0;
    int col = 0;
};

// The writer's and the builder's rule: a text type outside 0..10 is the host's current one,
// and when that is the free size, the host's free size and colour (untranslated) come with it.
inline TextType CurrentIfOutside(const TJGdata& jg, TextType t) {
    if (t.mjs >= 0 && t.mjs <= kTextTypes) return t;
    t.mjs = jg.CurMjs;
    if (t.mjs == 0) t = TextType{0, jg.CurMjsW, jg.CurMjsH, jg.CurMjsD, jg.CurMjsC};
    return t;
}

// Numbered text type n (1..10) with its own size and colour.
inline TextType NumberedTextType(const TJGdata& jg, int n) {
    const TJwwMojisyu& m = jg.Mojisyu[static_cast<std::size_t>(n)];
    return TextType{n, m.W, m.H, m.D, m.C};
}

// The tool's reading of the host's current text type: its free size and colour, or its
// numbered type, where one outside 1..10 counts as type 1.
inline TextType ToolsCurrentTextType(const TJGdata& jg) {
    if (jg.CurMjs == 0) return TextType{0, jg.CurMjsW, jg.CurMjsH, jg.CurMjsD, jg.CurMjsC};
    return NumberedTextType(jg, IsNumberedTextType(jg.CurMjs) ? jg.CurMjs : 1);
}

// A text with no direction is dropped.
inline bool NoDirection1e10(double x, double y) { return Zero1e10(x) && Zero1e10(y); }

// ---- the quadrilateral solid of the writer and the builder

// What a quadrilateral with coinciding corners becomes: the first coinciding pair decides, in
// the order 1-2, 1-3, 1-4, 2-3, 2-4, 3-4. A pair of neighbours leaves a triangle of the other
// three corners; a collapsed diagonal encloses nothing.
struct QuadReduction {
    int corners = 4;      // 4: kept; 3: the triangle below; 0: dropped
    int tri[3] = {0, 0, 0};  // corner numbers 0..3 of the triangle
};

inline QuadReduction ReduceQuad(const double (&x)[4], const double (&y)[4]) {
    const auto same = [&](int a, int b) { return SamePoint1e10(x[a], y[a], x[b], y[b]); };
    if (same(0, 1)) return {3, {0, 2, 3}};
    if (same(0, 2)) return {0, {}};
    if (same(0, 3)) return {3, {0, 1, 2}};
    if (same(1, 2)) return {3, {0, 1, 3}};
    if (same(1, 3)) return {0, {}};
    if (same(2, 3)) return {3, {0, 1, 2}};
    return {};
}

// The codes a circular solid ("sc") may carry.
inline bool IsCircularSolidCode(int cod) { return cod == -1 || cod == 0 || cod == 5 || cod == 100; }

// The codes of the other circular solid ("se").
inline bool IsEllipticSolidCode(int cod) { return cod == 0 || cod == 100; }

// A circle or circular solid with no radius or no flatness encloses nothing.
inline bool NoDisc1e10(double r, double h) { return NotPositive1e10(r) || Zero1e10(h); }

// A triangle with no two corners closer than 1e-10.
inline bool IsTriangle(double x1, double y1, double x2, double y2, double x3, double y3) {
    return !SamePoint1e10(x1, y1, x2, y2) && !SamePoint1e10(x2, y2, x3, y3) &&
           !SamePoint1e10(x3, y3, x1, y1);
}

// ---- counts beside their arrays

// How many entries of a list its count names: the count, kept within 0 and the list's length,
// so that a count set by hand never reaches before the start or past the end.
template <class T>
std::size_t Used(int count, const std::vector<T>& list) {
    return UsedEntries(list, count).size();
}

// Entry no is one of the entries the count names.
template <class T>
bool Holds(int no, int count, const std::vector<T>& list) {
    return no >= 0 && static_cast<std::size_t>(no) < Used(count, list);
}

}  // namespace JwwGaibu::rules
