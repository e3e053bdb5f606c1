// JwwGaibu: the host's exchange file as a model, its reader, the command writer,
// the entity builder and the whole-model writer.
//
// A run goes: construct a TJGdata, OpenTempFile the host's file, S_Init, then any mix of
// commands (S_), additions (A_) and S_EntAll or S_EntAllp, then SaveTempFile; destroy it last.
// - SaveTempFile replaces the file atomically; when the save fails, the exchange file is deleted,
//   so the host never takes a half-written or stale command list.
// - CR and LF are dropped from fonts, texts and comments, so each command stays one line.
// - Failures are silent: nothing throws, bad input is normalised or dropped, the file
//   operations report nothing (their results are always false).
// - One object serves one thread; distinct objects share nothing.
#pragma once

#include <array>
#include <cstddef>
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

    bool operator==(const TJwwEntAttr&) const = default;  // every field equal
};

// One entry of the entity order index.
struct TJwwEntNo {
    int yn = 0;  // entity kind 1..15
    int no = 0;  // index in the list of that kind

    bool operator==(const TJwwEntNo&) const = default;  // every field equal
};

// One point the user indicated in the host.
struct TJwwIndPoint {
    bool flg = false;  // the host gave this point
    double x = 0.0;  // where
    double y = 0.0;
    int sta = 0;  // suffix code 0..4

    bool operator==(const TJwwIndPoint&) const = default;  // every field equal
};

// One of the host's ten numbered text types.
struct TJwwMojisyu {
    double W = 0.0;  // character width
    double H = 0.0;  // character height
    double D = 0.0;  // character spacing
    int C = 0;       // pen colour number

    bool operator==(const TJwwMojisyu&) const = default;  // every field equal
};

// One segment of a polyline collected by S_PLineSet.
struct TJwwPLine {
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;  // from (x1, y1) to (x2, y2)

    bool operator==(const TJwwPLine&) const = default;  // every field equal
};

// A line; lines with the same CrvNo above 0 form one polyline.
struct TJwwEntLine {
    TJwwEntAttr att;  // attributes
    int CrvNo = 0;  // polyline number, 0 for a line on its own
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;  // end points

    bool operator==(const TJwwEntLine&) const = default;  // every field equal
};

// A circle: centre and radius.
struct TJwwEntCircle {
    TJwwEntAttr att;  // attributes
    double cx = 0.0, cy = 0.0, cr = 0.0;  // centre and radius

    bool operator==(const TJwwEntCircle&) const = default;  // every field equal
};

// An arc or ellipse: centre, radius, start and end angle, flatness, tilt.
struct TJwwEntArc {
    TJwwEntAttr att;  // attributes
    double cx = 0.0, cy = 0.0, cr = 0.0;  // centre and radius
    double sa = 0.0, ea = 0.0;            // start and end angle
    double he = 0.0, ka = 0.0;            // flatness and tilt

    bool operator==(const TJwwEntArc&) const = default;  // every field equal
};

// A text with its size, font and direction.
struct TJwwEntText {
    TJwwEntAttr att;  // attributes
    int no = 0;  // text kind 0..9
    int cc = 0;  // text code 0..8
    int cn = 0;  // text type 1..10, otherwise a free size
    double mw = 0.0, mh = 0.0, md = 0.0;  // character width, height, spacing
    double x1 = 0.0, y1 = 0.0;  // reference point
    double x2 = 0.0, y2 = 0.0;  // direction of the baseline
    std::u16string fo;          // font
    std::u16string st;          // the text

    bool operator==(const TJwwEntText&) const = default;  // every field equal
};

// A point.
struct TJwwEntPnt {
    TJwwEntAttr att;  // attributes
    double px = 0.0, py = 0.0;  // where

    bool operator==(const TJwwEntPnt&) const = default;  // every field equal
};

// A mark: a point with a scale, an angle and a mark code.
struct TJwwEntMark {
    TJwwEntAttr att;  // attributes
    double px = 0.0, py = 0.0, bai = 0.0, ang = 0.0;  // point, scale, angle
    int cod = 0;                                      // mark code -7..11

    bool operator==(const TJwwEntMark&) const = default;  // every field equal
};

// A dimension: its line and its text.
struct TJwwEntDim {
    TJwwEntAttr att;  // attributes
    TJwwEntLine lin;  // the dimension line
    TJwwEntText txt;  // its text

    bool operator==(const TJwwEntDim&) const = default;  // every field equal
};

// A block reference: insertion point and block name; never written back.
struct TJwwEntBlk {
    TJwwEntAttr att;  // attributes
    double px = 0.0, py = 0.0;  // insertion point
    std::u16string nam;         // block name

    bool operator==(const TJwwEntBlk&) const = default;  // every field equal
};

// A solid given by two points.
struct TJwwEntSld2 {
    TJwwEntAttr att;  // attributes
    int Color = 0;  // RGB value
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;  // the two points

    bool operator==(const TJwwEntSld2&) const = default;  // every field equal
};

// A triangular solid.
struct TJwwEntSld3 {
    TJwwEntAttr att;  // attributes
    int Color = 0;  // RGB value
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0, x3 = 0.0, y3 = 0.0;  // corners

    bool operator==(const TJwwEntSld3&) const = default;  // every field equal
};

// A quadrilateral solid.
struct TJwwEntSld4 {
    TJwwEntAttr att;  // attributes
    int Color = 0;  // RGB value
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0, x3 = 0.0, y3 = 0.0, x4 = 0.0, y4 = 0.0;  // corners

    bool operator==(const TJwwEntSld4&) const = default;  // every field equal
};

// A circular solid with a code ("sc", "se").
struct TJwwEntSldC {
    TJwwEntAttr att;  // attributes
    int Color = 0;  // RGB value
    double cx = 0.0, cy = 0.0, cr = 0.0, he = 0.0, ka = 0.0, sa = 0.0, da = 0.0;  // centre, radius, flatness, tilt, angles
    int fl = 0;  // the code

    bool operator==(const TJwwEntSldC&) const = default;  // every field equal
};

// A circular solid with an inner radius ("so", "sg").
struct TJwwEntSldD {
    TJwwEntAttr att;  // attributes
    int Color = 0;  // RGB value
    double cx = 0.0, cy = 0.0, cr = 0.0, he = 0.0, ka = 0.0, sa = 0.0, da = 0.0, ri = 0.0;  // ri: inner radius

    bool operator==(const TJwwEntSldD&) const = default;  // every field equal
};

// Entity kind numbers as EntNo stores them.
enum EntKind : int {
    kKindLine = 1, kKindCircle, kKindArc, kKindText, kKindPoint, kKindMark, kKindDim, kKindBlock,
    kKindSolid2, kKindSolid3, kKindSolid4, kKindSolidC, kKindSolidE, kKindSolidO, kKindSolidG,
};

// The growth rule of EntNo, the entity lists and t_Mem: the count goes up by one and,
// at counts 1, 1001, 2001, ..., the list grows by a block of 1000. Returns the new entry.
// A count set by hand below 0 starts again at 0; one beyond the list grows the list to hold it.
template <class T>
T& GrowAppend(std::vector<T>& list, int& count) {
    if (count < 0) count = 0;
    ++count;
    const auto n = static_cast<std::size_t>(count);
    if (count % 1000 == 1) {
        list.resize(n + 999);
    } else if (list.size() < n) {
        list.resize((n + 999) / 1000 * 1000);
    }
    return list[n - 1];
}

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
    NameTooLong,  // the path is longer than the system takes: what is there cannot be told
    LinkLoop,     // symbolic links that lead back to themselves
    InUse,        // another program holds the file and shares it with none
};

// How the last SaveTempFile went (an addition beyond the host's interface, as TReadStatus).
// On a failure the file of that name is deleted (emptied in place where it cannot be deleted),
// so the host never reads its selection back.
enum class TSaveStatus {
    NotSaved,     // no save yet
    Ok,           // the file holds the queue
    OpenFailed,   // no file could be created there, for a reason not listed here
    IoError,      // writing, flushing or renaming failed
    NoSpace,      // the disk or the quota is full
    NoAccess,     // no right to write there
    NotAFile,     // the target is a folder or another kind of file
    OutOfMemory,  // memory ran out while encoding
    NoConverter,  // the ANSI code page's converter cannot be loaded
    NoFolder,     // the file's folder is missing
    NameTooLong,  // the path is longer than the system takes
    LinkLoop,     // the path is a symbolic link that leads back to itself: never replaced
    InUse,        // another program holds the file and shares it with none
};

// A few words for a status, for a message that names the file: "no space left on the disk".
const char* StatusText(TReadStatus status);
const char* StatusText(TSaveStatus status);

// Replaces the file at path with bytes whole, as SaveTempFile replaces the exchange file: a
// temporary file beside it, flushed and renamed over it. Ok, or what failed (StatusText gives its
// words); unlike SaveTempFile a failure leaves the file as it was. For a tool's other files.
TSaveStatus SaveFileBytes(const std::u16string& path, std::string_view bytes);

namespace detail {
class Reader;  // OpenTempFile's steps (gaibu/Reader.cpp)
}

// The exchange object: the host's drawing data as read, the command queue, and the builder.
class TJGdata {
public:
    TJGdata();   // Create: every field zero, then DataInit
    ~TJGdata();  // Destroy: DataFree
    TJGdata(const TJGdata&) = delete;             // the object owns what it holds: no copies
    TJGdata& operator=(const TJGdata&) = delete;  // nor assignment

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
    std::u16string ZumenFile;               // the drawing's file name ("file=")
    std::array<double, 16> LGrpScale{};     // scale of each layer group
    double ZumenXsize = 0.0;                // sheet width
    double ZumenYsize = 0.0;                // sheet height
    std::array<TJwwMojisyu, 11> Mojisyu{};  // 1..10; element 0 unused
    std::array<int, 357> RGB{};             // 1..356; element 0 unused; DataInit leaves it alone
    bool Zusun = false;                     // the host's file carried "bz"
    double AreaX1 = 0.0, AreaY1 = 0.0, AreaX2 = 0.0, AreaY2 = 0.0;  // a rectangle ("hn")
    int CurLGrp = 0, CurLay = 0, CurCol = 0, CurLtp = 0, CurWid = 0, CurMjs = 0;  // the host's current values
    double CurMjsW = 0.0, CurMjsH = 0.0, CurMjsD = 0.0;  // the host's free text size
    int CurMjsC = 0;                                     // and its colour
    std::u16string CurFont;                              // the host's current font
    std::vector<TJwwIndPoint> IPoints;  // 100 entries; entry n is point number n
    int IPointN = 0;                    // points the host gave
    bool WidF = false;                  // the host's file carried a width: S_Wid writes widths
    std::vector<int> LGrpStat;             // state of each of the 16 layer groups
    std::vector<std::u16string> LGrpName;  // name of each layer group
    std::vector<int> LayStat;              // state of each of the 256 layers, group * 16 + layer
    std::vector<std::u16string> LayName;   // name of each layer, group * 16 + layer
    int EntN = 0;                  // entries of EntNo
    std::vector<TJwwEntNo> EntNo;  // every entity in the order it was read or added
    int EntLineN = 0;  // entries of EntLine in use
    std::vector<TJwwEntLine> EntLine;  // lines
    TJwwEntLine EntSunLine;  // the line of a dimension being read
    int EntCircN = 0;  // entries of EntCirc in use
    std::vector<TJwwEntCircle> EntCirc;  // circles
    int EntArcN = 0;  // entries of EntArc in use
    std::vector<TJwwEntArc> EntArc;  // arcs
    int EntTextN = 0;  // entries of EntText in use
    std::vector<TJwwEntText> EntText;  // texts
    int EntPntN = 0;  // entries of EntPnt in use
    std::vector<TJwwEntPnt> EntPnt;  // points
    int EntMarkN = 0;  // entries of EntMark in use
    std::vector<TJwwEntMark> EntMark;  // marks
    int EntDimN = 0;  // entries of EntDim in use
    std::vector<TJwwEntDim> EntDim;  // dimensions
    int EntBlkN = 0;  // entries of EntBlk in use
    std::vector<TJwwEntBlk> EntBlk;  // block references
    int EntSld2N = 0;  // entries of EntSld2 in use
    std::vector<TJwwEntSld2> EntSld2;  // solids of two points
    int EntSld3N = 0;  // entries of EntSld3 in use
    std::vector<TJwwEntSld3> EntSld3;  // triangular solids
    int EntSld4N = 0;  // entries of EntSld4 in use
    std::vector<TJwwEntSld4> EntSld4;  // quadrilateral solids
    int EntSldCN = 0;  // entries of EntSldC in use
    std::vector<TJwwEntSldC> EntSldC;  // circular solids "sc"
    int EntSldEN = 0;  // entries of EntSldE in use
    std::vector<TJwwEntSldC> EntSldE;  // circular solids "se"
    int EntSldON = 0;  // entries of EntSldO in use
    std::vector<TJwwEntSldD> EntSldO;  // circular solids "so"
    int EntSldGN = 0;  // entries of EntSldG in use
    std::vector<TJwwEntSldD> EntSldG;  // circular solids "sg"
    int t_MemN = 0;  // lines of t_Mem in use
    std::vector<std::u16string> t_Mem;  // the command queue
    int t_PLineN = 0;  // segments of t_PLine in use
    std::vector<TJwwPLine> t_PLine;  // segments collected for S_PLine
    int aCol = 0;   // RGB mirror of the builder's pen or point colour
    int aSCol = 0;  // RGB mirror of the builder's solid colour

    // ---- model
    void DataInit();  // every field but RGB back to its default, lists emptied
    void DataFree();  // releases the arrays; counts stay as they were
    void CopyEntAttr(TJwwEntAttr& a1, const TJwwEntAttr& a2);  // a1 := a2

    // ---- reader
    bool OpenTempFile(const std::u16string& fn);  // reads the host's exchange file; false in every case

    // ---- command writer: queue and output file
    void S_Init();                                // force flags on, last-written values to defaults
    void SendMem(const std::u16string& s);        // appends one line to the queue
    void S_Comment(const std::u16string& s);      // "h#" and the text
    void StopJwwGaibu();                          // discards the queue
    bool SaveTempFile(const std::u16string& fn);  // writes the queue ("hq" when empty); false in every case

    // ---- beyond the host's interface: how the last file operations went
    TReadStatus LastReadStatus() const { return lastRead_; }  // of OpenTempFile
    TSaveStatus LastSaveStatus() const { return lastSave_; }  // of SaveTempFile

    // ---- command writer: attributes (mode 1 translates compact colour and line-type numbers;
    // each command is written only when its value changed or S_Init forced it)
    void S_Area();                   // "hn" and the Area rectangle
    void S_LGrp(int lgrp);           // layer group, in hexadecimal; forces the next layer
    void S_Lay(int lay);             // layer, in hexadecimal
    void S_Col(int col, int mode);   // line colour
    void S_Ltp(int ltp, int mode);   // line type
    void S_Wid(int wid);             // line width, only when the host's file had one; -1: CurWid
    void S_Mjs(int mjs, double mw, double mh, double md, int col, int mode);  // text type; 0: free size
    void S_Mbs(int mbs);                       // text code 0..8
    void S_Font(const std::u16string& fnt);    // font; empty or "<>": CurFont
    void S_PCol(int col, int mode);            // point colour
    void S_SCol(int col);                      // solid colour, an RGB value
    void S_SColRGB(int r, int g, int b);       // solid colour from its components 0..255
    void S_Attr(int att);                      // attribute bits 1, 2, 4, 8, 16 as "z1" to "z5"
    void S_Attr(bool at1, bool at2, bool at3, bool at4, bool at5);  // the same, flag by flag
    void S_Attr(int at1, int at2, int at3, int at4, int at5);       // the same, non-zero for set

    // ---- command writer: entities (a degenerate shape is dropped without a word)
    void S_Line(double x1, double y1, double x2, double y2);  // a line
    void S_PLineStart();                                      // "pl": the lines up to "#" are one polyline
    void S_PLineEnd();                                        // "#"
    void S_PLineReset();                                      // empties the collected segments
    void S_PLineSet(double px1, double py1, double px2, double py2);  // collects one segment
    void S_PLine();                                           // writes the collected segments
    void S_Ten(double x, double y);                           // a point
    void S_Mark(double x, double y, double bai, double ang, int cod);  // a mark
    void S_Circle(double x, double y, double r);                       // a circle
    void S_Arc(double x, double y, double r, double sa, double ea, double h, double ka);  // an arc
    void S_Text(int no, double x1, double y1, double x2, double y2, const std::u16string& m);  // a text
    // A dimension: its line and its text; an empty text writes the measured length.
    void S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2,
               double ty2, const std::u16string& m);
    void S_Solid2(double x1, double y1, double x2, double y2);  // a solid of two points
    void S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3);  // a triangle
    // A quadrilateral; one with coinciding corners becomes a triangle or nothing.
    void S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                  double y4);
    void S_SolidC(double x, double y, double r, double h, double ka, double sa, double da, int cod);  // "sc"
    void S_SolidD(double x, double y, double r, double h, double ka, double sa, double da, int cod);  // "se"
    void S_SolidO(double x, double y, double r, double h, double ka, double sa, double da, double ri);  // "so"
    void S_SolidG(double x, double y, double r, double h, double ka, double sa, double da, double ri);  // "sg"

    // ---- builder: attributes of added entities (they are the writer's last-written values too)
    void A_LGrp(int lgrp);         // layer group
    void A_Lay(int lay);           // layer
    void A_Col(int col, int mode);  // pen colour; sets aCol
    void A_Ltp(int ltp, int mode);  // line type
    void A_Wid(int wid);            // width; -1: CurWid, outside 0..30000: 0
    void A_Mjs(int mjs, double mw, double mh, double md, int col, int mode);  // text type; sets aCol
    void A_Mbs(int mbs);                     // text code 0..8
    void A_Font(const std::u16string& fnt);  // font; empty or "<>": CurFont
    void A_PCol(int col, int mode);          // point colour; sets aCol
    void A_SCol(int col);                    // solid colour; sets aSCol
    void A_SColRGB(int r, int g, int b);     // solid colour from components; sets aSCol
    void A_Attr(int att);                    // attribute bits; 16 replaces 8

    // ---- builder: entities, with the current attributes or with explicit ones (at); each
    // drops what the writer would drop, and the explicit form also gives a text at's colour
    void A_Line(double ax1, double ay1, double ax2, double ay2);  // a line
    void A_Line(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2);
    void A_Ten(double ax, double ay);  // a point
    void A_Ten(const TJwwEntAttr& at, double ax, double ay);
    void A_Mark(double ax, double ay, double abai, double aang, int acod);  // a mark
    void A_Mark(const TJwwEntAttr& at, double ax, double ay, double abai, double aang, int acod);
    void A_Circle(double ax, double ay, double ar);  // a circle
    void A_Circle(const TJwwEntAttr& at, double ax, double ay, double ar);
    void A_Arc(double ax, double ay, double ar, double asa, double aea, double ah, double aka);  // an arc
    void A_Arc(const TJwwEntAttr& at, double ax, double ay, double ar, double asa, double aea,
               double ah, double aka);
    void A_Text(int ano, double ax1, double ay1, double ax2, double ay2, const std::u16string& am);  // a text
    void A_Text(const TJwwEntAttr& at, int ano, double ax1, double ay1, double ax2, double ay2,
                const std::u16string& am);
    // A dimension; an empty text becomes the measured length.
    void A_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2,
               double ty2, const std::u16string& m);
    void A_Dim(const TJwwEntAttr& at, double lx1, double ly1, double lx2, double ly2, double tx1,
               double ty1, double tx2, double ty2, const std::u16string& m);
    void A_Solid2(double ax1, double ay1, double ax2, double ay2);  // a solid of two points
    void A_Solid2(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2);
    void A_Solid3(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3);  // a triangle
    void A_Solid3(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2, double ax3,
                  double ay3);
    // A quadrilateral; one with coinciding corners becomes a triangle or nothing.
    void A_Solid4(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3, double ax4,
                  double ay4);
    void A_Solid4(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2, double ax3,
                  double ay3, double ax4, double ay4);
    // Circular solids "sc", "se", "so" and "sg".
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

    // ---- whole-model writer: every entity but blocks as commands, then back to CurLGrp and
    // CurLay; Escape (polled every 100 entities) discards the whole queue. The overrides apply
    // to every entity: a1 layer group and a2 layer (outside 0..15 keeps the entity's own);
    // a3 line colour, the point colour of points and marks, and the colour of solids (10: the
    // solid colour a8); a4 line type; a5 line width; a6 text colour, which makes each text a
    // free-size one; a7 text code. For a3 to a7, -1 keeps each entity's own value.
    void S_EntAll(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8);   // in EntNo order
    void S_EntAllp(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8);  // polylines last, grouped

private:
    friend class detail::Reader;  // the reader sets the current attributes as the file gives them

    void AddEntNo(int kind, int index);  // appends (kind, index) to EntNo
    void GetEntAttr(TJwwEntAttr& att);   // the current attributes
    // A new entity of kind K as the reader and the builder add one: its list entry by the growth
    // rule, its index entry and the current attributes (gaibu/detail/ModelDetail.h).
    template <EntKind K>
    auto& AddEnt();
    void SetEntTextType(TJwwEntText& t);  // text code, type, size and colour of a new text

    TReadStatus lastRead_ = TReadStatus::NotFound;
    TSaveStatus lastSave_ = TSaveStatus::NotSaved;

    // ---- compact numbers and colours
    int ColNo(int col) const;     // compact colour to pen colour number; 0 and below: CurCol
    int LtpNo(int ltp) const;     // compact line type to the host's number; 0 and below: CurLtp
    int ColToRGB(int col) const;  // RGB value of a pen colour number, 0 when unknown

    std::u16string line_;  // the command being built; keeps its room from line to line
    void SendLine(std::u16string_view line);  // appends one line to the queue
};

}  // namespace JwwGaibu

#include "gaibu/EntityKinds.h"  // the entity-kind table, its visitors and the views of the entries in use
