// A beam clash on the battle screen in a window (run under xvfb-run): the computer's Suri fires
// its beam, the player's Rasmus answers with the ULTIMATE button, the beams meet, the screen asks for
// taps, the player taps, wins and its finisher lands. Set KICLASH_BEAM_SHOTS to a folder to keep
// the screenshots.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../battle/WindowDuel.h"
#include "battle/BeamStruggleCue.h"
#include "engine/platform/Engine.h"
#include "fighter/AllStates.h"
#include "skills/Beams.h"

TEST(BeamsWindow, TheTappingPlayerWinsTheClashOnTheBattleScreen) {
    if (!testing_support::HasDisplay()) GTEST_SKIP() << "no display";
    std::string dir = testing_support::ShotFolder("KICLASH_BEAM_SHOTS", "kiclash-beams");
    eng::EngineConfig cfg = testing_support::WindowConfig("Beam clash");
    cfg.fixedStep = 1.0 / 45;
    constexpr int kStart = 8;
    std::vector<std::string> shots;
    for (int at : {40, 75, 100}) {
        shots.push_back(dir + "/beams_" + std::to_string(at) + ".png");
        cfg.screenshots.push_back({uint64_t(kStart + at), shots.back()});
    }
    {
        battletest::WindowDuel w(cfg,
                                 {.arena = battletest::DuelArena::Battle, .player = {"rasmus_0"}, .npc = {"suri_0"}});
        if (w.Headless()) GTEST_SKIP() << "no window";
        ASSERT_TRUE(w);
        eng::Engine& engine = w.engine;
        w.menu->P1.name = "RASMUS KELL";
        w.menu->P2.name = "SURI VANCE";
        w.StartBoth();
        w.menu->ShowPauseButton(true);
        engine.Frames(kStart - 2);
        w.player->KI(w.player->maxKI());
        w.npc->KI(w.npc->maxKI());
        const int32_t hp = w.npc->HP();
        ASSERT_TRUE(w.npc->ultimateSkillState->CanEnterState());
        w.npc->ChangeState(w.npc->ultimateSkillState.get());
        auto& in = engine.GetRuntime().input;
        bool tap = false, struggled = false, cued = false, ended = false;
        for (int i = 0; i < 45 * 9 && !ended; ++i) {
            in.SetButton("ULTIMATE", i == 6);
            // The player taps once the screen asks for it.
            if (battle::BeamStruggleCue::PlayerStruggling()) {
                struggled = true;
                tap = !tap;
            } else {
                tap = false;
            }
            in.SetButton("SCREEN_TAB", tap);
            engine.Frame();
            if (auto* cue = w.menu->Owner().GetInChildren<battle::BeamStruggleCue>(true)) cued = cued || cue->Shown();
            ended = i > 60 && w.player->stateID() != fighter::StateID::UltimateSkillStateID;
        }
        EXPECT_TRUE(struggled) << "the beams met";
        EXPECT_TRUE(cued) << "the screen asked for taps";
        EXPECT_TRUE(ended);
        EXPECT_LT(w.npc->HP(), hp - 100) << "the finisher landed";
    }
    for (const auto& shot : shots) EXPECT_TRUE(std::filesystem::exists(shot)) << shot;
}
