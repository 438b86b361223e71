// The small interface effects: popup entrances, the press-and-grow button, the shine sweep and
// the fit to the parent. All of them run on real time.
#include <gtest/gtest.h>

#include "../TestEngine.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIBuilder.h"
#include "menus/InterfaceEffects.h"

using eng::ui::Node;
using namespace menus;

namespace {

// The engine is declared before the canvas root, so it exists when the canvas is created and is
// destroyed after it.
struct EffectsWorld {
    testing_support::TestEngine te{1.0 / 30};
    Node root = Node::Wrap(eng::Canvas::Create("TestCanvas")->Owner());
    // Rounds to the nearest whole number of frames at 30 a second: 0.04 gives 1 frame and 0.1
    // gives 3.
    void Seconds(double s) { te->Frames(int(s * 30 + 0.5)); }
};

float ScaleX(const Node& n) { return n.Object()->GetTransform().LocalScale().x; }

TEST(UIButtonScaleOnTouch, GrowsWhileHeldOnRealTimeUnlessTheButtonIsOff) {
    EffectsWorld w;
    Node b = w.root.Child("Button").Size({300, 100});
    b.ButtonLook("button_orange", "GO");
    auto* grow = b.Add<UIButtonScaleOnTouch>();
    w.te->Frames(1);
    // With the time scale at zero, any growth seen below has to come from real time.
    eng::Time::SetScale(0);
    grow->OnPointerDown({});
    // A single frame, which catches the button on its way: already above 1.05 but not yet at the
    // full 1.15.
    w.Seconds(0.04);
    EXPECT_GT(ScaleX(b), 1.05f);
    EXPECT_LT(ScaleX(b), 1.14f);
    w.Seconds(0.1);
    EXPECT_NEAR(ScaleX(b), 1.15f, 1e-4);
    // Only the size on screen grows; the depth scale stays at 1.
    EXPECT_NEAR(b.Object()->GetTransform().LocalScale().z, 1.0f, 1e-4);
    grow->OnPointerUp({});
    w.Seconds(0.1);
    EXPECT_NEAR(ScaleX(b), 1.0f, 1e-4);
    // The time scale is set through a static call, so it is put back before the rest of the test.
    eng::Time::SetScale(1);

    b.Get<eng::Button>()->SetInteractable(false);
    // The event goes straight to the effect, past the button, so the effect has to check for
    // itself that the button is on.
    grow->OnPointerDown({});
    w.Seconds(0.2);
    EXPECT_NEAR(ScaleX(b), 1.0f, 1e-4);
    // Re-activated, it starts at rest.
    b.Get<eng::Button>()->SetInteractable(true);
    grow->OnPointerDown({});
    w.Seconds(0.2);
    // Switched off while still held, so no release arrives. No frame runs before the checks, so
    // the scale and the pressed state must be reset by the switching itself.
    b.Active(false);
    b.Active(true);
    EXPECT_NEAR(ScaleX(b), 1.0f, 1e-4);
    EXPECT_FALSE(grow->IsPressed());
}

TEST(PopupEntrances, ScaleAndSlideIntoPlaceEachTimeTheyOpen) {
    EffectsWorld w;
    Node panel = w.root.Child("Panel").Size({400, 300}).Pos({10, 20});
    panel.Add<EffectScalePopup>();
    auto* move = panel.Add<EffectMovePopup>();
    // The same x as the resting place and 600 above it, so the slide is purely vertical.
    move->startPos = {10, 620, 0};
    w.te->Frames(1);
    // The second opening proves that the entrance starts over and that the resting place has not
    // been replaced by the start position.
    for (int opening = 0; opening < 2; ++opening) {
        panel.Active(false);
        panel.Active(true);
        EXPECT_NEAR(ScaleX(panel), 0.01f, 1e-4);
        EXPECT_NEAR(panel.Rect()->AnchoredPosition().y, 620, 1e-3);
        // Half way through: the scale is 0.01 + 0.99 / 2 = 0.505 and y is 620 - 300 = 320.
        w.Seconds(0.1);
        EXPECT_NEAR(ScaleX(panel), 0.505f, 0.06f);  // linear
        EXPECT_NEAR(panel.Rect()->AnchoredPosition().y, 320, 40);
        w.Seconds(0.15);
        EXPECT_NEAR(ScaleX(panel), 1.0f, 1e-4);
        EXPECT_NEAR(panel.Rect()->AnchoredPosition().y, 20, 1e-3);
    }
}

TEST(UIFlashFX, SweepsAfterItsDelayAndNeedsABand) {
    EffectsWorld w;
    Node plain = w.root.Child("Plain").Size({300, 100});
    plain.Img("button_blue");
    // This image has no band child, so the effect must stay idle.
    auto* none = plain.Add<UIFlashFX>();
    w.Seconds(1.5);
    EXPECT_FALSE(none->Running());
    EXPECT_EQ(none->SweepCount(), 0);

    Node b = w.root.Child("Shiny").Size({300, 100});
    b.Img("button_orange");
    // The band rests at x -200 and is fully transparent, so a sweep ends at x 200 and has to raise
    // the alpha to be seen.
    Node band = b.Child("UIFlashFX").Pos({-200, 0}).Size({60, 150});
    band.Img("white", eng::Color(1, 1, 1, 0));
    auto* fx = b.Add<UIFlashFX>();
    fx->Duration = 0.4f;
    fx->Interval = 0.5f;
    fx->DelayTime = -1;  // a random start within a second
    w.te->Frames(1);
    EXPECT_TRUE(fx->Running());
    EXPECT_EQ(fx->SweepCount(), 0);
    // Even the longest random delay is over by now. A short one leaves room for a further sweep,
    // so only a lower limit is checked.
    w.Seconds(1.05);
    EXPECT_GE(fx->SweepCount(), 1);
    // Mid-sweep the band moves from its place toward the mirrored one and shows.
    b.Active(false);
    fx->DelayTime = 0;
    b.Active(true);
    // Half of the 0.4 second sweep, so the band is near x 0. The count is 1 again because
    // re-activation restarts it, and it goes up when a sweep begins.
    w.Seconds(0.2);
    EXPECT_EQ(fx->SweepCount(), 1);
    EXPECT_NEAR(band.Rect()->AnchoredPosition().x, 0, 40);
    EXPECT_GT(band.Get<eng::Image>()->color.a, 0.5f);
    EXPECT_GT(ScaleX(b), 1.02f);
    // At 0.6 seconds the second sweep has begun, so the interval of 0.5 runs from start to start
    // and not from the end of a sweep.
    w.Seconds(0.4);
    EXPECT_EQ(fx->SweepCount(), 2);
}

TEST(UIScaleToFit, FitsTheParentsHeightOnceAndKeepsItsWidth) {
    EffectsWorld w;
    Node parent = w.root.Child("Parent").Size({800, 400});
    Node child = parent.Child("Child").Size({200, 100});
    auto* fit = child.Add<UIScaleToFit>();
    fit->KeepSize = UIScaleToFit::eRectOption::Width;
    w.te->Frames(1);
    EXPECT_FALSE(fit->Fitted());
    w.te->Frames(2);
    ASSERT_TRUE(fit->Fitted());
    // The parent's height over the child's is 400 / 100 = 4, and the width is divided by the same
    // factor: 200 / 4 = 50.
    EXPECT_NEAR(ScaleX(child), 4.0f, 1e-4);
    EXPECT_NEAR(child.Rect()->Size().x, 50.0f, 1e-3);  // 200 wide on screen still

    // The unsupported modes keep the size.
    Node other = parent.Child("Other").Size({200, 100});
    auto* wide = other.Add<UIScaleToFit>();
    wide->ScaleMode = UIScaleToFit::eRectOption::Width;
    wide->KeepSize = UIScaleToFit::eRectOption::Height;
    w.te->Frames(3);
    // An unsupported mode still counts as fitted, although scale and size stay as they were.
    EXPECT_TRUE(wide->Fitted());
    EXPECT_NEAR(ScaleX(other), 1.0f, 1e-4);
    EXPECT_NEAR(other.Rect()->Size().y, 100.0f, 1e-3);
}

}  // namespace
