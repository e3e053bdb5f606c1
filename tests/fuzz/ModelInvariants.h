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
    const auto blocks = [](int count, std::size_t length) {
        return count >= 0 && length % 1000 == 0 && length >= static_cast<std::size_t>(count);
    };
    std::vector<int> counts(JwwGaibu::kEntityKindCount + 1, 0);  // by kind number
    std::string violation;
    long long sum = 0;
    JwwGaibu::ForEachList(jg, [&](auto row, const auto& list, int count) {
        const int k = decltype(row)::kKind;
        if (violation.empty() && !blocks(count, list.size())) {
            violation = "list of kind " + std::to_string(k) + ": count " + std::to_string(count) + ", length " +
                        std::to_string(list.size());
        }
        counts[static_cast<std::size_t>(k)] = count;
        sum += count;
    });
    if (!violation.empty()) return violation;
    if (sum != jg.EntN) return "EntN " + std::to_string(jg.EntN) + ", counts sum to " + std::to_string(sum);
    if (!blocks(jg.EntN, jg.EntNo.size())) return "EntNo length " + std::to_string(jg.EntNo.size());
    if (jg.IPoints.size() != 100 || jg.LGrpStat.size() != 16 || jg.LGrpName.size() != 16 ||
        jg.LayStat.size() != 256 || jg.LayName.size() != 256) {
        return "a fixed-length array changed its length";
    }
    if (!blocks(jg.t_MemN, jg.t_Mem.size())) return "t_Mem length " + std::to_string(jg.t_Mem.size());
    // The j-th entry of kind k names entry j of its list: every entity once, in the order added.
    std::vector<int> seen(counts.size(), 0);
    for (int i = 0; i < jg.EntN; ++i) {
        const JwwGaibu::TJwwEntNo e = jg.EntNo[static_cast<std::size_t>(i)];
        if (e.yn < 1 || e.yn > JwwGaibu::kEntityKindCount) return "EntNo[" + std::to_string(i) + "] kind " + std::to_string(e.yn);
        if (e.no != seen[static_cast<std::size_t>(e.yn)]++ || e.no >= counts[static_cast<std::size_t>(e.yn)]) {
            return "EntNo[" + std::to_string(i) + "] = (" + std::to_string(e.yn) + ", " +
                   std::to_string(e.no) + ")";
        }
    }
    return std::string();
}

}  // namespace testing_support
