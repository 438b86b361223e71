// A whole fight in a window (run under xvfb-run): the arena, the battle camera, the battle screen
// with its bars and counters, the FIGHT intro, a combo, and the knock-out with YOU WIN. Set
// KICLASH_BATTLE_SHOTS to a folder to keep the screenshots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "../fighter/FighterTestSupport.h"
#include "battle/BattleCamera.h"
#include "battle/BattleMenu.h"
#include "battle/MapInfo.h"
#include "battle/arenas/Arenas.h"
#include "core/Enums.h"
#include "core/GameData.h"
#include "engine/platform/Engine.h"
#include "engine/render/Camera2D.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/CanvasManager.h"
#include "skills/CameraShake.h"

TEST(BattleWindow, IntroFightAndKnockOut) {
    if (!testing_support::HasDisplay()) GTEST_SKIP() << "no display";
    std::string dir = testing_support::ShotFolder("KICLASH_BATTLE_SHOTS", "kiclash-battle");
    std::string data = testing_support::MakeTempDir();
    eng::EngineConfig cfg = testing_support::WindowConfig("A fight on the battle screen", data);
    // Frames: set-up on 1-2, the intro from 3, the fight from 63, the knock-out on 183.
    const std::string intro = dir + "/battle_intro.png", mid = dir + "/battle_mid.png", ko = dir + "/battle_ko.png",
                      win = dir + "/battle_win.png";
    cfg.screenshots = {{3 + 14, intro}, {63 + 150, mid}, {243 + 22, ko}, {243 + 90 + 30, win}};
    {
        eng::Engine engine(cfg);
        if (engine.IsHeadless()) GTEST_SKIP() << "no window";
        engine.Frame();
        for (const char* layer : {"MAP", "WALL", "PLAYER", "NPC"}) eng::Layers::Register(layer);
        framework::InstallRigCipher();
        fighter::CharacterInfo::RegisterLoader();
        fighter::FighterTemplates::Register();
        battle::RegisterArenas();
        core::GameData::I().SetCurrentGameMode(core::GameMode::VERSUS);
        auto* bm = eng::SceneObject::Create("BattleManager")->Add<battle::BattleManager>();

        eng::SceneObject* arena = eng::Instantiate(eng::Assets::Load<eng::Template>("Map/" + battle::Arenas()[0].prefab));
        ASSERT_NE(arena, nullptr);
        auto* map = arena->Get<battle::MapInfo>();

        eng::SceneObject* camObj = eng::SceneObject::Create("BattleCamera");
        camObj->SetTag("MainCamera");
        camObj->Add<eng::Camera2D>();
        camObj->CreateChild("Shake")->Add<skills::CameraShake>();
        auto* black = camObj->CreateChild("BlackFX")->Add<eng::SpriteRenderer>();
        black->SetShape(eng::SpriteRenderer::Shape::Box, {2000, 1000});
        black->color = eng::Color{0, 0, 0, 0};
        black->sortingOrder = 900;
        auto* bcam = camObj->Add<battle::BattleCamera>();
        bcam->BlackFX = black;
        camObj->GetTransform().SetPosition({0, 40, -30});
        bcam->Init(map);

        framework::CanvasManager::Create();
        battle::BattleMenu::RegisterTemplate();
        auto* menu = dynamic_cast<battle::BattleMenu*>(framework::CanvasManager::Push(battle::BattleMenu::Identifier));
        ASSERT_NE(menu, nullptr);

        eng::Vec3 p1 = map->p1SpawmPoint->GetTransform().Position(), p2 = map->p2SpawmPoint->GetTransform().Position();
        auto* player = fightertest::SpawnFighter<fighter::PlayerControl>(bm, "Characters/PLAYER", p1.x, true, {"tovi_0"}, 0);
        auto* npc = fightertest::SpawnFighter<fighter::NpcControl>(bm, "Characters/NPC", p2.x, false, {"mara_0"}, 1);
        ASSERT_NE(player, nullptr);
        ASSERT_NE(npc, nullptr);
        bm->PlayerInfo.UpdateHP = [menu](float v) { menu->SetHPP1(v); };
        bm->NPCInfo.UpdateHP = [menu](float v) { menu->SetHPP2(v); };
        bm->PlayerInfo.UpdateKI = [menu](float k, float m) { menu->SetKIP1(k, m); };
        bm->NPCInfo.UpdateKI = [menu](float k, float m) { menu->SetKIP2(k, m); };
        menu->ChangeCharacterP1(player);
        menu->ChangeCharacterP2(npc);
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
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    if (const char* keep = std::getenv("KICLASH_BATTLE_SHOTS"); !keep || !*keep) std::filesystem::remove_all(dir, ec);
}
