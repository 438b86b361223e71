/*
 * Ties animation playback to a posed skeleton and to child objects that ride on its bones. In each
 * frame Advance runs the state, writes its pose into the skeleton and recomputes the bone
 * transforms; the late pass then copies those transforms onto the followers. Calls made before
 * SetData has succeeded do nothing or return a fallback.
 */
#include "engine/skeleton/Rig.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace eng {

Rig::Rig() = default;
Rig::~Rig() = default;

// Followers outlive a change of data. Bone indices belong to one SkeletonData, so each follower is
// looked up again by its stored name; one whose bone is gone gets -1 and stays where it is.
bool Rig::SetData(std::shared_ptr<const SkeletonData> data) {
    if (!data) return false;
    if (mState) mState->ClearTracks();
    mData = std::move(data);
    mSkeleton = std::make_unique<Skeleton>(mData);
    mState = std::make_unique<AnimationState>(mData);
    for (auto& f : mFollowers) f.bone = mData->FindBone(f.boneName);
    for (size_t i = 0; i < mData->bones.size(); ++i)
        if (mData->bones[i].follow) FollowBone(mData->bones[i].name);
    UpdateFollowers();
    return true;
}

bool Rig::Load(std::string_view assetPath) { return SetData(SkeletonData::FromAssets(assetPath)); }

TrackEntry* Rig::SetAnimation(int track, std::string_view name, bool loop) {
    return mState ? mState->SetAnimation(track, name, loop) : nullptr;
}

float Rig::AnimationDuration(std::string_view name) const {
    const Animation* a = mData ? mData->FindAnimation(name) : nullptr;
    return a ? a->duration : -1.0f;
}

SceneObject* Rig::FollowBone(std::string_view bone) {
    if (!mData) return nullptr;
    int index = mData->FindBone(bone);
    if (index < 0) return nullptr;
    // A follower whose object reference is empty is passed over, so a new child is made for the
    // bone.
    for (auto& f : mFollowers)
        if (f.bone == index && f.object) return f.object.Get();
    const BoneData& bd = mData->bones[size_t(index)];
    SceneObject* child = SceneObject::Create(bd.followName.empty() ? bd.name : bd.followName, &GetTransform());
    mFollowers.push_back({index, bd.name, Ref<SceneObject>(child)});
    UpdateFollowers();
    return child;
}

Vec3 Rig::BoneWorldPosition(std::string_view bone) const {
    const Bone* b = mSkeleton ? mSkeleton->FindBone(bone) : nullptr;
    if (!b) return GetTransform().Position();
    return GetTransform().TransformPoint(Vec3(b->WorldPosition()));
}

void Rig::Advance(float delta) {
    if (!mState) return;
    mState->Update(delta * timeScale);
    if (!mState || !mSkeleton) return;
    mState->Apply(*mSkeleton);
    mSkeleton->UpdateWorldTransform();
}

void Rig::UpdateFollowers() {
    if (!mSkeleton) return;
    auto& bones = mSkeleton->Bones();
    for (auto& f : mFollowers) {
        SceneObject* o = f.object.Get();
        if (!o || f.bone < 0 || size_t(f.bone) >= bones.size()) continue;
        const Bone& b = bones[size_t(f.bone)];
        Transform& t = o->GetTransform();
        Transform* parent = t.Parent();
        if (!parent || &parent->Object() != &Owner()) continue;  // reparented elsewhere: left alone
        Vec2 p = b.WorldPosition();
        // The bone position is in the rig's local space, which is the child's parent space only
        // under this parent. The child keeps its own z.
        t.SetLocalPosition({p.x, p.y, t.LocalPosition().z});
        if (followRotation) t.SetLocalEulerZ(b.WorldRotation());
    }
}

void Rig::OnFrame() { Advance(Time::Delta()); }

void Rig::OnLateFrame() { UpdateFollowers(); }

}  // namespace eng
