// The lucky wheel in a window, at a desktop size and a tall phone's: the wheel at rest, turning,
// stopped on its prize with the reward popup, and the ten-spin results; a screenshot of each is
// kept (KICLASH_SHOT_DIR, else the build's "screenshots" folder).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MenusWorld.h"
#include "TestPaths.h"
#include "core/GameData.h"
#include "engine/core/Time.h"
#include "engine/platform/Window.h"
#include "framework/CanvasManager.h"
#include "menus/CasinoMenu.h"
#include "menus/DailyGiftPopup.h"
#include "menus/DailyTaskPopup.h"
#include "menus/MainMenu.h"
#include "menus/CharacterUpgradeMenu.h"
#include "menus/SettingPopup.h"
#include "core/DailyTaskManager.h"
#include "engine/ui/Button.h"

using framework::CanvasManager;
using menus::CasinoMenu;

namespace {

class WheelWindow : public ::testing::TestWithParam<std::pair<int, int>> {
protected:
    // A window world of the case's size, or null (the test skips) where no display opens.
    std::unique_ptr<menus_test::World> Window() {
        if (!testing_support::HasDisplay()) return nullptr;
        auto world = std::make_unique<menus_test::World>(true, GetParam().first, GetParam().second);
        if (world->Headless()) return nullptr;
        return world;
    }
    menus_test::Shots Shots(menus_test::World& world) { return {world, "wheel", GetParam().first, GetParam().second}; }
};

TEST_P(WheelWindow, SpinsLandsAndPaysOnScreen) {
    auto window = Window();
    if (!window) GTEST_SKIP() << "no display";
    menus_test::World& world = *window;
    const menus_test::Shots shot = Shots(world);
    world.Profile().AddSoftCurrency(400, "test");
    world.Profile().AddHardCurrency(150, "test");
    world.Profile().AddCasinoSpinTime(14);
    auto* wheel = CanvasManager::Push<CasinoMenu>(CasinoMenu::Identifier);
    ASSERT_NE(wheel, nullptr);
    world.Frames(20);
    shot("idle");

    // The spins run four times faster here (window frames are slow); the popups keep real time.
    eng::Time::SetScale(4);
    wheel->FreeButton->Press();
    world.Seconds(0.3);
    shot("turning");
    world.Seconds(1.7);
    shot("stopped");
    world.Seconds(0.6);
    if (framework::BaseUIMenu* top = CanvasManager::GetCurrentMenu()) top->HandleSafeChoice();
    world.Seconds(2.5);  // the coins fly to the bar meanwhile
    EXPECT_FALSE(wheel->IsSpinning());

    wheel->HardCurrencyButton->Press();
    world.Seconds(2.2);
    eng::Time::SetScale(1);
    world.Seconds(3.2);
    shot("ten_spin");
    EXPECT_NE(CanvasManager::IsSpecificUIShown("Popup/Casino10XSpinPopup"), nullptr);
}

TEST_P(WheelWindow, DailyGiftsAndTasksOnScreen) {
    auto window = Window();
    if (!window) GTEST_SKIP() << "no display";
    menus_test::World& world = *window;
    const menus_test::Shots shot = Shots(world);
    core::DailyTaskManager* daily = core::DailyTaskManager::I();
    ASSERT_TRUE(daily->SetData(""));
    daily->Data().DailyRewardClaimedTime = 2;
    ASSERT_NE(CanvasManager::Push(menus::MainMenu::Identifier), nullptr);
    ASSERT_NE(CanvasManager::Push(menus::DailyGiftPopup::Identifier), nullptr);
    world.Seconds(2.5);
    shot("daily_gift");
    CanvasManager::GetCurrentMenu()->HandleSafeChoice();
    world.Frames(4);

    daily->UpdateMissionProgress(1, 3);
    daily->UpdateMissionProgress(3, 1);
    daily->UpdateMissionProgress(4, 7);
    daily->ClaimMisson(4, 1);
    world.Frames(2);
    CanvasManager::PopAllLayer(framework::eUILayer::Popup);
    ASSERT_NE(CanvasManager::Push(menus::DailyTaskPopup::Identifier), nullptr);
    world.Seconds(1);
    shot("daily_tasks");
}

TEST_P(WheelWindow, SettingsRateAndUpgradeOnScreen) {
    auto window = Window();
    if (!window) GTEST_SKIP() << "no display";
    menus_test::World& world = *window;
    const menus_test::Shots shot = Shots(world);
    world.Profile().GetCharacterProgress(3)._CurrentPiece = 12;
    world.Profile().GetCharacterProgress(7)._CurrentLevel = 30;
    for (const char* id : {menus::SettingPopup::Identifier, menus::RatePopup::Identifier, menus::PolicyPopup::Identifier}) {
        ASSERT_NE(CanvasManager::Push(id), nullptr) << id;
        world.Seconds(0.6);
        shot(std::string(id).substr(6));
        CanvasManager::GetCurrentMenu()->HandleSafeChoice();
        world.Frames(4);
    }
    ASSERT_NE(CanvasManager::Push(menus::CharacterUpgradeMenu::Identifier), nullptr);
    world.Seconds(0.6);
    shot("upgrade");
}

INSTANTIATE_TEST_SUITE_P(Sizes, WheelWindow, ::testing::Values(std::make_pair(1280, 720), std::make_pair(2400, 1080)),
                         [](const auto& p) { return std::to_string(p.param.first) + "x" + std::to_string(p.param.second); });

}  // namespace
