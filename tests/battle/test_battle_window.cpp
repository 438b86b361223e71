// A whole fight in a window (run under xvfb-run): the arena, the battle camera, the battle screen
// with its bars and counters, the FIGHT intro, a combo, and the knock-out with YOU WIN. Set
// KICLASH_BATTLE_SHOTS to a folder to keep the screenshots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "WindowDuel.h"
#include "battle/BattleMenu.h"
#include "engine/platform/Engine.h"

using battletest::DuelArena;
using battletest::WindowDuel;

TEST(BattleWindow, IntroFightAndKnockOut) {
    if (!testing_support::HasDisplay()) GTEST_SKIP() << "no display";
    std::string dir = testing_support::ShotFolder("KICLASH_BATTLE_SHOTS", "kiclash-battle");
    eng::EngineConfig cfg = testing_support::WindowConfig("A fight on the battle screen");
    // Frames: set-up on 1-2, the intro from 3, the fight from 63, the knock-out on 183.
    const std::string intro = dir + "/battle_intro.png", mid = dir + "/battle_mid.png", ko = dir + "/battle_ko.png",
                      win = dir + "/battle_win.png";
    cfg.screenshots = {{3 + 14, intro}, {63 + 150, mid}, {243 + 22, ko}, {243 + 90 + 30, win}};
    {
        WindowDuel w(cfg, {.arena = DuelArena::Battle, .player = {"tovi_0"}, .npc = {"mara_0"}});
        if (w.Headless()) GTEST_SKIP() << "no window";
        ASSERT_TRUE(w);
        eng::Engine& engine = w.engine;
        auto* camObj = w.camObj;
        auto* menu = w.menu;
        auto* player = w.player;
        auto* npc = w.npc;
        menu->P1.name = "TOVI BRAND";
        menu->P2.name = "MARA QUILL";
        menu->SetKIP1(35, 100);
        menu->SetKIP2(100, 100);
        engine.Frame();  // frame 2: the arena starts

        bool released = false;
        menu->ExcuteReadyFX([&] {
            released = true;
            player->StartFight();
            npc->StartFight();
            menu->ShowPauseButton(true);
        });
        engine.Frames(60);  // up to frame 62
        EXPECT_TRUE(released);
        engine.Frame();  // 63

        // The player walks in and combos.
        auto& in = engine.GetRuntime().input;
        for (int i = 0; i < 180; ++i) {
            in.SetAxis("Horizontal", i < 70 ? 1.0f : 0.0f);
            in.SetButton("ATK", i >= 70 && i % 2 == 0);
            engine.Frame();
        }
        in.SetAxis("Horizontal", 0);
        in.SetButton("ATK", false);
        EXPECT_LT(menu->P2.currentHP, 1);
        // Frame 243: the knock-out.
        npc->HP(0);
        EXPECT_FALSE(menu->PauseButtonShown);
        engine.Frames(60);
        // The camera frames the knocked-out fighter.
        EXPECT_NEAR(camObj->GetTransform().Position().x, npc->GetTransform().Position().x, 1);
        engine.Frames(200);
        EXPECT_EQ(menu->OpenedPopup(), "Popup/WinPopup");
    }
    for (const std::string& shot : {intro, mid, ko, win}) EXPECT_TRUE(std::filesystem::exists(shot)) << shot;
}

// The player presses ULTIMATE with a full energy bar: the scene darkens, the ultimate portrait
// slides in, the staged ultimate lands and the fighter stands again with the darkening lifted.
TEST(BattleWindow, UltimateFromTheButton) {
    if (!testing_support::HasDisplay()) GTEST_SKIP() << "no display";
    std::string dir = testing_support::ShotFolder("KICLASH_BATTLE_SHOTS", "kiclash-battle");
    eng::EngineConfig cfg = testing_support::WindowConfig("An ultimate on the battle screen");
    const std::string windUp = dir + "/battle_ultimate_windup.png", strike = dir + "/battle_ultimate_strike.png";
    cfg.screenshots = {{12 + 20, windUp}, {12 + 75, strike}};
    {
        WindowDuel w(cfg, {.arena = DuelArena::Battle, .player = {"ayla_0"}, .npc = {"mara_0"}});
        if (w.Headless()) GTEST_SKIP() << "no window";
        ASSERT_TRUE(w);
        eng::Engine& engine = w.engine;
        w.StartBoth();
        engine.Frames(10);
        w.player->KI(w.player->maxKI());
        const int32_t hp = w.npc->HP();
        auto& in = engine.GetRuntime().input;
        in.SetButton("ULTIMATE", true);
        engine.Frame();  // frame 12
        in.SetButton("ULTIMATE", false);
        ASSERT_EQ(w.player->stateID(), fighter::StateID::UltimateSkillStateID);
        EXPECT_TRUE(w.menu->P1.assistShown) << "the ultimate portrait slides in";
        EXPECT_EQ(w.menu->P1.assistId, w.player->CharacterId);
        engine.Frames(20);
        EXPECT_GT(w.black->color.a, 0.5f) << "the scene is darkened";
        for (int i = 0; i < 45 * 6 && w.player->stateID() == fighter::StateID::UltimateSkillStateID; ++i) engine.Frame();
        EXPECT_EQ(w.player->stateID(), fighter::StateID::IdleStateID);
        EXPECT_LE(w.npc->HP(), hp - 100);
        engine.Frames(30);
        EXPECT_LT(w.black->color.a, 0.05f) << "the darkening is lifted";
    }
    for (const std::string& shot : {windUp, strike}) EXPECT_TRUE(std::filesystem::exists(shot)) << shot;
}
