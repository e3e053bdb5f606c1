// Every public field of a model as text, numbers by their bits: two dumps are the same text exactly
// when the models are equal. For bench/model_dump and the tests that compare models read two ways.
#pragma once

#include <bit>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "gaibu/JwwGaibu.h"

namespace model_dump {

using namespace JwwGaibu;

// Writes a TJGdata out as text that two readings can be compared by. DumpOf owns the string and
// hands it to a Dump, which only appends to it; DumpModel then streams the fields through the
// overloads in a fixed order, using List for the entity lists. Values bring their own leading
// blank and End closes each line, so a difference shows up on the line of the field or entry it
// belongs to.
class Dump {
public:
    explicit Dump(std::string& out) : out_(out) {}

    // Appended as it stands, so names carry their own blanks. Without this overload a literal
    // would convert to bool and print as T.
    Dump& operator<<(const char* s) {
        out_ += s;
        return *this;
    }
    // The leading blank keeps neighbours apart: 1 then 23 differs from 12 then 3.
    Dump& operator<<(int v) {
        out_ += ' ';
        out_ += std::to_string(v);
        return *this;
    }
    Dump& operator<<(bool v) { return *this << (v ? " T" : " F"); }
    // Sixteen hex digits of the bit pattern, so nothing is lost to rounding: 1.0 gives
    // 3ff0000000000000, and 0.0 and -0.0 differ.
    Dump& operator<<(double v) {
        char bits[24];
        std::snprintf(bits, sizeof bits, " %016" PRIx64, std::bit_cast<std::uint64_t>(v));
        out_ += bits;
        return *this;
    }
    Dump& operator<<(const std::u16string& s) {
        out_ += " \"";
        for (char16_t c : s) {
            if (c >= 0x20 && c < 0x7F && c != u'\\' && c != u'"') {
                out_ += static_cast<char>(c);
            } else {
                char unit[8];
                std::snprintf(unit, sizeof unit, "\\u%04X", static_cast<unsigned>(c));
                out_ += unit;
            }
        }
        out_ += '"';
        return *this;
    }
    Dump& operator<<(const TJwwEntAttr& a) {
        return *this << " [" << a.IPNo << a.LGrp << a.Lay << a.Col << a.Ltp << a.Wid << a.Attr << "]";
    }
    Dump& operator<<(const TJwwEntLine& e) { return *this << e.att << e.CrvNo << e.x1 << e.y1 << e.x2 << e.y2; }
    Dump& operator<<(const TJwwEntText& e) {
        return *this << e.att << e.no << e.cc << e.cn << e.mw << e.mh << e.md << e.x1 << e.y1 << e.x2 << e.y2
                     << e.fo << e.st;
    }
    void End() { out_ += '\n'; }

private:
    std::string& out_;
};

// The heading shows the stored count, while the loop stops at the shorter of count and the vector:
// count 3 over two entries prints 3 and two lines. The callback writes only the fields; the indent
// and line end come from here.
template <class T, class Each>
inline void List(Dump& d, const char* name, const std::vector<T>& list, int count, Each each) {
    d << name << count;
    d.End();
    for (int i = 0; i < count && i < static_cast<int>(list.size()); ++i) {
        d << " ";
        each(list[static_cast<std::size_t>(i)]);
        d.End();
    }
}

inline void DumpModel(const TJGdata& jg, Dump& d) {
    d << "status" << static_cast<int>(jg.LastReadStatus()) << " moji" << jg.MojiCode << " jikukaku" << jg.Jikukaku
      << " file" << jg.ZumenFile;
    d.End();
    d << "scales";
    for (double s : jg.LGrpScale) d << s;
    d << " sheet" << jg.ZumenXsize << jg.ZumenYsize;
    d.End();
    for (const TJwwMojisyu& m : jg.Mojisyu) d << " type" << m.W << m.H << m.D << m.C;
    d.End();
    d << "rgb";
    for (int v : jg.RGB) d << v;
    d.End();
    d << "zusun" << jg.Zusun << " area" << jg.AreaX1 << jg.AreaY1 << jg.AreaX2 << jg.AreaY2;
    d << " cur" << jg.CurLGrp << jg.CurLay << jg.CurCol << jg.CurLtp << jg.CurWid << jg.CurMjs << jg.CurMjsW
      << jg.CurMjsH << jg.CurMjsD << jg.CurMjsC << jg.CurFont;
    d.End();
    d << "points" << jg.IPointN;
    // Every element is written whatever IPointN says, unlike the entity lists, which stop at their
    // count.
    for (const TJwwIndPoint& p : jg.IPoints) d << " (" << p.flg << p.x << p.y << p.sta << ")";
    d << " widf" << jg.WidF;
    d.End();
    d << "lgstat";
    for (int v : jg.LGrpStat) d << v;
    for (const std::u16string& s : jg.LGrpName) d << s;
    d.End();
    d << "lystat";
    for (int v : jg.LayStat) d << v;
    for (const std::u16string& s : jg.LayName) d << s;
    d.End();
    List(d, "entno", jg.EntNo, jg.EntN, [&](const TJwwEntNo& e) { d << e.yn << e.no; });
    List(d, "line", jg.EntLine, jg.EntLineN, [&](const TJwwEntLine& e) { d << e; });
    d << "sunline" << jg.EntSunLine;
    d.End();
    List(d, "circle", jg.EntCirc, jg.EntCircN, [&](const TJwwEntCircle& e) { d << e.att << e.cx << e.cy << e.cr; });
    List(d, "arc", jg.EntArc, jg.EntArcN, [&](const TJwwEntArc& e) {
        d << e.att << e.cx << e.cy << e.cr << e.sa << e.ea << e.he << e.ka;
    });
    List(d, "text", jg.EntText, jg.EntTextN, [&](const TJwwEntText& e) { d << e; });
    List(d, "point", jg.EntPnt, jg.EntPntN, [&](const TJwwEntPnt& e) { d << e.att << e.px << e.py; });
    List(d, "mark", jg.EntMark, jg.EntMarkN,
         [&](const TJwwEntMark& e) { d << e.att << e.px << e.py << e.bai << e.ang << e.cod; });
    List(d, "dim", jg.EntDim, jg.EntDimN, [&](const TJwwEntDim& e) { d << e.att << e.lin << e.txt; });
    List(d, "block", jg.EntBlk, jg.EntBlkN, [&](const TJwwEntBlk& e) { d << e.att << e.px << e.py << e.nam; });
    List(d, "sl2", jg.EntSld2, jg.EntSld2N,
         [&](const TJwwEntSld2& e) { d << e.att << e.Color << e.x1 << e.y1 << e.x2 << e.y2; });
    List(d, "sl3", jg.EntSld3, jg.EntSld3N, [&](const TJwwEntSld3& e) {
        d << e.att << e.Color << e.x1 << e.y1 << e.x2 << e.y2 << e.x3 << e.y3;
    });
    List(d, "sl4", jg.EntSld4, jg.EntSld4N, [&](const TJwwEntSld4& e) {
        d << e.att << e.Color << e.x1 << e.y1 << e.x2 << e.y2 << e.x3 << e.y3 << e.x4 << e.y4;
    });
    // Shared by two lists of the same element type; only the list's name tells their entries
    // apart.
    const auto round = [&](const TJwwEntSldC& e) {
        d << e.att << e.Color << e.cx << e.cy << e.cr << e.he << e.ka << e.sa << e.da << e.fl;
    };
    List(d, "sc", jg.EntSldC, jg.EntSldCN, round);
    List(d, "se", jg.EntSldE, jg.EntSldEN, round);
    // Like round, but ends with ri instead of fl.
    const auto ring = [&](const TJwwEntSldD& e) {
        d << e.att << e.Color << e.cx << e.cy << e.cr << e.he << e.ka << e.sa << e.da << e.ri;
    };
    List(d, "so", jg.EntSldO, jg.EntSldON, ring);
    List(d, "sg", jg.EntSldG, jg.EntSldGN, ring);
}

// The dump of jg.
inline std::string DumpOf(const TJGdata& jg) {
    // Must be declared before d, which keeps a reference to it.
    std::string out;
    Dump d(out);
    DumpModel(jg, d);
    return out;
}

}  // namespace model_dump
