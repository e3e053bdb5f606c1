// The command writer: the queue, the output file and the attribute commands.
#include "gaibu/JwwGaibu.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <span>

#include "gaibu/FileStatus.h"
#include "gaibu/Rules.h"
#include "gaibu/detail/WriterDetail.h"
#include "platform/Files.h"
#include "platform/TextFile.h"
#include "util/MyFunc.h"

namespace JwwGaibu {

namespace {

using detail::AppendHex;
using detail::AppendInt;
using detail::AppendNums;
using detail::AppendText;
using detail::WithoutLineBreaks;

constexpr std::u16string_view kDefaultFont = u"<ＭＳ ゴシック>";

}  // namespace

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

void TJGdata::SendMem(const std::u16string& s) { SendLine(s); }

void TJGdata::SendLine(std::u16string_view line) {
    std::u16string copy(line);  // first: the line may be one of the queue's own, which moves below
    // A long queue doubles its room ahead of the model's growth rule, advised for large pages: the
    // lines then move fewer times and their room is filled with fewer page faults.
    constexpr int kLongQueue = 64000;
    if (t_MemN >= kLongQueue && static_cast<std::size_t>(t_MemN) >= t_Mem.capacity()) {
        try {
            t_Mem.reserve(t_Mem.capacity() * 2);
            platform::AdviseLargeBlock(t_Mem.data(), t_Mem.capacity() * sizeof(std::u16string));
        } catch (const std::exception&) {  // no room for the double: the growth rule's own step may fit
        }
    }
    GrowAppend(t_Mem, t_MemN) = std::move(copy);
}

void TJGdata::S_Comment(const std::u16string& s) {
    line_.assign(u"h#");
    AppendText(line_, s);
    SendMem(line_);
}

void TJGdata::StopJwwGaibu() {
    t_MemN = 0;
    std::vector<std::u16string>().swap(t_Mem);
}

bool TJGdata::SaveTempFile(const std::u16string& fn) {
    static const std::u16string kEmptyQueue[] = {u"hq"};
    const std::size_t n = rules::Used(t_MemN, t_Mem);
    std::span<const std::u16string> lines(kEmptyQueue);
    if (n > 0) lines = std::span<const std::u16string>(t_Mem.data(), n);
    const auto encoding = MojiCode ? platform::TextEncoding::Utf8 : platform::TextEncoding::Ansi;
    lastSave_ = SaveStatusOf(platform::WriteTextFile(fn, lines, encoding));
    if (lastSave_ == TSaveStatus::Ok) return false;
    // the host must not read its own selection back as commands: the file goes, or is emptied
    // where it cannot go; nothing more can be done when neither works
    platform::DiscardFile(fn);
    return false;
}

TSaveStatus SaveFileBytes(const std::u16string& path, std::string_view bytes) {
    return SaveStatusOf(platform::ReplaceFileBytes(path, bytes));
}

// ---- attribute commands

void TJGdata::S_Area() {
    SendLine(detail::NumberLine(u"hn ", {AreaX1, AreaY1, AreaX2, AreaY2}));
}

void TJGdata::S_LGrp(int lgrp) {
    if (!w_FlgLGrp && lgrp == w_LGrp) return;
    line_.assign(u"lg");
    AppendHex(line_, lgrp);
    SendMem(line_);
    w_LGrp = lgrp;
    w_FlgLGrp = false;
    w_FlgLay = true;  // the host resets the layer with the group
}

void TJGdata::S_Lay(int lay) {
    if (!w_FlgLay && lay == w_Lay) return;
    line_.assign(u"ly");
    AppendHex(line_, lay);
    SendMem(line_);
    w_Lay = lay;
    w_FlgLay = false;
}

void TJGdata::S_Col(int col, int mode) {
    if (mode == rules::kCompactMode) col = ColNo(col);
    if (!w_FlgCol && col == w_Col) return;
    line_.assign(u"lc");
    AppendInt(line_, col);
    SendMem(line_);
    w_Col = col;
    w_FlgCol = false;
    w_FlgSCol = false;
}

void TJGdata::S_Ltp(int ltp, int mode) {
    if (mode == rules::kCompactMode) ltp = LtpNo(ltp);
    if (!w_FlgLtp && ltp == w_Ltp) return;
    line_.assign(u"lt");
    AppendInt(line_, ltp);
    SendMem(line_);
    w_Ltp = ltp;
    w_FlgLtp = false;
}

void TJGdata::S_Wid(int wid) {
    if (!WidF) return;  // the host's file had no width: the host draws no widths
    wid = rules::Width(wid, CurWid);
    if (!w_FlgWid && wid == w_Wid) return;
    line_.assign(u"lw");
    AppendInt(line_, wid);
    SendMem(line_);
    w_Wid = wid;
    w_FlgWid = false;
}

void TJGdata::S_Mjs(int mjs, double mw, double mh, double md, int col, int mode) {
    if (mode == rules::kCompactMode) col = ColNo(col);
    const rules::TextType t = rules::CurrentIfOutside(*this, {mjs, mw, mh, md, col});
    mjs = t.mjs;
    mw = t.mw;
    mh = t.mh;
    md = t.md;
    col = t.col;
    const bool freeSize = mjs == 0;
    const bool sizeChanged = freeSize && (mw != w_MjsW || mh != w_MjsH || md != w_MjsD || col != w_MjsC);
    if (!w_FlgMjs && mjs == w_Mjs && !sizeChanged) return;
    if (freeSize) {
        line_.assign(u"cn0 ");
        AppendNums(line_, {mw, mh, md, static_cast<double>(col)});
        w_MjsW = mw;
        w_MjsH = mh;
        w_MjsD = md;
        w_MjsC = col;
    } else {
        line_.assign(u"cn");
        AppendInt(line_, mjs);
    }
    SendMem(line_);
    w_Mjs = mjs;
    w_FlgMjs = false;
}

void TJGdata::S_Mbs(int mbs) {
    mbs = rules::TextCode(mbs);
    if (!w_FlgMbs && mbs == w_Mbs) return;
    line_.assign(u"cc");
    AppendInt(line_, mbs);
    SendMem(line_);
    w_Mbs = mbs;
    w_FlgMbs = false;
}

void TJGdata::S_Font(const std::u16string& fnt) {
    std::u16string f = WithoutLineBreaks(fnt);
    if (rules::IsNoFont(f)) f = WithoutLineBreaks(CurFont);
    if (!w_FlgFont && f == w_Font) return;
    line_.assign(u"cn\"$");
    line_ += f;
    SendMem(line_);
    w_Font = std::move(f);
    w_FlgFont = false;
}

void TJGdata::S_PCol(int col, int mode) {
    if (mode == rules::kCompactMode) col = ColNo(col);
    if (!w_FlgPCol && col == w_PtCol) return;
    line_.assign(u"pn");
    AppendInt(line_, col);
    SendMem(line_);
    w_PtCol = col;
    w_FlgPCol = false;
}

void TJGdata::S_SCol(int col) {
    col = rules::SolidRgb(col);
    // the solid colour is a line colour with an RGB value: after any other colour it is sent again
    if (!w_FlgCol && w_Col == rules::kSolidColourPen && !w_FlgSCol && col == w_SlCol) return;
    line_.assign(u"lc");
    AppendInt(line_, rules::kSolidColourPen);
    line_.push_back(u' ');
    AppendInt(line_, col);
    SendMem(line_);
    w_SlCol = col;
    w_FlgSCol = false;
    w_Col = rules::kSolidColourPen;
    w_FlgCol = false;
}

void TJGdata::S_SColRGB(int r, int g, int b) {
    S_SCol(MyFunc::MakeRGB(rules::RgbComponent(r), rules::RgbComponent(g), rules::RgbComponent(b)));
}

void TJGdata::S_Attr(int att) {
    constexpr std::u16string_view kLines[] = {u"z1", u"z2", u"z3", u"z4", u"z5"};
    const int bits = rules::AttrBits(att);  // "z5" includes "z4"
    for (int k = 0; k < 5; ++k) {
        if ((bits & 1 << k) != 0) SendLine(kLines[k]);
    }
}

void TJGdata::S_Attr(bool at1, bool at2, bool at3, bool at4, bool at5) {
    S_Attr(int{at1} | int{at2} << 1 | int{at3} << 2 | int{at4} << 3 | int{at5} << 4);
}

void TJGdata::S_Attr(int at1, int at2, int at3, int at4, int at5) {
    S_Attr(at1 != 0, at2 != 0, at3 != 0, at4 != 0, at5 != 0);
}

}  // namespace JwwGaibu
