/*
 * Keeps a skeletal rig's track 0 on the requested animation and relays the rig's events to the
 * animator's own signals. Hook() runs at awake, at start, on every frame and before each Play, so
 * the connections and the hash map follow a rig whose data or state was replaced. Both Play forms
 * end in PlayHooked. Speed and freezing meet in ApplyTimeScale, the one place that combines them.
 */
#include "framework/CorvalisSkeletonAnimator.h"

#include <cmath>

#include "engine/core/NameHash.h"
#include "engine/core/SceneObject.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"

namespace framework {

namespace {
// Empty pieces are kept, so "x//y" gives "x", "", "y" and an empty text gives one empty piece. The
// views point into the given text, which must outlive them.
std::vector<std::string_view> SplitSlash(std::string_view text) {
    std::vector<std::string_view> pieces;
    size_t from = 0;
    while (true) {
        size_t at = text.find('/', from);
        if (at == std::string_view::npos) {
            pieces.push_back(text.substr(from));
            return pieces;
        }
        pieces.push_back(text.substr(from, at - from));
        from = at + 1;
    }
}
}  // namespace

void CorvalisSkeletonAnimator::OnAwake() {
    mAnimator = Owner().Get<eng::Rig>();
    Hook();
    OnCreated();
}

void CorvalisSkeletonAnimator::OnStart() {
    Hook();
    OnStarted();
}

void CorvalisSkeletonAnimator::OnFrame() { Hook(); }

void CorvalisSkeletonAnimator::OnDestroyed() { Unhook(); }

void CorvalisSkeletonAnimator::Hook() {
    eng::Rig* rig = mAnimator.Get();
    if (!rig) return;
    // Compared by pointer, so the names are hashed again only when the rig holds another data
    // object. Null data leaves the map empty, and when two names share a hash the later one wins.
    if (rig->Data() != mMappedData) {
        mMappedData = rig->Data();
        mHashToName.clear();
        if (mMappedData)
            for (const eng::Animation& a : mMappedData->animations) mHashToName[eng::NameHash(a.name)] = a.name;
    }
    eng::AnimationState* state = rig->State();
    // Without this test the call made on every frame would connect again to the same state, and
    // each event would be emitted many times over.
    if (state == mHookedState) return;
    // A rig that got new data has a new state; the old one (and its connections) is gone.
    mHookedState = state;
    if (!state) return;
    // Both handlers capture this, so OnDestroyed has to disconnect them while the state is still
    // alive.
    mEventConnection = state->OnEvent.Connect([this](eng::TrackEntry&, const eng::AnimationEvent& e) {
        onAnimTriggerEvent.Emit(e.name, AnimEventArgs{e.intValue, e.floatValue, e.stringValue});
    });
    mCompleteConnection =
        state->OnComplete.Connect([this](eng::TrackEntry& entry) { onAnimCompleteCallback.Emit(entry.AnimationName()); });
}

void CorvalisSkeletonAnimator::Unhook() {
    eng::Rig* rig = mAnimator.Get();
    // The remembered state may already be gone, so it is only compared with the rig's present one
    // and used when they match.
    if (rig && mHookedState && rig->State() == mHookedState) {
        mHookedState->OnEvent.Disconnect(mEventConnection);
        mHookedState->OnComplete.Disconnect(mCompleteConnection);
    }
    mHookedState = nullptr;
}

float CorvalisSkeletonAnimator::normalizedTime() const {
    eng::Rig* rig = mAnimator.Get();
    eng::TrackEntry* e = rig && rig->State() ? rig->State()->GetCurrent(0) : nullptr;
    if (!e) return 0;
    float d = e->animationEnd - e->animationStart;
    if (d == 0) return 0;
    // With a start of 0 and a length of 2, a track time of 5 wraps to 1 and gives 0.5.
    if (e->loop) return (std::fmod(e->trackTime, d) - e->animationStart) / d;
    // A one-shot is not clamped: a track time of 3 over a length of 2 gives 1.5, so callers can
    // test for 1 or more.
    return (e->trackTime - e->animationStart) / d;
}

float CorvalisSkeletonAnimator::GetAnimDuration(const std::string& name) const {
    eng::Rig* rig = mAnimator.Get();
    return rig ? rig->AnimationDuration(name) : -1.0f;
}

void CorvalisSkeletonAnimator::ApplyTimeScale() {
    // A speed set while frozen is kept for later: playSpeed(2) leaves the rig at 0, and
    // status(true) then brings it to 2.
    if (eng::Rig* rig = mAnimator.Get()) rig->timeScale = mIsDisable ? 0.0f : mPlaySpeed;
}

void CorvalisSkeletonAnimator::playSpeed(float value) {
    mPlaySpeed = value;
    ApplyTimeScale();
}

void CorvalisSkeletonAnimator::status(bool value) {
    mIsDisable = !value;
    ApplyTimeScale();
}

void CorvalisSkeletonAnimator::SetTimeScale(float timeScale) {
    // Goes straight to the rig and is not remembered, so the next playSpeed or status call
    // overwrites it.
    if (eng::Rig* rig = mAnimator.Get()) rig->timeScale = timeScale;
}

void CorvalisSkeletonAnimator::Play(const std::string& animationName, bool loop, bool /*force*/) {
    eng::Rig* rig = mAnimator.Get();
    if (!rig || !rig->State()) return;
    // Connects to a new state before the animation starts on it, so that listeners get its events
    // from the beginning.
    Hook();
    PlayHooked(*rig, animationName, loop);
}

// After Hook(): the name is read before any handler runs (ending the old entry runs them), so it
// may be one of the mapped names, which a handler can drop by swapping the rig's data.
void CorvalisSkeletonAnimator::PlayHooked(eng::Rig& rig, const std::string& animationName, bool loop) {
    eng::AnimationState* state = rig.State();
    if (!state) return;
    eng::TrackEntry* current = state->GetCurrent(0);
    // A different loop flag alone is enough to set the animation again, from its beginning.
    if (current && !current->IsEmptyAnimation() && current->AnimationName() == animationName && current->loop == loop)
        return;
    if (!rig.Data()->FindAnimation(std::string_view(animationName))) {
        state->ClearTracks();
        return;
    }
    state->SetAnimation(0, std::string_view(animationName), loop);
}

void CorvalisSkeletonAnimator::Play(uint32_t animationId, bool loop, bool /*force*/) {
    eng::Rig* rig = mAnimator.Get();
    if (!rig || !rig->State()) return;
    Hook();
    // Hook() has just refreshed the map, so the hash is looked up among the names of the rig's
    // current data.
    auto it = mHashToName.find(animationId);
    if (it == mHashToName.end()) {
        rig->State()->ClearTracks();
        return;
    }
    PlayHooked(*rig, it->second, loop);
}

void CorvalisSkeletonAnimator::SetupAttachments(eng::SceneObject& object, const std::vector<std::string>& configs) {
    eng::Rig* rig = object.Get<eng::Rig>();
    if (rig && rig->GetSkeleton()) SetupAttachmentsUI(*rig->GetSkeleton(), configs);
}

void CorvalisSkeletonAnimator::SetupAttachmentsUI(eng::Skeleton& skeleton, const std::vector<std::string>& configs) {
    skeleton.ClearAttachments();
    for (const std::string& config : configs) {
        std::vector<std::string_view> pieces = SplitSlash(config);
        // The first piece is ignored, as is anything after the third: "a/hand/sword" puts "sword"
        // in the slot "hand".
        if (pieces.size() > 2) skeleton.SetAttachment(pieces[1], pieces[2]);
    }
}

}  // namespace framework
