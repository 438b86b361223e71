#pragma once
// Pins an effect object to a bone of a fighter's rig. FollowBoneName is a path of object names
// searched one below the other (each anywhere below the one found before, ignoring case),
// starting at the rig's object; the object is parented to the last one at local position zero.
// When a name is not found the search stops and the object stays where it is.
//
// The rig makes a child object for a bone on request, so the first name may be any bone of
// the rig even when the rig has no follower object for it yet.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
class Rig;
}

namespace framework {

class CorvalisBaseAnimator;

class SkeletonBoneFollow : public eng::Component {
public:
    std::vector<std::string> FollowBoneName;

    // baseCharacter: the fighter (kept only as a reference); characterAnimator: its animator,
    // a CorvalisSkeletonAnimator. Returns whether the object was parented to a bone.
    bool Init(eng::Component* baseCharacter, CorvalisBaseAnimator* characterAnimator);

    eng::Component* BaseCharacter() const { return mBaseCharacter.Get(); }
    eng::Rig* SkeletonAnimation() const { return mSkeletonAnimation.Get(); }

private:
    eng::Ref<eng::Component> mBaseCharacter;
    eng::Ref<eng::Rig> mSkeletonAnimation;
};

}  // namespace framework
