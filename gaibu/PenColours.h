// The RGB values of the host's pen colour numbers, for the library and for anything that
// draws what the host draws.
#pragma once

namespace JwwGaibu {

// The RGB value (red + 256 green + 65536 blue) of a pen colour number: 1 to 9 and 101 to 116;
// 0 for every other number.
int PenColourRGB(int col);

}  // namespace JwwGaibu
