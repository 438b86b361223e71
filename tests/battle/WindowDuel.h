#pragma once
// The duel of every window test: a window engine, its first frame, the fight content, a battle
// manager and two fighters built from the shipped data, on one of two arenas:
//   Test    the flat test arena under a plain camera with a sky gradient, the fighters at
//           playerX and npcX;
//   Battle  the first real arena with the battle camera (its shaker and black overlay) and the
//           open battle screen bound to both sides, the fighters on the arena's spawn points.
// The fighters are not started (StartBoth). A window test skips when no window opens:
//
//   battletest::WindowDuel d(cfg, {.arena = battletest::DuelArena::Battle, .player = {"ayla_0"}});
//   if (d.Headless()) GTEST_SKIP() << "no window";
//   ASSERT_TRUE(d);
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "../TestEngine.h"
#include "../fighter/FighterTestSupport.h"
#include "app/GameSetup.h"
#include "battle/BattleCamera.h"
#include "battle/BattleManager.h"
#include "battle/BattleMenu.h"
#include "battle/MapInfo.h"
#include "battle/arenas/Arenas.h"
#include "core/GameData.h"
#include "engine/core/Assets.h"
#include "engine/platform/Engine.h"
#include "engine/render/Camera2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/skeleton/SkeletonData.h"
#include "framework/CanvasManager.h"
#include "skills/CameraShake.h"

namespace battletest {

enum class DuelArena { Test, Battle };

// The camera over the test arena: its half height, its height and the sky's two colours.
struct TestSky {
    float size = 40;
    float y = 30;
    uint32_t top = 0x6fa8d8;
    uint32_t bottom = 0xe8d8b0;
};

struct DuelSetup {
    DuelArena arena = DuelArena::Test;
    std::vector<std::string> player = {"tovi_0"};  // each fighter's power levels
    std::vector<std::string> npc = {"mara_0"};
    int playerId = 0;
    int npcId = 1;
    float playerX = -45;  // test arena only
    float npcX = 45;
    TestSky sky = {};  // test arena only
};

// The dusk sky of the move tests.
inline constexpr TestSky kNightSky{42, 30, 0x1d2448, 0x7a5c7e};

class WindowDuel {
public:
    testing_support::TestEngine te;
    eng::Engine& engine;
    battle::BattleManager* bm = nullptr;
    fighter::PlayerControl* player = nullptr;
    fighter::NpcControl* npc = nullptr;
    eng::SceneObject* camObj = nullptr;
    // The battle arena's: its map, the camera's black overlay and the battle screen.
    battle::MapInfo* map = nullptr;
    eng::SpriteRenderer* black = nullptr;
    battle::BattleMenu* menu = nullptr;

    WindowDuel(eng::EngineConfig cfg, const DuelSetup& setup)
        : te(testing_support::AsConfigured{}, std::move(cfg)), engine(*te) {
        if (engine.IsHeadless()) return;
        engine.Frame();  // the first frame opens the start scene
        if (setup.arena == DuelArena::Test) {
            bm = fightertest::SetUpFightWorld();
            camObj = fightertest::MakeTestCamera(setup.sky.size, setup.sky.y, setup.sky.top, setup.sky.bottom);
            Spawn(setup, setup.playerX, setup.npcX);
        } else {
            BuildBattleArena(setup);
        }
    }
    ~WindowDuel() { eng::SkeletonData::SetDecipher(nullptr); }
    WindowDuel(const WindowDuel&) = delete;
    WindowDuel& operator=(const WindowDuel&) = delete;

    bool Headless() const { return engine.IsHeadless(); }
    // Everything the arena asked for was built.
    explicit operator bool() const { return player && npc && (!mBattle || (map && menu)); }

    void StartBoth() {
        player->StartFight();
        npc->StartFight();
    }
    eng::InputState& Input() { return te.rt().input; }

private:
    bool mBattle = false;

    void Spawn(const DuelSetup& setup, float playerX, float npcX) {
        player = fightertest::SpawnFighter<fighter::PlayerControl>(bm, "Characters/PLAYER", playerX, true, setup.player,
                                                                   setup.playerId);
        npc = fightertest::SpawnFighter<fighter::NpcControl>(bm, "Characters/NPC", npcX, false, setup.npc, setup.npcId);
    }

    void BuildBattleArena(const DuelSetup& setup) {
        mBattle = true;
        app::RegisterFightContent();
        battle::RegisterArenas();
        core::GameData::I().SetCurrentGameMode(core::GameMode::VERSUS);
        bm = eng::SceneObject::Create("BattleManager")->Add<battle::BattleManager>();
        eng::SceneObject* arena =
            eng::Instantiate(eng::Assets::Load<eng::Template>("Map/" + battle::Arenas()[0].prefab));
        if (!arena) return;
        map = arena->Get<battle::MapInfo>();

        camObj = eng::SceneObject::Create("BattleCamera");
        camObj->SetTag("MainCamera");
        camObj->Add<eng::Camera2D>();
        camObj->CreateChild("Shake")->Add<skills::CameraShake>();
        black = camObj->CreateChild("BlackFX")->Add<eng::SpriteRenderer>();
        black->SetShape(eng::SpriteRenderer::Shape::Box, {2000, 1000});
        black->color = eng::Color{0, 0, 0, 0};
        black->sortingOrder = 900;
        camObj->Add<battle::BattleCamera>();
        battle::BattleCamera* bcam = battle::BattleCamera::I();  // found in the scene, as the battle does
        bcam->BlackFX = black;
        camObj->GetTransform().SetPosition({0, 40, -30});
        bcam->Init(map);

        framework::CanvasManager::Create();
        battle::BattleMenu::RegisterTemplate();
        menu = dynamic_cast<battle::BattleMenu*>(framework::CanvasManager::Push(battle::BattleMenu::Identifier));
        if (!menu) return;

        Spawn(setup, map->p1SpawmPoint->GetTransform().Position().x, map->p2SpawmPoint->GetTransform().Position().x);
        if (!player || !npc) return;
        battle::BattleMenu* m = menu;
        bm->PlayerInfo.UpdateHP = [m](float v) { m->SetHPP1(v); };
        bm->NPCInfo.UpdateHP = [m](float v) { m->SetHPP2(v); };
        bm->PlayerInfo.UpdateKI = [m](float k, float mx) { m->SetKIP1(k, mx); };
        bm->NPCInfo.UpdateKI = [m](float k, float mx) { m->SetKIP2(k, mx); };
        bm->PlayerInfo.NotifyAssist = [m](int id) { m->NotifyAssistP1(id); };
        bm->NPCInfo.NotifyAssist = [m](int id) { m->NotifyAssistP2(id); };
        menu->ChangeCharacterP1(player);
        menu->ChangeCharacterP2(npc);
    }
};

}  // namespace battletest
