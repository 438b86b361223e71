#pragma once
// The ultimates' energy balls, travelling as one body. All remove small ki shots they cross and
// end the owner's ultimate when they touch a beam or an ultimate bullet.
//
//   Nova                aimed at the opponent (or flying level towards it); slowed to
//                       moveSpeed / SpeedDivWhenHit while it grinds through a fighter, MaxNormalHit
//                       small hits at least IntervalHit apart, then the big hit that ends the
//                       owner's move; it flies on untested until it leaves the view. A template
//                       with SpeedDivWhenHit below 1 is refused (its first start logs the fault
//                       and ends the ultimate).
//   TwinNova            a Nova whose HitEffect points from the ball at the fighter it grinds.
//   NovaSimple          the same ball with fixed tuning (5 hits, 1/6 speed, 0.15 s) along its
//                       own x axis, moving and testing from its first frame.
//   EnergyGlobeControl  the owner rises along MoveData holding the globe, dives at the opponent
//                       from the end of the second step, hitting on the way, and the globe
//                       explodes where the owner lands (below height 5, or back at the height it
//                       stood at when it started); the landing happens once. The rise
//                       sequence dies with the globe.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SharedName.h"
#include "engine/physics/RaycastHit2D.h"
#include "engine/tween/TweenRef.h"
#include "fighter/HitData.h"
#include "skills/BaseSkill.h"
#include "skills/SequenceMoveFX.h"
#include "skills/SkillHits.h"
#include "fighter/BaseCharacter.h"

namespace eng {
class Collider2D;
class CircleCollider2D;
class SceneObject;
}  // namespace eng

namespace skills {

// The ball flight and hit test shared by Nova and NovaSimple.
class BallBase : public BaseSkill {
public:
    float moveSpeed = 1;
    float PlaybackSpeed = 1;
    fighter::HitData hitNormal, hitData;
    bool isEndSkill = false;
    eng::Ref<eng::Collider2D> hitCollider;
    float currentSpeed = 0;
    HitCounters counters;

    void OnAwake() override;
    void ForceEndSKill();

protected:
    struct Tuning {
        int smallHits;
        float speedDiv;
        float interval;
        float smallAmp, smallDur, bigAmp, bigDur;
    };
    virtual Tuning Tune() const = 0;
    virtual eng::Vec3 FlightDirection() const = 0;
    virtual void NoteFighter(fighter::BaseCharacter* /*f*/) {}
    void TakeEntries(fighter::BaseCharacter* ownerCharacter);
    void Move();
    void CheckHit();
    eng::RaycastHits mHits;
};

class Nova : public BallBase {
public:
    float IntervalHit = 0.15f;
    float amplitudeNormalHit = 0, amplitudeBigHit = 0;
    float durationNormalHit = 0, durationBigHit = 0;
    bool DirectionOPP = true;
    int32_t MaxNormalHit = 5;
    int32_t SpeedDivWhenHit = 6;
    eng::Vec3 targetOffset;
    eng::Vec3 moveDirection;
    eng::Ref<fighter::BaseCharacter> lastHitCharacter;

    void StartSkill(fighter::BaseCharacter* ownerCharacter) override;
    void OnFrame() override;
    bool Refused() const { return mRefused; }

protected:
    Tuning Tune() const override;
    eng::Vec3 FlightDirection() const override { return moveDirection; }
    void NoteFighter(fighter::BaseCharacter* f) override { lastHitCharacter = f; }

private:
    bool mRefused = false;
};

class TwinNova : public Nova {
public:
    eng::Ref<eng::SceneObject> HitEffect;
    void OnEnable() override;
    void OnFrame() override;
};

class NovaSimple : public BallBase {
public:
    void StartSkill(fighter::BaseCharacter* ownerCharacter) override;
    void OnFrame() override;

protected:
    Tuning Tune() const override { return {5, 6, 0.15f, 1, 0.3f, 1.5f, 0.5f}; }
    eng::Vec3 FlightDirection() const override;
};

class EnergyGlobeControl : public BaseSkill {
public:
    eng::SharedName ExplodePrefab;  // stored template path
    eng::Ref<eng::SceneObject> BeginEffect, AttackEffect;
    int32_t SmallHitNum = 1;
    std::vector<SequenceMoveData> MoveData;
    float MoveSpeed = 500;
    fighter::HitData hitNormal, hitData;
    eng::Ref<eng::CircleCollider2D> hitCollider;
    eng::Vec3 offsetWithOwner;
    bool attackStarted = false;
    eng::Sequence moveSeq;
    eng::Vec3 moveDirection;
    HitCounters counters;

    void OnAwake() override;
    void StartSkill(fighter::BaseCharacter* ownerCharacter) override;
    void CompleteMove(int step);
    void CheckHit(bool bigHit);
    void OnFrame() override;
    void OnDestroyed() override;
    bool Landed() const { return mLanded; }

private:
    eng::RaycastHits mHits;
    bool mLanded = false;
    float mGroundY = 0;
};

}  // namespace skills
