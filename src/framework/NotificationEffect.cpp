#include "framework/NotificationEffect.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

namespace framework {

void NotificationEffect::OnEnable() {
    eng::Transform& t = GetTransform();
    t.SetLocalScale(ScaleFrom);
    mEffect.Kill();
    mEffect = eng::Tween::NewSequence();
    mEffect.Append(eng::Tween::Scale(t, ScaleTo, ScaleTime))
        .Append(eng::Tween::Scale(t, ScaleFrom, ScaleTime))
        .SetLoops(-1, eng::LoopType::Restart);
}

void NotificationEffect::OnDisable() {
    // The scale stays where the pulse was; the next enable resets it.
    mEffect.Kill();
    mEffect = eng::Sequence();
}

void NotificationEffect::OnDestroyed() { mEffect.Kill(); }

}  // namespace framework
