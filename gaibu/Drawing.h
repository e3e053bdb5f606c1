// How the host draws what a model holds, for anything that draws it as the host will: the
// rules the library reads and writes entities by.
#pragma once


#include "gaibu/PenColours.h"

namespace JwwGaibu {

inline constexpr int kSolidColourPen = 10;    // the line colour whose value is a solid's RGB colour
inline constexpr int kMaxLineWidth = 30000;   // line widths 0 to 30000
inline constexpr int kIndicatedPoints = 100;  // IPoints: points 1 to 99; entry 0 unused

// The scale a mark is drawn at: a scale of none (at most 1e-10 either way) is 1, as the
// writer sends it.
double MarkScale(double bai);

// The RGB value (red + 256 green + 65536 blue) a solid of line colour col and solid colour
// color is filled with: under line colour 10 its solid colour (0 outside 0 to 0xFFFFFF),
// under any other its pen colour's.
int SolidFillRGB(int col, int color);

}  // namespace JwwGaibu
