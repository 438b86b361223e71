// A combo and a guard in a window (run under xvfb-run): the player combos a standing opponent,
// then the opponent guards a second combo. Set KICLASH_FIGHTER_SHOTS to a folder to keep the
// screenshots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "../battle/WindowDuel.h"
#include "engine/platform/Engine.h"
#include "engine/render/Camera2D.h"
#include "fighter/AllStates.h"

TEST(CombatWindow, AComboLandsAndAGuardHolds) {
    if (!testing_support::HasDisplay()) GTEST_SKIP() << "no display";
    std::string dir = testing_support::ShotFolder("KICLASH_FIGHTER_SHOTS", "kiclash-combat");
    eng::EngineConfig cfg = testing_support::WindowConfig("Combo and guard on the test arena");
    const std::string combo = dir + "/combat_combo.png", guard = dir + "/combat_guard.png";
    // Frame numbers: the fight starts at frame 2; see the script below.
    cfg.screenshots = {{2 + 10 + 17, combo}, {2 + 10 + 90 + 6, guard}};
    {
        battletest::WindowDuel d(cfg, {.npc = {"ayla_0"}, .playerX = -12, .npcX = 10});
        if (d.Headless()) GTEST_SKIP() << "no window";
        ASSERT_TRUE(d);
        eng::Engine& engine = d.engine;
        auto* bm = d.bm;
        auto* player = d.player;
        auto* npc = d.npc;
        npc->maxHP = 100000;
        npc->HP(100000);
        d.StartBoth();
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
    }
    for (const auto& shot : {combo, guard}) EXPECT_TRUE(std::filesystem::exists(shot)) << shot;
}
