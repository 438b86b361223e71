#pragma once
// The skeletal-animation component: a Skeleton posed by an AnimationState.
//
// The rig advances in its OnFrame by the scaled frame time x timeScale: animation notices
// (OnEvent, OnComplete, OnEnd of the entries and of the state) are delivered during the rig's
// OnFrame, then the pose is applied and the bones' world transforms are updated. Bone followers
// (child objects named after bones) are moved onto their bones in OnLateFrame, after routines
// and tweens. Drawing is the RigRenderer's job; a headless engine still animates.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"

namespace eng {

class SceneObject;

class Rig : public Component {
public:
    Rig();
    ~Rig() override;

    // Builds the skeleton and animation state (replacing earlier ones, ending their tracks) and
    // the followers of the bones marked "follow". False for null data.
    bool SetData(std::shared_ptr<const SkeletonData> data);
    // SetData(SkeletonData::FromAssets(path)).
    bool Load(std::string_view assetPath);
    bool HasData() const { return mSkeleton != nullptr; }
    const SkeletonData* Data() const { return mData.get(); }

    // Null until data is set.
    Skeleton* GetSkeleton() const { return mSkeleton.get(); }
    AnimationState* State() const { return mState.get(); }

    // Shorthands over the state; null without data or for an unknown animation.
    TrackEntry* SetAnimation(int track, std::string_view name, bool loop);
    // Duration of the named animation, -1 when the rig has no such animation.
    float AnimationDuration(std::string_view name) const;

    // The child object that follows the bone (made on first request, named after the bone or
    // after the bone's follower name); null for an unknown bone.
    SceneObject* FollowBone(std::string_view bone);
    // The bone's world position (the rig object's transform applied); the object's position
    // for an unknown bone.
    Vec3 BoneWorldPosition(std::string_view bone) const;

    // Advances the animation by delta seconds (before the rig's own timeScale), applies the
    // pose and updates the bones. OnFrame calls it with the scaled frame time.
    void Advance(float delta);
    // Moves the followers onto their bones (OnLateFrame calls it).
    void UpdateFollowers();

    float timeScale = 1;
    // Followers also take the bone's rotation.
    bool followRotation = false;

    void OnFrame() override;
    void OnLateFrame() override;

private:
    struct Follower {
        int bone;
        std::string boneName;
        Ref<SceneObject> object;
    };
    std::shared_ptr<const SkeletonData> mData;
    std::unique_ptr<Skeleton> mSkeleton;
    std::unique_ptr<AnimationState> mState;
    std::vector<Follower> mFollowers;
};

}  // namespace eng
