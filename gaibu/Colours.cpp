// Compact colour and line-type numbers, and the RGB values of the pen colours.
#include "gaibu/JwwGaibu.h"
#include "gaibu/PenColours.h"

#include "util/MyFunc.h"

namespace JwwGaibu {

namespace {

// The host's numbers have no upper limit; past the top of Integer they wrap
// as 32-bit arithmetic does instead of overflowing.
int AddWrapping(int a, int b) {
    return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b));
}

struct PenRgb {
    int col, r, g, b;
};

constexpr PenRgb kPenColours[] = {
    {1, 0, 192, 192},    {2, 0, 0, 0},        {3, 0, 192, 0},      {4, 192, 192, 0},
    {5, 192, 0, 192},    {6, 0, 0, 255},      {7, 0, 128, 128},    {8, 255, 0, 128},
    {9, 255, 128, 255},  {101, 0, 0, 0},      {102, 255, 0, 0},    {103, 0, 255, 0},
    {104, 0, 0, 255},    {105, 255, 255, 0},  {106, 255, 0, 255},  {107, 0, 255, 255},
    {108, 0, 0, 0},      {109, 192, 0, 128},  {110, 192, 128, 64}, {111, 255, 128, 0},
    {112, 128, 192, 128}, {113, 0, 128, 255}, {114, 128, 64, 255}, {115, 192, 192, 192},
    {116, 128, 128, 128},
};

}  // namespace

int PenColourRGB(int col) {
    for (const PenRgb& p : kPenColours) {
        if (p.col == col) return MyFunc::MakeRGB(p.r, p.g, p.b);
    }
    return 0;
}

int TJGdata::ColNo(int col) const {
    if (col <= 0) return CurCol;
    if (col <= 9) return col;
    return AddWrapping(col, 91);  // 10..25 give 101..116
}

int TJGdata::LtpNo(int ltp) const {
    if (ltp <= 0) return CurLtp;
    if (ltp <= 9) return ltp;
    if (ltp <= 18) return ltp + 1;  // 11..19
    return AddWrapping(ltp, 12);    // 31 upwards
}

int TJGdata::ColToRGB(int col) const {
    return PenColourRGB(col);
}

}  // namespace JwwGaibu
