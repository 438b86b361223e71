// The splash screen: opened first on the Popup layer, freed when it closes, closed by the first
// menu; and how it looks in a window.
#include "TestPaths.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <fmt/format.h>

#include "../TestEngine.h"
#include "core/FlashScreen.h"
#include "core/GlobalInfo.h"
#include "engine/platform/Engine.h"
#include "engine/platform/Window.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuilder.h"
#include "framework/CanvasManager.h"

using framework::CanvasManager;
using framework::eUILayer;

namespace {

class StubMenu : public framework::BaseUIMenu {};

}  // namespace

TEST(FlashScreen, OpensFirstIsFreedOnCloseAndGivesWayToTheMainMenu) {
    testing_support::TestEngine te;
    // Both screens are registered before Init and Push ask for them by name.
    core::RegisterFlashScreen();
    eng::ui::RegisterScreen("MainMenu", [](eng::ui::Node root) { root.Add<StubMenu>(); });

    auto* splash = dynamic_cast<core::FlashScreen*>(
        CanvasManager::Init(core::GlobalInfo::UIDefaultPath, core::GlobalInfo::UIFirstMenu));
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->UIIdentifier(), "FlashScreen");
    EXPECT_EQ(splash->UILayer(), eUILayer::Popup);
    auto* word = eng::ui::Node::Wrap(splash->Owner()).Find("Title/Word").Get<eng::Text>();
    ASSERT_NE(word, nullptr);
    EXPECT_NE(word->GetText().find("CLASH"), std::string::npos);
    // 45 frames have to match ProgressAt(1.5), so a frame here lasts 1/30 s. The label cuts the
    // percentage down to a whole number and does not round it.
    te->Frames(45);
    auto* percent = eng::ui::Node::Wrap(splash->Owner()).Find("Loading/Percent").Get<eng::Text>();
    EXPECT_EQ(percent->GetText(), fmt::format("{}%", int(core::FlashScreen::ProgressAt(1.5f) * 100)));

    // Its close frees it; the next open builds a new one.
    eng::Ref<core::FlashScreen> first(splash);
    // The screen leaves the shown list at once, but its freeing is checked a frame later. From
    // then on splash, word and percent must not be used; the Ref turns false instead of dangling,
    // which is how the test can tell.
    splash->Pop();
    EXPECT_EQ(CanvasManager::IsSpecificUIShown("FlashScreen"), nullptr);
    te->Frames(1);
    EXPECT_FALSE(first);
    eng::Ref<framework::BaseUIMenu> second(CanvasManager::Push("FlashScreen"));
    ASSERT_TRUE(second);
    // A count of 0 means the closed screen was not kept for reuse.
    EXPECT_EQ(CanvasManager::GetCachedCount("FlashScreen"), 0);

    // The first menu closes it (it is a popup), and frees it.
    CanvasManager::Push("MainMenu");
    EXPECT_FALSE(CanvasManager::IsPopupShown());
    te->Frames(1);
    EXPECT_FALSE(second);

    // The loading bar only rises and reaches the end.
    float last = -1;
    for (float t : {0.0f, 0.1f, 0.5f, 1.0f, 2.0f, 4.0f, 20.0f}) {
        float p = core::FlashScreen::ProgressAt(t);
        EXPECT_GE(p, last);
        last = p;
    }
    // Twenty seconds must bring the bar to within a thousandth of the end; exactly 1 is not
    // demanded.
    EXPECT_GT(last, 0.999f);
}

TEST(FlashScreenWindow, Screenshot) {
    const char* d = std::getenv("DISPLAY");
    if (!d || !*d) GTEST_SKIP() << "no display";
    eng::EngineConfig cfg = testing_support::WindowConfig("Splash screen");
    // With a fixed step of 1/30 s, the 40 frames below put the picture at about 1.33 s of the
    // splash, whatever the machine's speed.
    cfg.fixedDelta = 1.0 / 30;
    {
        testing_support::TestEngine te(testing_support::AsConfigured{}, cfg);
        eng::Engine& engine = *te;
        // A set DISPLAY does not guarantee a window, so the engine is asked again once it has
        // started.
        if (engine.IsHeadless()) GTEST_SKIP() << "no display";
        core::RegisterFlashScreen();
        ASSERT_NE(CanvasManager::Init("UI/", "FlashScreen"), nullptr);
        engine.Frames(40);
        // When the variable is unset, the picture goes under the test binary's folder.
        const char* keep = std::getenv("KICLASH_SHOT_DIR");
        std::string shots = keep ? keep : std::string(testing_support::BinaryDir()) + "/screenshots";
        std::filesystem::create_directories(shots);
        EXPECT_TRUE(engine.GetWindow()->SaveScreenshot(shots + "/flash_screen.png"));
    }
}
