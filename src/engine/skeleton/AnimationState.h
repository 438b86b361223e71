#pragma once
// Plays animations of a SkeletonData on numbered tracks. Every track holds at most one entry;
// setting a new one ends the old one at once (there is no cross-fading). Higher tracks are
// applied after lower ones, so they win where both key the same bone.
//
// Notices, per entry and then on the state, in this order within one update:
//   OnEvent    for every event key the track time passed ([previous, current) in animation time;
//              a key at the very end counts when the end is reached), once per loop;
//   OnComplete at each loop end of a looping entry, once at the end of one that does not loop;
//   OnEnd      when the entry is replaced or its track is cleared (also from within a notice).
// The empty animation (SetEmptyAnimation) shows the setup pose and sends no completion.
// A TrackEntry pointer stays valid until the state's next Update after the entry ended.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/SmallBlocks.h"
#include "engine/core/Signal.h"
#include "engine/skeleton/Skeleton.h"

namespace eng {

class AnimationState;

// Entries come and go with every move a fighter makes: their memory is recycled.
class TrackEntry : public detail::RecycledBlocks {
public:
    const Animation* GetAnimation() const { return mAnimation; }
    const std::string& AnimationName() const { return mAnimation->name; }
    int TrackIndex() const { return mTrack; }
    bool IsEmptyAnimation() const;
    bool IsEnded() const { return mEnded; }
    // animationEnd - animationStart.
    float Duration() const { return animationEnd - animationStart; }
    // Where the animation is now: wrapped for a looping entry, held at the end otherwise.
    float AnimationTime() const;

    bool loop = false;
    float trackTime = 0;       // seconds this entry has played (scaled by the time scales)
    float animationStart = 0;  // the part of the animation that plays
    float animationEnd = 0;
    float timeScale = 1;

    Signal<TrackEntry&> OnComplete;
    Signal<TrackEntry&> OnEnd;
    Signal<TrackEntry&, const AnimationEvent&> OnEvent;

private:
    friend class AnimationState;
    const Animation* mAnimation = nullptr;
    int mTrack = 0;
    bool mCompleted = false;  // a non-looping entry sent its completion
    bool mEnded = false;
    const SkinData* mAttachmentSkin = nullptr;
    PooledVector<int> mAttachmentKeys;  // last applied key per attachment timeline
};

class AnimationState {
public:
    static constexpr int kMaxTracks = 32;

    explicit AnimationState(std::shared_ptr<const SkeletonData> data);
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    // Unknown name or hash, or a bad track index: nothing changes and the result is null.
    TrackEntry* SetAnimation(int track, std::string_view name, bool loop);
    TrackEntry* SetAnimation(int track, uint32_t nameHash, bool loop);
    TrackEntry* SetAnimation(int track, const Animation* animation, bool loop);
    // Ends the current entry and holds the setup pose on the track. The mix time is accepted for
    // callers written against cross-fading players and has no effect.
    TrackEntry* SetEmptyAnimation(int track, float mixDuration = 0);
    void ClearTrack(int track);
    void ClearTracks();
    TrackEntry* GetCurrent(int track) const;
    int TrackCount() const { return int(mTracks.size()); }

    // Advances every track by delta x timeScale x the entry's time scale and sends the notices.
    void Update(float delta);
    // Poses the skeleton: setup pose for the bones, then every track in order.
    void Apply(Skeleton& skeleton);

    const SkeletonData& Data() const { return *mData; }

    float timeScale = 1;
    Signal<TrackEntry&> OnComplete;
    Signal<TrackEntry&> OnEnd;
    Signal<TrackEntry&, const AnimationEvent&> OnEvent;

    static const Animation& EmptyAnimation();

private:
    void EndEntry(int track);
    // False when the entry was ended or replaced by a notice.
    bool Alive(const TrackEntry& e) const;
    bool FireEvents(TrackEntry& e, float from, float to, bool includeEnd);
    bool FireComplete(TrackEntry& e);
    void Advance(TrackEntry& e, float delta);

    std::shared_ptr<const SkeletonData> mData;
    std::vector<std::unique_ptr<TrackEntry>> mTracks;
    std::vector<std::unique_ptr<TrackEntry>> mEnded;
};

}  // namespace eng
