// MyFunc: an RGB value from its components.
#include "util/MyFunc.h"

namespace MyFunc {

int MakeRGB(int r, int g, int b) {
    // in unsigned arithmetic, so that components outside 0 to 255 wrap instead of overflowing
    const unsigned rgb =
        static_cast<unsigned>(r) + 256u * static_cast<unsigned>(g) + 65536u * static_cast<unsigned>(b);
    return static_cast<int>(rgb);
}

}  // namespace MyFunc
