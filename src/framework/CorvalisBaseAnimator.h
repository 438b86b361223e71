#pragma once
// The one animator interface of the game: fighters and effects play animations by name or by
// name hash (eng::NameHash) without knowing which kind of player sits underneath.
//
// The base keeps the status and speed it is given and plays nothing; the skeletal animator
// (CorvalisSkeletonAnimator) and the interface clip animator (CorvalisEngineAnimator) override it.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Signal.h"

namespace framework {

// The values an animation event carries, in the order integer, float, text.
struct AnimEventArgs {
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

class CorvalisBaseAnimator : public eng::Component {
public:
    // Every animation event: (event name, its values).
    eng::Signal<const std::string&, const AnimEventArgs&> onAnimTriggerEvent;
    // Every completed animation (a looping one at each loop end): (animation name).
    eng::Signal<const std::string&> onAnimCompleteCallback;

    // Play position of the current animation as a fraction of its length.
    virtual float normalizedTime() const { return 0; }
    // Length in seconds of the named animation; -1 when unknown.
    virtual float GetAnimDuration(const std::string& /*name*/) const { return -1; }
    // Playing (true) or frozen.
    virtual bool status() const { return mStatus; }
    virtual void status(bool value) { mStatus = value; }
    virtual float playSpeed() const { return mPlaySpeed; }
    virtual void playSpeed(float value) { mPlaySpeed = value; }
    // Plays an animation. loop: repeat it; force: restart it even when it is playing already
    // (players that always restart, or never, ignore the flag).
    virtual void Play(const std::string& /*animationName*/, bool /*loop*/, bool /*force*/) {}
    virtual void Play(uint32_t /*animationId*/, bool /*loop*/, bool /*force*/) {}
    // Sets the player's own time scale directly, leaving status and playSpeed alone.
    virtual void SetTimeScale(float /*timeScale*/) {}

private:
    bool mStatus = true;
    float mPlaySpeed = 1;
};

}  // namespace framework
