// The popups, the coin flight, the firework and the top bar in a window, at a desktop size and a
// tall phone's: each form opens, reads and closes, and a screenshot of each is kept
// (KICLASH_SHOT_DIR, else the build's "screenshots" folder).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "MenusWorld.h"
#include "TestPaths.h"
#include "core/GameData.h"
#include "core/GlobalInfo.h"
#include "engine/platform/Window.h"
#include "engine/ui/Sprite.h"
#include "framework/CanvasManager.h"
#include "menus/MainMenu.h"
#include "menus/MenuArt.h"
#include "menus/MessagePopup.h"
#include "menus/RewardPopup.h"

using framework::CanvasManager;
using framework::UIParams;
using core::RewardType;

namespace {

// One run per window size, given as width and height.
class MenusWindow : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(MenusWindow, EveryPopupFormOpensReadsAndCloses) {
    if (!testing_support::HasDisplay()) GTEST_SKIP() << "no display";
    auto [w, h] = GetParam();
    menus_test::World world(true, w, h);
    if (world.Headless()) GTEST_SKIP() << "no display";
    const menus_test::Shots shot(world, "menus", w, h);
    world.Profile().AddSoftCurrency(1250, "test");
    world.Profile().AddHardCurrency(85, "test");
    ASSERT_NE(CanvasManager::Push(menus::MainMenu::Identifier), nullptr);
    world.Frames(20);

    // Shows one message and answers it as the back key would, which works for each form here, even
    // the one without a No button. Show returns 0 when nothing opened; otherwise the ticket must
    // read as closed after the answer.
    auto message = [&](const std::string& name, UIParams params) {
        uint64_t ticket = menus::MessagePopup::Show(std::move(params));
        ASSERT_NE(ticket, 0u) << name;
        world.Frames(12);
        shot(name);
        CanvasManager::GetCurrentMenu()->HandleSafeChoice();
        world.Frames(2);
        EXPECT_TRUE(menus::MessagePopup::IsClosed(ticket)) << name;
    };
    // An empty action still fills its place in the list. That matters because the number of
    // parameters picks the form: three give OK, four Yes and No, five Go, seven a picture with a
    // caption.
    std::function<void()> none;
    message("message_ok", {std::string(core::GlobalInfo::NoAdsPopupTitle), std::string(core::GlobalInfo::NoAdsPopupDescription), none});
    message("message_yes_no", {std::string("Quit Game"), std::string("Do you really want to leave the game?"), none, none});
    message("message_go", {std::string(""), std::string("Win the story fight before this one to open the next stage!"), none, none, none});
    // The picture is passed here as a sprite; the form also accepts a sprite's name as a string.
    message("message_picture", {std::string("NEW FIGHTER"), std::string(""), none, none, none,
                                std::string("Defeat <color=orange>Brask</color>\nto COLLECT hero in your team."),
                                menus::MenuSprite("reward_diamond_3")});

    // Leaves the popup open after the picture, so the caller decides whether to dismiss it or to
    // wait for it to close by itself.
    auto reward = [&](const std::string& name, UIParams params, int frames) {
        ASSERT_NE(CanvasManager::Push(menus::RewardPopup::Identifier, std::move(params)), nullptr) << name;
        world.Frames(frames);
        shot(name);
    };
    // No popup is pushed here: the claim itself brings up the reward popup, which is then the
    // current menu to dismiss.
    world.Profile().ClaimReward(RewardType::GOLD, 120, "test", "test", true, {});
    world.Frames(12);
    shot("reward_gold");
    CanvasManager::GetCurrentMenu()->HandleSafeChoice();
    // The frame counts are timed to the animation: 22 frames after the dismissal the coins are in
    // the air, and 60 more let them land.
    world.Frames(22);
    shot("coins_flying");
    world.Frames(60);
    shot("coins_landed");
    world.Profile().ClaimReward(RewardType::DIAMOND, 60, "test", "test", true, {});
    world.Frames(12);
    shot("reward_diamond");
    CanvasManager::GetCurrentMenu()->HandleSafeChoice();
    // A long wait lets the effects of this claim finish, so they don't run into the next form's
    // picture.
    world.Frames(90);
    reward("reward_fighter", {RewardType::CHARACTER, 7, none}, 20);
    // Nobody answers the fighter form. After its 20 frames and these 60 it must have closed by
    // itself.
    world.Frames(60);
    EXPECT_EQ(CanvasManager::IsSpecificUIShown(menus::RewardPopup::Identifier), nullptr);
    reward("reward_booster", {RewardType::HPBOOST, 3, none, std::string("test")}, 12);
    CanvasManager::GetCurrentMenu()->HandleSafeChoice();
    world.Frames(4);

    // The gift is pictured twice, 24 and 54 frames after the push, to catch it opening and then
    // open.
    ASSERT_NE(CanvasManager::Push(menus::RewardGiftPopup::Identifier, {RewardType::GOLD, 20, none}), nullptr);
    world.Frames(24);
    shot("gift_opening");
    world.Frames(30);
    shot("gift_opened");
    CanvasManager::GetCurrentMenu()->HandleSafeChoice();
    world.Frames(4);

    // With no bar on screen (a result screen), the coin layer brings its own.
    ASSERT_TRUE(CanvasManager::Pop(menus::MainMenu::Identifier));
    world.Profile().ClaimReward(RewardType::GOLD, 300, "test", "test", true, {});
    world.Frames(8);
    CanvasManager::GetCurrentMenu()->HandleSafeChoice();
    // Pictured while the coins are still flying, since the bar that the coin layer brings is
    // wanted in the shot; the 90 frames after it let the flight finish before the menu returns.
    world.Frames(24);
    shot("coins_own_bar");
    world.Frames(90);
    ASSERT_NE(CanvasManager::Push(menus::MainMenu::Identifier), nullptr);

    // The firework is started by an event and not by a push, so there is no menu to dismiss
    // afterwards, only frames to wait.
    core::GameData::EventOnFirework().Emit();
    world.Frames(14);
    shot("firework");
    world.Frames(60);
    // Closing check on the whole sequence: no popup was left behind, and the back button, which is
    // switched off while coins fly, is on again.
    EXPECT_FALSE(CanvasManager::IsPopupShown());
    EXPECT_TRUE(core::GlobalInfo::isActiveBackButton);
}

// Names each run by its size, such as 1280x720, in place of the default running index.
INSTANTIATE_TEST_SUITE_P(Sizes, MenusWindow, ::testing::Values(std::pair{1280, 720}, std::pair{2400, 1080}),
                         [](const auto& p) { return std::to_string(p.param.first) + "x" + std::to_string(p.param.second); });

}  // namespace
