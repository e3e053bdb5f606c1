// The invariants every reader and builder keeps in a TJGdata, checked by the reader's tests
// and after every fuzz input.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "gaibu/JwwGaibu.h"

namespace testing_support {

// Describes the first broken invariant, or returns the empty text when all hold.
inline std::string ModelInvariantViolation(const JwwGaibu::TJGdata& jg) {
    struct List {
        int count;
        std::size_t length;
    };
    const List lists[16] = {
        {0, 0},
        {jg.EntLineN, jg.EntLine.size()}, {jg.EntCircN, jg.EntCirc.size()},
        {jg.EntArcN, jg.EntArc.size()},   {jg.EntTextN, jg.EntText.size()},
        {jg.EntPntN, jg.EntPnt.size()},   {jg.EntMarkN, jg.EntMark.size()},
        {jg.EntDimN, jg.EntDim.size()},   {jg.EntBlkN, jg.EntBlk.size()},
        {jg.EntSld2N, jg.EntSld2.size()}, {jg.EntSld3N, jg.EntSld3.size()},
        {jg.EntSld4N, jg.EntSld4.size()}, {jg.EntSldCN, jg.EntSldC.size()},
        {jg.EntSldEN, jg.EntSldE.size()}, {jg.EntSldON, jg.EntSldO.size()},
        {jg.EntSldGN, jg.EntSldG.size()},
    };
    const auto blocks = [](int count, std::size_t length) {
        return count >= 0 && length % 1000 == 0 && length >= static_cast<std::size_t>(count);
    };
    long long sum = 0;
    for (int k = 1; k <= 15; ++k) {
        if (!blocks(lists[k].count, lists[k].length)) {
            return "list of kind " + std::to_string(k) + ": count " + std::to_string(lists[k].count) +
                   ", length " + std::to_string(lists[k].length);
        }
        sum += lists[k].count;
    }
    if (sum != jg.EntN) return "EntN " + std::to_string(jg.EntN) + ", counts sum to " + std::to_string(sum);
    if (!blocks(jg.EntN, jg.EntNo.size())) return "EntNo length " + std::to_string(jg.EntNo.size());
    if (jg.IPoints.size() != 100 || jg.LGrpStat.size() != 16 || jg.LGrpName.size() != 16 ||
        jg.LayStat.size() != 256 || jg.LayName.size() != 256) {
        return "a fixed-length array changed its length";
    }
    if (!blocks(jg.t_MemN, jg.t_Mem.size())) return "t_Mem length " + std::to_string(jg.t_Mem.size());
    // The j-th entry of kind k names entry j of its list: every entity once, in the order added.
    std::vector<int> seen(16, 0);
    for (int i = 0; i < jg.EntN; ++i) {
        const JwwGaibu::TJwwEntNo e = jg.EntNo[static_cast<std::size_t>(i)];
        if (e.yn < 1 || e.yn > 15) return "EntNo[" + std::to_string(i) + "] kind " + std::to_string(e.yn);
        if (e.no != seen[static_cast<std::size_t>(e.yn)]++ || e.no >= lists[e.yn].count) {
            return "EntNo[" + std::to_string(i) + "] = (" + std::to_string(e.yn) + ", " +
                   std::to_string(e.no) + ")";
        }
    }
    return std::string();
}

}  // namespace testing_support
