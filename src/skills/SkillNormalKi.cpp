/*
 * Flies a shot and tests it for contact until it ends itself. StartSkill takes the owner's hit
 * entry and turns on two switches, isMove and isCheckHit; from then on each frame moves the shot,
 * tests its box and checks whether it is far out of view. A contact clears both switches, so the
 * shot neither moves nor tests again while it waits to be removed.
 */
#include "skills/SkillNormalKi.h"

#include "core/Enums.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "fighter/BaseCharacter.h"
#include "fighter/FighterParts.h"
#include "skills/KiBlast.h"
#include "skills/SpawnPrefabsHitFX.h"

namespace skills {

namespace {
constexpr float kShotContactDelay = 0.1f;
constexpr float kHitAmplitude = 1;
constexpr float kHitDuration = 0.25f;
}  // namespace

void SkillNormalKi::StartSkill(fighter::BaseCharacter* ownerCharacter) {
    BaseSkill::StartSkill(ownerCharacter);
    _owner = ownerCharacter;
    if (ownerCharacter)
        if (const fighter::HitData* h = ownerCharacter->GetHitData(fighter::HitDataIndexName::NORMAL_MOVE))
            hitNormalMove = *h;
    isMove = true;
    isCheckHit = true;
    DespawnAfter(lifeTime);
}

void SkillNormalKi::OnFrame() {
    if (!IsStarted() || Owner().DestroyRequested()) return;
    if (isMove) BulletMoving();
    if (isCheckHit) CheckHit();
    // CheckHit may have ended the shot in this same frame, so the request is tested again before
    // the view test.
    if (!Owner().DestroyRequested() && IsFarOutsideView(GetTransform().Position())) Despawn();
}

void SkillNormalKi::BulletMoving() {
    eng::Transform& t = GetTransform();
    // Right() follows the object's rotation, so the angle set at spawn steers the flight. At
    // moveSpeed 300 and a frame of 0.02 s the shot moves 6 units.
    t.SetPosition(t.Position() + t.Right() * (moveSpeed * eng::Time::Delta()));
}

void SkillNormalKi::CheckHit() {
    eng::Collider2D* shape = collider2D.Get();
    fighter::BaseCharacter* me = _owner.Get();
    if (!shape || !me) return;
    const eng::Bounds2D b = shape->Bounds();
    eng::SceneObject* body = me->bodyTrans.Get();
    const float angle = body ? body->GetTransform().EulerZ() : 0;
    // Zero direction and distance make this an overlap test at the current place, not a sweep. The
    // box is turned by the owner's body angle, not the shot's own.
    eng::Physics2D::BoxCastAll(b.center, b.size, angle, {0, 0}, 0, targetMask, raycastHit);
    // The list can change while hits are dealt (effects spawn): walk a copy of it.
    const eng::RaycastHits hits = raycastHit;
    for (size_t i = 0; i < hits.size(); ++i) {
        eng::Collider2D* c = hits[i].collider.Get();
        if (!c) continue;
        eng::Transform* ht = hits[i].GetTransform();
        if (ht == &GetTransform() || (ht && ht->IsChildOf(&GetTransform()))) continue;
        // A fighter's own objects never stop each other.
        BaseSkill* other = c->Owner().GetInParent<BaseSkill>();
        if (other && other != this && other->owner.Get() == me) continue;
        // The order of the list counts: a small shot ends the walk, so fighters after it are not
        // hit, while those before it have already taken theirs.
        if (c->Owner().CompareTag(KiBlast::Tag)) {
            SpawnPrefabsHitFX::SpawnHitFX(me, hitNormalMove, hits, i, kHitAmplitude, kHitDuration,
                                          core::SoundIndex::HIT_SKILL, false, true, true);
            isMove = false;
            DespawnAfter(kShotContactDelay);
            // The shot stays for another 0.1 s; without this it would show its effect again on
            // each frame of the wait.
            isCheckHit = false;
            return;
        }
        if (auto* box = c->Owner().Get<fighter::HitboxArea>()) {
            fighter::BaseCharacter* target = box->parent.Get();
            if (!target || target == me) continue;
            target->OnGetHit(hitNormalMove, {hits[i].point.x, hits[i].point.y, 0});
            SpawnPrefabsHitFX::SpawnHitFX(me, hitNormalMove, hits, i, kHitAmplitude, kHitDuration,
                                          core::SoundIndex::HIT_SKILL, false, true, true);
            isMove = false;
            isCheckHit = false;
            Despawn();
        }
    }
}

}  // namespace skills
