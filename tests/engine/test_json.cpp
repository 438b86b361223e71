/*
 * Checks that records and maps survive the trip to JSON text and back, and what happens when the
 * text is incomplete or wrong. The sample records list their fields once in a macro; ToJsonText
 * and FromJsonText then work on them, and the tests compare exact text, single fields or whole
 * objects. JsonMap, written as two parallel arrays, is tried alone, as a record's member and as a
 * container for records already turned into text.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Json.h"

namespace recordtest {

enum class Mode { Versus = 0, Story = 4 };

struct Inner {
    int level = 1;
    std::string tag = "none";
    // Compares all fields, so a field added to the struct but not to the macro list below fails
    // the round trip once a test gives it another value than its default.
    bool operator==(const Inner&) const = default;
};
ENG_JSON_RECORD(Inner, level, tag)

// Members deliberately not in alphabetical order.
struct Profile {
    // Starting with zeta makes the order visible: a writer that sorted its keys would put alpha
    // first.
    int zeta = 7;
    std::string alpha = "hero";
    std::vector<int> middle{1, 2};
    Mode mode = Mode::Story;
    Inner inner;
    std::optional<int> spare;
    // Not empty by default, so a test can tell a map that was kept from one that was cleared.
    eng::JsonMap<std::string, int> credits{{"Credits", 0}};
    bool operator==(const Profile&) const = default;
};
ENG_JSON_RECORD(Profile, zeta, alpha, middle, mode, inner, spare, credits)

class Hidden {
public:
    int Value() const { return mValue; }
    void Set(int v) { mValue = v; }

private:
    int mValue = 3;
    // Placed in the class because it has to reach the private mValue; that name becomes the key
    // unchanged.
    ENG_JSON_RECORD_INSIDE(Hidden, mValue)
};

}  // namespace recordtest

using recordtest::Profile;

TEST(JsonRecord, WritesCompactInDeclarationOrderAndReadsBack) {
    Profile p;
    p.zeta = -5;
    p.alpha = "say \"hi\"";
    p.middle = {3};
    p.mode = recordtest::Mode::Versus;
    p.inner.tag = "x";
    p.spare = 9;
    p.credits.Set("Gold", 12);

    const std::string text = eng::ToJsonText(p);
    EXPECT_EQ(text,
              R"({"zeta":-5,"alpha":"say \"hi\"","middle":[3],"mode":0,"inner":{"level":1,"tag":"x"},)"
              R"("spare":9,"credits":{"_keys":["Credits","Gold"],"_values":[0,12]}})");

    Profile back;
    ASSERT_TRUE(eng::FromJsonText(text, back));
    EXPECT_EQ(back, p);

    // A nullopt member is written as null and read back as nullopt.
    p.spare.reset();
    // back still holds spare = 9 from the read above, so null has to clear it. A member that is
    // absent would be left alone instead.
    ASSERT_TRUE(eng::FromJsonText(eng::ToJsonText(p), back));
    EXPECT_FALSE(back.spare.has_value());
}

TEST(JsonRecord, MissingMembersKeepTheirValues) {
    Profile p;
    ASSERT_TRUE(eng::FromJsonText(R"({"alpha":"new","inner":{"tag":"t"},"unknown":[1,2,3]})", p));
    EXPECT_EQ(p.alpha, "new");
    EXPECT_EQ(p.zeta, 7);
    EXPECT_EQ(p.middle, (std::vector<int>{1, 2}));
    EXPECT_EQ(p.inner.level, 1);  // missing inside a nested record too
    EXPECT_EQ(p.inner.tag, "t");
    EXPECT_EQ(p.credits, (eng::JsonMap<std::string, int>{{"Credits", 0}}));

    // Values already in the target (not only the type's defaults) are kept.
    Profile preset;
    preset.zeta = 99;
    ASSERT_TRUE(eng::FromJsonText("{}", preset));
    EXPECT_EQ(preset.zeta, 99);

    // get<T>() builds from the type's defaults.
    Profile viaGet = eng::Json::parse(R"({"zeta":1})").get<Profile>();
    EXPECT_EQ(viaGet.zeta, 1);
    EXPECT_EQ(viaGet.alpha, "hero");
}

TEST(JsonRecord, BadTextFailsWithoutTouchingTheRecord) {
    const char* cases[] = {
        "",
        "{",
        R"({"zeta":})",
        R"({"zeta":1} trailing)",
        "[1,2]",
        "null",
        "42",
        R"({"zeta":"seven"})",
        R"({"middle":{"a":1}})",
        R"({"inner":[1]})",
        R"({"credits":{"_keys":"a","_values":[1]}})",
        R"({"credits":{"_keys":[1],"_values":[1]}})",
    };
    // First come texts that do not parse, then valid JSON that is no object, then members of the
    // wrong type. The one with trailing text holds a complete zeta of 1, which must not reach the
    // record.
    for (const char* text : cases) {
        Profile p;
        p.zeta = 123;
        p.alpha = "keep";
        EXPECT_FALSE(eng::FromJsonText(text, p)) << text;
        EXPECT_EQ(p.zeta, 123) << text;
        EXPECT_EQ(p.alpha, "keep") << text;
    }
}

TEST(JsonRecord, InsideMacroReachesPrivateMembersAndPlainJsonWorks) {
    recordtest::Hidden h;
    h.Set(41);
    EXPECT_EQ(eng::ToJsonText(h), R"({"mValue":41})");
    recordtest::Hidden back;
    ASSERT_TRUE(eng::FromJsonText(R"({"mValue":8})", back));
    EXPECT_EQ(back.Value(), 8);

    // The macros also serve nlohmann::json (sorted keys there).
    nlohmann::json plain = recordtest::Inner{5, "p"};
    EXPECT_EQ(plain.dump(), R"({"level":5,"tag":"p"})");
}

TEST(JsonMap, KeepsInsertionOrderAndReplacesInPlace) {
    eng::JsonMap<std::string, int> map;
    map.Set("b", 2);
    map.Set("a", 1);
    map["c"] = 3;
    // An existing key keeps its place and only the value changes, which gives b, a, c with 20, 1,
    // 3.
    map.Set("b", 20);
    EXPECT_EQ(eng::ToJsonText(map), R"({"_keys":["b","a","c"],"_values":[20,1,3]})");
    EXPECT_EQ(map.Get("missing", -1), -1);
    EXPECT_TRUE(map.Erase("a"));
    EXPECT_FALSE(map.Erase("a"));
    EXPECT_EQ(eng::ToJsonText(map), R"({"_keys":["b","c"],"_values":[20,3]})");
}

TEST(JsonMap, ReadsTolerantArrays) {
    struct Case {
        const char* text;
        const char* expected;  // written back
    };
    const Case cases[] = {
        {R"({"_keys":["a","b"],"_values":[1,2]})", R"({"_keys":["a","b"],"_values":[1,2]})"},
        // Keys without values get a default value.
        {R"({"_keys":["a","b","c"],"_values":[1]})", R"({"_keys":["a","b","c"],"_values":[1,0,0]})"},
        // Values beyond the keys are ignored.
        {R"({"_keys":["a"],"_values":[1,2,3]})", R"({"_keys":["a"],"_values":[1]})"},
        // A repeated key keeps its last value at its first position.
        {R"({"_keys":["a","b","a"],"_values":[1,2,3]})", R"({"_keys":["a","b"],"_values":[3,2]})"},
        // Both arrays are needed.
        {R"({"_keys":["a"]})", R"({"_keys":[],"_values":[]})"},
        {R"({"_values":[1]})", R"({"_keys":[],"_values":[]})"},
        {R"({"_keys":null,"_values":[1]})", R"({"_keys":[],"_values":[]})"},
        {"{}", R"({"_keys":[],"_values":[]})"},
    };
    for (const Case& c : cases) {
        // Starts with an entry that no expected text contains: reading replaces the whole map,
        // even from an empty object, whereas a record keeps members that are missing.
        eng::JsonMap<std::string, int> map{{"old", 5}};
        ASSERT_TRUE(eng::FromJsonText(c.text, map)) << c.text;
        EXPECT_EQ(eng::ToJsonText(map), c.expected) << c.text;
    }
}

TEST(JsonMap, StringValuesHoldingJsonTextSurvive) {
    // The way a save container nests record texts as strings.
    eng::JsonMap<std::string, std::string> container;
    container.Set("SaveGameData", eng::ToJsonText(Profile{}));
    container.Set("ads", "");
    const std::string text = eng::ToJsonText(container);
    eng::JsonMap<std::string, std::string> back;
    ASSERT_TRUE(eng::FromJsonText(text, back));
    EXPECT_EQ(back, container);
    Profile p;
    // Moved off its default of 7, so the equality below proves that the nested text was really
    // read.
    p.zeta = 0;
    ASSERT_TRUE(eng::FromJsonText(*back.Find("SaveGameData"), p));
    EXPECT_EQ(p, Profile{});
}

TEST(Json, ParseAndDump) {
    EXPECT_FALSE(eng::ParseJson("").has_value());
    EXPECT_FALSE(eng::ParseJson("{\"a\":").has_value());
    // A lone byte 0xff is not valid UTF-8 and is refused when parsing, while dumping below
    // replaces it with U+FFFD, the bytes EF BF BD.
    EXPECT_FALSE(eng::ParseJson("\"\xff\"").has_value());
    std::optional<eng::Json> json = eng::ParseJson(R"({"b":1,"a":[true,null]})");
    ASSERT_TRUE(json.has_value());
    EXPECT_EQ(eng::DumpJson(*json), R"({"b":1,"a":[true,null]})");
    // Bad UTF-8 in a string is replaced rather than thrown.
    eng::Json bad = std::string("a\xff");
    EXPECT_EQ(eng::DumpJson(bad), "\"a\xEF\xBF\xBD\"");
}
