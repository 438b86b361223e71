#pragma once
// One-call helpers that put hit effects and bullets into the arena: spawn through the owner's
// effect spawner, place, orient, start, and optionally shake the camera, play a sound and tell
// the owner's ultimate hub. An empty or missing template spawns nothing and the call returns
// null without placing or starting anything.
#include <vector>

#include "core/Enums.h"
#include "engine/physics/RaycastHit2D.h"
#include "fighter/Projectile.h"

namespace eng {
class Transform;
}
namespace fighter {
class BaseCharacter;
struct HitData;
}  // namespace fighter

namespace skills {

using fighter::Projectile;

struct SpawnPrefabsHitFX {
    static eng::Transform* SpawnHitFX(fighter::BaseCharacter* owner, const fighter::HitData& hitData,
                                      const eng::RaycastHits& raycastHit, size_t index, float amplitude,
                                      float duration, core::SoundIndex sound, bool isHitParentEnemy,
                                      bool isRotationHitFx, bool isPlaySound);
    // The same placed at a point (the hit point of a single cast).
    static eng::Transform* SpawnHitFXAt(fighter::BaseCharacter* owner, const fighter::HitData& hitData,
                                        eng::Vec2 point, float amplitude, float duration, core::SoundIndex sound,
                                        bool isHitParentEnemy, bool isRotationHitFx, bool isPlaySound);
    static eng::Transform* SpawnHitFXPhysic(const std::string& prefab, fighter::BaseCharacter* owner);
    static eng::Transform* SpawnProjectilesFX(fighter::BaseCharacter* owner, Projectile& projectile,
                                              eng::Transform& thisTrans, bool isMoveModeBird, bool isMoveOffsetSpawn_Y,
                                              float valueToMoveOffsetSpawn_Y, bool isOnEnemy,
                                              bool isRandomSpawnProjectileInEnemy, float randomX, float randomY);
    static eng::Transform* SpawnProjectileFX(fighter::BaseCharacter* owner, Projectile& projectile,
                                             eng::Transform& thisTrans, bool isOnEnemy,
                                             bool isRandomSpawnProjectileInEnemy, float randomMin, float randomMax);
    static eng::Transform* SpawnProjectileScaleFX(fighter::BaseCharacter* owner, Projectile& projectile,
                                                  eng::Transform& thisTrans, int scale, bool isStartSkill,
                                                  bool isOnEnemy);
    static eng::Transform* SpawnKIFX(fighter::BaseCharacter* owner, const std::string& hitFx);
    // The battle camera's shake (nothing without a battle camera).
    static void ShakeCamera(float amplitude, float duration);
};

}  // namespace skills
