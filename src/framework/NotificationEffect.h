#pragma once
// A pulsing notice badge: while enabled, its object's scale goes from ScaleFrom to ScaleTo and
// back, ScaleTime seconds each way, for ever, in game time (a paused game holds it).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/TweenRef.h"

namespace framework {

class NotificationEffect : public eng::Component {
public:
    eng::Vec3 ScaleFrom{1, 1, 1};
    eng::Vec3 ScaleTo{1.2f, 1.2f, 1.2f};
    float ScaleTime = 0.8f;

    bool IsPulsing() const { return mEffect.IsActive(); }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroyed() override;

private:
    eng::Sequence mEffect;
};

}  // namespace framework
