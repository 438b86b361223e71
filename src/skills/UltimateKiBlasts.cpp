/*
 * Drives two projectile skills frame by frame, from launch to removal. StartSkill must run first,
 * since it resets the end flag, loads hit data and sets the lifetime, and OnFrame does nothing
 * until then. One shot tests its box for hits and then moves, while the other moves and then tests
 * its height. Once either ends, its flag stops further frames from acting while the removal is
 * pending.
 */
#include "skills/UltimateKiBlasts.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "fighter/BaseCharacter.h"
#include "fighter/FighterEffectSpam.h"
#include "skills/SkillArt.h"
#include "skills/SkillHits.h"
#include "skills/SpawnPrefabsHitFX.h"

namespace skills {

using fighter::BaseCharacter;
using fighter::HitDataIndexName;

void UltimateKiBlast::OnAwake() {
    if (!collider2D) collider2D = Owner().Get<eng::Collider2D>();
}

void UltimateKiBlast::StartSkill(BaseCharacter* ownerCharacter) {
    BaseSkill::StartSkill(ownerCharacter);
    art::TintWithKi(Owner(), ownerCharacter);
    mBurst = false;
    // Entry 1 feeds the normal hit and entry 0 the hard one, so the numbering runs opposite to the
    // strength.
    TakeHitEntry(ownerCharacter, HitDataIndexName::ULTIMATE_MOVE_1, hitNormal);
    TakeHitEntry(ownerCharacter, HitDataIndexName::ULTIMATE_MOVE_0, hitHard);
    DespawnAfter(lifeTime);
}

void UltimateKiBlast::GetDestroy() { Despawn(); }

void UltimateKiBlast::OnFrame() {
    if (!IsStarted() || mBurst) return;
    eng::Transform& t = GetTransform();
    const eng::Vec3 step = t.Right() * (moveSpeed * eng::Time::Delta());
    CheckHit();
    // CheckHit may have just ended the shot, and returning here leaves it at the point of impact.
    if (mBurst) return;
    t.SetPosition(t.Position() + step);
}

void UltimateKiBlast::CheckHit() {
    eng::Collider2D* c = collider2D.Get();
    BaseCharacter* me = owner.Get();
    if (!c || !me) return;
    const eng::Bounds2D b = c->Bounds();
    mHits.clear();
    // Zero direction and distance turn the cast into an overlap test of the box where it stands
    // now.
    eng::Physics2D::BoxCastAll(b.center, b.size, GetTransform().EulerZ(), {0, 0}, 0, targetMask, mHits);
    const fighter::HitData& H = useHitHard ? hitHard : hitNormal;
    for (const eng::RaycastHit2D& hit : mHits) {
        const SortedHit sorted = SortHit(*this, hit);
        if (sorted.kind == HitKind::Skip) continue;
        // Cancelling returns at once, so results later in the list are ignored. With isKiBlast
        // false, a small shot falls through and gets only the effect and the burst.
        if (isKiBlast && sorted.kind == HitKind::KiBlast) {
            sorted.skill->GetDestroy();
            mBurst = true;
            Despawn();
            return;
        }
        if (sorted.kind == HitKind::Fighter) {
            sorted.fighter->OnGetHit(H, GetTransform().Position());
            SpawnPrefabsHitFX::ShakeCamera(useHitHard ? amplitudeBigHit : amplitudeNormalHit,
                                           useHitHard ? durationBigHit : durationNormalHit);
        }
        // Every result gets its effect; the removal takes effect at the end of the frame.
        if (eng::Transform* fx = me->effectSpam ? me->effectSpam->SpawnPrefab(H.hitFx) : nullptr) {
            fx->SetPosition({hit.point.x, hit.point.y, 0});
            if (auto* s = fx->Object().Get<BaseSkill>()) s->StartSkill(me);
        }
        // The loop goes on after this, so two fighters inside the box both take the hit.
        mBurst = true;
        Despawn();
    }
}

// ---- the falling shot ---------------------------------------------------------------------------

void UltimateKiBlastOnGround::StartSkill(BaseCharacter* ownerCharacter) {
    BaseSkill::StartSkill(ownerCharacter);
    art::TintWithKi(Owner(), ownerCharacter);
    mLanded = false;
    eng::Rng& rng = eng::Runtime::Current().rng;
    // Both random values are drawn even without an opponent, so each start advances the shared
    // generator equally.
    const float y = rng.Range(0.f, 1.f);
    const float dx = rng.Range(-randomRange, randomRange);
    eng::Transform& t = GetTransform();
    eng::Vec3 aim = t.Position();
    if (BaseCharacter* op = ownerCharacter ? ownerCharacter->Opponent() : nullptr) {
        const eng::Vec3 o = op->GetTransform().Position();
        aim = {o.x + dx, y, o.z};
    }
    eng::Vec3 d = aim - t.Position();
    d.z = 0;
    // Without an opponent the aim equals the position, the difference is zero and the shot drops
    // straight down. From (0, 40) towards (30, 0) the direction is (0.6, -0.8).
    moveDirection = d.SqrLength() < 1e-12f ? eng::Vec3{0, -1, 0} : d.Normalized();
    FaceAlong(t, moveDirection);
    TakeHitEntry(ownerCharacter, HitDataIndexName::ULTIMATE_MOVE_1, hitData);
    DespawnAfter(lifeTime);
}

void UltimateKiBlastOnGround::OnFrame() {
    if (!IsStarted() || mLanded) return;
    eng::Transform& t = GetTransform();
    t.SetPosition(t.Position() + moveDirection * (moveSpeed * eng::Time::Delta()));
    const eng::Vec3 p = t.Position();
    if (p.y > 0) return;
    mLanded = true;
    BaseCharacter* me = owner.Get();
    if (me && me->effectSpam)
        if (eng::Transform* blast = me->effectSpam->SpawnPrefab(HitPrefab)) {
            // A step can overshoot the ground, for example from 3 to -5, so the height is set to
            // 0.
            blast->SetPosition({p.x, 0, p.z});
            if (auto* s = blast->Object().Get<BaseSkill>()) s->StartSkill(me);
        }
    Despawn();
}

}  // namespace skills
