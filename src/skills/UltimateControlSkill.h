#pragma once
// The fighter-side player of a scripted ultimate: an invisible object that walks its phase list
// (ControlStates) on its owner - the phase animations, the steps of each phase (dash or pull,
// timed hits, bullets, teleports, run-through, fly moves), its own hit test and the freeze of the
// opponent - and ends the ultimate with the end message to the owner's ultimate state.
//
// The data comes from an authored ultimate (UltimateStore); every instance owns its own copy.
//
// Start modes (the step set's CheckBasicState): isFirstPrepare with isDash plays phase 0 as a
// wind-up and dashes in phase 1 until a contact; isDash alone dashes at once; isTeleport ends
// phase 0 as if a contact had happened; isFirstFire lets contacts drive the phases; without a
// mode the phases follow each other by time. A contact moves the sequence on to the next phase.
//
// Endings: the last phase's time is over (the end message goes to the owner's ultimate state, or
// nowhere when the owner is in another state), a dash reaches the screen edge, a pull caught
// nothing, a bullet reported its end. The sequence also goes away without a message when the
// owner is hit, when the opponent is knocked out and when the fight is decided. Whatever way it
// goes (also when the battle unloads), an opponent it froze gets its animation speed back.
//
// An object without phases (the battle's warm-up copies) stops after its start: it never
// touches its owner's animation, position or states, and plays no sound unless its step set
// names a start sound.
#include <vector>

#include "core/Enums.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/physics/RaycastHit2D.h"
#include "engine/tween/Tween.h"
#include "fighter/HitData.h"
#include "skills/SkillVariable.h"

namespace eng {
class Collider2D;
class GhostTrail;
}  // namespace eng

namespace skills {

class UltimateControlSkill : public SkillVariable {
public:
    // Seconds the opponent's animation stays frozen while the move winds up.
    float durationToTimeScale = 3;
    eng::Ref<framework::CorvalisBaseAnimator> skeletonEnemy;
    eng::Ref<eng::GhostTrail> skeletonGhost;
    fighter::HitData hitNormal, hitHard, hitStun;
    core::SoundIndex startSound = core::SoundIndex::START_SKILL;
    core::SoundIndex hitSoundNormal = core::SoundIndex::HIT_SKILL;
    core::SoundIndex hitSoundHard = core::SoundIndex::HIT_SKILL_FINAL;
    eng::RaycastHits raycastHit;

    void StartSkill(fighter::BaseCharacter* ownerCharacter) override;
    void OnFrame() override;
    void OnDestroyed() override;

    // The hub handlers: a bullet's contact, a bullet showing the hidden owner again, a bullet's end.
    void EventCheckHitEnemy();
    void EventHideChar();
    // The end of the sequence; runs once, however often it is asked for.
    void ReloadStateIde();

    // A sequence with phases is playing (from a start that found a phase list).
    bool IsSequenceRunning() const { return mSequenceRunning; }
    bool Ended() const { return mEnded; }
    // Whether this object froze the opponent's animation (and has not given it back yet).
    bool FrozeOpponent() const { return mFroze; }
    eng::Collider2D* HitBox() const;

private:
    fighter::BaseCharacter* Opp() const;
    // First-start data, the owner's direction, phase 0 and the start modes.
    void StartPhases();
    void PlayPhase(int index);
    // Moves to the next phase and plays it; past the last phase nothing happens.
    void Advance();
    void AdvanceByTime();
    // The phase set-up: hit data, sounds and step flags of the current phase.
    void CheckSpawnBulletOrCombatOrTeleport();
    void PlayAnim();
    void StartFreeze();
    eng::Routine CheckEnemySlowMotionWhenUltimatePrepare(float duration);
    void SetEnemyTimeScale(float scale);

    void StepDash();
    void StepMultiHitTimer();
    void StepCombat();
    void StepBullets();
    void StepTeleports();
    void StepRunThrough();
    void StepFly();
    void StepHitTest();
    // The opponent-dead, fight-over and interruption checks.
    void CheckGone();
    // What every way of going away without the end message does.
    void Vanish(bool releaseOpponent);
    void StopWalk();
    void ShowBodies();
    void SetGhost(bool on);
    float PhaseLength(int index) const;
    ControlStateUltimate* Phase();
    void KeepOwnerAnimationRunning();
    bool PassReached(float f, float d) const;

    // The fly move's tween of the owner, killed when the sequence goes before it ends.
    eng::TweenRef mFlyTween;
    bool mSequenceRunning = false;
    bool mEnded = false;
    bool mVanished = false;
    bool mFroze = false;
    // The opponent a flight step holds in the air (no gravity) until the flight ends.
    eng::Ref<fighter::BaseCharacter> mHeldInAir;
};

}  // namespace skills
