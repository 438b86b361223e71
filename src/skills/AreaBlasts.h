#pragma once
// Skill objects that deal damage over an area at set times or in a set number of strokes. All of
// them remove small ki shots they cover and stop (ending the owner's ultimate) at a beam or an
// ultimate bullet, unless said otherwise. Radii and sizes are world units (templates are built at
// 1/20 and scaled up by the effect spawner).
//
//   KillSelf            a circle growing from its collider's radius to targetRadius over
//                       targetTime: each fighter in it takes two small hits (>= 0.15 s apart)
//                       and then the hard hit; after targetTime it ends the owner's ultimate
//                       (the ultimate state removes it).
//   ExplosionSkill      one circle test at checkHitTime (the circle's radius is the collider's
//                       world width, its diameter), then removal at DestroyTime.
//   DelayMultiHitSkill  a box that tests at each HitCheckTime; the last test may be a big or a
//                       stun hit; may follow a fighter (FollowHitTarget). Removed after its
//                       animation, or after the last hit time + 0.1 s (fallbackLifeTime when it
//                       has neither), at once when its owner is struck.
//   StarDustSkill       an aimed ball that hits the first fighter it meets once, or lands (its
//                       bottom at height 5), and then spawns HitSkill where it stopped.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SharedName.h"
#include "engine/physics/RaycastHit2D.h"
#include "fighter/HitData.h"
#include "skills/BaseSkill.h"
#include "skills/SkillHits.h"

namespace eng {
class Collider2D;
class CircleCollider2D;
class SceneObject;
}  // namespace eng

namespace skills {

class KillSelf : public BaseSkill {
public:
    float targetRadius = 20;
    float targetTime = 1;
    fighter::HitData hitNormal, hitData;
    eng::Ref<eng::CircleCollider2D> hitCollider;
    float colliderTime = 0;
    bool isEndSkill = false;
    HitCounters counters;
    // The drawn dome, scaled each frame to the circle (its radius in template units).
    eng::Ref<eng::SceneObject> look;
    float lookRadius = 1;

    void OnAwake() override;
    void StartSkill(fighter::BaseCharacter* ownerCharacter) override;
    void OnFrame() override;
    void CheckHit();
    // The radius of this frame's circle.
    float CurrentRadius() const;

private:
    eng::RaycastHits mHits;
};

class ExplosionSkill : public BaseSkill {
public:
    float checkHitTime = 1;
    float PlayBackTime = 1;
    float DestroyTime = 5;
    fighter::HitData hitData;
    bool checkHit = true;
    float currentTime = 0;
    eng::Ref<eng::CircleCollider2D> collider2D;

    void OnAwake() override;
    void StartSkill(fighter::BaseCharacter* ownerCharacter) override;
    void OnFrame() override;
    void CheckHit();

private:
    eng::RaycastHits mHits;
};

class DelayMultiHitSkill : public BaseSkill {
public:
    std::vector<float> HitCheckTime;
    float PlaybackSpeed = 1;
    bool BigHitAtLast = true;
    bool HitStunAtLast = false;
    bool isHitSupperComboAtLast = false;
    bool HitOtherBlast = true;
    bool AutoDestroyIfEnemyDie = false;
    bool IsPlaySoundHitFinal = false;
    bool IsPlaySoundHitCombo = false;
    // Lifetime when neither an animation nor a hit-time list says how long the object lasts.
    float fallbackLifeTime = 1;
    fighter::HitData hitNormal, hitData;
    std::vector<bool> hitChecked;
    float currentTime = 0;
    eng::Ref<eng::Collider2D> hitCollider;
    eng::Ref<eng::SceneObject> followTarget;
    eng::Vec3 followOffset;

    void OnAwake() override;
    void StartSkill(fighter::BaseCharacter* ownerCharacter) override;
    void SetHitDataIndex(fighter::HitDataIndexName hitNormalIndex, fighter::HitDataIndexName hitHardIndex) override;
    void FollowHitTarget(eng::SceneObject* target);
    void OnFrame() override;
    void CheckHit(int id);
    // The seconds after its start at which the object is removed.
    float LifeTime() const;

private:
    void Prepare();
    eng::RaycastHits mHits;
    bool mPrepared = false;
};

class StarDustSkill : public BaseSkill {
public:
    float moveSpeed = 1;
    eng::Vec3 targetOffset;
    eng::SharedName HitSkill;  // stored template path
    float DestroyTime = 5;
    bool DirectionOPP = true;
    bool isOneHit = true;
    fighter::HitData hitNormal, hitData;
    eng::Vec3 moveDirection;
    bool isEndSkill = false;
    eng::Ref<eng::Collider2D> hitCollider;
    float currentSpeed = 0;
    float currentTime = 0;

    void OnAwake() override;
    void StartSkill(fighter::BaseCharacter* ownerCharacter) override;
    void OnFrame() override;
    void Move();
    void CheckHit();
    void HitObject(eng::Vec3 pos, fighter::BaseCharacter* hitCharacter);
    void ForceEndSKill();

private:
    eng::RaycastHits mHits;
    bool mOffViewRemovalSet = false;
};

// The unit direction from `from` towards the opponent's position + offset (z 0); with
// `aimed` false only its horizontal part. Zero when there is nowhere to go.
eng::Vec3 AimAtOpponent(const fighter::BaseCharacter* owner, eng::Vec3 from, eng::Vec3 offset, bool aimed);

}  // namespace skills
