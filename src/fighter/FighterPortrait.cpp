/*
 * Shows a fighter in the UI by drawing its skeleton straight into the element's rectangle.
 * SetFighter goes from id to config record, first level, CharacterInfo and skeleton data, poses
 * the idle and has BuildCrop choose the part of the rig to show. OnFrame advances the idle when
 * there is an animation state, and Draw maps the crop onto the rectangle. The crop is fixed when
 * the fighter is set, so the picture does not rescale while the idle plays. A change of `animated`
 * takes effect at the next SetFighter.
 */
#include "fighter/FighterPortrait.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/ConfigDataManager.h"
#include "core/ConfigFighter.h"
#include "engine/core/Time.h"
#include "engine/render/RigRenderer.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/ui/Painter.h"
#include "engine/ui/RectTransform.h"
#include "fighter/CharacterInfo.h"

namespace fighter {

namespace {

constexpr const char* kDefaultIdle = "basic_anim/idle";

// Starts inverted, so it is Empty until the first Add and that point sets all four sides.
struct Box {
    float x0 = std::numeric_limits<float>::max(), y0 = std::numeric_limits<float>::max();
    float x1 = std::numeric_limits<float>::lowest(), y1 = std::numeric_limits<float>::lowest();
    bool Empty() const { return x0 > x1 || y0 > y1; }
    void Add(eng::Vec2 p, float r = 0) {
        x0 = std::min(x0, p.x - r);
        y0 = std::min(y0, p.y - r);
        x1 = std::max(x1, p.x + r);
        y1 = std::max(y1, p.y + r);
    }
};

// Grows the box by an attachment placed by m (attachment space to rig space).
void AddAttachment(Box& box, const eng::AttachmentData& a, const eng::Affine2& bone) {
    const eng::Affine2 m = bone * eng::Affine2::TRS({a.x, a.y}, a.rotation, {1, 1});
    // The larger of the two scales is used for the round ends, so an unevenly scaled bone cannot
    // make the box too small.
    const float scale = std::max(m.ScaleX(), m.ScaleY());
    switch (a.kind) {
        case eng::AttachmentKind::Capsule: {
            // A negative radius2 means that both ends share one radius.
            const float r0 = a.radius, r1 = a.radius2 < 0 ? a.radius : a.radius2;
            box.Add(m.Apply({0, 0}), r0 * scale);
            box.Add(m.Apply({a.length, 0}), r1 * scale);
            break;
        }
        case eng::AttachmentKind::Ellipse:
            // The corners of the surrounding rectangle enclose the ellipse at any rotation, at the
            // price of a slightly loose box.
            for (eng::Vec2 c : {eng::Vec2{-a.rx, -a.ry}, eng::Vec2{a.rx, -a.ry}, eng::Vec2{a.rx, a.ry}, eng::Vec2{-a.rx, a.ry}})
                box.Add(m.Apply(c));
            break;
        case eng::AttachmentKind::Polygon:
            for (eng::Vec2 p : a.points) box.Add(m.Apply(p));
            break;
    }
}

// Follows parent indices up to the root, whose parent is negative; a bone counts as being under
// itself.
bool UnderBone(const eng::Skeleton& sk, int bone, int ancestor) {
    const auto& bones = sk.Bones();
    for (int b = bone; b >= 0 && size_t(b) < bones.size(); b = bones[size_t(b)].parent)
        if (b == ancestor) return true;
    return false;
}

}  // namespace

FighterPortrait::FighterPortrait() { raycastTarget = false; }
FighterPortrait::~FighterPortrait() = default;

eng::Vec2 FighterPortrait::NominalSize(Framing framing) {
    return framing == Framing::Head ? eng::Vec2{256, 256} : eng::Vec2{360, 600};
}

FighterPortrait::Framing FighterPortrait::FramingOf(const std::string& spriteName) {
    const std::string tail = "_full";
    // The length test comes first because the unsigned subtraction would wrap for a name shorter
    // than the tail.
    const bool full = spriteName.size() >= tail.size() &&
                      spriteName.compare(spriteName.size() - tail.size(), tail.size(), tail) == 0;
    return full ? Framing::Full : Framing::Head;
}

void FighterPortrait::Clear() {
    mId = -1;
    mSkin.clear();
    mState.reset();
    mSkeleton.reset();
    mData.reset();
    mPlayed = 0;
}

std::string FighterPortrait::PlayingAnimation() const {
    const eng::TrackEntry* e = mState ? mState->GetCurrent(0) : nullptr;
    return e ? e->AnimationName() : std::string();
}

bool FighterPortrait::SetFighter(int id, Framing framing) {
    // A repeated call with the same fighter, framing and mode keeps the running idle instead of
    // restarting it.
    if (id == mId && framing == mFraming && mSkeleton && bool(mState) == animated) return true;
    // Clearing before the lookups means that a negative id or a failed load leaves an empty
    // portrait, not the previous fighter.
    Clear();
    mFraming = framing;
    if (id < 0) return false;
    const core::ConfigFighter* table = core::ConfigDataManager::configFighter();
    const core::ConfigFighterRecord* record = table ? table->GetRecord(id) : nullptr;
    if (!record) return false;
    const std::vector<std::string> levels = record->GetLevelData();
    if (levels.empty()) return false;
    eng::Ref<CharacterInfo> info = CharacterInfo::Load(levels.front());
    if (!info) return false;
    std::shared_ptr<const eng::SkeletonData> data = eng::SkeletonData::FromAssets(info->animatorController);
    if (!data) return false;

    auto skeleton = std::make_unique<eng::Skeleton>(data);
    skeleton->SetToSetupPose();
    if (!info->skinConfigs.empty()) skeleton->SetSkin(info->skinConfigs);
    // A calm pose: the fighter's idle, from its first frame.
    auto state = std::make_unique<eng::AnimationState>(data);
    const std::string idle = info->uiIdleAnim.empty() ? kDefaultIdle : info->uiIdleAnim;
    // If the fighter's own idle cannot be set, the default one is tried.
    if (!state->SetAnimation(0, idle, true)) state->SetAnimation(0, kDefaultIdle, true);
    state->Update(0);
    state->Apply(*skeleton);
    skeleton->UpdateWorldTransform();

    mId = id;
    mSkin = info->skinConfigs;
    mData = std::move(data);
    mSkeleton = std::move(skeleton);
    // A still portrait drops the state here; the skeleton keeps the pose already applied and
    // OnFrame returns early.
    if (animated) mState = std::move(state);
    // Has to follow the assignments above, since it reads mSkeleton, mData, mSkin and mState.
    BuildCrop();
    return true;
}

void FighterPortrait::OnFrame() {
    if (!mState || !mSkeleton) return;
    // Unscaled time keeps the idle moving while game time is slowed or stopped.
    const float dt = eng::Time::UnscaledDelta();
    mPlayed += dt;
    mState->Update(dt);
    mState->Apply(*mSkeleton);
    // Draw reads the bones' world transforms, so they are refreshed after each new pose.
    mSkeleton->UpdateWorldTransform();
}

namespace {

// The boxes of the whole body and of the head in the skeleton's current pose.
void PoseBoxes(const eng::Skeleton& sk, Box& body, Box& top) {
    // The boxes are extended and not reset, so calls for several poses yield the union. Without a
    // "head" bone, top gains nothing and BuildCrop frames the whole body.
    const auto& bones = sk.Bones();
    const eng::Bone* head = sk.FindBone("head");
    for (const eng::Slot& s : sk.Slots()) {
        // Additive and nearly transparent attachments must not widen the crop, though Draw does
        // not skip them.
        if (!s.attachment || s.attachment->additive || s.color.a <= 0.01f) continue;
        const eng::Affine2& m = bones[size_t(s.bone)].world;
        AddAttachment(body, *s.attachment, m);
        if (head && UnderBone(sk, s.bone, head->index)) AddAttachment(top, *s.attachment, m);
    }
}

}  // namespace

void FighterPortrait::BuildCrop() {
    Box body, top;
    PoseBoxes(*mSkeleton, body, top);
    if (mState) {
        // Every pose of the idle fits: sample a loop of it on a scratch skeleton.
        const eng::TrackEntry* entry = mState->GetCurrent(0);
        const float length = entry ? entry->Duration() : 0;
        if (length > 0) {
            // Sampling on a separate skeleton leaves the displayed one at its first frame.
            eng::Skeleton scratch(mData);
            scratch.SetToSetupPose();
            if (!mSkin.empty()) scratch.SetSkin(mSkin);
            eng::AnimationState sampler(mData);
            sampler.SetAnimation(0, entry->AnimationName(), true);
            constexpr int kSamples = 12;
            for (int i = 0; i < kSamples; ++i) {
                // A 1.2 second idle is sampled at 0, 0.1 and so on up to 1.1; 1.2 would be the
                // first pose again.
                sampler.Update(i == 0 ? 0 : length / kSamples);
                sampler.Apply(scratch);
                scratch.UpdateWorldTransform();
                PoseBoxes(scratch, body, top);
            }
        }
    }
    if (body.Empty()) {
        // With nothing to measure, a 2 by 2 crop still gives Draw a non-zero size to divide by.
        mCrop = {-1, 0, 2, 2};
        return;
    }
    if (mFraming == Framing::Full || top.Empty()) {
        const float w = body.x1 - body.x0, h = body.y1 - body.y0;
        // A body of 100 by 200 gets a margin of 10 on each side, so the crop is 120 by 220.
        const float pad = 0.05f * std::max(w, h);
        mCrop = {body.x0 - pad, body.y0 - pad, w + 2 * pad, h + 2 * pad};
        return;
    }
    // Head and shoulders: the head with some air above it, down to the upper chest.
    const float hh = top.y1 - top.y0;
    // A head 100 high gives a square of 170: 14 above the head, 100 for the head and 56 below it.
    const float h = hh * 1.7f;
    const float cx = (top.x0 + top.x1) * 0.5f;
    const float y1 = top.y1 + hh * 0.14f;
    mCrop = {cx - h * 0.5f, y1 - h, h, h};
}

void FighterPortrait::Draw(eng::Painter& p, float groupAlpha) {
    if (!mSkeleton) return;
    eng::RectTransform* rt = Rect();
    if (!rt) return;
    const eng::Rect r = rt->WorldRect();
    if (r.w <= 0 || r.h <= 0 || mCrop.w <= 0 || mCrop.h <= 0) return;
    eng::Color tint = DrawColor(groupAlpha) * mSkeleton->color;
    if (tint.a <= 0.002f) return;
    if (knockedOut) tint = tint * eng::Color{0.4f, 0.4f, 0.44f, 1};

    // Head shots fill the frame (cut at the sides); the whole body fits inside it, feet down.
    const float sx = r.w / mCrop.w, sy = r.h / mCrop.h;
    // A head crop of 170 by 170 in a frame of 170 by 340 is scaled by 2, so 85 is cut off at each
    // side. A full crop of 120 by 220 in 360 by 600 takes the smaller factor, about 2.73.
    const float s = mFraming == Framing::Head ? std::max(sx, sy) : std::min(sx, sy);
    const eng::Vec2 crop = mCrop.Center();
    const float rcx = r.x + r.w * 0.5f;
    // The full body's crop rests on the frame's lower edge, so spare height stays above it.
    const float rcy = mFraming == Framing::Head ? r.y + r.h * 0.5f : r.y + mCrop.h * s * 0.5f;
    const float H = float(p.ScreenHeight());
    const float fx = mirror ? -s : s;
    // Rig units to window pixels (rows down).
    const eng::Affine2 view{fx, 0, 0, -s, rcx - fx * crop.x, H - rcy + s * crop.y};

    mList.Clear();
    mList.SetView(view);
    mList.SetVisibleArea({r.x, H - (r.y + r.h), r.w, r.h});  // the frame's clip
    const auto& bones = mSkeleton->Bones();
    for (const eng::Slot& slot : mSkeleton->Slots()) {
        if (!slot.attachment) continue;
        eng::Color c = tint * slot.color;
        eng::RigRenderer::DrawAttachment(mList, *slot.attachment, bones[size_t(slot.bone)].world, c, false,
                                         eng::Blend::Alpha);
    }

    // The clip cuts what a head shot draws beyond the frame; PopClip is paired with a successful
    // push alone.
    if (!p.PushClip(r)) return;
    p.Draw(mList);
    p.PopClip();
}

}  // namespace fighter
