/*
 * Feeds configurations to the remote settings service and checks what reaches the live settings,
 * the saved module and the events. Answers come either from an HTTP server on the loopback address
 * or from a scripted fetcher. A RemoteWorld starts the first fetch, and WaitFetched runs frames
 * until its result has been handled on the main thread. A further fetch needs the test clock moved
 * on and a Resume. The last tests use the table parsers, the save system, the advert rate and the
 * button switch without relying on a fetched configuration.
 */
#include <gtest/gtest.h>

#include "LoopbackHttp.h"
#include "RemoteTestSupport.h"
#include "core/ConfigDataManager.h"
#include "framework/SaveGameManager.h"
#include "services/AdsManager.h"
#include "services/AnalyticsBackends.h"
#include "services/ChangeNewButtonRemote.h"

using remote_test::RemoteWorld;
using services::FetchFailureReason;
using services::GameRemoteConfig;

namespace {

// Builds the HTTP fetcher for a test's own server. The tests declare that server before the world,
// so it is still there when the world and its fetcher are torn down.
std::shared_ptr<services::HttpRemoteConfigFetcher> Http(const testing_support::LoopbackHttpServer& server,
                                                        double timeout = 10) {
    return std::make_shared<services::HttpRemoteConfigFetcher>(server.Url(), timeout);
}

// Gives a reference to the live record, so a price change shows through it. The id must be in the
// table, as the pointer is dereferenced without a check.
const core::ConfigFighterRecord& Fighter(int id) {
    return *core::ConfigDataManager::configFighter()->GetRecord(id);
}

}  // namespace

// A configuration served over HTTP on 127.0.0.1 is fetched, applied on the main thread with the
// "any" and "remote only" source rules, and its tables stored.
TEST(RemoteConfigFetch, ServedConfigurationIsAppliedOnTheMainThreadAndStored) {
    testing_support::LoopbackHttpServer server;
    // The answer is set before the world exists, because the world starts fetching by itself.
    // Values may be text or plain numbers, as min_version shows.
    server.SetAnswer({200, R"({
        "prebattle_ads": "false", "x2_nothanks": "true", "new_uapui_a102": "true", "ads_gift": "true",
        "show_character_in_main_menu_a102": "false", "max_trial": "3", "min_version": 7,
        "casino_rate": "10000;10000;10000;10000;10000;10000;20000;20000",
        "char_price_a102": "1;DIAMOND;250;99999;GOLD;5", "preads_rate": "80;160;-5",
        "ads_pack_a102": "2;48;packA;3;packB;5", "inactive_ads_time": "30",
        "ads_interstitial_for_reward": "true", "firebase_experiment_id": "exp7",
        "af_custom_event_v2": "[{\"eventName\":\"TRIAL\",\"paramName\":\"character\",\"paramValue\":\"4\",\"comparisonMethod\":\"=\",\"appsflyerEventName\":\"af_trial_4\"}]"
    })"});
    RemoteWorld w(Http(server));
    services::AdsManager* ads = services::AdsManager::I();
    std::array<int32_t, 8> wheel{};
    // Both handlers are connected before WaitFetched, as the events fire while the answer is being
    // applied.
    GameRemoteConfig::EventOnCasinoRatesChanged().Connect([&](const std::array<int32_t, 8>& r) { wheel = r; });
    int priceRefreshes = 0;
    GameRemoteConfig::EventOnFighterPricesChanged().Connect([&] { ++priceRefreshes; });
    ASSERT_TRUE(w.WaitFetched());
    EXPECT_EQ(server.Requests(), 1);

    // One entry is recorded for each application, holding the thread it ran on.
    ASSERT_EQ(w.remote->applied.size(), 1u);
    EXPECT_EQ(w.remote->applied[0], w.mainThread);
    EXPECT_FALSE(w.remote->PreBattleAdsFeature);
    EXPECT_TRUE(w.remote->ChangeNoThanks);
    EXPECT_TRUE(w.remote->NewIAP);
    EXPECT_TRUE(w.remote->AdsGift);
    EXPECT_FALSE(w.remote->ShowCharacterInMainMenu);
    EXPECT_TRUE(w.remote->MainMenuIAPPromo) << "remote only: the registered default is not applied";
    EXPECT_EQ(w.remote->MaxTrialPerDay, 3);
    EXPECT_EQ(w.remote->MinVersion, 7);
    // Eight rates are taken as they stand because they add up to 100000: 6 x 10000 + 2 x 20000.
    EXPECT_EQ(wheel, (std::array<int32_t, 8>{10000, 10000, 10000, 10000, 10000, 10000, 20000, 20000}));
    // Out-of-range percentages are clamped and do not spoil the table: 80 stays, 160 becomes 100
    // and -5 becomes 0.
    EXPECT_EQ(w.remote->mPrebattleAdsRate, (std::vector<int32_t>{80, 100, 0}));
    EXPECT_EQ(w.remote->InactiveAdsTime, 30);
    // The price table is read in threes: fighter, currency, price. The first three set fighter 1
    // to 250 diamonds; the next name fighter 99999, who does not exist, and are skipped. The
    // refresh event fires once for the whole table.
    EXPECT_EQ(Fighter(1).price_type, core::CurrencyType::DIAMOND);
    EXPECT_EQ(Fighter(1).unlock_price, 250);
    EXPECT_EQ(priceRefreshes, 1);
    EXPECT_TRUE(w.remote->AdsPackFeatureAvailable);
    // The pack table starts with the day, 2, and the hour limit, 48. Pairs of a pack name and a
    // number follow.
    EXPECT_EQ(w.remote->AdsPackAvailableDay, 2);
    EXPECT_EQ(w.remote->AdsPackHourLimit, 48);
    ASSERT_TRUE(w.remote->AdsPackPrice);
    EXPECT_EQ(w.remote->AdsPackPrice->Get("packB"), 5);
    // The switch is set on the running manager and also in its saved data.
    EXPECT_TRUE(ads->_UseInterstitialForRewardAd);
    EXPECT_TRUE(ads->Data().UseInterstitialForReward);
    EXPECT_EQ(services::SocialAnalytics::ExperimentId(), "exp7");

    const auto& saved = w.remote->Data();
    // The table is stored as received, including the entry for the unknown fighter, and is parsed
    // again when loaded.
    EXPECT_EQ(saved.FighterPriceV2, "1;DIAMOND;250;99999;GOLD;5");
    EXPECT_EQ(saved.AdsPackRemoteData, "2;48;packA;3;packB;5");
    EXPECT_TRUE(saved._newIAP);
    EXPECT_TRUE(saved._AdsGift);
    EXPECT_FALSE(saved._ShowCharacterInMainMenu);
    EXPECT_TRUE(w.remote->DataChanged());

    // The custom rules arrived with the configuration and are kept by the "tracking" module.
    services::GameTracking* tracking = services::GameTracking::I();
    EXPECT_TRUE(tracking->DataChanged());
    auto* limited = new remote_test::ThreadProbe;
    tracking->LimitedAnalytics.emplace_back(limited);
    // The custom rule asks for character = 4, so the first call sends "af_trial_4" and the second
    // sends nothing.
    services::GameTracking::TrackTrialChar(4);
    services::GameTracking::TrackTrialChar(5);
    ASSERT_EQ(limited->seen->size(), 1u);
    EXPECT_EQ((*limited->seen)[0].name, "af_trial_4");
}

TEST(RemoteConfigFetch, AServerThatNeverAnswersTimesOutAndIsReportedOnTheMainThread) {
    testing_support::LoopbackHttpServer server;
    server.SetAnswer({200, "", "", /*hang=*/true});
    // Half a second replaces the usual ten, so the silent server is given up quickly.
    RemoteWorld w(Http(server, 0.5));
    ASSERT_TRUE(w.WaitFetched());
    EXPECT_TRUE(w.remote->applied.empty());
    auto fails = w.Seen("REMOTE_CONFIG_FAIL");
    ASSERT_EQ(fails.size(), 1u);
    EXPECT_EQ(fails[0].params["reason"], "Error");
    EXPECT_EQ(fails[0].thread, w.mainThread);
    // An error puts the load time 300 seconds ahead of now. With the interval of 43200 seconds
    // counted from there, the next fetch is due after 43500.
    EXPECT_DOUBLE_EQ(w.remote->LastLoadTime(), w.Now() + 300);
    EXPECT_EQ(services::HttpRemoteConfigFetcher::kDefaultTimeoutSeconds, 10);
}

// Answers that are not a usable configuration fail the fetch with the reason the wait depends on.
TEST(RemoteConfigFetch, UnusableAnswersFailWithTheirReason) {
    testing_support::LoopbackHttpServer server;
    // reason is compared for failures only; in the pending and success rows it merely fills the
    // field.
    struct Case {
        testing_support::LoopbackHttpServer::Answer answer;
        services::FetchStatus status;
        FetchFailureReason reason;
        double throttle;
    } cases[] = {
        {{200, "[1,2]"}, services::FetchStatus::Failure, FetchFailureReason::Invalid, 0},
        {{200, "{\"a\": {\"b\": 1}}"}, services::FetchStatus::Failure, FetchFailureReason::Invalid, 0},
        {{200, "not json"}, services::FetchStatus::Failure, FetchFailureReason::Invalid, 0},
        {{200, "{\"big\":\"" + std::string(300 * 1024, 'x') + "\"}"}, services::FetchStatus::Failure,
         FetchFailureReason::Invalid, 0},
        {{500, "{}"}, services::FetchStatus::Failure, FetchFailureReason::Error, 0},
        {{429, "", "Retry-After: 7200\r\n"}, services::FetchStatus::Failure, FetchFailureReason::Throttled, 7200},
        {{202, ""}, services::FetchStatus::Pending, FetchFailureReason::Error, 0},
        {{200, "{\"n\": 5, \"b\": true, \"t\": \"x\"}"}, services::FetchStatus::Success, FetchFailureReason::Error, 0},
    };
    std::atomic<bool> cancel{false};
    // A usable body is a flat JSON object. An array, a nested object, text that is not JSON and a
    // body of more than 300 KiB are all Invalid. Status 429 passes on its Retry-After seconds, and
    // 202 counts as pending.
    for (const Case& c : cases) {
        server.SetAnswer(c.answer);
        // Fetch is called directly on the test's thread, with no service around it, so the raw
        // result can be examined.
        services::FetchResult r = Http(server)->Fetch(cancel);
        SCOPED_TRACE(c.answer.body.substr(0, 40));
        EXPECT_EQ(r.status, c.status);
        if (c.status == services::FetchStatus::Failure) {
            EXPECT_EQ(r.reason, c.reason);
        }
        EXPECT_EQ(r.throttleSeconds, c.throttle);
        if (c.status == services::FetchStatus::Success) {
            // Numbers and booleans arrive as text: 5 becomes "5" and true becomes "true".
            EXPECT_EQ(r.values, (std::map<std::string, std::string>{{"b", "true"}, {"n", "5"}, {"t", "x"}}));
        }
    }
    services::FetchResult none = services::HttpRemoteConfigFetcher("").Fetch(cancel);
    EXPECT_EQ(none.reason, FetchFailureReason::Error);
}

// The fetch interval under an injected clock: 12 h after a success, 12 h 5 min after an error or a
// pending fetch, 12 h after the throttle ends, unchanged after an invalid answer.
TEST(RemoteConfigFetch, TheNextFetchWaitsAsTheLastResultSays) {
    auto fetcher = std::make_shared<remote_test::ScriptedFetcher>();
    // The waits are 43200 seconds plus what the result adds: 300 for an error or a pending fetch,
    // and the 7200 of the throttle, which makes 50400.
    struct Case {
        services::FetchResult result;
        double earliest;  // seconds after the result when a resume fetches again
    } cases[] = {
        {remote_test::Success({}), 43200},
        {remote_test::Failure(FetchFailureReason::Error), 43500},
        {[] {
             services::FetchResult r;
             r.status = services::FetchStatus::Pending;
             return r;
         }(),
         43500},
        {remote_test::Failure(FetchFailureReason::Throttled, 7200), 7200 + 43200},
    };
    fetcher->Push(remote_test::Success({}));
    RemoteWorld w(fetcher);
    ASSERT_TRUE(w.WaitFetched());
    ASSERT_EQ(fetcher->calls, 1);
    int calls = 1;
    for (const Case& c : cases) {
        {
            // The fetcher is also used by the service's worker, so its script is changed under its
            // mutex. The block ends before Resume to release the lock for that worker.
            std::lock_guard lock(fetcher->mutex);
            fetcher->results = {c.result};
        }
        // The row's own wait plus 100 seconds must also cover the wait left by the row before it,
        // so the rows stand in order of growing waits.
        w.world.clock->Advance(int64_t(c.earliest) * 1000 + 100000);  // sure to be allowed
        w.Resume();
        w.Resume();  // a second resume while loading starts nothing
        ASSERT_TRUE(w.WaitFetched());
        ASSERT_EQ(fetcher->calls, ++calls);
        const double done = w.Now();
        // Stops one minute short of the due time. The 61 seconds added further down end one second
        // past it, so both sides of the limit are tested.
        w.world.clock->Advance(int64_t(c.earliest - 60) * 1000);
        w.Resume();
        // Gives a fetch started by mistake the frames to show up in the call count.
        w.E().Frames(2);
        EXPECT_EQ(fetcher->calls, calls) << "too early: " << c.earliest;
        // The service keeps no separate wait: it shifts the load time, and the due time is that
        // value plus 43200.
        EXPECT_NEAR(w.remote->LastLoadTime() + 43200, done + c.earliest, 1e-3);
        w.world.clock->Advance(61 * 1000);
        w.Resume();
        ASSERT_TRUE(w.WaitFetched());
        EXPECT_EQ(fetcher->calls, ++calls) << "due: " << c.earliest;
    }
    // An invalid answer keeps the reference time, so a resume after one may fetch again at once.
    {
        std::lock_guard lock(fetcher->mutex);
        fetcher->results = {remote_test::Failure(FetchFailureReason::Invalid)};
    }
    // 60000 seconds is more than the longest wait in the table, 50400.
    w.world.clock->Advance(int64_t(60000) * 1000);
    const double reference = w.remote->LastLoadTime();
    w.Resume();
    ASSERT_TRUE(w.WaitFetched());
    EXPECT_EQ(fetcher->calls, ++calls);
    EXPECT_EQ(w.remote->LastLoadTime(), reference);
    EXPECT_EQ(w.Seen("REMOTE_CONFIG_FAIL").back().params["reason"], "Invalid");
    // The clock has not moved since the last fetch, yet this one starts, because the invalid
    // answer left the load time alone.
    w.Resume();
    ASSERT_TRUE(w.WaitFetched());
    EXPECT_EQ(fetcher->calls, ++calls);
    for (const auto& s : *w.probe->seen) EXPECT_EQ(s.thread, w.mainThread) << s.name;
}

// "any" keys take the service's value even when it is the registered default; "remote only" keys
// change only when the server sends them.
TEST(RemoteConfigFetch, AnyKeysFallBackToTheirDefaultsRemoteOnlyKeysStay) {
    auto fetcher = std::make_shared<remote_test::ScriptedFetcher>();
    fetcher->Push(remote_test::Success({{"max_trial", "3"}, {"ads_gift", "true"}, {"new_uapui_a102", "false"}}));
    RemoteWorld w(fetcher);
    ASSERT_TRUE(w.WaitFetched());
    EXPECT_EQ(w.remote->MaxTrialPerDay, 3);
    EXPECT_TRUE(w.remote->AdsGift);
    EXPECT_TRUE(w.remote->DataChanged()) << "ads_gift marks the module even when it changes nothing";
    // The mark is cleared so that the check at the end can be credited to the second answer.
    w.remote->SetDataChanged(false);
    {
        std::lock_guard lock(fetcher->mutex);
        // The second answer leaves out max_trial and new_uapui_a102, which separates the two
        // source rules: the first falls back to its default, the second keeps what it had.
        fetcher->results = {remote_test::Success({{"ads_gift", "true"}})};
    }
    // One second more than the 12 hours that follow a success.
    w.world.clock->Advance(int64_t(43201) * 1000);
    w.Resume();
    ASSERT_TRUE(w.WaitFetched());
    ASSERT_EQ(w.remote->applied.size(), 2u);
    EXPECT_EQ(w.remote->MaxTrialPerDay, 1) << "the default, registered when the cloud came up";
    EXPECT_TRUE(w.remote->AdsGift);
    EXPECT_FALSE(w.remote->NewIAP) << "already held: not applied, module not changed by it";
    EXPECT_TRUE(w.remote->DataChanged());
}

// Bad tables change nothing and store nothing; the other keys of the same answer still apply.
TEST(RemoteConfigFetch, MalformedTablesAreRejectedAndNothingIsStored) {
    struct Case {
        const char* key;
        const char* value;
    } cases[] = {
        {"char_price_a102", "1;DIAMOND"},             {"char_price_a102", "x;DIAMOND;250"},
        {"char_price_a102", "1;RUBIES;250"},          {"char_price_a102", "1;PERSONAL_HERO_PACK;250"},
        {"char_price_a102", "1;GOLD;-5"},             {"char_price_a102", "1;GOLD;250;2;GOLD;1.5"},
        {"char_price_a102", ""},                      {"ads_pack_a102", "2;48;packA"},
        {"ads_pack_a102", "x;48;packA;3"},            {"ads_pack_a102", "2;48;packA;-1"},
        {"ads_pack_a102", "2;48;;3"},                 {"casino_rate", "12500;12500;12500;12500;12500;12500;12500;12499"},
        {"casino_rate", "1;1;1;1;1;1;1;1"},           {"casino_rate", "20000;20000;20000;20000;20000"},
        {"casino_rate", "50000;50000;0;0;0;0;0;0;0"}, {"casino_rate", "-1;50001;10000;10000;10000;10000;10000;10000"},
        {"preads_rate", "50;x"},                      {"preads_rate", "50;;40"},
    };
    auto fetcher = std::make_shared<remote_test::ScriptedFetcher>();
    fetcher->Push(remote_test::Success({}));
    RemoteWorld w(fetcher);
    ASSERT_TRUE(w.WaitFetched());
    // auto makes a copy here. A reference would follow the live record, and the later comparison
    // would check it against itself.
    const auto before = Fighter(1);
    // One bad entry rejects its whole table: "1;GOLD;250;2;GOLD;1.5" does not even set fighter 1.
    // For the casino, seven times 12500 plus 12499 gives 99999, one short; five rates of 20000
    // have the right sum but the wrong length.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value);
        {
            std::lock_guard lock(fetcher->mutex);
            // The valid max_trial travels with each bad table, and reading 4 afterwards proves
            // that the answer was processed and only the table refused.
            fetcher->results = {remote_test::Success({{c.key, c.value}, {"max_trial", "4"}})};
        }
        w.remote->MaxTrialPerDay = 1;
        w.remote->SetDataChanged(false);
        std::optional<std::array<int32_t, 8>> wheel;
        auto conn = GameRemoteConfig::EventOnCasinoRatesChanged().Connect([&](const auto& r) { wheel = r; });
        w.world.clock->Advance(int64_t(43201) * 1000);
        w.Resume();
        ASSERT_TRUE(w.WaitFetched());
        // The handler writes to a variable of this pass of the loop, so it must be disconnected
        // before that variable goes away.
        GameRemoteConfig::EventOnCasinoRatesChanged().Disconnect(conn);
        EXPECT_EQ(w.remote->MaxTrialPerDay, 4);
        EXPECT_FALSE(w.remote->DataChanged());
        EXPECT_TRUE(w.remote->Data().FighterPriceV2.empty());
        EXPECT_TRUE(w.remote->Data().AdsPackRemoteData.empty());
        EXPECT_FALSE(w.remote->AdsPackFeatureAvailable);
        EXPECT_FALSE(wheel);
        // The rates are still the three starting values of 50.
        EXPECT_EQ(w.remote->mPrebattleAdsRate, (std::vector<int32_t>{50, 50, 50}));
        EXPECT_EQ(Fighter(1).unlock_price, before.unlock_price);
        EXPECT_EQ(Fighter(1).price_type, before.price_type);
    }
}

TEST(RemoteConfigTables, EdgesOfTheirForms) {
    // Eight ones are long enough but do not sum to 100000.
    EXPECT_FALSE(GameRemoteConfig::ParseCasinoRate("1;1;1;1;1;1;1;1"));
    // A rate of 0 is allowed as long as the sum is right.
    EXPECT_TRUE(GameRemoteConfig::ParseCasinoRate("0;0;0;0;0;0;0;100000"));
    // An odd last part of the pack table is ignored; a repeated name keeps the last count.
    auto pack = GameRemoteConfig::ParseAdsPack("1;24;a;2;a;3;tail");
    ASSERT_TRUE(pack);
    // After day 1 and 24 hours, "a" is set to 2 and then to 3, and "tail" has no number to go with
    // it, so one price is left.
    EXPECT_EQ(pack->prices.Size(), 1u);
    EXPECT_EQ(pack->prices.Get("a"), 3);
    EXPECT_FALSE(GameRemoteConfig::ParsePreadsRate("5"));
    // The list may have fewer than three entries: "40" gives one.
    EXPECT_EQ(*GameRemoteConfig::ParsePreadsRate("40"), std::vector<int32_t>{40});
    // Identifiers not in the fighter table are kept in the parse and skipped when applied.
    auto prices = GameRemoteConfig::ParseFighterPrices("99999;GOLD;5");
    ASSERT_TRUE(prices);
    EXPECT_EQ((*prices)[0].fighterId, 99999);
}

// A stored table is applied again at start with the same checks: a bad one breaks nothing.
TEST(RemoteConfigSave, StoredTablesAreCheckedAgainAtStartAndTheModuleRoundTrips) {
    auto fetcher = std::make_shared<remote_test::ScriptedFetcher>();
    // The fetch at start-up fails and applies nothing, so the values checked below can come only
    // from the saved data.
    fetcher->Push(remote_test::Failure(FetchFailureReason::Error));
    RemoteWorld w(fetcher);
    const auto before = Fighter(2);
    GameRemoteConfig* remote = w.remote;
    // Both tables are bad, with a negative price in one and a name without a number in the other,
    // while the flag beside them is good and must still take effect.
    ASSERT_TRUE(remote->SetData(R"({"FighterPriceV2":"2;GOLD;-1","AdsPackRemoteData":"1;2;p","_newIAP":true})"));
    remote->OnAllDataLoaded();
    EXPECT_EQ(Fighter(2).unlock_price, before.unlock_price);
    EXPECT_FALSE(remote->AdsPackFeatureAvailable);
    EXPECT_TRUE(remote->NewIAP);

    // Through the save system: written, started from defaults, loaded back.
    ASSERT_TRUE(remote->SetData(""));
    remote->Data().FighterPriceV2 = "2;DIAMOND;40";
    remote->Data().AdsPackRemoteData = "0;12;packA;4";
    remote->Data()._ShowCharacterInMainMenu = false;
    remote->Data()._StoryMenuNew = true;
    remote->RegisterSaveData();
    framework::SaveGameManager& saves = framework::SaveGameManager::I();
    // The fields were written straight through Data(), so the module is marked as changed by hand
    // before the save.
    remote->SetDataChanged(true);
    ASSERT_TRUE(saves.Save(true, false, false));
    ASSERT_TRUE(remote->SetData(""));
    // OnAllDataLoaded is not called by the test this time: loading has to lead to the stored
    // tables and flags being applied.
    saves.Load(true, false, true);
    EXPECT_EQ(remote->Data().FighterPriceV2, "2;DIAMOND;40");
    EXPECT_EQ(Fighter(2).unlock_price, 40);
    EXPECT_EQ(Fighter(2).price_type, core::CurrencyType::DIAMOND);
    EXPECT_FALSE(remote->ShowCharacterInMainMenu);
    // The saved _StoryMenuNew comes out as the live flag ChangeStoryMap.
    EXPECT_TRUE(remote->ChangeStoryMap);
    EXPECT_TRUE(remote->AdsPackFeatureAvailable);
    EXPECT_EQ(remote->AdsPackPrice->Get("packA"), 4);
}

TEST(RemoteConfigRates, PrebattleChanceFollowsTheDailyGiftsClaimed) {
    auto fetcher = std::make_shared<remote_test::ScriptedFetcher>();
    fetcher->Push(remote_test::Failure(FetchFailureReason::Error));
    RemoteWorld w(fetcher);
    // The result is the percentage times 1000, so the starting value of 50 gives 50000.
    EXPECT_EQ(w.remote->GetPrebattleAdsRate(), 50000);
    // Three different values make it visible which entry was chosen.
    w.remote->mPrebattleAdsRate = {80, 60, 40};
    core::DailyTaskManager* daily = core::DailyTaskManager::I();
    daily->ClaimDailyReward(1);  // today's gift taken: none claimable
    const int claimed = daily->GetDailyRewardClaimedTime();
    // The expected rate is worked out from the claims so far. One claim gives d = 0 and 80000;
    // three give d = 2, entry 1 and 60000; five give d = 4, and the index stops at 2 for 40000.
    const int d = claimed - 1;
    const int32_t expected = d < 1 ? 80000 : w.remote->mPrebattleAdsRate[std::min<size_t>(size_t(d - 1), 2)] * 1000;
    EXPECT_EQ(w.remote->GetPrebattleAdsRate(), expected);
}

// The button rows follow ChangeNoThanks each time the switch is enabled; the old row shows when
// the new one is not shown, also when the new row's own parent is hidden.
TEST(RemoteConfigButtons, TheNewRowShowsByTheRemoteFlag) {
    profile_test::World world;
    // In the third row the flag is set but the new row's parent is hidden. The old row must then
    // appear, or the screen would have no buttons.
    struct Case {
        bool flag;
        bool newParentActive;
        bool newShown, oldShown;
    } cases[] = {{true, true, true, false}, {false, true, false, true}, {true, false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.flag) + std::to_string(c.newParentActive));
        GameRemoteConfig::I()->ChangeNoThanks = c.flag;
        eng::SceneObject* screen = eng::SceneObject::Create("Screen");
        // The screen is off while it is built, so the switch is not enabled before both of its
        // rows are assigned. SetActive(true) below enables it.
        screen->SetActive(false);
        eng::SceneObject* holder = screen->CreateChild("Holder");
        holder->SetActive(c.newParentActive);
        eng::SceneObject* fresh = holder->CreateChild("BottomNew");
        eng::SceneObject* old = screen->CreateChild("BottomOld");
        auto* sw = screen->CreateChild("Switch")->Add<services::ChangeNewButtonRemote>();
        sw->BottomNew = fresh;
        sw->BottomOld = old;
        screen->SetActive(true);
        EXPECT_EQ(fresh->ActiveInHierarchy(), c.newShown);
        EXPECT_EQ(old->ActiveInHierarchy(), c.oldShown);
        eng::Destroy(screen);
        // Runs a frame after Destroy before the next case builds another screen.
        world.te->engine->Frame();
    }
}
