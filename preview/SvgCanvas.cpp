#include "preview/SvgCanvas.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <initializer_list>

#include "util/MyFunc.h"

namespace Preview {

namespace {

using namespace std::string_view_literals;
using H = SvgCanvas::H;
using Glyph = SvgCanvas::Glyph;

constexpr Ext kFrame = MyFunc::ExtendedFromBits(0x4008, 0xFA00000000000000);  // 1000: the longer side of the
                                                                               // drawing, in picture units
constexpr Ext kSafe = MyFunc::ExtendedFromBits(0x43E3, 0xBF21E44003ACDD2D);  // 1e300
#if defined(VELKA_X87_LONG_DOUBLE)
static_assert(MyFunc::SameValue(kFrame, 1000.0L) && MyFunc::SameValue(kSafe, 1e300L));
#endif
constexpr LD kMargin = 40.0;    // around the drawing, in picture units
constexpr std::size_t kPathData = 1 << 16;  // bytes of path data that end a path element

constexpr const char* kStyle =
    "<style>path{fill:none;stroke:currentColor;stroke-linecap:round;stroke-linejoin:round;"
    "vector-effect:non-scaling-stroke}text{fill:currentColor;stroke:none}.f{fill:currentColor}</style>\n";

// Dash patterns of line types 2 to 9, in picture units.
constexpr const char* kDashes[10] = {
    nullptr, nullptr, "8 4", "4 4", "1 3", "12 3 2 3", "20 4 3 4", "12 3 2 3 2 3", "20 4 3 4 3 4", "2 6",
};

bool Finite(LD v) { return std::isfinite(v); }

Ext Ceil(Ext v) {
    const Ext t = MyFunc::Trunc(v);
    return t < v ? t + 1 : t;
}

// v times 10^decimals, rounded with halves away from zero, in double arithmetic so that every
// platform gives the same; beyond 1e17 either way the bound, NaN 0.
long long Scaled(LD v, int decimals) {
    static constexpr double kPowers[] = {1.0, 10.0, 100.0, 1000.0, 10000.0};
    double x = static_cast<double>(v) * kPowers[decimals];
    if (!(x > -1e17 && x < 1e17)) x = x > 0 ? 1e17 : (x < 0 ? -1e17 : 0.0);
    return x < 0 ? -static_cast<long long>(0.5 - x) : static_cast<long long>(x + 0.5);
}

// Appends v with at most `decimals` decimals, trailing zeros dropped; never "nan", "inf" or "-0".
void AppendNum(std::string& out, LD v, int decimals) {
    const long long scaled = Scaled(v, decimals);
    const bool negative = scaled < 0;
    unsigned long long r = negative ? 0ULL - static_cast<unsigned long long>(scaled) : static_cast<unsigned long long>(scaled);
    char buf[32];
    char* const end = buf + sizeof buf;
    char* p = end;
    int skip = 0;  // trailing zeros of the fraction
    while (skip < decimals && r % 10 == 0 && r != 0) {
        r /= 10;
        ++skip;
    }
    if (r == 0) {
        out += '0';
        return;
    }
    for (int i = skip; i < decimals; ++i) {
        *--p = static_cast<char>('0' + r % 10);
        r /= 10;
    }
    if (skip < decimals) *--p = '.';
    do {
        *--p = static_cast<char>('0' + r % 10);
        r /= 10;
    } while (r != 0);
    if (negative) *--p = '-';
    out.append(p, static_cast<std::size_t>(end - p));
}

// v in hundredths, rounded as AppendNum rounds it to two decimals.
long long Hundredths(LD v) { return Scaled(v, 2); }

// Appends a number of hundredths to path data as AppendNum writes it with two decimals, but
// without a leading zero, and with a blank before it unless it is the first after its command
// letter or starts with a minus sign, which parts the numbers as well.
void AppendPathNumber(std::string& out, long long h, bool first) {
    const bool negative = h < 0;
    unsigned long long r = negative ? 0ULL - static_cast<unsigned long long>(h) : static_cast<unsigned long long>(h);
    char buf[32];
    char* const end = buf + sizeof buf;
    char* p = end;
    const unsigned frac = static_cast<unsigned>(r % 100);
    r /= 100;
    if (frac != 0) {
        if (frac % 10 != 0) *--p = static_cast<char>('0' + frac % 10);
        *--p = static_cast<char>('0' + frac / 10);
        *--p = '.';
    }
    if (r != 0 || frac == 0) {
        do {
            *--p = static_cast<char>('0' + r % 10);
            r /= 10;
        } while (r != 0);
    }
    if (negative) {
        *--p = '-';
    } else if (!first) {
        *--p = ' ';
    }
    out.append(p, static_cast<std::size_t>(end - p));
}

void AppendRgb(std::string& out, int rgb) {
    static constexpr char kHex[] = "0123456789abcdef";
    const unsigned v = static_cast<unsigned>(rgb);
    const unsigned parts[3] = {v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF};  // red, green, blue
    out += '#';
    for (unsigned p : parts) {
        out += kHex[p >> 4];
        out += kHex[p & 15];
    }
}

// Appends text as UTF-8, escaped for XML text and attributes; what XML cannot hold (controls,
// U+FFFE, U+FFFF, a lone surrogate) becomes U+FFFD.
void AppendXml(std::string& out, std::u16string_view s) {
    std::size_t run = 0;  // the start of the units taken as they are
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char16_t c = s[i];
        const char* replacement = nullptr;
        switch (c) {
            case u'&': replacement = "&amp;"; break;
            case u'<': replacement = "&lt;"; break;
            case u'>': replacement = "&gt;"; break;
            case u'"': replacement = "&quot;"; break;
            default:
                if (c < 0x20 || c == 0xFFFE || c == 0xFFFF) replacement = "\xEF\xBF\xBD";  // U+FFFD
                break;
        }
        if (replacement == nullptr) continue;
        MyFunc::AppendUtf8(out, s.substr(run, i - run));  // lone surrogates become U+FFFD there
        out += replacement;
        run = i + 1;
    }
    MyFunc::AppendUtf8(out, s.substr(run));
}

// The characters of a text placed as the host spaces them: a half-width character takes half
// the width and half the spacing, a full-width one (or a surrogate pair) the whole; the last
// character ends at MojiWidth.
void PlaceGlyphs(std::u16string_view s, LD w, LD d, std::vector<Glyph>& glyphs) {
    glyphs.clear();
    LD at = 0;
    for (std::size_t i = 0; i < s.size();) {
        Glyph g;
        g.start = i;
        g.offset = at;
        i = MyFunc::MojiStep(s, i, w, d, at);
        g.units = i - g.start;
        glyphs.push_back(g);
    }
}

// The radii rx and ry, the turn rot (hundredths) and the flags of arcs, as ArcTo writes them.
void ArcHead(long long rx, long long ry, long long rot, bool sweep, std::string& head) {
    head.clear();
    AppendPathNumber(head, rx, true);
    AppendPathNumber(head, ry, false);
    AppendPathNumber(head, rot, false);
    head += sweep ? " 0 1"sv : " 0 0"sv;
}

}  // namespace

SvgCanvas::SvgCanvas(std::string& out, const Extent& extent) : out_(out) {
    Fit(extent);
    Header();
}

void SvgCanvas::Finish() {
    EndRun();
    out_ += "</svg>\n"sv;
}

// ---- the frame

void SvgCanvas::Fit(const Extent& extent) {
    Ext x0 = extent.x0, x1 = extent.x1, y0 = extent.y0, y1 = extent.y1;
    if (x0 > x1) x0 = x1 = y0 = y1 = 0;  // nothing drawn
    const Ext span = std::max(x1 - x0, y1 - y0);
    scale_ = span > 0 ? kFrame / span : Ext(1);
    width_ = Ceil((x1 - x0) * scale_ + 2 * kMargin);
    height_ = Ceil((y1 - y0) * scale_ + 2 * kMargin);
    // double arithmetic where it cannot overflow, which is every drawing but absurd ones
    fast_ = MyFunc::Abs(x0) < kSafe && MyFunc::Abs(x1) < kSafe && MyFunc::Abs(y0) < kSafe &&
            MyFunc::Abs(y1) < kSafe && scale_ < kSafe && scale_ > Ext(1) / kSafe;
    x0_ = x0;
    y1_ = y1;
    x0d_ = static_cast<double>(x0_);
    y1d_ = static_cast<double>(y1_);
    sd_ = static_cast<double>(scale_);
}

LD SvgCanvas::X(LD x) const { return fast_ ? kMargin + (x - x0d_) * sd_ : static_cast<LD>(kMargin + (x - x0_) * scale_); }
LD SvgCanvas::Y(LD y) const { return fast_ ? kMargin + (y1d_ - y) * sd_ : static_cast<LD>(kMargin + (y1_ - y) * scale_); }
LD SvgCanvas::Len(LD v) const { return fast_ ? v * sd_ : static_cast<LD>(v * scale_); }
H SvgCanvas::ToH(Pt p) const { return {Hundredths(X(p.x)), Hundredths(Y(p.y))}; }

void SvgCanvas::Header() {
    out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\""sv;
    Num(static_cast<LD>(width_));
    out_ += "\" height=\""sv;
    Num(static_cast<LD>(height_));
    out_ += "\" viewBox=\"0 0 "sv;
    Num(static_cast<LD>(width_));
    out_ += ' ';
    Num(static_cast<LD>(height_));
    out_ += "\" font-family=\"'MS Gothic','IPAGothic','Noto Sans Mono CJK JP',monospace\" xml:space=\"preserve\" data-velka-map=\""sv;
    Exact(x0_);
    out_ += ' ';
    Exact(y1_);
    out_ += ' ';
    Exact(scale_);
    out_ += ' ';
    Num(kMargin);
    out_ += "\">\n"sv;
    out_ += kStyle;
    out_ += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n"sv;
}

// ---- writing

void SvgCanvas::Num(LD v, int decimals) { AppendNum(out_, v, decimals); }

void SvgCanvas::Exact(Ext v) {
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, Finite(static_cast<double>(v)) ? static_cast<double>(v) : 0.0);
    out_.append(buf, r.ptr);
}

void SvgCanvas::XY(Pt p) {
    Num(X(p.x));
    out_ += ' ';
    Num(Y(p.y));
}

// Starts the run of a style unless the open one serves. The primitives of one run share its
// paths: being of one opaque colour, their order among themselves shows nowhere.
void SvgCanvas::Style(const Stroke& s, bool strokeMatters) {
    if (runOpen_ && (run_ == s || (!strokeMatters && run_.rgb == s.rgb))) return;
    EndRun();
    run_ = s;
    runOpen_ = true;
}

// Writes the run's paths.
void SvgCanvas::EndRun() {
    openCurve_ = 0;
    if (!runOpen_) return;
    WritePath(strokes_, false);
    WritePath(fills_, true);
    runOpen_ = false;
}

// The attributes of the run's style, for each of its elements.
void SvgCanvas::StyleAttributes() {
    out_ += " color=\""sv;
    AppendRgb(out_, run_.rgb);
    out_ += '"';
    if (run_.width > 0) {
        out_ += " stroke-width=\""sv;
        Num(1.0 + 0.5 * run_.width, 1);
        out_ += '"';
    }
    if (run_.dash != 0) {
        out_ += " stroke-dasharray=\""sv;
        out_ += kDashes[run_.dash];
        out_ += '"';
    }
}

// A path element of the run's style with the data collected, which it then empties.
void SvgCanvas::WritePath(PathData& data, bool filled) {
    if (data.text.empty()) return;
    out_ += "<path"sv;
    StyleAttributes();
    if (filled) out_ += " class=\"f\""sv;
    out_ += " d=\""sv;
    out_ += data.text;
    out_ += "\"/>\n"sv;
    data.text.clear();
    data.command = 0;
}

void SvgCanvas::BeginPath(Into into) {
    openCurve_ = 0;
    into_ = into;
    d_ = into == Into::Strokes ? &strokes_ : into == Into::Fills ? &fills_ : &alone_;
}

// Ends the primitive; a path's data past a bound becomes its element, so that no attribute
// grows beyond what XML readers take.
void SvgCanvas::EndPath() {
    if (into_ == Into::Alone) {
        WritePath(alone_, true);
    } else if (d_->text.size() >= kPathData) {
        WritePath(*d_, into_ == Into::Fills);
        openCurve_ = 0;
    }
}

// Path data: the first point of a path, the others relative to the current point in exact
// hundredths, a command letter written only when it changes (a move's always: the numbers
// after a move are a line).
void SvgCanvas::Command(char c, std::initializer_list<long long> numbers) {
    std::string& text = d_->text;
    bool letter = c != d_->command || c == 'm' || c == 'M';
    if (letter) text += c;
    d_->command = c;
    for (long long v : numbers) {
        AppendPathNumber(text, v, letter);
        letter = false;
    }
}

void SvgCanvas::MoveToH(H p) {
    if (d_->text.empty()) {
        Command('M', {p.x, p.y});
    } else {
        Command('m', {p.x - d_->at.x, p.y - d_->at.y});
        d_->command = 'l';  // what the numbers after a move are
    }
    d_->at = d_->start = p;
}

void SvgCanvas::LineToH(H p) {
    Command('l', {p.x - d_->at.x, p.y - d_->at.y});
    d_->at = p;
}

void SvgCanvas::MoveTo(Pt p) {
    last_ = p;
    MoveToH(ToH(p));
}

void SvgCanvas::LineTo(Pt p) {
    last_ = p;
    LineToH(ToH(p));
}

void SvgCanvas::Close() {
    d_->text += 'Z';
    d_->command = 'Z';
    d_->at = d_->start;
}

// An arc of the given head to p.
void SvgCanvas::ArcTo(std::string_view head, H p) {
    std::string& text = d_->text;
    text += d_->command == 'a' ? ' ' : 'a';  // the head starts with a radius, never negative
    d_->command = 'a';
    text += head;
    AppendPathNumber(text, p.x - d_->at.x, false);
    AppendPathNumber(text, p.y - d_->at.y, false);
    d_->at = p;
}

void SvgCanvas::ArcTo(const Ellipse& e, LD from, LD span, bool back) {
    const bool ccw = ((span >= 0) != (e.he < 0)) != back;  // on the drawing, whose y axis points up
    const int pieces = std::fabs(span) > 180 ? 2 : 1;
    ArcHead(Hundredths(Len(std::fabs(e.r))), Hundredths(Len(std::fabs(e.r * e.he))), Hundredths(-e.ka), !ccw,
            arcHead_);  // the picture's y axis points down
    for (int i = 1; i <= pieces; ++i) {
        const Pt p = e.At(from + span * (back ? pieces - i : i) / pieces);
        ArcTo(arcHead_, ToH(p));
        last_ = p;
    }
}

// ---- primitives

// The lines of one polyline that follow each other, end to start, share a subpath.
void SvgCanvas::Line(Pt a, Pt b, int curve) {
    const bool continues = curve > 0 && curve == openCurve_;
    if (!continues) BeginPath(Into::Strokes);
    if (!continues || a.x != last_.x || a.y != last_.y) MoveTo(a);
    LineTo(b);
    openCurve_ = curve > 0 ? curve : 0;
    EndPath();  // a path written out ends the subpath too
}

void SvgCanvas::Circle(Pt c, LD r, bool filled) { CircleOf(X(c.x), Y(c.y), Len(std::fabs(r)), filled); }

void SvgCanvas::Dot(Pt c, LD r, bool filled) { CircleOf(X(c.x), Y(c.y), r, filled); }

// A circle of a size in picture units, as the circle element draws it: from its rightmost
// point clockwise as the picture shows it, in two halves; none at radius 0.
void SvgCanvas::CircleOf(LD cx, LD cy, LD r, bool filled) {
    const long long x = Hundredths(cx), y = Hundredths(cy), rh = Hundredths(r);
    if (rh == 0) return;
    BeginPath(filled ? Into::Fills : Into::Strokes);
    MoveToH({x + rh, y});
    ArcHead(rh, rh, 0, true, arcHead_);
    ArcTo(arcHead_, {x - rh, y});
    ArcTo(arcHead_, {x + rh, y});
    Close();
    EndPath();
}

// Written clockwise as the picture shows it; a polygon whose sides cross, which no direction
// makes clockwise throughout, is a path of its own.
void SvgCanvas::Polygon(std::span<const Pt> pts) {
    std::array<H, 4> h{};
    std::size_t n = 0;
    for (Pt p : pts) {
        if (n == h.size()) break;
        h[n++] = ToH(p);
    }
    const auto cross = [&](std::size_t a, std::size_t b, std::size_t c) {
        return static_cast<double>(h[b].x - h[a].x) * static_cast<double>(h[c].y - h[a].y) -
               static_cast<double>(h[b].y - h[a].y) * static_cast<double>(h[c].x - h[a].x);
    };
    // sides a-b and c-d meet (touching counts)
    const auto meet = [&](std::size_t a, std::size_t b, std::size_t c, std::size_t d) {
        return cross(a, b, c) * cross(a, b, d) <= 0 && cross(c, d, a) * cross(c, d, b) <= 0;
    };
    const bool crossed = n == 4 && (meet(0, 1, 2, 3) || meet(1, 2, 3, 0));
    double area = 0;  // twice the area, positive clockwise as the picture's y axis points down
    for (std::size_t i = 1; i + 1 < n; ++i) area += cross(0, i, i + 1);
    BeginPath(crossed ? Into::Alone : Into::Fills);
    MoveToH(h[0]);
    for (std::size_t i = 1; i < n; ++i) LineToH(h[crossed || area >= 0 ? i : n - i]);
    Close();
    EndPath();
}

void SvgCanvas::Cross(Pt c, LD half) {
    BeginPath(Into::Strokes);
    const LD x = X(c.x), y = Y(c.y);
    const H left{Hundredths(x - half), Hundredths(y)}, top{Hundredths(x), Hundredths(y - half)};
    const long long cross = Hundredths(2 * half);
    MoveToH(left);
    Command('h', {cross});
    d_->at.x += cross;
    MoveToH(top);
    Command('v', {cross});
    d_->at.y += cross;
    EndPath();
}

void SvgCanvas::Text(const Stroke& style, const TextShape& t) {
    if (Len(t.h) < 0.005) return;  // smaller than the picture's last digit: nothing to see
    Style(style, false);
    const LD k = t.w / t.h;  // the characters' width against their height
    out_ += "<text color=\""sv;
    AppendRgb(out_, run_.rgb);
    out_ += "\" transform=\"translate("sv;
    XY(t.origin);
    out_ += ')';
    if (t.angle != 0) {
        out_ += " rotate("sv;
        Num(-t.angle);
        out_ += ')';
    }
    number_.clear();
    AppendNum(number_, k, 4);
    if (number_ != "1") {
        out_ += " scale("sv;
        out_ += number_;
        out_ += " 1)"sv;
    }
    out_ += "\" font-size=\""sv;
    Num(Len(t.h));
    out_ += "\" aria-label=\""sv;
    AppendXml(out_, t.text);
    out_ += "\">"sv;
    PlaceGlyphs(t.text, t.w, t.d, glyphs_);
    const std::u16string_view st = t.text;
    if (glyphs_.size() == 1) {
        AppendXml(out_, st);
    } else {
        for (const Glyph& g : glyphs_) {
            out_ += "<tspan x=\""sv;
            Num(Len(g.offset) / k);
            out_ += "\">"sv;
            AppendXml(out_, st.substr(g.start, g.units));
            out_ += "</tspan>"sv;
        }
    }
    out_ += "</text>\n"sv;
}

// A text of a size in picture units beside a point, for numbers and names.
void SvgCanvas::Label(Pt p, LD dx, LD dy, std::u16string_view s) {
    out_ += "<text color=\""sv;
    AppendRgb(out_, run_.rgb);
    out_ += "\" x=\""sv;
    Num(X(p.x) + dx);
    out_ += "\" y=\""sv;
    Num(Y(p.y) + dy);
    out_ += "\" font-size=\""sv;
    Num(kLabelSize);
    out_ += "\">"sv;
    AppendXml(out_, s);
    out_ += "</text>\n"sv;
}

}  // namespace Preview
