// How an entity enters the model: shared by the reader and the builder.
#pragma once

#include "gaibu/EntityKinds.h"
#include "gaibu/JwwGaibu.h"

namespace JwwGaibu {

template <EntKind K>
auto& TJGdata::AddEnt() {
    using Row = KindRowOf<K>;
    int& count = Row::CountOf(*this);
    typename Row::Record& e = GrowAppend(Row::ListOf(*this), count);
    AddEntNo(K, count - 1);
    GetEntAttr(e.att);
    return e;
}

}  // namespace JwwGaibu
