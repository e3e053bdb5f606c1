// How an entity enters the model, and which list holds each kind: shared by the reader, the
// builder and the whole-model writer.
#pragma once

#include <vector>

#include "gaibu/JwwGaibu.h"

namespace JwwGaibu {

template <class T>
T& TJGdata::AddEnt(int kind, std::vector<T>& list, int& count) {
    T& e = GrowAppend(list, count);
    AddEntNo(kind, count - 1);
    GetEntAttr(e.att);
    return e;
}

namespace detail {

// Calls f(list, count) with the entity list of kind and its count, and returns what f returns;
// a number of no kind returns none. jg may be const.
template <class J, class F, class R>
R WithEntList(J& jg, int kind, R none, F&& f) {
    switch (kind) {
        case kKindLine: return f(jg.EntLine, jg.EntLineN);
        case kKindCircle: return f(jg.EntCirc, jg.EntCircN);
        case kKindArc: return f(jg.EntArc, jg.EntArcN);
        case kKindText: return f(jg.EntText, jg.EntTextN);
        case kKindPoint: return f(jg.EntPnt, jg.EntPntN);
        case kKindMark: return f(jg.EntMark, jg.EntMarkN);
        case kKindDim: return f(jg.EntDim, jg.EntDimN);
        case kKindBlock: return f(jg.EntBlk, jg.EntBlkN);
        case kKindSolid2: return f(jg.EntSld2, jg.EntSld2N);
        case kKindSolid3: return f(jg.EntSld3, jg.EntSld3N);
        case kKindSolid4: return f(jg.EntSld4, jg.EntSld4N);
        case kKindSolidC: return f(jg.EntSldC, jg.EntSldCN);
        case kKindSolidE: return f(jg.EntSldE, jg.EntSldEN);
        case kKindSolidO: return f(jg.EntSldO, jg.EntSldON);
        case kKindSolidG: return f(jg.EntSldG, jg.EntSldGN);
        default: return none;
    }
}

}  // namespace detail

}  // namespace JwwGaibu
