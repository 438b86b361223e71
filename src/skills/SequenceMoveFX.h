#pragma once
// Timed steps that effect objects and controllers play: a move step (wait, then move by an offset
// over a time; each step's offset adds to the previous step's target) and an animation step (wait,
// play the owner's named animation, and last a time). SequenceMoveFX plays a chain of move steps
// on its own object when it first runs.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Json.h"
#include "engine/core/Math.h"
#include "engine/core/SharedName.h"
#include "fighter/FighterJson.h"

namespace skills {

struct SequenceMoveData {
    float DelayTime = 0;  // seconds; only a positive delay waits
    eng::Vec3 MoveOffset;
    float MoveTime = 1;
};

struct SequenceAnimData {
    float DelayTime = 0;  // seconds; only a positive delay waits
    eng::SharedName AnimName;
    float PlayTime = 1;  // seconds after the animation starts; 0 or less completes at once
};

ENG_JSON_RECORD(SequenceMoveData, DelayTime, MoveOffset, MoveTime)
ENG_JSON_RECORD(SequenceAnimData, DelayTime, AnimName, PlayTime)

class SequenceMoveFX : public eng::Component {
public:
    std::vector<SequenceMoveData> MoveData;
    // Step n ends at the start position plus the sum of the first n offsets.
    void OnStart() override;
};

}  // namespace skills
