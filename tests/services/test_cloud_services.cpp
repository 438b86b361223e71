/*
 * Runs cloud start-up, messaging and a whole game against files in the save folder and a local
 * HTTP server, with the tests supplying the frames themselves. Each input file or server answer is
 * in place before the service that reads it is started. WaitFrames then turns frames until the
 * result shows up in a list filled by callbacks, in the log or in the analytics file. Thread ids
 * stored by the callbacks show that they ran on the test's thread, the one that calls Frame.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "LoopbackHttp.h"
#include "RemoteTestSupport.h"
#include "app/GameSetup.h"
#include "engine/core/Files.h"
#include "services/AnalyticsBackends.h"
#include "services/CloudInstance.h"
#include "services/CloudMessaging.h"

namespace {

// Runs frames until the condition holds or the wall-clock limit passes. The condition is tested
// after each frame, and once more when time has run out, so a result that arrives at the very end
// still counts.
bool WaitFrames(eng::Engine& e, const std::function<bool()>& cond, double wallSeconds = 10) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (std::chrono::steady_clock::now() < end) {
        e.Frame();
        if (cond()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return cond();
}

}  // namespace

// Two callbacks are queued behind a check that fails. A third call, made once the cause of the
// failure is gone, must release all three in the order they were given, on the thread that runs
// the frames.
TEST(CloudStartUp, CallbacksWaitForTheCloudAndAFailedCheckKeepsThem) {
    profile_test::World world;
    eng::Engine& e = *world.te->engine;
    framework::MainThreadDispatcher::Resolve();
    const std::string scenario = framework::Utility::GetSavePath() + services::CloudInstance::ScenarioFile;
    eng::Files::WriteAll(scenario, R"({"dependencies": "UnavailableMissing"})");
    std::vector<std::pair<int, std::thread::id>> ran;
    eng::LogCapture log;
    services::CloudInstance::ChecAndTryInit([&] { ran.push_back({1, std::this_thread::get_id()}); });
    services::CloudInstance::ChecAndTryInit([&] { ran.push_back({2, std::this_thread::get_id()}); });
    ASSERT_TRUE(WaitFrames(e, [&] { return log.Contains(eng::Log::Level::Error, "UnavailableMissing"); }));
    EXPECT_TRUE(ran.empty());
    eng::Files::Remove(scenario);
    EXPECT_FALSE(services::CloudInstance::HasInstance());
    services::CloudInstance::ChecAndTryInit([&] { ran.push_back({3, std::this_thread::get_id()}); });
    ASSERT_TRUE(WaitFrames(e, [] { return services::CloudInstance::HasInstance(); }));
    ASSERT_EQ(ran.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ran[size_t(i)].first, i + 1);
        EXPECT_EQ(ran[size_t(i)].second, std::this_thread::get_id());
    }
    // No frame runs between this call and the count, so callback 4 has to run inside the call
    // itself.
    services::CloudInstance::ChecAndTryInit([&] { ran.push_back({4, std::this_thread::get_id()}); });
    EXPECT_EQ(ran.size(), 4u) << "once up, a callback runs at once";
}

// The token is made once and kept; messages waiting in messages.json are delivered on the main
// thread at start and on resume, each once.
TEST(CloudMessagingLocal, TokenIsKeptAndMessagesArriveOnTheMainThread) {
    profile_test::World world;
    eng::Engine& e = *world.te->engine;
    const std::string folder = framework::Utility::GetSavePath();
    eng::Files::WriteAll(folder + "messages.json",
                         R"([{"message_id":"m1","title":"Gift","body":"Come back","data":{"gold":"50"}}])");
    std::vector<std::pair<std::string, std::thread::id>> messages;
    std::vector<std::string> tokens;
    // Both listeners are connected before the component is added, or the first token and m1 could
    // go by unheard. A message without a gold entry in its data is recorded with nothing after the
    // colon, as m2 is below.
    services::CloudMessaging::EventOnMessageReceived().Connect([&](const services::MessageReceivedEventArgs& m) {
        messages.push_back({m.MessageId + ":" + m.Data.value("gold", ""), std::this_thread::get_id()});
    });
    services::CloudMessaging::EventOnTokenReceived().Connect(
        [&](const services::TokenReceivedEventArgs& t) { tokens.push_back(t.Token); });
    eng::SceneObject::Create("CloudMessaging")->Add<services::CloudMessaging>();
    ASSERT_TRUE(WaitFrames(e, [&] { return !tokens.empty() && !messages.empty(); }));
    EXPECT_EQ(messages[0].first, "m1:50");
    EXPECT_EQ(messages[0].second, std::this_thread::get_id());
    EXPECT_EQ(services::CloudMessaging::MessagingToken(), tokens[0]);
    EXPECT_EQ(eng::Files::ReadAll(folder + "messaging_token"), tokens[0] + "\n");

    eng::Files::WriteAll(folder + "messages.json", R"([{"message_id":"m2"}])");
    e.AppEvent(eng::AppEventKind::Paused);
    e.AppEvent(eng::AppEventKind::Resumed);
    ASSERT_TRUE(WaitFrames(e, [&] { return messages.size() >= 2; }));
    // Three more frames give a repeated delivery of m1 or m2 time to show up as a third entry.
    e.Frames(3);
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].first, "m2:");
    // The attribution service took the token for uninstall tracking.
    struct Keyed : services::GameTracking {
        std::string AttributionKey() const override { return "devkey0123456789abcde"; }
    };
    // Created after the token has arrived, so the service has to pick up a token that already
    // exists.
    auto* tracking = eng::SceneObject::Create("T")->Add<Keyed>();
    auto* attribution = dynamic_cast<services::AttributionAnalytics*>(tracking->LimitedAnalytics.at(0).get());
    ASSERT_NE(attribution, nullptr);
    EXPECT_EQ(attribution->UninstallToken(), tokens[0]);
}

// The whole game: the remote configuration is fetched from a local server and applied, and the
// events of the first fight are in analytics.jsonl.
TEST(CloudGame, ARunningGameFetchesItsConfigurationAndRecordsItsEvents) {
    testing_support::LoopbackHttpServer server;
    server.SetAnswer({200, R"({"max_trial": "4", "preads_rate": "30;20"})"});
    const std::string builtAddress = services::CloudRemoteConfig::ServerAddress();
    // The address is static and outlives this test, so the built-in one is kept above and put back
    // before the first assertion that could leave the test early.
    services::CloudRemoteConfig::SetServerAddress(server.Url());
    profile_test::World world;
    eng::Engine& e = *world.te->engine;
    app::SetupGame(e);
    app::LoadBootScene();
    // Flushes and then reads the file from its start on each call. A missing manager or file
    // counts as not found, so it can be polled while the game is still starting.
    auto fileHas = [&](const std::string& backend, const std::string& name) {
        auto* tracking = eng::FindFirstActive<services::TrackingManager>();
        if (!tracking || !tracking->File()) return false;
        tracking->File()->Flush();
        std::ifstream in(tracking->File()->Path());
        for (std::string line; std::getline(in, line);) {
            auto json = eng::ParseJson(line);
            if (json && (*json)["backend"] == backend && (*json)["name"] == name) return true;
        }
        return false;
    };
    const bool started = WaitFrames(e, [&] { return fileHas("cloud", "START_PLAY"); }, 30);
    services::CloudRemoteConfig::SetServerAddress(builtAddress);
    ASSERT_TRUE(started);
    ASSERT_TRUE(WaitFrames(e, [] {
        return services::GameRemoteConfig::I()->IsInited() && !services::GameRemoteConfig::I()->IsLoading();
    }));
    EXPECT_EQ(server.Requests(), 1);
    EXPECT_EQ(services::GameRemoteConfig::I()->MaxTrialPerDay, 4);
    // The server's texts are converted on the way in: "4" becomes the number 4 and "30;20" the
    // list 30, 20.
    EXPECT_EQ(services::GameRemoteConfig::I()->mPrebattleAdsRate, (std::vector<int32_t>{30, 20}));
    for (auto [backend, name] : std::vector<std::pair<const char*, const char*>>{
             {"cloud", "login"}, {"social", "game_session"}, {"social", "select_content"},
             {"social", "START_PLAY"}, {"attribution", "af_play_battle"}})
        EXPECT_TRUE(fileHas(backend, name)) << backend << ":" << name;
}
