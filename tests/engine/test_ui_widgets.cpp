// Pointer routing, widgets, layouts, the dimming mask and the clip animator, headless.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/core/NameHash.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/DimMask.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIAnimator.h"
#include "engine/ui/UIBuilder.h"
#include "engine/ui/UISystem.h"
#include "framework/GameTheme.h"

namespace {

// A 1920 x 1080 headless screen (canvas scale 1; window rows run downwards).
struct UiFixture : ::testing::Test {
    uitest::EngineHolder eng{true, 1920, 1080};
    eng::ui::Node root = eng::ui::Node::Wrap(eng::Canvas::Create("Canvas")->Owner());
    eng::InputState& in() { return eng::Runtime::Current().input; }
    // Canvas point (origin bottom left) to window pixels.
    static eng::Vec2 W(eng::Vec2 c) { return {c.x, 1080 - c.y}; }
    void Tap(eng::Vec2 canvasPoint) {
        in().PointerDown(1, W(canvasPoint));
        eng->Frame();
        in().PointerUp(1);
        eng->Frame();
    }
    eng::ui::Node MakeButton(const std::string& name, eng::Vec2 pos, int* counter) {
        eng::ui::Node b = root.Child(name);
        b.Pos(pos).Size({200, 100}).ButtonLook("button_orange", name);
        b.OnClick([counter] { ++*counter; });
        return b;
    }
};

}  // namespace

TEST_F(UiFixture, ClickNeedsDownAndUpOverTheButton) {
    int clicks = 0;
    MakeButton("B", {0, 0}, &clicks);
    eng->Frame();
    Tap({960, 540});
    EXPECT_EQ(clicks, 1);
    // Pressed on the button, released elsewhere: no click.
    in().PointerDown(1, W({960, 540}));
    eng->Frame();
    in().PointerMove(1, W({100, 100}));
    eng->Frame();
    in().PointerUp(1);
    eng->Frame();
    EXPECT_EQ(clicks, 1);
    // Next to it: nothing.
    Tap({960 + 150, 540});
    EXPECT_EQ(clicks, 1);
    // A press and release between two frames still clicks.
    in().PointerDown(2, W({960, 540}));
    in().PointerUp(2);
    eng->Frames(2);
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiFixture, TopMostGraphicTakesThePressAndDisabledButtonsStillBlock) {
    int below = 0, above = 0;
    MakeButton("Below", {0, 0}, &below);
    eng::ui::Node top = MakeButton("Above", {50, 0}, &above);
    eng->Frame();
    Tap({960 + 60, 540});  // inside both: the later sibling is drawn on top
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);
    top.Get<eng::Button>()->SetInteractable(false);
    Tap({960 + 60, 540});
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);  // the disabled button swallowed the press
    Tap({960 - 80, 540});  // only the lower one is here
    EXPECT_EQ(below, 1);
    // A canvas group that stops blocking lets presses through to what lies below.
    top.Add<eng::CanvasGroup>()->blocksRaycasts = false;
    Tap({960 + 60, 540});
    EXPECT_EQ(below, 2);
}

// The draw list: canvases by sort order, equal ones in the order of their roots; a canvas or a
// graphic leaves it as soon as it is disabled or asked to be destroyed, and a new one joins at once.
TEST_F(UiFixture, CanvasesAndGraphicsJoinAndLeaveTheDrawListAtOnce) {
    auto image = [](eng::Canvas* c, const char* name) {
        eng::ui::Node n = eng::ui::Node::Wrap(c->Owner()).Child(name);
        n.Size({10, 10}).Img("");
        return n.Get<eng::Image>();
    };
    root.Object()->Get<eng::Canvas>()->sortOrder = 5;
    eng::Canvas* a = eng::Canvas::Create("A", 0);
    eng::Canvas* b = eng::Canvas::Create("B", 0);
    eng::Canvas* under = eng::Canvas::Create("Under", -1);
    eng::Image* ia = image(a, "a");
    eng::Image* ib = image(b, "b");
    eng::Image* iu = image(under, "u");
    eng::Image* top = image(root.Object()->Get<eng::Canvas>(), "top");
    eng::UISystem& ui = eng::UISystem::Get();
    auto order = [&] {
        std::vector<eng::Graphic*> out;
        for (auto& it : ui.Collect()) out.push_back(it.graphic);
        return out;
    };
    EXPECT_EQ(order(), (std::vector<eng::Graphic*>{iu, ia, ib, top}));
    b->sortOrder = -2;
    EXPECT_EQ(order(), (std::vector<eng::Graphic*>{ib, iu, ia, top}));
    b->sortOrder = 0;
    a->SetEnabled(false);
    EXPECT_EQ(order(), (std::vector<eng::Graphic*>{iu, ib, top}));
    a->SetEnabled(true);
    eng::Image* second = ia->Owner().Add<eng::Image>();
    EXPECT_EQ(order(), (std::vector<eng::Graphic*>{iu, ia, second, ib, top}));
    eng::Destroy(second);
    eng::Destroy(&b->Owner());
    EXPECT_EQ(order(), (std::vector<eng::Graphic*>{iu, ia, top}));
    eng->Frame();
    EXPECT_EQ(order(), (std::vector<eng::Graphic*>{iu, ia, top}));
    eng::Canvas* late = eng::Canvas::Create("Late", 0);
    eng::Image* il = image(late, "l");
    EXPECT_EQ(order(), (std::vector<eng::Graphic*>{iu, ia, il, top}));
}

TEST_F(UiFixture, PressRunsListenersOnHiddenButtonsAndListenersCanBeRemoved) {
    int clicks = 0;
    eng::ui::Node b = MakeButton("B", {0, 0}, &clicks);
    b.Active(false);
    auto* button = b.Get<eng::Button>();
    int extra = 0;
    eng::Connection c = button->OnClick.Connect([&] { ++extra; });
    button->Press();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(extra, 1);
    button->OnClick.Disconnect(c);
    button->Press();
    EXPECT_EQ(extra, 1);
    EXPECT_EQ(clicks, 2);
    // Hidden buttons take no pointer clicks.
    eng->Frame();
    Tap({960, 540});
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiFixture, ClipRectanglesLimitHits) {
    int clicks = 0;
    eng::ui::Node view = root.Child("View");
    view.Size({100, 100}).Add<eng::RectMask>();
    eng::ui::Node b = view.Child("Wide");
    b.Size({400, 100}).ButtonLook("button_blue", "");
    b.OnClick([&] { ++clicks; });
    eng->Frame();
    Tap({960 + 150, 540});  // on the button but outside the clip
    EXPECT_EQ(clicks, 0);
    Tap({960 + 20, 540});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiFixture, SliderValuesFromCodeAndPointer) {
    eng::Slider* s = eng::ui::MakeSlider(root, "S", {0, 0}, {400, 40});
    std::vector<float> seen;
    s->OnValueChanged.Connect([&](float v) { seen.push_back(v); });
    s->SetRange(0, 10);
    s->SetValueWithoutNotify(3);
    EXPECT_FLOAT_EQ(s->Value(), 3);
    EXPECT_TRUE(seen.empty() || seen.back() != 3);
    seen.clear();
    s->SetValue(12);  // clamped
    EXPECT_FLOAT_EQ(s->Value(), 10);
    s->SetValue(10);  // unchanged: no event
    ASSERT_EQ(seen.size(), 1u);
    s->SetWholeNumbers(true);
    s->SetValue(4.6f);
    EXPECT_FLOAT_EQ(s->Value(), 5);
    EXPECT_FLOAT_EQ(s->NormalizedValue(), 0.5f);
    // The fill's upper anchor follows.
    EXPECT_FLOAT_EQ(s->fillRect->AnchorMax().x, 0.5f);
    // A press at three quarters of the track.
    eng->Frame();
    in().PointerDown(1, W({960 - 200 + 300, 540}));
    eng->Frame();
    EXPECT_FLOAT_EQ(s->Value(), 8);  // 7.5 rounds to even-free 8 (whole numbers)
    in().PointerMove(1, W({960 - 200 + 40, 540}));
    eng->Frame();
    EXPECT_FLOAT_EQ(s->Value(), 1);
    in().PointerUp(1);
    eng->Frame();
}

TEST_F(UiFixture, ScrollViewDragsClampsSpringsBackAndReportsPosition) {
    eng::ScrollView* sv = eng::ui::MakeScrollList(root, "L", {0, 0}, {400, 420}, true, 0);
    eng::ui::Node content = eng::ui::Node::Wrap(sv->content->Object());
    for (int i = 0; i < 10; ++i) content.Child("Row" + std::to_string(i)).Size({300, 100}).Img("white");
    std::vector<eng::Vec2> changes;
    sv->OnValueChanged.Connect([&](eng::Vec2 v) { changes.push_back(v); });
    eng->Frame();
    // 10 rows of 100 plus 24 padding in a 400 viewport: the view starts at the top.
    EXPECT_NEAR(sv->content->Size().y, 1024, 1e-3);
    EXPECT_NEAR(sv->VerticalNormalizedPosition(), 1, 1e-4);
    sv->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(sv->VerticalNormalizedPosition(), 0, 1e-4);
    ASSERT_FALSE(changes.empty());
    EXPECT_NEAR(changes.back().y, 0, 1e-4);
    sv->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(sv->VerticalNormalizedPosition(), 0.5f, 1e-4);

    // Drag the content up by 200 (towards the end): the position falls.
    float before = sv->VerticalNormalizedPosition();
    in().PointerDown(1, W({960, 540}));
    eng->Frame();
    for (int i = 1; i <= 10; ++i) {
        in().PointerMove(1, W({960, 540.0f + 20 * i}));
        eng->Frame();
    }
    EXPECT_LT(sv->VerticalNormalizedPosition(), before);
    in().PointerUp(1);
    eng->Frame();
    EXPECT_NE(sv->Velocity().y, 0);  // inertia carries on
    eng->Frames(60);
    EXPECT_NEAR(sv->Velocity().y, 0, 1e-3);

    // Dragged far past the start, it springs back to the end of its range.
    sv->SetVerticalNormalizedPosition(1);
    in().PointerDown(1, W({960, 540}));
    eng->Frame();
    for (int i = 1; i <= 10; ++i) {
        in().PointerMove(1, W({960, 540.0f - 40 * i}));
        eng->Frame();
    }
    in().PointerUp(1);
    eng->Frames(90);
    EXPECT_NEAR(sv->VerticalNormalizedPosition(), 1, 1e-3);

    sv->ScrollTo({0, 0}, 0.3f);
    eng->Frames(15);
    EXPECT_NEAR(sv->VerticalNormalizedPosition(), 0, 1e-3);
}

TEST_F(UiFixture, LayoutGroupsPlaceChildrenInSiblingOrder) {
    eng::ui::Node h = root.Child("H");
    h.Size({1000, 200});
    auto* hl = h.Add<eng::HorizontalLayoutGroup>();
    hl->padding = {10, 0, 5, 0};
    hl->spacing = {20, 0};
    hl->fitWidth = true;
    for (int i = 0; i < 3; ++i) h.Child("C" + std::to_string(i)).Size({100.0f + 50 * i, 50});
    h.Child("Hidden").Size({999, 999}).Active(false);
    eng->Frame();
    // Left edges: 10, 10 + 100 + 20, 130 + 150 + 20; the container fits 10 + 100 + 150 + 200 + 40.
    EXPECT_NEAR(h.Rect()->Size().x, 500, 1e-3);
    float left = h.Rect()->WorldRect().x;
    EXPECT_NEAR(h.Find("C0").Rect()->WorldRect().x - left, 10, 1e-3);
    EXPECT_NEAR(h.Find("C1").Rect()->WorldRect().x - left, 130, 1e-3);
    EXPECT_NEAR(h.Find("C2").Rect()->WorldRect().x - left, 300, 1e-3);
    float top = h.Rect()->WorldRect().y + h.Rect()->WorldRect().h;
    EXPECT_NEAR(top - (h.Find("C0").Rect()->WorldRect().y + 50), 5, 1e-3);
    // Reordering siblings reorders the layout.
    h.Find("C2").Rect()->SetAsFirstSibling();
    eng->Frame();
    EXPECT_NEAR(h.Find("C2").Rect()->WorldRect().x - h.Rect()->WorldRect().x, 10, 1e-3);

    eng::ui::Node g = root.Child("G");
    g.Size({330, 10});
    auto* gl = g.Add<eng::GridLayoutGroup>();
    gl->cellSize = {100, 60};
    gl->spacing = {10, 10};
    gl->fitHeight = true;
    for (int i = 0; i < 7; ++i) g.Child("Cell" + std::to_string(i));
    eng->Frame();
    EXPECT_NEAR(g.Rect()->Size().y, 3 * 60 + 2 * 10, 1e-3);  // three columns fit, three rows
    eng::Rect c4 = g.Find("Cell4").Rect()->WorldRect(), c0 = g.Find("Cell0").Rect()->WorldRect();
    EXPECT_NEAR(c4.x - c0.x, 110, 1e-3);
    EXPECT_NEAR(c0.y - c4.y, 70, 1e-3);
}

TEST_F(UiFixture, DimMaskBlocksExceptThroughHoles) {
    int clicks = 0;
    eng::ui::Node b = MakeButton("Target", {0, 0}, &clicks);
    int other = 0;
    MakeButton("Other", {400, 0}, &other);
    eng::ui::Node mask = root.Child("Mask");
    mask.Stretch();
    auto* dim = mask.Add<eng::DimMask>();
    dim->AddHole(b.Rect());
    eng->Frame();
    Tap({960, 540});
    EXPECT_EQ(clicks, 1);
    Tap({960 + 400, 540});
    EXPECT_EQ(other, 0);
    ASSERT_EQ(dim->Holes().size(), 1u);
    EXPECT_NEAR(dim->Holes()[0].w, 200 + 2 * dim->holePadding, 1e-3);
}

TEST_F(UiFixture, AnimatorPlaysClipsFromDataAndRestarts) {
    eng::ui::Node panel = root.Child("Panel");
    panel.Child("Icon").Size({50, 50}).Img("star");
    panel.Child("Badge").Active(false);
    auto* anim = panel.Add<eng::UIAnimator>();
    std::string err;
    ASSERT_TRUE(anim->LoadClips(R"({ "clips": {
        "Show": { "length": 1.0, "next": "Idle", "tracks": [
            { "path": "Icon", "prop": "scale", "keys": [[0, 0], [1, 2]] },
            { "path": "Icon", "prop": "alpha", "keys": [[0, 0], [0.5, 1]] },
            { "path": "", "prop": "pos", "keys": [[0, 0, -100], [1, 0, 0]] },
            { "path": "Icon", "prop": "rot", "keys": [[0, 0], [1, 90]] },
            { "path": "Badge", "prop": "active", "keys": [[0, 0], [0.5, 1]] },
            { "path": "Icon", "prop": "sprite", "keys": [[0, "star"], [0.5, "coin"]] } ] },
        "Idle": { "length": 2.0, "loop": true, "when": { "param": "state", "equals": 3 } } } })", &err)) << err;
    anim->unscaledTime = false;
    anim->Play(eng::NameHash("Show"));
    anim->Advance(0.25f);
    auto icon = panel.Find("Icon");
    EXPECT_NEAR(icon.Object()->GetTransform().LocalScale().x, 0.5f, 1e-4);
    EXPECT_NEAR(icon.Get<eng::Image>()->color.a, 0.5f, 1e-4);
    EXPECT_NEAR(panel.Rect()->AnchoredPosition().y, -75, 1e-3);
    EXPECT_FALSE(panel.Find("Badge").Object()->ActiveSelf());
    anim->Advance(0.5f);
    EXPECT_TRUE(panel.Find("Badge").Object()->ActiveSelf());
    EXPECT_EQ(icon.Get<eng::Image>()->sprite.Get(), eng::Sprite::Find("coin"));
    EXPECT_NEAR(icon.Object()->GetTransform().LocalEulerZ(), 67.5f, 1e-2);
    // Play restarts from the beginning.
    anim->Play(eng::NameHash("Show"));
    EXPECT_NEAR(anim->NormalizedTime(), 0, 1e-6);
    EXPECT_NEAR(icon.Object()->GetTransform().LocalScale().x, 0, 1e-4);
    // A non-looping clip moves on to its next state.
    anim->Advance(1.2f);
    EXPECT_TRUE(anim->IsPlaying(eng::NameHash("Idle")));
    EXPECT_FLOAT_EQ(anim->ClipLength(eng::NameHash("Idle")), 2.0f);
    // The integer parameter starts the clip that waits for its value.
    anim->Play("Show");
    anim->SetInteger("state", 3);
    EXPECT_TRUE(anim->IsPlaying(eng::NameHash("Idle")));
    // Malformed data is refused and keeps the clips.
    EXPECT_FALSE(anim->LoadClips(R"({ "clips": { "X": { "tracks": [ { "prop": "colour", "keys": [] } ] } } })", &err));
    EXPECT_FALSE(anim->LoadClips("not json", &err));
    EXPECT_NE(anim->FindClip(eng::NameHash("Show")), nullptr);
    EXPECT_EQ(anim->FindClip(eng::NameHash("X")), nullptr);
}

TEST_F(UiFixture, DraggingAListCancelsTheClickOfTheRowUnderTheFinger) {
    eng::ScrollView* sv = eng::ui::MakeScrollList(root, "L", {0, 0}, {400, 420}, true, 0);
    eng::ui::Node content = eng::ui::Node::Wrap(sv->content->Object());
    int clicks = 0;
    for (int i = 0; i < 10; ++i) {
        eng::ui::Node row = content.Child("Row" + std::to_string(i));
        row.Size({300, 100}).ButtonLook("button_blue", "");
        row.OnClick([&] { ++clicks; });
    }
    eng->Frame();
    Tap({960, 540 + 150});  // a plain tap on a row clicks it
    EXPECT_EQ(clicks, 1);
    in().PointerDown(1, W({960, 540}));
    eng->Frame();
    for (int i = 1; i <= 5; ++i) {
        in().PointerMove(1, W({960, 540.0f + 12 * i}));
        eng->Frame();
    }
    in().PointerUp(1);
    eng->Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_LT(sv->VerticalNormalizedPosition(), 1);
}

// The engine makes only its generic sprites; the game's look adds its own, the icons of rich
// text and the default text colour, for every engine made after it is set.
TEST(UiTheme, TheGamesLookAddsItsArtOnTopOfTheEngines) {
    {
        uitest::EngineHolder eng;  // the test executable sets the game's look, as main does
        EXPECT_NE(eng::ui::ThemeSprite("circle"), nullptr);
        EXPECT_NE(eng::ui::ThemeSprite("round_button"), nullptr);
        ASSERT_NE(eng::ui::ThemeSprite("coin"), nullptr);
        EXPECT_EQ(eng::ui::InlineSprite(4), eng::ui::ThemeSprite("coin"));
        EXPECT_EQ(eng::ui::InlineSprite(5), eng::ui::ThemeSprite("diamond"));
        EXPECT_EQ(eng::ui::InlineSprite(0), eng::ui::ThemeSprite("star"));
        EXPECT_EQ(eng::ui::InlineSprite(6), nullptr);
        EXPECT_EQ(eng::ui::InlineSprite(-1), nullptr);
        EXPECT_EQ(eng::ui::DefaultTextColor(), framework::palette::TextLight);
    }
    eng::ui::SetThemeArt({});
    {
        uitest::EngineHolder eng;
        EXPECT_NE(eng::ui::ThemeSprite("circle"), nullptr);
        EXPECT_EQ(eng::ui::ThemeSprite("coin"), nullptr);
        EXPECT_EQ(eng::ui::InlineSprite(4), nullptr);
        EXPECT_EQ(eng::ui::DefaultTextColor(), eng::Color::White());
    }
    framework::InstallGameTheme();
}
