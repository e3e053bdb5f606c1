// The SVG preview: each entity kind drawn where the host draws it, colours, line types and
// widths, texts escaped, any number giving a valid picture; velka-svg and hdim --svg as programs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "AllocationLimit.h"
#include "RunProgram.h"
#include "TestFiles.h"
#include "app/VelkaSvg.h"
#include "fuzz/SvgWellFormed.h"
#include "gaibu/JwwGaibu.h"
#include "gaibu/PenColours.h"
#include "platform/Utf.h"
#include "preview/Preview.h"

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

const fs::path kVelkaSvg = testing_support::BuildPath(VELKA_SVG_PATH);
const fs::path kHdim = testing_support::BuildPath(VELKA_HDIM_PATH);
const fs::path kExample = testing_support::BuildPath(VELKA_EXAMPLES_DIR) / "JWC_TEMP.TXT";

// Every picture a test makes is also kept where VELKA_PREVIEW_PICTURES names, so that the test
// command can check each one with xmllint.
// Each is checked as well-formed XML on the way.
void Keep(const std::string& name, const std::string& svg) {
    EXPECT_EQ(testing_support::SvgWellFormedViolation(svg), "") << name;
    const char* dir = std::getenv("VELKA_PREVIEW_PICTURES");
    if (dir == nullptr || *dir == '\0') return;
    std::string file;
    for (char c : name) file += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    fs::create_directories(dir);
    WriteBytes(fs::path(dir) / (file + ".svg"), svg);
}

std::string CurrentTestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "_" + info->name();
}

// The picture of an exchange file given as its text (ASCII, LF).
std::string Render(const std::string& text, const std::string& keepAs) {
    TempDir dir;
    WriteBytes(dir.Native(u"JWC_TEMP.TXT"), text);
    JwwGaibu::TJGdata jg;
    jg.OpenTempFile(dir.File(u"JWC_TEMP.TXT"));
    std::string svg = Preview::RenderSvg(jg);
    Keep(keepAs, svg);
    return svg;
}

// The element lines of a picture after the background, without their style attributes (colour,
// stroke width and dashes), which the pen tests check.
std::vector<std::string> Elements(const std::string& svg) {
    std::vector<std::string> out;
    std::size_t at = svg.find("<rect");
    at = svg.find('\n', at);
    while (at != std::string::npos && at + 1 < svg.size()) {
        const std::size_t end = svg.find('\n', at + 1);
        std::string line = svg.substr(at + 1, end - at - 1);
        for (const std::string name : {" color=\"", " stroke-width=\"", " stroke-dasharray=\""}) {
            const std::size_t a = line.find(name);
            if (a != std::string::npos && a < line.find('>')) line.erase(a, line.find('"', a + name.size()) + 1 - a);
        }
        if (line != "</svg>") out.push_back(line);
        at = end;
    }
    return out;
}

// The style attributes of an element line: `color="..." stroke-width=...` as written.
std::string Style(const std::string& line) {
    const std::size_t a = line.find(" color=\"");
    if (a == std::string::npos) return "";
    std::size_t end = line.find('"', a + 8) + 1;
    for (const std::string next : {" stroke-width=\"", " stroke-dasharray=\""}) {
        if (line.compare(end, next.size(), next) == 0) end = line.find('"', end + next.size()) + 1;
    }
    return line.substr(a + 1, end - a - 1);
}

// The attribute value of the first element of this name, or "" when absent.
std::string Attribute(const std::string& svg, const std::string& element, const std::string& name) {
    const std::size_t e = svg.find("<" + element + " ");
    if (e == std::string::npos) return "";
    const std::size_t close = svg.find('>', e);
    const std::size_t a = svg.find(" " + name + "=\"", e);
    if (a == std::string::npos || a > close) return "";
    const std::size_t start = a + name.size() + 3;
    return svg.substr(start, svg.find('"', start) - start);
}

struct KindCase {
    const char* kind;
    const char* file;
    std::vector<std::string> elements;  // in order
};

// One entity each, alone in its picture, so the view box is the entity's extent: its larger side
// is 1000 units, with 40 around it, and the drawing's y axis up.
const KindCase kKindCases[] = {
    {"line", "0 0 100 50\n", {"<path d=\"M40 540l1000-500\"/>"}},
    {"polyline", "pl\n0 0 10 0\n10 0 10 10\n#\n", {"<path d=\"M40 1040l1000 0 0-1000\"/>"}},
    // as the circle element draws it: from the rightmost point clockwise, in two halves
    {"circle", "ci 0 0 5\n", {"<path d=\"M1040 540a500 500 0 0 1-1000 0 500 500 0 0 1 1000 0Z\"/>"}},
    // a quarter from 0 to 90 degrees, counter-clockwise on the drawing
    {"arc", "ci 0 0 10 0 90 1 0\n", {"<path d=\"M1040 1040a1000 1000 0 0 0-1000-1000\"/>"}},
    // flatness 0.5, tilted by 90 degrees: an upright ellipse, as two halves
    {"ellipse", "ci 0 0 10 0 360 0.5 90\n",
     {"<path d=\"M290 40a500 250-90 0 0 0 1000 500 250-90 0 0 0-1000Z\"/>"}},
    {"point", "pt 1 2\n", {"<path class=\"f\" d=\"M41.5 40a1.5 1.5 0 0 1-3 0 1.5 1.5 0 0 1 3 0Z\"/>"}},
    // an open triangle 2 mm long at scale factor 1, its tip on the point, pointing along 0 degrees
    {"mark", "pt 0 0 1 0 1\n", {"<path d=\"M1040 240l-1000-200 0 400Z\"/>"}},
    {"text", "hcw 10 10 10 10 10 10 10 10 10 10\nhch 10 10 10 10 10 10 10 10 10 10\nch 0 0 1 0 \"ABCD\n",
     {"<text transform=\"translate(40 540)\" font-size=\"500\" aria-label=\"ABCD\"><tspan x=\"0\">A</tspan>"
      "<tspan x=\"250\">B</tspan><tspan x=\"500\">C</tspan><tspan x=\"750\">D</tspan></text>"}},
    {"dimension", "hcw 10 10 10 10 10 10 10 10 10 10\nhch 10 10 10 10 10 10 10 10 10 10\nmsg\n0 0 100 0\ncs 0 10 10 0 \"X\n",
     {"<path d=\"M40 240l1000 0\"/>", "<text transform=\"translate(40 140)\" font-size=\"100\" aria-label=\"X\">X</text>"}},
    // a run's texts come first, its paths when the run ends
    {"block", "BL 5 5 door\n", {"<text x=\"47\" y=\"37\" font-size=\"13\">door</text>", "<path d=\"M35 40h10m-5-5v10\"/>"}},
    {"two-point solid", "lc10 255\nsl 0 0 10 5\n", {"<path d=\"M40 540l1000-500\"/>"}},
    // filled shapes run clockwise as the picture shows them, the order of their corners turned
    // where the drawing gives them the other way (as here, counter-clockwise)
    {"triangular solid", "lc10 255\nsl 0 0 10 0 0 10\n", {"<path class=\"f\" d=\"M40 1040l0-1000 1000 1000Z\"/>"}},
    {"quadrilateral solid", "lc10 255\nsl 0 0 10 0 10 10 0 10\n",
     {"<path class=\"f\" d=\"M40 1040l0-1000 1000 0 0 1000Z\"/>"}},
    {"clockwise quadrilateral solid", "lc10 255\nsl 0 0 0 10 10 10 10 0\n",
     {"<path class=\"f\" d=\"M40 1040l0-1000 1000 0 0 1000Z\"/>"}},
    // sides that cross: a path of its own, as given
    {"crossed quadrilateral solid", "lc10 255\nsl 0 0 10 10 10 0 0 10\n",
     {"<path class=\"f\" d=\"M40 1040l1000-1000 0 1000-1000-1000Z\"/>"}},
    {"sector solid", "lc10 255\nsc 0 0 10 1 0 0 90 0\n", {"<path class=\"f\" d=\"M40 1040l0-1000a1000 1000 0 0 1 1000 1000Z\"/>"}},
    {"clockwise sector solid", "lc10 255\nsc 0 0 10 1 0 90 -90 0\n",
     {"<path class=\"f\" d=\"M40 1040l0-1000a1000 1000 0 0 1 1000 1000Z\"/>"}},
    // code 5: the segment the chord cuts off
    {"segment solid", "lc10 255\nse 0 0 10 1 0 0 90 5\n", {"<path class=\"f\" d=\"M40 40a1000 1000 0 0 1 1000 1000Z\"/>"}},
    // the outer ellipse clockwise, the inner one against it: the nonzero rule leaves the hole
    {"ring solid", "lc10 255\nso 0 0 10 1 0 0 360 5\n",
     {"<path class=\"f\" d=\"M1040 540a500 500 0 0 1-1000 0 500 500 0 0 1 1000 0Z"
      "m-250 0a250 250 0 0 0-500 0 250 250 0 0 0 500 0Z\"/>"}},
    {"ring sector solid", "lc10 255\nsg 0 0 10 1 0 0 90 5\n",
     {"<path class=\"f\" d=\"M1040 1040l-500 0a500 500 0 0 0-500-500l0-500a1000 1000 0 0 1 1000 1000Z\"/>"}},
    // radii of different signs: the part of the ring crosses itself, a path of its own as given
    {"crossed ring sector solid", "lc10 255\nsg 0 0 10 1 0 0 90 -5\n",
     {"<path class=\"f\" d=\"M1040 706.67a666.67 666.67 0 0 0-666.67-666.67l0 1000a333.33 333.33 0 0 1-333.33-333.33Z\"/>"}},
};

TEST(PreviewKinds, EachEntityKindIsDrawnWhereTheHostDrawsIt) {
    for (const KindCase& c : kKindCases) {
        SCOPED_TRACE(c.kind);
        const std::string svg = Render(c.file, std::string("kind_") + c.kind);
        EXPECT_EQ(Elements(svg), c.elements);
    }
}

TEST(PreviewKinds, SolidsTakeTheirRgbColourOnlyWithLineColourTen) {
    EXPECT_NE(Render("lc10 255\nsl 0 0 10 0 0 10\n", "solid_rgb").find("<path color=\"#ff0000\" class=\"f\""), std::string::npos);
    // any other line colour is the colour the host fills with
    EXPECT_NE(Render("lc10 255\nlc3\nsl 0 0 10 0 0 10\n", "solid_pen").find("<path color=\"#00c000\" class=\"f\""),
              std::string::npos);
    // a solid colour outside 0 to 0xFFFFFF is 0, as the library writes it back
    for (const char* colour : {"16777471", "-1"}) {
        const std::string svg = Render(std::string("lc10 ") + colour + "\nsl 0 0 10 0 0 10\n", "solid_rgb_outside");
        EXPECT_NE(svg.find("<path color=\"#000000\" class=\"f\""), std::string::npos) << colour;
    }
}

// A mark scale of none (at most 1e-10 either way) is 1, as the writer sends it; 1e-10 itself
// is a scale: the mark is too small to show beside a line of 100.
TEST(PreviewKinds, AMarkScaleOfNoneIsOne) {
    const std::string unit = Render("pt 0 0 1 0 7\n0 0 100 0\n", "mark_scale_1");
    for (const char* bai : {"0", "-1e-11", "9.9e-11"}) {
        EXPECT_EQ(Elements(Render(std::string("pt 0 0 ") + bai + " 0 7\n0 0 100 0\n", "mark_scale_none")), Elements(unit))
            << bai;
    }
    EXPECT_EQ(Elements(Render("pt 0 0 1e-10 0 7\n0 0 100 0\n", "mark_scale_tiny")),
              std::vector<std::string>{"<path d=\"M40 40l1000 0\"/>"});
}

TEST(PreviewKinds, MarksTurnWithTheirAngleAndGrowWithTheirScale) {
    // the arrowhead along 90 degrees points up
    EXPECT_EQ(Elements(Render("pt 0 0 1 90 9\n", "mark_turned")),
              std::vector<std::string>{"<path d=\"M40 1040l250-1000 250 1000\"/>"});
    // the filled circle of a mark at scale factor 3 on a layer group of scale 50: radius 1.2 mm,
    // 60 drawing units; with a line of 100 the drawing is 160 wide, 6.25 units per drawing unit
    const std::string svg = Render("hs 50 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\npt 0 0 3 0 7\n0 0 100 0\n", "mark_scaled");
    // the line's outline first, then the filled shapes of the same colour
    EXPECT_EQ(Elements(svg), (std::vector<std::string>{
                                 "<path d=\"M415 415l625 0\"/>",
                                 "<path class=\"f\" d=\"M790 415a375 375 0 0 1-750 0 375 375 0 0 1 750 0Z\"/>",
                             }));
}

TEST(PreviewKinds, EveryMarkKindHasAShapeOfItsOwn) {
    std::set<std::string> shapes;
    for (int kind = 1; kind <= 10; ++kind) {
        const std::string svg = Render("pt 0 0 1 0 " + std::to_string(kind) + "\n", "mark_" + std::to_string(kind));
        const std::vector<std::string> e = Elements(svg);
        ASSERT_EQ(e.size(), 1u) << kind;
        shapes.insert(e[0]);
    }
    EXPECT_EQ(shapes.size(), 10u);
    // the eleventh entry shows the first one's triangle
    EXPECT_EQ(Elements(Render("pt 0 0 1 0 11\n", "mark_11")), Elements(Render("pt 0 0 1 0 1\n", "mark_1")));
}

// ---- runs: the primitives of one style that follow each other share its paths

// The subpaths and the pieces drawn (lines and arcs) of a path element's data.
struct Shape {
    std::size_t moves = 0, pieces = 0;
};

Shape ShapeOf(const std::string& element) {
    const std::size_t start = element.find(" d=\"") + 4;
    const std::string d = element.substr(start, element.find('"', start) - start);
    Shape shape;
    char command = 0;
    int numbers = 0;  // taken for the command so far
    for (std::size_t i = 0; i < d.size();) {
        const char c = d[i];
        if (std::isalpha(static_cast<unsigned char>(c))) {
            command = c;
            numbers = 0;
            if (c == 'Z' || c == 'z') ++shape.pieces;
            ++i;
            continue;
        }
        if (c == ' ') {
            ++i;
            continue;
        }
        std::size_t used = 0;
        std::stod(d.substr(i, 24), &used);
        i += used;
        const int arity = (command == 'a' || command == 'A') ? 7 : (command == 'h' || command == 'v') ? 1 : 2;
        if (++numbers < arity) continue;
        numbers = 0;
        if (command == 'M' || command == 'm') {
            ++shape.moves;
            command = command == 'M' ? 'L' : 'l';  // the numbers after a move are a line
        } else {
            ++shape.pieces;
        }
    }
    return shape;
}

TEST(PreviewRuns, PrimitivesOfOneStyleInARowShareItsPaths) {
    // in pen colour 2 (points' and marks' too): a line, a polyline, a circle, an arc, an open mark
    // and a block's cross (two subpaths) are outlines; a point and a filled mark are filled shapes
    const std::string svg = Render("lc2\npn2\n0 0 10 0\npl\n0 1 10 1\n10 1 10 2\n#\nci 5 5 1\nci 5 5 2 0 90 1 0\n"
                                   "pt 1 1 1 0 1\nBL 2 2 x\npt 3 3\npt 4 4 1 0 6\n",
                                   "run_one_style");
    const std::vector<std::string> e = Elements(svg);
    ASSERT_EQ(e.size(), 3u) << svg;
    EXPECT_EQ(e[0].rfind("<text ", 0), 0u) << e[0];  // the block's name
    EXPECT_EQ(e[1].rfind("<path d=\"", 0), 0u) << e[1];
    EXPECT_EQ(ShapeOf(e[1]).moves, 7u) << e[1];
    EXPECT_EQ(e[2].rfind("<path class=\"f\" d=\"", 0), 0u) << e[2];
    EXPECT_EQ(ShapeOf(e[2]).moves, 2u) << e[2];
}

TEST(PreviewRuns, ALaterEntityOfAnotherStyleStaysAboveAnEarlierOne) {
    // black, green, a green text, black again, then black dashed: the third line must not join
    // the first line's path, below the green one
    const std::string svg =
        Render("hcc 3 3 3 3 3 3 3 3 3 3\nlc2\n0 0 10 10\nlc3\n0 10 10 0\nch 1 1 0.01 0 \"A\nlc2\n0 5 10 5\nlt2\n5 0 5 10\n", "run_order");
    const std::vector<std::string> e = Elements(svg);
    ASSERT_EQ(e.size(), 5u) << svg;
    EXPECT_EQ(e[0], "<path d=\"M40 1040l1000-1000\"/>");
    EXPECT_EQ(e[2], "<path d=\"M40 40l1000 1000\"/>");
    EXPECT_EQ(e[3], "<path d=\"M40 540l1000 0\"/>");
    EXPECT_EQ(e[4], "<path d=\"M540 1040l0-1000\"/>");
    std::vector<std::string> styles;
    for (std::size_t at = svg.find("<rect"); (at = svg.find("\n<", at + 1)) != std::string::npos;) {
        styles.push_back(Style(svg.substr(at + 1, svg.find('\n', at + 1) - at - 1)));
    }
    EXPECT_EQ(styles, (std::vector<std::string>{"color=\"#000000\"", "color=\"#00c000\"", "color=\"#00c000\"",
                                                 "color=\"#000000\"", "color=\"#000000\" stroke-dasharray=\"8 4\"", ""}));
    EXPECT_EQ(e[1].rfind("<text ", 0), 0u) << e[1];
}

TEST(PreviewRuns, ALongRunIsSplitIntoPathsOfBoundedData) {
    // 40 000 lines and a polyline of 5 000 in one style: no attribute grows past what XML readers
    // take by default, and every line is still drawn, each path starting with a move
    std::string file = "lc2\n";
    for (int i = 0; i < 40000; ++i) file += std::to_string(i) + " 0 " + std::to_string(i) + " 7\n";
    file += "pl\n";
    for (int i = 0; i < 5000; ++i) file += std::to_string(i) + " 9 " + std::to_string(i + 1) + " 9\n";
    file += "#\n";
    const std::string svg = Render(file, "run_long");
    const std::vector<std::string> e = Elements(svg);
    EXPECT_GT(e.size(), 3u);
    std::size_t moves = 0, lines = 0;
    for (const std::string& line : e) {
        ASSERT_EQ(line.rfind("<path d=\"M", 0), 0u) << line.substr(0, 40);
        EXPECT_LT(line.size(), 70000u);
        const Shape shape = ShapeOf(line);
        moves += shape.moves;
        lines += shape.pieces;
    }
    EXPECT_EQ(lines, 45000u);
    EXPECT_GE(moves, 40001u);
    EXPECT_LE(moves, 40000u + e.size());  // the polyline moves again only where a path ends
}

TEST(PreviewText, TurnsAlongItsDirectionAndSpacesAsTheHost) {
    // full-width characters take the width, half-width ones half of it, spacing between them
    const std::string svg = Render(
        "\xEF\xBB\xBFhcw 4 4 4 4 4 4 4 4 4 4\nhch 2 2 2 2 2 2 2 2 2 2\nhcd 1 1 1 1 1 1 1 1 1 1\n"
        "ch 0 0 0 1 \"A\xe5\xaf\xb8" "B\n",
        "text_turned");
    // 2 + 0.5, then 4 + 1, then 2: the text is 9.5 long, 2 high and 4 wide per character
    EXPECT_NE(svg.find("rotate(-90) scale(2 1)"), std::string::npos) << svg;
    const std::string e = Elements(svg).at(0);
    const std::size_t a = e.find("<tspan x=\"0\">A</tspan>");
    ASSERT_NE(a, std::string::npos) << e;
    // offsets 0, 2.5 and 7.5 drawing units, divided by the width factor 2, at the picture's scale
    const double s = 1000.0 / 9.5;
    auto fixed = [](double v) {
        std::string t = std::to_string(std::round(v * 100) / 100);
        while (t.back() == '0') t.pop_back();
        if (t.back() == '.') t.pop_back();
        return t;
    };
    EXPECT_NE(e.find("<tspan x=\"" + fixed(2.5 * s / 2) + "\">\xe5\xaf\xb8</tspan>"), std::string::npos) << e;
    EXPECT_NE(e.find("<tspan x=\"" + fixed(7.5 * s / 2) + "\">B</tspan>"), std::string::npos) << e;
    EXPECT_NE(e.find("font-size=\"" + fixed(2 * s) + "\""), std::string::npos) << e;
}

TEST(PreviewText, IsEscapedForXmlAndKeepsOnlyWhatXmlCanHold) {
    JwwGaibu::TJGdata jg;
    jg.A_Text(0, 0, 0, 1, 0, u"a<b&\"c'>");
    jg.A_Text(0, 0, 10, 1, 0, std::u16string(u"x\u0001y") + char16_t(0xD800) + u"z\U0001F600");
    jg.A_Lay(0);
    jg.A_Ten(5, 5);
    const std::string svg = Preview::RenderSvg(jg);
    Keep(CurrentTestName(), svg);
    EXPECT_NE(svg.find("aria-label=\"a&lt;b&amp;&quot;c'&gt;\""), std::string::npos) << svg;
    EXPECT_NE(svg.find("<tspan x=\"0\">a</tspan>"), std::string::npos);
    EXPECT_EQ(svg.find("<b"), std::string::npos);
    // a control character and a lone surrogate become U+FFFD; a pair stays one character
    EXPECT_NE(svg.find("aria-label=\"x\xef\xbf\xbdy\xef\xbf\xbdz\xf0\x9f\x98\x80\""), std::string::npos) << svg;
    EXPECT_NE(svg.find(">\xf0\x9f\x98\x80</tspan>"), std::string::npos);
}

struct PenCase {
    const char* file;
    const char* style;  // the line's style attributes
};

const PenCase kPenCases[] = {
    {"lc1\n", "color=\"#00c0c0\""},
    {"lc102\n", "color=\"#ff0000\""},
    {"lc116\n", "color=\"#808080\""},
    {"lc10\n", "color=\"#000000\""},  // no pen colour: black
    {"lc776627963\n", "color=\"#000000\""},
    {"lc-5\n", "color=\"#000000\""},
    {"lc5\nlt2\nlw4\n", "color=\"#c000c0\" stroke-width=\"2\" stroke-dasharray=\"8 4\""},
    {"lc3\nlt9\n", "color=\"#00c000\" stroke-dasharray=\"2 6\""},
    {"lc3\nlt11\n", "color=\"#00c000\""},
};

TEST(PreviewPen, ColoursLineTypesAndWidths) {
    for (const PenCase& c : kPenCases) {
        SCOPED_TRACE(c.file);
        const std::string svg = Render(std::string(c.file) + "0 0 1 0\n", "pen");
        const std::size_t line = svg.find("<path ");
        ASSERT_NE(line, std::string::npos) << svg;
        EXPECT_EQ(Style(svg.substr(line, svg.find('\n', line) - line)), c.style) << svg;
    }
}

TEST(PreviewPen, EveryPenNumberHasTheLibrarysColour) {
    for (int col = -1; col <= 130; ++col) {
        const int rgb = JwwGaibu::PenColourRGB(col);  // 0, black, for a number without a colour
        char expected[8];
        std::snprintf(expected, sizeof expected, "#%02x%02x%02x", rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
        EXPECT_EQ(Attribute(Render("lc" + std::to_string(col) + "\n0 0 1 0\n", "pens"), "path", "color"), expected)
            << col;
    }
}

TEST(PreviewPen, LineTypesTwoToNineAreDistinctAndWiderLinesAreThicker) {
    std::set<std::string> dashes;
    for (int t = 2; t <= 9; ++t) {
        dashes.insert(Attribute(Render("lt" + std::to_string(t) + "\n0 0 1 0\n", "ltp"), "path", "stroke-dasharray"));
    }
    EXPECT_EQ(dashes.size(), 8u);
    EXPECT_EQ(dashes.count(""), 0u);
    EXPECT_EQ(Attribute(Render("lt1\n0 0 1 0\n", "ltp1"), "path", "stroke-dasharray"), "");
    double last = 0;
    for (int w : {0, 1, 3, 15, 255, 30000}) {
        const std::string width = Attribute(Render("lw" + std::to_string(w) + "\n0 0 1 0\n", "wid"), "path", "stroke-width");
        const double px = width.empty() ? 1.0 : std::stod(width);
        EXPECT_GT(px, last) << w;
        last = px;
    }
}

TEST(PreviewNumbers, AnyNumberGivesAFiniteFittedPicture) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    JwwGaibu::TJGdata jg;
    jg.A_Line(0, 0, nan, 1);
    jg.A_Line(-1e308, -1e308, 1e308, 1e308);
    jg.A_Circle(1e308, 0, 1e308);
    jg.A_Arc(1e-300, 1e-300, 1e-300, 1e300, -1e300, 1e300, 1e300);
    jg.A_Text(0, 1e308, 0, inf, 0, u"x");
    jg.A_Mark(0, 0, 1e300, nan, 3);
    jg.A_Mark(0, 0, 1e300, 45, 3);
    jg.A_SolidC(0, 0, 1e308, 1e308, 1e308, 1e308, 1e308, 5);
    jg.A_Dim(0, 0, 1e-320, 0, 0, 0, 1, 0, u"tiny");
    const std::string svg = Preview::RenderSvg(jg);
    Keep(CurrentTestName(), svg);
    for (const char* bad : {"nan", "inf", "e+", "e-"}) EXPECT_EQ(svg.find(bad, svg.find("<rect")), std::string::npos) << bad;
    const double w = std::stod(Attribute(svg, "svg", "width"));
    const double h = std::stod(Attribute(svg, "svg", "height"));
    EXPECT_LE(std::max(w, h), 1080.0);
    EXPECT_GE(std::max(w, h), 1000.0);
}

TEST(PreviewNumbers, ATinyDrawingIsFittedLikeALargeOne) {
    const std::vector<std::string> line{"<path d=\"M40 540l1000-500\"/>"};
    EXPECT_EQ(Elements(Render("1e-300 0 3e-300 1e-300\n", "tiny")), line);
    EXPECT_EQ(Elements(Render("1e300 0 3e300 1e300\n", "large")), line);
}

TEST(PreviewModel, AnEmptyModelIsAnEmptyDrawing) {
    JwwGaibu::TJGdata jg;
    const std::string svg = Preview::RenderSvg(jg);
    Keep(CurrentTestName(), svg);
    EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u);
    EXPECT_EQ(Attribute(svg, "svg", "viewBox"), "0 0 80 80");
    EXPECT_TRUE(Elements(svg).empty()) << svg;
    EXPECT_EQ(svg.find("<path"), std::string::npos);
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

TEST(PreviewModel, LayersGreyTheSelectionAndNumberTheIndicatedPoints) {
    TempDir dir;
    WriteBytes(dir.Native(u"JWC_TEMP.TXT"), "hs 50 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\nlc3\n0 0 1000 0\nhp1 0 0\nhp7 1000 0\n");
    JwwGaibu::TJGdata selection, commands;
    selection.OpenTempFile(dir.File(u"JWC_TEMP.TXT"));
    commands.A_PCol(2, 0);
    commands.A_Mark(500, 0, 1, 0, 4);  // a circle of 0.4 mm at scale 50
    const Preview::Layer layers[] = {{&selection, true, true}, {&commands, false, false, &selection}};
    const std::string svg = Preview::RenderSvg(layers);
    Keep(CurrentTestName(), svg);
    // the points' rings in one path, their numbers before it
    EXPECT_EQ(Elements(svg), (std::vector<std::string>{
                                 "<path d=\"M40 60l1000 0\"/>",
                                 "<text x=\"46\" y=\"76\" font-size=\"13\">1</text>",
                                 "<text x=\"1046\" y=\"76\" font-size=\"13\">7</text>",
                                 "<path d=\"M45 60a5 5 0 0 1-10 0 5 5 0 0 1 10 0Zm1000 0a5 5 0 0 1-10 0 5 5 0 0 1 10 0Z\"/>",
                                 "<path d=\"M560 60a20 20 0 0 1-40 0 20 20 0 0 1 40 0Z\"/>",
                             }));
    const std::size_t grey = svg.find("<path color=\"#a0a0a0\""), red = svg.find("<path color=\"#e00000\""),
                      black = svg.find("<path color=\"#000000\"");
    EXPECT_LT(grey, red);
    EXPECT_LT(red, black);
    EXPECT_NE(black, std::string::npos);
    EXPECT_EQ(Attribute(svg, "svg", "data-velka-map"), "0 20 1 40");
}

TEST(PreviewModel, SaveSvgReplacesTheFileWholeOrNotAtAll) {
    TempDir dir;
    const std::u16string path = dir.File(u"picture.svg");
    EXPECT_TRUE(Preview::SaveSvg(path, "<svg/>"));
    EXPECT_EQ(ReadBytes(path), "<svg/>");
    EXPECT_FALSE(Preview::SaveSvg(dir.File(u"missing/picture.svg"), "<svg/>"));
    EXPECT_FALSE(fs::exists(dir.Native(u"missing")));
}

TEST(PreviewModel, TheWellFormednessCheckFindsWhatXmlRefuses) {
    const std::string prolog = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    EXPECT_EQ(testing_support::SvgWellFormedViolation(prolog + "<svg a=\"1\"><g/></svg>\n"), "");
    for (const std::string body : {"<svg><g></svg>", "<svg>a & b</svg>", "<svg a=\"1\" a=\"2\"/>", "<svg a=\"<\"/>",
                                   "<svg/><svg/>", "<svg>\x01</svg>", "<svg>\xED\xA0\x80</svg>", "<svg x=\"nan\"/>",
                                   "<svg>"}) {
        EXPECT_NE(testing_support::SvgWellFormedViolation(prolog + body), "") << body;
    }
}

// ---- the programs

using testing_support::ProgramRun;

class PreviewPrograms : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(Files());
        fs::create_directory(Io());
    }
    fs::path Files() const { return tmp_.Path() / "files"; }
    fs::path Io() const { return tmp_.Path() / "io"; }
    ProgramRun Run(const fs::path& exe, const std::vector<std::string>& args) const {
        return testing_support::RunProgram(exe, args, Files(), Io());
    }
    void KeepFile(const fs::path& p) const { Keep(CurrentTestName() + "_" + p.filename().string(), ReadBytes(p)); }

    TempDir tmp_;
};

TEST_F(PreviewPrograms, VelkaSvgWritesThePictureBesideTheFile) {
    fs::copy_file(kExample, Files() / "JWC_TEMP.TXT");
    const ProgramRun run = Run(kVelkaSvg, {"JWC_TEMP.TXT"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string svg = ReadBytes(Files() / "JWC_TEMP.svg");
    KeepFile(Files() / "JWC_TEMP.svg");
    // the host's selected wall line, in pen colour 2
    EXPECT_EQ(Elements(svg), std::vector<std::string>{"<path d=\"M40 40l1000 0\"/>"});
    EXPECT_NE(svg.find("<path color=\"#000000\""), std::string::npos);
}

TEST_F(PreviewPrograms, VelkaSvgTakesAnOutputNameAndAnswersHelpAndVersion) {
    fs::copy_file(kExample, Files() / "in.txt");
    const std::string picture = Render(ReadBytes(kExample), "velka_svg_output_names");
    // every spelling of the output option, before or after the file
    const std::vector<std::vector<std::string>> spellings = {
        {"-o", "out picture.svg", "in.txt"}, {"in.txt", "-o", "out picture.svg"}, {"-oout picture.svg", "in.txt"},
        {"--output", "out picture.svg", "in.txt"}, {"--output=out picture.svg", "in.txt"},
        {"--out=out picture.svg", "in.txt"},
    };
    for (const std::vector<std::string>& args : spellings) {
        fs::remove(Files() / "out picture.svg");
        const ProgramRun run = Run(kVelkaSvg, args);
        EXPECT_EQ(run.exitCode, 0) << args[0] << run.err;
        EXPECT_EQ(ReadBytes(Files() / "out picture.svg"), picture) << args[0];
        EXPECT_FALSE(fs::exists(Files() / "in.svg"));
    }
    // after --, -o is a file's name: HOST in.txt, TOOL -o
    const ProgramRun named = Run(kVelkaSvg, {"in.txt", "--", "-o"});
    EXPECT_EQ(named.exitCode, 1);
    EXPECT_EQ(named.err.rfind("velka-svg: cannot read -o: no such file", 0), 0u) << named.err;
    for (const std::string option : {"--help", "-h", "--he"}) {
        const ProgramRun help = Run(kVelkaSvg, {option, "in.txt"});
        EXPECT_EQ(help.exitCode, 0) << option;
        EXPECT_EQ(help.out.rfind("usage: velka-svg [-o OUT.svg] FILE\n       velka-svg [-o OUT.svg] HOST TOOL\n", 0), 0u)
            << help.out;
        // when to use which form
        EXPECT_NE(help.out.find("for a tool's output, give HOST TOOL"), std::string::npos);
        EXPECT_NE(help.out.find("'-' is the standard output"), std::string::npos);
    }
    for (const std::string option : {"--version", "-V"}) {
        const ProgramRun version = Run(kVelkaSvg, {option});
        EXPECT_EQ(version.exitCode, 0) << option;
        EXPECT_EQ(version.out.rfind("velka-svg (Velka) 1.1.", 0), 0u) << version.out;
        EXPECT_EQ(std::count(version.out.begin(), version.out.end(), '\n'), 1) << version.out;
    }
}

struct UsageCase {
    std::vector<std::string> args;
    int exitCode;
    std::string err;  // what stderr begins with
};

TEST_F(PreviewPrograms, VelkaSvgExitStatus) {
    fs::copy_file(kExample, Files() / "JWC_TEMP.TXT");
    const UsageCase cases[] = {
        // bad usage: one line naming the fault, and where to look
        {{}, 64, "velka-svg: no exchange file given\n"},
        {{"a.txt", "b.txt", "c.txt"}, 64, "velka-svg: one FILE or HOST and TOOL, not 3 files\n"},
        {{"JWC_TEMP.TXT", "-o"}, 64, "velka-svg: -o needs a file name\n"},
        {{"JWC_TEMP.TXT", "-o", ""}, 64, "velka-svg: -o needs a file name\n"},
        {{"JWC_TEMP.TXT", "--output"}, 64, "velka-svg: --output needs a file name\n"},
        {{"JWC_TEMP.TXT", "--output="}, 64, "velka-svg: --output needs a file name\n"},
        {{"JWC_TEMP.TXT", "-o", "a.svg", "-ob.svg"}, 64, "velka-svg: -o given twice\n"},
        {{"--frame", "JWC_TEMP.TXT"}, 64, "velka-svg: unknown option '--frame'\n"},
        {{"-x", "JWC_TEMP.TXT"}, 64, "velka-svg: unknown option '-x'\n"},
        {{"--help=yes"}, 64, "velka-svg: --help takes no value\n"},
        {{""}, 64, "velka-svg: an empty file name\n"},
        {{"-", "-"}, 64, "velka-svg: the standard input cannot be both HOST and TOOL\n"},
        // each failure names the file and says why, once
        {{"missing.txt"}, 1, "velka-svg: cannot read missing.txt: no such file\n"},
        {{"."}, 1, "velka-svg: cannot read .: not a regular file\n"},
        {{"missing.txt", "JWC_TEMP.TXT", "-o", "run.svg"}, 1, "velka-svg: cannot read missing.txt: no such file\n"},
        {{"JWC_TEMP.TXT", "missing.txt"}, 1, "velka-svg: cannot read missing.txt: no such file\n"},
        {{"JWC_TEMP.TXT", "-o", "no/such/folder.svg"}, 1, "velka-svg: cannot write no/such/folder.svg: no such folder\n"},
        {{"JWC_TEMP.TXT", "-o", std::string(300, 'n')}, 1,
         "velka-svg: cannot write " + std::string(300, 'n') + ": name too long\n"},
    };
    for (const UsageCase& c : cases) {
        SCOPED_TRACE(c.err);
        ProgramRun run = Run(kVelkaSvg, c.args);
        std::erase(run.err, '\r');  // Windows' text mode
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.err, c.err + (c.exitCode == 64 ? "Try 'velka-svg --help'.\n" : ""));
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(fs::exists(Files() / "missing.svg"));
        EXPECT_FALSE(fs::exists(Files() / "run.svg"));
    }
}

// HOST TOOL draws the host's file in grey and the tool's file on top with the host's scales:
// the picture hdim --svg draws of the same run, byte for byte; FILE alone draws the tool's
// texts and marks at scale 1.
TEST_F(PreviewPrograms, VelkaSvgHostToolDrawsARunAsHdimDoes) {
    fs::copy_file(kExample, Files() / "host.txt");
    fs::copy_file(kExample, Files() / "JWC_TEMP.TXT");
    const ProgramRun hdim = Run(kHdim, {"--dir", Files().string(), "--svg", "hdim.svg"});
    ASSERT_EQ(hdim.exitCode, 0) << hdim.err;
    fs::rename(Files() / "JWC_TEMP.TXT", Files() / "tool.txt");
    const ProgramRun run = Run(kVelkaSvg, {"host.txt", "tool.txt"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string picture = ReadBytes(Files() / "tool.svg");  // named after TOOL
    KeepFile(Files() / "tool.svg");
    EXPECT_EQ(picture, ReadBytes(Files() / "hdim.svg"));
    // alone, the dimension's text is 3 units high instead of 3 mm at 1:50
    const ProgramRun alone = Run(kVelkaSvg, {"tool.txt", "-o", "alone.svg"});
    EXPECT_EQ(alone.exitCode, 0) << alone.err;
    EXPECT_EQ(picture.find("font-size=\"150\""), picture.rfind("font-size=\"150\""));
    EXPECT_NE(picture.find("font-size=\"150\""), std::string::npos);
    EXPECT_EQ(ReadBytes(Files() / "alone.svg").find("font-size=\"150\""), std::string::npos);
    // the picture overwrites neither file
    for (const std::string named : {"host.txt", "tool.txt"}) {
        ProgramRun refused = Run(kVelkaSvg, {"host.txt", "tool.txt", "-o", named});
        std::erase(refused.err, '\r');
        EXPECT_EQ(refused.exitCode, 64) << named;
        EXPECT_EQ(refused.err, "velka-svg: the picture " + named + " would overwrite " + named +
                                   "\nTry 'velka-svg --help'.\n");
    }
}

// '-' is the standard input as FILE, HOST or TOOL, and the standard output after -o; a picture
// of the standard input goes to the standard output unless -o names a file.
TEST_F(PreviewPrograms, VelkaSvgReadsTheStandardInputAndWritesTheStandardOutput) {
    fs::copy_file(kExample, Files() / "in.txt");
    const std::string picture = Render(ReadBytes(kExample), "velka_svg_standard_streams");
    const ProgramRun out = Run(kVelkaSvg, {"-o", "-", "in.txt"});
    EXPECT_EQ(out.exitCode, 0) << out.err;
    EXPECT_EQ(out.out, picture);
    EXPECT_FALSE(fs::exists(Files() / "-"));
    EXPECT_FALSE(fs::exists(Files() / "in.svg"));
#if !defined(_WIN32)
    const auto shell = [&](const std::string& args) {
        const std::string line = "cd " + testing_support::ShellQuote(Files().string()) + " && " +
                                 testing_support::ProgramCommand(kVelkaSvg) + " " + args;
        return std::system(line.c_str());
    };
    EXPECT_EQ(shell("- < in.txt > piped.svg"), 0);
    EXPECT_EQ(ReadBytes(Files() / "piped.svg"), picture);
    EXPECT_EQ(shell("-o given.svg - < in.txt"), 0);
    EXPECT_EQ(ReadBytes(Files() / "given.svg"), picture);
    // HOST from a file, TOOL from the standard input
    EXPECT_EQ(shell("in.txt - -o - < in.txt > run.svg"), 0);
    EXPECT_EQ(ReadBytes(Files() / "run.svg").rfind("<?xml", 0), 0u);
    EXPECT_NE(ReadBytes(Files() / "run.svg"), picture);  // the selection in grey below
    EXPECT_FALSE(fs::exists(Files() / "-"));
    EXPECT_FALSE(fs::exists(Files() / "-.svg"));
#endif
}

// velka-svg's run in this process, so that an allocation limit reaches it.
ProgramRun RunSvgHere(const std::vector<fs::path>& args, const fs::path& io) {
    std::vector<std::u16string> wide;
    for (const fs::path& a : args) wide.push_back(a.u16string());
    return testing_support::RunInProcess(io, [&wide](std::FILE* out, std::FILE* err) {
        return VelkaSvg::Run(wide, out, err);
    });
}

TEST_F(PreviewPrograms, VelkaSvgNamesTheFileWhenMemoryRunsOut) {
    // one text of 300 000 characters: read in blocks of about 600 000 bytes, drawn in some nine million
    const fs::path file = Files() / "big.txt";
    const fs::path svg = Files() / "big.svg";
    WriteBytes(file, "ch 0 0 1 0 \"" + std::string(300000, 'a') + "\n");
    const struct {
        const char* what;
        std::size_t limit;
        fs::path named;
        const char* verb;
    } cases[] = {
        {"reading", 500000, file, "read"},
        {"drawing", 2000000, svg, "write"},
    };
    for (const auto& c : cases) {
        WriteBytes(svg, "the old picture");
        ProgramRun run;
        {
            const testing_support::AllocationLimit limit(c.limit);
            run = RunSvgHere({file}, Io());
            EXPECT_GT(testing_support::RefusedAllocations(), 0u) << c.what << ": the fixture must run out";
        }
        EXPECT_EQ(run.exitCode, 1) << c.what;
        EXPECT_EQ(run.err, "velka-svg: cannot " + std::string(c.verb) + " " + platform::Utf16ToUtf8(c.named.u16string()) +
                               ": not enough memory\n")
            << c.what;
        EXPECT_EQ(ReadBytes(svg), "the old picture") << c.what;
    }
    const ProgramRun whole = RunSvgHere({file}, Io());  // without a limit the same file is drawn
    EXPECT_EQ(whole.exitCode, 0) << whole.err;
    EXPECT_GT(ReadBytes(svg).size(), 2000000u);
}

TEST_F(PreviewPrograms, VelkaSvgRefusesToOverwriteItsInput) {
    fs::copy_file(kExample, Files() / "x.svg");
    fs::copy_file(kExample, Files() / "in.txt");
#if !defined(_WIN32)
    fs::create_symlink(Files() / "in.txt", Files() / "link.svg");
#endif
    const struct {
        const char* what;
        std::vector<std::string> args;
        const char* input;  // the file that must stay as it was
    } cases[] = {
        {"a file of the picture's name", {"x.svg"}, "x.svg"},
        {"the input named as the picture", {"in.txt", "-o", "in.txt"}, "in.txt"},
        {"the input spelled through its folder", {"in.txt", "-o", "../files/in.txt"}, "in.txt"},
#if defined(_WIN32)
        {"the input in other letters", {"in.txt", "-o", "IN.TXT"}, "in.txt"},
#else
        {"a link to the input", {"in.txt", "-o", "link.svg"}, "in.txt"},
#endif
    };
    const std::string example = ReadBytes(kExample);
    for (const auto& c : cases) {
        ProgramRun run = Run(kVelkaSvg, c.args);
        std::erase(run.err, '\r');  // Windows' text mode
        EXPECT_EQ(run.exitCode, 64) << c.what;
        EXPECT_EQ(run.err.rfind("velka-svg: the picture ", 0), 0u) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find(std::string(" would overwrite ") + c.input + "\nTry 'velka-svg --help'.\n"), std::string::npos)
            << c.what << ": " << run.err;
        EXPECT_EQ(ReadBytes(Files() / c.input), example) << c.what;
    }
}

TEST_F(PreviewPrograms, VelkaSvgWritesStraightIntoADeviceOrAPipe) {
    fs::copy_file(kExample, Files() / "JWC_TEMP.TXT");
#if defined(_WIN32)
    const ProgramRun run = Run(kVelkaSvg, {"JWC_TEMP.TXT", "-o", "NUL"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
#else
    const ProgramRun run = Run(kVelkaSvg, {"JWC_TEMP.TXT", "-o", "/dev/null"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    const std::string piped = "cd " + testing_support::ShellQuote(Files().string()) + " && " +
                              testing_support::ProgramCommand(kVelkaSvg) +
                              " JWC_TEMP.TXT -o /dev/stdout | cat > piped.svg";
    EXPECT_EQ(std::system(piped.c_str()), 0) << piped;
    EXPECT_EQ(ReadBytes(Files() / "piped.svg").rfind("<?xml", 0), 0u);
#endif
    EXPECT_FALSE(fs::exists(Files() / "JWC_TEMP.svg"));
}

TEST_F(PreviewPrograms, HdimDrawsTheSelectionThePointsAndTheCommands) {
    fs::copy_file(kExample, Files() / "JWC_TEMP.TXT");
    const ProgramRun run = Run(kHdim, {"--dir", Files().string(), "--svg", "run.svg"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string svg = ReadBytes(Files() / "run.svg");
    KeepFile(Files() / "run.svg");
    const std::vector<std::string> e = Elements(svg);
    ASSERT_EQ(e.size(), 7u) << svg;
    EXPECT_EQ(e[0], "<path d=\"M40 515l1000 0\"/>");  // the wall line, grey
    EXPECT_NE(e[4].find("m-500-300a5 5 0 0 1-10 0 5 5 0 0 1 10 0Z"), std::string::npos) << e[4];  // point 3
    EXPECT_NE(e[5].find("font-size=\"150\""), std::string::npos) << e[5];                           // 3 mm at 1:50
    // the commands in one path: the extension lines at P1 and P2, the dimension line, the start
    // and end marks, 2 mm at 1:50
    EXPECT_EQ(e[6], "<path d=\"M40 415l0-300m1000 300 0-300m-1000 100 1000 0m-1000 0 100 20 0-40Z"
                    "m1000 0-100-20 0 40Z\"/>");
    EXPECT_NE(svg.find("<path color=\"#000000\" d=\"M40 415"), std::string::npos);
}

TEST_F(PreviewPrograms, HdimDrawsTheSelectionAloneOnCancelAndOnRefusal) {
    for (const std::vector<std::string>& extra :
         {std::vector<std::string>{"--cancel"}, std::vector<std::string>{"--set", "Edit1=0"}}) {
        SCOPED_TRACE(extra.back());
        fs::copy_file(kExample, Files() / "JWC_TEMP.TXT", fs::copy_options::overwrite_existing);
        std::vector<std::string> args{"--dir", Files().string(), "--svg", "run.svg"};
        args.insert(args.end(), extra.begin(), extra.end());
        const ProgramRun run = Run(kHdim, args);
        EXPECT_EQ(run.exitCode, extra[0] == "--cancel" ? 0 : 2) << run.err;
        const std::string svg = ReadBytes(Files() / "run.svg");
        KeepFile(Files() / "run.svg");
        EXPECT_EQ(Elements(svg).size(), 5u) << svg;  // the wall line, the points' numbers and their rings
        EXPECT_EQ(svg.find("color=\"#000000\""), std::string::npos);
        fs::remove(Files() / "run.svg");
    }
}

TEST_F(PreviewPrograms, HdimSaysWhenThePictureCannotBeWritten) {
    fs::copy_file(kExample, Files() / "JWC_TEMP.TXT");
    const ProgramRun run = Run(kHdim, {"--dir", Files().string(), "--svg", "no/such/run.svg"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.rfind("hdim: cannot write no/such/run.svg", 0), 0u) << run.err;
    const ProgramRun bad = Run(kHdim, {"--svg"});
    EXPECT_EQ(bad.exitCode, 64);
}

TEST_F(PreviewPrograms, HdimDrawsNoPictureOfASelectionItCouldNotRead) {
    const fs::path folder = Io() / "tool";
    fs::create_directories(folder / "JWC_TEMP.TXT");  // a folder where the exchange file belongs
    for (const std::vector<std::string>& extra :
         {std::vector<std::string>{}, std::vector<std::string>{"--cancel"}}) {
        std::vector<std::string> args{"--dir", folder.string(), "--svg", "run.svg"};
        args.insert(args.end(), extra.begin(), extra.end());
        ProgramRun run = Run(kHdim, args);
        std::erase(run.err, '\r');  // Windows' text mode
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_NE(run.err.find("; cannot write run.svg: the exchange file could not be read\n"), std::string::npos)
            << run.err;
        EXPECT_FALSE(fs::exists(Files() / "run.svg"));
    }
}

}  // namespace
