/*
 * Turns the configured steps into one tween sequence whose targets are worked out at the start, so
 * each move begins where the one before it ends.
 */
#include "skills/SequenceMoveFX.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

namespace skills {

void SequenceMoveFX::OnStart() {
    if (MoveData.empty()) return;
    eng::Transform& t = GetTransform();
    eng::Sequence sequence = eng::Tween::NewSequence();
    eng::Vec3 target = t.Position();
    for (const SequenceMoveData& step : MoveData) {
        target = target + step.MoveOffset;
        eng::TweenRef move = eng::Tween::Move(t, target, step.MoveTime);
        if (step.DelayTime > 0) move.SetDelay(step.DelayTime);
        sequence.Append(move);
    }
}

}  // namespace skills
