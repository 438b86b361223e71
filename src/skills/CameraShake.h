#pragma once
// The battle camera's shaker: jitters the camera's local position and z rotation around its rest
// place while a shake lasts; a new shake replaces a running one.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace skills {

class CameraShake : public eng::Component {
public:
    float shakeDuration = 0;
    float shakeAmount = 0;
    eng::Vec3 originalPos;

    void OnEnable() override;
    void Shake(float amplitude, float duration);
    void OnFrame() override;
};

}  // namespace skills
