/*
 * Walks the name path down from the rig's transform, each match becoming the root of the next
 * search, then parents this object to the last match. Both references are stored before any check,
 * so they are set even when Init returns false.
 */
#include "framework/SkeletonBoneFollow.h"

#include "engine/core/SceneObject.h"
#include "engine/skeleton/Rig.h"
#include "framework/CorvalisSkeletonAnimator.h"
#include "framework/Extensions.h"

namespace framework {

bool SkeletonBoneFollow::Init(eng::Component* baseCharacter, CorvalisBaseAnimator* characterAnimator) {
    mBaseCharacter = baseCharacter;
    auto* skeletal = dynamic_cast<CorvalisSkeletonAnimator*>(characterAnimator);
    eng::Rig* rig = skeletal ? skeletal->SkeletionAni() : nullptr;
    mSkeletonAnimation = rig;
    if (!rig || FollowBoneName.empty()) return false;

    eng::Transform* found = &rig->GetTransform();
    for (const std::string& name : FollowBoneName) {
        eng::Transform* next = Extensions::FindDeepChild(*found, name);
        // Only the first name can get here with found still at the rig; a later name that is
        // missing ends the walk.
        if (!next && found == &rig->GetTransform())
            if (eng::SceneObject* follower = rig->FollowBone(name)) next = &follower->GetTransform();
        found = next;
        if (!found) break;
    }
    if (!found) return false;
    eng::Transform& self = GetTransform();
    self.SetParent(found, true);
    self.SetLocalPosition({0, 0, 0});
    return true;
}

}  // namespace framework
