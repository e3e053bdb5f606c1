// How GoogleTest shows the records that tests compare whole.
#pragma once

#include <ostream>

#include "gaibu/JwwGaibu.h"

namespace JwwGaibu {

inline void PrintTo(const TJwwEntAttr& a, std::ostream* os) {
    *os << "{IPNo " << a.IPNo << ", LGrp " << a.LGrp << ", Lay " << a.Lay << ", Col " << a.Col << ", Ltp "
        << a.Ltp << ", Wid " << a.Wid << ", Attr " << a.Attr << "}";
}

inline void PrintTo(const TJwwEntLine& l, std::ostream* os) {
    PrintTo(l.att, os);
    *os << " CrvNo " << l.CrvNo << " (" << l.x1 << ", " << l.y1 << ") to (" << l.x2 << ", " << l.y2 << ")";
}

}  // namespace JwwGaibu
