// The main menu and the shop in a window, at a desktop size and a tall phone's; screenshots go to
// KICLASH_SHOT_DIR, else a fresh temporary folder.
#include <gtest/gtest.h>

#include <string>

#include "PackWorld.h"
#include "TestEngine.h"
#include "engine/platform/Window.h"
#include "framework/CanvasManager.h"
#include "framework/Utility.h"
#include "menus/MainMenu.h"
#include "menus/ShopMenu.h"
#include "menus/BoosterPopup.h"
#include "menus/FighterPopups.h"
#include "menus/MessagePopup.h"
#include "core/ConfigDataManager.h"
#include "core/ConfigFighter.h"
#include <functional>

using framework::CanvasManager;

namespace {

// The parameter is a window width and height; every path in the test builds its file tag from it,
// so runs at different sizes don't overwrite each other.
class MainMenuWindow : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(MainMenuWindow, TheMainMenuAndTheShopDraw) {
    // Checked before the world is built, so no window is attempted without a display. The world is
    // asked again below because it can still come up headless by itself.
    if (!testing_support::HasDisplay()) GTEST_SKIP() << "no display";
    auto [w, h] = GetParam();
    menus_test::PackWorld world(true, w, h);
    if (world.Headless()) GTEST_SKIP() << "no display";
    const std::string dir = testing_support::ShotFolder("KICLASH_SHOT_DIR", "kiclash-mainmenu");
    const std::string tag = std::to_string(w) + "x" + std::to_string(h);
    auto shot = [&](const std::string& name) {
        // A failed save is reported under its picture's name but does not stop the run, so the
        // remaining screens are still opened and checked.
        EXPECT_TRUE(world.engine->GetWindow()->SaveScreenshot(dir + "/mainmenu_" + name + "_" + tag + ".png")) << name;
    };
    core::GameData& profile = world.Profile();
    profile.AddSoftCurrency(2400, "test");
    profile.AddHardCurrency(60, "test");
    profile.SetLastSelectFighter({6});
    // The starter pack's first day is still running.
    profile.SetSpecialOfferTime(framework::Utility::GetCurrentTime() + (17 * 3600 + 42 * 60) * 1000LL);
    // Fighter 6, selected above, must be owned before the menu opens, as the menu is expected to
    // show it below.
    for (int id : {0, 6}) profile.UnlockFighter(id, core::FighterUnlockReason::CHEAT, "test");
    // The cast yields null both when nothing opened and when something other than a MainMenu did,
    // so one assertion covers both.
    auto* menu = dynamic_cast<menus::MainMenu*>(CanvasManager::Push(menus::MainMenu::Identifier));
    ASSERT_NE(menu, nullptr);
    world.Frames(40);
    EXPECT_EQ(menu->ShownFighter(), 6);
    shot("main");

    // The shop is reached through the menu's own button instead of a push, so the button's wiring
    // is tested along with the screen.
    menu->ShopButton->Press();
    world.Frames(40);
    auto* shop = dynamic_cast<menus::ShopMenu*>(CanvasManager::GetCurrentMenu());
    ASSERT_NE(shop, nullptr);
    shot("shop");
    // A tab's enum value is also its index in TabButton, so the enum order and the button order
    // have to stay in step.
    for (auto [tab, name] : {std::pair{menus::ShopMenu::eShopMenuType::Gold, "shop_gold"},
                             std::pair{menus::ShopMenu::eShopMenuType::Diamond, "shop_diamond"},
                             std::pair{menus::ShopMenu::eShopMenuType::Packs, "shop_packs"}}) {
        shop->TabButton[size_t(tab)]->Press();
        world.Frames(10);
        shot(name);
    }
    // Going back must reveal the main menu again; the popups that follow are pictured on top of
    // it.
    shop->OnBack();
    world.Frames(10);
    EXPECT_NE(CanvasManager::IsSpecificUIShown(menus::MainMenu::Identifier), nullptr);

    // The fighter and booster popups over the menu.
    const core::ConfigFighter* table = core::ConfigDataManager::configFighter();
    // Opens one popup, pictures it and clears the whole popup layer, so the next one starts over a
    // bare menu. The optional step runs before the frames so that its changes are in the picture.
    // A failed assertion leaves only this lambda, and the test goes on with the next popup.
    auto popup = [&](const std::string& name, const std::string& id, framework::UIParams params,
                     std::function<void(framework::BaseUIMenu*)> then = {}) {
        framework::BaseUIMenu* p = CanvasManager::Push(id, std::move(params));
        ASSERT_NE(p, nullptr) << name;
        if (then) then(p);
        world.Frames(20);
        shot(name);
        CanvasManager::PopAllLayer(framework::eUILayer::Popup);
        world.Frames(2);
    };
    popup("buyfighter", menus::BuyFighterPopup::Identifier, {20});
    popup("buyfighter_ads", menus::BuyFighterPopup::Identifier, {4});
    // This popup is handed what the fighter table returns for each entry, where the buy popup
    // above takes plain numbers.
    popup("suggest", menus::SuggestCharacterPopup::Identifier, {table->GetRecord(20), table->GetRecord(6), table->GetRecord(4)});
    // The character is not among the parameters; it is set on the open popup, which is what the
    // optional step is for.
    popup("fightermessage", menus::FighterMessagePopup::Identifier,
          {std::string("Story Reward"), std::string("Defeat Corvin Ash\nto COLLECT hero in your team."), menus::MessagePopup::Action()},
          [](framework::BaseUIMenu* p) { dynamic_cast<menus::FighterMessagePopup*>(p)->SetCharacter(12); });
    // Boosters are granted before the push so that the popup opens on a stock that isn't empty.
    profile.GainBooster(core::BoosterType::HP, 4);
    popup("booster", menus::BoosterPopup::Identifier, {});
}

INSTANTIATE_TEST_SUITE_P(Sizes, MainMenuWindow, ::testing::Values(std::make_pair(1280, 720), std::make_pair(2400, 1080)));

}  // namespace
