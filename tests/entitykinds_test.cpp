#include "gaibu/EntityKinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <concepts>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "TestFiles.h"
#include "platform/Files.h"

using namespace JwwGaibu;

namespace {

// A visitor that handles every kind but blocks: the table's visitors must refuse it.
struct AllButBlocks {
    template <class Row, class E>
        requires(!std::same_as<E, TJwwEntBlk>)
    void operator()(Row, const E&) const {}
};
static_assert(!EntityVisitor<AllButBlocks>);
static_assert(EntityVisitor<decltype([](auto, const auto&) {})>);

// The lines of a file and the kind of the one entity they hold.
struct KindCase {
    std::string_view file;
    EntKind kind;
};

const KindCase kKindCases[] = {
    {"1 2 3 4", kKindLine},
    {"ci 1 2 3", kKindCircle},
    {"ci 1 2 3 0 90 1 0", kKindArc},
    {"ch 1 2 1 0 text", kKindText},
    {"pt 1 2", kKindPoint},
    {"pt 1 2 1 0 3", kKindMark},
    {"msg\r\n0 0 5 0\r\ncs 1 2 1 0 5", kKindDim},  // the code of its last line
    {"BL 1 2 name", kKindBlock},
    {"sl 0 0 5 5", kKindSolid2},
    {"sl 0 0 5 0 5 5", kKindSolid3},
    {"sl 0 0 5 0 5 5 0 5", kKindSolid4},
    {"sc 0 0 5 1 0 0 3 1", kKindSolidC},
    {"se 0 0 5 1 0 0 3 1", kKindSolidE},
    {"so 0 0 5 1 0 0 3 2", kKindSolidO},
    {"sg 0 0 5 1 0 0 3 2", kKindSolidG},
};

// The first token of the file's last line when it is a code, empty for numbers.
std::u16string LastCode(std::string_view file) {
    std::string_view last = file.substr(file.rfind('\n') == std::string_view::npos ? 0 : file.rfind('\n') + 1);
    last = last.substr(0, last.find(' '));
    if (last.empty() || (last[0] >= '0' && last[0] <= '9')) return u"";
    return std::u16string(last.begin(), last.end());
}

class EntityKindTable : public ::testing::Test {
protected:
    void SetUp() override { platform::SetAnsiCodePage(932); }
    void TearDown() override { platform::SetAnsiCodePage(0); }

    void Read(TJGdata& jg, std::string_view lines) {
        const std::u16string path = dir_.File(u"JWC_TEMP.TXT");
        testing_support::WriteBytes(path, std::string(lines) + "\r\n");
        jg.OpenTempFile(path);
    }

    testing_support::TempDir dir_;
};

TEST_F(EntityKindTable, EachKindsRecordLandsInTheListOfItsRow) {
    for (const KindCase& c : kKindCases) {
        SCOPED_TRACE(c.file);
        TJGdata jg;
        Read(jg, c.file);
        ASSERT_EQ(jg.EntN, 1);
        int visits = 0;
        const bool visited = VisitEntity(std::as_const(jg), jg.EntNo[0], [&](auto row, const auto& e) {
            using Row = decltype(row);
            ++visits;
            EXPECT_EQ(Row::kKind, c.kind);
            EXPECT_EQ(&e, Row::ListOf(jg).data());  // the row's list holds it
            EXPECT_EQ(Row::CountOf(jg), 1);
            EXPECT_EQ(Row::kCode, LastCode(c.file));  // the row's code is the one the reader took
        });
        EXPECT_TRUE(visited);
        EXPECT_EQ(visits, 1);
    }
}

TEST(EntityKinds, EveryKindHasOneRowAndAListOfItsOwn) {
    TJGdata jg;
    std::vector<int> kinds;
    std::set<const void*> lists;
    ForEachList(std::as_const(jg), [&](auto row, const auto& list, int count) {
        kinds.push_back(decltype(row)::kKind);
        lists.insert(&list);
        EXPECT_EQ(count, 0);
    });
    std::vector<int> numbers;  // 1 up to the number of kinds, in order
    for (int k = 1; k <= kEntityKindCount; ++k) numbers.push_back(k);
    EXPECT_EQ(kinds, numbers);
    EXPECT_EQ(kinds.back(), kKindSolidG);
    EXPECT_EQ(lists.size(), kinds.size());
    for (int k : kinds) {  // a new kind needs its case in kKindCases above
        EXPECT_TRUE(std::any_of(std::begin(kKindCases), std::end(kKindCases),
                                [k](const KindCase& c) { return c.kind == k; }))
            << "no record of kind " << k << " is read";
    }
}

TEST(EntityKinds, VisitsOnlyEntriesThatNameAnEntityInUse) {
    TJGdata jg;
    jg.A_Circle(0, 0, 1);
    jg.A_Circle(0, 0, 2);
    struct Case {
        TJwwEntNo entry;
        bool visited;
    };
    const Case cases[] = {
        {{kKindCircle, 0}, true},
        {{kKindCircle, 1}, true},
        {{kKindCircle, 2}, false},   // beyond the count, though the list has room
        {{kKindCircle, -1}, false},
        {{kKindSolidG, 0}, false},   // an empty list
        {{0, 0}, false},             // numbers of no kind
        {{16, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.entry.yn << " " << c.entry.no);
        double radius = -1;
        const bool visited = VisitEntity(jg, c.entry, [&](auto, const auto& e) {
            if constexpr (std::same_as<std::remove_cvref_t<decltype(e)>, TJwwEntCircle>) radius = e.cr;
        });
        EXPECT_EQ(visited, c.visited);
        EXPECT_EQ(radius, c.visited ? c.entry.no + 1.0 : -1.0);
    }
    jg.EntCircN = 5000;  // a count set by hand beyond the list: only the list's entries are there
    EXPECT_TRUE(VisitEntity(jg, TJwwEntNo{kKindCircle, 999}, [](auto, const auto&) {}));
    EXPECT_FALSE(VisitEntity(jg, TJwwEntNo{kKindCircle, 1000}, [](auto, const auto&) {}));
}

TEST(EntityKinds, ForEachUsedFollowsTheOrderAndPassesOverStaleEntries) {
    TJGdata jg;
    jg.A_Line(0, 0, 1, 0);
    jg.A_Ten(5, 5);
    jg.A_Line(0, 0, 2, 0);
    GrowAppend(jg.EntNo, jg.EntN) = TJwwEntNo{kKindLine, 7};  // no such line
    jg.A_Circle(0, 0, 3);
    std::vector<int> kinds;
    ForEachUsed(std::as_const(jg), [&](auto row, const auto&) { kinds.push_back(decltype(row)::kKind); });
    EXPECT_EQ(kinds, (std::vector<int>{kKindLine, kKindPoint, kKindLine, kKindCircle}));
}

TEST_F(EntityKindTable, UsedViewsHoldWhatTheFileHeld) {
    TJGdata jg;
    Read(jg, "1 0 5 0\r\nci 0 0 4\r\n2 0 5 0\r\n3 0 5 0");
    std::vector<double> starts;
    for (const TJwwEntLine& e : Used<kKindLine>(std::as_const(jg))) starts.push_back(e.x1);
    EXPECT_EQ(starts, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(jg.EntLine.size(), 1000u);  // the list keeps room beyond the lines
    EXPECT_EQ(Used<kKindCircle>(jg).size(), 1u);
    EXPECT_TRUE(Used<kKindSolidO>(jg).empty());
    EXPECT_EQ(UsedOrder(jg).size(), 4u);
    EXPECT_EQ(UsedOrder(jg)[1], (TJwwEntNo{kKindCircle, 0}));

    for (TJwwEntLine& e : Used<kKindLine>(jg)) e.x2 = 9;  // the mutable view changes the model
    EXPECT_EQ(jg.EntLine[2].x2, 9);
    EXPECT_EQ(jg.EntLine[3].x2, 0);

    jg.EntLineN = 5000;  // counts set by hand: never beyond the list, never below nothing
    EXPECT_EQ(Used<kKindLine>(jg).size(), jg.EntLine.size());
    jg.EntLineN = -3;
    EXPECT_TRUE(Used<kKindLine>(jg).empty());
}

}  // namespace
