#pragma once
// The bullet of a scripted ultimate: every object a sequencer phase (or another bullet) spawns
// from a bullet entry. It plays one step set: when the set reaches it, it shapes its hit box,
// takes its hit data, sets up its flight (straight, aimed, random, curved, bobbing, growing,
// rotating) and its hit behaviour (single hit, multi-hit, delayed hit, explosion on the ground,
// beam-like life time), and it may spawn further bullets and deal timed hits.
//
// Hand-over: the spawner gives the step set straight to the bullet it has just spawned
// (HandOver); nothing goes through the owner's hub, so a set can never reach an older or a
// destroyed bullet. A template whose own step set has isStartRun false plays that set as soon as
// it starts (a normal-move shot or a projectile of the ultimate state). The bullet keeps its own
// copy of the set: the sequencer may go before its bullets do.
//
// Units: the step set's hit shapes (CheckCollider, explosionColliderSize/Offset) are arena units
// at the bullet's full scale (x 20), like the sequencer's hit box in the ultimate files.
//
// Tags: "KI_BEAM" once a step set is applied, "KI_BLAST" for a normal-move shot, "Untagged"
// while it curves back to its owner or through the opponent after its hit.
//
// Endings: the last animation entry, the completion it waits for, its beam life time, its
// delayed hit, the bullet end (after a curve back, out of view), the opponent's knock-out, the
// owner being struck (beam-like bullets only). The bullet end runs once; a normal-move shot tells
// its owner that it is back (IsTakeShield) whichever way it goes.
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Signal.h"
#include "engine/tween/Tween.h"
#include "fighter/HitData.h"
#include "skills/SkillVariable.h"

namespace eng {
class AnimationState;
class Collider2D;
class GhostTrail;
class TrackEntry;
}  // namespace eng

namespace skills {

class UltimateSkillBulletMove : public SkillVariable {
public:
    // Copies of the owner's hit-table entries named by the step set.
    fighter::HitData hitNormal, hitHard, hitStun;
    // Seconds an explosion on the ground lasts when the bullet's rig has no explosion animation.
    float explosionFallbackTime = 0.6f;

    void OnAwake() override;
    void StartSkill(fighter::BaseCharacter* ownerCharacter) override;
    void OnFrame() override;
    void OnDestroyed() override;

    // Applies a step set (the bullet keeps a copy of it).
    void CheckTheState(const UltimateCheckStateManager& set);
    void UpdateCheckBulletHitEnemy(bool status);
    // The spawner's hand-over: the step set and whether its contacts drive the sequence.
    void HandOver(const UltimateCheckStateManager& set, bool checkHitEnemyControl);
    // Hands `set` (and its isBulletCheckHit) to the bullet on a just-spawned object; an object
    // that is no bullet (or nothing spawned) gets nothing.
    static void HandOverTo(eng::Transform* spawned, const UltimateCheckStateManager& set);
    // Removes the bullet (an animation completion it waited for).
    void OnComplete(const std::string& animationName);
    // The bullet end: removal 0.1 s later, the sequence told, the owner's flags; runs once.
    void ReloadStateIde();

    // Starts the curve back to the owner / through the opponent (after a hit).
    void ReturnBackBezier();
    void ForceBezier();

    bool Ended() const { return mEnded; }
    bool Removed() const { return mRemoved; }
    eng::Collider2D* HitShape() const { return collider2D.Get(); }

private:
    fighter::BaseCharacter* Opp() const;
    eng::AnimationState* RigState() const;
    eng::TrackEntry* TrackZero() const;
    void StartCurveAfterHit(eng::Vec2 from, eng::Vec2 towards, float percent, eng::Vec2 rangeY, eng::Vec2 to,
                            float timeScale, bool back);
    void PlayAnimEntry();
    void SetUpBullet();
    void SetHitShape(bool circle, eng::Vec2 size, float radius, eng::Vec2 offset);
    void SetTrail(bool on);
    // Removal through the spawner, at once or after `delay`; a normal-move shot tells its owner.
    void Remove(float delay = 0);

    void StepDelayHit();
    void StepMultiHitTimer();
    void StepMove();
    void CurveStep(float t);
    void Land();
    void OffViewTest();
    void StepHitTest();
    void StopAt(size_t index);
    void FollowUp(bool singleHit);
    void StepAnimList();
    void StepRotate();
    void StepWaveBeam();
    void StepCombat();
    void StepSpawnBullets();
    void CheckGone();

    bool mApplied = false;
    bool mEnded = false;
    bool mRemoved = false;  // a removal is asked for (perhaps delayed)
    bool mGone = false;     // removed at once: nothing more this frame
    bool mToldOwner = false;
    bool mLanded = false;
    // The animation whose completion removes the bullet (empty: none).
    std::string mRemoveOnComplete;
    eng::Connection mCompleteConnection = 0;
    eng::TweenRef mRotateTween;
};

}  // namespace skills
