/*
 * Holds at most one colour callback at a time and remembers in mSubscribedTo which fighter it was
 * taken from, so that a restart and destruction hand it back the same way.
 */
#include "skills/ChangeColorOnHitCombo.h"

#include "engine/render/ParticleEmitter.h"
#include "fighter/BaseCharacter.h"
#include "fighter/HitData.h"

namespace skills {

void ChangeColorOnHitCombo::StartSkill(fighter::BaseCharacter* ownerCharacter) {
    BaseSkill::StartSkill(ownerCharacter);
    // Comes before the null check, so a start without an owner also gives up the callback on the
    // previous fighter.
    if (mSubscribedTo.Get() != ownerCharacter) ReleaseCallback();
    if (!ownerCharacter) return;
    ownerCharacter->CheckOwnerEvent.eventCheckColorHitCombo.Subscribe(
        this, [this](const fighter::ComboAttackHitCheckColor& c) { CheckParticleSystem(c); });
    mSubscribedTo = ownerCharacter;
}

void ChangeColorOnHitCombo::CheckParticleSystem(const fighter::ComboAttackHitCheckColor& checkColor) {
    for (const auto& ref : Particle) {
        eng::ParticleEmitter* p = ref.Get();
        if (!p) continue;
        p->startColor = checkColor.hitColor;
        p->startColor2 = eng::Color::Clear();
    }
}

void ChangeColorOnHitCombo::ReleaseCallback() {
    if (fighter::BaseCharacter* o = mSubscribedTo.Get()) {
        auto& entry = o->CheckOwnerEvent.eventCheckColorHitCombo;
        // Another object may have subscribed since; clearing the entry then would cut off that
        // object's callback.
        if (entry.IsSubscribedBy(this)) entry.Clear();
    }
    mSubscribedTo.Reset();
}

void ChangeColorOnHitCombo::OnDestroyed() {
    ReleaseCallback();
    BaseSkill::OnDestroyed();
}

}  // namespace skills
