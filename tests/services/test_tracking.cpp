/*
 * Sends events through GameTracking and checks what each recording backend, and the analytics
 * file, received. Tests that need the full set of backends build a TrackingWorld, which installs a
 * tracker with an attribution key and runs frames until the cloud instance exists. They then
 * usually clear the backends, because start-up records events of its own. Rules() writes the JSON
 * text that is parsed directly by BuildCustomRules or handed to a tracker through
 * UpdateCustomRuleData. Rotation of the file and the operators of the rules are tested without a
 * tracker.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "RemoteTestSupport.h"
#include "engine/core/Files.h"
#include "framework/SaveGameManager.h"
#include "services/AnalyticsBackends.h"
#include "services/CloudInstance.h"
#include "services/CustomRuleEvent.h"

namespace fs = std::filesystem;
using services::TrackingParams;

namespace {

// Each row is event name, parameter name, value list, comparison, derived event name; the values
// come before the operator. So {"EV", "p", "5", ">", "x"} reads as "when EV has p > 5, send x".
std::string Rules(const std::vector<std::array<const char*, 5>>& rules) {
    // Starts as an explicit array so that an empty rule list is written as [] and not as null.
    eng::Json array = eng::Json::array();
    for (const auto& r : rules)
        array.push_back({{"eventName", r[0]}, {"paramName", r[1]}, {"paramValue", r[2]}, {"comparisonMethod", r[3]},
                         {"appsflyerEventName", r[4]}});
    return eng::DumpJson(array);
}

// The game's analytics with their real backends, a cloud that is up, and the attribution
// service configured.
struct KeyedTracking : services::GameTracking {
    // A key here is what gives the tracker its AttributionId; with the plain GameTracking of
    // WithoutAnAttributionKeyNoIdentifierIsAdded the identifier stays unset.
    std::string AttributionKey() const override { return "devkey0123456789abcde"; }
};

// The world is the first member, so it is built before the tracker is created and torn down after
// everything else here. The tracking pointer is borrowed: this struct never deletes it.
struct TrackingWorld {
    profile_test::World world;
    KeyedTracking* tracking = nullptr;
    TrackingWorld() {
        world.LoadTables();
        framework::MainThreadDispatcher::Resolve();
        // The keyed tracker must be added before anything asks for GameTracking::I(), so that the
        // singleton resolves to this object. The two checks below confirm that both singleton
        // accessors return it.
        tracking = eng::SceneObject::Create("GameTracking")->Add<KeyedTracking>();
        EXPECT_EQ(services::GameTracking::I(), tracking);
        EXPECT_EQ(services::TrackingManager::I(), tracking);
        // The cloud instance appears only while frames run, so the loop drives the engine itself
        // and sleeps briefly to let other threads work. The ten-second deadline turns a cloud that
        // never comes up into a failed check instead of a hang.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!services::CloudInstance::HasInstance() && std::chrono::steady_clock::now() < end) {
            world.te->engine->Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // EXPECT and not ASSERT, because GoogleTest's fatal assertions return from the function
        // and cannot be used in a constructor.
        EXPECT_TRUE(services::CloudInstance::HasInstance());
    }
    services::LocalAnalyticsBackend& Backend(const std::string& name) { return remote_test::Backend(*tracking, name); }
    std::vector<eng::Json> FileLines() {
        // Lines are written on another thread, so reading without the flush could miss the latest
        // events.
        tracking->File()->Flush();
        std::vector<eng::Json> lines;
        std::ifstream in(tracking->File()->Path());
        for (std::string line; std::getline(in, line);) lines.push_back(*eng::ParseJson(line));
        return lines;
    }
};

}  // namespace

// A list such as "9;5" fires ">" for 6, since beating one of the values is enough. "><" means
// strictly between its two bounds and "<>" strictly outside them, in whichever order they are
// given: "10;5" accepts 9 for the first and 4 or 11 for the second, and 5 for neither. Numeric
// text such as "3" is compared as a number, while "abc" never fires.
TEST(CustomRules, OperatorsAsATable) {
    struct Case {
        const char* method;
        const char* values;
        TrackingParams param;  // null: the parameter is absent
        bool fires;
    } cases[] = {
        {"=", "5", 5, true},          {"=", "5", "5", true},        {"=", "4;5", 5, true},
        {"=", "5", 6, false},         {"=", "5", nullptr, false},   {">", "5", 6, true},
        {">", "5", 5, false},         {">", "9;5", 6, true},        {"<", "5", 4, true},
        {"<", "5", 5, false},         {">=", "5", 5, true},         {">=", "5", 4, false},
        {"<=", "5", 5, true},         {"<=", "5", 6, false},        {"><", "5;10", 6, true},
        {"><", "5;10", 5, false},     {"><", "5;10", 10, false},    {"><", "10;5", 9, true},
        {"><", "10;5", 10, false},    {"<>", "10;5", 4, true},      {"<>", "10;5", 11, true},
        {"<>", "10;5", 5, false},     {"<>", "10;5", 7, false},     {">", "1", 1.5, false},
        {">", "1", "abc", false},     {"<", "5", "3", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.values + " vs " + eng::DumpJson(c.param));
        auto rules = services::BuildCustomRules(Rules({{"EV", "p", c.values, c.method, "derived"}}));
        // Must stop the test on failure, as the check below indexes the first rule.
        ASSERT_EQ(rules["EV"].size(), 1u);
        TrackingParams p = TrackingParams::object();
        // A null case leaves the key out altogether, so the rule sees an empty object and not a
        // null value.
        if (!c.param.is_null()) p["p"] = c.param;
        EXPECT_EQ(rules["EV"][0].callbackMethod(&p).has_value(), c.fires);
    }
    // Rules that cannot be used are dropped when the data is read.
    auto dropped = services::BuildCustomRules(Rules({{"EV", "p", "5;x", ">", "a"},
                                                     {"EV", "p", "1;2;3", "><", "b"},
                                                     {"EV", "p", "1", "==", "c"},
                                                     {"", "p", "1", "=", "d"},
                                                     {"EV", "p", "1", "=", ""},
                                                     {"EV", "", "", "", "any"},
                                                     {"EV", "p", "", "", "present"}}));
    // Two of the seven rows survive, in their given order. The others fail on a non-numeric value,
    // three bounds for a range, an unknown operator, an empty event name and an empty derived
    // name.
    ASSERT_EQ(dropped["EV"].size(), 2u);
    TrackingParams empty = TrackingParams::object();
    // With no parameter name the rule has no condition and fires even on empty parameters.
    EXPECT_EQ(dropped["EV"][0].callbackMethod(&empty), "any");
    // A parameter name without an operator tests for presence only: it stays silent here and fires
    // below for "x", whatever the value is.
    EXPECT_FALSE(dropped["EV"][1].callbackMethod(&empty));
    TrackingParams present = {{"p", "x"}};
    EXPECT_EQ(dropped["EV"][1].callbackMethod(&present), "present");
    // Text that does not parse yields no rules and does not throw.
    EXPECT_TRUE(services::BuildCustomRules("{not json").empty());
}

// Each backend receives its own copy: derived events reach only the attribution service, the
// social backend's experiment id stays there, and "appsflyer_id" is added after the rules ran.
TEST(TrackingPipeline, EachBackendGetsWhatIsMeantForIt) {
    TrackingWorld w;
    services::GameTracking* t = w.tracking;
    ASSERT_TRUE(t->AttributionId);
    services::SocialAnalytics::SetExperimentId("exp9");
    // The third rule fires on the mere presence of "appsflyer_id". It would produce af_never if
    // the identifier were added before the rules ran.
    t->UpdateCustomRuleData(Rules({{"START_PLAY", "StartPlay_stage", "5;10", "><", "af_mid_stage"},
                                   {"START_PLAY", "", "", "", "af_any_start"},
                                   {"START_PLAY", "appsflyer_id", "", "", "af_never"}}));
    // Drops what start-up recorded, such as the cloud's login, so that the counts below cover just
    // the two events sent here.
    for (auto name : {"attribution", "social", "cloud"}) w.Backend(name).Clear();
    t->TrackEvent("START_PLAY", TrackingParams{{"StartPlay_stage", 7}, {"level", 1.5}});
    t->TrackEvent("START_PLAY", TrackingParams{{"StartPlay_stage", 5}});

    auto& attribution = w.Backend("attribution");
    // Stage 7 lies inside 5;10 and gives af_mid_stage and af_any_start; stage 5 is on the bound
    // and gives af_any_start alone. START_PLAY itself does not reach this backend.
    ASSERT_EQ(attribution.Events().size(), 3u);
    EXPECT_EQ(attribution.Events()[0].name, "af_mid_stage");
    EXPECT_EQ(attribution.Events()[1].name, "af_any_start");
    EXPECT_EQ(attribution.Events()[2].name, "af_any_start");
    // Derived events carry a name only; the parameters that triggered them are not passed on.
    for (const auto& e : attribution.Events()) EXPECT_TRUE(e.parameters.empty());

    const auto& social = w.Backend("social").Events();
    const auto& cloud = w.Backend("cloud").Events();
    ASSERT_EQ(social.size(), 2u);
    ASSERT_EQ(cloud.size(), 2u);
    EXPECT_EQ(social[0].parameters["experiment_id"], "exp9");
    EXPECT_FALSE(cloud[0].parameters.contains("experiment_id"));
    EXPECT_EQ(social[0].parameters["appsflyer_id"], *t->AttributionId);
    EXPECT_EQ(cloud[0].parameters["appsflyer_id"], *t->AttributionId);
    // These backends keep the JSON types, unlike attribution, which gets text.
    EXPECT_TRUE(cloud[0].parameters["StartPlay_stage"].is_number_integer());
    EXPECT_TRUE(cloud[0].parameters["level"].is_number_float());

    // Limited events skip the rules and the identifier, and values reach attribution as text.
    attribution.Clear();
    t->TrackLimitedEvent("af_purchase_like", TrackingParams{{"n", 3}});
    ASSERT_EQ(attribution.Events().size(), 1u);
    // Comparing the whole object also proves that no identifier was added.
    EXPECT_EQ(attribution.Events()[0].parameters, (TrackingParams{{"n", "3"}}));
}

// Uses the bare world, so GameTracking::I() yields a tracker without the key override.
TEST(TrackingPipeline, WithoutAnAttributionKeyNoIdentifierIsAdded) {
    profile_test::World world;
    world.LoadTables();
    services::GameTracking* t = services::GameTracking::I();
    EXPECT_FALSE(t->AttributionId);
    t->TrackEvent("X", TrackingParams{{"a", 1}});
    EXPECT_FALSE(t->Recorder()->Events().back().parameters.contains("appsflyer_id"));
}

// The steps share one tracker and depend on their order. The first makes a rewarded video ready,
// so the interstitial click after it counts as ADS_REWARD_INTERSTITIAL_CLICK. By the sixth step,
// after two views, the same click is a plain ADS_INTERSTITIAL_CLICK.
TEST(TrackingAdverts, ImpressionsRequestsAndClicksFollowTheRewardCache) {
    TrackingWorld w;
    services::TrackingManager* t = w.tracking;
    auto& full = w.Backend("social");
    auto& limited = w.Backend("attribution");
    using services::AdsType;
    const TrackingParams args{{"placement", "shop"}};
    struct Step {
        std::function<void()> act;
        std::vector<std::string> full;
        std::vector<std::string> limited;
    } steps[] = {
        {[&] { t->TrackAdsReady(AdsType::RewardedVideo, args); }, {"ADS_REWARD_REQUEST"}, {}},
        {[&] { t->TrackAdsClick(AdsType::Interstitial); }, {"ADS_REWARD_INTERSTITIAL_CLICK"}, {"af_ad_click"}},
        {[&] { t->TrackAdsView(AdsType::RewardedVideo, args); }, {"ADS_REWARD_IMPRESSION"}, {"af_ad_view_rewarded"}},
        {[&] { t->TrackAdsClick(AdsType::RewardedVideo); }, {"ADS_REWARD_CLICK"}, {"af_ad_click"}},
        {[&] { t->TrackAdsView(AdsType::Banner, args); }, {"ADS_BANNER_IMPRESSION"}, {}},
        {[&] { t->TrackAdsClick(AdsType::Interstitial); }, {"ADS_INTERSTITIAL_CLICK"}, {"af_ad_click"}},
        {[&] { t->TrackAdsView(AdsType::Interstitial, args); }, {"ADS_INTERSTITIAL_IMPRESSION"}, {"af_ad_view_interstitial"}},
        {[&] { t->TrackAdsReady(AdsType::InterstitialRewardedVideo, args); }, {}, {}},
        {[&] { t->TrackAdsClick(AdsType::OfferWall); }, {}, {"af_ad_click"}},
        {[&] { t->TrackAdsClick(AdsType::RewardedVideo); }, {"ADS_REWARD_CLICK"}, {"af_ad_click"}},
    };
    int i = 0;
    for (const Step& s : steps) {
        // The trace number counts from zero, so a failure marked 5 is the sixth step.
        SCOPED_TRACE(i++);
        // Only the recorded events are cleared between steps; the tracker keeps its reward cache.
        full.Clear();
        limited.Clear();
        s.act();
        std::vector<std::string> gotFull, gotLimited;
        for (const auto& e : full.Events()) gotFull.push_back(e.name);
        for (const auto& e : limited.Events()) gotLimited.push_back(e.name);
        // Whole lists are compared, so an extra event fails too; an empty list means that the
        // backend must receive nothing.
        EXPECT_EQ(gotFull, s.full);
        EXPECT_EQ(gotLimited, s.limited);
    }
    // The interstitial that stood in for a video carries the video's parameters; a click with no
    // cache carries none; the click names its type.
    t->TrackAdsReady(AdsType::RewardedVideo, args);
    // Removes the request event, so that index 0 below is the click.
    full.Clear();
    limited.Clear();
    t->TrackAdsClick(AdsType::Interstitial);
    EXPECT_EQ(full.Events()[0].parameters["placement"], "shop");
    // Attribution is told the type actually clicked, although the full event counts it as a reward
    // click.
    EXPECT_EQ(limited.Events()[0].parameters["af_adrev_ad_type"], "Interstitial");
    // After this view the cached parameters are gone, as the next click shows by having no
    // "placement".
    t->TrackAdsView(AdsType::OfferWall, args);
    full.Clear();
    t->TrackAdsClick(AdsType::RewardedVideo);
    EXPECT_FALSE(full.Events()[0].parameters.contains("placement"));
}

TEST(TrackingPurchases, RevenueIsSixtyNinePercentOfTheDecimalPrice) {
    TrackingWorld w;
    services::TrackingManager* t = w.tracking;
    auto& limited = w.Backend("attribution");
    auto& full = w.Backend("social");
    std::vector<std::pair<std::string, bool>> asked;
    // Records every call and knows the pack only when the flag is true, which forces the tracker
    // to make its second attempt.
    t->SetPackageLookup([&](const std::string& id, bool second) -> std::optional<services::StorePackInfo> {
        asked.emplace_back(id, second);
        if (id == "gold_1" && second) return services::StorePackInfo{"com.kiclash.gold1", 10.00, "USD", "Consumable"};
        return std::nullopt;
    });
    limited.Clear();
    full.Clear();
    t->TrackIAPPurchase("gold_1", "receipt", true, "ShopMenu");
    // The same id is looked up with false first and with true only after that found nothing.
    EXPECT_EQ(asked, (std::vector<std::pair<std::string, bool>>{{"gold_1", false}, {"gold_1", true}}));
    ASSERT_EQ(full.Events().size(), 1u);
    EXPECT_EQ(full.Events()[0].name, "IAP_BOUGHT");
    EXPECT_EQ(full.Events()[0].parameters["pack"], "com.kiclash.gold1");
    EXPECT_EQ(full.Events()[0].parameters["screen"], "ShopMenu");
    ASSERT_EQ(limited.Events().size(), 1u);
    EXPECT_EQ(limited.Events()[0].name, "af_purchase");
    const auto& p = limited.Events()[0].parameters;
    // 10.00 * 0.69 = 6.9. Attribution values are text, so the exact formatting matters: the price
    // must read "10.0", with one decimal.
    EXPECT_EQ(p["af_revenue"], "6.9");
    EXPECT_EQ(p["af_price"], "10.0");
    EXPECT_EQ(p["af_quantity"], "1");
    EXPECT_EQ(p["af_currency"], "USD");
    EXPECT_EQ(p["af_content_type"], "Consumable");
    full.Clear();
    // Neither lookup finds this pack, so no purchase event is sent to the full backend.
    t->TrackIAPPurchase("unknown", "", false, "ShopMenu");
    EXPECT_TRUE(full.Events().empty());
}

TEST(TrackingStandardEvents, FixedEntriesThenTheAdditionalOnes) {
    TrackingWorld w;
    services::GameTracking* t = w.tracking;
    auto& full = w.Backend("cloud");
    // The spend and earn events below take their "level" of 6 from this progress.
    core::GameData::I().SetStoryModeProgress(6);
    full.Clear();
    t->TrackMenuActiveTime("BattleMenu", 2.5f);
    t->CloudSpendVirtualCurrency("GOLD", 30, "hero_buy_3");
    t->CloudEarnVirtualCurrency("DIAMOND", 5, "dailytask_normal", TrackingParams{{"reason", "override"}});
    // The additional entry has the same key as a fixed one and wins: level 7 becomes 8.
    t->CloudLevelUp("story", 7, TrackingParams{{"level", 8}});
    t->CloudTutorialBegin();
    // A copy, so the erasing below does not touch the backend's own record.
    auto e = full.Events();
    ASSERT_EQ(e.size(), 5u);
    // Erasing exactly one entry proves that each event had the identifier, and removes it so that
    // whole objects can be compared.
    for (auto& ev : e) EXPECT_EQ(ev.parameters.erase("appsflyer_id"), 1u);
    // 2.5 is exact in binary, so the float passed in equals the double expected here.
    EXPECT_EQ(e[0].parameters, (TrackingParams{{"name", "in_game_menu"}, {"time", 2.5}}));
    EXPECT_EQ(e[1].parameters,
              (TrackingParams{{"virtual_currency_name", "GOLD"}, {"value", 30}, {"item_name", "hero_buy_3"}, {"level", 6}}));
    EXPECT_EQ(e[2].parameters["reason"], "override");
    EXPECT_EQ(e[2].parameters["level"], 6);
    EXPECT_EQ(e[3].parameters["level"], 8);
    EXPECT_EQ(e[4].name, "tutorial_begin");
}

// Every event is one JSON line of analytics.jsonl, written off the main thread, under its backend.
TEST(AnalyticsFileRecord, EventsAreLinesUnderTheirBackend) {
    TrackingWorld w;
    services::GameTracking::TrackDailyMission(3, 2);
    services::GameTracking::TrackPlayEnd("lose", services::PlayEndStats{});
    auto lines = w.FileLines();
    std::vector<std::string> seen;
    for (const auto& l : lines) seen.push_back(l["backend"].get<std::string>() + ":" + l["name"].get<std::string>());
    // The test never sends cloud:login; it comes from start-up. One TrackPlayEnd call accounts for
    // both END_PLAY and BATTLE_ACTIONS.
    for (auto want : {"cloud:login", "social:DAILY_QUEST", "cloud:DAILY_QUEST", "social:END_PLAY", "cloud:END_PLAY",
                      "cloud:BATTLE_ACTIONS"})
        EXPECT_NE(std::find(seen.begin(), seen.end(), want), seen.end()) << want;
    // Refers into lines, which must therefore stay unchanged while quest is used.
    const eng::Json& quest = *std::find_if(lines.begin(), lines.end(), [](const eng::Json& l) {
        return l["name"] == "DAILY_QUEST" && l["backend"] == "cloud";
    });
    EXPECT_EQ(quest["params"]["DailyQuest_quest_ID_finish"], 3);
    EXPECT_TRUE(eng::ParseIso8601Utc(quest["time"].get<std::string>()));
}

TEST(AnalyticsFileRecord, RotatesKeepingOneOldFile) {
    const std::string dir = testing_support::MakeTempDir("kiclash-analytics");
    const fs::path path = fs::path(dir) / "analytics.jsonl";
    {
        // The inner scope destroys the writer before the files are read again and the directory is
        // removed.
        services::AnalyticsFile file(path, 1000);
        // Forty lines of more than 50 bytes each exceed the 2000 bytes that the two files may hold
        // together, so the oldest lines have to be lost.
        for (int i = 0; i < 40; ++i) file.Append(0, "cloud", "E" + std::to_string(i), TrackingParams{{"i", i}});
        file.Flush();
        EXPECT_LE(fs::file_size(path), 1000u);
        EXPECT_LE(fs::file_size(fs::path(dir) / "analytics.jsonl.1"), 1000u);
    }
    auto lastLine = [](const fs::path& p) {
        std::ifstream in(p);
        std::string line, last;
        while (std::getline(in, line)) last = line;
        return *eng::ParseJson(last);
    };
    // The newest event must be in the current file and not in the rotated one.
    EXPECT_EQ(lastLine(path)["name"], "E39");
    EXPECT_EQ(fs::directory_iterator(dir) == fs::directory_iterator(), false);
    int files = 0;
    for ([[maybe_unused]] const auto& f : fs::directory_iterator(dir)) ++files;
    // Exactly the current file and ".1" remain; older rotations leave nothing behind.
    EXPECT_EQ(files, 2);
    fs::remove_all(dir);
}

// The rules received are stored in the "tracking" module and active from the next start, before
// any fetch, without marking the module changed.
TEST(TrackingSave, CustomRulesRoundTripThroughTheSave) {
    TrackingWorld w;
    services::GameTracking* t = w.tracking;
    const std::string rules = Rules({{"TRIAL", "character", "2", ">", "af_trial_high"}});
    t->UpdateCustomRuleData(rules);
    EXPECT_TRUE(t->DataChanged());
    // The module has to be registered before Save for its data to be included.
    t->RegisterSaveData();
    framework::SaveGameManager& saves = framework::SaveGameManager::I();
    ASSERT_TRUE(saves.Save(true, false, false));
    // Wipes the rules in memory after the save, so that whatever is active later can only have
    // come from Load. The changed flag is reset as well, so the check after loading shows that
    // Load did not set it.
    t->UpdateCustomRuleData("");
    ASSERT_TRUE(t->SetData(""));
    t->SetDataChanged(false);
    EXPECT_TRUE(t->CustomRules()->empty());
    saves.Load(true, false, true);
    EXPECT_EQ(t->Data().CustomEventData, rules);
    EXPECT_FALSE(t->DataChanged());
    auto& attribution = w.Backend("attribution");
    attribution.Clear();
    // The restored rule asks for character > 2, so 3 fires it: the loaded text was turned back
    // into working rules and not just stored.
    services::GameTracking::TrackTrialChar(3);
    ASSERT_EQ(attribution.Events().size(), 1u);
    EXPECT_EQ(attribution.Events()[0].name, "af_trial_high");
}
