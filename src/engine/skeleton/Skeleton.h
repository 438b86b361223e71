#pragma once
// The posable instance of a SkeletonData: bone local values (setup pose plus animation), their
// world transforms in the rig's own space, and the attachment and colour shown by each slot.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/skeleton/Affine2.h"
#include "engine/skeleton/SkeletonData.h"

namespace eng {

struct Bone {
    const BoneData* data = nullptr;
    int index = 0;
    int parent = -1;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    BoneSetup setup;  // the setup pose of the current skin (the bone's own unless the skin changes it)
    Affine2 world;  // in the rig's space (its object's local space)

    Vec2 WorldPosition() const { return world.Origin(); }
    float WorldRotation() const { return world.Angle(); }
};

struct Slot {
    const SlotData* data = nullptr;
    int index = 0;
    int bone = 0;
    const AttachmentData* attachment = nullptr;  // null: nothing shown
    Color color = Color::White();
};

class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& Data() const { return *mData; }
    const std::shared_ptr<const SkeletonData>& DataPtr() const { return mData; }
    std::vector<Bone>& Bones() { return mBones; }
    const std::vector<Bone>& Bones() const { return mBones; }
    std::vector<Slot>& Slots() { return mSlots; }
    const std::vector<Slot>& Slots() const { return mSlots; }

    Bone* FindBone(std::string_view name);
    const Bone* FindBone(std::string_view name) const;
    Slot* FindSlot(std::string_view name);

    // Switches the skin; empty or "default" is the default skin. Slots showing an attachment
    // take the new skin's attachment of the same name, and bones take the skin's setup pose (its
    // proportions; the current pose is kept until the next setup or animation). False (nothing
    // changes) for an unknown name.
    bool SetSkin(std::string_view name);
    const SkinData* Skin() const { return mSkin; }

    void SetToSetupPose();
    void SetBonesToSetupPose();
    void SetSlotsToSetupPose();
    // Shows the named attachment of the current skin on the slot; an empty name clears it.
    // False when the slot or the attachment does not exist.
    bool SetAttachment(std::string_view slot, std::string_view attachment);
    bool SetAttachment(int slot, std::string_view attachment);
    // Removes every slot's attachment.
    void ClearAttachments();

    void UpdateWorldTransform();
    // The bone's position in the rig's space; (0, 0) for an unknown bone.
    Vec2 BoneWorldPosition(std::string_view bone) const;

    // Tint of the whole rig (its alpha fades it).
    Color color = Color::White();

private:
    std::shared_ptr<const SkeletonData> mData;
    const SkinData* mSkin = nullptr;
    std::vector<Bone> mBones;
    std::vector<Slot> mSlots;
};

}  // namespace eng
