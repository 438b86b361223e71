/*
 * Drives one ultimate move of a fighter from its start to its end: it plays a list of animation
 * phases, moves the fighter or the opponent, lands hits and spawns bullets. StartSkill resets the
 * state and picks how the move opens; entering a phase copies that phase's switches into members,
 * and each frame runs the steps whose switches are on. Contact found by the hit test, or reported
 * through the fighter's event hub, is left as flags that the phase clock reads the next time it
 * runs. A move ends through ReloadStateIde, which also tells the fighter's state, or through
 * Vanish, which leaves that state alone. Both restore what the move changed on the two fighters,
 * and OnDestroyed covers an object that goes before either ran.
 */
#include "skills/UltimateControlSkill.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera2D.h"
#include "engine/skeleton/GhostTrail.h"
#include "engine/skeleton/Rig.h"
#include "engine/tween/Tween.h"
#include "fighter/BaseCharacter.h"
#include "fighter/AllStates.h"
#include "fighter/BasicState.h"
#include "fighter/Fight.h"
#include "fighter/FighterParts.h"
#include "fighter/FighterPhysicController.h"
#include "framework/CorvalisSkeletonAnimator.h"
#include "skills/ControlSupport.h"
#include "skills/SkillHits.h"
#include "skills/SpawnPrefabsHitFX.h"
#include "skills/UltimateMove.h"
#include "skills/UltimateSkillBulletMove.h"

namespace skills {

namespace {

using fighter::BaseCharacter;
using fighter::StateID;
using skills::BodyPosition;

// Divides authored frame counts into seconds: frame 45 becomes 45 / 30 = 1.5 s.
constexpr float kFramesPerSecond = 30;
// How close to a screen edge a dash that touched nothing ends, and from when on.
constexpr float kEdgeMargin = 15;
constexpr float kEdgeTestAfter = 1;

eng::Vec2 XY(eng::Vec3 v) { return {v.x, v.y}; }

using control::SetBodyCollider;
using control::ViewEdges;

}  // namespace

// ---- the two moves ------------------------------------------------------------------------------

void UltimateMove::DashMove(eng::Vec3 direction, BaseCharacter* fighter, float speed) {
    // Horizontal only: direction.y is dropped. The sign of speed picks the way, so a pull passes a
    // negative one. A speed of 300 along +1 during a frame of 1/30 s passes 10 to the mover.
    if (!fighter || !fighter->physicHandler) return;
    fighter->physicHandler->Move({direction.x * speed * eng::Time::Delta(), 0});
}

// Puts the owner beside the opponent and the skill object at the same point. offset.x is mirrored
// by the owner's facing: with the opponent's body at x 100 and an offset of 20, a fighter facing
// right lands at 120 and one facing left at 80. The height stays the owner's own, so offset.y has
// no effect. Without an opponent nothing moves and no sound plays.
void UltimateMove::Teleport(eng::Vec3 offset, BaseCharacter* owner, eng::Transform& object) {
    if (!owner) return;
    BaseCharacter* op = owner->Opponent();
    if (!op) return;
    const float dir = owner->GetSpawnDirection().x;
    const eng::Vec3 body = BodyPosition(op);
    const eng::Vec3 at{body.x + offset.x * dir, owner->GetTransform().Position().y, body.z + offset.z};
    if (auto* mover = owner->physicHandler.Get()) mover->Teleport(XY(at));
    else owner->GetTransform().SetPosition(at);
    object.SetPosition(at);
    owner->PlaySound(core::SoundIndex::TELEPORT);
}

// ---- start --------------------------------------------------------------------------------------

fighter::BaseCharacter* UltimateControlSkill::Opp() const {
    BaseCharacter* o = owner.Get();
    return o ? o->Opponent() : nullptr;
}

eng::Collider2D* UltimateControlSkill::HitBox() const { return Owner().Get<eng::Collider2D>(); }

// The sound plays for any owner, even when there are no phases. The sequence itself needs both an
// owner and at least one phase; otherwise OnFrame does no work for this object.
void UltimateControlSkill::StartSkill(BaseCharacter* ownerCharacter) {
    BaseSkill::StartSkill(ownerCharacter);
    const core::SoundIndex sound = CheckStateManager.CheckSoundAndHitData.startSound;
    if (ownerCharacter && sound != core::SoundIndex::None) ownerCharacter->PlaySound(sound);

    SetOriginalVariable();
    SetOriginalVariableTimeDelta();
    SetOriginalVariable(CheckStateManager, ControlStates, cacheAnimPhaseIndex, cacheBulletIndex);
    // Both latches have to be down before a sequence starts, because ReloadStateIde and Vanish
    // return at once when theirs is set.
    mEnded = mVanished = false;

    mSequenceRunning = ownerCharacter && !ControlStates.empty();
    if (!mSequenceRunning) return;
    StartPhases();
}

// Prepares the records once, plays phase 0 and then chooses the opening from the flags. The order
// matters: PlayPhase loads isRunThrough, isFlyMove and isPullEnemy from the phase, and the tests
// below it read them. The caller has already checked that there is an owner and a phase.
void UltimateControlSkill::StartPhases() {
    BaseCharacter& me = *owner.Get();
    UltimateCheckBasicState& B = CheckStateManager.CheckBasicState;
    B.isPlayAnim = true;
    // One-time part. Clearing the flag keeps a later start with the same step set from subscribing
    // to the hub and converting the records again.
    if (B.isStartRun) {
        B.isStartRun = false;
        fighter::UltimateCheckOwnerEvent& hub = me.CheckOwnerEvent;
        hub.eventCheckHitEnemy.Subscribe(this, [this] { EventCheckHitEnemy(); });
        hub.eventHideCharacter.Subscribe(this, [this] { EventHideChar(); });
        hub.eventReloadStateIdle.Subscribe(this, [this] { ReloadStateIde(); });
        if (!skeletonAnim) skeletonAnim = me.Animator();
        if (!skeletonEnemy)
            if (BaseCharacter* op = Opp()) skeletonEnemy = op->Animator();
        // The records are written in place: each phase gets its animation length, which the phase
        // clock compares against, and its hit and bullet frames in seconds. Bullet entries without
        // a matching frame keep their authored timeCreate.
        for (ControlStateUltimate& p : ControlStates) {
            p.CheckNameAnim.durationOfAnim = GetDurationOfAnim(p.CheckNameAnim.nameAnim, skeletonAnim.Get());
            if (p.CheckCombatEnemy.isCombatEnemy) {
                p.CheckCombatEnemy.timeToCombatEnemy.clear();
                for (int32_t f : p.CheckCombatEnemy.frameToCombatEnemy)
                    p.CheckCombatEnemy.timeToCombatEnemy.push_back(float(f) / kFramesPerSecond);
            }
            if (p.CheckSpawnBullet.isSpawnBullet)
                for (size_t j = 0; j < p.CheckSpawnBullet.bullet.size() && j < p.CheckSpawnBullet.frameToSpawnBullet.size(); ++j)
                    p.CheckSpawnBullet.bullet[j].projectile.timeCreate =
                        float(p.CheckSpawnBullet.frameToSpawnBullet[j]) / kFramesPerSecond;
        }
        B.isNextActionDelayHit = {};
        const UltimateCheckSkeletonGhost& g = CheckStateManager.CheckSkeletonGhost;
        if (g.isEnableSkeleGhost) {
            if (!skeletonGhost)
                if (framework::CorvalisBaseAnimator* a = skeletonAnim.Get()) {
                    skeletonGhost = a->Owner().Get<eng::GhostTrail>();
                    if (!skeletonGhost) skeletonGhost = a->Owner().Add<eng::GhostTrail>();
                }
            if (eng::GhostTrail* trail = skeletonGhost.Get()) {
                // A trail driven by phases starts switched off here; each phase then sets it when
                // it is played.
                trail->ghostingEnabled = !g.isIndexPhase;
                trail->spawnInterval = g.spawnInterval;
                trail->maximumGhosts = g.maximumGhosts;
                trail->fadeSpeed = float(g.fadeSpeed);
                trail->color = g.skeleGhostColor;
            }
        }
    }
    const eng::Vec2 dir = me.GetSpawnDirection();
    B.moveDirection = {dir.x, dir.y, 0};
    // Kept apart from moveSpeed because a multi-hit dash slows this value at first contact and
    // takes the authored speed back on its final hit.
    CheckStateManager.CheckMove.currentMoveSpeed =
        CheckStateManager.CheckMove.moveSpeed * CheckStateManager.CheckMove.percentMoveSlow;
    PlayPhase(0);

    if (isFlyMove) {
        UltimateCheckFlyMove& fly = ControlStates[0].CheckFlyMove;
        if (!fly.target.empty()) {
            const bool onEnemy = !fly.isPosEnemy.empty() && fly.isPosEnemy[0];
            BaseCharacter* from = onEnemy ? Opp() : &me;
            if (from) fly.target[0] = fly.target[0] + XY(from->GetTransform().Position());
        }
    }
    if (CheckStateManager.CheckMultiHit.isMultiHit) ResetAllIsNextPhase(B.isNextActionDelayHit);

    const int n = int(ControlStates.size());
    // For a dash the index moves on without PlayPhase, so phase 0's animation and switches stay in
    // force while Phase() already names the next one. PlayAnim later plays that phase, after the
    // wind-up or on contact.
    if ((B.isFirstPrepare || B.isDash) && !B.isFirstFire && !B.isPullEnemy) {
        StartFreeze();
        if (B.isDash && cacheAnimPhaseIndex < n - 1) ++cacheAnimPhaseIndex;
    }
    // No wind-up: the dash or run begins at once. With isPlayAnim off the phase clock stands still
    // while the fighter travels, until a contact or the end of the run turns it on again. A run
    // remembers its starting point as the place to come back to.
    if (!B.isFirstPrepare && (B.isDash || isRunThrough) && !B.isFirstFire && !B.isPullEnemy) {
        if (!B.isNormalSkill) StartFreeze();
        if (B.isDash) CheckStateManager.CheckMove.isMove = true;
        else if (ControlStateUltimate* p = Phase()) p->CheckRunThrough.backupPos = GetTransform().Position();
        B.isCheckHit = true;
        B.isPlayAnim = false;
        me.PlaySound(core::SoundIndex::WALK);
    }
    // A pull moves the opponent instead of the fighter. Its phase clock keeps running, since the
    // end of the phase's animation is what decides that the pull caught nothing.
    if (B.isPullEnemy && !B.isDash && !B.isFirstFire && !B.isFirstPrepare) {
        CheckStateManager.CheckMove.isMove = true;
        B.isCheckHit = true;
        B.isPlayAnim = true;
    }
    // The clock is held until EventHideChar starts it. ShowBodies uses the same flag at the end of
    // the move to give the colliders back.
    if (B.isHideMove) {
        SetBodyCollider(&me, false);
        B.isPlayAnim = false;
    }
    if (B.isTeleport) StartFreeze();
    if (!B.isFirstPrepare && !B.isFirstFire && !B.isDash && !B.isTeleport && !B.isPullEnemy && !B.isNormalSkill &&
        !B.isHideMove)
        StartFreeze();
}

// Null when the index lies outside the list, so callers must test the result. The pointer leads
// into ControlStates and is good only while that list is not changed.
ControlStateUltimate* UltimateControlSkill::Phase() {
    if (cacheAnimPhaseIndex < 0 || size_t(cacheAnimPhaseIndex) >= ControlStates.size()) return nullptr;
    return &ControlStates[size_t(cacheAnimPhaseIndex)];
}

float UltimateControlSkill::PhaseLength(int index) const {
    if (index < 0 || size_t(index) >= ControlStates.size()) return 0;
    return ControlStates[size_t(index)].CheckNameAnim.durationOfAnim;
}

// Also used to play the current phase again, which restores switches that finished steps have
// cleared. An index outside the list is ignored and the current phase goes on.
void UltimateControlSkill::PlayPhase(int index) {
    if (index < 0 || size_t(index) >= ControlStates.size()) return;
    // Has to be set before the switches are loaded below, because they are read through Phase().
    cacheAnimPhaseIndex = index;
    const UltimateCheckNameAnim& a = ControlStates[size_t(index)].CheckNameAnim;
    if (BaseCharacter* me = owner.Get()) me->PlayAnimation(a.nameAnim, a.isLoop, false);
    CheckSpawnBulletOrCombatOrTeleport();
}

// On the last phase this does nothing; the end of the move is decided in PlayAnim.
void UltimateControlSkill::Advance() {
    if (cacheAnimPhaseIndex + 1 < int(ControlStates.size())) PlayPhase(cacheAnimPhaseIndex + 1);
}

// A contact that is still waiting to be handled takes precedence over the clock, so the phase is
// not advanced twice for one event.
void UltimateControlSkill::AdvanceByTime() {
    if (CheckStateManager.CheckBasicState.isPlayAnimOnHitEnemy) return;
    Advance();
    CheckTimeDelta.timeDeltaToAnimOnComplete = 0;
}

// Copies the current phase into the members the steps use. Steps switch off these copies and not
// the records, which is why playing a phase again starts its work anew.
void UltimateControlSkill::CheckSpawnBulletOrCombatOrTeleport() {
    ControlStateUltimate* p = Phase();
    BaseCharacter* me = owner.Get();
    if (!p || !me) return;
    // A phase with timed hits brings its own hit data and sounds; other phases use those of the
    // whole move.
    const bool ownHits = p->CheckCombatEnemy.isCombatEnemy;
    const UltimateCheckSoundAndHitData& S =
        ownHits ? p->CheckCombatEnemy.CheckSoundAndHitData : CheckStateManager.CheckSoundAndHitData;
    // A lookup that finds nothing leaves the hit data of the phase before in place.
    if (const fighter::HitData* h = me->GetHitData(S.hitDataNormal)) hitNormal = *h;
    if (const fighter::HitData* h = me->GetHitData(S.hitDataHard)) hitHard = *h;
    if (const fighter::HitData* h = me->GetHitData(S.hitDataStun)) hitStun = *h;
    startSound = S.startSound;
    hitSoundNormal = S.hitSoundNormal;
    hitSoundHard = S.hitSoundHard;
    // Phases without timed hits leave this as the last phase that had them set it.
    if (ownHits) isSpawnHitFxInEnemy = p->CheckCombatEnemy.isSpawnHitFxInEnemy;
    isSpawnBullet = p->CheckSpawnBullet.isSpawnBullet;
    isCombatEnemy = p->CheckCombatEnemy.isCombatEnemy;
    isTeleportToEnemy = p->CheckTeleportToEnemy.isTeleportToEnemy;
    isRunThrough = p->CheckRunThrough.isRunThrough;
    runTurnTime = p->CheckRunThrough.runTurnTime;
    isFlyMove = p->CheckFlyMove.isFlyMove;
    // The pull flag belongs to the phase, so the value in the step set is overwritten each time a
    // phase is played.
    CheckStateManager.CheckBasicState.isPullEnemy = p->isPullEnemy;
    if (CheckStateManager.CheckSkeletonGhost.isEnableSkeleGhost && CheckStateManager.CheckSkeletonGhost.isIndexPhase)
        if (eng::GhostTrail* trail = skeletonGhost.Get()) trail->ghostingEnabled = p->isGhostingEnabled;
}

// ---- the freeze ---------------------------------------------------------------------------------

void UltimateControlSkill::SetEnemyTimeScale(float scale) {
    if (framework::CorvalisBaseAnimator* a = skeletonEnemy.Get()) a->SetTimeScale(scale);
    if (scale > 0) mFroze = false;
}

void UltimateControlSkill::StartFreeze() { StartRoutine(CheckEnemySlowMotionWhenUltimatePrepare(durationToTimeScale)); }

// Stops the opponent's animation for the given seconds. The release after the wait is not the only
// one: a hit or an ending may set the scale to 1 earlier, and mFroze lets OnDestroyed do it if the
// object goes during the wait.
eng::Routine UltimateControlSkill::CheckEnemySlowMotionWhenUltimatePrepare(float duration) {
    SetEnemyTimeScale(0);
    mFroze = true;
    UltimateMove::DashMove(CheckStateManager.CheckBasicState.moveDirection, Opp(), 0);
    co_await eng::WaitSeconds{duration};
    SetEnemyTimeScale(1);
    co_await eng::NextFrame{};
}

// ---- per frame ----------------------------------------------------------------------------------

void UltimateControlSkill::OnFrame() {
    // Without a playing sequence there is nothing to drive: a warm-up copy must not undo a
    // freeze or a pause on its owner's rig.
    if (!mSequenceRunning || mVanished || !owner) return;
    // Runs ahead of the steps, so a fighter whose rig was stopped plays again before its phase
    // clock advances.
    KeepOwnerAnimationRunning();
    const UltimateCheckBasicState& B = CheckStateManager.CheckBasicState;
    // The phase clock comes first, so the switches of a phase that begins now are stepped in this
    // same frame. The hit test comes after the moving steps, and CheckGone last, once this frame's
    // hits may have killed someone.
    if (B.isPlayAnim) PlayAnim();
    if (CheckStateManager.CheckMultiHit.isMultiHit) StepMultiHitTimer();
    if (CheckStateManager.CheckMove.isMove) StepDash();
    if (isCombatEnemy) StepCombat();
    if (isSpawnBullet) StepBullets();
    if (isTeleportToEnemy) StepTeleports();
    if (isRunThrough) StepRunThrough();
    if (isFlyMove) StepFly();
    if (B.isNormalSkill)
        if (BaseCharacter* me = owner.Get()) GetTransform().SetPosition(BodyPosition(me));
    if (CheckStateManager.CheckBasicState.isCheckHit) StepHitTest();
    CheckGone();
}

// Lifts a time scale of zero or less back to 1 and leaves other scales alone. Animators of another
// kind are skipped by the cast. The owner must exist, as it is used without a test when no
// animator is cached.
void UltimateControlSkill::KeepOwnerAnimationRunning() {
    framework::CorvalisBaseAnimator* anim = skeletonAnim ? skeletonAnim.Get() : owner->Animator();
    auto* skeleton = dynamic_cast<framework::CorvalisSkeletonAnimator*>(anim);
    eng::Rig* rig = skeleton ? skeleton->SkeletionAni() : nullptr;
    if (rig && rig->timeScale <= 0) skeleton->SetTimeScale(1);
}

// The phase clock. Within one call at most one branch acts, so their order is their priority: the
// end of the last phase comes before a waiting contact, and a contact comes before a timed change.
void UltimateControlSkill::PlayAnim() {
    UltimateCheckBasicState& B = CheckStateManager.CheckBasicState;
    const int n = int(ControlStates.size());
    if (n == 0) return;
    float& t = CheckTimeDelta.timeDeltaToAnimOnComplete;
    t += eng::Time::Delta();
    const int i = cacheAnimPhaseIndex;
    // The last phase is held for its animation plus the authored extra: 1.2 s of animation and 0.3
    // s extra end the move at 1.5 s.
    const float lastHold = PhaseLength(n - 1) + ControlStates[size_t(n - 1)].CheckNameAnim.plusTimeOnCompleteUltimateSkill;
    // In these moves contact leads from phase to phase; in the others the phases simply follow
    // each other in time.
    const bool contactDriven =
        (B.isFirstPrepare && B.isDash) || B.isTeleport || B.isBulletCheckHitEnemyControl || B.isFirstFire;
    if (contactDriven) {
        // The wind-up is timed by the first phase's animation, whatever phase is current.
        if (t >= PhaseLength(0) && !B.isHitOnEnemy && !B.isPlayAnimOnHitEnemy && !B.isFirstFire) {
            // The bullet decides here: the move waits until the hub reports its hit through
            // EventCheckHitEnemy.
            if (B.isBulletCheckHitEnemyControl) return;
            // For a dash, i was already moved on when the move started, so this plays the dash
            // phase; for a plain teleport it plays the current phase again.
            PlayPhase(i);
            if (B.isDash) {
                CheckStateManager.CheckMove.isMove = true;
                owner->PlaySound(core::SoundIndex::WALK);
            }
            B.isCheckHit = true;
            t = 0;
            // Holds the clock at zero while the fighter travels, so the length of the dash does
            // not count against the phase.
            B.isPlayAnim = false;
            // A teleport has no travel to wait for. It marks the contact as made and keeps the
            // clock on, so the next frame moves on to the following phase and later phases change
            // by time.
            if (B.isTeleport) {
                CheckStateManager.CheckMove.isMove = false;
                B.isHitOnEnemy = B.isPlayAnimOnHitEnemy = B.isPlayAnim = true;
            }
            return;
        }
        if (i >= n - 1 && t >= lastHold) {
            ReloadStateIde();
            t = 0;
        } else if (B.isPlayAnimOnHitEnemy) {
            Advance();
            // The flag is used up here; left set, it would skip a phase on every frame.
            B.isPlayAnimOnHitEnemy = false;
            // A move that fires first and then dashes starts the dash now. isHitOnEnemy is cleared
            // so that the dash gets its own first contact in StepHitTest.
            if (B.isFirstFire && B.isDash) {
                CheckStateManager.CheckMove.isMove = true;
                B.isCheckHit = true;
                B.isHitOnEnemy = false;
            } else {
                t = 0;
            }
        } else if (i < n - 1 && t >= PhaseLength(i) && B.isHitOnEnemy) {
            // Time alone is not enough in a contact-driven move: the phase advances only after an
            // opponent was touched.
            AdvanceByTime();
        }
        return;
    }
    if (i >= n - 1 && t >= lastHold) {
        ReloadStateIde();
        t = 0;
    } else if (i < n - 1 && t >= PhaseLength(i) && B.isPullEnemy && !B.isHitOnEnemy) {
        ReloadStateIde();  // a pull that caught nothing ends the whole move
        t = 0;
    } else if (B.isPlayAnimOnHitEnemy) {
        // Plays the current phase, not the next one. A dash without a wind-up has already moved
        // its index on, so its contact shows the phase that index names. When the flag is set from
        // the start, the first frame merely restarts phase 0.
        PlayPhase(i);
        B.isPlayAnimOnHitEnemy = false;
        t = 0;
    } else if (i < n - 1 && t >= PhaseLength(i)) {
        AdvanceByTime();
    }
}

// ---- the steps ----------------------------------------------------------------------------------

void UltimateControlSkill::StepDash() {
    UltimateCheckBasicState& B = CheckStateManager.CheckBasicState;
    BaseCharacter* me = owner.Get();
    const float speed = CheckStateManager.CheckMove.currentMoveSpeed;
    // The direction is the owner's facing, so the negated speed draws an opponent in front towards
    // the owner: facing right at speed 300, the opponent gets -300.
    UltimateMove::DashMove(B.moveDirection, B.isPullEnemy ? Opp() : me, B.isPullEnemy ? -speed : speed);
    if (!B.isPullEnemy) GetTransform().SetPosition(BodyPosition(me));
    float& t = CheckTimeDelta.timeDeltaToReloadStateId;
    t += eng::Time::Delta();
    // The edge is ignored at first, so a dash that begins in a corner is not ended on the spot.
    if (t < kEdgeTestAfter) return;
    // A single-hit dash that connected is ended by its phases. A multi-hit dash keeps moving after
    // contact, so the edge must still be able to stop it.
    if (B.isHitOnEnemy && !CheckStateManager.CheckMultiHit.isMultiHit) return;
    float left = 0, right = 0;
    if (!ViewEdges(left, right)) return;
    const float x = BodyPosition(me).x;
    // With view edges at -200 and 200 the dash ends beyond 185 or below -185.
    if (x > right - kEdgeMargin || x < left + kEdgeMargin) {
        ReloadStateIde();
        t = 0;
    }
}

void UltimateControlSkill::StepMultiHitTimer() {
    if (ControlStates.empty()) return;
    float& t = CheckTimeDelta.timeDeltaToHitCombatMultiEnemy;
    t += eng::Time::Delta();
    auto& marker = CheckStateManager.CheckBasicState.isNextActionDelayHit;
    // The elapsed time counts only while stage 1 of the marker is set. Raising currentFinalHit
    // does no damage by itself: the next collider StepHitTest finds takes the hard hit and ends
    // the move.
    if (t >= CheckStateManager.CheckMultiHit.durationToHit && marker[1]) {
        currentFinalHit = true;
        ++cacheCombatIndex;
        IsNextPhase(cacheCombatIndex, t, marker);
    }
}

// Lands the hits timed by the phase's own list, without looking for contact. When StepTimedHits
// reports that it is done the switch goes off, and playing a phase with timed hits turns it on
// again.
void UltimateControlSkill::StepCombat() {
    ControlStateUltimate* p = Phase();
    if (!p || p->CheckCombatEnemy.timeToCombatEnemy.empty()) return;
    if (StepTimedHits(p->CheckCombatEnemy.timeToCombatEnemy, p->CheckCombatEnemy.IndexToStunHit,
                      CheckTimeDelta.timeDeltaToHitCombatEnemy, cacheCombatIndex, CheckStateManager.CheckBasicState))
        isCombatEnemy = false;
}

// Spawns at most one entry per frame, in list order. The clock is not restarted between entries,
// so the times count from the beginning: frames 15 and 30 spawn at 0.5 s and 1.0 s. Entries due
// together leave on successive frames, and an entry with an early time still waits for those
// before it.
void UltimateControlSkill::StepBullets() {
    ControlStateUltimate* p = Phase();
    BaseCharacter* me = owner.Get();
    if (!p || !me) return;
    auto& entries = p->CheckSpawnBullet.bullet;
    if (entries.empty()) return;
    float& t = CheckTimeDelta.timeDeltaToSpawnBullet;
    t += eng::Time::Delta();
    int& k = cacheBulletIndex;
    if (k >= 0 && size_t(k) < entries.size() && t >= entries[size_t(k)].projectile.timeCreate) {
        UltimateSkillBulletMoveState& e = entries[size_t(k)];
        UltimateCheckStateManager& set = e.CheckStateManager;
        const UltimateCheckSpawnProjectileInEnemy& in = set.CheckSpawnProjectileInEnemy;
        eng::Rng& rng = eng::Runtime::Current().rng;
        // The two authored corners may come in either order, so each axis is sorted first. Both
        // numbers are drawn for every bullet, also when its random placement is off, which keeps
        // the number of draws per bullet the same.
        const float x = rng.Range(std::min(in.randomSpawnInEnemyPointMin.x, in.randomSpawnInEnemyPointMax.x),
                                  std::max(in.randomSpawnInEnemyPointMin.x, in.randomSpawnInEnemyPointMax.x));
        const float y = rng.Range(std::min(in.randomSpawnInEnemyPointMin.y, in.randomSpawnInEnemyPointMax.y),
                                  std::max(in.randomSpawnInEnemyPointMin.y, in.randomSpawnInEnemyPointMax.y));
        eng::Transform* spawned = SpawnPrefabsHitFX::SpawnProjectilesFX(
            me, e.projectile, GetTransform(), set.CheckMoveModeBird.isMoveModeBird,
            set.CheckMovePosAmplitude_Y.isMovePosAmplitude_Y, set.CheckMovePosAmplitude_Y.currentMoveOffsetSpawn_Y,
            in.isSpawnProjectileInEnemy, in.isRandomSpawnProjectileInEnemy, x, y);
        // The step set goes straight to the bullet just spawned.
        UltimateSkillBulletMove::HandOverTo(spawned, set);
        UltimateCheckMovePosAmplitudeY& up = CheckStateManager.CheckMovePosAmplitude_Y;
        // Raises the object after the spawn, so the first bullet still leaves from the old height.
        // The step itself grows each time: from an offset of 0 with a value of 10, the raises are
        // 10, 20 and 30, which puts the object 10, 30 and 60 above its start if nothing else moves
        // it.
        if (up.isMovePosAmplitude_Y) {
            up.currentMoveOffsetSpawn_Y += up.valueToMoveAmplitude_Y;
            const eng::Vec3 pos = GetTransform().Position();
            GetTransform().SetPosition({pos.x, pos.y + up.currentMoveOffsetSpawn_Y, pos.z});
        }
        ++k;
    }
    if (size_t(k) >= entries.size()) {
        // Clock and index go back to zero so that the next phase with bullets starts at its first
        // entry.
        isSpawnBullet = false;
        t = 0;
        k = 0;
    }
}

// Here the clock restarts after each jump, so the times are gaps and not moments: 0.5 and 0.3 jump
// at about 0.5 s and 0.8 s.
void UltimateControlSkill::StepTeleports() {
    ControlStateUltimate* p = Phase();
    if (!p) return;
    const UltimateCheckTeleportToEnemy& tp = p->CheckTeleportToEnemy;
    if (tp.timeToTeleport.empty() || tp.targetTeleport.empty()) return;
    float& t = CheckTimeDelta.timeDeltaToTeleportEnemy;
    t += eng::Time::Delta();
    int& k = cacheTeleportIndex;
    const size_t count = tp.timeToTeleport.size();
    if (k >= 0 && size_t(k) < count && t >= tp.timeToTeleport[size_t(k)]) {
        // With fewer targets than times the last target is used again: for three times and two
        // targets, the third jump takes the second target.
        UltimateMove::Teleport(tp.targetTeleport[std::min(size_t(k), tp.targetTeleport.size() - 1)], owner.Get(),
                               GetTransform());
        t = 0;
        ++k;
    }
    if (size_t(k) >= count) {
        isTeleportToEnemy = false;
        t = 0;
        k = 0;
    }
}

// True once the object is d past the opponent's x in the direction of the run: with f 100 and d
// 40, at 140 or more facing right and at 60 or less facing left. The owner must exist.
bool UltimateControlSkill::PassReached(float f, float d) const {
    const BaseCharacter* me = owner.Get();
    const float x = GetTransform().Position().x;
    return me->isFacingRight ? x >= f + d : x <= f - d;
}

// Runs the fighter back and forth through the opponent, then either home to the starting point or
// on into the next phase.
void UltimateControlSkill::StepRunThrough() {
    ControlStateUltimate* p = Phase();
    BaseCharacter* me = owner.Get();
    BaseCharacter* op = Opp();
    if (!p || !me || !op) return;
    UltimateCheckBasicState& B = CheckStateManager.CheckBasicState;
    const float f = BodyPosition(op).x;
    const float d = p->CheckRunThrough.targetDistance;
    // The run goes through the opponent: the fighter is moved itself, not through its mover.
    const float step = CheckStateManager.CheckMove.currentMoveSpeed * eng::Time::Delta() * (me->isFacingRight ? 1.f : -1.f);
    const eng::Vec3 pos = me->GetTransform().Position();
    me->GetTransform().SetPosition({pos.x + step, pos.y, pos.z});
    // PassReached measures from this object, so it has to follow the fighter before the tests
    // below.
    GetTransform().SetPosition(BodyPosition(me));
    me->StopSound(core::SoundIndex::WALK);
    // The facing flag, the body's scale and the object's own direction are turned together; the
    // step sign and PassReached read the flag, so all three must agree.
    auto turn = [&] {
        me->isFacingRight = !me->isFacingRight;
        if (me->bodyTrans) me->bodyTrans->GetTransform().SetLocalScale({me->isFacingRight ? 1.f : -1.f, 1, 1});
        const eng::Vec3 r = GetTransform().Right();
        BaseSkill::FaceAlong(GetTransform(), {-r.x, -r.y, 0});
    };
    // runTurnTime counts the turns left and chooses the hit for the stretch after each turn.
    // Starting from 2, the first turn arms the stun hit, the second the final hit, and the third
    // turns hit testing off and leaves -1, which lets the code below finish the run.
    if (runTurnTime >= 0 && PassReached(f, d)) {
        turn();
        B.isFinalHit = runTurnTime == 1;
        B.isStunHit = runTurnTime == 2;
        B.isCheckHit = runTurnTime > 0;
        --runTurnTime;
        return;
    }
    if (runTurnTime >= 0) return;
    // No timed hits in this phase: the fighter runs home and the move ends there.
    if (!isCombatEnemy) {
        const float back = p->CheckRunThrough.backupPos.x;
        const float x = GetTransform().Position().x;
        if (me->isFacingRight ? x >= back : x <= back) {
            turn();
            ReloadStateIde();
            // ReloadStateIde deals only with a fighter in the ultimate state, so a normal skill is
            // sent to idle here.
            if (B.isNormalSkill) me->ChangeState(me->idleState.get());
            isRunThrough = false;
        }
    } else if (PassReached(f, d)) {
        // With timed hits the fighter stops past the opponent, faces back and goes on to the next
        // phase. The phase clock was off during the run and is started again.
        turn();
        Advance();
        B.isPlayAnim = true;
        isRunThrough = false;
    }
}

void UltimateControlSkill::StepFly() {
    ControlStateUltimate* p = Phase();
    BaseCharacter* me = owner.Get();
    if (!p || !me) return;
    UltimateCheckFlyMove& fly = p->CheckFlyMove;
    if (fly.target.empty() || fly.timeAction.empty()) return;
    float& t = CheckTimeDelta.timeDeltaToFlyMove;
    t += eng::Time::Delta();
    int& k = cacheFlyIndex;
    const size_t count = fly.timeAction.size();
    BaseCharacter* op = Opp();
    // Starts one leg of the flight. The clock restarts with each leg, so the times are gaps
    // between legs.
    if (k >= 0 && size_t(k) < count && t >= fly.timeAction[size_t(k)]) {
        // The opponent is kept airborne while legs are being flown. The reference remembers who
        // was held, so OnDestroyed can let go of that same fighter if the flight is cut short.
        if (op && op->physicHandler) {
            op->physicHandler->IsAirMovement(true);
            mHeldInAir = eng::Ref<BaseCharacter>(op);
        }
        const size_t j = std::min(size_t(k), fly.target.size() - 1);
        const bool onEnemy = j < fly.isPosEnemy.size() && fly.isPosEnemy[j];
        // The target is an offset from where the opponent or the owner stands as the leg begins;
        // later movement does not change the destination. A leg aimed at a missing opponent is
        // measured from the owner.
        BaseCharacter* from = onEnemy && op ? op : me;
        const eng::Vec2 dest = fly.target[j] + XY(from->GetTransform().Position());
        const float duration = j < fly.durations.size() ? fly.durations[j] : 0;
        mFlyTween = eng::Tween::Move(me->GetTransform(), {dest.x, dest.y, 0}, duration).SetEase(eng::Ease::Linear);
        t = 0;
        ++k;
    }
    GetTransform().SetPosition(me->GetTransform().Position());
    if (size_t(k) >= count) {
        if (op && op->physicHandler) op->physicHandler->IsAirMovement(false);
        mHeldInAir.Reset();
        isFlyMove = false;
        t = 0;
        k = 0;
    }
}

// Looks for opponents inside the object's box and either answers the first contact or deals
// damage. The first contact sets isHitOnEnemy, and most openings return there without damage; if
// testing stays on, later frames fall through to the damage part.
void UltimateControlSkill::StepHitTest() {
    BaseCharacter* me = owner.Get();
    eng::Collider2D* box = HitBox();
    if (!me || !box) return;
    UltimateCheckBasicState& B = CheckStateManager.CheckBasicState;
    const UltimateCheckSoundAndHitData& sh = CheckStateManager.CheckSoundAndHitData;
    UltimateCheckMultiHit& multi = CheckStateManager.CheckMultiHit;
    UltimateCheckMove& move = CheckStateManager.CheckMove;
    const eng::Bounds2D bounds = box->Bounds();
    const float angle = me->bodyTrans ? me->bodyTrans->GetTransform().EulerZ() : 0;
    raycastHit.clear();
    // A cast over zero distance is an overlap test at the current place. The box is turned with
    // the fighter's body.
    eng::Physics2D::BoxCastAll(bounds.center, bounds.size, angle, {0, 0}, 0, targetMask, raycastHit);
    float& phaseTimer = CheckTimeDelta.timeDeltaToAnimOnComplete;

    // Ends the travel on contact. A single-hit move stops, stops testing and starts its phase
    // clock. A multi-hit move does the opposite: it keeps moving and testing with the clock off
    // until its final hit. A run keeps its own movement, so those settings are left alone for it.
    auto contactEnding = [&] {
        if (!isRunThrough) {
            move.isMove = multi.isMultiHit;
            B.isPlayAnim = !multi.isMultiHit;
            B.isCheckHit = multi.isMultiHit;
            phaseTimer = 0;
        }
        if (B.isDash) StopWalk();
        B.isPlayAnimOnHitEnemy = true;
    };

    for (size_t i = 0; i < raycastHit.size(); ++i) {
        eng::Collider2D* c = raycastHit[i].collider.Get();
        if (!c) continue;
        eng::Transform* ht = raycastHit[i].GetTransform();
        if (ht == &GetTransform()) continue;
        // Only colliders that belong to a fighter count, and the owner's own are passed over;
        // scenery and other objects have no such part.
        auto* area = c->Owner().Get<fighter::HitboxArea>();
        BaseCharacter* target = area ? area->parent.Get() : nullptr;
        if (!target || target == me) continue;

        if (!B.isHitOnEnemy) {
            B.isHitOnEnemy = true;
            if (B.isFirstFire) move.isMove = false;
            if (multi.isMultiHit) {
                // Slows the dash while it hits repeatedly: a speed of 300 with a factor of 0.2
                // becomes 60.
                move.currentMoveSpeed *= multi.percentMoveSlow;
                ++cacheCombatIndex;
                IsNextPhase(cacheCombatIndex, CheckTimeDelta.timeDeltaToHitCombatMultiEnemy, B.isNextActionDelayHit);
            }
            box->SetOffset(box->Offset() + eng::Vec2{0.1f, 0});
            if (B.isFirstPrepare || B.isTeleport) {
                contactEnding();
                return;
            }
            // The run goes on and testing stays on, so the damage follows on a later frame, once
            // isHitOnEnemy is set.
            if (isRunThrough) {
                if (B.isDash) StopWalk();
                B.isPlayAnimOnHitEnemy = true;
                return;
            }
            if (!B.isFirstPrepare && !B.isFirstFire && (B.isDash || B.isPullEnemy)) {
                contactEnding();
                return;
            }
            if (B.isDash && B.isFirstFire) {
                StopWalk();
                B.isCheckHit = false;
                // Sets the clock forward instead of to zero, using the length of the following
                // phase. The index is held to the last phase: with three phases and index 2,
                // min(3, 2) gives 2.
                phaseTimer = PhaseLength(std::min(cacheAnimPhaseIndex + 1, int(ControlStates.size()) - 1));
                return;
            }
        }

        const eng::Vec3 at{raycastHit[i].point.x, raycastHit[i].point.y, 0};
        if (!multi.isMultiHit) {
            // The final hit wins over the stun hit when both flags are set. A run through the
            // opponent sets these two before each stretch.
            const fighter::HitData& hit = B.isFinalHit ? hitHard : (B.isStunHit ? hitStun : hitNormal);
            target->OnGetHit(hit, at);
            SpawnPrefabsHitFX::SpawnHitFX(me, hit, raycastHit, i, B.isFinalHit ? sh.hardAmplitude : sh.normalAmplitude,
                                          B.isFinalHit ? sh.hardDuration : sh.normalDuration,
                                          B.isFinalHit ? hitSoundHard : hitSoundNormal, isSpawnHitFxInEnemy, true, true);
            B.isCheckHit = false;
        } else if (currentFinalHit) {
            target->OnGetHit(hitHard, at);
            SpawnPrefabsHitFX::SpawnHitFX(me, hitHard, raycastHit, i, sh.hardAmplitude, sh.hardDuration, hitSoundNormal,
                                          isSpawnHitFxInEnemy, true, true);
            move.currentMoveSpeed = move.moveSpeed;
            ReloadStateIde();
            B.isCheckHit = false;
        } else if (eng::Time::GameTime() - double(multi.lastHitTime) > double(multi.timeToHit)) {
            multi.lastHitTime = float(eng::Time::GameTime());
            target->OnGetHit(hitNormal, at);
            SpawnPrefabsHitFX::SpawnHitFX(me, hitNormal, raycastHit, i, sh.normalAmplitude, sh.normalDuration,
                                          hitSoundNormal, isSpawnHitFxInEnemy, true, true);
        }

        const UltimateCheckSpamEffect& debris = CheckStateManager.checkSpamEffect;
        if (debris.isSpawnFX && !debris.PrefabEffect.empty()) {
            // The full number of pieces is kept for the final hit; other hits throw one.
            const int pieces = B.isFinalHit ? debris.LengthToSpawn : 1;
            for (int n = 0; n < pieces; ++n) {
                SpawnPrefabsHitFX::SpawnHitFXPhysic(debris.PrefabEffect, me);
                me->CheckOwnerEvent.eventSpamEffect.Raise(debris);
            }
        }
        if (target->isDead()) {
            ReloadStateIde();
            B.isCheckHit = false;
        }
        // Being struck ends the freeze early, so the opponent can play its hit reaction.
        SetEnemyTimeScale(1);
    }
}

// ---- endings ------------------------------------------------------------------------------------

void UltimateControlSkill::StopWalk() {
    if (BaseCharacter* me = owner.Get()) me->StopSound(core::SoundIndex::WALK);
}

// Does nothing for moves that hide nobody, so colliders switched off for other reasons are left
// alone. EventHideChar gives back just the owner's; this covers both fighters.
void UltimateControlSkill::ShowBodies() {
    if (!CheckStateManager.CheckBasicState.isHideMove) return;
    SetBodyCollider(owner.Get(), true);
    SetBodyCollider(Opp(), true);
}

void UltimateControlSkill::SetGhost(bool on) {
    if (!CheckStateManager.CheckSkeletonGhost.isEnableSkeleGhost) return;
    if (eng::GhostTrail* trail = skeletonGhost.Get()) trail->ghostingEnabled = on;
}

// The regular end of a move, reached from the phase clock, the edge test, the hits and the hub.
// The latch is set before anything else, so a second call, even one caused by the work below,
// changes nothing.
void UltimateControlSkill::ReloadStateIde() {
    if (mEnded || mVanished) return;
    mEnded = true;
    mFlyTween.Kill();
    UltimateCheckBasicState& B = CheckStateManager.CheckBasicState;
    const ControlStateUltimate* p = Phase();
    // Reads the phase's record and not the isRunThrough member, which may already have been
    // cleared by then.
    if (B.isDash || (p && p->CheckRunThrough.isRunThrough)) StopWalk();
    ShowBodies();
    SetGhost(false);
    // Fields are still used after this call, so Despawn must leave the object alive until the
    // method returns.
    Despawn();
    BaseCharacter* me = owner.Get();
    if (me && me->IsAssistUltimateSkillState()) me->IsAssistUltimateSkillState(false);
    B.isHitOnEnemy = false;
    // A fighter that has already left the ultimate state is not pulled back out of its new one. In
    // that case the freeze is not lifted here and is left to its timer or to OnDestroyed.
    if (me && me->stateID() == StateID::UltimateSkillStateID && me->currentState) {
        fighter::SuperSkillReloadParam end(skillId, true, false, false);
        me->currentState->ReloadState(&end);
        SetEnemyTimeScale(1);
    }
}

// Ends the move without touching the fighter's state, for cases where a knockout, a hit or the end
// of the fight has already decided it. Once the latch is set OnFrame does no more work, and
// ReloadStateIde returns at once.
void UltimateControlSkill::Vanish(bool releaseOpponent) {
    if (mVanished) return;
    mVanished = true;
    mFlyTween.Kill();
    StopWalk();
    ShowBodies();
    SetGhost(false);
    BaseCharacter* me = owner.Get();
    if (me && me->IsAssistUltimateSkillState()) me->IsAssistUltimateSkillState(false);
    UltimateCheckBasicState& B = CheckStateManager.CheckBasicState;
    B.isHitOnEnemy = false;
    CheckStateManager.CheckMove.isMove = false;
    B.isCheckHit = false;
    if (releaseOpponent) SetEnemyTimeScale(1);
    Despawn();
}

void UltimateControlSkill::CheckGone() {
    BaseCharacter* me = owner.Get();
    if (!me || mVanished) return;
    BaseCharacter* op = Opp();
    if ((op && op->isDead()) || BaseCharacter::IsFightOver()) {
        // Has to come before Vanish, since OnFrame will not restart a stopped rig after it.
        KeepOwnerAnimationRunning();
        Vanish(true);
        return;
    }
    const StateID id = me->stateID();
    // A fighter who is hit or killed during the move loses it, and the opponent is released from a
    // freeze at once.
    if (id == StateID::HitNormalStateID || id == StateID::HitHardStateID || me->isDead()) Vanish(true);
}

void UltimateControlSkill::OnDestroyed() {
    // However the object goes (also with the battle scene), a frozen opponent moves again, and an
    // opponent held in the air by a flight cut short falls again.
    if (mFroze) SetEnemyTimeScale(1);
    mFlyTween.Kill();
    if (BaseCharacter* held = mHeldInAir.Get(); held && held->physicHandler) held->physicHandler->IsAirMovement(false);
    mHeldInAir.Reset();
    // A move that ended normally has undone these already. After Vanish they run a second time,
    // which only repeats the same settings.
    if (mSequenceRunning && !mEnded) {
        SetGhost(false);
        ShowBodies();
    }
    SkillVariable::OnDestroyed();
}

// Only leaves the flag; the phase clock acts on it at its next run, and only while isPlayAnim is
// on.
void UltimateControlSkill::EventCheckHitEnemy() { CheckStateManager.CheckBasicState.isPlayAnimOnHitEnemy = true; }

// The hidden fighter can be touched again and the phase clock, held since the start, begins to
// run.
void UltimateControlSkill::EventHideChar() {
    SetBodyCollider(owner.Get(), true);
    CheckStateManager.CheckBasicState.isPlayAnim = true;
}

}  // namespace skills
