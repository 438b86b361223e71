// The interface widgets: pulse badge, hold-to-scale and hold-to-repeat buttons, text links.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../engine/UiTestSupport.h"
#include "engine/core/App.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UIBuilder.h"
#include "framework/HoldToScaleButton.h"
#include "framework/HoldToTriggerButton.h"
#include "framework/NotificationEffect.h"
#include "framework/TextHyperlink.h"

namespace {

// A 1920 x 1080 headless screen at 30 frames a second; canvas scale 1.
struct Widgets : ::testing::Test {
    uitest::EngineHolder eng{true, 1920, 1080};
    eng::ui::Node root = eng::ui::Node::Wrap(eng::Canvas::Create("Canvas")->Owner());
    eng::InputState& in() { return eng::Runtime::Current().input; }
    static eng::Vec2 W(eng::Vec2 c) { return {c.x, 1080 - c.y}; }
    ~Widgets() override { eng::Time::SetScale(1); }

    // A 200 x 100 button at the centre of the screen, counting its clicks.
    eng::ui::Node MakeButton(int* clicks) {
        eng::ui::Node b = root.Child("Button");
        b.Size({200, 100}).ButtonLook("button_orange", "HOLD");
        b.OnClick([clicks] { ++*clicks; });
        return b;
    }
};

}  // namespace

TEST_F(Widgets, HoldToTriggerRepeatsOnlyWhileInteractableAndUnpaused) {
    int clicks = 0;
    eng::ui::Node b = MakeButton(&clicks);
    auto* hold = b.Add<framework::HoldToTriggerButton>();
    hold->RateTime = 0.09f;  // a repeat every third frame
    eng->Frame();

    in().PointerDown(1, W({960, 540}));
    eng->Frames(30);  // one second
    EXPECT_TRUE(hold->IsHeld());
    EXPECT_NEAR(clicks, 11, 1);
    EXPECT_LE(hold->HoldingTime(), 0.09f);

    // Not interactable: neither repeats nor counts; interactable again: counting goes on.
    eng::Button* button = b.Get<eng::Button>();
    clicks = 0;
    while (hold->HoldingTime() < 0.05f) eng->Frame();
    clicks = 0;
    float held = hold->HoldingTime();
    button->SetInteractable(false);
    eng->Frames(20);
    EXPECT_EQ(clicks, 0);
    EXPECT_FLOAT_EQ(hold->HoldingTime(), held);
    button->SetInteractable(true);
    eng->Frames(2);  // the time already held counts: a repeat within two frames, not three
    EXPECT_EQ(clicks, 1);

    // Paused: no repeats.
    eng::Time::SetScale(0);
    clicks = 0;
    eng->Frames(20);
    EXPECT_EQ(clicks, 0);
    eng::Time::SetScale(1);

    // The release clicks once as usual and ends the hold.
    in().PointerUp(1);
    eng->Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(hold->IsHeld());
    eng->Frames(10);
    EXPECT_EQ(clicks, 1);

    // A press on a button that is not interactable does not hold, even when it becomes so.
    button->SetInteractable(false);
    in().PointerDown(1, W({960, 540}));
    eng->Frame();
    button->SetInteractable(true);
    eng->Frames(10);
    EXPECT_EQ(clicks, 1);
    in().PointerUp(1);
    eng->Frame();
}

TEST_F(Widgets, HoldToScaleFollowsThePressOffAndBackOnTheButton) {
    int clicks = 0;
    eng::ui::Node b = MakeButton(&clicks);
    auto* hold = b.Add<framework::HoldToScaleButton>();
    eng::Transform& t = b.Object()->GetTransform();
    eng->Frame();
    const eng::Vec3 rest = t.LocalScale();
    const eng::Vec3 big = hold->ScaleValue;

    in().PointerDown(1, W({960, 540}));
    eng->Frame();
    EXPECT_EQ(t.LocalScale(), big);
    in().PointerMove(1, W({100, 100}));
    eng->Frame();
    EXPECT_EQ(t.LocalScale(), rest);
    EXPECT_TRUE(hold->IsHeld());
    in().PointerMove(1, W({960, 540}));
    eng->Frame();
    EXPECT_EQ(t.LocalScale(), big);
    in().PointerMove(1, W({100, 100}));
    eng->Frame();
    in().PointerUp(1);
    eng->Frame();
    EXPECT_EQ(t.LocalScale(), rest);
    EXPECT_FALSE(hold->IsHeld());

    // Not interactable: the press leaves the scale alone.
    b.Get<eng::Button>()->SetInteractable(false);
    in().PointerDown(1, W({960, 540}));
    eng->Frame();
    EXPECT_EQ(t.LocalScale(), rest);
    EXPECT_FALSE(hold->IsHeld());
    in().PointerUp(1);
    eng->Frame();

    // Disabled while held: back to rest.
    b.Get<eng::Button>()->SetInteractable(true);
    in().PointerDown(1, W({960, 540}));
    eng->Frame();
    EXPECT_EQ(t.LocalScale(), big);
    hold->SetEnabled(false);
    EXPECT_EQ(t.LocalScale(), rest);
    in().PointerUp(1);
    eng->Frame();
}

TEST_F(Widgets, NotificationPulsesInGameTimeAndStopsWhereItWas) {
    eng::ui::Node badge = root.Child("Badge");
    badge.Size({40, 40}).Img("");
    badge.Object()->GetTransform().SetLocalScale({3, 3, 3});
    auto* pulse = badge.Add<framework::NotificationEffect>();  // enabled at once: starts at ScaleFrom
    eng::Transform& t = badge.Object()->GetTransform();
    EXPECT_EQ(t.LocalScale(), eng::Vec3(1, 1, 1));
    eng->Frames(12);  // 0.4 s, half way up
    float x = t.LocalScale().x;
    EXPECT_GT(x, 1.05f);
    EXPECT_LT(x, 1.2f);

    eng::Time::SetScale(0);
    eng->Frames(10);
    EXPECT_FLOAT_EQ(t.LocalScale().x, x);
    eng::Time::SetScale(1);

    eng->Frames(48);  // 1.6 s later: a full cycle, and it loops on
    EXPECT_TRUE(pulse->IsPulsing());
    EXPECT_NEAR(t.LocalScale().x, x, 0.01f);

    pulse->SetEnabled(false);
    float stopped = t.LocalScale().x;
    eng->Frames(5);
    EXPECT_FALSE(pulse->IsPulsing());
    EXPECT_FLOAT_EQ(t.LocalScale().x, stopped);
    pulse->SetEnabled(true);
    EXPECT_EQ(t.LocalScale(), eng::Vec3(1, 1, 1));
}

TEST(TextLinks, MarkupCarriesTheLinkIdentifierOnItsRuns) {
    auto runs = eng::ParseRichText(R"(see <link="https://a.example/x">the <b>terms</b></link> </link>)", 40, false);
    std::vector<std::pair<std::string, std::string>> got;
    for (auto& r : runs) got.push_back({r.text, r.link});
    EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{
                       {"see ", ""}, {"the ", "https://a.example/x"}, {"terms", "https://a.example/x"}, {" </link>", ""}}));
}

TEST(TextLinks, OnlyHttpAndHttpsAddressesAreWebLinks) {
    const std::pair<const char*, bool> cases[] = {
        {"https://kiclash.example/terms", true}, {"HTTP://kiclash.example", true}, {"http://", false},
        {"javascript:alert(1)", false},          {"file:///etc/passwd", false},    {"market://details?id=x", false},
        {"https://a.example/x y", false},        {"", false},                     {" https://a.example", false},
    };
    for (auto& [url, ok] : cases) EXPECT_EQ(framework::TextHyperlink::IsWebLink(url), ok) << url;
}

TEST_F(Widgets, HyperlinkOpensTheWebLinkUnderTheClickOnly) {
    auto label = [&](const std::string& name, const std::string& text, float y) {
        eng::ui::Node n = root.Child(name);
        n.Size({1200, 100}).Pos({0, y}).Label(text, 40, eng::Color::White(), eng::TextAlign::MiddleLeft);
        n.Add<framework::TextHyperlink>();
        return n;
    };
    label("Terms", "<link=https://kiclash.example/terms>TERMS</link> and more words", 300);
    label("Bad", "<link=file:///etc/passwd>LOCAL</link> file", 0);
    eng->Frame();
    auto tap = [&](eng::Vec2 c) {
        in().PointerDown(1, W(c));
        eng->Frame();
        in().PointerUp(1);
        eng->Frame();
    };
    size_t before = eng::App::OpenedURLs().size();
    tap({360 + 30, 540 + 300});   // on "TERMS"
    tap({360 + 900, 540 + 300});  // beside every link
    tap({360 + 30, 540});         // on a link that is not a web address
    ASSERT_EQ(eng::App::OpenedURLs().size(), before + 1);
    EXPECT_EQ(eng::App::OpenedURLs().back(), "https://kiclash.example/terms");
}
