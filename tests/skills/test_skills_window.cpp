// A charge aura, a ki blast in flight and its impact in a window (run under xvfb-run). Set
// KICLASH_SKILL_SHOTS to a folder to keep the screenshots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "../battle/WindowDuel.h"
#include "engine/platform/Engine.h"
#include "engine/render/Camera2D.h"
#include "fighter/AllStates.h"

TEST(SkillsWindow, ChargeAuraKiBlastAndImpact) {
    if (!testing_support::HasDisplay()) GTEST_SKIP() << "no display";
    std::string dir = testing_support::ShotFolder("KICLASH_SKILL_SHOTS", "kiclash-skills");
    eng::EngineConfig cfg = testing_support::WindowConfig("Skills on the test arena");
    cfg.fixedStep = 1.0 / 45;
    const std::string aura = dir + "/skills_charge_aura.png", flight = dir + "/skills_ki_blast.png",
                      impact = dir + "/skills_impact.png";
    cfg.screenshots = {{40, aura}, {63, flight}, {70, impact}};
    {
        battletest::WindowDuel d(cfg, {.npc = {"ayla_0"}, .sky = {.top = 0x27305a, .bottom = 0x8a6f8f}});
        if (d.Headless()) GTEST_SKIP() << "no window";
        ASSERT_TRUE(d);
        eng::Engine& engine = d.engine;
        auto* player = d.player;
        auto* npc = d.npc;
        d.StartBoth();
        engine.Frames(5);
        player->KI(0);
        auto& in = engine.GetRuntime().input;
        in.SetButton("CHARGE", true);
        player->ChangeState(player->chargeEnergyState.get());
        // Charging: the aura at frame 40. The button is held again each frame, because several test
        // windows share one display and a focus change lets go of every held input.
        for (int i = 0; i < 45; ++i) {
            in.SetButton("CHARGE", true);
            engine.Frame();
        }
        EXPECT_GT(player->KI(), 0);
        in.SetButton("CHARGE", false);
        engine.Frames(2);
        player->KI(player->maxKI());
        player->ChangeState(player->normalSkillState.get());
        engine.Frames(40);  // the shot flies and hits
        EXPECT_LT(npc->HP(), npc->maxHP);
    }
    for (const auto& shot : {aura, flight, impact}) EXPECT_TRUE(std::filesystem::exists(shot)) << shot;
}
