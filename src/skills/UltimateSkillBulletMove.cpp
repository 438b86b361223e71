/*
 * Carries one projectile from the moment a step set is applied to it until it is despawned.
 * StartSkill or HandOver leads to CheckTheState, which stores the set, shapes the collider, takes
 * the hit data and arms the chosen modes in SetUpBullet. After that OnFrame runs the steps whose
 * flags are on: movement, hit test, animation list, timed hits, child bullets and the final end
 * checks. The steps steer one another by rewriting flags and timers held in CheckStateManager and
 * CheckTimeDelta, so their order within a frame matters. They end the bullet through Remove, at
 * once or after a delay.
 */
#include "skills/UltimateSkillBulletMove.h"

#include <algorithm>
#include <cmath>

#include "core/GlobalInfo.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/skeleton/GhostTrail.h"
#include "engine/skeleton/Rig.h"
#include "fighter/BaseCharacter.h"
#include "fighter/BasicState.h"
#include "fighter/FighterParts.h"
#include "framework/CorvalisSkeletonAnimator.h"
#include "skills/BezierMove.h"
#include "skills/ControlSupport.h"
#include "skills/KiBlast.h"
#include "skills/SkillArt.h"
#include "skills/SkillHits.h"
#include "skills/SpawnPrefabsHitFX.h"

namespace skills {

namespace {

using fighter::BaseCharacter;

// Turns the frame numbers of a step set into seconds, so frame 45 becomes 1.5.
constexpr float kFramesPerSecond = 30;
// How far the bullet may stray from the view or from its owner's height before it ends.
constexpr float kStrayMargin = 300;
// Seconds of movement before OffViewTest starts to judge the position, which lets a bullet begin
// outside the limits without ending at once.
constexpr float kOffViewAfter = 1;
// Reach of the ray that replaces the collider box in the hit test of rotating bullets.
constexpr float kRayLength = 1000;
// Collider sizes and offsets in a step set are multiplied by this, which divides them by the
// character scale.
constexpr float kUnits = 1.0f / core::GlobalInfo::CharacterScale;

eng::Vec2 XY(eng::Vec3 v) { return {v.x, v.y}; }

// The ends may come in either order: {5, 2} draws between 2 and 5.
float Draw(eng::Vec2 range) {
    return eng::Runtime::Current().rng.Range(std::min(range.x, range.y), std::max(range.x, range.y));
}

// Flattens to the XY plane before normalizing, so depth never shortens the direction. A vector
// shorter than about 0.000001 gives zero instead of a division by almost nothing; the limit is
// 1e-12 because it is compared with the squared length.
eng::Vec3 Unit(eng::Vec3 v) {
    v.z = 0;
    return v.SqrLength() < 1e-12f ? eng::Vec3{} : v.Normalized();
}

}  // namespace

// Gives null when the animator is not the skeleton kind or has no rig, so callers have to test the
// result.
eng::AnimationState* UltimateSkillBulletMove::RigState() const {
    auto* skeleton = dynamic_cast<framework::CorvalisSkeletonAnimator*>(skeletonAnim.Get());
    eng::Rig* rig = skeleton ? skeleton->SkeletionAni() : nullptr;
    return rig ? rig->State() : nullptr;
}

// The entry belongs to whatever plays on track 0 now, so trackEntry is fetched again after each
// Play call.
eng::TrackEntry* UltimateSkillBulletMove::TrackZero() const {
    eng::AnimationState* state = RigState();
    return state ? state->GetCurrent(0) : nullptr;
}

// Looked up through the owner on each call instead of being cached; null when the owner is gone or
// has no opponent.
BaseCharacter* UltimateSkillBulletMove::Opp() const {
    BaseCharacter* o = owner.Get();
    return o ? o->Opponent() : nullptr;
}

// Fills only the references that are still empty, so a collider or animator assigned beforehand is
// kept.
void UltimateSkillBulletMove::OnAwake() {
    SkillVariable::OnAwake();
    if (!collider2D) collider2D = Owner().Get<eng::Collider2D>();
    if (!skeletonAnim) skeletonAnim = Owner().GetInChildren<framework::CorvalisBaseAnimator>(true);
}

// ---- start and hand-over ------------------------------------------------------------------------

void UltimateSkillBulletMove::StartSkill(BaseCharacter* ownerCharacter) {
    BaseSkill::StartSkill(ownerCharacter);
    art::TintWithKi(Owner(), ownerCharacter);
    SetOriginalVariable();
    SetOriginalVariableTimeDelta();
    // A bullet that is started again must lose the marks of its last run. With mEnded still set,
    // ReloadStateIde would return at once, and with mLanded set the ground would no longer trigger
    // Land.
    mEnded = mRemoved = mGone = mToldOwner = mLanded = false;
    if (framework::CorvalisBaseAnimator* anim = skeletonAnim.Get()) {
        anim->SetTimeScale(1);
        if (!skeletonGhost) {
            skeletonGhost = anim->Owner().Get<eng::GhostTrail>();
        }
    }
    // Kept for the first contact, where StepHitTest puts the opponent's animation time scale back
    // to 1.
    if (!skeletonEnemy)
        if (BaseCharacter* op = Opp()) skeletonEnemy = op->Animator();
    // This flag decides who applies the step set. When it is on, nothing is applied here and the
    // bullet relies on HandOver; OnFrame does no work until CheckTheState has set mApplied.
    UltimateCheckBasicState& B = CheckStateManager.CheckBasicState;
    if (B.isStartRun) {
        // The spawner hands the step set over in the same frame.
        B.isStartRun = false;
        return;
    }
    // A bullet on its own step set (a normal-move shot, a projectile of the ultimate state).
    CheckTheState(CheckStateManager);
}

// The order matters: CheckTheState overwrites the whole stored set, so a hit flag written before
// it would be lost.
void UltimateSkillBulletMove::HandOver(const UltimateCheckStateManager& set, bool checkHitEnemyControl) {
    CheckTheState(set);
    UpdateCheckBulletHitEnemy(checkHitEnemyControl);
}

// A failed spawn, or an object without this component, is passed over quietly. The spawned
// bullet's event flag comes from isBulletCheckHit of the set it receives.
void UltimateSkillBulletMove::HandOverTo(eng::Transform* spawned, const UltimateCheckStateManager& set) {
    if (!spawned) return;
    if (auto* bullet = spawned->Object().Get<UltimateSkillBulletMove>())
        bullet->HandOver(set, set.CheckBasicState.isBulletCheckHit);
}

// While on, this flag lets the first fighter contact raise eventCheckHitEnemy, which turns it off
// again. ReloadStateIde raises its idle event only if the flag is still on, so a bullet that has
// reported a hit does not raise that one too.
void UltimateSkillBulletMove::UpdateCheckBulletHitEnemy(bool status) {
    CheckStateManager.CheckBasicState.isBulletCheckHitEnemyControl = status;
}

// The circle flag has to match the collider that is attached; on a mismatch the size stays as it
// was and only the offset changes. A zero or negative size or radius also keeps the current one,
// whereas the offset is written in every case, zero included.
void UltimateSkillBulletMove::SetHitShape(bool circle, eng::Vec2 size, float radius, eng::Vec2 offset) {
    eng::Collider2D* c = collider2D.Get();
    if (!c) return;
    if (circle) {
        if (auto* cc = dynamic_cast<eng::CircleCollider2D*>(c)) {
            if (radius > 0) cc->SetRadius(radius * kUnits);
        }
    } else if (auto* box = dynamic_cast<eng::BoxCollider2D*>(c)) {
        if (size.x > 0 && size.y > 0) box->SetSize(size * kUnits);
    }
    c->SetOffset(offset * kUnits);
}

void UltimateSkillBulletMove::CheckTheState(const UltimateCheckStateManager& set) {
    // StartSkill passes the bullet's own set, which needs no copy. A set from a spawner is copied,
    // so the flags and timers changed during flight do not alter the spawner's set.
    if (&set != &CheckStateManager) CheckStateManager = set;
    UltimateCheckStateManager& S = CheckStateManager;
    // A copied set may still carry this flag. Cleared, it lets a later StartSkill apply the stored
    // set directly.
    S.CheckBasicState.isStartRun = false;
    mApplied = true;
    const UltimateCheckCollider& shape = S.CheckCollider;
    SetHitShape(shape.isCircleCollider, shape.sizeCollider, shape.radius, shape.offsetCollider);
    if (S.CheckCombatEnemy.isCombatEnemy) {
        // Rebuilt from the frame list on each application, since appending to old entries would
        // double the timed hits. Frames {15, 30} become 0.5 and 1 second.
        S.CheckCombatEnemy.timeToCombatEnemy.clear();
        for (int32_t f : S.CheckCombatEnemy.frameToCombatEnemy)
            S.CheckCombatEnemy.timeToCombatEnemy.push_back(float(f) / kFramesPerSecond);
    }
    // Bullets and frames are paired by index up to the shorter list. A bullet without a matching
    // frame keeps the timeCreate it came with.
    if (S.CheckSpawnBullet.isSpawnBullet)
        for (size_t j = 0; j < S.CheckSpawnBullet.bullet.size() && j < S.CheckSpawnBullet.frameToSpawnBullet.size(); ++j)
            S.CheckSpawnBullet.bullet[j].projectile.timeCreate = float(S.CheckSpawnBullet.frameToSpawnBullet[j]) / kFramesPerSecond;
    // Drawn once per applied set, so the distance is already fixed when ForceBezier needs it after
    // a hit.
    S.CheckMoveBezierForce.forceDistanceEnemy = Draw(S.CheckMoveBezierForce.MinMaxMoveBezierForceDistanceEnemy);
    BaseCharacter* me = owner.Get();
    const UltimateCheckSoundAndHitData& sh = S.CheckSoundAndHitData;
    // The hit test and the effects read hitNormal, hitHard and hitStun, not the set, so these must
    // be taken again whenever a set is applied.
    TakeHitEntry(me, sh.hitDataNormal, hitNormal);
    TakeHitEntry(me, sh.hitDataHard, hitHard);
    TakeHitEntry(me, sh.hitDataStun, hitStun);
    startSound = sh.startSound;
    hitSoundNormal = sh.hitSoundNormal;
    hitSoundHard = sh.hitSoundHard;
    isSpawnHitFxInEnemy = S.CheckBasicState.isSpawnHitFxInEnemy;
    SetUpBullet();
}

void UltimateSkillBulletMove::PlayAnimEntry() {
    // Without control states nothing is played, and the animation timer and isPlayAnim keep their
    // values.
    if (ControlStates.empty()) return;
    UltimateCheckStateManager& S = CheckStateManager;
    if (!skeletonAnim) skeletonAnim = Owner().GetInChildren<framework::CorvalisBaseAnimator>(true);
    framework::CorvalisBaseAnimator* anim = skeletonAnim.Get();
    if (cacheAnimPhaseIndex >= 0 && size_t(cacheAnimPhaseIndex) < S.CheckNameAnims.size() && anim) {
        const UltimateCheckNameAnim& a = S.CheckNameAnims[size_t(cacheAnimPhaseIndex)];
        anim->Play(a.nameAnim, a.isLoop, true);
    }
    trackEntry = TrackZero();
    GetAllDurationOfAnim(S.CheckNameAnims, anim);
    CheckTimeDelta.timeDeltaToAnimOnComplete = 0;
    // Only a multi-animation set is walked by StepAnimList. A single animation is left to run, and
    // ends the bullet only through OnComplete or another step.
    S.CheckBasicState.isPlayAnim = S.CheckBasicState.isMultiAnim;
}

void UltimateSkillBulletMove::SetUpBullet() {
    UltimateCheckStateManager& S = CheckStateManager;
    UltimateCheckBasicState& B = S.CheckBasicState;
    BaseCharacter* me = owner.Get();
    BaseCharacter* op = Opp();
    eng::Transform& t = GetTransform();

    // Has to come first: the removal on completion below takes its animation name from the track
    // entry stored by this call.
    PlayAnimEntry();
    // Default tag. The isNormalSkill branch further down replaces it with KiBlast::Tag, so that
    // branch must stay after this line.
    Owner().SetTag(BeamTag);
    // The bullet starts at reduced speed: moveSpeed 20 with percentMoveSlow 0.5 gives 10. The hit
    // test sets the full moveSpeed once a final or single hit has landed.
    if (S.CheckMove.isMove) S.CheckMove.currentMoveSpeed = S.CheckMove.moveSpeed * S.CheckMove.percentMoveSlow;
    // The bullet then moves along with the opponent until StepAnimList goes to its next entry and
    // detaches it.
    if (B.isHoleToSpawnBullet && op) t.SetParent(&op->GetTransform(), true);
    if (S.CheckSkeletonGhost.isEnableSkeleGhost) SetTrail(true);
    const UltimateCheckRotateAngle& rot = S.CheckRotateAngle;
    if (rot.isRotateAngle && !rot.isLookingEnemy && me) {
        const bool right = me->isFacingRight;
        // Mirrors the angle for an owner facing left. With endAngle 30, facing right gives 30 up
        // and -30 down, while facing left gives 150 up and 210 down.
        const float a = right ? (rot.isUp ? rot.endAngle : -rot.endAngle)
                              : (rot.isUp ? 180 - rot.endAngle : rot.endAngle + 180);
        t.SetEulerZ(0);
        t.SetEulerZ(a);
    }
    if (B.isDepawnOnComplete) {
        // With nothing on track 0 the name is empty; then no callback is connected here and
        // OnComplete ignores every animation.
        mRemoveOnComplete = trackEntry ? trackEntry->AnimationName() : std::string();
        // One connection per bullet is enough, because OnComplete compares with the stored name.
        // Applying another set just changes that name.
        if (!mCompleteConnection && !mRemoveOnComplete.empty())
            if (framework::CorvalisBaseAnimator* anim = skeletonAnim.Get())
                mCompleteConnection =
                    anim->onAnimCompleteCallback.Connect([this](const std::string& name) { OnComplete(name); });
    }
    if (S.CheckMoveBezier.isMoveBezier && op) {
        startTime = float(eng::Time::GameTime());
        const eng::Vec2 here = XY(t.Position());
        const eng::Vec2 target = XY(BodyPosition(op));
        B.Pos1 = here;
        // With a percent of 0.5 the control point lies midway: x from 0 to 10 gives 5. Its y is
        // then replaced by the drawn height, with the sign flipped unless c is 1, so the curve can
        // bow to either side.
        B.Pos2 = (here + target) * S.CheckMoveBezier.percentMoveBezierDistancePos2;
        const int c = eng::Runtime::Current().rng.Range(0, 2);
        const float v = Draw(S.CheckMoveBezier.MinMaxBezierPosY);
        B.Pos2.y = c == 1 ? v : -v;
        B.Pos3 = target;
        // This is the straight distance, not the arc length. At speed 5 and a length of 10,
        // StepMove reaches the end of the curve after 2 seconds.
        journeyLength = (B.Pos3 - B.Pos1).Length();
    }
    // The flag in the set says that a return curve should follow a hit; the member says that one
    // is running. StartCurveAfterHit turns the member on, so it has to start as false.
    if (S.CheckMoveBezierReturnBack.isMoveBezierReturnBack) isMoveBezierReturnBack = false;
    if (S.CheckMoveBezierForce.isMoveBezierForce) isMoveBezierForce = false;
    if (S.CheckMoveModeBird.isMoveModeBird && me) me->CheckOwnerEvent.eventSetValueBirdMove.Raise(S.CheckMoveModeBird);
    // The aim is taken once, here, so the bullet does not home in on an opponent who moves later.
    // The centre of the body collider is preferred, with BodyPosition as the fallback.
    if (S.CheckMoveDirection.isMoveDirection && op) {
        eng::Vec3 aim = BodyPosition(op);
        if (eng::Collider2D* body = op->bodyCollider.Get()) {
            const eng::Vec2 c = body->Bounds().center;
            aim = {c.x, c.y, 0};
        }
        aim = aim + S.CheckMoveDirection.directionTargetOffset;
        B.moveDirection = Unit(aim - t.Position());
        FaceAlong(t, B.moveDirection);
    }
    if (S.CheckMoveRandomDirection.isMoveRandomDirection) {
        const UltimateCheckMoveRandomDirection& r = S.CheckMoveRandomDirection;
        eng::Vec2 off{Draw({r.targetOffsetMin.x, r.targetOffsetMax.x}), Draw({r.targetOffsetMin.y, r.targetOffsetMax.y})};
        // The offsets are written for an owner facing right and are mirrored for one facing left.
        if (me && !me->isFacingRight) off.x = -off.x;
        S.CheckMoveRandomDirection.currentMinMaxOffet = off;
        B.moveDirection = Unit(eng::Vec3{off.x, off.y, 0} - t.Position());
        FaceAlong(t, B.moveDirection);
    }
    // Starts at the smallest size; OnFrame grows it by scaleSpeed per second up to maxScale.
    if (S.CheckScale.isScale) {
        const float s = S.CheckScale.minScale;
        t.SetLocalScale({s, s, s});
        if (S.CheckScale.isRandomScaleSpeed) S.CheckScale.scaleSpeed = Draw(S.CheckScale.randomValueScaleSpeed);
    }
    if (S.CheckMultiHit.isMultiHit) {
        ResetAllIsNextPhase(B.isNextActionMultiHit);
        // Arms the slowdown that StepHitTest applies once, at the first multi-hit contact.
        B.isMoveSlow = true;
        S.CheckMultiHit.lastHitTime = 0.5f;
        CheckTimeDelta.timeDeltaToHitCombatEnemy = 0;
        currentFinalHit = false;
    }
    if (S.CheckDelayHit.isDelayHit) {
        // Makes the first contact attach the bullet to the fighter; StepDelayHit clears it when
        // the wait is over.
        currentDelayHit = true;
        ResetAllIsNextPhase(B.isNextActionDelayHit);
    }
    if (B.isNormalSkill) {
        currentIsNormalMove = true;
        Owner().SetTag(KiBlast::Tag);
    }
    // Such a bullet passes through fighters while falling. Land switches the hit test on when the
    // ground is reached.
    if (S.CheckBulletExplosionOnGround.isBulletExplosionOnGround) B.isCheckHit = false;
    // These two members are the running state. They are cleared when their lists are used up,
    // while the flags in the set stay on.
    if (S.CheckCombatEnemy.isCombatEnemy) isCombatEnemy = true;
    if (S.CheckSpawnBullet.isSpawnBullet) isSpawnBullet = true;
}

// Switching off never creates a trail. Switching on adds one if none was found, but only where the
// animator's object has a rig; otherwise nothing happens.
void UltimateSkillBulletMove::SetTrail(bool on) {
    eng::GhostTrail* trail = skeletonGhost.Get();
    if (!trail) {
        if (!on) return;
        framework::CorvalisBaseAnimator* anim = skeletonAnim.Get();
        if (!anim || !anim->Owner().Get<eng::Rig>()) return;
        trail = anim->Owner().Add<eng::GhostTrail>();
        skeletonGhost = trail;
    }
    trail->ghostingEnabled = on;
    if (!on) return;
    const UltimateCheckSkeletonGhost& g = CheckStateManager.CheckSkeletonGhost;
    trail->spawnInterval = g.spawnInterval;
    trail->maximumGhosts = g.maximumGhosts;
    trail->fadeSpeed = float(g.fadeSpeed);
    trail->color = g.skeleGhostColor;
}

// ---- removal and the bullet end -----------------------------------------------------------------

void UltimateSkillBulletMove::Remove(float delay) {
    BaseCharacter* me = owner.Get();
    // A returning normal-move shot frees its owner whichever way it goes.
    if (CheckStateManager.CheckBasicState.isNormalSkill && me && !mToldOwner) {
        // Remembered so that OnDestroyed and repeated Remove calls do not tell the owner again.
        mToldOwner = true;
        me->IsTakeShield(true);
    }
    // A delayed removal leaves mGone false, so the frame steps go on running until the despawn. A
    // second delayed request is dropped, but an immediate one still goes through and overrides the
    // wait.
    if (delay > 0) {
        if (mRemoved) return;
        mRemoved = true;
        DespawnAfter(delay);
        return;
    }
    mRemoved = mGone = true;
    Despawn();
}

void UltimateSkillBulletMove::OnComplete(const std::string& animationName) {
    // Other animations may finish on the same animator; only the stored name removes the bullet.
    // Land swaps that name for the explosion's.
    if (mRemoveOnComplete.empty() || animationName != mRemoveOnComplete) return;
    Remove();
}

void UltimateSkillBulletMove::ReloadStateIde() {
    // Several steps can ask for the end during the removal delay, and the owner's events must be
    // raised only for the first.
    if (mEnded) return;
    mEnded = true;
    UltimateCheckBasicState& B = CheckStateManager.CheckBasicState;
    // The bullet is removed even when the owner is gone; only the notices to the owner below are
    // skipped then.
    Remove(0.1f);
    BaseCharacter* me = owner.Get();
    if (!me) return;
    fighter::UltimateCheckOwnerEvent& hub = me->CheckOwnerEvent;
    if (hub.eventReloadStateIdle && B.isBulletCheckHitEnemyControl) hub.eventReloadStateIdle.Raise();
    if (B.isHideMove) hub.eventHideCharacter.Raise();
    if (me->IsAssistUltimateSkillState()) me->IsAssistUltimateSkillState(false);
    B.isHitOnEnemy = false;
    me->IsTakeShield(true);
    // Set after the owner has been freed above, so that OnDestroyed does not do it a second time.
    mToldOwner = true;
}

void UltimateSkillBulletMove::OnDestroyed() {
    // However a returning normal-move shot goes, its owner is not left waiting for it.
    if (CheckStateManager.CheckBasicState.isNormalSkill && !mToldOwner)
        if (BaseCharacter* me = owner.Get()) me->IsTakeShield(true);
    // The callback captures this object, so it has to be disconnected before the bullet goes, or
    // the animator could call into a destroyed one.
    if (mCompleteConnection)
        if (framework::CorvalisBaseAnimator* anim = skeletonAnim.Get())
            anim->onAnimCompleteCallback.Disconnect(mCompleteConnection);
    mCompleteConnection = 0;
    // The tween works on this bullet's transform, and a looping one would not stop by itself.
    mRotateTween.Kill();
    SkillVariable::OnDestroyed();
}

// ---- per frame ----------------------------------------------------------------------------------

void UltimateSkillBulletMove::OnFrame() {
    if (!IsStarted() || !mApplied || !owner) return;
    UltimateCheckStateManager& S = CheckStateManager;
    UltimateCheckBasicState& B = S.CheckBasicState;
    // Runs before the hit test, so that a delay ending in this frame can land its second hit in
    // the same frame.
    if (B.isPlayAnimDelayHit) StepDelayHit();
    if (S.CheckMultiHit.isMultiHit) StepMultiHitTimer();
    if (S.CheckScale.isScale) {
        const eng::Vec3 s = GetTransform().LocalScale();
        const float d = S.CheckScale.scaleSpeed * eng::Time::Delta();
        // Each axis is clamped by itself, and std::clamp needs minScale to be no larger than
        // maxScale. A scale of 0.5 at speed 2 over 0.02 seconds becomes 0.54.
        auto grow = [&](float v) { return std::clamp(v + d, S.CheckScale.minScale, S.CheckScale.maxScale); };
        GetTransform().SetLocalScale({grow(s.x), grow(s.y), grow(s.z)});
    }
    if (S.CheckMove.isMove) StepMove();
    // StepMove may have ended the flight a moment ago, so mEnded is checked again to keep a
    // finished bullet from striking.
    if (B.isCheckHit && !mEnded) StepHitTest();
    if (B.isPlayAnim) StepAnimList();
    if (S.CheckRotateAngle.isRotateAngle) StepRotate();
    if (S.CheckWaveBeam.isWaveBeam) StepWaveBeam();
    if (isCombatEnemy) StepCombat();
    if (isSpawnBullet) StepSpawnBullets();
    // Comes last so that an opponent who died in this frame's hit test is noticed at once.
    CheckGone();
}

void UltimateSkillBulletMove::StepDelayHit() {
    UltimateCheckBasicState& B = CheckStateManager.CheckBasicState;
    float& t = CheckTimeDelta.timeDeltaToHitCombatMultiEnemy;
    t += eng::Time::Delta();
    // Both the wait and the phase gate must be met. The gate keeps a timer that has already run
    // out from acting before the phase opens.
    if (t >= CheckStateManager.CheckDelayHit.durationDelayHit && B.isNextActionDelayHit[1]) {
        ++cacheFlyIndex;
        // The first single hit turned the hit test off. Turning it on again lets StepHitTest
        // strike once more before the removal, and clearing currentDelayHit keeps that strike from
        // attaching again.
        B.isCheckHit = true;
        currentDelayHit = false;
        B.isPlayAnimDelayHit = false;
        IsNextPhase(cacheFlyIndex, t, B.isNextActionDelayHit);
        Remove(0.1f);
    }
}

void UltimateSkillBulletMove::StepMultiHitTimer() {
    UltimateCheckBasicState& B = CheckStateManager.CheckBasicState;
    // StepCombat counts with this same timer, so a change to how it is reset affects both.
    float& t = CheckTimeDelta.timeDeltaToHitCombatEnemy;
    t += eng::Time::Delta();
    if (t >= CheckStateManager.CheckMultiHit.durationToHit && B.isNextActionMultiHit[1]) {
        // From now on the next contact deals the one hard hit that closes the series, in place of
        // further repeated normal hits.
        currentFinalHit = true;
        ++cacheCombatIndex;
        IsNextPhase(cacheCombatIndex, CheckTimeDelta.timeDeltaToAnimOnComplete, B.isNextActionMultiHit);
    }
}

void UltimateSkillBulletMove::CurveStep(float t) {
    const UltimateCheckBasicState& B = CheckStateManager.CheckBasicState;
    eng::Transform& tr = GetTransform();
    // Read before the move, so that the bullet faces along the step it really took on the curve.
    const eng::Vec3 before = tr.Position();
    const eng::Vec3 p = BezierMove::CalculateQuadraticBezier03Point(t, B.Pos1, B.Pos2, B.Pos3);
    tr.SetPosition({p.x, p.y, 0});
    FaceAlong(tr, p - before);  // a zero step keeps the axis it had
}

void UltimateSkillBulletMove::StepMove() {
    UltimateCheckStateManager& S = CheckStateManager;
    UltimateCheckBasicState& B = S.CheckBasicState;
    BaseCharacter* me = owner.Get();
    eng::Transform& tr = GetTransform();
    const float now = float(eng::Time::GameTime());
    // Progress is elapsed time * speed * factor / journeyLength. With speed 20, length 10 and 0.25
    // seconds gone, factor 1 gives 0.5 and factor 0.2 gives 0.1, so the factors slow the curves
    // that follow a hit.
    const float speed = S.CheckMove.currentMoveSpeed;
    // A curve of no length (the bullet started where it ends) has arrived.
    auto along = [&](float factor) { return journeyLength > 0 ? (now - startTime) * speed * factor / journeyLength : 1.f; };
    // The first curve gives way as soon as a hit starts a return or force curve, although
    // isMoveBezier itself stays on.
    if (S.CheckMoveBezier.isMoveBezier && !isMoveBezierReturnBack && !isMoveBezierForce) {
        CurveStep(along(1));
    } else if (isMoveBezierReturnBack && me) {
        // The end point is renewed each frame so that the bullet follows an owner who moves.
        // journeyLength keeps its value from the start of the curve.
        B.Pos3 = XY(BodyPosition(me));
        CurveStep(along(0.95f));
        const eng::Vec3 body = BodyPosition(me);
        const float x = tr.Position().x;
        // For an owner facing right the bullet comes back from larger x, so it has arrived once
        // its x is below the body's; facing left it is the reverse.
        const bool passed = me->isFacingRight ? x < body.x : x > body.x;
        if (passed || std::fabs(tr.Position().y - body.y) > kStrayMargin) {
            // Keeps StepMove from running again during the short delay before the despawn.
            S.CheckMove.isMove = false;
            tr.SetPosition(body);
            ReloadStateIde();
            return;
        }
    } else if (isMoveBezierForce && me) {
        // This curve has no arrival test; it ends by straying in height here, through OffViewTest,
        // or by another step's removal.
        CurveStep(along(0.2f));
        if (std::fabs(tr.Position().y - BodyPosition(me).y) > kStrayMargin) {
            S.CheckMove.isMove = false;
            ReloadStateIde();
            return;
        }
    } else {
        // A fixed direction wins over the bullet's own axes. Without one it goes along its down
        // axis for isMoveAmplitudeY, and otherwise along its right axis.
        eng::Vec3 dir = S.CheckMoveDirection.isMoveDirection ? B.moveDirection
                        : S.CheckMove.isMoveAmplitudeY       ? tr.Up() * -1.f
                                                             : tr.Right();
        tr.SetPosition(tr.Position() + dir * (eng::Time::Delta() * speed));
    }
    // The ground counts as reached at y = -1 or lower, and mLanded lets that happen only once.
    if (S.CheckBulletExplosionOnGround.isBulletExplosionOnGround && !mLanded && tr.Position().y <= -1) Land();
    OffViewTest();
}

void UltimateSkillBulletMove::Land() {
    mLanded = true;
    UltimateCheckStateManager& S = CheckStateManager;
    const UltimateCheckBulletExplosionOnGround& g = S.CheckBulletExplosionOnGround;
    framework::CorvalisBaseAnimator* anim = skeletonAnim.Get();
    // An empty name and an animation without length both count as no animation. Waiting for such a
    // one to complete could leave the bullet in place, so a timed removal is used.
    const bool hasAnimation = anim && !g.nameAnimExplosion.empty() && anim->GetAnimDuration(g.nameAnimExplosion) > 0;
    if (hasAnimation) {
        anim->Play(g.nameAnimExplosion, g.isLoop, true);
        trackEntry = TrackZero();
        // Hands the removal to OnComplete, which now waits for the explosion to finish. The
        // connection may already exist from SetUpBullet, in which case the new name is enough.
        mRemoveOnComplete = g.nameAnimExplosion;
        if (!mCompleteConnection)
            mCompleteConnection =
                anim->onAnimCompleteCallback.Connect([this](const std::string& name) { OnComplete(name); });
    } else {
        // No explosion to wait for: the blast still goes.
        Remove(explosionFallbackTime);
    }
    // Taken from the collider itself, so SetHitShape always gets a matching flag. For a circle,
    // the x of the explosion size serves as the radius.
    const bool circle = dynamic_cast<eng::CircleCollider2D*>(collider2D.Get()) != nullptr;
    SetHitShape(circle, g.explosionColliderSize, g.explosionColliderSize.x, g.explosionColliderOffset);
    S.CheckMove.isMove = false;
    // StepHitTest runs after StepMove, so the blast can already strike in the frame of landing.
    S.CheckBasicState.isCheckHit = true;
    if (eng::Transform* ex = GetTransform().Find("Explosion")) ex->Object().SetActive(true);
}

void UltimateSkillBulletMove::OffViewTest() {
    float& t = CheckTimeDelta.timeDeltaToReloadStateId;
    t += eng::Time::Delta();
    // The timer is not reset here, so once the first second has passed the test runs on each
    // moving frame.
    if (t < kOffViewAfter || mEnded) return;
    BaseCharacter* me = owner.Get();
    const eng::Vec3 p = GetTransform().Position();
    bool away = me && std::fabs(p.y - BodyPosition(me).y) > kStrayMargin;
    float left = 0, right = 0;
    // With known view edges only x is compared: a right edge at 600 ends the bullet beyond 900.
    // Without them the general view test is used.
    if (control::ViewEdges(left, right)) away = away || p.x > right + kStrayMargin || p.x < left - kStrayMargin;
    else away = away || IsFarOutsideView(p, kStrayMargin);
    if (away) ReloadStateIde();
}

// ---- hits ---------------------------------------------------------------------------------------

void UltimateSkillBulletMove::StopAt(size_t index) {
    BaseCharacter* me = owner.Get();
    const UltimateCheckSoundAndHitData& sh = CheckStateManager.CheckSoundAndHitData;
    // Shows the contact effect without calling OnGetHit. Movement and hit test are switched off so
    // that the bullet rests for the 0.1 seconds before it goes.
    if (me)
        SpawnPrefabsHitFX::SpawnHitFX(me, hitHard, raycastHit, index, sh.normalAmplitude, sh.normalDuration,
                                      hitSoundNormal, false, true, true);
    CheckStateManager.CheckMove.isMove = false;
    CheckStateManager.CheckBasicState.isCheckHit = false;
    Remove(0.1f);
}

void UltimateSkillBulletMove::FollowUp(bool singleHit) {
    const UltimateCheckStateManager& S = CheckStateManager;
    const UltimateCheckBasicState& B = S.CheckBasicState;
    // A follow-up curve comes before any removal, and a return wins if both curves are set.
    if (S.CheckMoveBezierReturnBack.isMoveBezierReturnBack) {
        ReturnBackBezier();
        return;
    }
    if (S.CheckMoveBezierForce.isMoveBezierForce) {
        ForceBezier();
        return;
    }
    BaseCharacter* me = owner.Get();
    if (!singleHit) {
        if (!S.CheckBulletExplosionOnGround.isBulletExplosionOnGround && B.isHideMove && me)
            me->CheckOwnerEvent.eventHideCharacter.Raise();
        // After the closing hit of a series a wave beam goes even when it may move through
        // fighters; other bullets stay only if isMoveThrough is set.
        if (S.CheckWaveBeam.isWaveBeam || !B.isMoveThrough) Remove();
        return;
    }
    // These bullets outlive the hit: a delayed one waits for StepDelayHit, an exploding one for
    // its animation or fallback time, and one that moves through flies on.
    if (S.CheckDelayHit.isDelayHit || S.CheckBulletExplosionOnGround.isBulletExplosionOnGround || B.isMoveThrough) return;
    if (me && me->CheckOwnerEvent.eventHideCharacter && B.isHideMove && B.isFinalHit) {
        me->CheckOwnerEvent.eventHideCharacter.Raise();
        return;
    }
    Remove();
}

void UltimateSkillBulletMove::StartCurveAfterHit(eng::Vec2 from, eng::Vec2 towards, float percent, eng::Vec2 rangeY,
                                                 eng::Vec2 to, float timeScale, bool back) {
    UltimateCheckStateManager& S = CheckStateManager;
    UltimateCheckBasicState& B = S.CheckBasicState;
    startTime = float(eng::Time::GameTime());
    B.Pos1 = from;
    // The control point is built from the bullet's present position, not from the given start, and
    // its y is then replaced by the drawn height.
    B.Pos2 = (XY(GetTransform().Position()) + towards) * percent;
    B.Pos2.y = Draw(rangeY);
    B.Pos3 = to;
    journeyLength = (B.Pos3 - B.Pos1).Length();
    // Multiplies the speed already in use, so the factor builds on earlier changes instead of
    // replacing them.
    if (framework::CorvalisBaseAnimator* anim = skeletonAnim.Get()) anim->playSpeed(anim->playSpeed() * timeScale);
    // Exactly one of the two is on afterwards, which is how StepMove picks the curve.
    isMoveBezierReturnBack = back;
    isMoveBezierForce = !back;
    // A bullet on a force curve is no longer stopped by ki blasts in the hit test, whereas a
    // returning one keeps its normal-move handling.
    if (!back) currentIsNormalMove = false;
    // Set again because a delayed hit may have stopped the movement before this point.
    S.CheckMove.isMove = true;
    // Code that looks for BeamTag or KiBlast::Tag no longer matches this bullet on its way after
    // the hit.
    Owner().SetTag("Untagged");
}

void UltimateSkillBulletMove::ReturnBackBezier() {
    BaseCharacter* me = owner.Get();
    if (!me) return;
    BaseCharacter* op = Opp();
    const UltimateCheckMoveBezierReturnBack& r = CheckStateManager.CheckMoveBezierReturnBack;
    const eng::Vec2 home = XY(BodyPosition(me));
    // Starts from the opponent's body, or from the bullet's own place when there is no opponent.
    StartCurveAfterHit(op ? XY(BodyPosition(op)) : XY(GetTransform().Position()), home, r.percentMoveBezierDistancePos2,
                       r.MinMaxBezierPosY, home, r.timeScaleAnim, true);
}

void UltimateSkillBulletMove::ForceBezier() {
    BaseCharacter* me = owner.Get();
    BaseCharacter* op = Opp();
    if (!me || !op) return;
    const UltimateCheckMoveBezierForce& r = CheckStateManager.CheckMoveBezierForce;
    const eng::Vec2 target = XY(BodyPosition(op));
    // The end lies against the owner's facing: with the target at x 100 and a distance of 30 it is
    // 70 facing right and 130 facing left. Since the curve starts at the target, journeyLength
    // equals the size of that distance.
    const eng::Vec2 past{target.x + (me->isFacingRight ? -r.forceDistanceEnemy : r.forceDistanceEnemy), target.y};
    StartCurveAfterHit(target, target, r.percentMoveBezierDistancePos2, r.MinMaxBezierPosY, past, r.timeScaleAnim, false);
}

void UltimateSkillBulletMove::StepHitTest() {
    BaseCharacter* me = owner.Get();
    eng::Collider2D* shape = collider2D.Get();
    if (!me || !shape) return;
    UltimateCheckStateManager& S = CheckStateManager;
    UltimateCheckBasicState& B = S.CheckBasicState;
    const UltimateCheckSoundAndHitData& sh = S.CheckSoundAndHitData;
    UltimateCheckMultiHit& multi = S.CheckMultiHit;
    UltimateCheckMove& move = S.CheckMove;
    raycastHit.clear();
    // A rotating bullet strikes along a ray on its right axis. Others use a box cast of zero
    // distance, which tests just the area of the collider's bounds, turned by the angle of the
    // owner's body.
    if (S.CheckRotateAngle.isRotateAngle) {
        const eng::Vec3 r = GetTransform().Right();
        eng::Physics2D::RaycastAll(XY(GetTransform().Position()), {r.x, r.y}, kRayLength, targetMask, raycastHit);
    } else {
        const eng::Bounds2D bounds = shape->Bounds();
        const float angle = me->bodyTrans ? me->bodyTrans->GetTransform().EulerZ() : 0;
        eng::Physics2D::BoxCastAll(bounds.center, bounds.size, angle, {0, 0}, 0, targetMask, raycastHit);
    }
    // The conditions are checked again for each contact because a hit can switch the test off or
    // remove the bullet, and later contacts must then be left alone.
    for (size_t i = 0; i < raycastHit.size() && B.isCheckHit && !mGone; ++i) {
        const SortedHit hit = SortHit(*this, raycastHit[i]);
        if (hit.kind == HitKind::Skip) continue;
        // Energy contacts.
        if (currentIsNormalMove && (hit.kind == HitKind::KiBlast || hit.kind == HitKind::Beam)) {
            StopAt(i);
            return;
        }
        // Outside normal moves only a beam stops the bullet; ki blasts are skipped further down.
        // Here ReloadStateIde also informs the owner, and its own delayed removal is dropped
        // because StopAt has already asked for one.
        if (!currentIsNormalMove && hit.kind == HitKind::Beam && !B.isBulletOfCombat) {
            StopAt(i);
            ReloadStateIde();
            return;
        }
        if (hit.kind != HitKind::Fighter) continue;
        BaseCharacter* E = hit.fighter;
        const eng::Vec3 at{raycastHit[i].point.x, raycastHit[i].point.y, 0};
        if (!B.isTurnSkeleTimeScale) {
            if (framework::CorvalisBaseAnimator* a = skeletonEnemy.Get()) a->SetTimeScale(1);
            B.isTurnSkeleTimeScale = true;
        }
        // Cleared after the event, so the owner hears of the first contact only.
        if (B.isBulletCheckHitEnemyControl) {
            me->CheckOwnerEvent.eventCheckHitEnemy.Raise();
            B.isBulletCheckHitEnemyControl = false;
        }
        // Attaches the bullet to the fighter so that it is carried along while StepDelayHit
        // counts. isPlayAnimDelayHit both starts that count and keeps this block from running
        // twice.
        if (currentDelayHit && !B.isPlayAnimDelayHit) {
            move.isMove = false;
            GetTransform().SetParent(&E->GetTransform(), true);
            shape->SetOffset(shape->Offset() + eng::Vec2{0.3f, 0});
            ++cacheFlyIndex;
            IsNextPhase(cacheFlyIndex, CheckTimeDelta.timeDeltaToHitCombatMultiEnemy, B.isNextActionDelayHit);
            B.isPlayAnimDelayHit = true;
        }
        if (multi.isMultiHit) {
            if (currentFinalHit) {
                E->OnGetHit(hitHard, at);
                SpawnPrefabsHitFX::SpawnHitFX(me, hitHard, raycastHit, i, sh.hardAmplitude, sh.hardDuration, hitSoundHard,
                                              isSpawnHitFxInEnemy, true, true);
                // Ends the series and the loop. It comes before FollowUp, which may start a curve,
                // so that the curve does not begin with the hit test still on.
                B.isCheckHit = false;
                move.currentMoveSpeed = move.moveSpeed;
                FollowUp(false);
            } else {
                // Done once, at the first contact: with moveSpeed 20 and percentMoveSlow 0.1 the
                // bullet creeps on at 2 while the repeated hits land.
                if (B.isMoveSlow) {
                    ++cacheCombatIndex;
                    IsNextPhase(cacheCombatIndex, CheckTimeDelta.timeDeltaToHitCombatEnemy, B.isNextActionMultiHit);
                    move.currentMoveSpeed = move.moveSpeed * multi.percentMoveSlow;
                    B.isMoveSlow = false;
                    if (!B.isMoveThrough)
                        if (eng::AnimationState* state = RigState()) state->SetEmptyAnimation(0, 0);
                }
                // Spaces the repeated hits: with timeToHit 0.2 a new one needs more than 0.2
                // seconds since the last. The time is kept per bullet, not per fighter.
                if (eng::Time::GameTime() - double(multi.lastHitTime) > double(multi.timeToHit)) {
                    multi.lastHitTime = float(eng::Time::GameTime());
                    E->OnGetHit(hitNormal, at);
                    SpawnPrefabsHitFX::SpawnHitFX(me, hitNormal, raycastHit, i, sh.normalAmplitude, sh.normalDuration,
                                                  hitSoundNormal, isSpawnHitFxInEnemy, true, true);
                }
            }
        } else {
            const bool delay = S.CheckDelayHit.isDelayHit;
            // A final hit uses the hard data, or the stun data when it is a delayed hit. A hit
            // that is not final uses the stun data if isStunHit is set, and the normal data
            // otherwise.
            const fighter::HitData& data =
                B.isFinalHit ? (delay ? hitStun : hitHard) : (B.isStunHit ? hitStun : hitNormal);
            E->OnGetHit(data, at);
            // A final hit whose hard entry is NORMAL_MOVE still shakes lightly, although its sound
            // is the hard one.
            const bool normalShake = !B.isFinalHit || hitHard.index == fighter::HitDataIndexName::NORMAL_MOVE;
            SpawnPrefabsHitFX::SpawnHitFX(me, data, raycastHit, i, normalShake ? sh.normalAmplitude : sh.hardAmplitude,
                                          normalShake ? sh.normalDuration : sh.hardDuration,
                                          B.isFinalHit ? hitSoundHard : hitSoundNormal, isSpawnHitFxInEnemy, true, true);
            // Allows a single strike. Only StepDelayHit or Land turns the test on again within
            // this flight.
            B.isCheckHit = false;
            move.currentMoveSpeed = move.moveSpeed;
            FollowUp(true);
        }
        // A dead fighter ends the bullet at once, even if it could move through or FollowUp has
        // just started a curve.
        if (E->isDead()) {
            B.isCheckHit = false;
            Remove();
            move.currentMoveSpeed = move.moveSpeed;
        }
    }
}

// ---- animation, rotation, timers ----------------------------------------------------------------

void UltimateSkillBulletMove::StepAnimList() {
    UltimateCheckStateManager& S = CheckStateManager;
    UltimateCheckBasicState& B = S.CheckBasicState;
    const int n = int(S.CheckNameAnims.size());
    float& t = CheckTimeDelta.timeDeltaToAnimOnComplete;
    t += eng::Time::Delta();
    int& i = cacheAnimPhaseIndex;
    // An empty list or an index outside it just stops the stepping; the bullet is not removed for
    // it.
    if (n == 0 || i < 0 || i >= n) {
        B.isPlayAnim = false;
        return;
    }
    // The entry is held for its length plus an extra pause: 1.2 + 0.3 gives 1.5 seconds.
    const float d = S.CheckNameAnims[size_t(i)].durationOfAnim + S.CheckNameAnims[size_t(i)].plusTimeOnCompleteUltimateSkill;
    if (t < d) return;
    // The end of the last entry is the end of the bullet.
    if (i >= n - 1) {
        B.isPlayAnim = false;
        Remove();
        t = 0;
        return;
    }
    ++i;
    if (B.isHoleToSpawnBullet) GetTransform().SetParent(nullptr, true);
    const UltimateCheckNameAnim& a = S.CheckNameAnims[size_t(i)];
    if (framework::CorvalisBaseAnimator* anim = skeletonAnim.Get()) anim->Play(a.nameAnim, a.isLoop, true);
    trackEntry = TrackZero();
    // Starts the next entry from zero; time beyond the previous entry's end is not carried over.
    t = 0;
}

void UltimateSkillBulletMove::StepRotate() {
    // One rotation tween at a time: a running one is kept, a finished one is not restarted
    // every frame.
    if (mRotateTween.IsActive()) return;
    BaseCharacter* me = owner.Get();
    const UltimateCheckRotateAngle& rot = CheckStateManager.CheckRotateAngle;
    const float to = me && !me->isFacingRight ? 180.f : 0.f;
    // The remainder brings the difference into -180 to 180, so 360 and 0 count as the same angle.
    // A looping rotation starts even when the angle already fits, since it has to keep swinging.
    if (std::fabs(std::remainder(GetTransform().EulerZ() - to, 360.f)) < 0.01f && !rot.isTGLoops) return;
    mRotateTween = eng::Tween::RotateZ(GetTransform(), to, rot.durationRotateAngle).SetEase(eng::Ease::Linear);
    // A count of -1 repeats without end, back and forth, until OnDestroyed kills the tween.
    if (rot.isTGLoops) mRotateTween.SetLoops(-1, eng::LoopType::Yoyo);
}

void UltimateSkillBulletMove::StepWaveBeam() {
    float& t = CheckTimeDelta.timeDeltaToFlyMove;
    t += eng::Time::Delta();
    // The beam's life is measured by this timer alone, whether or not it has hit something.
    if (t >= CheckStateManager.CheckWaveBeam.durationToWaveBeam) {
        Remove();
        t = 0;
    }
}

void UltimateSkillBulletMove::StepCombat() {
    const UltimateCheckCombatEnemy& c = CheckStateManager.CheckCombatEnemy;
    // A true result means the timed hits are finished, and OnFrame then stops calling this step.
    if (StepTimedHits(c.timeToCombatEnemy, c.IndexToStunHit, CheckTimeDelta.timeDeltaToHitCombatEnemy, cacheTeleportIndex,
                      CheckStateManager.CheckBasicState))
        isCombatEnemy = false;
}

void UltimateSkillBulletMove::StepSpawnBullets() {
    BaseCharacter* me = owner.Get();
    if (!me) return;
    auto& entries = CheckStateManager.CheckSpawnBullet.bullet;
    float& t = CheckTimeDelta.timeDeltaToSpawnBullet;
    int& k = cacheBulletIndex;
    t += eng::Time::Delta();
    // Only the entry at the index is looked at, one per frame. Entries therefore need rising
    // times: with 0.5 before 0.3, the second waits for the first and comes a frame later.
    if (k >= 0 && size_t(k) < entries.size() && t >= entries[size_t(k)].projectile.timeCreate) {
        UltimateSkillBulletMoveState& e = entries[size_t(k)];
        // The new bullet gets its step set in the same call that spawns it, before this function
        // goes on.
        HandOverTo(SpawnPrefabsHitFX::SpawnProjectilesFX(me, e.projectile, GetTransform(),
                                                         e.CheckStateManager.CheckMoveModeBird.isMoveModeBird, false,
                                                         0, false, false, 0, 0),
                   e.CheckStateManager);
        ++k;
    }
    // Also covers an empty list. Timer and index are rewound so that a later set starts from its
    // first bullet.
    if (size_t(k) >= entries.size()) {
        isSpawnBullet = false;
        t = 0;
        k = 0;
    }
}

void UltimateSkillBulletMove::CheckGone() {
    // An earlier step may have removed the bullet in this frame, and the owner's events should not
    // follow that.
    if (mGone) return;
    UltimateCheckStateManager& S = CheckStateManager;
    UltimateCheckBasicState& B = S.CheckBasicState;
    BaseCharacter* op = Opp();
    // A dead opponent ends the bullet whatever its mode, before the owner's own state is looked
    // at.
    if (op && op->isDead()) {
        SetTrail(false);
        B.isCheckHit = false;
        Remove();
        S.CheckMove.currentMoveSpeed = S.CheckMove.moveSpeed;
        return;
    }
    BaseCharacter* me = owner.Get();
    if (!OwnerStruck(me)) return;
    SetTrail(false);
    if (B.isHideMove) me->CheckOwnerEvent.eventHideCharacter.Raise();
    // When the owner is struck only a wave beam is cut off; other bullets lose their trail but fly
    // on.
    if (S.CheckWaveBeam.isWaveBeam) {
        if (me->IsAssistUltimateSkillState()) me->IsAssistUltimateSkillState(false);
        B.isHitOnEnemy = false;
        Remove();
    }
}

}  // namespace skills
