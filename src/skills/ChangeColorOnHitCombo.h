#pragma once
// Recolours its particle systems with the combo colour each time its owner lands a combo hit
// with a hit effect. It takes the owner's colour callback when started (the object started
// last wins) and gives it up when destroyed or started with another fighter, but only while
// the callback is still its own.
#include <vector>

#include "engine/core/Ref.h"
#include "skills/BaseSkill.h"

namespace eng {
class ParticleEmitter;
}

namespace fighter {
class ComboAttackHitCheckColor;
}

namespace skills {

class ChangeColorOnHitCombo : public BaseSkill {
public:
    // The emitters to recolour (set on the template; may be empty).
    std::vector<eng::Ref<eng::ParticleEmitter>> Particle;

    void StartSkill(fighter::BaseCharacter* ownerCharacter) override;
    // The combo colour replaces each emitter's whole start colour (a two-colour blend too).
    void CheckParticleSystem(const fighter::ComboAttackHitCheckColor& checkColor);
    void OnDestroyed() override;

private:
    void ReleaseCallback();
    eng::Ref<fighter::BaseCharacter> mSubscribedTo;
};

}  // namespace skills
