#pragma once
// The animator interface over the engine's named-state clip animator (eng::UIAnimator) on the
// same object, for interface pieces that screens play by state hash.
//
// Play without force leaves a state that is already playing where it is (no restart) and starts
// any other state from its beginning; with force it always starts the state from its beginning.
// Unknown states are ignored, as the clip animator does. playSpeed is the clip animator's speed
// and status its enabled flag.
#include <cstdint>
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/UIAnimator.h"
#include "framework/CorvalisBaseAnimator.h"

namespace framework {

class CorvalisEngineAnimator : public CorvalisBaseAnimator {
public:
    float normalizedTime() const override;
    float GetAnimDuration(const std::string& name) const override;
    bool status() const override;
    void status(bool value) override;
    float playSpeed() const override;
    void playSpeed(float value) override;
    void Play(const std::string& animationName, bool loop, bool force) override;
    void Play(uint32_t animationId, bool loop, bool force) override;

    eng::UIAnimator* Animator() const { return mAnimator.Get(); }

    void OnAwake() override;

private:
    eng::Ref<eng::UIAnimator> mAnimator;
};

}  // namespace framework
