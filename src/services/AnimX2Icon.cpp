/*
 * Runs the icon's animation as one tween sequence, started directly or through a static function
 * that each icon overwrites as it awakes.
 */
#include "services/AnimX2Icon.h"

#include "engine/core/SceneObject.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace services {

void AnimX2Icon::OnAwake() {
    thisTrans = &GetTransform();
    if (!childObject) childObject = thisTrans;
    eng::Ref<AnimX2Icon> self(this);
    eventPlayAnimX2Icon = [self] {
        if (AnimX2Icon* icon = self.Get()) icon->PlayAnim();
    };
    thisTrans->SetLocalScale({0, 0, 0});
}

void AnimX2Icon::PlayAnim() {
    // Both parts' earlier tweens are stopped first, or a replay would compete with them over scale
    // and position. With the default durations a run lasts 0.25 + 0.6 + 0.8 + 0.25 = 1.9 seconds.
    eng::Tweens::Kill(thisTrans);
    eng::Tweens::Kill(childObject);
    eng::Sequence s = eng::Tween::NewSequence();
    s.Append(eng::Tween::Scale(*thisTrans, endScale, durationScale).SetEase(eng::Ease::Linear));
    s.Append(eng::Tween::ShakePosition(*childObject, durationShakePos,
                                       {strengthShakePos, strengthShakePos, 0}, vibratoShakePos, randomnessShakePos,
                                       fadeOutShakePos)
                 .SetEase(eng::Ease::Linear));
    s.AppendInterval(plusEndDuration);
    s.Append(eng::Tween::Scale(*thisTrans, 0, durationScale).SetEase(eng::Ease::Linear));
}

}  // namespace services
