// The demo screen builds headless and its widgets work from code.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/core/Runtime.h"
#include "engine/input/TouchControls.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuilder.h"
#include "framework/DemoScreen.h"

TEST(UiDemo, BuildsAndItsWidgetsAnswer) {
    uitest::EngineHolder eng;
    // Wrapping the screen's root lets the test reach widgets by their path of names, so renaming a
    // node in the demo screen breaks these lookups.
    eng::ui::Node demo = eng::ui::Node::Wrap(framework::BuildDemoScreen(true));
    eng->Frames(2);
    auto* buy = demo.Find("Shop/Buy").Get<eng::Button>();
    ASSERT_NE(buy, nullptr);
    buy->Press();
    // Read without running another frame: the button's listener has to update the wallet within
    // Press() itself, and the slider's label below follows SetValue() in the same way.
    EXPECT_EQ(demo.Find("TopBar/Wallet/Gold/Amount").Get<eng::Text>()->GetText(), "12,420");
    auto* slider = demo.Find("Shop/Music").Get<eng::Slider>();
    ASSERT_NE(slider, nullptr);
    slider->SetValue(0.8f);
    EXPECT_EQ(demo.Find("Shop/MusicValue").Get<eng::Text>()->GetText(), "MUSIC  80%");
    auto* list = demo.Find("Fighters").Get<eng::ScrollView>();
    ASSERT_NE(list, nullptr);
    list->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(list->VerticalNormalizedPosition(), 0, 1e-4);
    // The touch controls are looked up through their own singleton, not below the demo's root.
    for (const char* name : {"KI-Button", "ULTIMATE-Button", "ATK-Button", "BLOCK-Button", "CHARGE-Button",
                             "DynamicRegion", "Joystick-0"})
        EXPECT_NE(eng::TouchControls::Get().FindControl(name), nullptr) << name;
}
