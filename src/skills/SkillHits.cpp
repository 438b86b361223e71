/*
 * Gives skill objects shared answers to what a cast touched and shared ways to act on it. A skill
 * sorts each cast result, then deals a blow or reports to its owner's ultimate state. The
 * functions keep no state of their own; they look up the skill's owner at each call, and it may be
 * gone by then.
 */
#include "skills/SkillHits.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera2D.h"
#include "engine/render/ParticleEmitter.h"
#include "fighter/BaseCharacter.h"
#include "fighter/BasicState.h"
#include "fighter/Fight.h"
#include "fighter/FighterParts.h"
#include "fighter/ReloadParams.h"
#include "skills/BaseSkill.h"
#include "skills/KiBlast.h"
#include "skills/SpawnPrefabsHitFX.h"

namespace skills {

SortedHit SortHit(const BaseSkill& self, const eng::RaycastHit2D& hit) {
    SortedHit out;
    eng::Collider2D* c = hit.collider.Get();
    eng::Transform* t = hit.GetTransform();
    eng::Transform& own = self.GetTransform();
    if (!c || !t || t == &own || t->IsChildOf(&own)) {
        out.kind = HitKind::Skip;
        return out;
    }
    fighter::BaseCharacter* me = self.owner.Get();
    BaseSkill* other = c->Owner().GetInParent<BaseSkill>();
    // A fighter's own objects never stop or hit each other.
    if (other && other != &self && me && other->owner.Get() == me) {
        out.kind = HitKind::Skip;
        return out;
    }
    // The tag alone is not enough: without a skill object at or above the collider, the result
    // goes on to the hit box test and may end as Other.
    if (c->Owner().CompareTag(KiBlast::Tag) && other) {
        out.kind = HitKind::KiBlast;
        out.skill = other;
        return out;
    }
    if (c->Owner().CompareTag(BeamTag) && other) {
        out.kind = HitKind::Beam;
        out.skill = other;
        return out;
    }
    if (auto* box = c->Owner().Get<fighter::HitboxArea>()) {
        fighter::BaseCharacter* f = box->parent.Get();
        // A box without a fighter is skipped, not sorted as Other. If the skill has no owner, `me`
        // is null and any fighter's box counts as a target.
        if (!f || f == me) {
            out.kind = HitKind::Skip;
            return out;
        }
        out.kind = HitKind::Fighter;
        out.fighter = f;
        return out;
    }
    return out;
}

fighter::BaseCharacter* HitboxFighter(const BaseSkill& self, const eng::RaycastHit2D& hit) {
    eng::Collider2D* c = hit.collider.Get();
    auto* box = c ? c->Owner().Get<fighter::HitboxArea>() : nullptr;
    fighter::BaseCharacter* f = box ? box->parent.Get() : nullptr;
    return f && f != self.owner.Get() ? f : nullptr;
}

bool TellOwnerUltimate(BaseSkill& self, bool isEndSkill, bool isHitSuperSkill, bool isLosehitFight) {
    fighter::BaseCharacter* me = self.owner.Get();
    // If the owner has moved on to another state, the message must not reach that one.
    if (!me || !me->currentState || me->stateID() != fighter::StateID::UltimateSkillStateID) return false;
    // The message lives on the stack, so it is valid only during the ReloadState call.
    fighter::SuperSkillReloadParam message(self.skillId, isEndSkill, isHitSuperSkill, isLosehitFight);
    me->currentState->ReloadState(&message);
    return true;
}

void DealBlow(BaseSkill& self, fighter::BaseCharacter& target, const fighter::HitData& hit, eng::Vec2 point,
              float amplitude, float duration, core::SoundIndex sound) {
    // The target takes the hit even without an owner; the effect and its sound need the owner, so
    // that case just shakes the camera.
    target.OnGetHit(hit, {point.x, point.y, 0});
    fighter::BaseCharacter* me = self.owner.Get();
    if (!me) {
        SpawnPrefabsHitFX::ShakeCamera(amplitude, duration);
        return;
    }
    SpawnPrefabsHitFX::SpawnHitFXAt(me, hit, point, amplitude, duration, sound, false, true,
                                    sound != core::SoundIndex::None);
}

void TakeHitEntry(fighter::BaseCharacter* owner, fighter::HitDataIndexName index, fighter::HitData& into) {
    if (!owner) return;
    if (const fighter::HitData* h = owner->GetHitData(index)) into = *h;
}

eng::Vec3 BodyPosition(const fighter::BaseCharacter* f) {
    if (!f) return {};
    return f->bodyTrans ? f->bodyTrans->GetTransform().Position() : f->GetTransform().Position();
}

bool OwnerStruck(const fighter::BaseCharacter* owner) {
    if (!owner) return false;
    const fighter::StateID id = owner->stateID();
    return id == fighter::StateID::HitNormalStateID || id == fighter::StateID::HitHardStateID;
}

void SetParticleSpeed(eng::SceneObject& root, float speed) {
    for (eng::ParticleEmitter* p : root.GetAllInChildren<eng::ParticleEmitter>(true)) p->simulationSpeed = speed;
}

bool LeftViewSideways(eng::Vec2 boundsMin, eng::Vec2 boundsMax) {
    float left = 0, right = 0;
    const fighter::Fight* fight = fighter::Fight::Current();
    // The fight's own view edges come first; the main camera's centre plus or minus its half width
    // serves when there is no fight or it gives none.
    if (!fight || !fight->ViewEdges(left, right)) {
        eng::Camera2D* main = eng::Camera2D::Main();
        if (!main) return false;
        const float x = main->GetTransform().Position().x;
        left = x - main->HalfWidth();
        right = x + main->HalfWidth();
    }
    // Only a box wholly past an edge has left: with a view from -100 to 100, one from 95 to 105 is
    // still in, one from 101 to 111 is out.
    return boundsMin.x > right || boundsMax.x < left;
}

}  // namespace skills
