// The command writer: the queue, the output file and the attribute commands.
#include "gaibu/JwwGaibu.h"

#include <algorithm>
#include <cstdint>
#include <span>

#include "platform/Files.h"
#include "util/MyFunc.h"

namespace JwwGaibu {

namespace {

constexpr std::u16string_view kDefaultFont = u"<ＭＳ ゴシック>";

bool IsLineBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

// A font, text or comment with a line break would reach the host as two commands.
std::u16string WithoutLineBreaks(std::u16string_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (char16_t c : s) {
        if (!IsLineBreak(c)) out.push_back(c);
    }
    return out;
}

// Uppercase hexadecimal without leading zeros; a negative value as its 32-bit two's complement.
void AppendHex(std::u16string& out, int value) {
    char16_t digits[8];
    int n = 0;
    auto v = static_cast<std::uint32_t>(value);
    do {
        digits[n++] = u"0123456789ABCDEF"[v & 0xF];
        v >>= 4;
    } while (v != 0);
    while (n > 0) out.push_back(digits[--n]);
}

}  // namespace

// ---- line building

void TJGdata::LineStart(std::u16string_view head) {
    line_.assign(head);
}

void TJGdata::LineNums(std::initializer_list<double> xs) {
    // written side by side into a buffer with room for each number at its longest, then appended
    // in one copy; more numbers than any command has would go in several
    constexpr std::size_t kChunk = 8;
    char16_t text[kChunk * (MyFunc::kDToStrMaxUnits + 1)];
    char16_t* o = text;
    std::size_t inChunk = 0;
    bool first = true;
    for (double x : xs) {
        if (inChunk == kChunk) {
            line_.append(text, static_cast<std::size_t>(o - text));
            o = text;
            inChunk = 0;
        }
        if (!first) *o++ = u' ';
        first = false;
        o += MyFunc::DToStrTo(x, o);
        ++inChunk;
    }
    line_.append(text, static_cast<std::size_t>(o - text));
}

void TJGdata::LineInt(int i) {
    line_ += MyFunc::IToStr(i);
}

void TJGdata::LineText(std::u16string_view s) {
    for (char16_t c : s) {
        if (!IsLineBreak(c)) line_.push_back(c);
    }
}

void TJGdata::LineQueue() {
    if (t_MemN < 0) t_MemN = 0;  // a count set by hand must not index before the start
    GrowAppend(t_Mem, t_MemN).assign(line_);  // exactly sized; line_ keeps its room
}

// ---- queue and output file

void TJGdata::S_Init() {
    w_FlgLGrp = w_FlgLay = w_FlgCol = w_FlgLtp = w_FlgWid = true;
    w_FlgMjs = w_FlgMbs = w_FlgFont = w_FlgPCol = w_FlgSCol = true;
    w_LGrp = 0;
    w_Lay = 0;
    w_Col = 1;
    w_Ltp = 1;
    w_Wid = 0;
    w_Mjs = 1;
    w_MjsW = 2.0;
    w_MjsH = 2.0;
    w_MjsD = 0.0;
    w_MjsC = 1;
    w_Mbs = 0;
    w_Font.assign(kDefaultFont);
    w_PtCol = 1;
    w_SlCol = 0;
}

void TJGdata::SendMem(const std::u16string& s) {
    if (t_MemN < 0) t_MemN = 0;
    GrowAppend(t_Mem, t_MemN) = s;
}

void TJGdata::S_Comment(const std::u16string& s) {
    LineStart(u"h#");
    LineText(s);
    LineQueue();
}

void TJGdata::StopJwwGaibu() {
    t_MemN = 0;
    std::vector<std::u16string>().swap(t_Mem);
}

bool TJGdata::SaveTempFile(const std::u16string& fn) {
    static const std::u16string kEmptyQueue[] = {u"hq"};
    // a count set by hand beyond the array writes only what is there
    const std::size_t n = t_MemN > 0 ? std::min(static_cast<std::size_t>(t_MemN), t_Mem.size()) : 0;
    std::span<const std::u16string> lines(kEmptyQueue);
    if (n > 0) lines = std::span<const std::u16string>(t_Mem.data(), n);
    const auto encoding = MojiCode ? platform::TextEncoding::Utf8 : platform::TextEncoding::Ansi;
    if (platform::WriteTextFile(fn, lines, encoding) != platform::WriteStatus::Ok) {
        if (MyFunc::FileExist(fn)) MyFunc::FileDel(fn);  // silent by design; a failed delete is ignored
    }
    return false;
}

// ---- attribute commands

void TJGdata::S_Area() {
    LineStart(u"hn ");
    LineNums({AreaX1, AreaY1, AreaX2, AreaY2});
    LineQueue();
}

void TJGdata::S_LGrp(int lgrp) {
    if (!w_FlgLGrp && lgrp == w_LGrp) return;
    LineStart(u"lg");
    AppendHex(line_, lgrp);
    LineQueue();
    w_LGrp = lgrp;
    w_FlgLGrp = false;
    w_FlgLay = true;  // the host resets the layer with the group
}

void TJGdata::S_Lay(int lay) {
    if (!w_FlgLay && lay == w_Lay) return;
    LineStart(u"ly");
    AppendHex(line_, lay);
    LineQueue();
    w_Lay = lay;
    w_FlgLay = false;
}

void TJGdata::S_Col(int col, int mode) {
    if (mode == 1) col = ColNo(col);
    if (!w_FlgCol && col == w_Col) return;
    LineStart(u"lc");
    LineInt(col);
    LineQueue();
    w_Col = col;
    w_FlgCol = false;
    w_FlgSCol = false;
}

void TJGdata::S_Ltp(int ltp, int mode) {
    if (mode == 1) ltp = LtpNo(ltp);
    if (!w_FlgLtp && ltp == w_Ltp) return;
    LineStart(u"lt");
    LineInt(ltp);
    LineQueue();
    w_Ltp = ltp;
    w_FlgLtp = false;
}

void TJGdata::S_Wid(int wid) {
    if (!WidF) return;  // the host's file had no width: the host draws no widths
    if (wid == -1) wid = CurWid;
    if (wid < 0 || wid > 30000) wid = 0;
    if (!w_FlgWid && wid == w_Wid) return;
    LineStart(u"lw");
    LineInt(wid);
    LineQueue();
    w_Wid = wid;
    w_FlgWid = false;
}

void TJGdata::S_Mjs(int mjs, double mw, double mh, double md, int col, int mode) {
    if (mode == 1) col = ColNo(col);
    if (mjs < 0 || mjs > 10) {
        mjs = CurMjs;
        if (mjs == 0) {
            mw = CurMjsW;
            mh = CurMjsH;
            md = CurMjsD;
            col = CurMjsC;
        }
    }
    const bool freeSize = mjs == 0;
    const bool sizeChanged = freeSize && (mw != w_MjsW || mh != w_MjsH || md != w_MjsD || col != w_MjsC);
    if (!w_FlgMjs && mjs == w_Mjs && !sizeChanged) return;
    if (freeSize) {
        LineStart(u"cn0 ");
        LineNums({mw, mh, md, static_cast<double>(col)});
        w_MjsW = mw;
        w_MjsH = mh;
        w_MjsD = md;
        w_MjsC = col;
    } else {
        LineStart(u"cn");
        LineInt(mjs);
    }
    LineQueue();
    w_Mjs = mjs;
    w_FlgMjs = false;
}

void TJGdata::S_Mbs(int mbs) {
    if (mbs < 0 || mbs > 8) mbs = 0;
    if (!w_FlgMbs && mbs == w_Mbs) return;
    LineStart(u"cc");
    LineInt(mbs);
    LineQueue();
    w_Mbs = mbs;
    w_FlgMbs = false;
}

void TJGdata::S_Font(const std::u16string& fnt) {
    std::u16string f = WithoutLineBreaks(fnt);
    if (f.empty() || f == u"<>") f = WithoutLineBreaks(CurFont);
    if (!w_FlgFont && f == w_Font) return;
    LineStart(u"cn\"$");
    line_ += f;
    LineQueue();
    w_Font = std::move(f);
    w_FlgFont = false;
}

void TJGdata::S_PCol(int col, int mode) {
    if (mode == 1) col = ColNo(col);
    if (!w_FlgPCol && col == w_PtCol) return;
    LineStart(u"pn");
    LineInt(col);
    LineQueue();
    w_PtCol = col;
    w_FlgPCol = false;
}

void TJGdata::S_SCol(int col) {
    if (col < 0 || col > 0xFFFFFF) col = 0;
    // the solid colour is line colour 10 with an RGB value: after any other colour it is sent again
    if (!w_FlgCol && w_Col == 10 && !w_FlgSCol && col == w_SlCol) return;
    LineStart(u"lc10 ");
    LineInt(col);
    LineQueue();
    w_SlCol = col;
    w_FlgSCol = false;
    w_Col = 10;
    w_FlgCol = false;
}

void TJGdata::S_SColRGB(int r, int g, int b) {
    auto component = [](int c) { return c < 0 || c > 255 ? 0 : c; };
    S_SCol(component(r) + 256 * component(g) + 65536 * component(b));
}

void TJGdata::S_Attr(int att) {
    S_Attr((att & 1) != 0, (att & 2) != 0, (att & 4) != 0, (att & 8) != 0, (att & 16) != 0);
}

void TJGdata::S_Attr(bool at1, bool at2, bool at3, bool at4, bool at5) {
    static const std::u16string kLines[] = {u"z1", u"z2", u"z3", u"z4", u"z5"};
    const bool flags[] = {at1, at2, at3, at4 && !at5, at5};  // "z5" includes "z4"
    for (int k = 0; k < 5; ++k) {
        if (flags[k]) SendMem(kLines[k]);
    }
}

void TJGdata::S_Attr(int at1, int at2, int at3, int at4, int at5) {
    S_Attr(at1 != 0, at2 != 0, at3 != 0, at4 != 0, at5 != 0);
}

}  // namespace JwwGaibu
