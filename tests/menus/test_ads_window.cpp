// The advert card, the banner and the advert offer popups in a window: a rewarded video counts
// down and then offers its close button, an interstitial shows another poster, the banner sits
// along the bottom. Screenshots go to KICLASH_SHOT_DIR, else the build's "screenshots" folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "MenusWorld.h"
#include "TestPaths.h"
#include "engine/core/App.h"
#include "engine/platform/Window.h"
#include "framework/MainThreadDispatcher.h"
#include "menus/AdsOfferPopups.h"
#include "menus/MainMenu.h"
#include "services/AdvertCard.h"
#include "services/GameAds.h"
#include "services/GameTracking.h"
#include "services/LocalAdNetwork.h"

using framework::CanvasManager;
using services::AdvertCard;

// Takes a rewarded video, an interstitial and a banner through GameAds over a LocalAdNetwork, then
// opens the offer popups for their pictures. The display is checked twice because a world asked
// for a window may still come up headless, which leaves nothing to photograph.
TEST(AdsWindow, TheAdvertCardCountsDownAndCloses) {
    if (!testing_support::HasDisplay()) GTEST_SKIP() << "no display";
    menus_test::World world(true, 1280, 720);
    if (world.Headless()) GTEST_SKIP() << "no display";
    const char* keep = std::getenv("KICLASH_SHOT_DIR");
    // A variable that is set but empty counts as not set.
    const std::string dir = keep && *keep ? keep : std::string(testing_support::BinaryDir()) + "/screenshots";
    std::filesystem::create_directories(dir);
    auto shot = [&](const std::string& name) {
        EXPECT_TRUE(world.engine->GetWindow()->SaveScreenshot(dir + "/ads_" + name + ".png")) << name;
    };

    eng::App::SetInternetReachable(true);
    framework::MainThreadDispatcher::Resolve();
    eng::SceneObject::Create("GameTracking")->Add<services::GameTracking>();
    services::AdScenario scenario;
    // One short delay for all three kinds keeps the waits below brief; it is set before the
    // network gets the scenario's address.
    scenario.rewarded.loadDelay = scenario.interstitial.loadDelay = scenario.banner.loadDelay = 0.2;
    auto net = std::make_shared<services::LocalAdNetwork>(&scenario);
    services::SetAdMediationService(net);
    auto* ads = eng::SceneObject::Create("GameAds")->Add<services::GameAds>();
    ads->SetData("");
    ads->OnAllDataLoaded();
    ASSERT_NE(CanvasManager::Push(menus::MainMenu::Identifier), nullptr);
    ASSERT_TRUE(world.engine->RunUntil([&] { return ads->IsRewardAvailable() && ads->IsInterstitialAvailabie(); }, 200));

    // A watched video adds 1 and a failed one 100, so a final 1 proves a single callback with
    // success: two successes would give 2, and a failure at least 100.
    int results = 0;
    ASSERT_TRUE(ads->ShowRewardVideo([&](bool ok) { results += ok ? 1 : 100; }, "Popup/WinPopup", "x2_GOLD"));
    ASSERT_TRUE(world.engine->RunUntil([] { return AdvertCard::Current() != nullptr; }, 60));
    world.Seconds(2);
    shot("rewarded_countdown");
    EXPECT_FALSE(AdvertCard::Current()->CanClose());
    // The countdown has to end between the two checks: after 60 frames (2 s) the card is still
    // locked, and 96 more bring it to 5.2 s, when it may close.
    world.Seconds(3.2);
    ASSERT_TRUE(AdvertCard::Current()->CanClose());
    shot("rewarded_done");
    AdvertCard::Current()->Close();
    // The result need not arrive inside Close(), so frames run until it does. A failure ends the
    // wait too, and the next check reports it.
    ASSERT_TRUE(world.engine->RunUntil([&] { return results > 0; }, 60));
    EXPECT_EQ(results, 1);

    ASSERT_TRUE(world.engine->RunUntil([&] { return ads->IsInterstitialAvailabie(); }, 200));
    ASSERT_TRUE(ads->ShowInterstitial(nullptr, "end"));
    ASSERT_TRUE(world.engine->RunUntil([] { return AdvertCard::Current() != nullptr; }, 60));
    world.Seconds(1);
    shot("interstitial");
    EXPECT_NE(AdvertCard::Current()->Headline(), "");
    world.Seconds(2.5);
    AdvertCard::Current()->Close();
    world.Frames(10);

    // The condition itself asks for the banner, so the request is repeated until the banner is up.
    ASSERT_TRUE(world.engine->RunUntil([&] {
        ads->ShowBanner();
        return AdvertCard::BannerShown();
    }, 200));
    world.Frames(5);
    shot("banner");
    ads->HideBanner();

    // The last two parameters are the decline and accept callbacks, left empty because no button
    // is pressed here.
    auto* offer = CanvasManager::Push<menus::AdsMessagePopup>(
        menus::AdsMessagePopup::Identifier,
        {std::string("ADS"), std::string("Watch Ads Video to x2 reward!"), std::function<void()>(), std::function<void()>()});
    offer->SetReward(core::RewardType::GOLD, 120);
    world.Seconds(2.5);
    shot("offer_x2");
    // The popup layer is emptied before the next push, so that no picture shows two offers at
    // once.
    CanvasManager::PopAllLayer(framework::eUILayer::Popup);
    CanvasManager::Push(menus::AdsDiamondPopup::Identifier);
    world.Seconds(0.6);
    shot("offer_diamonds");
    CanvasManager::PopAllLayer(framework::eUILayer::Popup);
    CanvasManager::Push(menus::AdsGiftPopup::Identifier);
    world.Seconds(0.6);
    shot("offer_gifts");
}
