/*
 * A rush is a small state machine kept in currentStep: -1 winds up, 0 runs, 1 strikes. While
 * running, OnFrame casts a ray ahead of the owner and passes what it meets to Contact, which deals
 * the opening hit, then calls BeginStrike for the animation and ScheduleHits for the delayed
 * blows. StrikeEnded or OnMiss closes the move, and each kind of rush supplies its own version of
 * these hooks. The delayed blows are coroutines that look up the owner and its hit entries when
 * they fire, not when they are scheduled. OnDestroyed takes back what a rush may leave behind: the
 * animation callback, the kept projectiles and a switched-off body collider.
 */
#include "skills/RushSkillControl.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/skeleton/Rig.h"
#include "fighter/AnimationIndex.h"
#include "fighter/BaseCharacter.h"
#include "fighter/FighterParts.h"
#include "fighter/FighterPhysicController.h"
#include "framework/CorvalisSkeletonAnimator.h"
#include "skills/ControlSupport.h"

namespace skills {

using fighter::BaseCharacter;
using fighter::HitData;
using fighter::HitDataIndexName;

namespace {
// Where the dust of a running fighter rises, below its centre.
constexpr float kFeet = -10;
}  // namespace

// ---- the shared mechanism -----------------------------------------------------------------------

void RushControlBase::SetHitDataIndex(HitDataIndexName hitNormalIndex, HitDataIndexName hitHardIndex) {
    // Must follow StartSkill: StartRush sets both indices back to the ultimate entries.
    // SpawnProjectile keeps that order for the skills it launches.
    mNormalIndex = hitNormalIndex;
    mHardIndex = hitHardIndex;
}

// The pointer leads into the owner's own table, so a write through it lasts beyond this rush. It
// is null without an owner, which callers have to check.
HitData* RushControlBase::hitNormal() const {
    BaseCharacter* me = owner.Get();
    return me ? me->GetHitData(mNormalIndex) : nullptr;
}

HitData* RushControlBase::hitHard() const {
    BaseCharacter* me = owner.Get();
    return me ? me->GetHitData(mHardIndex) : nullptr;
}

void RushControlBase::StartRush(BaseCharacter* ownerCharacter) {
    BaseSkill::StartSkill(ownerCharacter);
    mNormalIndex = HitDataIndexName::ULTIMATE_MOVE_1;
    mHardIndex = HitDataIndexName::ULTIMATE_MOVE_0;
    mTimer = 0;
    // Both fighters at the same x would give no direction at all: the facing decides then.
    const eng::Vec2 d = ownerCharacter ? ownerCharacter->GetSpawnDirection() : eng::Vec2{1, 0};
    moveDirection = {d.x, 0, 0};
}

// Step -1 keeps OnFrame from running or striking until OnAnimComplete moves it to 0. With no
// wind-up animation the run starts at once and no callback is needed.
void RushControlBase::StartWithWindUp(const std::string& windUp, const std::string& run) {
    BaseCharacter* me = owner.Get();
    currentStep = 0;
    if (!me) return;
    if (windUp.empty()) {
        me->PlayAnimation(run, true, false);
        return;
    }
    currentStep = -1;
    me->PlayAnimation(windUp, false, true);
    ListenForCompletion();
}

void RushControlBase::ListenForCompletion() {
    // One connection serves the whole life of the controller; a second one would call
    // OnAnimComplete twice for each animation.
    if (mCompletion) return;
    BaseCharacter* me = owner.Get();
    framework::CorvalisBaseAnimator* a = me ? me->Animator() : nullptr;
    if (!a) return;
    // The handler holds this controller alone (small enough to stay inside the handler, so no
    // allocation): OnDestroyed removes it before the controller goes.
    mCompletion = a->onAnimCompleteCallback.Connect([this](const std::string& name) {
        // An animation may still complete between the destroy request and OnDestroyed; that event
        // is dropped.
        if (!Owner().DestroyRequested()) OnAnimComplete(name);
    });
    // OnDestroyed must disconnect from this same animator, so it is remembered here and not looked
    // up through the owner again.
    mCompletionSource = a;
}

// mBodyOff records that this rush turned the collider off, so OnDestroyed restores it only in that
// case.
void RushControlBase::SwitchBodyOff() {
    control::SetBodyCollider(owner.Get(), false);
    mBodyOff = true;
}

void RushControlBase::SwitchBodyOn() {
    control::SetBodyCollider(owner.Get(), true);
    mBodyOff = false;
}

void RushControlBase::After(eng::Routine blow) {
    // An inactive controller drops the blow; it is not kept for later.
    if (!Owner().ActiveInHierarchy()) return;
    StartRoutine(std::move(blow));
}

// The parameters are taken by value because the coroutine outlives its caller: a reference to a
// caller's local would dangle after the first wait. A main record with a template launches a
// projectile in place of the direct hit, and the body collider is then left alone.
eng::Routine RushControlBase::MainBlow(float delay, eng::Ref<BaseCharacter> target, eng::Vec3 point,
                                       fighter::Projectile main, float amplitude, float duration, bool bodyOn) {
    co_await eng::WaitSeconds{delay};
    if (!main.prefab.empty()) {
        SpawnProjectile(main);
        co_return;
    }
    DirectHit(target, hitHard(), point, amplitude, duration);
    // Tested after the hit, so a blow that kills leaves the collider off until the strike ends.
    if (bodyOn && target && !target->isDead()) SwitchBodyOn();
}

// Either repeats the main projectile or deals the normal entry directly; the blow's own record
// gives only the delay and that choice.
eng::Routine RushControlBase::FollowUpBlow(float delay, eng::Ref<BaseCharacter> target, eng::Vec3 point,
                                           fighter::Projectile main, bool copyOfMain, float amplitude,
                                           float duration) {
    co_await eng::WaitSeconds{delay};
    if (copyOfMain) SpawnProjectile(main);
    else DirectHit(target, hitNormal(), point, amplitude, duration);
}

eng::Routine RushControlBase::SpawnAfter(float delay, fighter::Projectile record, bool spawn) {
    co_await eng::WaitSeconds{delay};
    if (spawn) SpawnProjectile(record);
}

BaseCharacter* RushControlBase::Runner() const { return owner.Get(); }

void RushControlBase::Advance() {
    BaseCharacter* me = owner.Get();
    if (!me || !me->physicHandler) return;
    // Movement is horizontal only and goes through the physics handler. At DashSpeed 600 and a
    // frame of 0.02 s, a direction of 1 moves the owner 12 units.
    me->physicHandler->Move({moveDirection.x * Rush().DashSpeed * eng::Time::Delta(), 0});
}

void RushControlBase::OnFrame() {
    BaseCharacter* me = owner.Get();
    if (!IsStarted() || !me || Owner().DestroyRequested()) return;
    UpdateDust();
    if (currentStep == 0) {
        RushSettings& s = Rush();
        const float dt = eng::Time::Delta();
        // A DashTime of 0 or less means no time limit. With 0.5 and frames of 0.2 s the timer
        // reads 0, 0.2, 0.4 and 0.6, so the miss comes on the fourth frame.
        if (s.DashTime > 0 && mTimer >= s.DashTime) {
            OnMiss();
            mTimer += dt;
            return;
        }
        const eng::Vec3 p = me->GetTransform().Position();
        // The cast below is skipped when DetectOffset is not positive; without the clear, an
        // earlier frame's hits would count again.
        mHits.clear();
        if (s.DetectOffset > 0)
            eng::Physics2D::RaycastAll({p.x, p.y}, {moveDirection.x, 0}, s.DetectOffset, me->opMask, mHits);
        if (!mHits.empty()) {
            // A fighter is two colliders at the same place: its hit box decides when the ray meets both.
            const eng::RaycastHit2D* hit = &mHits.front();
            for (const eng::RaycastHit2D& h : mHits)
                if (eng::Collider2D* c = h.collider.Get(); c && c->Owner().Get<fighter::HitboxArea>()) {
                    hit = &h;
                    break;
                }
            // The owner doesn't advance in a frame where the ray met something, whether or not the
            // contact counts.
            if (Contact(*hit)) mTimer += dt;
            return;
        }
        Advance();
        // Checked after the move, so it judges the position just reached.
        if (control::PastScreenBound(me->GetTransform().Position().x, moveDirection.x)) OnMiss();
        mTimer += dt;
    } else if (currentStep == 1) {
        if (me->AnimatorNormalizedTime() >= 1) StrikeEnded();
    }
}

// Returns true when the strike begins. A collider without a hit box deals no damage here and
// stands for the opponent, who must then already be in a hit state for the contact to count.
bool RushControlBase::Contact(const eng::RaycastHit2D& hit) {
    BaseCharacter* me = owner.Get();
    BaseCharacter* struck = me->Opponent();
    const eng::Vec3 point{hit.point.x, hit.point.y, 0};
    eng::Collider2D* c = hit.collider.Get();
    if (auto* area = c ? c->Owner().Get<fighter::HitboxArea>() : nullptr) {
        struck = area->parent.Get();
        if (HitData* n = hitNormal()) {
            // The change is made in the owner's own table and stays for the rest of the fight.
            if (Rush().BrokenAtFirst && n->hitType == fighter::HitType::Normal) n->hitType = fighter::HitType::Broken;
            if (struck) {
                // The copy keeps the blow that is dealt and the one that is shown the same, even
                // if the table entry changes in between.
                const HitData dealt = *n;
                struck->OnGetHit(dealt, point);
                control::ShowHit(me, dealt, point);
            }
        }
    }
    // Dealing the hit is not enough: if it doesn't leave the fighter in a hit state, the rush
    // counts as a miss.
    if (!struck || !control::InHitState(struck)) {
        OnMiss();
        return false;
    }
    // The order matters. Completion handlers test for step 1, so it is set before any strike
    // animation starts, and BeginStrike may choose the combo that ScheduleHits then reads.
    currentStep = 1;
    BeginStrike();
    ScheduleHits(struck, point);
    return true;
}

void RushControlBase::DirectHit(const eng::Ref<BaseCharacter>& struck, HitData* hit, eng::Vec3 point,
                                float amplitude, float duration) {
    BaseCharacter* target = struck.Get();
    BaseCharacter* me = owner.Get();
    // Checked when the blow lands, since the target may have died during the delay.
    if (!target || target->isDead() || !hit || !me) return;
    const HitData dealt = *hit;
    target->OnGetHit(dealt, point);
    // The blow shows where the struck fighter is now (it may have been pushed since the contact).
    control::ShowHit(me, dealt, control::BodyCentre(target), amplitude, duration);
}

// All delays start together at the contact and don't add up: a main blow at 0.3 s and an entry at
// 0.5 s land 0.2 s apart.
void RushControlBase::ScheduleDirectHits(BaseCharacter* struck, eng::Vec3 point, const fighter::Projectile& main,
                                         float bigAmplitude, float bigDuration, float normalAmplitude,
                                         float normalDuration, bool bodyOnAtMainHit) {
    const eng::Ref<BaseCharacter> target(struck);
    After(MainBlow(main.timeCreate, target, point, main, bigAmplitude, bigDuration, bodyOnAtMainHit));
    // An entry's own template only says "another copy of the main object".
    for (const fighter::Projectile& entry : Rush().AdditionNormalDamageObject)
        After(FollowUpBlow(entry.timeCreate, target, point, main, !entry.prefab.empty(), normalAmplitude,
                           normalDuration));
}

void RushControlBase::SpawnProjectile(const fighter::Projectile& record) {
    BaseCharacter* me = owner.Get();
    if (!me) return;
    // The direction is read at launch, so it can differ from moveDirection, which was fixed when
    // the rush began.
    const eng::Vec2 d = me->GetSpawnDirection();
    eng::Transform* t = control::SpawnRecord(me, record, {d.x, d.y, 0}, bulletList);
    if (BaseSkill* s = control::SkillOf(t)) {
        s->StartSkill(me);
        s->SetHitDataIndex(mNormalIndex, mHardIndex);
    }
}

void RushControlBase::UpdateDust() {
    // The child is searched for once; the flag stops an object without dust from repeating the
    // search every frame.
    if (!mDustLooked) {
        mDustLooked = true;
        if (eng::Transform* d = GetTransform().Find("Dust")) mDust = d->Object().Get<eng::ParticleEmitter>();
    }
    eng::ParticleEmitter* dust = mDust.Get();
    BaseCharacter* runner = Runner();
    if (!dust || !runner) return;
    const bool running = currentStep == 0;
    if (running) {
        const eng::Vec3 p = runner->GetTransform().Position();
        dust->GetTransform().SetPosition({p.x, p.y + kFeet, p.z});
        // The dust faces against the run, so it trails behind the runner.
        BaseSkill::FaceAlong(dust->GetTransform(), {-moveDirection.x * RunSign(), 0, 0});
    }
    if (running && !dust->IsPlaying()) dust->Play();
    else if (!running && dust->IsPlaying()) dust->Stop();
}

// The callback goes first because its handler holds a bare pointer to this controller. A dead
// owner's body collider stays off.
void RushControlBase::OnDestroyed() {
    if (framework::CorvalisBaseAnimator* a =
            dynamic_cast<framework::CorvalisBaseAnimator*>(mCompletionSource.Get()))
        a->onAnimCompleteCallback.Disconnect(mCompletion);
    mCompletion = 0;
    BaseCharacter* me = owner.Get();
    control::DestroyKept(me, bulletList);
    if (mBodyOff && me && !me->isDead()) control::SetBodyCollider(me, true);
    mBodyOff = false;
    BaseSkill::OnDestroyed();
}

// ---- run and hit --------------------------------------------------------------------------------

void RunAndHitSkillControl::StartSkill(BaseCharacter* ownerCharacter) {
    // This rush has no wind-up: it runs from the first frame with PrepareAnim playing. The body
    // collider stays off until the main direct hit, the end of the strike or a miss turns it on.
    StartRush(ownerCharacter);
    SwitchBodyOff();
    currentStep = 0;
    if (ownerCharacter && !PrepareAnim.empty()) ownerCharacter->PlayAnimation(PrepareAnim, true, false);
}

// Here DashAnim opens the strike and SkillAnim follows it; in the other two rushes DashAnim
// belongs to the run.
void RunAndHitSkillControl::OnAnimComplete(const std::string& name) {
    BaseCharacter* me = owner.Get();
    if (me && currentStep == 1 && name == DashAnim && !SkillAnim.empty()) me->PlayAnimation(SkillAnim, false, true);
}

void RunAndHitSkillControl::BeginStrike() {
    if (BaseCharacter* me = owner.Get()) me->PlayAnimation(DashAnim, false, true);
    // Connected only now because, without a wind-up, nothing earlier in this rush needed the
    // callback.
    ListenForCompletion();
}

void RunAndHitSkillControl::ScheduleHits(BaseCharacter* struck, eng::Vec3 point) {
    ScheduleDirectHits(struck, point, DamageObject, amplitudeBigHit, durationBigHit, amplitudeNormalHit,
                       durationNormalHit, true);
}

void RunAndHitSkillControl::StrikeEnded() {
    SwitchBodyOn();
    control::SendEnd(owner.Get(), skillId, false, true);
}

void RunAndHitSkillControl::OnMiss() {
    SwitchBodyOn();
    control::SendEnd(owner.Get(), skillId, true, true);
}

// ---- run and teleport ---------------------------------------------------------------------------

void RunAndTeleportSkillControl::StartSkill(BaseCharacter* ownerCharacter) {
    StartRush(ownerCharacter);
    mFinalStarted = false;
    StartWithWindUp(PrepareAnim, DashAnim);
}

void RunAndTeleportSkillControl::OnAnimComplete(const std::string& name) {
    // Only the wind-up's own completion moves the step on (the strike may reuse its animation).
    if (currentStep != -1 || name != PrepareAnim) return;
    currentStep = 0;
    if (BaseCharacter* me = owner.Get(); me && !isEnemyMoveToPlayer) me->PlayAnimation(DashAnim, true, false);
}

void RunAndTeleportSkillControl::BeginStrike() { StartRoutine(PlayAnimSkill()); }

// The last argument is false because this rush never turns the body collider off.
void RunAndTeleportSkillControl::ScheduleHits(BaseCharacter* struck, eng::Vec3 point) {
    ScheduleDirectHits(struck, point, DamageObject, amplitudeBigHit, durationBigHit, amplitudeNormalHit,
                       durationNormalHit, false);
}

void RunAndTeleportSkillControl::StrikeEnded() {
    // The step stays 1, so OnFrame calls this on every frame once the animation is over; the flag
    // lets the final part start once.
    if (mFinalStarted) return;
    mFinalStarted = true;
    StartRoutine(PlayAnimSkillFinal());
}

void RunAndTeleportSkillControl::OnMiss() { control::SendEnd(owner.Get(), skillId, true, true); }

// Gives 0 when the owner, rig or current track is absent, so the waits built on it shrink to their
// fixed part.
float RunAndTeleportSkillControl::TrackZeroEnd() const {
    BaseCharacter* me = owner.Get();
    auto* anim = me ? dynamic_cast<framework::CorvalisSkeletonAnimator*>(me->Animator()) : nullptr;
    eng::Rig* rig = anim ? anim->SkeletionAni() : nullptr;
    const eng::TrackEntry* e = rig && rig->State() ? rig->State()->GetCurrent(0) : nullptr;
    return e ? e->animationEnd : 0;
}

eng::Routine RunAndTeleportSkillControl::PlayAnimSkill() {
    if (BaseCharacter* me = owner.Get()) me->PlayAnimation(SkillAnim, false, true);
    // Read after PlayAnimation, so that track 0 already holds the new animation and not the one
    // before it.
    co_await eng::WaitSeconds{TrackZeroEnd()};
    // The fighters are looked up again because either may have gone during the wait.
    BaseCharacter* me = owner.Get();
    BaseCharacter* op = me ? me->Opponent() : nullptr;
    if (!op || !me->physicHandler) co_return;
    const float sign = me->GetSpawnDirection().x;
    // The sign mirrors the whole offset, y included. With the opponent at x 100 and an offset of
    // 40, a sign of 1 gives 140 and -1 gives 60.
    const eng::Vec3 target = op->GetTransform().Position() + TargetPosition * sign;
    control::Flash(me, control::BodyCentre(me));
    me->physicHandler->Teleport({target.x, target.y});
    // The second flash adds the body centre's height above the owner's position to the target, so
    // it appears at the body and not at the feet.
    control::Flash(me, {target.x, target.y + (control::BodyCentre(me).y - me->GetTransform().Position().y), 0});
    me->PlaySound(core::SoundIndex::TELEPORT);
}

eng::Routine RunAndTeleportSkillControl::PlayAnimSkillFinal() {
    if (BaseCharacter* me = owner.Get()) me->PlayAnimation(SkillAnimFinal, false, true);
    // A final animation of 1.2 s ends the move after 1.5 s.
    co_await eng::WaitSeconds{TrackZeroEnd() + 0.3};
    control::SendEnd(owner.Get(), skillId, false, true);
}

// ---- dash and hit -------------------------------------------------------------------------------

HitData* DashAndHitSkillControl::hitStun() const {
    BaseCharacter* me = owner.Get();
    return me ? me->GetHitData(HitDataIndexName::DASH_ATK) : nullptr;
}

void DashAndHitSkillControl::StartSkill(BaseCharacter* ownerCharacter) {
    StartRush(ownerCharacter);
    StartWithWindUp(PrepareAnim, DashAnim);
}

void DashAndHitSkillControl::OnAnimComplete(const std::string& name) {
    if (currentStep != -1 || name != PrepareAnim) return;
    currentStep = 0;
    if (BaseCharacter* me = owner.Get(); me && !isEnemyMoveToPlayer) me->PlayAnimation(DashAnim, true, false);
}

// Index 0 alone counts as combo 1; any other animation drawn uses DamageObjectCombo2.
void DashAndHitSkillControl::BeginStrike() {
    const auto& combo = fighter::AnimationIndex::COMBO;
    const int i = eng::Runtime::Current().rng.Range(0, int(combo.size()));
    if (BaseCharacter* me = owner.Get()) me->PlayAnimation(combo[size_t(i)], false, true);
    isCombo1 = i == 0;
}

// Blows here are projectiles only. Each additional entry gives just its delay and, by having a
// template, asks for another copy of the main one; if the main record has no template, nothing is
// launched.
void DashAndHitSkillControl::ScheduleHits(BaseCharacter* /*struck*/, eng::Vec3 /*point*/) {
    const fighter::Projectile main = isCombo1 ? DamageObjectCombo1 : DamageObjectCombo2;
    After(SpawnAfter(main.timeCreate, main, !main.prefab.empty()));
    for (const fighter::Projectile& entry : AdditionNormalDamageObject)
        After(SpawnAfter(entry.timeCreate, main, !entry.prefab.empty() && !main.prefab.empty()));
}

void DashAndHitSkillControl::StrikeEnded() { control::SendEnd(owner.Get(), skillId, false, false); }

// A miss turns the DASH_ATK entry on the owner itself, where the other two rushes send the end of
// the move. Without that entry nothing happens.
void DashAndHitSkillControl::OnMiss() {
    BaseCharacter* me = owner.Get();
    HitData* stun = hitStun();
    if (!me || !stun) return;
    // The owner's own stun shows the whiff effect instead of the entry's hit effect.
    HitData dealt = *stun;
    // Written to the copy, so the table entry keeps its own effect for real hits.
    dealt.hitFx = nothingFx;
    const eng::Vec3 at = me->bodyTrans ? me->bodyTrans->GetTransform().Position() : me->GetTransform().Position();
    me->OnGetHit(dealt, at);
    control::ShowHit(me, dealt, at);
}

}  // namespace skills
