/*
 * Drives the advert facade against the built-in network through scripted scenarios and checks what
 * callers and analytics get to see. The tests share one pattern: build an AdsWorld, run frames
 * until an advert is ready, show it, then run more frames and count the callbacks. Result
 * variables often start at the opposite of the expected value, so a callback has to write them.
 * Time is measured on the engine's real clock, which goes on at time scale 0, and the frame limits
 * count thirty frames to a second.
 */
#include <gtest/gtest.h>

#include <thread>

#include "AdsTestSupport.h"
#include "core/DailyTaskManager.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "services/GameRemoteConfig.h"

using ads_test::AdsWorld;
using ads_test::FastScenario;
using services::AdScenario;
using services::AdsType;

namespace {

// One way of delivering a video: setup edits a fresh fast scenario, and timeScale is applied once
// the video has loaded.
struct VideoCase {
    const char* name;
    std::function<void(AdScenario&)> setup;
    float timeScale;
    bool expected;
    // Real seconds from the card closing (or, for a video that never opens, from the show) to
    // the result: [min, max].
    double minAfter, maxAfter;
};

}  // namespace

// A rewarded video from the show to its one result, in the ways a network delivers it.
TEST(AdsRewardedVideo, EveryScenarioEndsWithExactlyOneResult) {
    // The windows tell the cases apart: a late reward is still accepted half a second after
    // closing, a missing one is given up after about one second, and a video that never opens
    // fails after about seven, at time scale 0 as well.
    const VideoCase cases[] = {
        {"normal", [](AdScenario&) {}, 1, true, 0, 0.1},
        {"reward 0.5 s after close", [](AdScenario& s) { s.rewarded.reward = "afterClose"; }, 1, true, 0.45, 0.6},
        {"no reward", [](AdScenario& s) { s.rewarded.reward = "never"; }, 1, false, 0.95, 1.1},
        {"never opens", [](AdScenario& s) { s.rewarded.opens = false; }, 1, false, 7, 7.6},
        {"never opens, time scale 0", [](AdScenario& s) { s.rewarded.opens = false; }, 0, false, 7, 7.6},
    };
    for (const VideoCase& c : cases) {
        SCOPED_TRACE(c.name);
        AdScenario scenario = FastScenario();
        c.setup(scenario);
        AdsWorld w(scenario, false);
        ASSERT_TRUE(w.UntilRewardReady());
        int calls = 0;
        bool result = !c.expected;
        double resultAt = -1;
        // Set after loading, so the zero-scale case tests the show and its timeout alone.
        eng::Time::SetScale(c.timeScale);
        const uint64_t shownFrame = eng::Time::FrameCount();
        const double shownAt = eng::Time::RealTime();
        ASSERT_TRUE(w.ads->ShowRewardVideo(
            [&](bool ok) {
                ++calls;
                result = ok;
                resultAt = eng::Time::RealTime();
            },
            "Popup/WinPopup", "x2_GOLD"));
        EXPECT_TRUE(w.ads->IsFullscreenAdShowing());
        double closedAt = shownAt;
        if (scenario.rewarded.opens) {
            ASSERT_TRUE(w.Until([] { return services::AdvertCard::Current() != nullptr; }));
            EXPECT_EQ(services::AdvertCard::Current()->Kind(), AdsType::RewardedVideo);
            ASSERT_TRUE(w.Until([] { return services::AdvertCard::Current() == nullptr; }, 400));
            closedAt = eng::Time::RealTime();
            // 5.1 is the scenario's opening delay of 0.1 plus the five seconds on the card.
            EXPECT_NEAR(closedAt - shownAt, 5.1, 0.2) << "the card counts five seconds";
        }
        ASSERT_TRUE(w.Until([&] { return calls > 0; }, 600));
        // Another 120 frames give a second, late result the chance to raise the count to 2.
        w.Step(120);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(result, c.expected);
        EXPECT_GE(resultAt - closedAt, c.minAfter - 0.01);
        EXPECT_LE(resultAt - closedAt, c.maxAfter);
        // The timeout has to pass over many frames, not inside one blocking call.
        if (!scenario.rewarded.opens) {
            EXPECT_GT(eng::Time::FrameCount(), shownFrame + 90);
        }
        EXPECT_FALSE(w.ads->IsFullscreenAdShowing());
        EXPECT_EQ(w.ads->GetRewardAdsViewNumber(), c.expected ? 1 : 0);
        // The scale is set through a static call, so it is put back before the next case builds
        // its world.
        eng::Time::SetScale(1);
    }
}

// Refusals never call back; a second show while one is on screen is refused.
TEST(AdsRewardedVideo, ARefusedShowNeverCallsBack) {
    AdScenario scenario = FastScenario();
    // Without fill the rewarded video stays unavailable, and without autoClose the test itself
    // decides when the interstitial ends.
    scenario.rewarded.fill = false;
    scenario.interstitial.autoClose = false;
    AdsWorld w(scenario, false);
    w.Step(60);
    int calls = 0;
    EXPECT_FALSE(w.ads->IsRewardAvailable());
    EXPECT_FALSE(w.ads->ShowRewardVideo([&](bool) { ++calls; }, "ChooseFighter", "hero_4"));
    // The interstitial may stand in only when the switch allows it.
    ASSERT_TRUE(w.UntilInterstitialReady());
    w.ads->_UseInterstitialForRewardAd = true;
    EXPECT_TRUE(w.ads->IsRewardAvailable());
    ASSERT_TRUE(w.ads->ShowRewardVideo([&](bool ok) { calls += ok ? 10 : 100; }, "ChooseFighter", "hero_4"));
    EXPECT_FALSE(w.ads->ShowRewardVideo([&](bool) { ++calls; }, "ChooseFighter", "hero_4")) << "one advert at a time";
    // The card can't be closed as soon as it appears, so the wait includes CanClose.
    ASSERT_TRUE(w.Until([] { return services::AdvertCard::Current() && services::AdvertCard::Current()->CanClose(); }));
    services::AdvertCard::Current()->Close();
    ASSERT_TRUE(w.Until([&] { return calls > 0; }));
    w.Step(60);
    EXPECT_EQ(calls, 10);
    EXPECT_EQ(w.ads->GetRewardAdsViewNumber(), 1);
    const auto views = services::TrackingManager::I()->Recorder()->Named("ADS_REWARD_INTERSTITIAL_IMPRESSION");
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].parameters.value("type", ""), "hero_4");
}

// An interstitial whose closed event never comes is ended after 30 real seconds, once, even at
// time scale 0; removing adverts refuses interstitials and takes the banner down at once.
TEST(AdsInterstitial, AWatchdogEndsOneThatNeverClosesAndRemovalStopsThem) {
    AdScenario scenario = FastScenario();
    scenario.interstitial.closes = false;
    AdsWorld w(scenario, false);
    ASSERT_TRUE(w.UntilInterstitialReady());
    eng::Time::SetScale(0);
    int calls = 0;
    bool result = true;
    const double shownAt = eng::Time::RealTime();
    ASSERT_TRUE(w.ads->ShowInterstitial(
        [&](bool ok) {
            ++calls;
            result = ok;
            // The callback itself restores the scale, as a game resuming after the advert would;
            // the check further down proves it stayed at 1.
            eng::Time::SetScale(1);
        },
        "start", "start"));
    // 45 seconds' worth of frames, well past the 30-second watchdog.
    ASSERT_TRUE(w.Until([&] { return calls > 0; }, 45 * 30));
    // The second 0.1 is the scenario's opening delay; the accepted range is 29.9 to 30.5 seconds.
    EXPECT_NEAR(eng::Time::RealTime() - shownAt, 30.1 + 0.1, 0.3);
    w.Step(60);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(result);
    EXPECT_FALSE(w.ads->IsFullscreenAdShowing());
    EXPECT_EQ(eng::Time::Scale(), 1);

    // Removal: the banner goes, interstitials fail at once, rewarded videos still play.
    ASSERT_TRUE(w.Until([&] {
        // Asks again on each check, so the wait doesn't depend on the first request finding a
        // banner to show.
        w.ads->ShowBanner();
        return services::AdvertCard::BannerShown();
    }));
    // An interstitial is ready before the removal, so the refusal below can't come from a missing
    // advert.
    ASSERT_TRUE(w.UntilInterstitialReady());
    w.ads->PurchaseRemoveAds();
    EXPECT_FALSE(services::AdvertCard::BannerShown());
    w.ads->ShowBanner();
    EXPECT_FALSE(services::AdvertCard::BannerShown());
    bool refused = false;
    // Unlike a refused rewarded video, a refused interstitial answers its callback with false, and
    // does so before the call returns: no frame runs in between.
    EXPECT_FALSE(w.ads->ShowInterstitial([&](bool ok) { refused = !ok; }, "end"));
    EXPECT_TRUE(refused);
    EXPECT_TRUE(w.UntilRewardReady());
}

// The facade offline, and the analytics of adverts: requests before a show, the impression once
// it is on screen, clicks on the card's call to action.
TEST(AdsFacade, OfflineRefusalsAndTheAdvertEvents) {
    AdScenario scenario = FastScenario();
    scenario.interstitial.autoClose = false;
    AdsWorld w(scenario, false);
    services::RecordingAnalytics* rec = services::TrackingManager::I()->Recorder();
    // Both kinds are loaded before the connection drops, so the refusals below are due to being
    // offline.
    ASSERT_TRUE(w.UntilInterstitialReady());
    ASSERT_TRUE(w.UntilRewardReady());

    eng::App::SetInternetReachable(false);
    bool answered = false, result = true;
    EXPECT_FALSE(w.ads->ShowInterstitial([&](bool ok) { answered = true, result = ok; }, "exit"));
    EXPECT_TRUE(answered);
    EXPECT_FALSE(result);
    EXPECT_FALSE(w.ads->IsRewardAvailable("Popup/LosePopup"));
    EXPECT_TRUE(rec->Named("ADS_INTERSTITIAL_REQUEST").empty()) << "offline reports nothing";
    EXPECT_TRUE(rec->Named("ADS_REWARD_REQUEST").empty());
    eng::App::SetInternetReachable(true);

    // Asking with a location is what reports a reward request. The next query, with an empty
    // location, succeeds too but reports nothing, which is why exactly one request is expected at
    // the end.
    EXPECT_TRUE(w.ads->IsRewardAvailable("Popup/LosePopup"));
    EXPECT_TRUE(w.ads->IsRewardAvailable("", "nosuchplacement")) << "an unknown placement is the default advert";
    // A null callback is accepted.
    ASSERT_TRUE(w.ads->ShowInterstitial(nullptr, "end"));
    ASSERT_TRUE(w.Until([] { return services::AdvertCard::Current() != nullptr; }));
    services::AdvertCard::Current()->Click();
    ASSERT_TRUE(w.Until([] { return services::AdvertCard::Current()->CanClose(); }));
    services::AdvertCard::Current()->Close();
    ASSERT_TRUE(w.Until([&] { return !w.ads->IsFullscreenAdShowing(); }));
    w.Step(10);

    auto location = [](const services::RecordingAnalytics::Event& e) { return e.parameters.value("location", ""); };
    ASSERT_EQ(rec->Named("ADS_REWARD_REQUEST").size(), 1u);
    EXPECT_EQ(location(rec->Named("ADS_REWARD_REQUEST")[0]), "Popup/LosePopup");
    ASSERT_EQ(rec->Named("ADS_INTERSTITIAL_REQUEST").size(), 1u);
    // The offline attempt at "exit" left no trace; the one request belongs to "end".
    EXPECT_EQ(location(rec->Named("ADS_INTERSTITIAL_REQUEST")[0]), "end");
    ASSERT_EQ(rec->Named("ADS_INTERSTITIAL_IMPRESSION").size(), 1u);
    EXPECT_EQ(rec->Named("ADS_INTERSTITIAL_CLICK").size(), 1u);
}

// Placement keys pick the ad id they name; an id that names no handler is not available.
TEST(AdsFacade, PlacementsPickTheirAdvert) {
    // The callback runs before OnAllDataLoaded, so the placements are in place when the facade
    // starts up.
    AdsWorld w(FastScenario(), false, [](services::GameAds& ads) {
        auto config = std::make_unique<services::BaseAdapterConfig>();
        config->Android.MediationId = "test";
        // Read as pairs: casino names rewardad and shop names nosuchid. The last key has no
        // partner and is dropped, so two placements remain.
        config->Android.RewardAdPlacementConfig = "casino;rewardad;shop;nosuchid;odd";
        ads.SetConfig(std::move(config));
    });
    ASSERT_TRUE(w.UntilRewardReady());
    EXPECT_TRUE(w.ads->IsRewardAvailable("CasinoMenu", "casino"));
    // A known key with an unusable id is refused, whereas an unknown key falls back to the default
    // advert.
    EXPECT_FALSE(w.ads->IsRewardAvailable("ShopMenu", "shop", true));
    EXPECT_EQ(w.ads->RewardPlacements().size(), 2u);
    int calls = 0;
    EXPECT_FALSE(w.ads->ShowRewardVideo([&](bool) { ++calls; }, "ShopMenu", "hero_4", "shop"));
    w.Step(30);
    EXPECT_EQ(calls, 0);
}

// The "ads" record: a fresh one, the stored form, and a round trip.
TEST(AdsSaveModule, FreshRecordAndRoundTrip) {
    AdsWorld w(FastScenario(), false);
    // Pins the stored text exactly: field names, their order and the defaults.
    EXPECT_EQ(eng::DumpJson(w.ads->GetData()),
              R"({"RemoveAds":false,"RewardAdsViewed":0,"UseInterstitialForReward":false,"TotalOfferwallCreditRewarded":{"_keys":["Credits"],"_values":[0]}})");
    // A record made from empty data already counts as changed.
    EXPECT_TRUE(w.ads->DataChanged());
    const std::string stored =
        R"({"RemoveAds":true,"RewardAdsViewed":12,"UseInterstitialForReward":true,"TotalOfferwallCreditRewarded":{"_keys":["Credits","Gems"],"_values":[4,2]}})";
    // A second instance outside the scene is enough to parse and write a record.
    services::GameAds other;
    ASSERT_TRUE(other.SetData(stored));
    EXPECT_TRUE(other.IsAdsRemoved());
    EXPECT_EQ(other.GetRewardAdsViewNumber(), 12);
    EXPECT_TRUE(other._UseInterstitialForRewardAd);
    // The text has to come back identical, including the order of Credits and Gems.
    EXPECT_EQ(eng::DumpJson(other.GetData()), stored);
    EXPECT_FALSE(other.SetData("{not json"));

    // Offerwall credits: counted by lower-case name, decimal only.
    w.ads->onOfferwallRewardCallback(nullptr);
    std::map<std::string, std::string> credits{{"credits", "12"}};
    w.ads->onOfferwallRewardCallback(&credits);
    // "3x" is rejected as a whole, not read as 3, so the total stays at 12 and doesn't become 15.
    credits["credits"] = "3x";
    w.ads->onOfferwallRewardCallback(&credits);
    EXPECT_EQ(w.ads->Data().TotalOfferwallCreditRewarded.Get("Credits"), 12);
    EXPECT_EQ(services::AdsManager::ParsePlacements("p1;p2;p3;p4;p5"),
              (std::map<std::string, std::string>{{"p1", "p2"}, {"p3", "p4"}}));
}
