#pragma once
// Skill objects that carry an explosion to the opponent and deal no damage themselves: on touching
// a fighter they spawn their ExplosionHit record's object (started with the owner), placed at their
// position plus the record's offset (x mirrored with their own x axis).
//
//   BulletMoveBezierSkill       plays StartAnimation, then loops LoopAnimation, waits
//                               timeToAction and moves: in curve mode along a quadratic curve that
//                               ends on the opponent's body (one explosion, removal 1 s later); in
//                               straight mode first straight at the opponent for timeToMoveBezier,
//                               then on a curve (an explosion per hit box, removed at once).
//   ExplosionBlast              flies straight along its x axis, on a curve, or drops from a random
//                               point above the opponent and explodes after timeToDestroy. A curve
//                               without RandomYPos is refused (it would fly from the world's origin).
//   BulletMoveAroundEnemySkill  only plays its start and loop animations; it neither moves nor hits.
// Without a rig, the start animation lasts no time.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/physics/RaycastHit2D.h"
#include "fighter/Projectile.h"
#include "skills/BaseSkill.h"

namespace eng {
class Collider2D;
class Rig;
}  // namespace eng

namespace skills {

// The point (1 - t)^2 p0 + 2 (1 - t) t p1 + t^2 p2 (t not clamped), z 0.
eng::Vec3 CalculateQuadraticBezierPoint(float t, eng::Vec2 pos0, eng::Vec2 pos1, eng::Vec2 pos2);

// What the carriers share: the explosion record and its spawn.
class CarrierBase : public BaseSkill {
public:
    fighter::Projectile ExplosionHit;
    eng::Ref<eng::Collider2D> collider2D;
    void OnAwake() override;
    // Spawns and starts the explosion; null when its template is missing.
    BaseSkill* SpawnExplosion();
    int ExplosionsSpawned() const { return mExplosions; }

protected:
    // The fighters whose hit boxes this frame's box cast finds.
    std::vector<fighter::BaseCharacter*> FightersTouched();
    eng::RaycastHits mHits;
    int mExplosions = 0;
};

class BulletMoveBezierSkill : public CarrierBase {
public:
    std::string StartAnimation, LoopAnimation;
    eng::Ref<eng::Rig> skeletonAnimation;
    float moveSpeed = 1;
    float moveBezierSpeed = 1;
    float timeToAction = 0;
    float timeToMoveBezier = 0;
    float minY = 0, maxY = 0;
    float tParam = 0;
    bool isMoveBezier = true;
    bool isMove = false;
    bool isMoveTower = false;
    bool isOneHit = false;
    eng::Vec2 V2Pos0, V2Pos1, V2Pos2;

    void OnAwake() override;
    void StartSkill(fighter::BaseCharacter* ownerCharacter) override;
    void OnFrame() override;
    void CheckHit();

private:
    void CurveStep(float speed);
    double mApproachSince = 0;
};

class ExplosionBlast : public CarrierBase {
public:
    float moveSpeed = 500;
    float moveBezierSpeed = 1;
    float MaxXPos = 0, MinXPos = 0, MaxYPos = 0, MinYPos = 0;
    float minMoveBezierY = 0, maxMoveBezierY = 0;
    float timeToDestroy = 1;
    float tParam = 0;
    bool RandomXPos = false;
    bool RandomYPos = false;
    bool isMoveBezier = false;
    eng::Vec2 V2Pos0, V2Pos1, V2Pos2;

    void StartSkill(fighter::BaseCharacter* ownerCharacter) override;
    void OnFrame() override;
    bool Refused() const { return mRefused; }

private:
    bool Falling() const { return !RandomYPos && RandomXPos; }
    bool mRefused = false;
    bool mDone = false;
};

class BulletMoveAroundEnemySkill : public BaseSkill {
public:
    std::string StartAnimation, LoopAnimation;
    eng::Ref<eng::Rig> skeletonAnimation;
    float timeToAction = 0;
    bool isMove = false;

    void OnAwake() override;
    void StartSkill(fighter::BaseCharacter* ownerCharacter) override;
};

// Plays `start` once then loops `loop` on track 0 of the rig, waits `wait` seconds and sets *moving.
eng::Routine PlayStartThenLoop(eng::Ref<eng::Rig> rig, std::string start, std::string loop, float wait, bool* moving);

}  // namespace skills
