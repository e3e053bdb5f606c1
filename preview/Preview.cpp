#include "preview/Preview.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <new>
#include <string_view>
#include <vector>

#include "gaibu/PenColours.h"
#include "gaibu/Rules.h"
#include "platform/TextFile.h"
#include "platform/Utf.h"
#include "util/MyFunc.h"

namespace Preview {

namespace {

using namespace std::string_view_literals;

using JwwGaibu::TJGdata;
using LD = double;          // the geometry
using Ext = MyFunc::Extended;  // the drawing's extent and its fit, which any finite numbers keep finite

constexpr Ext kFrame = MyFunc::ExtendedFromBits(0x4008, 0xFA00000000000000);  // 1000: the longer side of the
                                                                               // drawing, in picture units
constexpr Ext kSafe = MyFunc::ExtendedFromBits(0x43E3, 0xBF21E44003ACDD2D);  // 1e300
#if defined(VELKA_X87_LONG_DOUBLE)
static_assert(MyFunc::SameValue(kFrame, 1000.0L) && MyFunc::SameValue(kSafe, 1e300L));
#endif
constexpr LD kMargin = 40.0;    // around the drawing, in picture units
constexpr LD kMarkSize = 2.0;   // a mark's length at scale factor 1, in paper millimetres
constexpr LD kPi = 3.141592653589793238462643383279502884;
constexpr int kGrey = 0xA0A0A0;         // the selection under a tool's commands
constexpr int kPointColour = 0x0000E0;  // indicated points: red 224 (RGB values are r + 256 g + 65536 b)
constexpr LD kPointRing = 5.0;         // picture units
constexpr LD kLabelSize = 13.0;        // picture units
constexpr LD kDotRadius = 1.5;         // a point entity, picture units
constexpr LD kBlockCross = 5.0;        // picture units
constexpr std::size_t kPathData = 1 << 16;  // bytes of path data that end a path element

constexpr const char* kStyle =
    "<style>path{fill:none;stroke:currentColor;stroke-linecap:round;stroke-linejoin:round;"
    "vector-effect:non-scaling-stroke}text{fill:currentColor;stroke:none}.f{fill:currentColor}</style>\n";

// Dash patterns of line types 2 to 9, in picture units.
constexpr const char* kDashes[10] = {
    nullptr, nullptr, "8 4", "4 4", "1 3", "12 3 2 3", "20 4 3 4", "12 3 2 3 2 3", "20 4 3 4 3 4", "2 6",
};

struct Pt {
    LD x = 0, y = 0;
};

bool Finite(LD v) { return std::isfinite(v); }

Ext Ceil(Ext v) {
    const Ext t = MyFunc::Trunc(v);
    return t < v ? t + 1 : t;
}

// An angle in degrees brought into (-360, 360); fmod is exact, and fastest in double.
LD Turn(LD deg) {
    return (deg > -360 && deg < 360) ? deg : static_cast<LD>(std::fmod(static_cast<double>(deg), 360.0));
}

// cos and sin of an angle in degrees: exact at the quarter turns, which most drawings hold.
void CosSin(LD deg, LD& c, LD& s) {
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

// PenColourRGB, looked up once for each number it knows.
int PenRgb(int col) {
    static const auto kTable = [] {
        std::array<int, 128> t{};
        for (int i = 0; i < 128; ++i) t[static_cast<std::size_t>(i)] = JwwGaibu::PenColourRGB(i);
        return t;
    }();
    return (col >= 0 && col < 128) ? kTable[static_cast<std::size_t>(col)] : JwwGaibu::PenColourRGB(col);
}

// The scale of a layer group: paper millimetres to drawing units.
LD GroupScale(const TJGdata& jg, int lgrp) {
    const LD s = (lgrp >= 0 && lgrp < JwwGaibu::rules::kLayerGroups) ? jg.LGrpScale[static_cast<std::size_t>(lgrp)] : 1.0;
    return std::fabs(s);
}

// A stroke style: colour, width step and dash pattern.
struct Stroke {
    int rgb = -1;
    int width = 0;  // floor(log2(1 + line width)): 0 for the thinnest
    int dash = 0;   // line type 2 to 9, 0 for a solid line
    bool operator==(const Stroke&) const = default;
};

int WidthStep(int wid) {
    unsigned w = static_cast<unsigned>(std::clamp(wid, 0, JwwGaibu::rules::kMaxWidth)) + 1;
    int step = -1;
    while (w != 0) {
        w >>= 1;
        ++step;
    }
    return step;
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

Ellipse MakeEllipse(double cx, double cy, double r, double he, double ka) {
    Ellipse e;
    e.c = {cx, cy};
    e.r = r;
    e.he = he;
    e.ka = Turn(ka);
    CosSin(e.ka, e.kc, e.ks);
    return e;
}

// Is the angle t on the arc from `from` over `span` degrees (either sign)?
bool OnArc(LD t, LD from, LD span) {
    LD d = Turn(span >= 0 ? t - from : from - t);
    if (d < 0) d += 360.0;
    return d <= std::fabs(span);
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
        platform::AppendUtf16ToUtf8(s.substr(run, i - run), out);  // lone surrogates become U+FFFD there
        out += replacement;
        run = i + 1;
    }
    platform::AppendUtf16ToUtf8(s.substr(run), out);
}

// One character of a text and where it starts along the baseline, in drawing units.
struct Glyph {
    std::size_t start = 0, units = 1;
    LD offset = 0;
};

// The characters of a text placed as the host spaces them: a half-width character takes half
// the width and half the spacing, a full-width one (or a surrogate pair) the whole; the last
// character ends at MojiWidth.
void PlaceGlyphs(std::u16string_view s, LD w, LD d, std::vector<Glyph>& glyphs) {
    glyphs.clear();
    LD at = 0;
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n;) {
        Glyph g;
        g.start = i;
        g.offset = at;
        if (MyFunc::IsHankaku(s[i])) {
            at += w / 2;
            if (i + 1 < n) at += d / 2;
        } else {
            if (MyFunc::SurrogateKind(s[i]) == 1 && i + 1 < n && MyFunc::SurrogateKind(s[i + 1]) == 2) g.units = 2;
            at += w;
            if (i + g.units < n) at += d;
        }
        i += g.units;
        glyphs.push_back(g);
    }
}

// Draws the layers in two passes over the same code: the first finds the drawing's extent,
// the second writes the picture fitted to it.
class Painter {
public:
    explicit Painter(std::string& out) : out_(out) {}

    void Run(std::span<const Layer> layers) {
        std::size_t entities = 0;
        for (const Layer& layer : layers) {
            if (layer.model != nullptr) entities += JwwGaibu::rules::Used(layer.model->EntN, layer.model->EntNo);
        }
        out_.reserve(1024 + entities * 80);  // what an entity of a mixed drawing takes, with room
        platform::AdviseLargeBlock(out_.data(), out_.capacity());  // fewer page faults as it fills
        for (const Layer& layer : layers) DrawLayer(layer);  // bounds
        bounds_ = false;
        Fit();
        Header();
        for (const Layer& layer : layers) DrawLayer(layer);
        EndRun();
        out_ += "</svg>\n"sv;
    }

private:
    // ---- the frame

    void Add(Pt p) {
        if (!Finite(p.x) || !Finite(p.y)) return;
        x0_ = std::min<Ext>(x0_, p.x);
        x1_ = std::max<Ext>(x1_, p.x);
        y0_ = std::min<Ext>(y0_, p.y);
        y1_ = std::max<Ext>(y1_, p.y);
    }

    void Fit() {
        if (x0_ > x1_) x0_ = x1_ = y0_ = y1_ = 0;  // nothing drawn
        const Ext span = std::max(x1_ - x0_, y1_ - y0_);
        scale_ = span > 0 ? kFrame / span : Ext(1);
        width_ = Ceil((x1_ - x0_) * scale_ + 2 * kMargin);
        height_ = Ceil((y1_ - y0_) * scale_ + 2 * kMargin);
        // double arithmetic where it cannot overflow, which is every drawing but absurd ones
        fast_ = MyFunc::Abs(x0_) < kSafe && MyFunc::Abs(x1_) < kSafe && MyFunc::Abs(y0_) < kSafe &&
                MyFunc::Abs(y1_) < kSafe && scale_ < kSafe && scale_ > Ext(1) / kSafe;
        x0d_ = static_cast<double>(x0_);
        y1d_ = static_cast<double>(y1_);
        sd_ = static_cast<double>(scale_);
    }

    LD X(LD x) const { return fast_ ? kMargin + (x - x0d_) * sd_ : static_cast<LD>(kMargin + (x - x0_) * scale_); }
    LD Y(LD y) const { return fast_ ? kMargin + (y1d_ - y) * sd_ : static_cast<LD>(kMargin + (y1_ - y) * scale_); }
    LD Len(LD v) const { return fast_ ? v * sd_ : static_cast<LD>(v * scale_); }  // a length in the picture

    void Header() {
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

    void Num(LD v, int decimals = 2) { AppendNum(out_, v, decimals); }
    void Exact(Ext v) {
        char buf[40];
        const auto r = std::to_chars(buf, buf + sizeof buf, Finite(static_cast<double>(v)) ? static_cast<double>(v) : 0.0);
        out_.append(buf, r.ptr);
    }
    void XY(Pt p) {
        Num(X(p.x));
        out_ += ' ';
        Num(Y(p.y));
    }

    // Starts the run of a style unless the open one serves; strokeMatters false: only the colour
    // does. The primitives of one run share its paths: being of one opaque colour, their order
    // among themselves shows nowhere.
    void Use(const Stroke& s, bool strokeMatters) {
        if (bounds_) return;
        if (runOpen_ && (run_ == s || (!strokeMatters && run_.rgb == s.rgb))) return;
        EndRun();
        run_ = s;
        runOpen_ = true;
    }

    // Writes the run's paths.
    void EndRun() {
        openCurve_ = 0;
        if (!runOpen_) return;
        WritePath(strokes_, false);
        WritePath(fills_, true);
        runOpen_ = false;
    }

    // A point of the picture in hundredths of a unit, as its numbers are written.
    struct H {
        long long x = 0, y = 0;
    };

    // A path's data being collected, with the state its next command is written against.
    struct PathData {
        std::string text;
        H at, start;       // the current point, and the start of its subpath
        char command = 0;  // the last command letter written
    };

    // The attributes of the run's style, for each of its elements.
    void StyleAttributes() {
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
    void WritePath(PathData& data, bool filled) {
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

    // Where a primitive's subpaths go: the run's outlines, its filled shapes (each seen clockwise,
    // so that the nonzero rule fills their union), or a filled path of its own.
    enum class Into { Strokes, Fills, Alone };

    void BeginPath(Into into) {
        openCurve_ = 0;
        if (bounds_) return;
        into_ = into;
        d_ = into == Into::Strokes ? &strokes_ : into == Into::Fills ? &fills_ : &alone_;
    }

    // Ends the primitive; a path's data past a bound becomes its element, so that no attribute
    // grows beyond what XML readers take.
    void EndPath() {
        if (bounds_) return;
        if (into_ == Into::Alone) {
            WritePath(alone_, true);
        } else if (d_->text.size() >= kPathData) {
            WritePath(*d_, into_ == Into::Fills);
            openCurve_ = 0;
        }
    }

    H ToH(Pt p) const { return {Hundredths(X(p.x)), Hundredths(Y(p.y))}; }

    // Path data: the first point of a path, the others relative to the current point in exact
    // hundredths, a command letter written only when it changes (a move's always: the numbers
    // after a move are a line).
    void Command(char c, std::initializer_list<long long> numbers) {
        std::string& text = d_->text;
        bool letter = c != d_->command || c == 'm' || c == 'M';
        if (letter) text += c;
        d_->command = c;
        for (long long v : numbers) {
            AppendPathNumber(text, v, letter);
            letter = false;
        }
    }

    void MoveToH(H p) {
        if (d_->text.empty()) {
            Command('M', {p.x, p.y});
        } else {
            Command('m', {p.x - d_->at.x, p.y - d_->at.y});
            d_->command = 'l';  // what the numbers after a move are
        }
        d_->at = d_->start = p;
    }

    void LineToH(H p) {
        Command('l', {p.x - d_->at.x, p.y - d_->at.y});
        d_->at = p;
    }

    void MoveTo(Pt p) {
        last_ = p;
        if (bounds_) return Add(p);
        MoveToH(ToH(p));
    }

    void LineTo(Pt p) {
        last_ = p;
        if (bounds_) return Add(p);
        LineToH(ToH(p));
    }

    void Close() {
        if (bounds_) return;
        d_->text += 'Z';
        d_->command = 'Z';
        d_->at = d_->start;
    }

    // The radii rx and ry, the turn rot (hundredths) and the flags of arcs, as ArcTo writes them.
    static void ArcHead(long long rx, long long ry, long long rot, bool sweep, std::string& head) {
        head.clear();
        AppendPathNumber(head, rx, true);
        AppendPathNumber(head, ry, false);
        AppendPathNumber(head, rot, false);
        head += sweep ? " 0 1"sv : " 0 0"sv;
    }

    // An arc of the given head to p.
    void ArcTo(std::string_view head, H p) {
        std::string& text = d_->text;
        text += d_->command == 'a' ? ' ' : 'a';  // the head starts with a radius, never negative
        d_->command = 'a';
        text += head;
        AppendPathNumber(text, p.x - d_->at.x, false);
        AppendPathNumber(text, p.y - d_->at.y, false);
        d_->at = p;
    }

    // The arc of e from the current point at angle `from` over `span` degrees (either sign);
    // back: the same arc from its end to the current point at `from`, through the same points.
    void ArcTo(const Ellipse& e, LD from, LD span, bool back = false) {
        if (bounds_) return ArcBounds(e, from, span);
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

    void ArcBounds(const Ellipse& e, LD from, LD span) {
        Add(e.At(from));
        Add(e.At(from + span));
        // where x and y of the ellipse turn: tan t = -he sin ka / cos ka, and he cos ka / sin ka
        const LD tx = std::atan2(static_cast<double>(-e.he * e.ks), static_cast<double>(e.kc)) * (180.0 / kPi);
        const LD ty = std::atan2(static_cast<double>(e.he * e.kc), static_cast<double>(e.ks)) * (180.0 / kPi);
        for (LD t : {tx, tx + 180, ty, ty + 180}) {
            if (OnArc(t, from, span)) Add(e.At(t));
        }
    }

    // Does the arc of e over `span` run counter-clockwise as the picture shows it?
    static bool Counterclockwise(const Ellipse& e, LD span) { return (span >= 0) != (e.he < 0); }

    // Must a whole ellipse be written back to run clockwise, or counter-clockwise?
    static bool BackFor(const Ellipse& e, bool clockwise) { return clockwise == Counterclockwise(e, 360); }

    // A whole ellipse as one closed subpath; back: the other way round.
    void FullEllipse(const Ellipse& e, bool back = false) {
        MoveTo(e.At(back ? 360 : 0));
        ArcTo(e, 0, 360, back);
        Close();
    }

    void Circle(Pt c, LD r, bool filled) {
        if (bounds_) {
            Add({c.x - std::fabs(r), c.y - std::fabs(r)});
            Add({c.x + std::fabs(r), c.y + std::fabs(r)});
            return;
        }
        CircleOf(X(c.x), Y(c.y), Len(std::fabs(r)), filled);
    }

    // A circle of a size in picture units, as the circle element draws it: from its rightmost
    // point clockwise as the picture shows it, in two halves; none at radius 0.
    void CircleOf(LD cx, LD cy, LD r, bool filled) {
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

    // A filled polygon of three or four corners, written clockwise as the picture shows it; one
    // whose sides cross, which no direction makes clockwise throughout, is a path of its own.
    void FilledPolygon(std::initializer_list<Pt> pts) {
        if (bounds_) {
            for (Pt p : pts) Add(p);
            return;
        }
        std::array<H, 4> h{};
        std::size_t n = 0;
        for (Pt p : pts) h[n++] = ToH(p);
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

    // A text of a size in picture units beside a point, for numbers and names.
    void Label(Pt p, LD dx, LD dy, std::u16string_view s) {
        if (bounds_) return;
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

    // ---- entities

    Stroke Pen(const JwwGaibu::TJwwEntAttr& att) const {
        Stroke s;
        s.rgb = grey_ ? kGrey : PenRgb(att.Col);
        s.width = WidthStep(att.Wid);
        s.dash = (att.Ltp >= 2 && att.Ltp <= 9) ? att.Ltp : 0;
        return s;
    }

    Stroke SolidPen(const JwwGaibu::TJwwEntAttr& att, int color) const {
        Stroke s = Pen(att);
        s.dash = 0;
        if (!grey_) s.rgb = att.Col == 10 ? (color & 0xFFFFFF) : PenRgb(att.Col);
        return s;
    }

    Stroke Colour(int col) const {
        Stroke s;
        s.rgb = grey_ ? kGrey : PenRgb(col);
        return s;
    }

    void DrawLayer(const Layer& layer) {
        if (layer.model == nullptr) return;
        const TJGdata& jg = *layer.model;
        jg_ = &jg;
        scales_ = layer.scales != nullptr ? layer.scales : &jg;
        grey_ = layer.grey;
        const std::size_t n = JwwGaibu::rules::Used(jg.EntN, jg.EntNo);
        for (std::size_t i = 0; i < n; ++i) DrawEntity(jg.EntNo[i]);
        openCurve_ = 0;
        if (layer.indicatedPoints) DrawIndicatedPoints(jg);
    }

    template <class T>
    static const T* Entry(const std::vector<T>& list, int count, int no) {
        return JwwGaibu::rules::Holds(no, count, list) ? &list[static_cast<std::size_t>(no)] : nullptr;
    }

    void DrawEntity(const JwwGaibu::TJwwEntNo& en) {
        const TJGdata& jg = *jg_;
        using namespace JwwGaibu;
        if (en.yn != kKindLine) openCurve_ = 0;  // only the next line of a polyline continues its subpath
        switch (en.yn) {
            case kKindLine: if (auto* e = Entry(jg.EntLine, jg.EntLineN, en.no)) DrawLine(*e); break;
            case kKindCircle: if (auto* e = Entry(jg.EntCirc, jg.EntCircN, en.no)) DrawCircle(*e); break;
            case kKindArc: if (auto* e = Entry(jg.EntArc, jg.EntArcN, en.no)) DrawArc(*e); break;
            case kKindText: if (auto* e = Entry(jg.EntText, jg.EntTextN, en.no)) DrawText(*e); break;
            case kKindPoint: if (auto* e = Entry(jg.EntPnt, jg.EntPntN, en.no)) DrawPoint(*e); break;
            case kKindMark: if (auto* e = Entry(jg.EntMark, jg.EntMarkN, en.no)) DrawMark(*e); break;
            case kKindDim: if (auto* e = Entry(jg.EntDim, jg.EntDimN, en.no)) DrawDim(*e); break;
            case kKindBlock: if (auto* e = Entry(jg.EntBlk, jg.EntBlkN, en.no)) DrawBlock(*e); break;
            case kKindSolid2: if (auto* e = Entry(jg.EntSld2, jg.EntSld2N, en.no)) DrawSolid2(*e); break;
            case kKindSolid3: if (auto* e = Entry(jg.EntSld3, jg.EntSld3N, en.no)) DrawSolid3(*e); break;
            case kKindSolid4: if (auto* e = Entry(jg.EntSld4, jg.EntSld4N, en.no)) DrawSolid4(*e); break;
            case kKindSolidC: if (auto* e = Entry(jg.EntSldC, jg.EntSldCN, en.no)) DrawSolidC(*e); break;
            case kKindSolidE: if (auto* e = Entry(jg.EntSldE, jg.EntSldEN, en.no)) DrawSolidC(*e); break;
            case kKindSolidO: if (auto* e = Entry(jg.EntSldO, jg.EntSldON, en.no)) DrawSolidD(*e); break;
            case kKindSolidG: if (auto* e = Entry(jg.EntSldG, jg.EntSldGN, en.no)) DrawSolidD(*e); break;
            default: break;  // an unknown kind draws nothing
        }
    }

    static bool AllFinite(std::initializer_list<double> xs) {
        for (double x : xs) {
            if (!std::isfinite(x)) return false;
        }
        return true;
    }

    // A line; the lines of one polyline that follow each other, end to start, share a subpath.
    void DrawLine(const JwwGaibu::TJwwEntLine& e) {
        if (!AllFinite({e.x1, e.y1, e.x2, e.y2})) return;
        const Stroke s = Pen(e.att);
        const Pt a{e.x1, e.y1}, b{e.x2, e.y2};
        const bool continues = !bounds_ && runOpen_ && e.CrvNo > 0 && e.CrvNo == openCurve_ && run_ == s;
        if (!continues) {
            Use(s, true);
            BeginPath(Into::Strokes);
        }
        if (!continues || a.x != last_.x || a.y != last_.y) MoveTo(a);
        LineTo(b);
        openCurve_ = !bounds_ && e.CrvNo > 0 ? e.CrvNo : 0;
        EndPath();  // a path written out ends the subpath too
    }

    void DrawCircle(const JwwGaibu::TJwwEntCircle& e) {
        if (!AllFinite({e.cx, e.cy, e.cr})) return;
        Use(Pen(e.att), true);
        Circle({e.cx, e.cy}, e.cr, false);
    }

    // An arc from sa to ea counter-clockwise; equal angles, or a whole turn, draw the whole ellipse.
    void DrawArc(const JwwGaibu::TJwwEntArc& e) {
        if (!AllFinite({e.cx, e.cy, e.cr, e.sa, e.ea, e.he, e.ka})) return;
        Use(Pen(e.att), true);
        const Ellipse el = MakeEllipse(e.cx, e.cy, e.cr, e.he, e.ka);
        LD span = Turn(static_cast<LD>(e.ea) - e.sa);
        if (span <= 0) span += 360;
        if (span >= 360 && std::fabs(e.he) == 1.0) return Circle(el.c, el.r, false);
        BeginPath(Into::Strokes);
        if (span >= 360) {
            FullEllipse(el);
        } else {
            const LD from = Turn(e.sa);
            MoveTo(el.At(from));
            ArcTo(el, from, span);
        }
        EndPath();
    }

    void DrawPoint(const JwwGaibu::TJwwEntPnt& e) {
        if (!AllFinite({e.px, e.py})) return;
        Use(Colour(e.att.Col), false);
        if (bounds_) return Add({e.px, e.py});
        CircleOf(X(e.px), Y(e.py), kDotRadius, true);
    }

    // The end-mark kinds as the dialog's list shows them, pointing along ang; kind 1 at
    // angle 0 is an open triangle with its tip on the point.
    void DrawMark(const JwwGaibu::TJwwEntMark& e) {
        if (!AllFinite({e.px, e.py, e.bai, e.ang})) return;
        const double bai = std::fabs(e.bai) <= 1e-10 ? 1.0 : e.bai;  // as the writer sends it
        const LD u = kMarkSize * bai * GroupScale(*scales_, e.att.LGrp);
        if (!Finite(u)) return;
        LD c, s;
        CosSin(e.ang, c, s);
        const auto at = [&](LD lx, LD ly) { return Pt{e.px + u * (c * lx - s * ly), e.py + u * (s * lx + c * ly)}; };
        Stroke pen = Pen(e.att);
        pen.dash = 0;
        Use(pen, true);
        switch (e.cod) {
            case 1: case 11:  // open triangle
                BeginPath(Into::Strokes);
                MoveTo(at(0, 0));
                LineTo(at(-1, 0.2));
                LineTo(at(-1, -0.2));
                Close();
                break;
            case 6:  // filled triangle
                return FilledPolygon({at(0, 0), at(-1, 0.2), at(-1, -0.2)});
            case 2:  // open square
                BeginPath(Into::Strokes);
                MoveTo(at(-0.25, -0.25));
                LineTo(at(0.25, -0.25));
                LineTo(at(0.25, 0.25));
                LineTo(at(-0.25, 0.25));
                Close();
                break;
            case 5:  // filled square
                return FilledPolygon({at(-0.25, -0.25), at(0.25, -0.25), at(0.25, 0.25), at(-0.25, 0.25)});
            case 3: {  // the letter O: an upright oval
                Ellipse el = MakeEllipse(e.px, e.py, 0, 1.25, e.ang);
                el.r = 0.2 * u;
                BeginPath(Into::Strokes);
                FullEllipse(el);
                break;
            }
            case 4: case 7:  // open and filled circle
                return Circle({e.px, e.py}, 0.2 * u, e.cod == 7);
            case 8: {  // the tilde: one wave across the point
                BeginPath(Into::Strokes);
                constexpr int kSteps = 12;
                for (int i = 0; i <= kSteps; ++i) {
                    const LD t = static_cast<LD>(i) / kSteps;
                    const Pt p = at(t - 0.5, 0.15 * std::sin(static_cast<double>(2 * kPi * t)));
                    if (i == 0) {
                        MoveTo(p);
                    } else {
                        LineTo(p);
                    }
                }
                break;
            }
            case 9:  // the arrowhead
                BeginPath(Into::Strokes);
                MoveTo(at(-1, 0.25));
                LineTo(at(0, 0));
                LineTo(at(-1, -0.25));
                break;
            case 10:  // the slash
                BeginPath(Into::Strokes);
                MoveTo(at(-0.3, -0.3));
                LineTo(at(0.3, 0.3));
                break;
            default:  // any other code: a small cross
                BeginPath(Into::Strokes);
                MoveTo(at(-0.15, -0.15));
                LineTo(at(0.15, 0.15));
                MoveTo(at(-0.15, 0.15));
                LineTo(at(0.15, -0.15));
                break;
        }
        EndPath();
    }

    // A text: its height from the text type or the free size, turned along its direction,
    // each character where the host puts it, so the whole is as long as MojiWidth says.
    void DrawText(const JwwGaibu::TJwwEntText& e) {
        if (!AllFinite({e.x1, e.y1, e.x2, e.y2, e.mw, e.mh, e.md}) || e.st.empty()) return;
        const LD ls = GroupScale(*scales_, e.att.LGrp);
        const LD w = std::fabs(e.mw) * ls, h = std::fabs(e.mh) * ls, d = e.md * ls;
        const LD length = static_cast<LD>(MyFunc::MojiWidth(e.st, std::fabs(e.mw), e.md)) * ls;
        if (!Finite(w) || !Finite(h) || !Finite(d) || !Finite(length) || h <= 0 || w <= 0) return;
        // the direction's angle for the picture, its cosine and sine straight from the vector
        const LD length2 = static_cast<LD>(e.x2) * e.x2 + static_cast<LD>(e.y2) * e.y2;
        LD c = 1, s = 0;
        if (length2 > 0) {
            const LD norm = std::sqrt(length2);
            c = e.x2 / norm;
            s = e.y2 / norm;
        }
        const LD angle = e.y2 == 0 ? (e.x2 < 0 ? 180.0 : 0.0)
                                   : static_cast<LD>(std::atan2(static_cast<double>(s), static_cast<double>(c))) * (180.0 / kPi);
        const Pt o{e.x1, e.y1};
        const auto at = [&](LD lx, LD ly) { return Pt{o.x + c * lx - s * ly, o.y + s * lx + c * ly}; };
        if (bounds_) {
            for (Pt p : {at(0, -0.2 * h), at(length, -0.2 * h), at(0, h), at(length, h)}) Add(p);
            return;
        }
        if (Len(h) < 0.005) return;  // smaller than the picture's last digit: nothing to see
        Use(Colour(e.att.Col), false);
        const LD k = w / h;  // the characters' width against their height
        out_ += "<text color=\""sv;
        AppendRgb(out_, run_.rgb);
        out_ += "\" transform=\"translate("sv;
        XY(o);
        out_ += ')';
        if (angle != 0) {
            out_ += " rotate("sv;
            Num(-angle);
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
        Num(Len(h));
        out_ += "\" aria-label=\""sv;
        AppendXml(out_, e.st);
        out_ += "\">"sv;
        PlaceGlyphs(e.st, w, d, glyphs_);
        const std::u16string_view st = e.st;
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

    void DrawDim(const JwwGaibu::TJwwEntDim& e) {
        DrawLine(e.lin);
        openCurve_ = 0;
        DrawText(e.txt);
    }

    // A block: its insertion point as a cross, and its name.
    void DrawBlock(const JwwGaibu::TJwwEntBlk& e) {
        if (!AllFinite({e.px, e.py})) return;
        Stroke pen = Pen(e.att);
        pen.dash = 0;
        Use(pen, true);
        if (bounds_) return Add({e.px, e.py});
        BeginPath(Into::Strokes);
        const LD x = X(e.px), y = Y(e.py);
        const H left{Hundredths(x - kBlockCross), Hundredths(y)}, top{Hundredths(x), Hundredths(y - kBlockCross)};
        const long long cross = Hundredths(2 * kBlockCross);
        MoveToH(left);
        Command('h', {cross});
        d_->at.x += cross;
        MoveToH(top);
        Command('v', {cross});
        d_->at.y += cross;
        EndPath();
        Label({e.px, e.py}, kBlockCross + 2, -3, e.nam);
    }

    // Two points: the solid seen edge on, a line in the solid's colour.
    void DrawSolid2(const JwwGaibu::TJwwEntSld2& e) {
        if (!AllFinite({e.x1, e.y1, e.x2, e.y2})) return;
        Use(SolidPen(e.att, e.Color), true);
        BeginPath(Into::Strokes);
        MoveTo({e.x1, e.y1});
        LineTo({e.x2, e.y2});
        EndPath();
    }

    void DrawSolid3(const JwwGaibu::TJwwEntSld3& e) {
        if (!AllFinite({e.x1, e.y1, e.x2, e.y2, e.x3, e.y3})) return;
        Stroke pen = SolidPen(e.att, e.Color);
        pen.width = 0;
        Use(pen, true);
        FilledPolygon({{e.x1, e.y1}, {e.x2, e.y2}, {e.x3, e.y3}});
    }

    void DrawSolid4(const JwwGaibu::TJwwEntSld4& e) {
        if (!AllFinite({e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4})) return;
        Stroke pen = SolidPen(e.att, e.Color);
        pen.width = 0;
        Use(pen, true);
        FilledPolygon({{e.x1, e.y1}, {e.x2, e.y2}, {e.x3, e.y3}, {e.x4, e.y4}});
    }

    // A circular solid from sa over da degrees: a sector, or with code 5 the segment cut off by
    // the chord; a whole turn (or none) fills the whole ellipse. Written clockwise.
    void DrawSolidC(const JwwGaibu::TJwwEntSldC& e) {
        if (!AllFinite({e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da})) return;
        Stroke pen = SolidPen(e.att, e.Color);
        pen.width = 0;
        Use(pen, true);
        const Ellipse el = MakeEllipse(e.cx, e.cy, e.cr, e.he, e.ka);
        const LD from = Turn(e.sa);
        const LD span = e.da;
        BeginPath(Into::Fills);
        if (span == 0 || std::fabs(span) >= 360) {
            FullEllipse(el, BackFor(el, true));
        } else {
            const bool back = Counterclockwise(el, span);
            if (e.fl != 5) MoveTo(el.c);
            const Pt start = el.At(back ? from + span : from);
            if (e.fl != 5) {
                LineTo(start);
            } else {
                MoveTo(start);
            }
            ArcTo(el, from, span, back);
            Close();
        }
        EndPath();
    }

    // A ring solid between the radii ri and cr, from sa over da degrees, written clockwise; a
    // part of a ring whose radii differ in sign crosses itself and is a path of its own.
    void DrawSolidD(const JwwGaibu::TJwwEntSldD& e) {
        if (!AllFinite({e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri})) return;
        Stroke pen = SolidPen(e.att, e.Color);
        pen.width = 0;
        Use(pen, true);
        const Ellipse outer = MakeEllipse(e.cx, e.cy, e.cr, e.he, e.ka);
        const Ellipse inner = MakeEllipse(e.cx, e.cy, e.ri, e.he, e.ka);
        const LD from = Turn(e.sa);
        const LD span = e.da;
        if (span == 0 || std::fabs(span) >= 360) {
            // the larger clockwise, the smaller against it: the nonzero rule leaves the hole
            const bool outerLarger = std::fabs(e.cr) >= std::fabs(e.ri);
            BeginPath(Into::Fills);
            FullEllipse(outer, BackFor(outer, outerLarger));
            FullEllipse(inner, BackFor(inner, !outerLarger));
        } else if ((e.cr < 0) != (e.ri < 0) && e.cr != 0 && e.ri != 0) {
            BeginPath(Into::Alone);
            MoveTo(outer.At(from));
            ArcTo(outer, from, span);
            LineTo(inner.At(from + span));
            ArcTo(inner, from + span, -span);
            Close();
        } else {
            // written back where its larger arc runs counter-clockwise
            const bool back = Counterclockwise(outer, span) == (std::fabs(e.cr) >= std::fabs(e.ri));
            BeginPath(Into::Fills);
            MoveTo(outer.At(from));
            if (!back) {
                ArcTo(outer, from, span);
                LineTo(inner.At(from + span));
                ArcTo(inner, from + span, -span);
            } else {
                LineTo(inner.At(from + span + -span));
                ArcTo(inner, from + span, -span, true);
                LineTo(outer.At(from + span));
                ArcTo(outer, from, span, true);
            }
            Close();
        }
        EndPath();
    }

    void DrawIndicatedPoints(const TJGdata& jg) {
        Stroke pen;
        pen.rgb = kPointColour;
        Use(pen, true);
        const std::size_t n = std::min<std::size_t>(jg.IPoints.size(), JwwGaibu::rules::kIndicatedPoints);
        for (std::size_t i = 1; i < n; ++i) {
            const JwwGaibu::TJwwIndPoint& p = jg.IPoints[i];
            if (!p.flg || !std::isfinite(p.x) || !std::isfinite(p.y)) continue;
            if (bounds_) {
                Add({p.x, p.y});
                continue;
            }
            CircleOf(X(p.x), Y(p.y), kPointRing, false);
            Label({p.x, p.y}, kPointRing + 1, kPointRing + kLabelSize - 2, MyFunc::IToStr(static_cast<int>(i)));
        }
    }

    std::string& out_;
    bool bounds_ = true;  // the first pass: only the extent
    Ext x0_ = Ext(std::numeric_limits<double>::infinity()), y0_ = Ext(std::numeric_limits<double>::infinity());
    Ext x1_ = -Ext(std::numeric_limits<double>::infinity()), y1_ = -Ext(std::numeric_limits<double>::infinity());
    Ext scale_ = 1, width_ = 0, height_ = 0;
    bool fast_ = true;  // the picture's numbers come from double arithmetic
    double x0d_ = 0, y1d_ = 0, sd_ = 1;

    const TJGdata* jg_ = nullptr;
    const TJGdata* scales_ = nullptr;  // whose layer-group scales apply
    bool grey_ = false;
    Stroke run_;             // the style of the run of primitives being collected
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

}  // namespace

std::string RenderSvg(std::span<const Layer> layers) {
    std::string out;
    Painter(out).Run(layers);
    return out;
}

std::string RenderSvg(const JwwGaibu::TJGdata& model) {
    const Layer layer{&model, false, false};
    return RenderSvg(std::span<const Layer>(&layer, 1));
}

bool SaveSvg(const std::u16string& path, std::string_view svg) {
    return platform::ReplaceFileBytes(path, svg) == platform::WriteStatus::Ok;
}

RunPicture::RunPicture(const std::u16string& exchangeFile)
    : exchangeFile_(exchangeFile), selection_(std::make_unique<JwwGaibu::TJGdata>()) {
    selection_->OpenTempFile(exchangeFile_);
}

RunPicture::~RunPicture() = default;

const char* RunPicture::Save(const std::u16string& svgPath, bool commandsWritten) const {
    std::string svg;
    if (const char* why = Render(commandsWritten, svg)) return why;
    const platform::WriteStatus written = platform::ReplaceFileBytes(svgPath, svg);
    return written == platform::WriteStatus::Ok ? nullptr : platform::Reason(written);
}

const char* RunPicture::Render(bool commandsWritten, std::string& svg) const {
    svg.clear();
    const char* const kNoMemory = platform::Reason(platform::WriteStatus::OutOfMemory);
    using JwwGaibu::TReadStatus;
    const TReadStatus selection = selection_->LastReadStatus();
    if (selection == TReadStatus::OutOfMemory) return kNoMemory;
    if (selection != TReadStatus::Ok && selection != TReadStatus::NotFound) {  // missing: nothing was selected
        return "the exchange file could not be read";
    }
    try {
        JwwGaibu::TJGdata commands;
        if (commandsWritten) {
            commands.OpenTempFile(exchangeFile_);
            const TReadStatus read = commands.LastReadStatus();
            if (read == TReadStatus::OutOfMemory) return kNoMemory;
            if (read != TReadStatus::Ok) return "the commands written could not be read back";
        }
        const Layer layers[] = {
            {selection_.get(), true, true},
            {commandsWritten ? &commands : nullptr, false, false, selection_.get()},
        };
        svg = RenderSvg(layers);
        return nullptr;
    } catch (const std::bad_alloc&) {  // the picture is larger than memory allows
        svg.clear();
        return kNoMemory;
    }
}

}  // namespace Preview
