// Game start-up, the first-play fight, the returning player, interruption saves and the
// auto-save, in the boot scene as the game runs it; and a run of the real executable whose save
// is decoded outside the game.
#include "TestPaths.h"
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "ProfileWorld.h"
#include "battle/BattleManager.h"
#include "core/GameManager.h"
#include "app/GameSetup.h"
#include "engine/core/App.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera2D.h"
#include "framework/CanvasManager.h"
#include "framework/SaveGameManager.h"
#include "menus/MainMenu.h"
#include "modes/StoryModeMenu.h"
#include "services/GameRemoteConfig.h"

namespace fs = std::filesystem;
using core::GameData;
using core::GameManager;
using framework::CanvasManager;
using menus::MainMenu;
using profile_test::World;

namespace {

// The order matters as well as the names: the first test compares it with the registered modules,
// and the last one reads the decoded records by the same positions.
const std::vector<std::string> kModules = {"ads", "tournament", "tracking", "gameiap", "remote_config",
                                           "SaveGameData", "dailytask"};

fs::path MainSave(const std::string& dir) { return fs::path(dir) / framework::SaveGameManager::MANDATORY_SAVE_NAME; }

// A whole game brought up to its boot scene, with no frame run yet. The constructor's order
// counts: the game is set up on the engine that World made, the recording screen is registered,
// and only then does the scene load. Tests then move time on themselves.
struct Boot {
    World world;
    // beforeLoad runs once the engine exists but before the scene does, the one moment when a test
    // can change a setting that start-up will read. A dataDir with a save already in it makes a
    // returning player.
    explicit Boot(std::string dataDir = "", std::function<void()> beforeLoad = {}) : world(std::move(dataDir)) {
        app::SetupGame(*world.te->engine);
        // A recording screen takes the name of the real one, so a test can see that the first
        // fight was handed over, and with which arguments, without playing it.
        profile_test::RegisterRecordingScreen("PreBattle", framework::eUILayer::Menu);
        if (beforeLoad) beforeLoad();
        app::LoadBootScene();
    }
    eng::Engine& E() { return *world.te->engine; }
    GameManager* Game() { return eng::FindFirstActive<GameManager>(); }
    // The manager is looked up afresh and may not be there yet, so this can be polled from the
    // very first frame.
    bool Inited() { return Game() && Game()->Inited(); }
    bool SplashShown() { return CanvasManager::IsSpecificUIShown("FlashScreen") != nullptr; }
    double Now() { return world.te->rt().time.gameTime; }
};

TEST(StartUp, AFreshProfileOpensTheMainMenuAfterHalfASecondAndThenTheFirstStoryFight) {
    Boot boot;
    ASSERT_TRUE(boot.E().RunUntil([&] { return boot.Inited(); }, 30));
    // Game time, not wall time, so the half second below is measured in simulated frames and does
    // not depend on the machine's speed.
    const double readyAt = boot.Now();
    EXPECT_TRUE(boot.SplashShown());
    EXPECT_TRUE(GameManager::NeedUpdateAdThread());
    EXPECT_EQ(eng::App::TargetFrameRate(), 30);
    EXPECT_FALSE(eng::App::VSync());
    EXPECT_EQ(framework::SaveGameManager::I().MandatoryModules().Size(), kModules.size());
    size_t i = 0;
    for (const auto& [name, module] : framework::SaveGameManager::I().MandatoryModules()) EXPECT_EQ(name, kModules[i++]);

    ASSERT_TRUE(boot.E().RunUntil([] { return MainMenu::HasVisitMainMenu(); }, 60));
    EXPECT_GE(boot.Now() - readyAt, 0.5 - 1e-6);
    // The upper bound allows two and a half frames at 30 a second, about 0.083 s, for the step
    // from one frame to the next. The menu must therefore come between 0.5 and about 0.583 s after
    // the game is ready.
    EXPECT_LT(boot.Now() - readyAt, 0.5 + 2.5 / 30);
    EXPECT_FALSE(boot.SplashShown());  // a popup: the main menu closed it
    EXPECT_EQ(boot.world.Analytics().Named("game_session").size(), 1u);

    // The menu has been visited at this point, but the fight's screen needs further frames before
    // it is open.
    boot.E().Frames(2);
    auto* pre = profile_test::Screen("PreBattle");
    ASSERT_NE(pre, nullptr);
    EXPECT_EQ(pre->opens.size(), 1u);
    EXPECT_TRUE(pre->opens[0].empty());
    EXPECT_EQ(boot.Game()->P1FighterID, std::vector<int32_t>{0});
    EXPECT_EQ(boot.Game()->P2FighterID, std::vector<int32_t>{19});
    EXPECT_EQ(GameData::I().CurrentGameMode(), core::GameMode::STORY);
    ASSERT_TRUE(modes::StoryModeMenu::CurrentMission().has_value());
    EXPECT_EQ(modes::StoryModeMenu::CurrentMission()->MissionID, 0);
    EXPECT_TRUE(GameManager::NeedUpdateAdThread());

    // The auto-save writes the seven modules within 5 s.
    boot.E().RunFor(5.2);
    EXPECT_TRUE(fs::exists(MainSave(boot.world.te->dataDir)));
    EXPECT_FALSE(GameData::I().DataChanged());
}

// Runs a fresh start and leaves a returning player's save (fighter 5 chosen) in `saveCopy`.
void MakeReturningSave(const fs::path& saveCopy) {
    Boot boot;
    ASSERT_TRUE(boot.E().RunUntil([] { return MainMenu::HasVisitMainMenu(); }, 60));
    // Fighter 5 is not what a fresh profile picks (that is 0), so finding 5 later proves that the
    // save was read.
    GameData::I().SetLastSelectFighter({5});
    ASSERT_TRUE(framework::SaveGameManager::I().Save(true, true, true));
    fs::copy_file(MainSave(boot.world.te->dataDir), saveCopy, fs::copy_options::overwrite_existing);
}

TEST(StartUp, AReturningPlayerSkipsTheFirstFightAndTheEditorSwitchRunsItOnce) {
    const std::string keep = testing_support::MakeTempDir("kiclash-returning");
    const fs::path saveCopy = fs::path(keep) / "save";
    MakeReturningSave(saveCopy);

    // Both passes start from the same save in a new folder and differ only in the switch, so what
    // one pass writes cannot affect the other.
    for (int editorMenu : {0, 1}) {
        SCOPED_TRACE(editorMenu);
        const std::string dir = testing_support::MakeTempDir("kiclash-boot");
        // Must be in place before Boot is made, since start-up looks for the save in this folder.
        fs::copy_file(saveCopy, MainSave(dir));
        Boot boot(dir, [&] { eng::Runtime::Current().settings.SetInt("EditorMenu", editorMenu); });
        ASSERT_TRUE(boot.E().RunUntil([&] { return boot.Inited(); }, 30));
        EXPECT_EQ(GameData::I().LastSelectFighter(), std::vector<int32_t>{5});
        // Start-up puts the switch back to 0, which is what limits the forced first fight to one
        // run.
        EXPECT_EQ(eng::Runtime::Current().settings.GetInt("EditorMenu", -1), 0);
        if (editorMenu == 0) {
            EXPECT_FALSE(boot.SplashShown());
            EXPECT_FALSE(GameManager::NeedUpdateAdThread());
        } else {
            EXPECT_TRUE(boot.SplashShown());
            EXPECT_TRUE(GameManager::NeedUpdateAdThread());
        }
        ASSERT_TRUE(boot.E().RunUntil([] { return MainMenu::HasVisitMainMenu(); }, 60));
        boot.E().Frames(2);
        // The pointer is null when the screen was never opened: expected for 0, and a failure for
        // 1.
        EXPECT_EQ(profile_test::Screen("PreBattle") != nullptr, editorMenu == 1);
    }
    fs::remove_all(keep);
}

TEST(StartUp, AnInterruptionSavesOnceAndTheNextOneSavesAgain) {
    Boot boot;
    ASSERT_TRUE(boot.E().RunUntil([] { return MainMenu::HasVisitMainMenu(); }, 60));
    GameData& profile = GameData::I();
    auto& events = boot.world.Analytics();

    // The changed flag serves as the probe all through this test: it is raised by hand, and a save
    // lowers it. A flag still raised means that no save took place.
    profile.SetDataChanged(true);
    boot.E().AppEvent(eng::AppEventKind::FocusLost);
    EXPECT_FALSE(profile.DataChanged());  // saved
    profile.SetDataChanged(true);
    boot.E().AppEvent(eng::AppEventKind::Paused);
    EXPECT_TRUE(profile.DataChanged());  // the same interruption: not saved again

    // Back after exactly 900 s: no new session.
    boot.world.clock->Advance(900000);
    // The clock counts in milliseconds, so this is the boundary itself: 900 s away still belongs
    // to the old session, while the 900.5 s further down starts a new one.
    boot.E().AppEvent(eng::AppEventKind::Resumed);
    EXPECT_EQ(events.Named("game_session").size(), 1u);

    boot.E().AppEvent(eng::AppEventKind::Paused);
    // The flag is still up from the second change above, the one the first interruption did not
    // save. Resuming is what allowed this pause to save it.
    EXPECT_FALSE(profile.DataChanged());  // a new interruption saves
    boot.world.clock->Advance(900500);
    boot.E().AppEvent(eng::AppEventKind::Resumed);
    auto sessions = events.Named("game_session");
    ASSERT_EQ(sessions.size(), 2u);
    // The event carries the running number of the session, and the fresh start was number 1.
    EXPECT_EQ(sessions[1].parameters["num"], 2);

    profile.SetDataChanged(true);
    boot.E().Shutdown();  // quitting saves
    EXPECT_FALSE(profile.DataChanged());
}

TEST(StartUp, TheAutoSaveWaitsWhileAFightIsLoaded) {
    Boot boot;
    ASSERT_TRUE(boot.E().RunUntil([] { return MainMenu::HasVisitMainMenu(); }, 60));
    // Lets the first auto-save go by, so the wait measured below starts from a known point in the
    // interval.
    boot.E().RunFor(5.1);  // past the first auto-save
    eng::SceneObject* fight = eng::SceneObject::Create("BattleManager");
    // The manager alone is enough to count as a loaded fight, because the auto-save is held back
    // by its presence. No fighters or stage are needed.
    fight->Add<battle::BattleManager>();
    boot.E().Frame();
    ASSERT_TRUE(battle::BattleManager::IsInstanceValid());
    EXPECT_FALSE(boot.world.te->rt().SceneList().FindFirstActive<eng::Camera2D>());  // the menu camera is hidden

    GameData::I().SetDataChanged(true);
    // Longer than the 5 s interval, so a save would have come due if the fight did not hold it
    // back.
    boot.E().RunFor(6);
    EXPECT_TRUE(GameData::I().DataChanged());
    eng::Destroy(fight);
    boot.E().Frames(2);
    EXPECT_FALSE(battle::BattleManager::IsInstanceValid());
    EXPECT_TRUE(boot.world.te->rt().SceneList().FindFirstActive<eng::Camera2D>());
    // The overdue save comes within two frames of the fight's end. It is put off and not dropped,
    // and no new 5 s wait begins.
    EXPECT_FALSE(GameData::I().DataChanged());
}

namespace {
// The game started headless in a fresh engine that reads its data from `assets`.
void StartWithAssets(World& world, const std::string& assets) {
    world.te.reset();
    eng::EngineConfig cfg;
    cfg.assetsFolder = assets;
    world.te = std::make_unique<testing_support::TestEngine>(1.0 / 30, cfg);
    app::SetupGame(*world.te->engine);
    app::LoadBootScene();
}
}  // namespace

TEST(StartUp, AMissingTableEndsAHeadlessRunWithStatusThree) {
    const std::string emptyAssets = testing_support::MakeTempDir("kiclash-noassets");
    World world;
    StartWithAssets(world, emptyAssets);
    // Started after the scene is loaded but before the first frame, when the failure is reported.
    eng::LogCapture log;
    world.te->engine->Frames(5);
    EXPECT_TRUE(eng::App::QuitRequested());
    EXPECT_EQ(eng::App::ExitCode(), 3);
    EXPECT_TRUE(log.Contains(eng::Log::Level::Error, "The game cannot start"));
    fs::remove_all(emptyAssets);
}

// A copy of the game's data, changed by `change`, in a fresh folder.
std::string BrokenAssets(const std::function<void(const fs::path&)>& change) {
    const fs::path dir = testing_support::MakeTempDir("kiclash-broken");
    // The build's folder links to the source tree's data: copy what the links point to, never the
    // links (the changes must not reach the source tree).
    for (const auto& entry : fs::directory_iterator(testing_support::AssetsDir()))
        fs::copy(fs::canonical(entry.path()), dir / entry.path().filename(), fs::copy_options::recursive);
    // The change works on the copy alone. Removing the folder afterwards is left to the caller.
    change(dir);
    return dir.string();
}

// The whole file is parsed before the same path is opened for writing, because opening it empties
// it.
void EditJson(const fs::path& file, const std::function<void(eng::Json&)>& edit) {
    std::ifstream in(file);
    eng::Json json = eng::Json::parse(in);
    edit(json);
    std::ofstream(file) << json.dump();
}

TEST(StartUp, BrokenDataEndsAHeadlessRunWithStatusThreeAndNamesTheFault) {
    // Each case breaks one thing in otherwise good data and gives a piece of the error text. The
    // piece names the table or fighter and the bad value, so the test fails if the run stops for
    // some other reason.
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> change;
        const char* expected;
    };
    auto ai = [](const fs::path& d) { return d / "DataTable/ConfigAI.json"; };
    auto level = [](const fs::path& d) { return d / "CharacterInfo/tovi_0.json"; };
    const Case cases[] = {
        {"two rates whose sum overflows",
         [&](const fs::path& d) {
             EditJson(ai(d), [](eng::Json& j) {
                 // Each rate fits in 32 bits but their sum does not: added as 32-bit numbers they
                 // would wrap to -2. The expected 4294967294 shows that the check adds in a wider
                 // type. The next case is of the same kind: 4294967346 is 2 to the 32nd plus 50,
                 // and cut to 32 bits it would pass for a plausible 50.
                 j["records"][0]["atk_combo_rate"] = 2147483647;
                 j["records"][0]["atk_strong_rate"] = 2147483647;
             });
         },
         "atk_combo_rate + atk_strong_rate is 4294967294"},
        {"a rate beyond 32 bits",
         [&](const fs::path& d) { EditJson(ai(d), [](eng::Json& j) { j["records"][0]["atk_combo_rate"] = 4294967346u; }); },
         "\"DataTable/ConfigAI\" cannot be read: row 0: atk_combo_rate: 4294967346 is outside"},
        {"a fighter without hit points",
         [&](const fs::path& d) { EditJson(level(d), [](eng::Json& j) { j["maxHP"] = 0; }); },
         "fighter \"Tovi Brand\" level \"tovi_0\": maxHP 0 must be above 0"},
        {"a story opponent scaled to nothing",
         [](const fs::path& d) {
             // Index 3 in the list is also the mission number that the message gives.
             EditJson(d / "DataTable/ConfigStoryMode.json", [](eng::Json& j) { j["Data"][3]["HPScale"] = -1; });
         },
         "ConfigStoryMode mission 3: HPScale -1 must be above 0"},
        {"a fighter whose rig does not load",
         [&](const fs::path& d) {
             // The file exists but does not parse, so this covers an unreadable rig and not just
             // an absent one. The fighter's level is then pointed at it, by a path without the
             // extension.
             std::ofstream(d / "Rigs/Broken.json") << "{ not a rig";
             EditJson(level(d), [](eng::Json& j) { j["animatorController"] = "Rigs/Broken"; });
         },
         "rig \"Rigs/Broken\" is missing or unreadable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new copy for each case, so the faults do not add up and each message can be put down
        // to its own change.
        const std::string assets = BrokenAssets(c.change);
        {
            World world;
            StartWithAssets(world, assets);
            eng::LogCapture log;
            world.te->engine->Frames(5);
            EXPECT_TRUE(eng::App::QuitRequested());
            EXPECT_EQ(eng::App::ExitCode(), GameManager::kTableLoadFailedExitCode);
            EXPECT_TRUE(log.Contains(eng::Log::Level::Error, c.expected));
            // Nothing was loaded or saved in place of the refused data.
            EXPECT_EQ(framework::SaveGameManager::I().MandatoryModules().Size(), 0u);
        }
        // Removed after the inner block has ended the world, so no engine is still using the
        // folder.
        fs::remove_all(assets);
    }
}

TEST(GameManagerServices, InterstitialsDragThresholdAndOpponentLevels) {
    World world;
    world.LoadTables();
    GameData& profile = GameData::I();
    ASSERT_TRUE(profile.SetData(""));
    // The boundary lies between one match and two: the first two counts give no interstitial, and
    // the third does.
    for (auto [matches, expected] : std::vector<std::pair<int, bool>>{{0, false}, {1, false}, {2, true}}) {
        profile.Data().MatchCount = matches;
        EXPECT_EQ(GameManager::CanShowInterstitial(), expected) << matches;
    }
    // The match count is still 2, which allowed one a moment ago, so the refusal can only come
    // from this switch.
    services::GameRemoteConfig::I()->RemoveInterstitial = true;
    EXPECT_FALSE(GameManager::CanShowInterstitial());

    // The figures fit a threshold of 10 times dpi / 80, with the ratio rounded to a whole number
    // and halves going to the even one: 100 gives 1.25 and so 10, 120 gives 1.5 and so 20, and 40
    // gives 0.5 and so 0.
    for (auto [dpi, expected] : std::vector<std::pair<float, float>>{{100, 10}, {160, 20}, {120, 20}, {40, 0}, {30, 0}})
        EXPECT_FLOAT_EQ(GameManager::ScaledDragThreshold(10, dpi), expected) << dpi;

    // The manager is placed on a bare object with no boot scene, because choosing a level needs
    // just the loaded tables and the next mission.
    GameManager* game = eng::SceneObject::Create("Game")->Add<GameManager>();
    core::StoryModeMission mission;
    mission.AILevel = 13;
    modes::StoryModeMenu::SetNextMission(mission);
    int id = game->RandomAILevel();
    // The method returns the id of a table row, not a level, so the row has to be looked up before
    // its level can be compared.
    EXPECT_EQ(core::ConfigDataManager::configAI()->GetRecord(id)->diffcult, 13);

    mission.AILevel = 7;  // no row of level 7: the nearest level (10) stands in
    modes::StoryModeMenu::SetNextMission(mission);
    // Begun after the first choice, so the warning must come from the missing level 7.
    eng::LogCapture log;
    id = game->RandomAILevel();
    EXPECT_EQ(core::ConfigDataManager::configAI()->GetRecord(id)->diffcult, 10);
    EXPECT_TRUE(log.Contains(eng::Log::Level::Warn, "level 7"));
}

// Reads in binary, so the bytes arrive unchanged. A file that cannot be opened gives an empty
// string and no error, which is why the device id is checked for being empty before use.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(StartUp, TheGameRunHeadlessWritesASaveThatDecodesOutsideIt) {
    const std::string dir = testing_support::MakeTempDir("kiclash-run");
    const std::string exe = std::string(testing_support::BinaryDir()) + "/kiclash";
    // Seven seconds cover the start-up and the 5 s auto-save interval. The output goes into the
    // data folder so that a failed run can show it in the test's message.
    const std::string run = exe + " --headless --seconds 7 --data-dir " + dir + " > " + dir + "/out.txt 2>&1";
    ASSERT_EQ(std::system(run.c_str()), 0) << ReadAll(fs::path(dir) / "out.txt");
    const std::string deviceId = ReadAll(fs::path(dir) / "device_id");
    ASSERT_FALSE(deviceId.empty());
    // The decoder is a separate script that gets just the save and the device id, so it checks the
    // written format without sharing the game's own reading code. It needs python3 on the path.
    const std::string decode = std::string("python3 ") + testing_support::TestsDir() + "/tools/decode_save.py " +
                               MainSave(dir).string() + " " + deviceId + " > " + dir + "/decoded.json";
    ASSERT_EQ(std::system(decode.c_str()), 0);
    auto decoded = eng::ParseJson(ReadAll(fs::path(dir) / "decoded.json"));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ((*decoded)["keys"].get<std::vector<std::string>>(), kModules);
    EXPECT_TRUE((*decoded)["compact"].get<bool>());
    const eng::Json& records = (*decoded)["records"];
    // Records come in the order of kModules, so 5 is "SaveGameData", and below 6 is "dailytask", 1
    // is "tournament" and 0 is "ads". Adding or moving a module shifts these numbers.
    const eng::Json& profile = records[5];
    EXPECT_EQ(profile["SAVE_VERSION"], 4);
    EXPECT_EQ(profile["CurrentGameMode"], 4);
    // The first fight has been handed over: its fighter (the first owned one) is the last pick.
    EXPECT_EQ(profile["LastSelectFighters"], eng::Json::array({0}));
    EXPECT_EQ(profile["SessionNumber"], 1);
    // The time depends on when the test runs, so only its form is checked.
    EXPECT_TRUE(eng::ParseIso8601Utc(profile["NextFreeGoldTime"].get<std::string>()).has_value());
    EXPECT_EQ(records[6]["PlayedDate"], 0);
    EXPECT_EQ(records[1]["SAVE_VERSION"], 3);
    EXPECT_EQ(records[0]["TotalOfferwallCreditRewarded"]["_keys"], eng::Json::array({"Credits"}));
    // Reached only when no ASSERT has failed. After such a failure the folder stays, with the save
    // and the output in it.
    fs::remove_all(dir);
}

}  // namespace
