// A combo and a guard in a window (run under xvfb-run): the player combos a standing opponent,
// then the opponent guards a second combo. Set KICLASH_FIGHTER_SHOTS to a folder to keep the
// screenshots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "FighterTestSupport.h"
#include "engine/platform/Engine.h"
#include "engine/render/Camera2D.h"
#include "fighter/AllStates.h"

TEST(CombatWindow, AComboLandsAndAGuardHolds) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display";
    const char* keep = std::getenv("KICLASH_FIGHTER_SHOTS");
    std::string dir = keep && *keep ? std::string(keep) : testing_support::MakeTempDir("kiclash-combat");
    std::filesystem::create_directories(dir);
    std::string data = testing_support::MakeTempDir();

    eng::EngineConfig cfg;
    cfg.headless = false;
    cfg.fixedDelta = 1.0 / 45;
    cfg.dataFolder = data;
    cfg.assetsFolder = KICLASH_SOURCE_ASSETS;
    cfg.screenWidth = 1280;
    cfg.screenHeight = 720;
    cfg.windowTitle = "Combo and guard on the test arena";
    const std::string combo = dir + "/combat_combo.png", guard = dir + "/combat_guard.png";
    // Frame numbers: the fight starts at frame 2; see the script below.
    cfg.screenshots = {{2 + 10 + 17, combo}, {2 + 10 + 90 + 6, guard}};
    {
        eng::Engine engine(cfg);
        if (engine.IsHeadless()) GTEST_SKIP() << "no window";
        engine.Frame();
        battle::BattleManager* bm = fightertest::SetUpFightWorld();
        eng::SceneObject* camObj = eng::SceneObject::Create("Camera");
        camObj->SetTag("MainCamera");
        auto* cam = camObj->Add<eng::Camera2D>();
        cam->orthographicSize = 40;
        cam->backgroundColor = eng::Color::Hex(0x6fa8d8);
        cam->backgroundBottomColor = eng::Color::Hex(0xe8d8b0);
        camObj->GetTransform().SetPosition({0, 30, -10});

        auto* player = fightertest::SpawnFighter<fighter::PlayerControl>(bm, "Characters/PLAYER", -12, true, {"tovi_0"});
        auto* npc = fightertest::SpawnFighter<fighter::NpcControl>(bm, "Characters/NPC", 10, false, {"ayla_0"});
        ASSERT_NE(player, nullptr);
        ASSERT_NE(npc, nullptr);
        npc->maxHP = 100000;
        npc->HP(100000);
        player->StartFight();
        npc->StartFight();
        engine.Frame();

        auto& in = engine.GetRuntime().input;
        engine.Frames(10);  // standing
        // A combo on the standing opponent: attack tapped on every other frame.
        const int before = npc->HP();
        for (int i = 0; i < 90; ++i) {
            in.SetButton("ATK", i % 2 == 0);
            engine.Frame();
        }
        in.SetButton("ATK", false);
        EXPECT_LT(npc->HP(), before);
        EXPECT_EQ(bm->Battle_Combo[3], 1);

        // The opponent guards the next blows.
        player->GetTransform().SetPosition({npc->GetTransform().Position().x - 20, 11, 0});
        npc->inputCtr->blockHold = true;
        npc->ChangeState(npc->blockState.get());
        const int guarded = npc->HP();
        for (int i = 0; i < 30; ++i) {
            in.SetButton("ATK", i % 2 == 0);
            engine.Frame();
        }
        in.SetButton("ATK", false);
        EXPECT_EQ(npc->HP(), guarded);
        EXPECT_EQ(npc->stateID(), fighter::StateID::BlockStateID);
        EXPECT_GT(bm->Battle_Enemy_Defend, 0);
        eng::SkeletonData::SetDecipher(nullptr);
    }
    for (const auto& shot : {combo, guard}) EXPECT_TRUE(std::filesystem::exists(shot)) << shot;
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}
