#pragma once
// Small self-running effect components placed on effect templates. None is a skill object.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace skills {

// Removes its object lifeTime seconds after it starts.
class AutoDestroyFX : public eng::Component {
public:
    float lifeTime = 1;
    void OnStart() override;
};

// Moves its object in a straight line: moveDirection x speed per second.
class AutoMoveFX : public eng::Component {
public:
    eng::Vec3 moveDirection;
    float speed = 0;
    void OnFrame() override;
};

// Spins its object about z by Speed x Direction degrees per real second (also in pauses).
class AutoRotate : public eng::Component {
public:
    float Speed = 1;
    int32_t Direction = -1;
    void OnFrame() override;
};

// Shakes its object's scale once when it is created.
class AutoShakeScale : public eng::Component {
public:
    float shakeDuration = 0;
    float shakeStrength = 0;
    int32_t shakeVibrato = 0;
    float shakeRandomness = 0;
    bool isShakeFadeout = true;
    void OnAwake() override;
};

}  // namespace skills
