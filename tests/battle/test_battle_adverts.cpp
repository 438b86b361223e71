// A whole fight with the built-in advert network: the doubled win is paid once after the player
// has watched the advert card to its end and closed it, and leaving shows the banner.
#include <gtest/gtest.h>

#include "BattleGame.h"
#include "battle/LeaveBattle.h"
#include "battle/WinPopup.h"
#include "core/GameData.h"
#include "engine/core/App.h"
#include "framework/CanvasManager.h"
#include "services/AdvertCard.h"
#include "services/GameAds.h"
#include "services/LocalAdNetwork.h"

using battle::WinPopup;
using battletest::Game;
using core::GameData;
using framework::CanvasManager;
using services::AdvertCard;

// The scenario is handed over by pointer, so it is declared before both the network and the game.
// Locals are destroyed in reverse order, which keeps it alive until they are gone.
TEST(BattleAdverts, TheDoubledWinIsPaidOnceAfterTheAdvertCard) {
    services::AdScenario scenario;
    for (services::AdsType k : {services::AdsType::Banner, services::AdsType::Interstitial, services::AdsType::RewardedVideo})
        scenario.Of(k).loadDelay = 0.3;
    scenario.interstitial.autoClose = true;
    auto network = std::make_shared<services::LocalAdNetwork>(&scenario);
    Game g([&] {
        eng::App::SetInternetReachable(true);
        services::SetAdMediationService(network);
    });
    // The lambda holds its own shared pointer to the network, and waits until it is idle.
    g.settle = [network] { network->WaitIdle(); };
    ASSERT_NO_FATAL_FAILURE(g.ReleasedFight({0}, {19}, core::GameMode::VERSUS));
    CanvasManager::PopAllLayer(framework::eUILayer::Popup);
    services::AdsManager* ads = services::AdsManager::I();
    // Adverts take 0.3 s to load here, so the video must be ready before the fight is won.
    ASSERT_TRUE(g.Until([ads] { return ads->IsRewardAvailable(); }, 10));
    // Both baselines are taken before the knock-out, so later differences come from the win and
    // its advert.
    const int32_t gold = GameData::I().GetSoftCurrency();
    const int32_t videos = ads->GetRewardAdsViewNumber();
    Game::Npc()->HP(0);
    ASSERT_TRUE(g.Until([] { return CanvasManager::IsSpecificUIShown(WinPopup::Identifier) != nullptr; }, 15));
    auto* win = dynamic_cast<WinPopup*>(CanvasManager::GetMenu(WinPopup::Identifier, false));
    ASSERT_NE(win, nullptr);
    const int32_t amount = win->RewardAmount();
    // Two presses must still lead to one advert and one payment.
    win->ButtonAds->Press();
    win->ButtonAds->Press();
    ASSERT_TRUE(g.Until([] { return AdvertCard::Current() != nullptr; }, 5));
    EXPECT_EQ(AdvertCard::Current()->Kind(), services::AdsType::RewardedVideo);
    AdvertCard::Current()->Close();  // too early: the countdown runs
    // Had the early Close been accepted, there would be no current card left to ask.
    ASSERT_TRUE(g.Until([] { return AdvertCard::Current()->CanClose(); }, 6));
    EXPECT_EQ(GameData::I().GetSoftCurrency(), gold) << "paid only once the advert is closed";
    AdvertCard::Current()->Close();
    ASSERT_TRUE(g.Until([&] { return GameData::I().GetSoftCurrency() != gold; }, 3));
    // With an amount of 100 the balance must rise by 200; paying for both presses would give 400.
    EXPECT_EQ(GameData::I().GetSoftCurrency(), gold + 2 * amount);
    EXPECT_EQ(ads->GetRewardAdsViewNumber(), videos + 1);
    CanvasManager::PopAllLayer(framework::eUILayer::Popup);
    ASSERT_TRUE(g.Until([] { return !battle::BattleManager::IsInstanceValid() && !battle::IsUnloadScene(); }, 15));
    // Checked again once the battle is gone, to catch a second payment made on the way out.
    EXPECT_EQ(GameData::I().GetSoftCurrency(), gold + 2 * amount);
    EXPECT_TRUE(g.Until([] { return AdvertCard::BannerShown(); }, 5)) << "leaving a versus fight shows the banner";
}
