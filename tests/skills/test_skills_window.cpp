// A charge aura, a ki blast in flight and its impact in a window (run under xvfb-run). Set
// KICLASH_SKILL_SHOTS to a folder to keep the screenshots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "../fighter/FighterTestSupport.h"
#include "engine/platform/Engine.h"
#include "engine/render/Camera2D.h"
#include "fighter/AllStates.h"

TEST(SkillsWindow, ChargeAuraKiBlastAndImpact) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display";
    const char* keep = std::getenv("KICLASH_SKILL_SHOTS");
    std::string dir = keep && *keep ? std::string(keep) : testing_support::MakeTempDir("kiclash-skills");
    std::filesystem::create_directories(dir);
    std::string data = testing_support::MakeTempDir();

    eng::EngineConfig cfg;
    cfg.headless = false;
    cfg.fixedDelta = 1.0 / 45;
    cfg.fixedStep = 1.0 / 45;
    cfg.dataFolder = data;
    cfg.assetsFolder = KICLASH_SOURCE_ASSETS;
    cfg.windowTitle = "Skills on the test arena";
    const std::string aura = dir + "/skills_charge_aura.png", flight = dir + "/skills_ki_blast.png",
                      impact = dir + "/skills_impact.png";
    cfg.screenshots = {{40, aura}, {63, flight}, {70, impact}};
    {
        eng::Engine engine(cfg);
        if (engine.IsHeadless()) GTEST_SKIP() << "no window";
        engine.Frame();
        battle::BattleManager* bm = fightertest::SetUpFightWorld();
        eng::SceneObject* camObj = eng::SceneObject::Create("Camera");
        camObj->SetTag("MainCamera");
        auto* cam = camObj->Add<eng::Camera2D>();
        cam->orthographicSize = 40;
        cam->backgroundColor = eng::Color::Hex(0x27305a);
        cam->backgroundBottomColor = eng::Color::Hex(0x8a6f8f);
        camObj->GetTransform().SetPosition({0, 30, -10});
        auto* player = fightertest::SpawnFighter<fighter::PlayerControl>(bm, "Characters/PLAYER", -45, true, {"tovi_0"});
        auto* npc = fightertest::SpawnFighter<fighter::NpcControl>(bm, "Characters/NPC", 45, false, {"ayla_0"});
        ASSERT_NE(player, nullptr);
        ASSERT_NE(npc, nullptr);
        player->StartFight();
        npc->StartFight();
        engine.Frames(5);
        player->KI(0);
        auto& in = engine.GetRuntime().input;
        in.SetButton("CHARGE", true);
        player->ChangeState(player->chargeEnergyState.get());
        engine.Frames(45);  // charging: the aura at frame 40
        EXPECT_GT(player->KI(), 0);
        in.SetButton("CHARGE", false);
        engine.Frames(2);
        player->KI(player->maxKI());
        player->ChangeState(player->normalSkillState.get());
        engine.Frames(40);  // the shot flies and hits
        EXPECT_LT(npc->HP(), npc->maxHP);
        eng::SkeletonData::SetDecipher(nullptr);
    }
    for (const auto& shot : {aura, flight, impact}) EXPECT_TRUE(std::filesystem::exists(shot)) << shot;
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}
