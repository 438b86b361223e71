/*
 * Spawns a list of records, each at its own time on a clock that runs while the skill has an
 * owner. OnFrame advances the clock and calls the subclass's SpawnProjectile for the records that
 * are due, then AfterClock. The thunder control drops its objects at the opponent while a tween
 * carries the owner along a path; the immune control fires from the owner, whose body collider is
 * off until the skill is destroyed.
 */
#include "skills/TimedSpawnControls.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "fighter/BaseCharacter.h"
#include "fighter/FighterPhysicController.h"
#include "framework/CorvalisSkeletonAnimator.h"
#include "framework/CorvalisSkeletonAutoAnim.h"
#include "framework/Utility.h"
#include "skills/ControlSupport.h"
#include "fighter/FighterEffectSpam.h"

namespace skills {

using fighter::BaseCharacter;

// ---- the clock ----------------------------------------------------------------------------------

void TimedSpawnControl::OnFrame() {
    // Without an owner (not started yet, or gone) nothing can be spawned for anyone.
    if (!owner || Owner().DestroyRequested()) return;
    const std::vector<fighter::Projectile>& records = Records();
    // The flags are sized on the first frame. A change in the number of records clears them all,
    // while the clock keeps its time.
    if (bulletSpammed.size() != records.size()) bulletSpammed.assign(records.size(), false);
    currentTime += eng::Time::Delta();
    for (size_t i = 0; i < records.size(); ++i) {
        // A record due at 0.5 spawns on the first frame that reaches it, say at 0.55. Several due
        // together spawn in list order, and the flag set before the call means a spawn that yields
        // nothing is not tried again.
        if (bulletSpammed[i] || currentTime < records[i].timeCreate) continue;
        bulletSpammed[i] = true;
        SpawnProjectile(records[i]);
    }
    AfterClock();
}

// ---- thunder ------------------------------------------------------------------------------------

void ThunderSkillControl::StartSkill(BaseCharacter* ownerCharacter) {
    BaseSkill::StartSkill(ownerCharacter);
    // Without move data the owner stays put, but the clock still spawns the records.
    if (!ownerCharacter || MoveData.empty()) return;
    eng::Transform& body = ownerCharacter->GetTransform();
    eng::Vec3 p = body.Position();
    moveSeq = eng::Tween::NewSequence();
    const eng::Ref<BaseCharacter> mover(ownerCharacter);
    for (const SequenceMoveData& m : MoveData) {
        // Offsets add up from the starting position: from x 10, offsets 5 and -3 give the targets
        // 15 and 12.
        p = p + m.MoveOffset;
        // The tween moves the transform directly, so the physics handler is told to refresh its
        // collision on each update.
        eng::TweenRef step = eng::Tween::Move(body, p, m.MoveTime).OnUpdate([mover] {
            if (BaseCharacter* f = mover.Get(); f && f->physicHandler) f->physicHandler->ForceUpdateCollision();
        });
        step.SetLink(ownerCharacter->Owner());
        if (m.DelayTime > 0) step.SetDelay(m.DelayTime);
        moveSeq.Append(step);
    }
    moveSeq.SetLink(ownerCharacter->Owner());
    moveSeq.Play();
    mMoving = true;
}

void ThunderSkillControl::SpawnProjectile(const fighter::Projectile& record) {
    BaseCharacter* me = owner.Get();
    BaseCharacter* op = me ? me->Opponent() : nullptr;
    if (!me || !op || !me->effectSpam || record.prefab.empty()) return;
    eng::Transform* t = me->effectSpam->SpawnPrefab(record.prefab);
    if (!t) return;
    const eng::Vec3 at = op->GetTransform().Position();
    // Height is measured from 0, not from the opponent: with the opponent at (40, 25) and an
    // offset of (0, 60), the object appears at (40, 60).
    t->SetPosition(eng::Vec3{at.x, 0, at.z} + record.offset);
    const eng::Vec2 d = me->GetSpawnDirection();
    BaseSkill::FaceAlong(*t, {d.x, d.y, 0});
    if (!record.isAutoDestroy) bulletList.emplace_back(&t->Object());
    if (BaseSkill* s = control::SkillOf(t)) s->StartSkill(me);
}

void ThunderSkillControl::OnDestroyed() {
    control::DestroyKept(owner.Get(), bulletList);
    // The tween moves the owner, not this object, so it would carry on after the skill if it were
    // not killed.
    if (mMoving) moveSeq.Kill();
    mMoving = false;
    BaseSkill::OnDestroyed();
}

// ---- immune -------------------------------------------------------------------------------------

void ImmuteSkillControl::StartSkill(BaseCharacter* ownerCharacter) {
    BaseSkill::StartSkill(ownerCharacter);
    if (!ownerCharacter) return;
    if (framework::CorvalisSkeletonAutoAnim* autoAnim = CharacterAutoAnim.Get())
        if (auto* a = dynamic_cast<framework::CorvalisSkeletonAnimator*>(ownerCharacter->Animator()))
            autoAnim->SetAnimationPlayer(a->SkeletionAni());
    control::SetBodyCollider(ownerCharacter, false);
}

void ImmuteSkillControl::AfterClock() {
    BaseCharacter* me = owner.Get();
    if (!IsStarted() || !me) return;
    me->UpdateFacingEnemy();
    // The fighter is mirrored, not turned: its facing is its right axis.
    const eng::Vec3 facing{me->isFacingRight ? 1.f : -1.f, 0, 0};
    // Bullets still waiting for their start delay turn with the owner; once started they keep
    // their direction.
    for (auto& s : bulletList)
        if (BaseSkill* skill = s.Get(); skill && !skill->IsStarted()) BaseSkill::FaceAlong(skill->GetTransform(), facing);
}

void ImmuteSkillControl::SpawnProjectile(const fighter::Projectile& record) {
    BaseCharacter* me = owner.Get();
    if (!me) return;
    const eng::Vec2 d = me->GetSpawnDirection();
    eng::Transform* t = control::SpawnRecord(me, record, {d.x, d.y, 0}, destroyList);
    BaseSkill* s = control::SkillOf(t);
    if (!s) return;
    // Two lists with different uses: bulletList lets AfterClock turn waiting skills, destroyList
    // is what OnDestroyed cleans up.
    bulletList.emplace_back(s);
    if (record.startDelay > 0) {
        // The wait runs on the spawned object: it does not happen once that object is gone.
        s->ForceOwner(me);
        // Skill and owner are held as Refs because either can disappear during the delay; the
        // start is then skipped.
        const eng::Ref<BaseSkill> skill(s);
        const eng::Ref<BaseCharacter> who(me);
        if (s->Owner().ActiveInHierarchy())
            s->StartRoutine(framework::Utility::CRDelayFunction(record.startDelay, [skill, who] {
                if (BaseSkill* k = skill.Get(); k && who) k->StartSkill(who.Get());
            }));
    } else {
        s->StartSkill(me);
    }
}

void ImmuteSkillControl::OnDestroyed() {
    BaseCharacter* me = owner.Get();
    if (me && !me->isDead()) control::SetBodyCollider(me, true);
    control::DestroyKept(me, destroyList);
    BaseSkill::OnDestroyed();
}

}  // namespace skills
