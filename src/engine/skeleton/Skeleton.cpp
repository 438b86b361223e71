/*
 * Holds one changeable pose over shared, read-only rig data. The setup pose, skin changes and
 * callers write local bone values and slot attachments; UpdateWorldTransform then turns the local
 * values into rig-space matrices and must run again after a bone changes. Bones and slots sit at
 * the same indices as in the data, and the pointers into that data stay valid because the skeleton
 * shares its ownership.
 */
#include "engine/skeleton/Skeleton.h"

namespace eng {

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : mData(std::move(data)) {
    mSkin = &mData->defaultSkin;
    mBones.resize(mData->bones.size());
    for (size_t i = 0; i < mBones.size(); ++i) {
        mBones[i].data = &mData->bones[i];
        mBones[i].index = int(i);
        mBones[i].parent = mData->bones[i].parent;
        mBones[i].setup = mData->bones[i].Setup();
    }
    mSlots.resize(mData->slots.size());
    for (size_t i = 0; i < mSlots.size(); ++i) {
        mSlots[i].data = &mData->slots[i];
        mSlots[i].index = int(i);
        mSlots[i].bone = mData->slots[i].bone;
    }
    SetToSetupPose();
    UpdateWorldTransform();
}

Bone* Skeleton::FindBone(std::string_view name) {
    int i = mData->FindBone(name);
    return i < 0 ? nullptr : &mBones[size_t(i)];
}

const Bone* Skeleton::FindBone(std::string_view name) const {
    int i = mData->FindBone(name);
    return i < 0 ? nullptr : &mBones[size_t(i)];
}

Slot* Skeleton::FindSlot(std::string_view name) {
    int i = mData->FindSlot(name);
    return i < 0 ? nullptr : &mSlots[size_t(i)];
}

// Attachments are looked up again by name with fallback to the default skin, so one found in
// neither becomes null. Slot colours return to the skin's or the slot's own value, replacing a
// tint set since.
bool Skeleton::SetSkin(std::string_view name) {
    const SkinData* skin = name.empty() ? &mData->defaultSkin : mData->FindSkin(name);
    if (!skin) return false;
    mSkin = skin;
    for (auto& s : mSlots) {
        if (s.attachment) s.attachment = mData->FindAttachment(mSkin, s.index, s.attachment->name);
        const Color* c = mSkin->FindColor(s.index);
        s.color = c ? *c : s.data->color;
    }
    for (auto& b : mBones) {
        const BoneSetup* own = mSkin->FindBone(b.index);
        b.setup = own ? *own : b.data->Setup();
    }
    return true;
}

void Skeleton::SetToSetupPose() {
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
    for (auto& b : mBones) {
        b.x = b.setup.x;
        b.y = b.setup.y;
        b.rotation = b.setup.rotation;
        b.scaleX = b.setup.scaleX;
        b.scaleY = b.setup.scaleY;
    }
}

void Skeleton::SetSlotsToSetupPose() {
    for (auto& s : mSlots) {
        s.attachment = mData->FindAttachment(mSkin, s.index, s.data->attachment);
        const Color* c = mSkin->FindColor(s.index);
        s.color = c ? *c : s.data->color;
    }
}

bool Skeleton::SetAttachment(std::string_view slot, std::string_view attachment) {
    return SetAttachment(mData->FindSlot(slot), attachment);
}

// A failed lookup leaves the slot as it was; only an empty name clears it.
bool Skeleton::SetAttachment(int slot, std::string_view attachment) {
    if (slot < 0 || size_t(slot) >= mSlots.size()) return false;
    if (attachment.empty()) {
        mSlots[size_t(slot)].attachment = nullptr;
        return true;
    }
    const AttachmentData* a = mData->FindAttachment(mSkin, slot, attachment);
    if (!a) return false;
    mSlots[size_t(slot)].attachment = a;
    return true;
}

void Skeleton::ClearAttachments() {
    for (auto& s : mSlots) s.attachment = nullptr;
}

// One pass is enough because a parent has a lower index than its child, so its world matrix is
// already current. With an unrotated, unscaled parent at (10, 0) and a child at local (5, 0), the
// child's origin comes out at (15, 0).
void Skeleton::UpdateWorldTransform() {
    for (auto& b : mBones) {
        Affine2 local = Affine2::TRS({b.x, b.y}, b.rotation, {b.scaleX, b.scaleY});
        b.world = b.parent >= 0 ? mBones[size_t(b.parent)].world * local : local;
    }
}

Vec2 Skeleton::BoneWorldPosition(std::string_view bone) const {
    const Bone* b = FindBone(bone);
    return b ? b->WorldPosition() : Vec2{};
}

}  // namespace eng
