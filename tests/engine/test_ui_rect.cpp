// Rectangle resolution and rich-text layout.
#include <gtest/gtest.h>

#include <functional>

#include "UiTestSupport.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLayout.h"

namespace {

struct RectCase {
    const char* what;
    eng::Vec2 amin, amax, pivot, pos, size;
    float parentScale;
    eng::Vec2 wantSize, wantWorldMin;  // world-space size and bottom-left corner
};

}  // namespace

TEST(RectTransform, ResolvesAnchorsPivotsStretchAndParentScale) {
    uitest::EngineHolder eng(true, 1920, 1080);
    // Parent: 800 x 400 centred on the canvas (canvas 1920 x 1080 at scale 1), so its
    // bottom-left corner is at (560, 340).
    const RectCase cases[] = {
        {"centre, fixed size", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, 1, {100, 50}, {910, 515}},
        {"bottom-left anchor, offset", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, 1, {100, 50}, {570, 360}},
        {"top-right anchor, top-right pivot", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, 1, {100, 50}, {1250, 680}},
        {"full stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, 1, {800, 400}, {560, 340}},
        {"stretch with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, 1, {760, 380}, {580, 350}},
        {"horizontal stretch, fixed height at top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 60}, 1, {800, 60}, {560, 680}},
        {"parent scaled by 2 about its centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 0}, {100, 50}, 2, {200, 100}, {880, 490}},
    };
    eng::Canvas* canvas = eng::Canvas::Create("C");
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        eng::RectTransform* parent = eng::RectTransform::Create("P", &canvas->GetTransform());
        parent->SetSizeDelta({800, 400});
        parent->SetScale(c.parentScale);
        eng::RectTransform* r = eng::RectTransform::Create("R", parent);
        r->SetAnchors(c.amin, c.amax);
        r->SetPivot(c.pivot);
        r->SetAnchoredPosition(c.pos);
        r->SetSizeDelta(c.size);
        eng::Rect w = r->WorldRect();
        EXPECT_NEAR(w.w, c.wantSize.x, 1e-3);
        EXPECT_NEAR(w.h, c.wantSize.y, 1e-3);
        EXPECT_NEAR(w.x, c.wantWorldMin.x, 1e-3);
        EXPECT_NEAR(w.y, c.wantWorldMin.y, 1e-3);
        eng::Destroy(&parent->Object());
        eng->Frame();
    }
}

TEST(RectTransform, FollowsParentResizeAndWorldMovesWriteAnchoredPosition) {
    uitest::EngineHolder eng(true, 1920, 1080);
    eng::Canvas* canvas = eng::Canvas::Create("C");
    auto* parent = eng::RectTransform::Create("P", &canvas->GetTransform());
    parent->SetSizeDelta({400, 400});
    auto* child = eng::RectTransform::Create("R", parent);
    child->SetAnchors({1, 1}, {1, 1});
    child->SetSizeDelta({20, 20});
    EXPECT_NEAR(child->WorldPosition().x, 960 + 200, 1e-3);
    parent->SetSizeDelta({600, 400});
    EXPECT_NEAR(child->WorldPosition().x, 960 + 300, 1e-3);  // the anchor follows the parent's edge
    // A plain transform move (a tween) becomes the anchored position.
    child->SetPosition({1000, 700, 0});
    EXPECT_NEAR(child->AnchoredPosition().x, 1000 - 1260, 1e-3);
    EXPECT_NEAR(child->AnchoredPosition().y, 700 - 740, 1e-3);
    // Reparenting that keeps the world place rewrites the anchored position; one that does not
    // keeps the anchored position.
    auto* other = eng::RectTransform::Create("O", &canvas->GetTransform());
    other->SetAnchoredPosition({-300, 0});
    child->SetParent(other, true);
    EXPECT_NEAR(child->WorldPosition().x, 1000, 1e-3);
    EXPECT_NEAR(child->WorldPosition().y, 700, 1e-3);
    child->SetParent(parent, false);
    EXPECT_NEAR(child->AnchoredPosition().x, 1000 - (960 - 300 + 50), 1e-3);
    // A rotated parent: the corner hit test follows the rotation.
    parent->SetZRotation(90);
    EXPECT_TRUE(parent->ContainsWorld({960 + 190, 540 + 290}));   // 600 wide becomes 600 tall
    EXPECT_FALSE(parent->ContainsWorld({960 + 290, 540}));
}

// Resolved rectangles are kept between changes: every change above a rectangle still reaches it.
TEST(RectTransform, KeptRectanglesFollowChangesAnywhereAbove) {
    uitest::EngineHolder eng(true, 1920, 1080);
    eng::Canvas* canvas = eng::Canvas::Create("C");
    auto* top = eng::RectTransform::Create("Top", &canvas->GetTransform());
    top->SetSizeDelta({800, 400});
    auto* mid = eng::RectTransform::Create("Mid", top);
    mid->Stretch(50, 0, 50, 0);
    auto* leaf = eng::RectTransform::Create("Leaf", mid);
    leaf->SetAnchors({0.5f, 0}, {1, 1});
    leaf->SetPivot({1, 0.5f});
    leaf->SetSizeDelta({0, 0});
    auto* other = eng::RectTransform::Create("Other", &canvas->GetTransform());
    other->SetSizeDelta({100, 60});
    EXPECT_NEAR(leaf->Size().x, 350, 1e-3);
    EXPECT_NEAR(leaf->WorldPosition().x, 960 + 350, 1e-3);
    struct Step {
        const char* what;
        std::function<void()> change;
        eng::Vec2 size;
        float worldRight;  // the leaf's pivot is its right edge
    };
    const Step steps[] = {
        {"the top resizes", [&] { top->SetSizeDelta({1000, 400}); }, {450, 400}, 960 + 450},
        {"the same size again", [&] { top->SetSizeDelta({1000, 400}); }, {450, 400}, 960 + 450},
        {"the middle's insets change", [&] { mid->Stretch(100, 0, 100, 100); }, {400, 300}, 960 + 400},
        {"the top's pivot moves", [&] { top->SetPivot({0, 0.5f}); }, {400, 300}, 960 + 900},
        {"the middle moves under another parent", [&] { mid->SetParent(other, false); }, {-50, -40}, 960 + 50 - 100},
        {"the screen resizes", [&] { eng::Runtime::Current().app.width = 960; eng->Frame(); },
         {-50, -40}, 480 - 50},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        st.change();
        EXPECT_NEAR(leaf->Size().x, st.size.x, 1e-3);
        EXPECT_NEAR(leaf->Size().y, st.size.y, 1e-3);
        EXPECT_NEAR(leaf->WorldPosition().x, st.worldRight, 1e-3);
    }
}

// A rectangle anchored to its parent's corner, built while the parent still had its build-time
// size, then the parent stretched over the screen (a screen opening). Changing the rectangle's
// scale, rotation or sibling place before the layout catches up (a press-and-grow effect resets
// its scale when enabled) must not pin the stale place as its anchored position.
TEST(RectTransform, ScaleRotationAndOrderChangesKeepTheAnchoredPlace) {
    uitest::EngineHolder eng(true, 1920, 1080);
    eng::Canvas* canvas = eng::Canvas::Create("C");
    const std::pair<const char*, std::function<void(eng::RectTransform*)>> changes[] = {
        {"scale", [](eng::RectTransform* r) { r->SetScale(1.0f); }},
        {"rotation", [](eng::RectTransform* r) { r->SetZRotation(0); }},
        {"sibling order", [](eng::RectTransform* r) { r->SetAsLastSibling(); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        auto* root = eng::RectTransform::Create("Screen");
        auto* corner = eng::RectTransform::Create("Corner", root);
        corner->SetAnchors({1, 0}, {1, 0});
        corner->SetPivot({1, 0});
        corner->SetAnchoredPosition({-24, 24});
        corner->SetSizeDelta({140, 110});
        root->SetParent(&canvas->GetTransform(), false);
        root->Stretch();
        change(corner);
        eng->Frame();
        EXPECT_NEAR(corner->AnchoredPosition().x, -24, 1e-3);
        EXPECT_NEAR(corner->AnchoredPosition().y, 24, 1e-3);
        const eng::Rect w = corner->WorldRect();
        EXPECT_NEAR(w.x + w.w, 1920 - 24, 1e-3);
        EXPECT_NEAR(w.y, 24, 1e-3);
        eng::Destroy(&root->Object());
        eng->Frame();
    }
}

TEST(RectTransform, CanvasScalesReferenceHeightToScreen) {
    uitest::EngineHolder eng(true, 1280, 720);
    eng::Canvas* canvas = eng::Canvas::Create("C");
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 720.0f / 1080.0f);
    EXPECT_NEAR(canvas->Size().x, 1920, 1e-3);
    EXPECT_NEAR(canvas->Size().y, 1080, 1e-3);
    auto* r = eng::RectTransform::Create("Full", &canvas->GetTransform());
    r->Stretch();
    eng::Rect w = r->WorldRect();
    EXPECT_NEAR(w.w, 1280, 1e-2);
    EXPECT_NEAR(w.h, 720, 1e-2);
}

// ---- rich text ----

TEST(RichText, ParsesNestedTagsSpritesAndKeepsMalformedTagsAsText) {
    using eng::ParseRichText;
    auto runs = ParseRichText("a<color=red>b<size=20>c</size>d</color>e", 10, false);
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0].text, "a");
    EXPECT_FALSE(runs[0].hasColor);
    EXPECT_EQ(runs[1].text, "b");
    EXPECT_TRUE(runs[1].hasColor);
    EXPECT_EQ(runs[2].text, "c");
    EXPECT_EQ(runs[2].size, 20);
    EXPECT_TRUE(runs[2].hasColor);
    EXPECT_EQ(runs[3].size, 10);
    EXPECT_TRUE(runs[3].hasColor);
    EXPECT_FALSE(runs[4].hasColor);

    auto hex = ParseRichText("<color=#FF000080>x</color><color=#00FF00>y", 10, false);
    ASSERT_EQ(hex.size(), 2u);
    EXPECT_NEAR(hex[0].color.r, 1, 1e-6);
    EXPECT_NEAR(hex[0].color.a, 128 / 255.0, 1e-6);
    EXPECT_NEAR(hex[1].color.g, 1, 1e-6);  // an unclosed colour runs to the end

    auto icons = ParseRichText("30 <sprite=4>", 10, false);
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[1].sprite, 4);

    const struct {
        const char* in;
        const char* out;
    } literal[] = {
        {"<unknown>tag", "<unknown>tag"},
        {"a < b", "a < b"},
        {"</color>x", "</color>x"},
        {"<color=nocolor>x", "<color=nocolor>x"},
        {"<color=#12>x", "<color=#12>x"},
        {"<size=big>x", "<size=big>x"},
        {"<sprite=x>", "<sprite=x>"},
        {"<b>unclosed <", "unclosed <"},
        {"x <color=red", "x <color=red"},
    };
    for (auto& c : literal) {
        std::string joined;
        for (auto& r : ParseRichText(c.in, 10, false)) joined += r.text;
        EXPECT_EQ(joined, c.out) << c.in;
    }
}

TEST(RichText, LaysOutWrapsAlignsAndPlacesInlineSprites) {
    eng::FixedMeasurer m(1.0f, 1.0f);  // every code point is `size` wide, lines `size` tall
    auto runs = eng::ParseRichText("aa bb cc", 10, false);
    auto L = eng::LayoutText(runs, m, 55, 100, eng::TextAlign::UpperLeft, true);
    ASSERT_EQ(L.lines, 2);  // "aa bb" is 50 wide; "cc" wraps
    ASSERT_EQ(L.runs.size(), 2u);
    EXPECT_EQ(L.runs[0].run.text, "aa bb");
    EXPECT_EQ(L.runs[1].run.text, "cc");
    EXPECT_FLOAT_EQ(L.runs[1].x, 0);
    EXPECT_FLOAT_EQ(L.runs[1].y, 10);
    EXPECT_FLOAT_EQ(L.height, 20);

    auto noWrap = eng::LayoutText(runs, m, 55, 100, eng::TextAlign::UpperLeft, false);
    EXPECT_EQ(noWrap.lines, 1);
    EXPECT_FLOAT_EQ(noWrap.width, 80);

    // Centred in both axes: one line of 20 in a 100 x 50 box.
    auto c = eng::LayoutText(eng::ParseRichText("ab", 10, false), m, 100, 50, eng::TextAlign::MiddleCenter, true);
    EXPECT_FLOAT_EQ(c.runs[0].x, 40);
    EXPECT_FLOAT_EQ(c.runs[0].y, 20);
    auto right = eng::LayoutText(eng::ParseRichText("ab", 10, false), m, 100, 50, eng::TextAlign::LowerRight, true);
    EXPECT_FLOAT_EQ(right.runs[0].x, 80);
    EXPECT_FLOAT_EQ(right.runs[0].y, 40);

    // An inline icon takes about a square of the font size and moves later text along.
    auto s = eng::LayoutText(eng::ParseRichText("ab<sprite=5>c", 10, false), m, 1000, 50, eng::TextAlign::UpperLeft, true);
    ASSERT_EQ(s.runs.size(), 3u);
    EXPECT_EQ(s.runs[1].run.sprite, 5);
    EXPECT_NEAR(s.runs[1].w, 10, 1e-4);
    EXPECT_NEAR(s.runs[2].x, 20 + 10.5, 1e-4);

    // Explicit line breaks and a bigger size make a taller line.
    auto nl = eng::LayoutText(eng::ParseRichText("a\n<size=30>b</size>", 10, false), m, 1000, 100, eng::TextAlign::UpperLeft, true);
    EXPECT_EQ(nl.lines, 2);
    EXPECT_FLOAT_EQ(nl.height, 40);

    // A word longer than the box stays whole on its own line.
    auto longWord = eng::LayoutText(eng::ParseRichText("a abcdefgh b", 10, false), m, 40, 100, eng::TextAlign::UpperLeft, true);
    EXPECT_EQ(longWord.lines, 3);
}
