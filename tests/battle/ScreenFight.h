/*
 * Builds a versus fight in one pass: content and battle manager first, then arena, camera, battle
 * screen and two fighters, and last the callbacks that carry health, energy and assist changes
 * from the manager to the screen. Each stage uses objects from the one before, so the order
 * matters. The fighters are created but not started here.
 */
#pragma once
// A fight on the first arena with the battle camera (its shaker and black overlay) and the open
// battle screen bound to both sides, for window tests.
#include <string>

#include "../fighter/FighterTestSupport.h"
#include "app/GameSetup.h"
#include "battle/BattleCamera.h"
#include "battle/BattleMenu.h"
#include "battle/MapInfo.h"
#include "battle/arenas/Arenas.h"
#include "core/GameData.h"
#include "engine/render/Camera2D.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/CanvasManager.h"
#include "skills/CameraShake.h"

namespace battletest {

// Built in the running engine after its first frame.
struct ScreenFight {
    // Pointers stay null from the stage that failed onwards, so check player and npc before use;
    // both set means the arena and the screen were built too.
    battle::BattleManager* bm = nullptr;
    battle::MapInfo* map = nullptr;
    eng::SceneObject* camObj = nullptr;
    eng::SpriteRenderer* black = nullptr;
    battle::BattleMenu* menu = nullptr;
    fighter::PlayerControl* player = nullptr;
    fighter::NpcControl* npc = nullptr;
};

inline ScreenFight BuildScreenFight(const std::string& playerLevel, const std::string& npcLevel) {
    ScreenFight w;
    app::RegisterFightContent();
    battle::RegisterArenas();
    core::GameData::I().SetCurrentGameMode(core::GameMode::VERSUS);
    w.bm = eng::SceneObject::Create("BattleManager")->Add<battle::BattleManager>();

    eng::SceneObject* arena = eng::Instantiate(eng::Assets::Load<eng::Template>("Map/" + battle::Arenas()[0].prefab));
    // Without an arena only bm is set in the result.
    if (!arena) return w;
    w.map = arena->Get<battle::MapInfo>();

    w.camObj = eng::SceneObject::Create("BattleCamera");
    w.camObj->SetTag("MainCamera");
    w.camObj->Add<eng::Camera2D>();
    w.camObj->CreateChild("Shake")->Add<skills::CameraShake>();
    w.black = w.camObj->CreateChild("BlackFX")->Add<eng::SpriteRenderer>();
    w.black->SetShape(eng::SpriteRenderer::Shape::Box, {2000, 1000});
    // Alpha 0 keeps the overlay invisible until something raises it.
    w.black->color = eng::Color{0, 0, 0, 0};
    w.black->sortingOrder = 900;
    w.camObj->Add<battle::BattleCamera>();
    battle::BattleCamera* bcam = battle::BattleCamera::I();  // found in the scene, as the battle does
    bcam->BlackFX = w.black;
    w.camObj->GetTransform().SetPosition({0, 40, -30});
    // Init takes the map, so the arena has to be instantiated before the camera.
    bcam->Init(w.map);

    framework::CanvasManager::Create();
    battle::BattleMenu::RegisterTemplate();
    // The cast gives null when Push returns nothing or another kind of screen, and the build then
    // stops before any fighter is spawned.
    w.menu = dynamic_cast<battle::BattleMenu*>(framework::CanvasManager::Push(battle::BattleMenu::Identifier));
    if (!w.menu) return w;

    // Only the x of each spawn point is passed on to the fighters.
    eng::Vec3 p1 = w.map->p1SpawmPoint->GetTransform().Position(), p2 = w.map->p2SpawmPoint->GetTransform().Position();
    w.player = fightertest::SpawnFighter<fighter::PlayerControl>(w.bm, "Characters/PLAYER", p1.x, true, {playerLevel}, 0);
    w.npc = fightertest::SpawnFighter<fighter::NpcControl>(w.bm, "Characters/NPC", p2.x, false, {npcLevel}, 1);
    if (!w.player || !w.npc) return w;
    // The callbacks copy this plain pointer rather than refer to w, a local whose lifetime may end
    // on return. They don't keep the menu alive, so it must still exist whenever the manager calls
    // them.
    battle::BattleMenu* menu = w.menu;
    w.bm->PlayerInfo.UpdateHP = [menu](float v) { menu->SetHPP1(v); };
    w.bm->NPCInfo.UpdateHP = [menu](float v) { menu->SetHPP2(v); };
    w.bm->PlayerInfo.UpdateKI = [menu](float k, float m) { menu->SetKIP1(k, m); };
    w.bm->NPCInfo.UpdateKI = [menu](float k, float m) { menu->SetKIP2(k, m); };
    w.bm->PlayerInfo.NotifyAssist = [menu](int id) { menu->NotifyAssistP1(id); };
    w.bm->NPCInfo.NotifyAssist = [menu](int id) { menu->NotifyAssistP2(id); };
    menu->ChangeCharacterP1(w.player);
    menu->ChangeCharacterP2(w.npc);
    return w;
}

}  // namespace battletest
