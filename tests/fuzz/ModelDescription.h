// What the written commands carry of each entity of a model, as text, so that a model read
// back can be compared with the one written: the round-trip test and the pipeline's fuzz target.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "gaibu/JwwGaibu.h"

namespace testing_support {

using namespace JwwGaibu;

// How fields are described: exactly, or only as far as the written commands carry them.
struct DescriptionRules {
    int digits = 17;  // significant digits of a number; 15 is what the commands carry
    bool signedZero = true;  // false: -0 is described as 0, which the commands write it as
};

// Writes what the commands carry of an entity, one field after another.
class Description {
public:
    explicit Description(const DescriptionRules& rules) : rules_(rules) {}

    Description& operator<<(const char* s) {
        out_ += s;
        return *this;
    }
    Description& operator<<(int v) {
        out_ += ' ';
        out_ += std::to_string(v);
        return *this;
    }
    Description& operator<<(double v) {
        char buf[40];
        std::snprintf(buf, sizeof buf, " %.*g", rules_.digits, rules_.signedZero ? v : v + 0.0);
        out_ += buf;
        return *this;
    }
    Description& operator<<(const std::u16string& s) {
        out_ += " \"";
        for (char16_t c : s) {
            if (c >= 0x20 && c < 0x7F) {
                out_ += static_cast<char>(c);
            } else {
                char buf[12];
                std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
                out_ += buf;
            }
        }
        out_ += '"';
        return *this;
    }
    // The attribute fields the commands carry for a kind: layer group, layer, colour and flags always;
    // line type and width only for kinds that write them.
    Description& Attr(const TJwwEntAttr& a, bool ltp, bool wid) {
        *this << " g" << a.LGrp << " l" << a.Lay << " c" << a.Col << " f" << a.Attr;
        if (ltp) *this << " t" << a.Ltp;
        if (wid) *this << " w" << a.Wid;
        return *this;
    }
    // A solid's RGB colour is carried only when its line colour is 10.
    Description& SolidColour(const TJwwEntAttr& a, int color) {
        if (a.Col == 10) *this << " rgb" << color;
        return *this;
    }
    Description& Text(const TJwwEntText& t) {
        return *this << " no" << t.no << " cc" << t.cc << " cn" << t.cn << t.mw << t.mh << t.md << " at" << t.x1
                     << t.y1 << " dir" << t.x2 << t.y2 << t.fo << t.st;
    }
    std::string str() const { return out_; }

private:
    DescriptionRules rules_;
    std::string out_;
};

// One describer per kind: what the commands carry of the entity, the curve number as given.
struct Describer {
    Description& d;
    int crv;

    void operator()(KindRowOf<kKindLine>, const TJwwEntLine& e) const {
        d << "line";
        d.Attr(e.att, true, true) << " crv" << crv << e.x1 << e.y1 << e.x2 << e.y2;
    }
    void operator()(KindRowOf<kKindCircle>, const TJwwEntCircle& e) const {
        d << "circle";
        d.Attr(e.att, true, true) << e.cx << e.cy << e.cr;
    }
    void operator()(KindRowOf<kKindArc>, const TJwwEntArc& e) const {
        d << "arc";
        d.Attr(e.att, true, true) << e.cx << e.cy << e.cr << e.sa << e.ea << e.he << e.ka;
    }
    void operator()(KindRowOf<kKindText>, const TJwwEntText& e) const {
        d << "text";
        d.Attr(e.att, false, false).Text(e);
    }
    void operator()(KindRowOf<kKindPoint>, const TJwwEntPnt& e) const {
        d << "point";
        d.Attr(e.att, false, true) << e.px << e.py;
    }
    void operator()(KindRowOf<kKindMark>, const TJwwEntMark& e) const {
        d << "mark";
        d.Attr(e.att, false, true) << e.px << e.py << e.bai << e.ang << e.cod;
    }
    void operator()(KindRowOf<kKindDim>, const TJwwEntDim& e) const {
        d << "dim";
        d.Attr(e.att, false, false) << " line";
        d.Attr(e.lin.att, true, true) << e.lin.x1 << e.lin.y1 << e.lin.x2 << e.lin.y2 << " text";
        d.Attr(e.txt.att, false, false).Text(e.txt);
    }
    void operator()(KindRowOf<kKindBlock>, const TJwwEntBlk&) const {  // never written
        d << "kind" << static_cast<int>(kKindBlock);
    }
    void operator()(KindRowOf<kKindSolid2>, const TJwwEntSld2& e) const {
        d << "sl2";
        d.Attr(e.att, false, true).SolidColour(e.att, e.Color) << e.x1 << e.y1 << e.x2 << e.y2;
    }
    void operator()(KindRowOf<kKindSolid3>, const TJwwEntSld3& e) const {
        d << "sl3";
        d.Attr(e.att, false, false).SolidColour(e.att, e.Color) << e.x1 << e.y1 << e.x2 << e.y2 << e.x3 << e.y3;
    }
    void operator()(KindRowOf<kKindSolid4>, const TJwwEntSld4& e) const {
        d << "sl4";
        d.Attr(e.att, false, false).SolidColour(e.att, e.Color) << e.x1 << e.y1 << e.x2 << e.y2 << e.x3 << e.y3
                                                                  << e.x4 << e.y4;
    }
    template <class Row>  // "sc", and "se", which carries a width
    void operator()(Row, const TJwwEntSldC& e) const {
        d << Code(Row::kCode).c_str();
        d.Attr(e.att, false, Row::kKind == kKindSolidE).SolidColour(e.att, e.Color)
            << e.cx << e.cy << e.cr << e.he << e.ka << e.sa << e.da << e.fl;
    }
    template <class Row>  // "so" and "sg"
    void operator()(Row, const TJwwEntSldD& e) const {
        d << Code(Row::kCode).c_str();
        d.Attr(e.att, false, false).SolidColour(e.att, e.Color) << e.cx << e.cy << e.cr << e.he << e.ka << e.sa
                                                                  << e.da << e.ri;
    }

    static std::string Code(std::u16string_view code) { return std::string(code.begin(), code.end()); }
};

// What the commands carry of the entity at position pos; the curve number as given.
inline std::string Describe(const TJGdata& jg, int pos, int crv, const DescriptionRules& rules = {}) {
    Description d(rules);
    if (!VisitEntity(jg, jg.EntNo[pos], Describer{d, crv})) d << "kind" << jg.EntNo[pos].yn;
    return d.str();
}

inline int CrvAt(const TJGdata& jg, int pos) {
    return jg.EntNo[pos].yn == kKindLine ? jg.EntLine[jg.EntNo[pos].no].CrvNo : 0;
}

// The model as read, in index order.
inline std::vector<std::string> AsRead(const TJGdata& jg, const DescriptionRules& rules = {}) {
    std::vector<std::string> out;
    for (int pos = 0; pos < jg.EntN; ++pos) out.push_back(Describe(jg, pos, CrvAt(jg, pos), rules));
    return out;
}

// What reading S_EntAll's output must give: the same without blocks, no line in a polyline.
inline std::vector<std::string> AfterEntAll(const TJGdata& jg, const DescriptionRules& rules = {}) {
    std::vector<std::string> out;
    for (int pos = 0; pos < jg.EntN; ++pos) {
        if (jg.EntNo[pos].yn != kKindBlock) out.push_back(Describe(jg, pos, 0, rules));
    }
    return out;
}

// What reading S_EntAllp's output must give: the rest first, then the curves in ascending number,
// numbered again from 1.
inline std::vector<std::string> AfterEntAllp(const TJGdata& jg, const DescriptionRules& rules = {}) {
    std::vector<std::string> out;
    std::vector<int> curves;
    for (int pos = 0; pos < jg.EntN; ++pos) {
        const int crv = CrvAt(jg, pos);
        if (crv > 0) {
            curves.push_back(crv);
        } else if (jg.EntNo[pos].yn != kKindBlock) {
            out.push_back(Describe(jg, pos, 0, rules));
        }
    }
    std::sort(curves.begin(), curves.end());
    curves.erase(std::unique(curves.begin(), curves.end()), curves.end());
    for (std::size_t k = 0; k < curves.size(); ++k) {
        for (int pos = 0; pos < jg.EntN; ++pos) {
            if (CrvAt(jg, pos) == curves[k]) out.push_back(Describe(jg, pos, static_cast<int>(k) + 1, rules));
        }
    }
    return out;
}

}  // namespace testing_support
