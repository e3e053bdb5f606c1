// The entity-kind table: one row per kind (its number in EntNo, the code its record starts with,
// its list and count on TJGdata), the visitors over one entity and over every list, and views
// of the entries in use.
//
// A visitor is an overload set called as f(row, entity) with the kind's row (a KindRow, empty,
// whose kKind and kCode tell the kind) and its record; a visitor that lacks a kind does not
// compile. A new kind is its record, its number, its list and count, one row below, and the
// handlers the compiler asks for.
#pragma once

#include <concepts>
#include <cstddef>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "gaibu/JwwGaibu.h"

namespace JwwGaibu {

// A record code of a few units, as a template argument.
template <std::size_t N>
struct KindCode {
    char16_t units[N] = {};
    constexpr KindCode(const char16_t (&s)[N]) {  // implicit, so that a literal is the argument
        for (std::size_t i = 0; i < N; ++i) units[i] = s[i];
    }
    constexpr std::u16string_view View() const { return {units, N - 1}; }
};

// One row of the table: kind K, record code C, and the members List and Count of TJGdata.
template <EntKind K, KindCode C, auto List, auto Count>
struct KindRow {
    static constexpr EntKind kKind = K;
    static constexpr std::u16string_view kCode = C.View();  // empty: a record of bare numbers
    using Record = typename std::remove_cvref_t<decltype(std::declval<TJGdata&>().*List)>::value_type;

    static std::vector<Record>& ListOf(TJGdata& jg) { return jg.*List; }
    static const std::vector<Record>& ListOf(const TJGdata& jg) { return jg.*List; }
    static int& CountOf(TJGdata& jg) { return jg.*Count; }
    static int CountOf(const TJGdata& jg) { return jg.*Count; }
};

template <class... Rows>
struct KindTable {};

// Every kind, in the order of its number. Text records take any of the ten text codes ("ch" is
// the first); a dimension is "msg", its line and its text "cs"; circle and arc, point and mark,
// and the three straight solids share a code and differ in their numbers.
using EntityKinds = KindTable<
    KindRow<kKindLine, u"", &TJGdata::EntLine, &TJGdata::EntLineN>,
    KindRow<kKindCircle, u"ci", &TJGdata::EntCirc, &TJGdata::EntCircN>,
    KindRow<kKindArc, u"ci", &TJGdata::EntArc, &TJGdata::EntArcN>,
    KindRow<kKindText, u"ch", &TJGdata::EntText, &TJGdata::EntTextN>,
    KindRow<kKindPoint, u"pt", &TJGdata::EntPnt, &TJGdata::EntPntN>,
    KindRow<kKindMark, u"pt", &TJGdata::EntMark, &TJGdata::EntMarkN>,
    KindRow<kKindDim, u"cs", &TJGdata::EntDim, &TJGdata::EntDimN>,
    KindRow<kKindBlock, u"BL", &TJGdata::EntBlk, &TJGdata::EntBlkN>,
    KindRow<kKindSolid2, u"sl", &TJGdata::EntSld2, &TJGdata::EntSld2N>,
    KindRow<kKindSolid3, u"sl", &TJGdata::EntSld3, &TJGdata::EntSld3N>,
    KindRow<kKindSolid4, u"sl", &TJGdata::EntSld4, &TJGdata::EntSld4N>,
    KindRow<kKindSolidC, u"sc", &TJGdata::EntSldC, &TJGdata::EntSldCN>,
    KindRow<kKindSolidE, u"se", &TJGdata::EntSldE, &TJGdata::EntSldEN>,
    KindRow<kKindSolidO, u"so", &TJGdata::EntSldO, &TJGdata::EntSldON>,
    KindRow<kKindSolidG, u"sg", &TJGdata::EntSldG, &TJGdata::EntSldGN>>;

namespace kinds_detail {

template <EntKind K, class Table>
struct Find;
template <EntKind K, class Row, class... Rows>
struct Find<K, KindTable<Row, Rows...>> {
    using Type = std::conditional_t<Row::kKind == K, Row, typename Find<K, KindTable<Rows...>>::Type>;
};
template <EntKind K>
struct Find<K, KindTable<>> {
    using Type = void;
};

template <class Table>
struct Apply;
template <class... Rows>
struct Apply<KindTable<Rows...>> {
    static constexpr int kCount = static_cast<int>(sizeof...(Rows));
    template <class F>
    static void Each(F&& f) {
        (f(Rows{}), ...);
    }
    template <class F>
    static bool Any(F&& f) {
        return (f(Rows{}) || ...);
    }
};

// The record of a row as a visitor receives it from a model of constness J.
template <class J, class Row>
using RecordRef = std::conditional_t<std::is_const_v<J>, const typename Row::Record&, typename Row::Record&>;

template <class F, class J, class Table>
struct HandlesAll;
template <class F, class J, class... Rows>
struct HandlesAll<F, J, KindTable<Rows...>>
    : std::bool_constant<(std::invocable<F&, Rows, RecordRef<J, Rows>> && ...)> {};

}  // namespace kinds_detail

// The number of kinds; they are numbered from 1 up to it.
inline constexpr int kEntityKindCount = kinds_detail::Apply<EntityKinds>::kCount;

// The row of kind K.
template <EntKind K>
using KindRowOf = typename kinds_detail::Find<K, EntityKinds>::Type;

// f handles every kind of a model J (TJGdata or const TJGdata): f(row, entity) for each row.
template <class F, class J = const TJGdata>
concept EntityVisitor = kinds_detail::HandlesAll<std::remove_reference_t<F>, J, EntityKinds>::value;

// The entries of a list in use: as many as its count says, kept within 0 and the list's length,
// so that a count set by hand never reaches before the start or past the end.
template <class T>
std::span<T> UsedEntries(std::vector<T>& list, int count) {
    const std::size_t n = count <= 0 ? 0 : static_cast<std::size_t>(count);
    return {list.data(), n < list.size() ? n : list.size()};
}
template <class T>
std::span<const T> UsedEntries(const std::vector<T>& list, int count) {
    const std::size_t n = count <= 0 ? 0 : static_cast<std::size_t>(count);
    return {list.data(), n < list.size() ? n : list.size()};
}

// The entities of kind K in use, for a range-for: `for (const TJwwEntLine& e : Used<kKindLine>(jg))`.
template <EntKind K>
auto Used(const TJGdata& jg) {
    using Row = KindRowOf<K>;
    return UsedEntries(Row::ListOf(jg), Row::CountOf(jg));
}
template <EntKind K>
auto Used(TJGdata& jg) {
    using Row = KindRowOf<K>;
    return UsedEntries(Row::ListOf(jg), Row::CountOf(jg));
}

// The entries of EntNo in use: every entity in the order it was read or added.
inline std::span<const TJwwEntNo> UsedOrder(const TJGdata& jg) { return UsedEntries(jg.EntNo, jg.EntN); }

// Calls f(row) for each row of the table, in kind order.
template <class F>
void ForEachKind(F&& f) {
    kinds_detail::Apply<EntityKinds>::Each(f);
}

// Calls f(row, list, count) for each kind's list and count on jg, in kind order; J may be const.
template <class J, class F>
    requires std::same_as<std::remove_const_t<J>, TJGdata>
void ForEachList(J& jg, F&& f) {
    ForEachKind([&](auto row) { f(row, decltype(row)::ListOf(jg), decltype(row)::CountOf(jg)); });
}

// Calls f(row, entity) for the entity entry names, when it names one in use; returns whether it did.
// A number of no kind, or an index outside its list, is no entity.
template <class J, class F>
    requires std::same_as<std::remove_const_t<J>, TJGdata>
bool VisitEntity(J& jg, const TJwwEntNo& entry, F&& f) {
    bool visited = false;
    kinds_detail::Apply<EntityKinds>::Any([&](auto row) {
        using Row = decltype(row);
        constexpr bool handled = std::invocable<F&, Row, kinds_detail::RecordRef<J, Row>>;
        static_assert(handled, "the visitor has no handler for this kind");  // the error names the row
        if (entry.yn != Row::kKind) return false;
        const auto used = UsedEntries(Row::ListOf(jg), Row::CountOf(jg));
        if (entry.no >= 0 && static_cast<std::size_t>(entry.no) < used.size()) {
            if constexpr (handled) f(row, used[static_cast<std::size_t>(entry.no)]);
            visited = true;
        }
        return true;  // no other row has this number
    });
    return visited;
}

// Calls f(row, entity) for every entity in use, in EntNo order; entries that name none are passed
// over. f adds no entity.
template <class J, class F>
    requires std::same_as<std::remove_const_t<J>, TJGdata>
void ForEachUsed(J& jg, F&& f) {
    for (const TJwwEntNo& entry : UsedEntries(jg.EntNo, jg.EntN)) VisitEntity(jg, entry, f);
}

}  // namespace JwwGaibu
