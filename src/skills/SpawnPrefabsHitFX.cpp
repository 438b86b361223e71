/*
 * Spawns the effects and projectiles of a skill, places them and starts them for their owner. The
 * public spawn methods go through one helper, whose null result means that nothing was created,
 * and return the new transform so the caller can adjust it further. Projectiles take their
 * position and facing from the casting transform or the opponent's body, while hit effects use a
 * hit point or the opponent. Hit effects can also shake the camera, play a sound and raise an
 * event on the owner.
 */
#include "skills/SpawnPrefabsHitFX.h"

#include "core/GlobalInfo.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider2D.h"
#include "fighter/BaseCharacter.h"
#include "fighter/Fight.h"
#include "fighter/HitData.h"
#include "skills/AutoDestroyFXSkeleton.h"
#include "skills/BaseSkill.h"
#include "skills/BirdMove.h"
#include "fighter/FighterEffectSpam.h"
#include "skills/UltimateCheckRecords.h"

namespace skills {

namespace {

// Gives null for a missing owner, a missing effect spawner or an empty prefab name, so callers
// test only the result.
eng::Transform* Spawn(fighter::BaseCharacter* owner, const std::string& prefab) {
    if (!owner || !owner->effectSpam || prefab.empty()) return nullptr;
    return owner->effectSpam->SpawnPrefab(prefab);
}

void StartOn(eng::Transform* t, fighter::BaseCharacter* owner) {
    if (auto* s = t->Object().Get<BaseSkill>()) s->StartSkill(owner);
}

// Anchor + (right.x x offset.x, offset.y (+ height), offset.z); right axis from thisTrans.
void Place(eng::Transform* t, fighter::BaseCharacter* owner, const Projectile& p, eng::Transform& thisTrans,
           bool isOnEnemy, float addY) {
    // The caster's position remains the anchor when the opponent or its body transform is missing,
    // even if isOnEnemy is set.
    eng::Vec3 anchor = thisTrans.Position();
    if (isOnEnemy)
        if (fighter::BaseCharacter* op = owner->Opponent())
            if (op->bodyTrans) anchor = op->bodyTrans->GetTransform().Position();
    // The caster's right axis mirrors the offset: with right.x = -1, an offset.x of 2 lands 2
    // units to the left. Height and depth are added unrotated, and the same axis sets the facing.
    const eng::Vec3 right = thisTrans.Right();
    t->SetPosition(anchor + eng::Vec3{right.x * p.offset.x, p.offset.y + addY, p.offset.z});
    BaseSkill::FaceAlong(*t, right);
}

}  // namespace

void SpawnPrefabsHitFX::ShakeCamera(float amplitude, float duration) {
    // One positive value is enough to pass: amplitude 0 with duration 0.5 still reaches the fight,
    // which must exist and have a camera.
    if (amplitude <= 0 && duration <= 0) return;  // no shake asked for
    fighter::Fight* fight = fighter::Fight::Current();
    if (fight && fight->HasCamera()) fight->ShakeCamera(amplitude, duration);
}

// The effect itself is optional: the owner's shake and sound follow even when nothing could be
// spawned, and the result is then null. The animation event, in contrast, is raised only with a
// spawned effect.
eng::Transform* SpawnPrefabsHitFX::SpawnHitFXAt(fighter::BaseCharacter* owner, const fighter::HitData& hitData,
                                                eng::Vec2 point, float amplitude, float duration,
                                                core::SoundIndex sound, bool isHitParentEnemy, bool isRotationHitFx,
                                                bool isPlaySound) {
    eng::Transform* t = Spawn(owner, hitData.hitFx);
    if (t) {
        // Only an AutoDestroyFXSkeleton is started here, and before the effect is rotated,
        // parented or positioned, so its start must not rely on the final place.
        if (auto* fx = t->Object().Get<AutoDestroyFXSkeleton>()) fx->StartSkill(owner);
        UltimateCheckNameAnim anim;
        anim.nameAnim = hitData.nameAnim;
        anim.isNotthingFx = hitData.isNotthingFx;
        owner->CheckOwnerEvent.eventUpdateNameAnim.Raise(anim);
        if (isRotationHitFx) t->SetEulerZ(eng::Runtime::Current().rng.Range(0.f, 360.f));
        fighter::BaseCharacter* op = owner->Opponent();
        // Under the opponent the effect is attached to its transform and the hit point goes
        // unused; without an opponent it falls back to that point.
        if (isHitParentEnemy && op) {
            t->SetParent(&op->GetTransform(), false);
        } else {
            t->SetPosition({point.x, point.y, 0});
        }
    }
    // Checked apart from the effect because a null owner also yields a null effect, and the sound
    // needs an owner.
    if (owner) {
        ShakeCamera(amplitude, duration);
        if (isPlaySound) owner->PlaySound(sound);
    }
    return t;
}

eng::Transform* SpawnPrefabsHitFX::SpawnHitFX(fighter::BaseCharacter* owner, const fighter::HitData& hitData,
                                              const eng::RaycastHits& raycastHit, size_t index,
                                              float amplitude, float duration, core::SoundIndex sound,
                                              bool isHitParentEnemy, bool isRotationHitFx, bool isPlaySound) {
    // An index past the last hit, as with an empty result list, gives the default point instead of
    // reading out of range.
    const eng::Vec2 point = index < raycastHit.size() ? raycastHit[index].point : eng::Vec2{};
    return SpawnHitFXAt(owner, hitData, point, amplitude, duration, sound, isHitParentEnemy, isRotationHitFx,
                        isPlaySound);
}

eng::Transform* SpawnPrefabsHitFX::SpawnHitFXPhysic(const std::string& prefab, fighter::BaseCharacter* owner) {
    eng::Transform* t = Spawn(owner, prefab);
    if (!t) return nullptr;
    // Centres the object on the opponent's body collider; without an opponent or collider it stays
    // where the spawner put it.
    if (fighter::BaseCharacter* op = owner->Opponent())
        if (eng::Collider2D* body = op->bodyCollider.Get()) {
            const eng::Vec2 c = body->Bounds().center;
            t->SetPosition({c.x, c.y, 0});
        }
    // Shrunk before the start call, so the skill begins from this tiny size and may set its own
    // scale afterwards.
    t->SetLocalScale({0.01f, 0.01f, 0.01f});
    StartOn(t, owner);
    return t;
}

eng::Transform* SpawnPrefabsHitFX::SpawnProjectilesFX(fighter::BaseCharacter* owner, Projectile& projectile,
                                                      eng::Transform& thisTrans, bool isMoveModeBird,
                                                      bool isMoveOffsetSpawn_Y, float valueToMoveOffsetSpawn_Y,
                                                      bool isOnEnemy, bool isRandomSpawnProjectileInEnemy,
                                                      float randomX, float randomY) {
    eng::Transform* t = Spawn(owner, projectile.prefab);
    if (!t) return nullptr;
    // Written into the caller's projectile, so x and y stay changed after the call; z is kept.
    if (isRandomSpawnProjectileInEnemy) projectile.offset = {randomX, randomY, projectile.offset.z};
    // Placement comes before the start, so StartSkill already sees the final position and facing.
    Place(t, owner, projectile, thisTrans, isOnEnemy, isMoveOffsetSpawn_Y ? valueToMoveOffsetSpawn_Y : 0);
    StartOn(t, owner);
    // The bird mover may sit on a child, which the start above does not reach, since that looks
    // only at the spawned object itself.
    if (isMoveModeBird)
        if (auto* bird = t->Object().GetInChildren<BirdMove>(true)) bird->StartSkill(owner);
    return t;
}

eng::Transform* SpawnPrefabsHitFX::SpawnProjectileFX(fighter::BaseCharacter* owner, Projectile& projectile,
                                                     eng::Transform& thisTrans, bool isOnEnemy,
                                                     bool isRandomSpawnProjectileInEnemy, float randomMin,
                                                     float randomMax) {
    // The last two values are passed on as the x and y offsets exactly as given; no random number
    // is drawn here.
    return SpawnProjectilesFX(owner, projectile, thisTrans, false, false, 0, isOnEnemy, isRandomSpawnProjectileInEnemy,
                              randomMin, randomMax);
}

eng::Transform* SpawnPrefabsHitFX::SpawnProjectileScaleFX(fighter::BaseCharacter* owner, Projectile& projectile,
                                                          eng::Transform& thisTrans, int scale, bool isStartSkill,
                                                          bool isOnEnemy) {
    eng::Transform* t = Spawn(owner, projectile.prefab);
    if (!t) return nullptr;
    eng::Vec3 s = t->LocalScale();
    // Multiplies the width the spawner gave: scale -1 turns a local x of 20 into -20, while y and
    // z stay.
    t->SetLocalScale({s.x * float(scale), s.y, s.z});
    Place(t, owner, projectile, thisTrans, isOnEnemy, 0);
    // When isStartSkill is false the object is placed but left unstarted, and starting it is up to
    // the caller.
    if (isStartSkill) StartOn(t, owner);
    return t;
}

// Needs both fighters: the effect is spawned through the opponent's spawner but started with the
// owner, who also receives the event.
eng::Transform* SpawnPrefabsHitFX::SpawnKIFX(fighter::BaseCharacter* owner, const std::string& hitFx) {
    fighter::BaseCharacter* op = owner ? owner->Opponent() : nullptr;
    if (!op) return nullptr;
    eng::Transform* t = Spawn(op, hitFx);
    if (!t) return nullptr;
    StartOn(t, owner);
    // Uses the body transform if there is one, else the opponent's own, then lowers the point by
    // the global orb offset. This follows the start call, so it overrides any position set there.
    eng::Vec3 p = op->bodyTrans ? op->bodyTrans->GetTransform().Position() : op->GetTransform().Position();
    p.y -= core::GlobalInfo::I()->OrbKIOnFloor;
    t->SetPosition(p);
    // Raised last and only when the effect exists, so listeners run after it has been placed.
    owner->CheckOwnerEvent.FallingKI.Raise();
    return t;
}

}  // namespace skills
