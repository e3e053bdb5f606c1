// MyFunc: number text conversion, plane geometry, string, file, key and memory helpers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "util/Extended.h"

static_assert(sizeof(int) == 4, "Integer is 32 bits");

namespace MyFunc {

// ---- numbers and text
int StrToI(std::u16string_view s);                 // 0 for empty or invalid text; "$1A", "0x1A" hexadecimal
std::u16string IToStr(int i);                      // decimal digits, "-" for negatives
double StrToD(std::u16string_view s);              // full stop as decimal point whatever the region; 0 if invalid
std::u16string DToStr(double x);                   // shortest text with at most 15 significant digits
void AppendDToStr(std::u16string& out, double x);  // appends DToStr(x) without a temporary text
inline constexpr int kDToStrMaxUnits = 40;         // room DToStrTo needs; no DToStr text is longer than 22
int DToStrTo(double x, char16_t* out);             // writes DToStr(x) at out, returns its length
// DToStr of xs[0] .. xs[count - 1] at out with one blank between them, in less time than one by
// one; needs count (kDToStrMaxUnits + 1) units of room, returns the length written
int DToStrTo(const double* xs, int count, char16_t* out);
std::u16string DToStrF(double x, int n);           // n decimals, integer part grouped in threes
double RoundDec(double x, int n, int mode);        // mode 0 down, 1 up (remainder below 0.1 dropped), else half up
void SetRegionalSeparators(char16_t decimalSep, char16_t thousandSep);  // thousandSep 0: no grouping
void LoadRegionalSeparators();                     // the user's settings, read from the platform
char16_t DecimalSeparator();                       // the separator DToStr writes now
char16_t ThousandSeparator();                      // the separator DToStrF writes now (0: none)

// ---- plane geometry (degrees at the interface, extended precision inside)
inline constexpr Extended kDegToRad = ExtendedFromBits(0x3FF9, 0x8EFA351294E99F32);  // a little below pi/180 on purpose
inline constexpr Extended kFullTurn = ExtendedFromBits(0x4001, 0xC90FDAA2216887DE);  // a little below 2 pi on purpose
inline constexpr Extended kZeroVector = ExtendedFromBits(0x3FD0, 0xB424DC35095CD80F);  // 1e-14
inline constexpr Extended kTolerance = ExtendedFromBits(0x3FDD, 0xDBE6FECEBDEDD5BF);  // 1e-10, just below the double
#if defined(VELKA_X87_LONG_DOUBLE)
static_assert(SameValue(kDegToRad, 0.017453292519943277778L) && SameValue(kFullTurn, 6.28318530717958L) &&
              SameValue(kZeroVector, 1e-14L) && SameValue(kTolerance, 1e-10L));
#endif

SoftExtended SinL(SoftExtended t);                 // sine of t radians, the same bits on every platform
SoftExtended CosL(SoftExtended t);                 // cosine of t radians, the same bits on every platform
#if defined(VELKA_X87_LONG_DOUBLE)
long double SinL(long double t);                   // the same algorithm on the hardware's type: the same bits
long double CosL(long double t);
#endif
void RotatePt(double x, double y, double cx, double cy, double ang, double& rx, double& ry);
double AngleRad(double dx, double dy);             // direction in [0, 2 pi)
double AngleDeg(double dx, double dy);             // direction in [0, 360)
double Distance(double x1, double y1, double x2, double y2);
double MojiWidth(std::u16string_view s, double w, double d);  // drawn length of a text
// MojiWidth's step over the character of s at i: adds its width w (half of it for a half-width
// character) and the spacing d after it (half of it likewise) unless it is the last to at, and
// returns the index of the next character (a surrogate pair is one).
std::size_t MojiStep(std::u16string_view s, std::size_t i, double w, double d, double& at);
bool SameD(double a, double b);                    // |a - b| <= 1e-10 at extended precision

// ---- strings, by 0-based UTF-16 code unit
int StrLen(std::u16string_view s);
std::u16string StrChar(std::u16string_view s, int i);       // the caller keeps 0 <= i < StrLen(s)
int StrPos0(std::u16string_view sub, std::u16string_view s);  // -1 when absent or either is empty
std::u16string StrFrom(std::u16string_view s, int i);
std::u16string StrMid(std::u16string_view s, int i, int n);
std::u16string StrNoSpace(std::u16string_view s);           // drops blanks, U+3000 and controls
bool IsHankaku(char16_t ch);                                // U+0020..U+007E, U+FF61..U+FF9F
bool IsHankaku(std::u16string_view ch);                     // the same for a text of one unit
int SurrogateKind(char16_t ch);                             // 0 ordinary, 1 high, 2 low
int SurrogateKind(std::u16string_view ch);                  // looks at the first unit
void AppendUtf8(std::string& out, std::u16string_view s);   // as UTF-8; a lone surrogate as U+FFFD

// ---- paths ('/' and the system's own delimiter)
std::u16string ExtractFilePath(std::u16string_view path);  // the folder with its delimiter; "" if none
std::u16string ChangeFileExt(std::u16string_view path, std::u16string_view ext);  // replaced or appended
std::u16string ExeName();                          // the running executable's full path; "" if unknown

// ---- files, keys, colours
bool FileExist(const std::u16string& name);        // a file, not a folder
bool FileDel(const std::u16string& name);          // true when the file was deleted
bool EscPressed();                                  // the Escape key is down now
int MakeRGB(int r, int g, int b);                  // r + 256 g + 65536 b, no masking

// ---- memory
// Tells the system that a large block about to be filled may take large pages, so that filling it
// costs fewer page faults (Linux's transparent huge pages); a hint only, elsewhere it does nothing.
void AdviseLargeBlock(void* data, std::size_t bytes);

}  // namespace MyFunc
