#pragma once
// A hit effect: it takes the hit's animation through the owner's hub, plays it once and removes
// itself when it completes. Effects without an animation of their own (particle bursts) end by
// their fallback lifetime, which also removes an effect that was spawned but never started.
#include "engine/core/Signal.h"
#include "skills/SkillVariable.h"

namespace skills {

class AutoDestroyFXSkeleton : public SkillVariable {
public:
    bool nothingFx = false;
    float fallbackLifeTime = 1.5f;  // seconds; 0 or less: none

    void OnAwake() override;
    void OnStart() override;
    void StartSkill(fighter::BaseCharacter* ownerCharacter) override;
    void PlayAnim(const UltimateCheckNameAnim& record);
    void OnComplete(const std::string& trackEntry);
    void OnDestroyed() override;

private:
    eng::Connection mCompleteConnection = 0;
    bool mFallbackArmed = false;
    void ArmFallback();
};

}  // namespace skills
