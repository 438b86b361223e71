#pragma once
#include "app/GameSetup.h"
#include "engine/render/Camera2D.h"
// A fight on the test arena: the layers, the rig cipher, the fighter data loader and the
// fighter templates installed; a battle manager with its two sides; fighters built from the
// shipped data and started.
#include <string>
#include <vector>

#include "../TestEngine.h"
#include "battle/BattleManager.h"
#include "battle/TestArena.h"
#include "engine/core/Assets.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "engine/skeleton/SkeletonData.h"
#include "fighter/CharacterInfo.h"
#include "fighter/CharacterUltimateSkillState.h"
#include "fighter/FighterTemplates.h"
#include "fighter/NpcControl.h"
#include "fighter/PlayerControl.h"
#include "framework/RigCipher.h"

namespace fightertest {

// Lets the ultimate state be entered while it lives (tests of the state's own rules).
struct UltimatePlayable {
    bool old = fighter::CharacterUltimateSkillState::Playable;
    UltimatePlayable() { fighter::CharacterUltimateSkillState::Playable = true; }
    ~UltimatePlayable() { fighter::CharacterUltimateSkillState::Playable = old; }
    UltimatePlayable(const UltimatePlayable&) = delete;
    UltimatePlayable& operator=(const UltimatePlayable&) = delete;
};

// The main camera of a window test: an orthographic view of the test arena with a sky gradient.
inline eng::SceneObject* MakeTestCamera(float size, float y, uint32_t top, uint32_t bottom) {
    eng::SceneObject* camObj = eng::SceneObject::Create("Camera");
    camObj->SetTag("MainCamera");
    auto* cam = camObj->Add<eng::Camera2D>();
    cam->orthographicSize = size;
    cam->backgroundColor = eng::Color::Hex(top);
    cam->backgroundBottomColor = eng::Color::Hex(bottom);
    camObj->GetTransform().SetPosition({0, y, -10});
    return camObj;
}

inline eng::EngineConfig FightConfig() {
    eng::EngineConfig cfg;
    cfg.fixedStep = 1.0 / 45;  // one physics step per frame
    return cfg;
}

// Installs what a fight needs in the running engine (after its first frame) and builds the
// test arena and the battle manager.
inline battle::BattleManager* SetUpFightWorld() {
    app::RegisterFightContent();
    battle::TestArena::Build();
    return eng::SceneObject::Create("BattleManager")->Add<battle::BattleManager>();
}

// Builds a fighter from its template at x (standing on the floor) with the named levels.
template <class T>
T* SpawnFighter(battle::BattleManager* bm, const std::string& templatePath, float x, bool playerSide,
                const std::vector<std::string>& levels, int id = 0) {
    auto tpl = eng::Assets::Load<eng::Template>(templatePath);
    eng::SceneObject* obj = eng::Instantiate(tpl.Get(), eng::Vec3{x, 11, 0}, eng::Quat{});
    T* f = obj ? obj->Get<T>() : nullptr;
    if (!f) return nullptr;
    fighter::BattleInformation* own = playerSide ? &bm->PlayerInfo : &bm->NPCInfo;
    fighter::BattleInformation* other = playerSide ? &bm->NPCInfo : &bm->PlayerInfo;
    f->InitFighter(id, own, other, fighter::CharacterInfo::LoadLevels(levels));
    return f;
}

struct Fight {
    testing_support::TestEngine te{1.0 / 45, FightConfig()};
    battle::BattleManager* bm = nullptr;

    Fight() {
        te->Frame();  // the first frame opens the start scene
        bm = SetUpFightWorld();
    }
    ~Fight() { eng::SkeletonData::SetDecipher(nullptr); }

    template <class T>
    T* Spawn(const std::string& templatePath, float x, bool playerSide, const std::vector<std::string>& levels,
             int id = 0) {
        return SpawnFighter<T>(bm, templatePath, x, playerSide, levels, id);
    }

    fighter::PlayerControl* player = nullptr;
    fighter::NpcControl* npc = nullptr;

    // Both fighters, started and settled on the floor.
    void SpawnBoth(float playerX = -40, float npcX = 40, const std::string& playerLevel = "tovi_0",
                   const std::string& npcLevel = "mara_0") {
        player = Spawn<fighter::PlayerControl>("Characters/PLAYER", playerX, true, {playerLevel});
        npc = Spawn<fighter::NpcControl>("Characters/NPC", npcX, false, {npcLevel});
        player->StartFight();
        npc->StartFight();
        te->Frames(3);
    }

    eng::InputState& Input() { return te.rt().input; }
};

}  // namespace fightertest
