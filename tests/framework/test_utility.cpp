/*
 * Exercises the static helpers for time, text, arrays, geometry, scene search, random choice and
 * JSON, mostly by comparing results with fixed values, often from a table. Tests that need
 * objects, configuration or scaled time start a TestEngine first and advance it by frames. The
 * JSON cases rely on small record types whose fields are listed for conversion, and a log capture
 * opened just before the failing calls counts what they report.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../TestEngine.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIBuilder.h"
#include "framework/Extensions.h"
#include "framework/JsonHelper.h"
#include "framework/Utility.h"

using framework::Extensions;
using framework::Utility;

// Seconds are rounded up: 3661.2 becomes 3662, which is 1 h, 1 min and 2 s. Hours do not wrap at
// 24, so 90000 gives 25, and negative or NaN input shows zero.
TEST(Utility, TimeFormat) {
    struct Case {
        float seconds;
        const char* text;
    };
    for (const Case& c : std::vector<Case>{{0, "00:00:00"},
                                           {0.01f, "00:00:01"},
                                           {59, "00:00:59"},
                                           {3661.2f, "01:01:02"},
                                           {90000, "25:00:00"},
                                           {-61, "00:00:00"},
                                           {-0.5f, "00:00:00"},
                                           {NAN, "00:00:00"}}) {
        EXPECT_EQ(Utility::TimeFormat(c.seconds), c.text) << c.seconds;
    }
}

// The query is cut off first, so a slash inside it does not count. The name is then what follows
// the last slash: empty when the slash ends the path, but nullopt when there is no slash at all.
TEST(Utility, UrlFilename) {
    struct Case {
        const char* url;
        std::optional<std::string> name;
    };
    for (const Case& c : std::vector<Case>{{"https://cdn.example/v/clip.mp4", "clip.mp4"},
                                           {"https://cdn.example/v/", ""},
                                           {"a/b/c.mp4?x=1/2", "c.mp4"},
                                           {"clip.mp4", std::nullopt},
                                           {"clip.mp4?dir=/x", std::nullopt},
                                           {"", std::nullopt}}) {
        EXPECT_EQ(Utility::GetUrlFilename(std::string_view(c.url)), c.name) << c.url;
    }
    EXPECT_EQ(Utility::GetUrlFilename(std::nullopt), std::nullopt);
}

// Parts are joined as decimal places, each step multiplying by ten: 1.10.3 gives (1 × 10 + 10) ×
// 10 + 3 = 203. A part that is not a number counts as 0 and logs an error, so 1.beta.2 gives 102.
TEST(Utility, VersionNumberTable) {
    struct Case {
        const char* version;
        int number;
        bool logged;
    };
    for (const Case& c : std::vector<Case>{{"1.2.3", 123, false},
                                           {"1.0", 10, false},
                                           {"7", 7, false},
                                           {"1.10.3", 203, false},
                                           {"1.0.0", 100, false},
                                           {"1.beta.2", 102, true},
                                           {"", 0, true}}) {
        // Each row needs a new engine because the number is kept after the first read; a shared
        // engine would return the first row's number for every row.
        eng::EngineConfig cfg;
        cfg.version = c.version;
        testing_support::TestEngine te(1.0 / 30, cfg);
        eng::LogCapture capture;
        EXPECT_EQ(Utility::GetVersionNumber(), c.number) << c.version;
        EXPECT_EQ(capture.Count(eng::Log::Level::Error) > 0, c.logged) << c.version;
        // Read once: later changes of the version text are not seen.
        te.rt().app.version = "9.9.9";
        EXPECT_EQ(Utility::GetVersionNumber(), c.number);
    }
}

TEST(Utility, DeviceSavePathAndClock) {
    // The time of day is deliberately not midnight, so GetCurrentDate has to cut off 15:30:00.250
    // to pass.
    auto clock = std::make_shared<eng::ManualClock>(eng::FromUtcDateTime({2026, 3, 4, 15, 30, 0, 250}));
    eng::EngineConfig cfg;
    cfg.clock = clock;
    testing_support::TestEngine te(1.0 / 30, cfg);
    EXPECT_EQ(Utility::GetUDID(), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(Utility::GetSavePath(), te.dataDir + "/");
    EXPECT_EQ(Utility::GetCurrentTime(), clock->UtcNowMs());
    EXPECT_EQ(eng::FormatIso8601Utc(Utility::GetCurrentDate()), "2026-03-04T00:00:00Z");
    // Seconds since 0001-01-01: 1970-01-01 is 62135596800 s after it.
    clock->Set(1500);
    // The clock holds 1500 ms, which adds 1.5 s to the offset; the millisecond variant is the same
    // sum times 1000.
    EXPECT_DOUBLE_EQ(Utility::GetCurrentTimeSecond(), 62135596801.5);
    EXPECT_DOUBLE_EQ(Utility::GetCurrentTimeMillisecond(), 62135596801500.0);
    // Division that truncates toward zero would put -1 ms on 1970-01-01, so the day has to be
    // rounded down.
    clock->Set(-1);  // a moment before 1970 still has the date of its own day
    EXPECT_EQ(eng::FormatIso8601Utc(Utility::GetCurrentDate()), "1969-12-31T00:00:00Z");
}

TEST(Utility, ResizeArrayAndCompare) {
    const std::vector<int> three{4, 5, 6};
    EXPECT_EQ(Utility::ResizeArray(three, 5, -1), (std::vector<int>{4, 5, 6, -1, -1}));
    EXPECT_EQ(Utility::ResizeArray(three, 2, -1), (std::vector<int>{4, 5}));
    EXPECT_EQ(Utility::ResizeArray(three, 0, -1), std::vector<int>{});
    EXPECT_EQ(Utility::ResizeArray(std::vector<uint8_t>{}, 2, uint8_t(9)), (std::vector<uint8_t>{9, 9}));
    // Growing and shrinking return new arrays, and the source must stay as it was.
    EXPECT_EQ(three, (std::vector<int>{4, 5, 6}));

    const std::vector<int> same{4, 5, 6}, other{4, 5, 7}, empty;
    EXPECT_TRUE(Utility::CompareArray(&three, &same));
    EXPECT_FALSE(Utility::CompareArray(&three, &other));
    EXPECT_FALSE(Utility::CompareArray(&three, &empty));
    EXPECT_TRUE(Utility::CompareArray(&empty, &empty));
    // The element type is spelled out because nullptr gives the template nothing to deduce from.
    // Null equals only null, not an array with elements.
    EXPECT_FALSE(Utility::CompareArray<int>(&three, nullptr));
    EXPECT_TRUE(Utility::CompareArray<int>(nullptr, nullptr));
}

TEST(Utility, NumericAndAngles) {
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, where rounding away from zero
    // would give 3 for the first.
    EXPECT_FLOAT_EQ(Utility::NormalizeFloat(2.5f, 0), 2);
    EXPECT_FLOAT_EQ(Utility::NormalizeFloat(3.5f, 0), 4);
    EXPECT_FLOAT_EQ(Utility::NormalizeFloat(1.23456f, 2), 1.23f);
    // The factor is not clamped to 1: 1 + (3 - 1) × 1.5 = 4.
    EXPECT_FLOAT_EQ(Utility::Lerp(1, 3, 1.5f), 4);
    // The sign follows the turn about the y axis: x crossed with z points down y, hence -90.
    // SignedAngleBetween takes its axis as the third argument instead.
    EXPECT_NEAR(Utility::AngleInDeg({1, 0, 0}, {0, 0, 1}), -90, 1e-4);
    EXPECT_NEAR(Utility::AngleInDeg({1, 0, 0}, {0, 0, -1}), 90, 1e-4);
    EXPECT_NEAR(Utility::SignedAngleBetween({1, 0, 0}, {0, 1, 0}, {0, 0, 1}), 90, 1e-4);
    EXPECT_NEAR(Utility::SignedAngleBetween({1, 0, 0}, {0, -1, 0}, {0, 0, 1}), -90, 1e-4);
}

namespace {
// A component with no behaviour of its own, needed because routines are started on a component.
class Host : public eng::Component {};
}  // namespace

TEST(Utility, DelayFunctionHoldsWhilePaused) {
    testing_support::TestEngine te(0.1);
    Host* host = eng::SceneObject::Create("Host")->Add<Host>();
    int calls = 0;
    host->StartRoutine(Utility::CRDelayFunction(0.35f, [&] { ++calls; }));
    host->StartRoutine(Utility::CRDelayFunction(0.1f, nullptr));  // no callback: just ends
    // At scale 0 the ten frames add no scaled time, so the full delay still lies ahead afterwards.
    eng::Time::SetScale(0);
    te->Frames(10);
    EXPECT_EQ(calls, 0);
    eng::Time::SetScale(1);
    // Frames last 0.1 s, so three reach about 0.3 s, short of 0.35. Two more pass it with room to
    // spare, so the test does not depend on the exact frame.
    te->Frames(3);
    EXPECT_EQ(calls, 0);
    te->Frames(2);
    EXPECT_EQ(calls, 1);
    // No waiting routine remains, which shows that the one without a callback has ended too.
    EXPECT_EQ(te.rt().Routines().WaitingCount(), 0u);
}

namespace {
struct Counter {
    int count = 0;
    std::string label;
};
// The order matters to the test below: count is listed first, and that is the name
// GetParameterNameFast must return.
ENG_JSON_RECORD(Counter, count, label)
struct Nothing {};
// Writes an object with no fields, the case where there is no name to find. It sits in the same
// namespace as Nothing so that argument-dependent lookup finds it.
inline void to_json(eng::Json& j, const Nothing&) { j = eng::Json::object(); }
}  // namespace

TEST(Utility, ParameterNamesCopiedRectsStoredTemplatesAndCubes) {
    testing_support::TestEngine te;
    const Counter counter;
    const Nothing nothing;
    EXPECT_EQ(Utility::GetParameterNameFast(&counter), "count");
    EXPECT_EQ(Utility::GetParameterNameFast(&nothing), "");
    EXPECT_EQ(Utility::GetParameterNameFast<Counter>(nullptr), "");
    // The name is the trimmed text between the opening brace and the equals sign. Text without
    // braces is only trimmed, and empty braces or missing text give an empty name.
    const std::pair<std::optional<std::string_view>, std::string> slow[] = {
        {"{ count = 5 }", "count"}, {"{count=5}", "count"}, {"  plain  ", "plain"}, {"{}", ""}, {std::nullopt, ""}};
    for (const auto& [text, name] : slow) EXPECT_EQ(Utility::GetParameterNameSlow(text), name);

    eng::ui::Node root = eng::ui::Node::Wrap(eng::Canvas::Create("Canvas")->Owner());
    // The two anchors differ, as do the position and size, so a copy that mixed up the values
    // would show.
    eng::RectTransform* from = eng::RectTransform::Of(*root.Child("From").Anchors({0.2f, 0.1f}, {0.8f, 0.3f}).Pos({12, -7}).Size({40, 30}).Object());
    eng::RectTransform* to = eng::RectTransform::Of(*root.Child("To").Object());
    Utility::CopyLayoutRect(*from, *to);
    EXPECT_EQ(to->AnchorMin(), from->AnchorMin());
    EXPECT_EQ(to->AnchorMax(), from->AnchorMax());
    EXPECT_EQ(to->AnchoredPosition(), (eng::Vec2{12, -7}));
    EXPECT_EQ(to->SizeDelta(), from->SizeDelta());
    // Objects placed in a scene are not stored templates.
    EXPECT_FALSE(Utility::IsStoredTemplate(from->Object()));

    // 24 vertices on the box's faces, each triangle wound counter-clockwise about its face's normal.
    const framework::MeshData cube = Utility::CreateCube({2, 4, 6});
    // Six faces with four vertices each make 24: corners are not shared, since each face needs its
    // own normal. Two triangles per face take 6 × 2 × 3 = 36 indices.
    ASSERT_EQ(cube.vertices.size(), 24u);
    ASSERT_EQ(cube.normals.size(), 24u);
    ASSERT_EQ(cube.uv.size(), 24u);
    ASSERT_EQ(cube.triangles.size(), 36u);
    for (size_t i = 0; i < 24; ++i) {
        const eng::Vec3 v = cube.vertices[i], n = cube.normals[i];
        EXPECT_FLOAT_EQ(std::fabs(v.x), 1);
        EXPECT_FLOAT_EQ(std::fabs(v.y), 2);
        EXPECT_FLOAT_EQ(std::fabs(v.z), 3);
        // A size of 2, 4, 6 gives half extents 1, 2, 3. The product equals the half extent only if
        // the normal has unit length and points outward; an inward one would make it negative.
        EXPECT_FLOAT_EQ(eng::Vec3::Dot(v, n), n.x != 0 ? 1 : n.y != 0 ? 2 : 3);
    }
    for (size_t t = 0; t < 36; t += 3) {
        const eng::Vec3 a = cube.vertices[size_t(cube.triangles[t])], b = cube.vertices[size_t(cube.triangles[t + 1])],
                        c = cube.vertices[size_t(cube.triangles[t + 2])];
        // Swapping two indices of a triangle would reverse the cross product and turn this
        // negative.
        EXPECT_GT(eng::Vec3::Dot(eng::Vec3::Cross(b - a, c - a), cube.normals[size_t(cube.triangles[t])]), 0);
    }
}

TEST(Utility, AProjectedPointBehindTheCameraStaysOnItsOwnSide) {
    testing_support::TestEngine te;
    eng::SceneObject* obj = eng::SceneObject::Create("Camera");
    auto* cam = obj->Add<eng::Camera2D>();
    obj->GetTransform().SetPosition({0, 0, -10});
    const eng::Vec2 centre = cam->WorldToScreen({0, 0});
    // The camera sits at z = -10. Dividing by depth would fail on the camera plane and mirror
    // points behind it, so these depths check that the side is kept.
    for (float z : {0.0f, -10.0f, -25.0f}) {  // in front, on the camera plane, behind
        SCOPED_TRACE(z);
        const eng::Vec2 right = Utility::WorldToScreenPointProjected(*cam, {3, 0, z});
        const eng::Vec2 up = Utility::WorldToScreenPointProjected(*cam, {0, 2, z});
        EXPECT_GT(right.x, centre.x);
        EXPECT_LT(up.y, centre.y);  // screen y runs down
        // Exact equality with the flat projection shows that depth has no effect on the result.
        EXPECT_EQ(right, cam->WorldToScreen({3, 0}));
    }
}

TEST(Extensions, UpdatePivotFitsTheImageToItsPicture) {
    testing_support::TestEngine te;
    eng::ui::Node root = eng::ui::Node::Wrap(eng::Canvas::Create("Canvas")->Owner());
    eng::ui::Node n = root.Child("Avatar").Anchors({0.5f, 0.5f}).Pos({30, 40}).Size({10, 10});
    eng::Image* img = n.AddImage();
    eng::RectTransform* rect = eng::RectTransform::Of(*n.Object());
    Extensions::UpdatePivot(*img, 2);  // no picture: left alone
    EXPECT_EQ(rect->AnchoredPosition(), (eng::Vec2{30, 40}));
    // At scale 0.8 this 200 × 100 picture gives a rect of 160 × 80. The pivot comes from the
    // picture, and the anchored position is reset to zero.
    eng::Sprite picture(200, 100);
    picture.pivot = {0.25f, 0};
    img->SetSprite(&picture);
    Extensions::UpdatePivot(*img, 0.8f);
    EXPECT_EQ(rect->Pivot(), (eng::Vec2{0.25f, 0}));
    EXPECT_EQ(rect->AnchoredPosition(), (eng::Vec2{0, 0}));
    EXPECT_FLOAT_EQ(rect->Size().x, 160);
    EXPECT_FLOAT_EQ(rect->Size().y, 80);
    // The picture is a local that dies before the engine and its image do, so the image must let
    // go of the pointer first.
    img->SetSprite(nullptr);
}

TEST(Extensions, DeepChildSearchOrderAndCase) {
    testing_support::TestEngine te;
    eng::SceneObject* root = eng::SceneObject::Create("Head");  // the root itself is never a match
    eng::SceneObject* first = root->CreateChild("Body");
    eng::SceneObject* grandchild = first->CreateChild("HEAD");
    eng::SceneObject* second = root->CreateChild("head");
    // The search goes depth first: HEAD under Body is found before the direct child head, which a
    // level-by-level search would return. Letter case is ignored.
    EXPECT_EQ(Extensions::FindDeepChild(root->GetTransform(), "Head"), &grandchild->GetTransform());
    EXPECT_EQ(Extensions::FindDeepChildLower(root->GetTransform(), "hEAD"), &grandchild->GetTransform());
    // This object bears the searched name itself but has no children, so nothing is found.
    EXPECT_EQ(Extensions::FindDeepChild(second->GetTransform(), "head"), nullptr);
    EXPECT_EQ(Extensions::FindDeepChildWithStartName(root->GetTransform(), "BO"), &first->GetTransform());

    // A match is taken and not searched further.
    eng::SceneObject* slots = root->CreateChild("Slots");
    eng::SceneObject* slot1 = slots->CreateChild("Slot1");
    slot1->CreateChild("Slot1a");
    eng::SceneObject* slot2 = slots->CreateChild("slot2");
    slots->CreateChild("Other")->CreateChild("SLOT3");
    auto found = Extensions::FindDeepChildsWithStartName(root->GetTransform(), "slot");
    EXPECT_EQ(found, (std::vector<eng::SceneObject*>{slots}));  // "Slots" matches, so nothing below it
    found = Extensions::FindDeepChildsWithStartName(slots->GetTransform(), "slot");
    // Slot1a is left out because its parent already matched, while Other does not match and is
    // therefore searched, which yields SLOT3.
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0], slot1);
    EXPECT_EQ(found[1], slot2);
    EXPECT_EQ(found[2]->Name(), "SLOT3");

    // Siblings of the first match, by a case-sensitive start, filtered by their own active flag.
    eng::SceneObject* slot4 = slots->CreateChild("Slot4");
    slot4->SetActive(false);
    auto same = Extensions::FindChildsSameDeep(slots->GetTransform(), "Slot", false);
    // Slot1 is the first match and sets the level. slot2 fails the case-sensitive start, and Slot4
    // is inactive, so it appears only when the flag is true.
    EXPECT_EQ(same, (std::vector<eng::SceneObject*>{slot1}));
    same = Extensions::FindChildsSameDeep(slots->GetTransform(), "Slot", true);
    EXPECT_EQ(same, (std::vector<eng::SceneObject*>{slot1, slot4}));
    EXPECT_TRUE(Extensions::FindChildsSameDeep(slots->GetTransform(), "Nothing", true).empty());
    // Only direct children count: Slot1, slot2, Other and Slot4. Without inactive ones the count
    // is 3.
    EXPECT_EQ(Extensions::GetChildCount(slots->GetTransform(), true), 4);
    EXPECT_EQ(Extensions::GetChildCount(slots->GetTransform(), false), 3);

    Extensions::SetLayerRecursively(*slots, 9);
    // Slot1a is two levels below slots, so this proves the recursion, while Body lies outside the
    // branch and keeps layer 0.
    EXPECT_EQ(slot1->GetTransform().Child(0)->Object().Layer(), 9);
    EXPECT_EQ(first->Layer(), 0);
}

TEST(Extensions, ListsMasksAndVectors) {
    testing_support::TestEngine te;
    std::vector<int> empty;
    EXPECT_THROW(
        {
            try {
                Extensions::RandomItem(empty);
            } catch (const std::out_of_range& e) {
                EXPECT_STREQ(e.what(), "Cannot select a random item from an empty list");
                // EXPECT_THROW must still see the exception after its message is checked; without
                // the rethrow it would report that nothing was thrown.
                throw;
            }
        },
        std::out_of_range);
    try {
        Extensions::RemoveRandom(empty);
        // Reached only if the call returns without throwing, which would otherwise pass unnoticed.
        ADD_FAILURE();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Cannot remove a random item from an empty list");
    }

    // Both orders of two elements occur; longer lists keep every element once.
    int swapped = 0;
    // An even shuffle swaps about 200 of 400 pairs, with a standard deviation of 10. The bounds
    // lie six deviations away, so chance alone almost never fails the test.
    for (int i = 0; i < 400; ++i) {
        std::vector<int> two{1, 2};
        Extensions::Shuffle(two);
        swapped += two[0] == 2;
    }
    EXPECT_GT(swapped, 140);
    EXPECT_LT(swapped, 260);
    std::vector<int> many{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    Extensions::Shuffle(many);
    Utility::ShuffleList(many);
    // A sorted copy is compared, so the list itself stays shuffled for the removal below. Its
    // values are unique, so a removed one must then be absent.
    std::vector<int> sorted = many;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    int removed = Extensions::RemoveRandom(many);
    EXPECT_EQ(many.size(), 9u);
    EXPECT_EQ(std::count(many.begin(), many.end(), removed), 0);

    EXPECT_EQ(Extensions::GetRaycastValue(5), 32);
    // The shift count wraps at 32: 37 - 32 = 5, and 1 << 5 is 32, the same as above.
    EXPECT_EQ(Extensions::GetRaycastValue(37), 32);
    EXPECT_FALSE(Extensions::IsValid(eng::Vec3{0, NAN, 0}));
    EXPECT_FALSE(Extensions::IsValid(eng::Quat{0, 0, INFINITY, 1}));
    EXPECT_TRUE(Extensions::IsValid(eng::Vec3{1, 2, 3}));
    // The axis has length 2 and is passed as not normalized, so it is scaled to unit length first:
    // (1, 0, 0) · (3, 4, 0) = 3. Using it raw would give 12.
    EXPECT_EQ(Extensions::NearestPointOnAxis({2, 0, 0}, {3, 4, 0}, false), (eng::Vec3{3, 0, 0}));
    // The offset from the line's point (1, 1, 0) is (4, 2, 0), of which 2 lies along the
    // direction, giving (1, 3, 0).
    EXPECT_EQ(Extensions::NearestPointOnLine({0, 1, 0}, {5, 3, 0}, {1, 1, 0}, true), (eng::Vec3{1, 3, 0}));
}

namespace {
struct Rule {
    std::string name;
    int count = 0;
    // Lets the tests compare whole lists of records, field by field.
    bool operator==(const Rule&) const = default;
};
ENG_JSON_RECORD(Rule, name, count)
}  // namespace

TEST(JsonHelper, TopLevelArraysAndLists) {
    EXPECT_EQ(framework::JsonHelper::getJsonArray<int>("[1,2,3]"), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(framework::JsonHelper::getJsonArray<int>("[]").empty());
    // The second record has no count and keeps the member's default of 0.
    EXPECT_EQ(framework::JsonHelper::getJsonList<Rule>(R"([{"name":"win","count":2},{"name":"spin"}])"),
              (std::vector<Rule>{{"win", 2}, {"spin", 0}}));

    const std::vector<Rule> rules{{"a\"b", 1}, {"c", 2}};
    std::string text = framework::JsonHelper::ToJson(rules);
    // ToJson wraps the list in an object under Items and FromJson expects that wrapper, whereas
    // getJsonArray and getJsonList read a bare array.
    EXPECT_EQ(text, R"({"Items":[{"name":"a\"b","count":1},{"name":"c","count":2}]})");
    EXPECT_EQ(framework::JsonHelper::FromJson<Rule>(text), rules);
    // The flagged form is checked only by reading it back, so its exact text is left open.
    EXPECT_EQ(framework::JsonHelper::FromJson<Rule>(framework::JsonHelper::ToJson(rules, true)), rules);

    eng::LogCapture capture;
    // Broken syntax and an element of the wrong type both return an empty list instead of
    // throwing, with one warning each.
    EXPECT_TRUE(framework::JsonHelper::getJsonArray<int>("[1,").empty());
    EXPECT_TRUE(framework::JsonHelper::getJsonArray<int>("[\"x\"]").empty());
    EXPECT_EQ(capture.Count(eng::Log::Level::Warn), 2u);
}
