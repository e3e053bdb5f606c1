// JwwGaibu: the host's exchange file as a model, its reader, the command writer,
// the entity builder and the whole-model writer.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace JwwGaibu {

// The attribute block every entity carries.
struct TJwwEntAttr {
    int IPNo = 0;  // indicated point the entity was picked with, 0 for none
    int LGrp = 0;  // layer group 0..15
    int Lay = 0;   // layer 0..15
    int Col = 0;   // pen colour number
    int Ltp = 0;   // line type number
    int Wid = 0;   // line width
    int Attr = 0;  // attribute bits 1, 2, 4, 8, 16
};

// One entry of the entity order index.
struct TJwwEntNo {
    int yn = 0;  // entity kind 1..15
    int no = 0;  // index in the list of that kind
};

struct TJwwIndPoint {
    bool flg = false;  // the host gave this point
    double x = 0.0;
    double y = 0.0;
    int sta = 0;  // suffix code 0..4
};

struct TJwwMojisyu {
    double W = 0.0;  // character width
    double H = 0.0;  // character height
    double D = 0.0;  // character spacing
    int C = 0;       // pen colour number
};

struct TJwwPLine {
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

struct TJwwEntLine {
    TJwwEntAttr att;
    int CrvNo = 0;  // polyline number, 0 for a line on its own
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

struct TJwwEntCircle {
    TJwwEntAttr att;
    double cx = 0.0, cy = 0.0, cr = 0.0;
};

struct TJwwEntArc {
    TJwwEntAttr att;
    double cx = 0.0, cy = 0.0, cr = 0.0, sa = 0.0, ea = 0.0, he = 0.0, ka = 0.0;
};

struct TJwwEntText {
    TJwwEntAttr att;
    int no = 0;  // text kind 0..9
    int cc = 0;  // text code 0..8
    int cn = 0;  // text type 1..10, otherwise a free size
    double mw = 0.0, mh = 0.0, md = 0.0;
    double x1 = 0.0, y1 = 0.0;  // reference point
    double x2 = 0.0, y2 = 0.0;  // direction of the baseline
    std::u16string fo;          // font
    std::u16string st;          // the text
};

struct TJwwEntPnt {
    TJwwEntAttr att;
    double px = 0.0, py = 0.0;
};

struct TJwwEntMark {
    TJwwEntAttr att;
    double px = 0.0, py = 0.0, bai = 0.0, ang = 0.0;
    int cod = 0;
};

struct TJwwEntDim {
    TJwwEntAttr att;
    TJwwEntLine lin;
    TJwwEntText txt;
};

struct TJwwEntBlk {
    TJwwEntAttr att;
    double px = 0.0, py = 0.0;
    std::u16string nam;
};

struct TJwwEntSld2 {
    TJwwEntAttr att;
    int Color = 0;  // RGB value
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

struct TJwwEntSld3 {
    TJwwEntAttr att;
    int Color = 0;
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0, x3 = 0.0, y3 = 0.0;
};

struct TJwwEntSld4 {
    TJwwEntAttr att;
    int Color = 0;
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0, x3 = 0.0, y3 = 0.0, x4 = 0.0, y4 = 0.0;
};

struct TJwwEntSldC {
    TJwwEntAttr att;
    int Color = 0;
    double cx = 0.0, cy = 0.0, cr = 0.0, he = 0.0, ka = 0.0, sa = 0.0, da = 0.0;
    int fl = 0;
};

struct TJwwEntSldD {
    TJwwEntAttr att;
    int Color = 0;
    double cx = 0.0, cy = 0.0, cr = 0.0, he = 0.0, ka = 0.0, sa = 0.0, da = 0.0, ri = 0.0;
};

// Entity kind numbers as EntNo stores them.
enum EntKind : int {
    kKindLine = 1, kKindCircle, kKindArc, kKindText, kKindPoint, kKindMark, kKindDim, kKindBlock,
    kKindSolid2, kKindSolid3, kKindSolid4, kKindSolidC, kKindSolidE, kKindSolidO, kKindSolidG,
};

// The growth rule of EntNo, the entity lists and t_Mem: the count goes up by one and,
// at counts 1, 1001, 2001, ..., the list grows by a block of 1000. Returns the new entry.
template <class T>
T& GrowAppend(std::vector<T>& list, int& count) {
    ++count;
    const auto n = static_cast<std::size_t>(count);
    if (count % 1000 == 1) {
        list.resize(n + 999);
    } else if (list.size() < n) {  // a count a caller set by hand: never write past the end
        list.resize((n + 999) / 1000 * 1000);
    }
    return list[n - 1];
}

struct TokenLine;  // gaibu/Tokenizer.h: the tokens of one line

// How the last OpenTempFile went (an addition beyond the host's interface, for front ends that
// report failures; OpenTempFile itself still returns false in every case). Every status but Ok
// and NotFound means a file is there that could not be read; the model may then hold some of
// its lines, so a front end writes nothing from it.
enum class TReadStatus {
    Ok,           // read whole; bytes that did not decode became U+FFFD
    NotFound,     // nothing at the path: the model keeps what it held
    IoError,      // the file could not be opened or read whole
    NotAFile,     // a folder, a FIFO, a device: never read
    NoAccess,     // no right to read it
    OutOfMemory,  // too large to hold, or memory ran out while reading
    NoConverter,  // the ANSI code page's converter cannot be loaded
};

// How the last SaveTempFile went (an addition beyond the host's interface, as TReadStatus).
// On a failure the file of that name is deleted, so the host never reads its selection back.
enum class TSaveStatus {
    NotSaved,     // no save yet
    Ok,           // the file holds the queue
    OpenFailed,   // no file could be created there: no such folder, a name too long
    IoError,      // writing, flushing or renaming failed
    NoSpace,      // the disk or the quota is full
    NoAccess,     // no right to write there
    NotAFile,     // the target is a folder or another kind of file
    OutOfMemory,  // memory ran out while encoding
    NoConverter,  // the ANSI code page's converter cannot be loaded
};

class TJGdata {
public:
    TJGdata();   // Create: every field zero, then DataInit
    ~TJGdata();  // Destroy: DataFree
    TJGdata(const TJGdata&) = delete;
    TJGdata& operator=(const TJGdata&) = delete;

private:
    // Reader state, command writer's last-written values and force flags, builder attributes.
    bool w_FlgLGrp = false, w_FlgLay = false, w_FlgCol = false, w_FlgLtp = false, w_FlgWid = false,
         w_FlgMjs = false, w_FlgMbs = false, w_FlgFont = false, w_FlgPCol = false, w_FlgSCol = false;
    int w_IPNo = 0, w_LGrp = 0, w_Lay = 0, w_Col = 0, w_Ltp = 0, w_Wid = 0, w_Mjs = 0;
    double w_MjsW = 0.0, w_MjsH = 0.0, w_MjsD = 0.0;
    int w_MjsC = 0, w_Mbs = 0;
    std::u16string w_Font;
    int w_Attr = 0, w_CrvNo = 0;
    bool w_CrvFl = false, w_DimFl = false;
    int w_PtCol = 0, w_SlCol = 0;

public:
    bool MojiCode = false;  // the host's file began with the UTF-8 mark; selects the output encoding
    double Jikukaku = 0.0;  // axis angle in degrees
    std::u16string ZumenFile;
    std::array<double, 16> LGrpScale{};
    double ZumenXsize = 0.0;
    double ZumenYsize = 0.0;
    std::array<TJwwMojisyu, 11> Mojisyu{};  // 1..10; element 0 unused
    std::array<int, 357> RGB{};             // 1..356; element 0 unused; DataInit leaves it alone
    bool Zusun = false;
    double AreaX1 = 0.0, AreaY1 = 0.0, AreaX2 = 0.0, AreaY2 = 0.0;
    int CurLGrp = 0, CurLay = 0, CurCol = 0, CurLtp = 0, CurWid = 0, CurMjs = 0;
    double CurMjsW = 0.0, CurMjsH = 0.0, CurMjsD = 0.0;
    int CurMjsC = 0;
    std::u16string CurFont;
    std::vector<TJwwIndPoint> IPoints;  // 100 entries; entry n is point number n
    int IPointN = 0;
    bool WidF = false;
    std::vector<int> LGrpStat;             // 16
    std::vector<std::u16string> LGrpName;  // 16
    std::vector<int> LayStat;              // 256, group * 16 + layer
    std::vector<std::u16string> LayName;   // 256
    int EntN = 0;
    std::vector<TJwwEntNo> EntNo;
    int EntLineN = 0;
    std::vector<TJwwEntLine> EntLine;
    TJwwEntLine EntSunLine;  // the line of a dimension being read
    int EntCircN = 0;
    std::vector<TJwwEntCircle> EntCirc;
    int EntArcN = 0;
    std::vector<TJwwEntArc> EntArc;
    int EntTextN = 0;
    std::vector<TJwwEntText> EntText;
    int EntPntN = 0;
    std::vector<TJwwEntPnt> EntPnt;
    int EntMarkN = 0;
    std::vector<TJwwEntMark> EntMark;
    int EntDimN = 0;
    std::vector<TJwwEntDim> EntDim;
    int EntBlkN = 0;
    std::vector<TJwwEntBlk> EntBlk;
    int EntSld2N = 0;
    std::vector<TJwwEntSld2> EntSld2;
    int EntSld3N = 0;
    std::vector<TJwwEntSld3> EntSld3;
    int EntSld4N = 0;
    std::vector<TJwwEntSld4> EntSld4;
    int EntSldCN = 0;
    std::vector<TJwwEntSldC> EntSldC;
    int EntSldEN = 0;
    std::vector<TJwwEntSldC> EntSldE;
    int EntSldON = 0;
    std::vector<TJwwEntSldD> EntSldO;
    int EntSldGN = 0;
    std::vector<TJwwEntSldD> EntSldG;
    int t_MemN = 0;
    std::vector<std::u16string> t_Mem;  // the command queue
    int t_PLineN = 0;
    std::vector<TJwwPLine> t_PLine;
    int aCol = 0;   // RGB mirror of the builder's pen or point colour
    int aSCol = 0;  // RGB mirror of the builder's solid colour

    // ---- model
    void DataInit();  // every field but RGB back to its default, lists emptied
    void DataFree();  // releases the arrays; counts stay as they were
    void CopyEntAttr(TJwwEntAttr& a1, const TJwwEntAttr& a2);

    // ---- reader
    bool OpenTempFile(const std::u16string& fn);  // reads the host's exchange file; false in every case

    // ---- command writer: queue and output file
    void S_Init();                              // force flags on, last-written values to defaults
    void SendMem(const std::u16string& s);      // appends one line to the queue
    void S_Comment(const std::u16string& s);    // "h#" and the text
    void StopJwwGaibu();                        // discards the queue
    bool SaveTempFile(const std::u16string& fn);  // writes the queue; false in every case

    // ---- beyond the host's interface: how the last file operations went
    TReadStatus LastReadStatus() const { return lastRead_; }  // of OpenTempFile
    TSaveStatus LastSaveStatus() const { return lastSave_; }  // of SaveTempFile

    // ---- command writer: attributes
    void S_Area();
    void S_LGrp(int lgrp);
    void S_Lay(int lay);
    void S_Col(int col, int mode);
    void S_Ltp(int ltp, int mode);
    void S_Wid(int wid);
    void S_Mjs(int mjs, double mw, double mh, double md, int col, int mode);
    void S_Mbs(int mbs);
    void S_Font(const std::u16string& fnt);
    void S_PCol(int col, int mode);
    void S_SCol(int col);
    void S_SColRGB(int r, int g, int b);
    void S_Attr(int att);
    void S_Attr(bool at1, bool at2, bool at3, bool at4, bool at5);
    void S_Attr(int at1, int at2, int at3, int at4, int at5);

    // ---- command writer: entities
    void S_Line(double x1, double y1, double x2, double y2);
    void S_PLineStart();
    void S_PLineEnd();
    void S_PLineReset();
    void S_PLineSet(double px1, double py1, double px2, double py2);
    void S_PLine();
    void S_Ten(double x, double y);
    void S_Mark(double x, double y, double bai, double ang, int cod);
    void S_Circle(double x, double y, double r);
    void S_Arc(double x, double y, double r, double sa, double ea, double h, double ka);
    void S_Text(int no, double x1, double y1, double x2, double y2, const std::u16string& m);
    void S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2,
               double ty2, const std::u16string& m);
    void S_Solid2(double x1, double y1, double x2, double y2);
    void S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3);
    void S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                  double y4);
    void S_SolidC(double x, double y, double r, double h, double ka, double sa, double da, int cod);
    void S_SolidD(double x, double y, double r, double h, double ka, double sa, double da, int cod);
    void S_SolidO(double x, double y, double r, double h, double ka, double sa, double da, double ri);
    void S_SolidG(double x, double y, double r, double h, double ka, double sa, double da, double ri);

    // ---- builder: attributes of added entities
    void A_LGrp(int lgrp);
    void A_Lay(int lay);
    void A_Col(int col, int mode);
    void A_Ltp(int ltp, int mode);
    void A_Wid(int wid);
    void A_Mjs(int mjs, double mw, double mh, double md, int col, int mode);
    void A_Mbs(int mbs);
    void A_Font(const std::u16string& fnt);
    void A_PCol(int col, int mode);
    void A_SCol(int col);
    void A_SColRGB(int r, int g, int b);
    void A_Attr(int att);

    // ---- builder: entities, with the current attributes or with explicit ones
    void A_Line(double ax1, double ay1, double ax2, double ay2);
    void A_Line(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2);
    void A_Ten(double ax, double ay);
    void A_Ten(const TJwwEntAttr& at, double ax, double ay);
    void A_Mark(double ax, double ay, double abai, double aang, int acod);
    void A_Mark(const TJwwEntAttr& at, double ax, double ay, double abai, double aang, int acod);
    void A_Circle(double ax, double ay, double ar);
    void A_Circle(const TJwwEntAttr& at, double ax, double ay, double ar);
    void A_Arc(double ax, double ay, double ar, double asa, double aea, double ah, double aka);
    void A_Arc(const TJwwEntAttr& at, double ax, double ay, double ar, double asa, double aea,
               double ah, double aka);
    void A_Text(int ano, double ax1, double ay1, double ax2, double ay2, const std::u16string& am);
    void A_Text(const TJwwEntAttr& at, int ano, double ax1, double ay1, double ax2, double ay2,
                const std::u16string& am);
    void A_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2,
               double ty2, const std::u16string& m);
    void A_Dim(const TJwwEntAttr& at, double lx1, double ly1, double lx2, double ly2, double tx1,
               double ty1, double tx2, double ty2, const std::u16string& m);
    void A_Solid2(double ax1, double ay1, double ax2, double ay2);
    void A_Solid2(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2);
    void A_Solid3(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3);
    void A_Solid3(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2, double ax3,
                  double ay3);
    void A_Solid4(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3, double ax4,
                  double ay4);
    void A_Solid4(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2, double ax3,
                  double ay3, double ax4, double ay4);
    void A_SolidC(double ax, double ay, double ar, double ah, double aka, double asa, double ada, int acod);
    void A_SolidC(const TJwwEntAttr& at, double ax, double ay, double ar, double ah, double aka,
                  double asa, double ada, int acod);
    void A_SolidD(double ax, double ay, double ar, double ah, double aka, double asa, double ada, int acod);
    void A_SolidD(const TJwwEntAttr& at, double ax, double ay, double ar, double ah, double aka,
                  double asa, double ada, int acod);
    void A_SolidO(double ax, double ay, double ar, double ah, double aka, double asa, double ada, double ari);
    void A_SolidO(const TJwwEntAttr& at, double ax, double ay, double ar, double ah, double aka,
                  double asa, double ada, double ari);
    void A_SolidG(double ax, double ay, double ar, double ah, double aka, double asa, double ada, double ari);
    void A_SolidG(const TJwwEntAttr& at, double ax, double ay, double ar, double ah, double aka,
                  double asa, double ada, double ari);

    // ---- whole-model writer (a1..a8: overrides, -1 keeps each entity's own value)
    void S_EntAll(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8);
    void S_EntAllp(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8);

private:
    void AddEntNo(int kind, int index);
    void GetEntAttr(TJwwEntAttr& att);
    // A new entity, as the reader and the builder add one: its index entry, its list entry by
    // the growth rule, and the current attributes.
    template <class T>
    T& AddEnt(int kind, std::vector<T>& list, int& count);
    void SetEntTextType(TJwwEntText& t);  // text code, type, size and colour of a new text

    TReadStatus lastRead_ = TReadStatus::NotFound;
    TSaveStatus lastSave_ = TSaveStatus::NotSaved;

    // ---- reader internals
    void ReadTempLine(std::u16string_view line, TokenLine& t);  // t: token scratch reused per line
    bool ReadRecord(const TokenLine& t);  // every record but "file=" and bare lines; false if none took it
    bool ReadHeader(const TokenLine& t);  // "hk" to "hrgb"
    void ReadLayerName(const TokenLine& t, bool group);  // "lgn", "lyn"
    void ReadLayerGroup(const TokenLine& t);             // "lg"
    void ReadLayer(const TokenLine& t);                  // "ly"
    void ReadPen(const TokenLine& t);                    // "lc", "lt", "lw"
    void ReadTextType(const TokenLine& t);               // "cn"
    void ReadIndicatedPoint(const TokenLine& t);         // "hp"
    void ReadPickedPoint(std::u16string_view t0);        // "hhp"
    bool ReadEntity(const TokenLine& t);                 // "ci" to "sg"
    void ReadBareLine(const TokenLine& t);
    void ReadText(int kind, const TokenLine& t);
    void ReadDimension(const TokenLine& t);
    void ReadSolid(const TokenLine& t);
    void FillText(TJwwEntText& e, int kind, const TokenLine& t);
    void EndEntity();  // attribute bits and picked point apply to one entity; grouping closes

    // ---- command writer internals
    int ColNo(int col) const;     // compact colour to pen colour number; 0 and below: CurCol
    int LtpNo(int ltp) const;     // compact line type to the host's number; 0 and below: CurLtp
    int ColToRGB(int col) const;  // RGB value of a pen colour number, 0 when unknown

    std::u16string line_;  // the command being built; keeps its room from line to line
    void LineStart(std::u16string_view head);         // line_ := head
    void LineNums(std::initializer_list<double> xs);  // by DToStr, separated by single blanks
    void LineInt(int i);                              // i by IToStr
    void LineText(std::u16string_view s);             // s without CR and LF, so it stays one line
    void LineQueue();                                 // queues line_ as the next command
    void TextLine(std::u16string_view code, double x1, double y1, double x2, double y2,
                  std::u16string_view m);             // code, four numbers, a blank, '"', the text

    // ---- builder internals

    // ---- whole-model writer internals
    // Position pos of EntNo names an existing entity of its kind (a stale or corrupt entry does not).
    bool EntAt(int pos) const;
    // The line at position pos of EntNo, or nullptr when that position holds no line.
    const TJwwEntLine* EntLineAt(int pos) const;
    // The writer of the entity at position pos; blocks and unknown kinds write nothing.
    void S_EntOne(int pos, int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8);
    void S_EntLayer(const TJwwEntAttr& att, int a1, int a2);
    void S_EntPen(const TJwwEntAttr& att, int a3, int a4, int a5);  // line colour, line type, width
    void S_EntTextType(const TJwwEntText& t, int a6);
    void S_EntSolidColour(const TJwwEntAttr& att, int color, int a3, int a8);
    void S_EntLine(int i, int a1, int a2, int a3, int a4, int a5);
    // next: position of the polyline's next line, or -1; openCrv: the curve open in the queue, 0 for none.
    void S_EntLineP(int i, int next, int& openCrv, int a1, int a2, int a3, int a4, int a5);
    void S_EntCirc(int i, int a1, int a2, int a3, int a4, int a5);
    void S_EntArc(int i, int a1, int a2, int a3, int a4, int a5);
    void S_EntText(int i, int a1, int a2, int a6, int a7);
    void S_EntPnt(int i, int a1, int a2, int a3, int a5);
    void S_EntMark(int i, int a1, int a2, int a3, int a5);
    void S_EntDim(int i, int a1, int a2, int a3, int a4, int a5, int a6, int a7);
    void S_EntSld2(int i, int a1, int a2, int a3, int a5, int a8);
    void S_EntSld3(int i, int a1, int a2, int a3, int a8);
    void S_EntSld4(int i, int a1, int a2, int a3, int a8);
    void S_EntSldC(int i, int a1, int a2, int a3, int a8);
    void S_EntSldE(int i, int a1, int a2, int a3, int a5, int a8);
    void S_EntSldO(int i, int a1, int a2, int a3, int a8);
    void S_EntSldG(int i, int a1, int a2, int a3, int a8);
};

template <class T>
T& TJGdata::AddEnt(int kind, std::vector<T>& list, int& count) {
    AddEntNo(kind, count);
    T& e = GrowAppend(list, count);
    GetEntAttr(e.att);
    return e;
}

}  // namespace JwwGaibu
