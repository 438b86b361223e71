#pragma once
// The one place through which a fighter's moves put objects into the arena: it instantiates a
// stored template 20 times its scale (the fighters' character scale) and hands it back for the
// caller to place and start; removal destroys. It also plays the charge and jump sounds.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace eng {
class SceneObject;
class Transform;
class Template;
}  // namespace eng

namespace fighter {

class BaseCharacter;


struct FighterEffectItem {
    std::string prefab;  // stored template path; empty: none
    eng::Vec3 offset;
};

class FighterEffectSpam : public eng::Component {
public:
    std::string ghostPrefab;
    FighterEffectItem auraPrefab, auraPrefab2, chargeKiGround1Prefab, chargeKiGround2Prefab, tranformAuraPrefab;
    FighterEffectItem superAuraFx;
    FighterEffectItem jumpFXPrefab;
    FighterEffectItem moveFXPrefab;
    FighterEffectItem smokeFXPrefab;
    FighterEffectItem dashForwardFXPrefab, dashBackFXPrefab;
    FighterEffectItem groundSmash;
    FighterEffectItem blockFxPrefab;
    FighterEffectItem wallHitFX;
    bool isSuperForm = false;

    // Finds the body (the root's first child), makes the "SpamEffPoint" marker under it.
    void Init();
    // Announcements of templates that will be spawned; nothing is pooled.
    void AddNewPrefab(const std::string& /*prefab*/, int /*preloadAmount*/, int /*limitAmount*/) {}
    void AddPoolPrefab(const std::string& /*prefab*/, int /*preloadAmount*/, int /*limitAmount*/) {}

    // A fresh unparented instance at the template's own place, its local scale times 20; null
    // when the template does not exist.
    eng::Transform* SpawnPrefab(const std::string& prefab);
    void DespawnPrefab(eng::SceneObject* object);
    void Despawn(eng::SceneObject* object, float time);
    void DespawnPrefabs(const std::vector<eng::Ref<eng::SceneObject>>& list);

    void ShowAuraTranform(bool /*isShow*/, eng::Color /*auraColor*/) {}
    eng::Transform* ShowAura(bool isShow, bool isOnGround, eng::Color auraColor1, eng::Color auraColor2);
    void SpawnJumpFX();
    eng::Transform* SpawnMoveFX(bool isFlip);
    eng::Transform* SpawnSmokeFX();
    eng::Transform* SpawnGroundSmashFX();
    eng::Transform* SpawnBlockFX(eng::Vec3 position);
    eng::Transform* SpawnWallHitFX(eng::Vec3 position, eng::Vec2 hitDirection, fighter::BaseCharacter* owner);
    eng::Transform* ActiveSuperAuraFX();
    void ShowDash(bool show, bool forward);

    // The marker placed at `offset` in the body's space: mirrored with the body.
    eng::Vec3 CalculatorSpawnPosition(eng::Vec3 offset);
    // The body's position plus offset, not mirrored.
    eng::Vec3 CalculatorSpawnPosition2(eng::Vec3 offset) const;

    eng::Transform* Body() const { return mTrans; }
    size_t DashTrailCount() const { return mObjectSpawn.size(); }

private:
    fighter::BaseCharacter* Fighter() const;
    eng::Transform* mTrans = nullptr;
    eng::Ref<eng::SceneObject> mTmp;
    std::vector<eng::Ref<eng::SceneObject>> mObjectSpawn;
    double mLastSpawnWallFX = -1;
};

}  // namespace fighter
