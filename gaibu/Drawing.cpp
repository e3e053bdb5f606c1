// The drawing rules for tools that draw, from the rules the library itself obeys.
#include "gaibu/Drawing.h"

#include "gaibu/Rules.h"

namespace JwwGaibu {

double MarkScale(double bai) { return rules::MarkScale(bai); }

int SolidFillRGB(int col, int color) {
    return col == rules::kSolidColourPen ? rules::SolidRgb(color) : PenColourRGB(col);
}

}  // namespace JwwGaibu
