#include "app/Construction.h"

#include <cmath>
#include <initializer_list>

#include "app/Fields.h"
#include "gaibu/Rules.h"
#include "util/MyFunc.h"

namespace Unit1 {

namespace {

using MyFunc::Extended;
constexpr Extended kPi = MyFunc::ExtendedFromBits(0x4000, 0xC90FDAA22168C235);  // nearest extended value
#if defined(VELKA_X87_LONG_DOUBLE)
static_assert(MyFunc::SameValue(kPi, 3.14159265358979323846264338327950288L));
#endif

PlanPoint Rot(PlanPoint p, PlanPoint c, double ang) {
    PlanPoint r;
    MyFunc::RotatePt(p.x, p.y, c.x, c.y, ang, r.x, r.y);
    return r;
}

// One extension line at the measured point m, towards the dimension line through p3.
// Returns the foot's ordinate in the frame turned by -theta about m.
double ExtensionLine(PlanPoint m, PlanPoint p3, double theta, double gap, double over,
                     PlanPoint& start, PlanPoint& end) {
    const double qy = Rot(p3, m, -theta).y;
    double ys = 0.0;
    double ye = 0.0;
    if (qy >= m.y) {  // the dimension line lies on the + side (or on the axis line itself)
        ys = m.y + gap;
        ye = qy + over;
    } else {
        ys = m.y - gap;
        ye = qy - over;
    }
    start = Rot({m.x, ys}, m, theta);
    end = Rot({m.x, ye}, m, theta);
    return qy;
}

// Text type t, or for any other choice the host's current one.
void ChooseTextType(const JwwGaibu::TJGdata& jg, int t, DimensionPlan& p) {
    using namespace JwwGaibu::rules;
    const TextType c = IsNumberedTextType(t) ? NumberedTextType(jg, t) : ToolsCurrentTextType(jg);
    p.mjs = c.mjs;
    p.mw = c.mw;
    p.mh = c.mh;
    p.md = c.md;
    p.mc = c.col;
}

// Keeps the prefix or suffix as typed unless it holds nothing but blanks and controls.
std::u16string Affix(const std::u16string& s) {
    return MyFunc::StrNoSpace(s).empty() ? std::u16string() : s;
}

// Indicated point n; one the exchange file did not give counts as the origin.
PlanPoint Indicated(const JwwGaibu::TJGdata& jg, std::size_t n) {
    if (n >= jg.IPoints.size()) return {};
    return {jg.IPoints[n].x, jg.IPoints[n].y};
}

bool AllFinite(const DimensionPlan& p) {
    for (double v : {p.s1.x, p.s1.y, p.e1.x, p.e1.y, p.s2.x, p.s2.y, p.e2.x, p.e2.y, p.mw, p.mh,
                     p.md, p.d1.x, p.d1.y, p.d2.x, p.d2.y, p.tp.x, p.tp.y, p.td.x, p.td.y, p.value,
                     p.bai, p.ang1, p.ang2, p.curW, p.curH, p.curD}) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}

}  // namespace

DimensionSettings ReadSettings(const TForm1& form) {
    DimensionSettings s;
    for (const TField& f : kFields) {
        switch (f.use) {
            case TFieldUse::None: break;
            case TFieldUse::MarkKind: s.*f.index = (form.*f.list).ItemIndex + 1; break;
            case TFieldUse::TextType: {
                const int index = (form.*f.list).ItemIndex;
                s.*f.index = index < 0 ? 0 : index;  // no selection: the current text type
                break;
            }
            case TFieldUse::Number: s.*f.value = MyFunc::StrToD((form.*f.edit).Text); break;
            case TFieldUse::Text: s.*f.text = (form.*f.edit).Text; break;
        }
    }
    return s;
}

DimensionPlan PlanHorizontalDimension(const JwwGaibu::TJGdata& jg, const DimensionSettings& in) {
    DimensionPlan p;
    p.lgrp = jg.CurLGrp;
    p.lay = jg.CurLay;
    p.col = jg.CurCol;
    p.ltp = jg.CurLtp;
    p.wid = jg.CurWid;
    p.font = jg.CurFont;

    const PlanPoint p1 = Indicated(jg, 1);
    const PlanPoint p2 = Indicated(jg, 2);
    const PlanPoint p3 = Indicated(jg, 3);
    const double theta = jg.Jikukaku;
    const double s = (jg.CurLGrp >= 0 && jg.CurLGrp < JwwGaibu::rules::kLayerGroups)
                         ? jg.LGrpScale[static_cast<std::size_t>(jg.CurLGrp)]
                         : 1.0;  // the reader keeps CurLGrp in 0..15
    const double a = in.a * s;
    const double g = in.g * s;
    const double o = in.o * s;

    const double qy1 = ExtensionLine(p1, p3, theta, g, o, p.s1, p.e1);
    const double qy2 = ExtensionLine(p2, p3, theta, g, o, p.s2, p.e2);
    p.d1 = Rot({p1.x, qy1}, p1, theta);
    p.d2 = Rot({p2.x, qy2}, p2, theta);

    ChooseTextType(jg, in.t, p);

    const double length = MyFunc::Distance(p.d1.x, p.d1.y, p.d2.x, p.d2.y);
    p.value = MyFunc::RoundDec(length, 3, 2);
    p.text = Affix(in.prefix) + MyFunc::DToStrF(p.value, 3) + Affix(in.suffix);

    // The text is centred on the dimension line, a off it on the +90 degree side.
    const double w = MyFunc::MojiWidth(p.text, p.mw, p.md);
    const PlanPoint off = Rot({-w * s / 2, a}, {0.0, 0.0}, theta);
    p.tp.x = static_cast<double>((Extended(p.d1.x) + p.d2.x) / 2 + off.x);
    p.tp.y = static_cast<double>((Extended(p.d1.y) + p.d2.y) / 2 + off.y);
    const Extended t = theta * kPi / 180;
    p.td.x = static_cast<double>(10 * MyFunc::CosL(t));
    p.td.y = static_cast<double>(10 * MyFunc::SinL(t));

    p.bai = in.bai;
    p.ang1 = MyFunc::AngleDeg(p.d1.x - p.d2.x, p.d1.y - p.d2.y);
    p.ang2 = MyFunc::AngleDeg(p.d2.x - p.d1.x, p.d2.y - p.d1.y);
    p.k1 = in.k1;
    p.k2 = in.k2;

    p.curMjs = jg.CurMjs;
    p.curW = jg.CurMjsW;
    p.curH = jg.CurMjsH;
    p.curD = jg.CurMjsD;
    p.curC = jg.CurMjsC;
    p.finite = AllFinite(p);
    return p;
}

Overflow FindOverflow(const JwwGaibu::TJGdata& jg, const DimensionSettings& in) {
    DimensionSettings probe = in;
    probe.bai = 1.0;
    probe.a = probe.g = probe.o = 0.0;
    if (!PlanHorizontalDimension(jg, probe).finite) return Overflow::Drawing;
    probe.bai = in.bai;
    if (!PlanHorizontalDimension(jg, probe).finite) return Overflow::Scale;
    probe.a = in.a;
    if (!PlanHorizontalDimension(jg, probe).finite) return Overflow::Text;
    probe.g = in.g;
    if (!PlanHorizontalDimension(jg, probe).finite) return Overflow::Gap;
    probe.o = in.o;
    if (!PlanHorizontalDimension(jg, probe).finite) return Overflow::Over;
    return Overflow::None;
}

}  // namespace Unit1
