#pragma once
// Plays a fixed list of skeletal animations one after another on track 0 of a rig, for scenery
// and effects. The list starts when the component starts and again, from its first entry, each
// time the component is enabled after that. The animation set last keeps playing.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace eng {
class Rig;
}

namespace framework {

struct AutoAnimInfo {
    // Animation name; empty: the track shows the setup pose (the empty animation).
    std::string name;
    bool loop = false;
    // Seconds before the next entry; 0 or less: the animation's own length or, for a looping
    // entry, no wait at all.
    float duration = 0;
};

class CorvalisSkeletonAutoAnim : public eng::Component {
public:
    std::vector<AutoAnimInfo> AnimFlowData;

    // Drives another rig instead of the object's own (a skill points it at a fighter).
    void SetAnimationPlayer(eng::Rig* player);
    eng::Rig* AnimationPlayer() const { return mAnimationPlayer.Get(); }
    bool IsInit() const { return mIsInit; }

    void OnAwake() override;
    void OnStart() override;
    void OnEnable() override;

private:
    void Restart();
    eng::Routine CRPlaySequence();

    eng::Ref<eng::Rig> mAnimationPlayer;
    bool mIsInit = false;
    eng::RoutineHandle mSequence;
};

}  // namespace framework
