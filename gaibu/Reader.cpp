// The exchange-file reader: OpenTempFile decodes the host's file and hands each line to
// ReadTempLine, which tokenizes it and applies the first record rule that takes it.
#include "gaibu/JwwGaibu.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>

#include "gaibu/FileStatus.h"
#include "gaibu/Tokenizer.h"
#include "platform/Files.h"
#include "util/MyFunc.h"

namespace JwwGaibu {

namespace {

using std::u16string_view;
using MyFunc::StrToD;
using MyFunc::StrToI;

constexpr long double kSolidTolerance = 1e-12L;  // coinciding points of a solid record

// The first two characters of a code as one number, for a switch over codes.
constexpr std::uint32_t Code2(u16string_view code) {
    const std::uint32_t first = code.empty() ? 0u : code[0];
    const std::uint32_t second = code.size() < 2 ? 0u : code[1];
    return first << 16 | second;
}

// The third character of a code such as "lg3" read as one hexadecimal digit ("$" and it),
// 0 when it is missing or no digit.
int HexDigitAt2(u16string_view t0) {
    if (t0.size() < 3) return 0;
    const char16_t text[2] = {u'$', t0[2]};
    return StrToI(u16string_view(text, 2));
}

// Two points of a solid record coincide when both coordinates differ by at most 1e-12.
bool Coincide(double xa, double ya, double xb, double yb) {
    const long double dx = static_cast<long double>(xa) - static_cast<long double>(xb);
    const long double dy = static_cast<long double>(ya) - static_cast<long double>(yb);
    return std::fabs(dx) <= kSolidTolerance && std::fabs(dy) <= kSolidTolerance;
}

// Position of the first occurrence of code in t0, or -1.
int Find(u16string_view t0, u16string_view code) {
    const std::size_t p = t0.find(code);
    return p == u16string_view::npos ? -1 : static_cast<int>(p);
}

}  // namespace

bool TJGdata::OpenTempFile(const std::u16string& fn) {
    MojiCode = false;
    // Each line is read as it is decoded, so the decoded text is never held whole.
    platform::TextEncoding encoding = platform::TextEncoding::Ansi;
    platform::ReadStatus status = platform::ReadStatus::NotFound;
    try {
        TokenLine tokens;
        status = platform::ReadTextLines(fn, encoding, [&](u16string_view line) { ReadTempLine(line, tokens); });
    } catch (const std::bad_alloc&) {
        lastRead_ = TReadStatus::OutOfMemory;  // a record too large to hold: a read failure
        return false;
    }
    // A file with some undecodable bytes is still read, with U+FFFD in their place: one bad
    // byte should not cost the user the whole selection.
    lastRead_ = ReadStatusOf(status);
    if (lastRead_ != TReadStatus::Ok) return false;
    MojiCode = encoding == platform::TextEncoding::Utf8;
    return false;
}

void TJGdata::ReadTempLine(u16string_view line, TokenLine& t) {
    Tokenize(line, t);
    const u16string_view t0 = t[0];
    if (t0.empty()) return;  // an empty line, blanks only, or a lone quote
    // an equals sign makes the rest of the line one token, so "file=" can only be in a lone t0
    if (t.count == 1 && t0.size() >= 5 && t0.find(u"file=") != u16string_view::npos) {
        ZumenFile.assign(t0.substr(5));
        return;
    }
    if (!ReadRecord(t) && t.count == 4) ReadBareLine(t);  // the last rule takes any four tokens
}

bool TJGdata::ReadRecord(const TokenLine& t) {
    const u16string_view t0 = t[0];
    const std::size_t size = t0.size();
    const char16_t third = size > 2 ? t0[2] : u'\0';
    // Rules that can take the same line share their first two characters, so one switch on
    // those, with the host's order kept inside each case, tries the rules in the host's order.
    switch (Code2(t0)) {
        case Code2(u"hk"):
        case Code2(u"hs"):
        case Code2(u"hz"):
        case Code2(u"hc"):
        case Code2(u"hn"):
        case Code2(u"hr"):
            return ReadHeader(t);
        case Code2(u"bz"):
            if (size != 2) return false;
            Zusun = true;
            return true;
        case Code2(u"lg"):
            if (third == u'n') {
                ReadLayerName(t, true);
            } else {
                ReadLayerGroup(t);
            }
            return true;
        case Code2(u"ly"):
            if (third == u'n') {
                ReadLayerName(t, false);
            } else {
                ReadLayer(t);
            }
            return true;
        case Code2(u"lc"):
        case Code2(u"lt"):
        case Code2(u"lw"):
            ReadPen(t);
            return true;
        case Code2(u"cn"):
            if (third == u'$') {
                const u16string_view font = t0.substr(3);
                if (CurFont.empty()) CurFont.assign(font);
                w_Font.assign(font);
                w_CrvFl = false;
            } else {
                ReadTextType(t);
            }
            return true;
        case Code2(u"cc"): {
            const int v = size > 2 ? StrToI(t0.substr(2, 1)) : 0;
            w_Mbs = v > 8 ? 0 : v;
            w_CrvFl = false;
            return true;
        }
        case Code2(u"z1"):
        case Code2(u"z2"):
        case Code2(u"z3"):
        case Code2(u"z4"):
        case Code2(u"z5"):
            if (size != 2) return false;
            w_Attr |= 1 << (t0[1] - u'1');
            return true;
        case Code2(u"pn"):
            w_PtCol = StrToI(t0.substr(2));
            w_CrvFl = false;
            return true;
        case Code2(u"pl"):
            if (size != 2) return false;
            if (w_CrvNo < 0x7fffffff) ++w_CrvNo;
            w_CrvFl = true;
            w_DimFl = false;
            return true;
        case Code2(u"ms"):
            if (t0 != u"msg") return false;
            w_DimFl = true;
            w_CrvFl = false;
            return true;
        case Code2(u"#"):
            if (size != 1) return false;
            w_CrvFl = false;
            w_DimFl = false;
            return true;
        case Code2(u"hp"):
            if (t.count < 3) return false;
            ReadIndicatedPoint(t);
            return true;
        case Code2(u"hh"):
            if (third != u'p') return false;
            ReadPickedPoint(t0);
            return true;
        default:
            return ReadEntity(t);
    }
}

bool TJGdata::ReadHeader(const TokenLine& t) {
    const u16string_view t0 = t[0];
    const int n = t.count;
    if (t0 == u"hk" && n >= 2) {
        Jikukaku = StrToD(t[1]);
    } else if (t0 == u"hs" && n >= 17) {
        for (int j = 0; j < 16; ++j) LGrpScale[static_cast<std::size_t>(j)] = StrToD(t[j + 1]);
    } else if (t0 == u"hzs" && n >= 3) {
        ZumenXsize = StrToD(t[1]);
        ZumenYsize = StrToD(t[2]);
    } else if (t0 == u"hcw" && n >= 11) {
        for (int k = 1; k <= 10; ++k) Mojisyu[static_cast<std::size_t>(k)].W = StrToD(t[k]);
    } else if (t0 == u"hch" && n >= 11) {
        for (int k = 1; k <= 10; ++k) Mojisyu[static_cast<std::size_t>(k)].H = StrToD(t[k]);
    } else if (t0 == u"hcd" && n >= 11) {
        for (int k = 1; k <= 10; ++k) Mojisyu[static_cast<std::size_t>(k)].D = StrToD(t[k]);
    } else if (t0 == u"hcc" && n >= 11) {
        for (int k = 1; k <= 10; ++k) Mojisyu[static_cast<std::size_t>(k)].C = StrToI(t[k]);
    } else if (t0 == u"hn" && n >= 5) {
        AreaX1 = StrToD(t[1]);
        AreaY1 = StrToD(t[2]);
        AreaX2 = StrToD(t[3]);
        AreaY2 = StrToD(t[4]);
    } else if (t0 == u"hrgb" && n >= 9) {
        const int last = n - 1 < 356 ? n - 1 : 356;  // RGB has no room beyond slot 356
        for (int k = 1; k <= last; ++k) RGB[static_cast<std::size_t>(k)] = StrToI(t[k]);
    } else {
        return false;
    }
    return true;
}

void TJGdata::ReadLayerName(const TokenLine& t, bool group) {
    std::u16string name(t[0].substr(3));
    for (int k = 1; k < t.count; ++k) {
        name += u' ';
        name += t[k];
    }
    const std::size_t g = static_cast<std::size_t>(w_LGrp);
    const std::size_t layer = g * 16 + static_cast<std::size_t>(w_Lay);
    if (group) {
        if (g < LGrpName.size()) LGrpName[g] = std::move(name);
    } else if (g < 16 && static_cast<unsigned>(w_Lay) < 16 && layer < LayName.size()) {
        LayName[layer] = std::move(name);
    }
}

void TJGdata::ReadLayerGroup(const TokenLine& t) {
    const int v = HexDigitAt2(t[0]);
    if (w_FlgLGrp) {
        CurLGrp = v;
        w_FlgLGrp = false;
    }
    w_LGrp = v;
    if (t.count >= 2 && static_cast<std::size_t>(v) < LGrpStat.size()) {
        LGrpStat[static_cast<std::size_t>(v)] = StrToI(t[1]);
    }
    w_CrvFl = false;
}

void TJGdata::ReadLayer(const TokenLine& t) {
    const int v = HexDigitAt2(t[0]);
    if (w_FlgLay) {
        CurLay = v;
        w_FlgLay = false;
    }
    w_Lay = v;
    const std::size_t layer = static_cast<std::size_t>(w_LGrp) * 16 + static_cast<std::size_t>(v);
    if (t.count >= 2 && static_cast<unsigned>(w_LGrp) < 16 && layer < LayStat.size()) {
        LayStat[layer] = StrToI(t[1]);
    }
    w_CrvFl = false;
}

void TJGdata::ReadPen(const TokenLine& t) {
    const u16string_view t0 = t[0];
    const int v = StrToI(t0.substr(2));
    switch (t0[1]) {
        case u'c':
            if (w_FlgCol) {
                CurCol = v;
                w_FlgCol = false;
            }
            w_Col = v;
            if (v == 10 && t.count >= 2) w_SlCol = StrToI(t[1]);  // the solid colour as RGB
            break;
        case u't':
            if (w_FlgLtp) {
                CurLtp = v;
                w_FlgLtp = false;
            }
            w_Ltp = v;
            break;
        default:
            if (w_FlgWid) {
                CurWid = v;
                w_FlgWid = false;
            }
            w_Wid = v;
            WidF = true;
            break;
    }
    w_CrvFl = false;
}

void TJGdata::ReadTextType(const TokenLine& t) {
    const int v = StrToI(t[0].substr(2));
    const bool freeSize = v == 0 && t.count >= 5;
    if (w_FlgMjs) {
        CurMjs = v;
        if (freeSize) {
            CurMjsW = StrToD(t[1]);
            CurMjsH = StrToD(t[2]);
            CurMjsD = StrToD(t[3]);
            CurMjsC = StrToI(t[4]);
        }
        w_FlgMjs = false;
    }
    w_Mjs = v;
    if (freeSize) {
        w_MjsW = StrToD(t[1]);
        w_MjsH = StrToD(t[2]);
        w_MjsD = StrToD(t[3]);
        w_MjsC = StrToI(t[4]);
    }
    w_CrvFl = false;
}

void TJGdata::ReadIndicatedPoint(const TokenLine& t) {
    const u16string_view t0 = t[0];
    u16string_view number = t0.substr(2);
    int sta = 0;
    // each suffix found overrides the ones before it; none can start before position 2
    static constexpr u16string_view kSuffixes[] = {u"-", u"ln", u"ci", u"ch"};
    for (int code = 1; code <= 4; ++code) {
        const int p = Find(t0, kSuffixes[code - 1]);
        if (p >= 2) {
            sta = code;
            number = t0.substr(2, static_cast<std::size_t>(p - 2));
        }
    }
    const int n = StrToI(number);
    if (n < 1 || n > 99 || static_cast<std::size_t>(n) >= IPoints.size()) return;
    TJwwIndPoint& point = IPoints[static_cast<std::size_t>(n)];
    point.flg = true;
    point.x = StrToD(t[1]);
    point.y = StrToD(t[2]);
    point.sta = sta;
    if (IPointN < 0x7fffffff) ++IPointN;
}

void TJGdata::ReadPickedPoint(u16string_view t0) {
    std::size_t length = t0.size();
    for (u16string_view code : {u16string_view(u"ln"), u16string_view(u"ci"), u16string_view(u"ch")}) {
        const int p = Find(t0, code);
        if (p >= 3) length = static_cast<std::size_t>(p - 3);
    }
    w_IPNo = StrToI(t0.substr(3, length));
}

void TJGdata::EndEntity() {
    w_Attr = 0;
    w_IPNo = 0;
    w_CrvFl = false;
    w_DimFl = false;
}

bool TJGdata::ReadEntity(const TokenLine& t) {
    const u16string_view t0 = t[0];
    const int n = t.count;
    if (t0.size() != 2) return false;  // every entity code has two characters
    if (t0 == u"ci" && n == 4) {
        TJwwEntCircle& e = AddEnt(kKindCircle, EntCirc, EntCircN);
        e.cx = StrToD(t[1]);
        e.cy = StrToD(t[2]);
        e.cr = StrToD(t[3]);
    } else if (t0 == u"ci" && n >= 8) {
        TJwwEntArc& e = AddEnt(kKindArc, EntArc, EntArcN);
        e.cx = StrToD(t[1]);
        e.cy = StrToD(t[2]);
        e.cr = StrToD(t[3]);
        e.sa = StrToD(t[4]);
        e.ea = StrToD(t[5]);
        e.he = StrToD(t[6]);
        e.ka = StrToD(t[7]);
    } else if (t0[0] == u'c' && n >= 6) {
        static constexpr u16string_view kTextCodes = u"hvsroptkz2";  // second letters, kinds 0 to 9
        const std::size_t kind = kTextCodes.find(t0[1]);
        if (kind == u16string_view::npos) return false;
        if (kind == 2 && w_DimFl) {
            ReadDimension(t);
        } else {
            ReadText(static_cast<int>(kind), t);
        }
        return true;
    } else if (t0 == u"pt" && n == 3) {
        TJwwEntPnt& e = AddEnt(kKindPoint, EntPnt, EntPntN);
        e.px = StrToD(t[1]);
        e.py = StrToD(t[2]);
        e.att.Col = w_PtCol;
    } else if (t0 == u"pt" && n >= 6) {
        TJwwEntMark& e = AddEnt(kKindMark, EntMark, EntMarkN);
        e.px = StrToD(t[1]);
        e.py = StrToD(t[2]);
        e.bai = StrToD(t[3]);
        e.ang = StrToD(t[4]);
        e.cod = StrToI(t[5]);
        e.att.Col = w_PtCol;
    } else if (t0 == u"BL" && n >= 4) {
        TJwwEntBlk& e = AddEnt(kKindBlock, EntBlk, EntBlkN);
        e.px = StrToD(t[1]);
        e.py = StrToD(t[2]);
        e.nam.assign(t[3]);
    } else if (t0 == u"sl" && (n == 5 || n == 7 || n >= 9)) {
        ReadSolid(t);
        return true;
    } else if (n >= 9 && (t0 == u"sc" || t0 == u"se")) {
        TJwwEntSldC& e = t0 == u"sc" ? AddEnt(kKindSolidC, EntSldC, EntSldCN)
                                     : AddEnt(kKindSolidE, EntSldE, EntSldEN);
        e.Color = w_SlCol;
        e.cx = StrToD(t[1]);
        e.cy = StrToD(t[2]);
        e.cr = StrToD(t[3]);
        e.he = StrToD(t[4]);
        e.ka = StrToD(t[5]);
        e.sa = StrToD(t[6]);
        e.da = StrToD(t[7]);
        e.fl = StrToI(t[8]);
    } else if (n >= 9 && (t0 == u"so" || t0 == u"sg")) {
        TJwwEntSldD& e = t0 == u"so" ? AddEnt(kKindSolidO, EntSldO, EntSldON)
                                     : AddEnt(kKindSolidG, EntSldG, EntSldGN);
        e.Color = w_SlCol;
        e.cx = StrToD(t[1]);
        e.cy = StrToD(t[2]);
        e.cr = StrToD(t[3]);
        e.he = StrToD(t[4]);
        e.ka = StrToD(t[5]);
        e.sa = StrToD(t[6]);
        e.da = StrToD(t[7]);
        e.ri = StrToD(t[8]);
    } else {
        return false;
    }
    EndEntity();
    return true;
}

void TJGdata::FillText(TJwwEntText& e, int kind, const TokenLine& t) {
    e.no = kind;
    SetEntTextType(e);
    e.x1 = StrToD(t[1]);
    e.y1 = StrToD(t[2]);
    e.x2 = StrToD(t[3]);
    e.y2 = StrToD(t[4]);
    e.fo = w_Font;
    e.st.assign(t[5]);
}

void TJGdata::ReadText(int kind, const TokenLine& t) {
    FillText(AddEnt(kKindText, EntText, EntTextN), kind, t);
    EndEntity();
}

void TJGdata::ReadDimension(const TokenLine& t) {
    TJwwEntDim& d = AddEnt(kKindDim, EntDim, EntDimN);
    d.lin = EntSunLine;
    d.lin.CrvNo = 0;
    GetEntAttr(d.txt.att);
    FillText(d.txt, 2, t);
    EndEntity();
}

void TJGdata::ReadBareLine(const TokenLine& t) {
    TJwwEntLine* line = &EntSunLine;  // the line of an open dimension waits for its text
    if (w_DimFl) {
        GetEntAttr(EntSunLine.att);
        EntSunLine.CrvNo = 0;
    } else {
        line = &AddEnt(kKindLine, EntLine, EntLineN);
        line->CrvNo = w_CrvFl ? w_CrvNo : 0;
    }
    line->x1 = StrToD(t[0]);
    line->y1 = StrToD(t[1]);
    line->x2 = StrToD(t[2]);
    line->y2 = StrToD(t[3]);
    w_Attr = 0;  // an open polyline or dimension stays open
    w_IPNo = 0;
}

void TJGdata::ReadSolid(const TokenLine& t) {
    double p[8] = {};
    const int values = t.count >= 9 ? 8 : t.count - 1;
    for (int k = 0; k < values; ++k) p[k] = StrToD(t[k + 1]);
    const auto x = [&p](int point) { return p[2 * (point - 1)]; };
    const auto y = [&p](int point) { return p[2 * (point - 1) + 1]; };
    const auto same = [&](int a, int b) { return Coincide(x(a), y(a), x(b), y(b)); };
    const auto solid2 = [&](int a, int b) {
        TJwwEntSld2& e = AddEnt(kKindSolid2, EntSld2, EntSld2N);
        e.Color = w_SlCol;
        e.x1 = x(a), e.y1 = y(a), e.x2 = x(b), e.y2 = y(b);
    };
    const auto solid3 = [&](int a, int b, int c) {
        TJwwEntSld3& e = AddEnt(kKindSolid3, EntSld3, EntSld3N);
        e.Color = w_SlCol;
        e.x1 = x(a), e.y1 = y(a), e.x2 = x(b), e.y2 = y(b), e.x3 = x(c), e.y3 = y(c);
    };
    if (values == 4) {
        solid2(1, 2);
    } else if (values == 6) {
        if (same(1, 2)) {
            solid2(1, 3);
        } else if (same(2, 3)) {
            solid2(1, 2);
        } else {
            solid3(1, 2, 3);  // P3 and P1 are not compared
        }
    } else if (same(1, 2) && same(1, 3)) {
        solid2(1, 4);
    } else if (same(2, 3) && same(2, 4)) {
        solid2(1, 2);
    } else if (same(1, 2) && same(3, 4)) {
        solid2(1, 3);
    } else if (same(4, 1) || same(4, 2) || same(4, 3)) {
        solid3(1, 2, 3);
    } else if (same(3, 1) || same(3, 2)) {
        solid3(1, 2, 4);
    } else if (same(2, 1)) {
        solid3(1, 3, 4);
    } else {
        TJwwEntSld4& e = AddEnt(kKindSolid4, EntSld4, EntSld4N);
        e.Color = w_SlCol;
        e.x1 = x(1), e.y1 = y(1), e.x2 = x(2), e.y2 = y(2);
        e.x3 = x(3), e.y3 = y(3), e.x4 = x(4), e.y4 = y(4);
    }
    EndEntity();
}

}  // namespace JwwGaibu
