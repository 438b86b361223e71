// The region start gate's decisions against a local geo-IP server, and its place in start-up.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "../core/ProfileWorld.h"
#include "LoopbackHttp.h"
#include "RealTimeWait.h"
#include "TestEngine.h"
#include "app/GameSetup.h"
#include "battle/BattleScene.h"
#include "engine/core/App.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "services/CorvalisPlayerFilter.h"

using services::CorvalisPlayerFilter;
using testing_support::LoopbackHttpServer;

namespace {
// The scene the gate must open when it lets the player in. The same number is registered with a
// marker scene and set on the gate.
constexpr int kNextScene = 7;
}

TEST(RegionGate, DecidesByLanguageRegionAndGeoAnswer) {
    // requests is the number of geo-IP lookups expected. It tells a decision made on the device
    // from one made by the server's answer.
    struct Case {
        const char* name;
        const char* language;
        const char* region;
        bool online;
        LoopbackHttpServer::Answer geo;
        bool blocked;
        int requests;
    };
    const LoopbackHttpServer::Answer us{200, R"({"ip":"1.2.3.4","country_code":"US"})"};
    const LoopbackHttpServer::Answer cn{200, R"({"ip":"1.2.3.4","country_code":"CN"})"};
    LoopbackHttpServer::Answer hang{200, "", "", true};
    // Language and region are judged first: the first three rows block without a lookup although
    // the server would say US. After that only the code CN, in either case, blocks. A lookup that
    // fails, or a device that is offline, lets the player through.
    const std::vector<Case> cases = {
        {"Chinese (Traditional)", "zh-Hant", "US", true, us, true, 0},
        {"Chinese from the locale", "zh", "TW", true, us, true, 0},
        {"region CN", "en", "CN", true, us, true, 0},
        {"region US, geo-IP CN", "en", "US", true, cn, true, 1},
        {"geo-IP US", "en", "US", true, us, false, 1},
        {"geo-IP lower case cn", "fr", "FR", true, {200, R"({"country_code":"cn"})"}, true, 1},
        {"geo-IP not JSON", "en", "US", true, {200, "<html>CN</html>"}, false, 1},
        {"geo-IP without a code", "en", "US", true, {200, R"({"country":"China"})"}, false, 1},
        {"geo-IP code not text", "en", "US", true, {200, R"({"country_code":156})"}, false, 1},
        {"geo-IP error status", "en", "US", true, {500, R"({"country_code":"CN"})"}, false, 1},
        {"geo-IP empty", "en", "US", true, {200, ""}, false, 1},
        {"offline", "en", "US", false, cn, false, 0},
        {"geo-IP never answers", "en", "US", true, hang, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server and engine for each row start the request count and the loaded scenes from
        // zero. The server is declared first, so it outlives the engine.
        LoopbackHttpServer server;
        server.SetAnswer(c.geo);
        testing_support::TestEngine t;
        eng::Scenes::Register(kNextScene, "Next", [](eng::Scene&) { eng::SceneObject::Create("NextSceneMarker"); });
        eng::App::SetInternetReachable(c.online);
        eng::Runtime::Current().device.SetLanguage(c.language);
        eng::Runtime::Current().device.SetRegion(c.region);
        auto* gate = eng::SceneObject::Create("Gate")->Add<CorvalisPlayerFilter>();
        // No frame has run since the gate was added, so these values are set before its first one.
        gate->IPSite = server.Url("/json/");
        gate->NextSceneIndex = kNextScene;
        gate->RequestTimeLimit = 0.5;
        // Waits for a decision while the gate's object is not yet marked for destruction, because
        // the result is read from it next.
        ASSERT_TRUE(testing_support::RunUntilReal(*t.engine, [&] {
            return !gate->Owner().DestroyRequested() && gate->Result() != CorvalisPlayerFilter::Outcome::Checking;
        }));
        bool blocked = gate->Result() == CorvalisPlayerFilter::Outcome::Blocked;
        EXPECT_EQ(blocked, c.blocked);
        // The outcome is taken before these frames, since loading the next scene may remove the
        // gate.
        t->Frames(3);
        EXPECT_EQ(eng::Scenes::IsLoaded(kNextScene), !c.blocked);
        EXPECT_EQ(server.Requests("/json/"), c.requests);
    }
    // The lookup that never got an answer ends on its own time limit; let it end before the
    // process does.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
}

// Start-up through the gate goes to the boot flow (the splash, then the game's own start), not to
// the battle scene.
TEST(RegionGate, TheGateSceneLeadsToTheBootScene) {
    profile_test::World world;
    app::SetupGame(*world.te->engine);
    // Offline, with a language and region that pass, the gate lets the player in without a lookup,
    // so this test needs no server.
    eng::App::SetInternetReachable(false);
    eng::Runtime::Current().device.SetLanguage("en");
    eng::Runtime::Current().device.SetRegion("US");
    eng::Scenes::Load(app::kGateSceneIndex);
    ASSERT_TRUE(world.te->engine->RunUntil([] { return eng::Scenes::IsLoaded(app::kBootSceneIndex); }, 30));
    EXPECT_FALSE(eng::Scenes::IsLoaded(app::kGateSceneIndex));
    EXPECT_FALSE(eng::Scenes::IsLoaded(battle::kBattleSceneIndex));
}
