/*
 * OnFrame turns the local x axis into one step, gives it to CheckHit, then moves by that same step
 * even when the test has just ended the shot. CheckHit walks the ray results and stops at the
 * first one it doesn't skip. mEnded, set there and in GetDestroy, makes later frames return at
 * once, so one shot can't land twice.
 */
#include "skills/KiBlast.h"

#include "core/Enums.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "fighter/BaseCharacter.h"
#include "fighter/FighterParts.h"
#include "skills/SpawnPrefabsHitFX.h"

namespace skills {

fighter::BaseCharacter* SkillOwnerOf(const eng::Collider2D* collider) {
    if (!collider) return nullptr;
    const BaseSkill* s = collider->Owner().GetInParent<BaseSkill>();
    return s ? s->owner.Get() : nullptr;
}

// The entry is copied, so later changes to the owner's table don't reach a shot in flight. Without
// an owner or an entry, hitData keeps its earlier values.
void KiBlast::StartSkill(fighter::BaseCharacter* ownerCharacter) {
    BaseSkill::StartSkill(ownerCharacter);
    if (ownerCharacter)
        if (const fighter::HitData* h = ownerCharacter->GetHitData(fighter::HitDataIndexName::NORMAL_MOVE)) hitData = *h;
    DespawnAfter(lifeTime);
}

void KiBlast::GetDestroy() {
    mEnded = true;
    Despawn();
}

void KiBlast::OnFrame() {
    if (!IsStarted() || mEnded || Owner().DestroyRequested()) return;
    eng::Transform& t = GetTransform();
    const eng::Vec3 r = t.Right();
    // At moveSpeed 500 and a frame of 0.02 s the step, and so the ray, is 10 units long.
    const eng::Vec2 step = eng::Vec2{r.x, r.y} * (moveSpeed * eng::Time::Delta());
    CheckHit(step);
    t.SetPosition(t.Position() + eng::Vec3{step.x, step.y, 0});
}

bool KiBlast::CheckHit(eng::Vec2 step) {
    const float len = step.Length();
    // A zero step (no time passed, or no speed) would divide by zero when the direction is
    // normalised below.
    if (len <= 0) return false;
    const eng::Vec3 p = GetTransform().Position();
    eng::Physics2D::RaycastAll({p.x, p.y}, step * (1 / len), len, targetMask, mHits);
    fighter::BaseCharacter* me = owner.Get();
    for (const eng::RaycastHit2D& h : mHits) {
        eng::Collider2D* c = h.collider.Get();
        if (!c) continue;
        eng::Transform* ht = h.GetTransform();
        if (ht == &GetTransform() || (ht && ht->IsChildOf(&GetTransform()))) continue;
        // A fighter's own objects never stop each other.
        BaseSkill* other = c->Owner().GetInParent<BaseSkill>();
        if (other && other != this && me && other->owner.Get() == me) continue;
        if (c->Owner().CompareTag(Tag)) {
            if (other) other->GetDestroy();
        } else if (auto* box = c->Owner().Get<fighter::HitboxArea>()) {
            fighter::BaseCharacter* target = box->parent.Get();
            if (target == me) continue;  // never the owner's own body
            if (target) target->OnGetHit(hitData, p);
        }
        if (me) {
            SpawnPrefabsHitFX::SpawnHitFXAt(me, hitData, h.point, 0, 0, core::SoundIndex::HIT_NORMAL_SKILL, false,
                                            false, false);
            me->PlaySound(core::SoundIndex::HIT_NORMAL_SKILL);
        }
        mEnded = true;
        Despawn();
        return true;
    }
    return false;
}

}  // namespace skills
