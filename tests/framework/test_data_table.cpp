/*
 * Checks how a table of records finds rows by key, with a linear and a binary search, and how it
 * loads them from JSON. A small record type and a table filled from a list of ids stand in for
 * real data, and each row's tag tells its original position, so rows with equal ids can be told
 * apart. Binary search needs ids in ascending order, while the single lookups also work on
 * unsorted ones.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "framework/OstraDataTable.h"

namespace {

struct Row {
    int id = 0;
    std::string tag;
};
ENG_JSON_RECORD(Row, id, tag)

class Table : public framework::OstraDataTable<Row> {
public:
    explicit Table(std::vector<int> ids) {
        // Tags count from r0, so ids {5, 3, 3, 9} give the two 3s the tags r1 and r2.
        for (size_t i = 0; i < ids.size(); ++i) records.push_back({ids[i], "r" + std::to_string(i)});
    }
};

std::vector<std::string> Tags(const std::vector<const Row*>& rows) {
    std::vector<std::string> out;
    for (const Row* r : rows) out.push_back(r->tag);
    return out;
}

// Returns the text of the expected error type, or a marker when nothing is thrown. An error of
// another type is not caught here and fails the test.
template <class E, class F>
std::string MessageOf(F&& f) {
    try {
        f();
    } catch (const E& e) {
        return e.what();
    }
    return "<no error>";
}

}  // namespace

TEST(OstraDataTable, LookupsKeepTheFirstOfEqualKeys) {
    Table empty({});
    EXPECT_EQ(empty.GetRecord(1), nullptr);
    EXPECT_EQ(empty.GetRecordIndex(1), -1);
    // No match gives an empty optional, not an empty list.
    EXPECT_EQ(empty.GetRecords(1), std::nullopt);

    Table t({5, 3, 3, 9});
    ASSERT_NE(t.GetRecord(3), nullptr);
    EXPECT_EQ(t.GetRecord(3)->tag, "r1");
    EXPECT_EQ(t.GetRecordIndex(9), 3);
    EXPECT_EQ(t.GetRecordIndex(4), -1);

    // The second argument is the end of the scan.
    Table ten({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    // The scan covers indices 2 to 4. Were the 5 a length, it would reach index 6 and the next
    // search would find its value.
    EXPECT_EQ(ten.NormalSearch(2, 5, 4), 4);
    EXPECT_EQ(ten.NormalSearch(2, 5, 5), -1);
    EXPECT_EQ(ten.NormalSearch(2, 5, 1), -1);
}

TEST(OstraDataTable, BinarySearchAndRecordsOrder) {
    Table t({1, 3, 5});
    struct Case {
        int value, result;
    };
    // A missing value gives the complement of the index where it would be inserted: 4 belongs
    // before index 2 of {1, 3, 5}, so the result is ~2, which is -3.
    for (const Case& c : {Case{4, ~2}, Case{5, 2}, Case{1, 0}, Case{0, ~0}, Case{6, ~3}})
        EXPECT_EQ(t.BinarySearch(0, 3, c.value), c.result) << c.value;
    EXPECT_EQ(t.BinarySearch(0, 3, 4), -3);

    Table dup({2, 2, 2, 2, 3});
    // The first midpoint of indices 0 to 4 is 2, already a match, so the search stops there and
    // not at the first 2.
    EXPECT_EQ(dup.BinarySearch(0, 5, 2), 2);
    auto rows = dup.GetRecords(2);
    ASSERT_TRUE(rows.has_value());
    // Rows come in the order of the walk from that hit: down from index 1 to 0, then up from index
    // 2. Callers do not get table order.
    EXPECT_EQ(Tags(*rows), (std::vector<std::string>{"r1", "r0", "r2", "r3"}));
    EXPECT_EQ(Tags(*dup.GetRecords(3)), (std::vector<std::string>{"r4"}));
    EXPECT_EQ(dup.GetRecords(7), std::nullopt);
}

TEST(OstraDataTable, ArgumentErrorsCarryExactMessages) {
    Table t({1, 2, 3});
    for (bool binary : {false, true}) {
        auto search = [&](int index, int length) {
            return binary ? t.BinarySearch(index, length, 1) : t.NormalSearch(index, length, 1);
        };
        EXPECT_EQ(MessageOf<std::out_of_range>([&] { search(-1, 2); }), "index is less than the lower bound of array.");
        EXPECT_EQ(MessageOf<std::out_of_range>([&] { search(0, -1); }), "Value has to be >= 0.");
        EXPECT_EQ(MessageOf<std::invalid_argument>([&] { search(1, 3); }),
                  "index and length do not specify a valid range in array.");
        EXPECT_EQ(MessageOf<std::invalid_argument>([&] { search(4, 0); }),
                  "index and length do not specify a valid range in array.");
        // An empty range starting just past the last row is valid, while index 4 above is not.
        EXPECT_NO_THROW(search(3, 0));
    }
    try {
        t.NormalSearch(-1, 0, 1);
        ADD_FAILURE() << "no error";
    } catch (const framework::ArgumentOutOfRangeError& e) {
        EXPECT_EQ(e.ParamName(), "index");
    }

    // A key name that names no field cannot be searched.
    Table badKey({1});
    badKey.primaryKeyName = "level";
    EXPECT_THROW(badKey.GetRecord(1), std::logic_error);
}

TEST(OstraDataTable, LoadsFromItsAsset) {
    Table t({});
    auto json = eng::ParseJson(R"({"primaryKeyName":"id","records":[{"id":4,"tag":"x"},{"id":8}]})");
    // The parse result is tested first, because it is dereferenced in the same condition.
    ASSERT_TRUE(json && t.LoadFromJson(*json));
    ASSERT_EQ(t.records.size(), 2u);
    // The second record has no tag in the JSON, so the field keeps its default.
    EXPECT_EQ(t.GetRecord(8)->tag, "");
    EXPECT_EQ(t.GetRecordIndex(4), 0);
    EXPECT_FALSE(t.LoadFromJson(*eng::ParseJson(R"({"records":[{"id":"four"}]})")));
    EXPECT_EQ(t.records.size(), 2u);  // unchanged after a failed load
}
