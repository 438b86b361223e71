#pragma once
// The animator of every fighter rig and skeletal effect: drives the eng::Rig on its own object.
//
// Play(name) leaves an animation alone when it already plays on track 0 with the same loop
// flag (a looping idle asked for every frame keeps looping); a name or hash that the rig lacks
// clears the whole animation state. Rig events and completions are passed on through
// onAnimTriggerEvent and onAnimCompleteCallback. playSpeed is remembered and applied to the
// rig's time scale unless the animator is frozen (status false), which holds the rig at 0.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/skeleton/Rig.h"
#include "framework/CorvalisBaseAnimator.h"

namespace eng {
class SceneObject;
class Skeleton;
}  // namespace eng

namespace framework {

class CorvalisSkeletonAnimator : public CorvalisBaseAnimator {
public:
    float normalizedTime() const override;
    float GetAnimDuration(const std::string& name) const override;
    bool status() const override { return !mIsDisable; }
    void status(bool value) override;
    float playSpeed() const override { return mPlaySpeed; }
    void playSpeed(float value) override;
    void Play(const std::string& animationName, bool loop, bool force) override;
    void Play(uint32_t animationId, bool loop, bool force) override;
    void SetTimeScale(float timeScale) override;

    // The wrapped rig, for callers that drive the runtime directly; null when the object has none.
    eng::Rig* SkeletionAni() const { return mAnimator.Get(); }

    // Clears every slot's attachment, then applies each "<unused>/<slot>/<attachment>" setting in
    // order; settings of fewer than three pieces are skipped.
    static void SetupAttachments(eng::SceneObject& object, const std::vector<std::string>& configs);
    static void SetupAttachmentsUI(eng::Skeleton& skeleton, const std::vector<std::string>& configs);

    void OnAwake() override;
    void OnStart() override;
    void OnFrame() override;
    void OnDestroyed() override;

    // Overridable hooks, run when the component is created and when it starts.
    virtual void OnCreated() {}
    virtual void OnStarted() {}

private:
    // Connects to the rig's current animation state (again after the rig got new data) and
    // refreshes the hash map when the rig's data changed.
    void Hook();
    void PlayHooked(eng::Rig& rig, const std::string& animationName, bool loop);
    void Unhook();
    void ApplyTimeScale();

    eng::Ref<eng::Rig> mAnimator;
    std::unordered_map<uint32_t, std::string> mHashToName;
    float mPlaySpeed = 1;
    bool mIsDisable = false;

    const eng::SkeletonData* mMappedData = nullptr;
    eng::AnimationState* mHookedState = nullptr;
    eng::Connection mEventConnection = 0;
    eng::Connection mCompleteConnection = 0;
};

}  // namespace framework
