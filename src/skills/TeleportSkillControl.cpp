/*
 * Moves a fighter around its opponent by teleporting and lands hits, effects and projectiles at
 * set moments. TeleportSkillControl is driven by animation completions: StartPhase plays a vanish
 * or an attack, OnAnimationComplete leads to Arrive or to the next phase, and mPhaseIndex with
 * mVanishing tells which completion is awaited. The two time controllers run on a clock instead:
 * CRUpdateSkill walks the steps and calls OnAnimBegin and OnAnimComplete with the step's index.
 * The moves change state on the owner, such as its collider, time scale or glow, so the
 * OnDestroyed overrides put it back even when a move is cut short.
 */
#include "skills/TeleportSkillControl.h"

#include <algorithm>
#include <cmath>

#include "core/Enums.h"
#include "engine/core/Assets.h"
#include "engine/core/NameHash.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/skeleton/Rig.h"
#include "fighter/AnimationIndex.h"
#include "fighter/BaseCharacter.h"
#include "fighter/FighterParts.h"
#include "fighter/FighterPhysicController.h"
#include "framework/CorvalisSkeletonAnimator.h"
#include "framework/Utility.h"
#include "skills/AreaBlasts.h"
#include "skills/ControlSupport.h"
#include "fighter/FighterEffectSpam.h"

namespace skills {

using fighter::BaseCharacter;
using fighter::HitData;
using fighter::HitDataIndexName;

namespace {

// Null when there is no fighter or its animator is of another class, so callers must test the
// result.
eng::Rig* RigOf(const BaseCharacter* f) {
    auto* a = f ? dynamic_cast<framework::CorvalisSkeletonAnimator*>(f->Animator()) : nullptr;
    return a ? a->SkeletionAni() : nullptr;
}

eng::AnimationState* StateOf(const BaseCharacter* f) {
    eng::Rig* rig = RigOf(f);
    return rig ? rig->State() : nullptr;
}

// The opponent's position + offset scaled as a whole by the sign of the direction to it.
eng::Vec3 BesideOpponent(BaseCharacter& me, eng::Vec3 offset) {
    // With the opponent at x 50 and the owner to its right (direction -1), an offset of -20 gives
    // 50 + 20 = 70, on the owner's side. Without an opponent the owner's own position comes back
    // and the teleport stays in place.
    BaseCharacter* op = me.Opponent();
    if (!op) return me.GetTransform().Position();
    return op->GetTransform().Position() + offset * me.GetSpawnDirection().x;
}

// The flash is shown twice, and BodyCentre is read anew for the second one: first where the body
// leaves, then where it arrives. The physics handler, when there is one, does the move and takes x
// and y; the plain transform path also sets z.
void TeleportOwner(BaseCharacter& me, eng::Vec3 target) {
    control::Flash(&me, control::BodyCentre(&me));
    if (me.physicHandler) me.physicHandler->Teleport({target.x, target.y});
    else me.GetTransform().SetPosition(target);
    me.ForceFacingEnemy();
    control::Flash(&me, control::BodyCentre(&me));
    me.PlaySound(core::SoundIndex::TELEPORT);
}

// The main camera's x (0 without a camera).
float CameraX() {
    eng::Camera2D* cam = eng::Camera2D::Main();
    return cam ? cam->GetTransform().Position().x : 0;
}

}  // namespace

// ---- teleport phases ----------------------------------------------------------------------------

HitData* TeleportSkillControl::hitNormal() const {
    BaseCharacter* me = owner.Get();
    return me ? me->GetHitData(HitDataIndexName::ULTIMATE_MOVE_1) : nullptr;
}

// Does nothing without a rig. The flag records that the rig runs at a scale other than 1, which is
// how OnDestroyed knows it has something to undo.
void TeleportSkillControl::SetTimeScale(float scale) {
    if (eng::AnimationState* st = StateOf(owner.Get())) {
        st->timeScale = scale;
        mTimeScaleSet = scale != 1;
    }
}

void TeleportSkillControl::StartSkill(BaseCharacter* ownerCharacter) {
    BaseSkill::StartSkill(ownerCharacter);
    isSpawnOneHit = true;
    mVanishing = false;
    if (!ownerCharacter) return;
    if (isBulletHit) {
        SetTimeScale(1.2f);
        if (eng::AnimationState* st = StateOf(ownerCharacter); st && !PrepareAnim.empty()) {
            if (eng::TrackEntry* e = st->SetAnimation(0, PrepareAnim, false)) {
                // The entry's own completion: a wind-up replaced before it completes attaches nothing.
                eng::Ref<TeleportSkillControl> self(this);
                // The callback can run after this skill or its owner is gone, so it holds a Ref
                // and looks everything up again. Clearing isSpawnOneHit after the spawn keeps a
                // second completion from attaching another object.
                e->OnComplete.Connect([self](eng::TrackEntry&) {
                    TeleportSkillControl* s = self.Get();
                    if (!s || !s->isSpawnOneHit || s->bulletHit.empty()) return;
                    BaseCharacter* me = s->owner.Get();
                    BaseCharacter* op = me ? me->Opponent() : nullptr;
                    auto tpl = eng::Assets::Load<eng::Template>(s->bulletHit);
                    if (!op || !tpl) return;
                    s->currentBulletHit = eng::Instantiate(tpl.Get(), &op->GetTransform());
                    s->isSpawnOneHit = false;
                });
            }
        }
    } else {
        SetTimeScale(1);
    }
    mPhaseIndex = 0;
    control::SetBodyCollider(ownerCharacter, false);
    StartPhase(0);
    // A nonzero mCompletion means the callback is already connected, so starting again does not
    // connect it twice and advance two phases per animation. The animator is remembered so that
    // OnDestroyed disconnects from the same one, if it still exists.
    if (framework::CorvalisBaseAnimator* a = ownerCharacter->Animator(); a && !mCompletion) {
        eng::Ref<TeleportSkillControl> self(this);
        mCompletion = a->onAnimCompleteCallback.Connect([self](const std::string& name) {
            if (TeleportSkillControl* s = self.Get(); s && !s->Owner().DestroyRequested()) s->OnAnimationComplete(name);
        });
        mCompletionSource = a;
    }
}

// An index outside the list is ignored. A phase with NeedTeleportIn plays just the vanish here and
// leaves the move and the attack to Arrive; any other phase teleports and attacks at once.
void TeleportSkillControl::StartPhase(int index) {
    BaseCharacter* me = owner.Get();
    if (!me || index < 0 || size_t(index) >= TeleportPhases.size()) return;
    const TeleportSkillPhase& phase = TeleportPhases[size_t(index)];
    if (phase.NeedTeleportIn) {
        mVanishing = true;
        if (isCustomVanish) me->PlayAnimation(PrepareAnim, false, true);
        else me->PlayAnimation(fighter::AnimationIndex::TELEPORT_HIDE, false, true);
    } else {
        mVanishing = false;
        TeleportOwner(*me, BesideOpponent(*me, phase.TargetPosition));
        me->PlayAnimation(eng::NameHash(phase.SkillAnimation), false, true);
        if (Owner().ActiveInHierarchy()) StartRoutine(SequencePlaySound());
    }
    SetTimeScale(isBulletHit ? 1.2f : 1);
    // The record is copied because the delayed call runs after this method has returned. Its
    // timeCreate counts from the start of the phase, so in a vanishing phase the time spent
    // vanishing is part of the delay.
    const fighter::Projectile record = phase.DamageObject;
    if (!record.prefab.empty() && Owner().ActiveInHierarchy())
        StartRoutine(framework::Utility::CRDelayFunction(record.timeCreate, [this, record] { SpawnProjectile(record); }));
}

// With two phases, the first one vanishing: the vanish completes and Arrive starts the attack; the
// attack completes, the index becomes 1 and StartPhase(1) runs; its attack completes, the index
// becomes 2, and the range check drops later completions. Names that match neither awaited
// animation are ignored.
void TeleportSkillControl::OnAnimationComplete(const std::string& name) {
    if (mPhaseIndex < 0 || size_t(mPhaseIndex) >= TeleportPhases.size()) return;
    const TeleportSkillPhase& phase = TeleportPhases[size_t(mPhaseIndex)];
    // The vanishing animation completed: the standard one, or the phase's own with isCustomVanish
    // (the chain would otherwise stall for the rest of the move).
    const bool vanished = eng::NameHash(name) == fighter::AnimationIndex::TELEPORT_HIDE ||
                          (isCustomVanish && name == PrepareAnim);
    if (mVanishing && vanished) {
        // Cleared before Arrive, which starts the attack animation: from here on the completion of
        // SkillAnimation is the one that counts.
        mVanishing = false;
        Arrive();
        return;
    }
    if (!mVanishing && name == phase.SkillAnimation) {
        ++mPhaseIndex;
        if (size_t(mPhaseIndex) < TeleportPhases.size()) StartPhase(mPhaseIndex);
    }
}

// Indexes the phase list without a check, relying on OnAnimationComplete having tested mPhaseIndex
// just before.
void TeleportSkillControl::Arrive() {
    BaseCharacter* me = owner.Get();
    if (!me) return;
    const TeleportSkillPhase& phase = TeleportPhases[size_t(mPhaseIndex)];
    const eng::Vec3 target = BesideOpponent(*me, phase.TargetPosition);
    // The strike must come before the teleport, because it measures the path from where the body
    // still stands. After the move the box would have shrunk to almost no width.
    if (phase.HitWhenTeleport) StrikeOnTheWay(target);
    TeleportOwner(*me, target);
    me->PlayAnimation(eng::NameHash(phase.SkillAnimation), false, true);
}

// Tests one box covering the path instead of sweeping a shape along it. Nothing is struck without
// a body collider or a ULTIMATE_MOVE_1 entry.
void TeleportSkillControl::StrikeOnTheWay(eng::Vec3 target) {
    BaseCharacter* me = owner.Get();
    eng::Collider2D* body = me ? me->bodyCollider.Get() : nullptr;
    HitData* hit = hitNormal();
    if (!body || !hit) return;
    const eng::Bounds2D b = body->Bounds();
    // The box is centred midway and is as wide as the distance travelled: from x 10 to x 50 the
    // centre is 30 and the width 40, so it spans exactly 10 to 50. Its height is the body's own.
    const eng::Vec2 centre{(b.center.x + target.x) / 2, (b.center.y + target.y) / 2};
    const eng::Vec2 size{std::fabs(target.x - b.center.x), b.size.y};
    const float angle = me->GetTransform().EulerZ();
    mHits.clear();
    // Zero direction and distance make the cast a test of the box where it stands.
    eng::Physics2D::BoxCastAll(centre, size, angle, {0, 0}, 0, targetMask, mHits);
    for (const eng::RaycastHit2D& h : mHits) {
        eng::Collider2D* c = h.collider.Get();
        auto* area = c ? c->Owner().Get<fighter::HitboxArea>() : nullptr;
        BaseCharacter* struck = area ? area->parent.Get() : nullptr;
        if (!struck || struck == me) continue;
        // A copy, so the hit and its effect use the same values even if the reaction to the hit
        // changes the owner's table.
        const HitData dealt = *hit;
        const eng::Vec3 at{h.point.x, h.point.y, 0};
        struck->OnGetHit(dealt, at);
        control::ShowHit(me, dealt, at);
    }
}

void TeleportSkillControl::SpawnProjectile(const fighter::Projectile& record) {
    BaseCharacter* me = owner.Get();
    if (!me) return;
    const eng::Vec2 d = me->GetSpawnDirection();
    // The list filled here is the one OnDestroyed hands to DestroyKept. A spawned object without a
    // skill is left to run by itself.
    if (BaseSkill* s = control::SkillOf(control::SpawnRecord(me, record, {d.x, d.y, 0}, mBulletList))) s->StartSkill(me);
}

// The three times are waited one after another, not measured from the start: with 0.5, 1 and 2 the
// hit sound starts at 0.5, stops at 1.5, and the final sound plays at 3.5. The owner is fetched
// again after each wait since it may have gone meanwhile.
eng::Routine TeleportSkillControl::SequencePlaySound() {
    if (BaseCharacter* me = owner.Get()) me->PlaySound(core::SoundIndex::START_SKILL);
    co_await eng::WaitSeconds{timeToStartSound};
    if (BaseCharacter* me = owner.Get()) {
        me->StopSound(core::SoundIndex::START_SKILL);
        me->PlaySound(core::SoundIndex::HIT_SKILL);
    }
    co_await eng::WaitSeconds{timeToLoopSound};
    if (BaseCharacter* me = owner.Get()) me->StopSound(core::SoundIndex::HIT_SKILL);
    co_await eng::WaitSeconds{timeToEndSound};
    if (BaseCharacter* me = owner.Get()) me->PlaySound(core::SoundIndex::HIT_SKILL_FINAL);
}

void TeleportSkillControl::OnDestroyed() {
    // Disconnecting comes first, so that nothing done during the clean-up can start another phase.
    if (auto* a = dynamic_cast<framework::CorvalisBaseAnimator*>(mCompletionSource.Get()))
        a->onAnimCompleteCallback.Disconnect(mCompletion);
    mCompletion = 0;
    BaseCharacter* me = owner.Get();
    control::DestroyKept(me, mBulletList);
    if (eng::SceneObject* fx = currentBulletHit.Get(); fx && !fx->DestroyRequested()) eng::Destroy(fx);
    // A rig left at the quicker time scale would keep playing fast after the move.
    if (mTimeScaleSet) SetTimeScale(1);
    // A dead fighter's collider is left as it is, so that the end of the move does not make the
    // body solid again.
    if (me && !me->isDead()) control::SetBodyCollider(me, true);
    BaseSkill::OnDestroyed();
}

// ---- step lists ---------------------------------------------------------------------------------

eng::Routine StepListControl::CRUpdateSkill() {
    // The routine walks its own copy, so the references it holds across waits stay valid even if
    // the step list changes. Steps end by time, not by their animation: with delay 0.2 and play
    // time 1, step 0 begins at 0.2 and completes at 1.2, and a next step without delay begins at
    // once.
    const std::vector<SequenceAnimData> steps = Steps();
    for (size_t i = 0; i < steps.size(); ++i) {
        const SequenceAnimData& step = steps[i];
        if (step.DelayTime > 0) co_await eng::WaitSeconds{step.DelayTime};
        // The begin hook runs before the owner's animation, so a teleport or collider switch made
        // there is in place when the animation starts.
        OnAnimBegin(int(i));
        if (BaseCharacter* me = owner.Get(); me && Plays(step.AnimName))
            me->PlayAnimation(eng::NameHash(step.AnimName), false, true);
        if (step.PlayTime > 0) co_await eng::WaitSeconds{step.PlayTime};
        OnAnimComplete(int(i));
    }
    mDone = true;
}

void StepListControl::SwitchBody(bool on) {
    BaseCharacter* me = owner.Get();
    control::SetBodyCollider(me, on);
    mBodyOff = !on;
}

void StepListControl::PlaceBesideOpponent(float offset, bool farSide) {
    BaseCharacter* me = owner.Get();
    BaseCharacter* op = me ? me->Opponent() : nullptr;
    if (!op) return;
    const eng::Vec3 e = op->GetTransform().Position();
    const bool centreRight = CameraX() - e.x > 0;
    // The comparison flips the side when farSide is set. With the camera at 0, the opponent at 40
    // and an offset of 30, the centre lies to the left: the near side gives 10, the far side 70.
    // The owner keeps its own height.
    const float x = (centreRight != farSide) ? e.x + offset : e.x - offset;
    control::Flash(me, control::BodyCentre(me));
    me->GetTransform().SetPosition({x, me->GetTransform().Position().y, e.z});
    control::Flash(me, control::BodyCentre(me));
    me->PlaySound(core::SoundIndex::TELEPORT);
}

// Returns the first entry with a HitboxArea in the order the cast delivered them. The pointer
// leads into mHits, so it is good until the next ray clears that list.
const eng::RaycastHit2D* StepListControl::RayToOpponent(float length) {
    BaseCharacter* me = owner.Get();
    if (!me) return nullptr;
    const eng::Vec3 p = me->GetTransform().Position();
    const eng::Vec2 d = me->GetSpawnDirection();
    mHits.clear();
    eng::Physics2D::RaycastAll({p.x, p.y}, d, length, me->opMask, mHits);
    for (const eng::RaycastHit2D& h : mHits)
        if (eng::Collider2D* c = h.collider.Get(); c && c->Owner().Get<fighter::HitboxArea>()) return &h;
    return nullptr;
}

// ---- time break ---------------------------------------------------------------------------------

void TimeBreakControl::StartSkill(BaseCharacter* ownerCharacter) {
    BaseSkill::StartSkill(ownerCharacter);
    if (ownerCharacter && Owner().ActiveInHierarchy()) StartRoutine(CRUpdateSkill());
}

void TimeBreakControl::TeleportToEnemy() {
    PlaceBesideOpponent(EnemyOffset, false);
    if (BaseCharacter* me = owner.Get()) me->UpdateFacingEnemy();
}

// Steps 0 and 2 are the ones that end in a teleport; the collider stays off through them and comes
// back when the following attack step, 1 or 3, completes.
void TimeBreakControl::OnAnimBegin(int id) {
    if (id == 0 || id == 2) SwitchBody(false);
}

void TimeBreakControl::OnAnimComplete(int id) {
    BaseCharacter* me = owner.Get();
    if (!me) return;
    if (id == 0 || id == 2) {
        TeleportToEnemy();
        return;
    }
    if (id != 1 && id != 3) return;
    if (id == 3) SwitchBody(true);
    const eng::Vec2 d = me->GetSpawnDirection();
    // The reach goes 15 past the distance the teleport leaves between the two: 45 with the default
    // offset of 30. A ray that finds no hit box deals no damage and spawns no effect.
    if (const eng::RaycastHit2D* h = RayToOpponent(EnemyOffset + 15)) {
        // The collider and its HitboxArea need no test here because RayToOpponent returns no hit
        // without them; the parent can still be null.
        BaseCharacter* struck = h->collider->Owner().Get<fighter::HitboxArea>()->parent.Get();
        const HitData* entry = me->GetHitData(id == 1 ? HitDataIndexName::ULTIMATE_MOVE_1 : HitDataIndexName::ULTIMATE_MOVE_0);
        if (struck && entry) {
            const HitData dealt = *entry;
            // The effect is pushed 2 units along the attack direction, past the surface that was
            // hit: a hit at x 100 going left is shown at 98.
            const eng::Vec3 at{h->point.x + 2 * d.x, h->point.y + 2 * d.y, 0};
            struck->OnGetHit(dealt, at);
            control::ShowHit(me, dealt, at);
            // Tested after OnGetHit, so the follow-up hits start only if the blow really put the
            // opponent into its hit state.
            if (id == 1 && control::InHitState(struck) && me->effectSpam && !NormalHitEffect.empty()) {
                if (eng::Transform* t = me->effectSpam->SpawnPrefab(NormalHitEffect)) {
                    t->SetPosition(struck->GetTransform().Position());
                    if (auto* hits = t->Object().Get<DelayMultiHitSkill>()) {
                        hits->StartSkill(me);
                        hits->FollowHitTarget(&struck->Owner());
                    } else if (BaseSkill* s = control::SkillOf(t)) {
                        s->StartSkill(me);
                    }
                }
            }
            if (id == 3 && me->effectSpam && !HardHitEffect.prefab.empty())
                if (eng::Transform* t = me->effectSpam->SpawnPrefab(HardHitEffect.prefab)) {
                    t->SetPosition(me->CalculatorSpawnPosition(HardHitEffect.offset));
                    BaseSkill::FaceAlong(*t, {d.x, d.y, 0});
                }
        }
    }
    if (id == 1) SwitchBody(true);
}

void TimeBreakControl::OnDestroyed() {
    BaseCharacter* me = owner.Get();
    if (me && !me->isDead()) control::SetBodyCollider(me, true);
    BaseSkill::OnDestroyed();
}

// ---- sixth sense --------------------------------------------------------------------------------

void SixthSenseControl::StartSkill(BaseCharacter* ownerCharacter) {
    BaseSkill::StartSkill(ownerCharacter);
    if (!ownerCharacter) return;
    mUltraWhiteEffects.clear();
    if (eng::Transform* body = ownerCharacter->AnimatorTransform()) {
        // Glow sprites are recognised by the end of their name; the fallback glow below is given
        // the same ending.
        for (eng::SpriteRenderer* s : body->Object().GetAllInChildren<eng::SpriteRenderer>())
            if (s->Owner().Name().ends_with("white tex")) mUltraWhiteEffects.emplace_back(s);
        // A rig without glow sprites of its own gets one soft glow around the whole body.
        if (mUltraWhiteEffects.empty()) {
            eng::SceneObject* glow = body->Object().CreateChild("sixth sense white tex");
            auto* s = glow->Add<eng::SpriteRenderer>();
            const eng::Vec3 scale = body->LossyScale();
            // The size is divided by the body's world scale so the glow keeps its size in the
            // arena: at scale 2 it is 23 by 30 locally and 46 by 60 in the world. The absolute
            // value allows for a mirrored body, and a scale near zero counts as 1 to avoid
            // dividing by it.
            const float sx = std::fabs(scale.x) > 1e-4f ? std::fabs(scale.x) : 1;
            const float sy = std::fabs(scale.y) > 1e-4f ? std::fabs(scale.y) : 1;
            s->SetShape(eng::SpriteRenderer::Shape::Glow, {46 / sx, 60 / sy});
            s->additive = true;
            s->sortingOrder = -6;  // a halo behind the body, not a white-out over it
            s->color = eng::Color(1, 1, 1, 0);
            const eng::Vec3 centre = control::BodyCentre(ownerCharacter);
            glow->GetTransform().SetPosition(centre);
            mOwnGlow = glow;
            mUltraWhiteEffects.emplace_back(s);
        }
    }
    if (Owner().ActiveInHierarchy()) StartRoutine(CRUpdateSkill());
    if (fighter::FighterEffectSpam* spam = ownerCharacter->effectSpam.Get()) {
        const fighter::CharacterInfo* info = ownerCharacter->currentPowerData();
        const bool grounded = ownerCharacter->physicHandler && ownerCharacter->physicHandler->IsGrounded();
        eng::Transform* aura = spam->ShowAura(true, grounded, info ? info->kiColor : eng::Color::White(),
                                              info ? info->kiColor2 : eng::Color::White());
        // The spawner may keep the aura itself and give back nothing: then there is nothing to parent.
        if (aura) aura->SetParent(&ownerCharacter->GetTransform(), true);
    }
    // Zero starts the fade in OnLateFrame; a negative value means it is idle.
    mUltraWhiteEffectTime = 0;
}

void SixthSenseControl::TeleportPassEnemy() { PlaceBesideOpponent(EnemyOffset, true); }

void SixthSenseControl::OnAnimBegin(int id) {
    BaseCharacter* me = owner.Get();
    if (!me) return;
    if (id == 1) SwitchBody(false);
    if (id == 2) {
        TeleportPassEnemy();
        BaseCharacter* op = me->Opponent();
        // Remembered so that the same fighter is released later, whoever the opponent is by then.
        // Without an opponent it is null and the release is skipped.
        mHitCharacter = op;
        if (!op) return;
        if (!CustomHurtAnimation.empty()) op->PlayCustomAnimation(eng::NameHash(CustomHurtAnimation), false, true);
        if (me->effectSpam && !HitEffect.empty())
            if (eng::Transform* t = me->effectSpam->SpawnPrefab(HitEffect)) {
                t->SetPosition(control::BodyCentre(op));
                if (auto* hits = t->Object().Get<DelayMultiHitSkill>()) {
                    hits->StartSkill(me);
                    hits->FollowHitTarget(&op->Owner());
                } else if (BaseSkill* s = control::SkillOf(t)) {
                    s->StartSkill(me);
                }
            }
    }
    if (id == 3) me->ForceFacingEnemy();
}

void SixthSenseControl::OnAnimComplete(int id) {
    BaseCharacter* me = owner.Get();
    if (!me) return;
    if (id == 2) SwitchBody(true);
    if (id != 3) return;
    // The release stands before the checks on the template, so a missing skill object cannot leave
    // the opponent locked in its hurt animation.
    if (BaseCharacter* held = mHitCharacter.Get()) held->StopCustomAnim();
    if (!me->effectSpam || KameSkillData.prefab.empty()) return;
    eng::Transform* t = me->effectSpam->SpawnPrefab(KameSkillData.prefab);
    if (!t) return;
    t->SetPosition(me->CalculatorSpawnPosition(KameSkillData.offset));
    const eng::Vec2 d = me->GetSpawnDirection();
    BaseSkill::FaceAlong(*t, {d.x, d.y, 0});
    // Kept so that OnDestroyed can remove the fired object together with this one.
    mKameSkill = control::SkillOf(t);
    me->PlaySound(core::SoundIndex::FINAL_SKILL_LAUNCH);
    if (BaseSkill* s = mKameSkill.Get()) s->StartSkill(me);
}

void SixthSenseControl::SetGlow(float alpha) {
    for (auto& s : mUltraWhiteEffects)
        if (eng::SpriteRenderer* r = s.Get()) r->color = eng::Color(1, 1, 1, alpha);
}

void SixthSenseControl::OnLateFrame() {
    if (mUltraWhiteEffectTime < 0) return;
    mUltraWhiteEffectTime += eng::Time::Delta();
    // With a fade time of 0.5 the alpha is 0.25 after 0.125 seconds and stays at 1 from 0.5 on. A
    // fade time of zero gives full glow at once.
    const float t = WhiteEffectTime > 0 ? mUltraWhiteEffectTime / WhiteEffectTime : 1;
    SetGlow(std::clamp(t, 0.0f, 1.0f));
}

void SixthSenseControl::OnDestroyed() {
    if (BaseCharacter* me = owner.Get()) {
        if (fighter::FighterEffectSpam* spam = me->effectSpam.Get())
            spam->ShowAura(false, true, eng::Color::White(), eng::Color::White());
        if (!me->isDead()) control::SetBodyCollider(me, true);
    }
    // Needed when the move is cut off between steps 2 and 3, before the normal release.
    if (BaseCharacter* held = mHitCharacter.Get()) held->StopCustomAnim();
    mHitCharacter.Reset();
    // Stops the fade before the glow is cleared, so a late frame cannot light it again. The rig's
    // own glow sprites outlive this skill and must be left transparent.
    mUltraWhiteEffectTime = -1;
    SetGlow(0);
    if (eng::SceneObject* glow = mOwnGlow.Get(); glow && !glow->DestroyRequested()) eng::Destroy(glow);
    if (BaseSkill* kame = mKameSkill.Get(); kame && !kame->Owner().DestroyRequested()) eng::Destroy(&kame->Owner());
    BaseSkill::OnDestroyed();
}

}  // namespace skills
