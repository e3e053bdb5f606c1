// The preview's painter and bounds canvas: the extent each primitive reaches, and the primitives
// the painter makes of entities, with the scales of the layer that gives them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "gaibu/JwwGaibu.h"
#include "preview/BoundsCanvas.h"
#include "preview/Painter.h"

namespace {

using Preview::BoundsCanvas;
using Preview::Extent;
using Preview::Pt;

struct Box {
    double x0, y0, x1, y1;
};

void ExpectBox(const Extent& e, Box want, const std::string& name) {
    ASSERT_FALSE(e.Empty()) << name;
    constexpr double kNear = 1e-9;
    EXPECT_NEAR(static_cast<double>(e.x0), want.x0, kNear) << name;
    EXPECT_NEAR(static_cast<double>(e.y0), want.y0, kNear) << name;
    EXPECT_NEAR(static_cast<double>(e.x1), want.x1, kNear) << name;
    EXPECT_NEAR(static_cast<double>(e.y1), want.y1, kNear) << name;
}

TEST(BoundsCanvas, EachPrimitiveReachesItsExtent) {
    const double r = std::sqrt(0.5) * 10;  // 10 at 45 degrees
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::function<void(BoundsCanvas&)> draw;
        Box box;
    };
    const Case cases[] = {
        {"line", [](BoundsCanvas& c) { c.Line({1, 2}, {5, -3}, 0); }, {1, -3, 5, 2}},
        {"circle of a negative radius", [](BoundsCanvas& c) { c.Circle({10, 10}, -2, false); }, {8, 8, 12, 12}},
        // an arc over the top: its ends and the highest point of the circle
        {"arc over a turning point",
         [](BoundsCanvas& c) { c.ArcTo(Preview::MakeEllipse(0, 0, 10, 1, 0), 45, 90, false); }, {-r, r, r, 10}},
        {"arc between turning points",
         [](BoundsCanvas& c) { c.ArcTo(Preview::MakeEllipse(0, 0, 10, 1, 0), 10, 20, false); },
         {10 * std::cos(30 * Preview::kPi / 180), 10 * std::sin(10 * Preview::kPi / 180),
          10 * std::cos(10 * Preview::kPi / 180), 10 * std::sin(30 * Preview::kPi / 180)}},
        {"arc clockwise", [](BoundsCanvas& c) { c.ArcTo(Preview::MakeEllipse(0, 0, 10, 1, 0), 0, -90, false); },
         {0, -10, 10, 0}},
        // a whole ellipse of flatness 0.5 turned upright
        {"tilted ellipse", [](BoundsCanvas& c) { c.ArcTo(Preview::MakeEllipse(0, 0, 10, 0.5, 90), 0, 360, false); },
         {-5, -10, 5, 10}},
        {"polygon", [](BoundsCanvas& c) {
             const Pt corners[] = {{0, 0}, {4, 1}, {2, 7}};
             c.Polygon(corners);
         }, {0, 0, 4, 7}},
        // sizes in picture units leave the drawing's extent at the point
        {"dot", [](BoundsCanvas& c) { c.Dot({3, 4}, 100, true); }, {3, 4, 3, 4}},
        {"cross and label", [](BoundsCanvas& c) {
             c.Cross({3, 4}, 100);
             c.Label({50, 50}, 10, 10, u"name");
         }, {3, 4, 3, 4}},
        // from a fifth of the height below the baseline to the height above, over the length
        {"text", [](BoundsCanvas& c) {
             Preview::TextShape t;
             t.h = 10;
             t.length = 30;
             c.Text({}, t);
         }, {0, -2, 30, 10}},
        {"text turned upright", [](BoundsCanvas& c) {
             Preview::TextShape t;
             t.origin = {1, 1};
             t.c = 0;
             t.s = 1;
             t.h = 10;
             t.length = 30;
             c.Text({}, t);
         }, {-9, 1, 3, 31}},
        {"points that are not finite", [inf](BoundsCanvas& c) {
             c.Line({inf, 0}, {1, 1}, 0);
             c.MoveTo({0, std::nan("")});
         }, {1, 1, 1, 1}},
    };
    for (const Case& k : cases) {
        BoundsCanvas canvas;
        k.draw(canvas);
        ExpectBox(canvas.Bounds(), k.box, k.name);
    }
}

TEST(BoundsCanvas, NothingDrawnIsEmpty) {
    BoundsCanvas canvas;
    canvas.Label({1, 1}, 0, 0, u"1");
    EXPECT_TRUE(canvas.Bounds().Empty());
}

// Texts and marks grow with the layer group's scale of the drawing the layer names for it, as
// the host draws a tool's commands with the scales of its own drawing.
TEST(Painter, SizesTextsAndMarksWithTheScalesOfTheLayerGiven) {
    JwwGaibu::TJGdata host;
    host.LGrpScale[3] = 50;
    JwwGaibu::TJGdata tool;  // a tool's commands: scale 1 in every group
    JwwGaibu::TJwwEntText text;
    text.att.LGrp = 3;
    text.x1 = 0, text.y1 = 0, text.x2 = 1, text.y2 = 0;
    text.mw = 2, text.mh = 3, text.md = 0;
    text.st = u"ab";
    JwwGaibu::TJwwEntMark mark;
    mark.att.LGrp = 3;
    mark.px = 0, mark.py = 0, mark.bai = 1, mark.ang = 0, mark.cod = 2;  // a square of half a mark length
    struct Case {
        const JwwGaibu::TJGdata* scales;
        double scale;
    };
    for (const Case k : {Case{nullptr, 1}, Case{&host, 50}}) {
        const Preview::Layer layer{&tool, false, false, k.scales};
        BoundsCanvas textBounds;
        Preview::Painter painter(textBounds);
        painter.Draw(layer);  // takes the layer's scales
        painter.Draw(text);
        ExpectBox(textBounds.Bounds(), {0, -0.2 * 3 * k.scale, 2 * k.scale, 3 * k.scale}, "text");
        BoundsCanvas markBounds;
        Preview::Painter markPainter(markBounds);
        markPainter.Draw(layer);
        markPainter.Draw(mark);
        const double half = 0.25 * 2 * k.scale;
        ExpectBox(markBounds.Bounds(), {-half, -half, half, half}, "mark");
    }
}

// A canvas of another format: what the painter gives it, one word a primitive.
class RecordingCanvas final : public Preview::Canvas {
public:
    std::vector<std::string> log;

    void Style(const Preview::Stroke& s, bool) override { log.push_back("style " + std::to_string(s.rgb)); }
    void BeginPath(Preview::Into) override { log.push_back("begin"); }
    void MoveTo(Pt) override { log.push_back("move"); }
    void LineTo(Pt) override { log.push_back("line to"); }
    void ArcTo(const Preview::Ellipse&, Preview::LD, Preview::LD, bool) override { log.push_back("arc"); }
    void Close() override { log.push_back("close"); }
    void EndPath() override { log.push_back("end"); }
    void Line(Pt, Pt, int curve) override { log.push_back("line " + std::to_string(curve)); }
    void EndCurve() override { log.push_back("end curve"); }
    void Circle(Pt, Preview::LD, bool filled) override { log.push_back(filled ? "disc" : "circle"); }
    void Dot(Pt, Preview::LD, bool filled) override { log.push_back(filled ? "dot" : "ring"); }
    void Polygon(std::span<const Pt> corners) override { log.push_back("polygon " + std::to_string(corners.size())); }
    void Cross(Pt, Preview::LD) override { log.push_back("cross"); }
    void Text(const Preview::Stroke&, const Preview::TextShape& t) override {
        log.push_back("text " + std::string(t.text.begin(), t.text.end()));
    }
    void Label(Pt, Preview::LD, Preview::LD, std::u16string_view s) override {
        log.push_back("label " + std::string(s.begin(), s.end()));
    }
};

// Any canvas gets each kind's primitives through the painter's virtual form: a polyline's lines
// carry their number, a dimension ends its line's polyline before its text, the kinds of
// solids and marks fill, and entities of numbers that are not finite give nothing.
TEST(Painter, GivesAnyCanvasThePrimitivesOfEachKind) {
    JwwGaibu::TJwwEntLine line;
    line.CrvNo = 3;
    line.x2 = 1;
    JwwGaibu::TJwwEntDim dim;
    dim.lin.x2 = 10;
    dim.txt.x2 = 1, dim.txt.mw = 2, dim.txt.mh = 2, dim.txt.st = u"10";
    JwwGaibu::TJwwEntBlk block;
    block.nam = u"door";
    JwwGaibu::TJwwEntSld4 quad;
    quad.x2 = 1, quad.x3 = 1, quad.y3 = 1, quad.y4 = 1;
    JwwGaibu::TJwwEntMark disc;
    disc.bai = 1, disc.cod = 7;
    JwwGaibu::TJwwEntArc half;
    half.cr = 1, half.ea = 180, half.he = 1;
    JwwGaibu::TJwwEntPnt point;
    JwwGaibu::TJwwEntLine lost;
    lost.x1 = std::numeric_limits<double>::quiet_NaN();
    const std::string pen2 = "style 0";  // pen colour 2, black
    struct Case {
        const char* name;
        std::function<void(Preview::Painter<Preview::Canvas>&)> draw;
        std::vector<std::string> log;
    };
    line.att.Col = dim.att.Col = dim.lin.att.Col = dim.txt.att.Col = block.att.Col = disc.att.Col = half.att.Col = 2;
    point.att.Col = quad.att.Col = 2;
    const Case cases[] = {
        {"polyline line", [&](auto& p) { p.Draw(line); }, {pen2, "line 3"}},
        {"dimension", [&](auto& p) { p.Draw(dim); }, {pen2, "line 0", "end curve", "text 10"}},
        {"block", [&](auto& p) { p.Draw(block); }, {pen2, "cross", "label door"}},
        {"four-point solid", [&](auto& p) { p.Draw(quad); }, {pen2, "polygon 4"}},
        {"filled circle mark", [&](auto& p) { p.Draw(disc); }, {pen2, "disc"}},
        {"half arc", [&](auto& p) { p.Draw(half); }, {pen2, "begin", "move", "arc", "end"}},
        {"point", [&](auto& p) { p.Draw(point); }, {pen2, "dot"}},
        {"line of no number", [&](auto& p) { p.Draw(lost); }, {}},
    };
    for (const Case& k : cases) {
        RecordingCanvas canvas;
        Preview::Painter<Preview::Canvas> painter(canvas);
        k.draw(painter);
        EXPECT_EQ(canvas.log, k.log) << k.name;
    }
}

}  // namespace
