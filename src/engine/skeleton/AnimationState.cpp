/*
 * Plays animations in two separate steps: Update moves each track's clock and sends notices, and
 * Apply reads the clocks and poses the skeleton. A notice handler may replace or clear the very
 * track being advanced. EndEntry therefore parks the old entry in mEnded instead of freeing it,
 * and Alive is asked after each event or completion before the entry is used further.
 */
#include "engine/skeleton/AnimationState.h"

#include <cmath>

#include "engine/core/NameHash.h"

namespace eng {

const Animation& AnimationState::EmptyAnimation() {
    // One shared object, because the empty animation is recognised by its address and not by its
    // name.
    static const Animation empty = [] {
        Animation a;
        a.hash = NameHash("");
        return a;
    }();
    return empty;
}

bool TrackEntry::IsEmptyAnimation() const { return mAnimation == &AnimationState::EmptyAnimation(); }

float TrackEntry::AnimationTime() const {
    float d = Duration();
    // With start 1, duration 2 and track time 5, the remainder is 1 and the animation stands at 2.
    if (loop && d > 0) return animationStart + std::fmod(trackTime, d);
    return std::min(animationStart + trackTime, animationEnd);
}

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : mData(std::move(data)) {}

AnimationState::~AnimationState() = default;

TrackEntry* AnimationState::SetAnimation(int track, std::string_view name, bool loop) {
    return SetAnimation(track, mData->FindAnimation(name), loop);
}

TrackEntry* AnimationState::SetAnimation(int track, uint32_t nameHash, bool loop) {
    return SetAnimation(track, mData->FindAnimation(nameHash), loop);
}

TrackEntry* AnimationState::SetAnimation(int track, const Animation* animation, bool loop) {
    if (!animation || track < 0 || track >= kMaxTracks) return nullptr;
    if (size_t(track) >= mTracks.size()) mTracks.resize(size_t(track) + 1);
    EndEntry(track);
    auto e = std::make_unique<TrackEntry>();
    e->mAnimation = animation;
    e->mTrack = track;
    e->loop = loop;
    e->animationStart = 0;
    e->animationEnd = animation->duration;
    // -1 means no key applied yet, so the first key reached is always set.
    e->mAttachmentKeys.assign(animation->attachments.size(), -1);
    // Counts as completed from the start, which makes Advance return before it sends anything.
    if (animation == &EmptyAnimation()) e->mCompleted = true;
    TrackEntry* raw = e.get();
    mTracks[size_t(track)] = std::move(e);
    return raw;
}

TrackEntry* AnimationState::SetEmptyAnimation(int track, float /*mixDuration*/) {
    return SetAnimation(track, &EmptyAnimation(), false);
}

// The track is emptied and the entry parked before the notices go out, so a handler that asks for
// the current entry gets null, while the reference it was given stays valid. An empty or unknown
// track is ignored.
void AnimationState::EndEntry(int track) {
    if (track < 0 || size_t(track) >= mTracks.size() || !mTracks[size_t(track)]) return;
    std::unique_ptr<TrackEntry> old = std::move(mTracks[size_t(track)]);
    old->mEnded = true;
    TrackEntry& ref = *old;
    mEnded.push_back(std::move(old));
    ref.OnEnd.Emit(ref);
    OnEnd.Emit(ref);
}

void AnimationState::ClearTrack(int track) { EndEntry(track); }

void AnimationState::ClearTracks() {
    for (int i = 0; i < int(mTracks.size()); ++i) EndEntry(i);
}

TrackEntry* AnimationState::GetCurrent(int track) const {
    if (track < 0 || size_t(track) >= mTracks.size()) return nullptr;
    return mTracks[size_t(track)].get();
}

bool AnimationState::Alive(const TrackEntry& e) const {
    return !e.mEnded && size_t(e.mTrack) < mTracks.size() && mTracks[size_t(e.mTrack)].get() == &e;
}

bool AnimationState::FireEvents(TrackEntry& e, float from, float to, bool includeEnd) {
    const auto& events = e.mAnimation->events;
    for (size_t i = 0; i < events.size(); ++i) {
        const AnimationEvent& ev = events[i];
        if (ev.time < from) continue;
        if (ev.time > to || (ev.time == to && !includeEnd)) break;
        e.OnEvent.Emit(e, ev);
        if (!Alive(e)) return false;
        OnEvent.Emit(e, ev);
        if (!Alive(e)) return false;
    }
    return true;
}

bool AnimationState::FireComplete(TrackEntry& e) {
    e.OnComplete.Emit(e);
    if (!Alive(e)) return false;
    OnComplete.Emit(e);
    return Alive(e);
}

void AnimationState::Advance(TrackEntry& e, float delta) {
    float prev = e.trackTime;
    float cur = prev + delta;
    e.trackTime = cur;
    float d = e.Duration();
    float s = e.animationStart;
    if (d <= 0) {
        // A zero-length animation: its events and completion at every update when looping,
        // once otherwise.
        if (e.mCompleted) return;
        if (!FireEvents(e, s, s, true)) return;
        if (!e.loop) e.mCompleted = true;
        FireComplete(e);
        return;
    }
    if (!e.loop) {
        if (e.mCompleted) return;
        if (cur < d) {
            FireEvents(e, s + prev, s + cur, false);
            return;
        }
        if (!FireEvents(e, s + prev, s + d, true)) return;
        e.mCompleted = true;
        FireComplete(e);
        return;
    }
    // Walks loop by loop, so a long step skips no events. With duration 1, going from 0.8 to 2.3
    // fires 0.8 to 1, then 0 to 1, then 0 to 0.3, with a completion after each of the first two.
    // Doubles keep the position within the loop accurate after long play.
    double loops = std::floor(double(prev) / d);
    float segStart = float(double(prev) - loops * d);
    // Bounds the work when a step is huge compared with the duration.
    for (int guard = 0; guard < 10000; ++guard) {
        float segEnd = float(double(cur) - loops * d);
        if (segEnd < d) {
            FireEvents(e, s + segStart, s + segEnd, false);
            return;
        }
        if (!FireEvents(e, s + segStart, s + d, true)) return;
        if (!FireComplete(e)) return;
        loops += 1;
        segStart = 0;
    }
}

void AnimationState::Update(float delta) {
    // Emptied at the start and not at the end, so entries that end during this call outlive the
    // handlers still using them.
    mEnded.clear();
    float scaled = delta * timeScale;
    // The size is read again on each pass because a handler may add tracks. An entry it sets on a
    // higher track is advanced in this same call; one on this or a lower track waits for the next.
    for (size_t i = 0; i < mTracks.size(); ++i) {
        TrackEntry* e = mTracks[i].get();
        if (!e) continue;
        float d = scaled * e->timeScale;
        // Time only runs forward: a zero or negative scale holds the entry where it is.
        if (d > 0 && std::isfinite(d)) Advance(*e, d);
    }
}

void AnimationState::Apply(Skeleton& skeleton) {
    // Bones start afresh each time, so a bone that no track keys returns to its setup pose.
    // Attachments are not reset here.
    skeleton.SetBonesToSetupPose();
    auto& bones = skeleton.Bones();
    for (auto& tp : mTracks) {
        TrackEntry* e = tp.get();
        if (!e) continue;
        const Animation& a = *e->mAnimation;
        float t = e->AnimationTime();
        for (const BoneTimeline& tl : a.bones) {
            if (size_t(tl.bone) >= bones.size()) continue;
            Bone& b = bones[size_t(tl.bone)];
            Vec2 v = tl.Evaluate(t);
            switch (tl.kind) {
                // Values are relative to the setup pose, not to what a lower track wrote: setup 10
                // with key 5 gives 15 whatever came before, so the last track wins.
                case BoneTimelineKind::Rotate: b.rotation = b.setup.rotation + v.x; break;
                case BoneTimelineKind::Translate:
                    b.x = b.setup.x + v.x;
                    b.y = b.setup.y + v.y;
                    break;
                case BoneTimelineKind::Scale:
                    b.scaleX = b.setup.scaleX * v.x;
                    b.scaleY = b.setup.scaleY * v.y;
                    break;
            }
        }
        for (size_t i = 0; i < a.attachments.size(); ++i) {
            const AttachmentTimeline& tl = a.attachments[i];
            int key = -1;
            // Finds the last key at or before t: keys at 0, 0.5 and 1 with t = 0.7 give index 1.
            // The keys must be in time order.
            for (size_t k = 0; k < tl.keys.size() && tl.keys[k].time <= t; ++k) key = int(k);
            if (key < 0) continue;
            // A key is applied once, so an attachment changed by other code stays until the next
            // key or a change of skin.
            if (key == e->mAttachmentKeys[i] && e->mAttachmentSkin == skeleton.Skin()) continue;
            e->mAttachmentKeys[i] = key;
            skeleton.SetAttachment(tl.slot, tl.keys[size_t(key)].name);
        }
        // Stored after the loop, so that after a change of skin each timeline above still sees the
        // old one and applies its key again.
        e->mAttachmentSkin = skeleton.Skin();
    }
}

}  // namespace eng
