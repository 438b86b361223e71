/*
 * Runs two flying ultimate objects and a figure drawn in the owner's shape. A firework leaps to a
 * peak above the opponent, waits there for its group's shared dive time and then dives; tween
 * callbacks carry it from stage to stage while each frame tests its collider. The ghost flies
 * straight towards where the opponent stood at the start and reports its end to the owner's
 * ultimate state. In both, isEndSkill marks the end.
 */
#include "skills/SkillObjects.h"

#include <cmath>
#include <limits>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/RigRenderer.h"
#include "engine/skeleton/Rig.h"
#include "engine/tween/Tween.h"
#include "fighter/BaseCharacter.h"
#include "fighter/CharacterInfo.h"
#include "fighter/Fight.h"
#include "framework/CorvalisSkeletonAnimator.h"
#include "fighter/FighterEffectSpam.h"
#include "skills/SkillArt.h"
#include "skills/SkillHits.h"
#include "skills/SpawnPrefabsHitFX.h"

namespace skills {

namespace {

using fighter::BaseCharacter;
using fighter::HitDataIndexName;

constexpr float kShakeAmplitude = 1.5f;
constexpr float kShakeDuration = 0.5f;

float Now() { return float(eng::Time::GameTime()); }

float U(float a, float b) { return eng::Runtime::Current().rng.Range(a, b); }

// A point drawn evenly over the area of the unit disc.
eng::Vec2 InDisc() { return eng::Runtime::Current().rng.InsideUnitCircle(); }

// Shows nothing when the owner, its spawner or the spawned object is missing. A spawned object
// that is itself a skill is started too, with the same owner.
void SpawnEffectAt(BaseCharacter* owner, const std::string& prefab, eng::Vec3 at) {
    if (!owner || !owner->effectSpam) return;
    eng::Transform* fx = owner->effectSpam->SpawnPrefab(prefab);
    if (!fx) return;
    fx->SetPosition(at);
    if (auto* s = fx->Object().Get<BaseSkill>()) s->StartSkill(owner);
}

// When the current group of fireworks dives (game time); none yet at the start. It lives with the
// engine, as its game time does: a process that plays fights one after another in fresh engines
// (the balance run, the tests) must not hold a new fight's fireworks back for an old group.
struct FireworkGroup {
    float diveTime = -std::numeric_limits<float>::infinity();
};
float& GroupDiveTime() { return eng::Runtime::Current().Slot<FireworkGroup>().diveTime; }

float CameraRatio() {
    const fighter::Fight* fight = fighter::Fight::Current();
    // The floor of 0.45 is also the value without a fight: a ratio of 0.3 becomes 0.45, one of 0.8
    // stays. It keeps heights and scatter from shrinking to nothing.
    return std::max(fight ? fight->CameraRatio() : 0.f, 0.45f);
}

}  // namespace

// ---- firework -----------------------------------------------------------------------------------

void Firework::OnAwake() {
    if (!hitCollider) hitCollider = Owner().Get<eng::Collider2D>();
}

void Firework::StartSkill(BaseCharacter* ownerCharacter) {
    const float now = Now();
    float& groupDive = GroupDiveTime();
    // A group takes in fireworks until 3 s after its dive time. Opened at 10 it dives at 11.5; one
    // launched at 14 still joins it, one at 14.6 opens a new group that dives at 16.1.
    if (groupDive < now - 3) groupDive = now + 1.5f;
    BaseSkill::StartSkill(ownerCharacter);
    art::TintWithKi(Owner(), ownerCharacter);
    isEndSkill = false;
    mDiveStart = -1;
    TakeHitEntry(ownerCharacter, HitDataIndexName::ULTIMATE_MOVE_1, hitData);
    const float ratio = CameraRatio();
    eng::Vec2 r = InDisc() * (randomRadius * ratio);
    r.y = std::fabs(r.y);
    eng::Transform& t = GetTransform();
    const eng::Vec3 p = t.Position();
    BaseCharacter* op = ownerCharacter ? ownerCharacter->Opponent() : nullptr;
    const eng::Vec3 o = op ? op->GetTransform().Position() : p;
    // The peak lies a third of the way to the opponent, plus scatter: from x 0 with the opponent
    // at 90 that is 30. Its height counts from the opponent, and the scatter, mirrored upwards
    // above, can only raise it.
    mPeak = {p.x + (o.x - p.x) / 3 + r.x, o.y + maxHeight * ratio + U(minHeight * ratio, maxHeight * ratio) + r.y, p.z};
    const float power = U(minHeight * ratio, maxHeight * ratio);
    // The leap covers its horizontal distance at 0.3 of moveSpeed: 60 units at speed 100 take 2 s.
    // A speed of 0 gives 0 instead of a division by zero.
    const float leap = moveSpeed > 0 ? std::fabs(mPeak.x - p.x) / (moveSpeed * 0.3f) : 0;
    // The callback holds a Ref rather than `this` and checks it before use, in case the firework
    // is gone when the tween ends.
    eng::Ref<Firework> self(this);
    eng::Tween::Jump(t, mPeak, power, 1, leap).SetLink(Owner()).OnComplete([self] {
        if (Firework* f = self.Get()) f->Dive();
    });
}

void Firework::Dive() {
    if (isEndSkill) return;
    const float ratio = CameraRatio();
    const eng::Vec2 r2 = InDisc() * (randomRadius * 0.5f * ratio);
    BaseCharacter* me = owner.Get();
    BaseCharacter* op = me ? me->Opponent() : nullptr;
    eng::Transform& t = GetTransform();
    const eng::Vec3 o = op ? op->GetTransform().Position() : t.Position();
    // The target is set before the wait, so an opponent that moves during the delay or the dive is
    // not followed.
    const eng::Vec3 target{o.x + r2.x, o.y + r2.y, t.Position().z};
    const float now = Now();
    const float groupDive = GroupDiveTime();
    // With the group's dive at 11.5, a leap that ends at 10.8 waits 0.7 s. A late joiner, whose
    // group time has passed, dives at once.
    const float delay = groupDive - now > 0 ? groupDive - now : 0;
    mDiveStart = now + delay;
    const float duration = moveSpeed > 0 ? std::fabs(target.x - mPeak.x) / moveSpeed : 0;
    eng::Ref<Firework> self(this);
    eng::Tween::Move(t, target, duration).SetDelay(delay).SetEase(eng::Ease::Linear).SetLink(Owner()).OnComplete([self] {
        if (Firework* f = self.Get()) {
            const eng::Vec3 at = f->GetTransform().Position();
            f->ForceEndSKill(at.x, at.y, at.z);
        }
    });
}

void Firework::OnFrame() {
    if (IsStarted()) CheckHit();
}

void Firework::CheckHit() {
    if (isEndSkill) return;
    eng::Collider2D* c = hitCollider.Get();
    if (!c) return;
    const eng::Bounds2D b = c->Bounds();
    mHits.clear();
    eng::Physics2D::BoxCastAll(b.center, b.size, GetTransform().EulerZ(), {0, 0}, 0, targetMask, mHits);
    for (const eng::RaycastHit2D& hit : mHits) {
        if (isEndSkill) return;
        const SortedHit sorted = SortHit(*this, hit);
        if (sorted.kind == HitKind::Skip) continue;
        eng::Collider2D* other = hit.collider.Get();
        // Tests the tags rather than the sorted kind, so a tagged collider without a skill object,
        // sorted as Other, ends the firework too.
        if (other && (other->Owner().CompareTag("KI_BLAST") || other->Owner().CompareTag(BeamTag))) {
            ForceEndSKill(hit.point.x, hit.point.y, 0);
            return;
        }
        if (sorted.kind == HitKind::Fighter) {
            sorted.fighter->OnGetHit(hitData, {hit.point.x, hit.point.y, 0});
            SpawnPrefabsHitFX::ShakeCamera(kShakeAmplitude, kShakeDuration);
            ForceEndSKill(hit.point.x, hit.point.y, 0);
            return;
        }
    }
}

void Firework::ForceEndSKill(float x, float y, float z) {
    // Both a contact and the end of the dive lead here; the flag lets the first show the effect
    // and keeps the second out.
    if (isEndSkill) return;
    isEndSkill = true;
    SpawnEffectAt(owner.Get(), hitData.hitFx, {x, y, z});
    Despawn();
}

// ---- ghost --------------------------------------------------------------------------------------

void GhostSkill::OnAwake() {
    if (!hitCollider) hitCollider = Owner().Get<eng::Collider2D>();
}

void GhostSkill::StartSkill(BaseCharacter* ownerCharacter) {
    BaseSkill::StartSkill(ownerCharacter);
    art::TintWithKi(Owner(), ownerCharacter);
    isEndSkill = false;
    TakeHitEntry(ownerCharacter, HitDataIndexName::ULTIMATE_MOVE_0, hitData);
    BaseCharacter* op = ownerCharacter ? ownerCharacter->Opponent() : nullptr;
    const eng::Vec3 p = GetTransform().Position();
    eng::Vec3 d = (op ? op->GetTransform().Position() + targetOffset : p) - p;
    d.z = 0;
    // A ghost already at its target, or one without an opponent, has no direction to normalize; it
    // gets a zero one and stays in place.
    moveDirection = d.SqrLength() < 1e-12f ? eng::Vec3{} : d.Normalized();
    FaceAlong(GetTransform(), moveDirection);
    currentSpeed = moveSpeed;
}

void GhostSkill::OnFrame() {
    if (!IsStarted() || Owner().DestroyRequested()) return;
    Move();
    if (!isEndSkill && !Owner().DestroyRequested()) CheckHit();
}

void GhostSkill::Move() {
    eng::Transform& t = GetTransform();
    t.SetPosition(t.Position() + moveDirection * (currentSpeed * eng::Time::Delta()));
    eng::Collider2D* c = hitCollider.Get();
    if (!c) return;
    const eng::Bounds2D b = c->Bounds();
    if (LeftViewSideways(b.center - b.size * 0.5f, b.center + b.size * 0.5f)) {
        Despawn();
        // A ghost that leaves the view without a hit must still send the end message, or the
        // ultimate state would not hear of its end from here.
        if (!isEndSkill) ForceEndSKill();
    }
}

void GhostSkill::SpawnHitFx(eng::Vec2 point) { SpawnEffectAt(owner.Get(), hitData.hitFx, {point.x, point.y, 0}); }

void GhostSkill::CheckHit() {
    eng::Collider2D* c = hitCollider.Get();
    if (!c) return;
    const eng::Bounds2D b = c->Bounds();
    mHits.clear();
    eng::Physics2D::BoxCastAll(b.center, b.size, GetTransform().EulerZ(), {0, 0}, 0, targetMask, mHits);
    if (mHits.empty()) {
        currentSpeed = moveSpeed;
        return;
    }
    for (const eng::RaycastHit2D& hit : mHits) {
        const SortedHit sorted = SortHit(*this, hit);
        if (sorted.kind == HitKind::Skip) continue;
        if (sorted.kind == HitKind::KiBlast) {
            // A small shot is only asked to go; the ghost flies on and the remaining results are
            // still tested.
            sorted.skill->GetDestroy();
            continue;
        }
        if (sorted.kind == HitKind::Beam) {
            SpawnHitFx(hit.point);
            ForceEndSKill();
            Despawn();
            return;
        }
        if (sorted.kind == HitKind::Fighter) {
            // The first fighter in the list takes the hit and ends the ghost, so later results are
            // not looked at.
            BaseCharacter* f = sorted.fighter;
            if (!hitTime.count(f)) {
                hitTime[f] = 0;
                lastHitTime[f] = 0;
            }
            currentSpeed = moveSpeed;
            f->OnGetHit(hitData, {hit.point.x, hit.point.y, 0});
            SpawnPrefabsHitFX::ShakeCamera(kShakeAmplitude, kShakeDuration);
            SpawnHitFx(hit.point);
            ForceEndSKill();
            Despawn();
            return;
        }
        currentSpeed = moveSpeed;
    }
}

void GhostSkill::ForceEndSKill() {
    // The flag goes up before the message, so code reached through the owner's state already sees
    // the ghost as ended.
    isEndSkill = true;
    SendEndMessage(*this);
}

// ---- the ghost's look ---------------------------------------------------------------------------

void OwnerSilhouette::OnFrame() {
    if (mDone) return;
    BaseSkill* skill = Owner().GetInParent<BaseSkill>();
    BaseCharacter* me = skill ? skill->owner.Get() : nullptr;
    // Tries again each frame until the skill has an owner. After that mDone stops further tries,
    // even when the owner has no usable rig.
    if (!me) return;
    mDone = true;
    auto* source = dynamic_cast<framework::CorvalisSkeletonAnimator*>(me->Animator());
    eng::Rig* from = source ? source->SkeletionAni() : nullptr;
    if (!from || !from->GetSkeleton()) return;
    auto* rig = Owner().Get<eng::Rig>();
    if (!rig) rig = Owner().Add<eng::Rig>();
    if (!Owner().Get<eng::RigRenderer>()) Owner().Add<eng::RigRenderer>();
    const eng::Skeleton& skeleton = *from->GetSkeleton();
    rig->SetData(skeleton.DataPtr());
    eng::Skeleton* copy = rig->GetSkeleton();
    if (skeleton.Skin()) copy->SetSkin(skeleton.Skin()->name);
    // Both skeletons use the same data, so slots match by index. The attachments come after the
    // skin, so that what the owner shows at this moment has the last word.
    for (size_t i = 0; i < copy->Slots().size() && i < skeleton.Slots().size(); ++i)
        copy->Slots()[i].attachment = skeleton.Slots()[i].attachment;
    rig->SetAnimation(0, animation, true);
    const fighter::CharacterInfo* info = me->currentPowerData();
    eng::Color tint = info ? info->kiColor : eng::Color::White();
    if (auto* r = Owner().Get<eng::RigRenderer>()) {
        // Each tint channel from 0 to 1 is lifted into 0.55 to 1, so a dark ki colour still gives
        // a light figure: 0 becomes 0.55, 0.5 becomes 0.775.
        r->color = {0.55f + 0.45f * tint.r, 0.55f + 0.45f * tint.g, 0.55f + 0.45f * tint.b, alpha};
    }
}

}  // namespace skills
