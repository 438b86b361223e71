#pragma once
// The battle camera: what the fighters use of it so far — the shake of a landed hit, the slow
// motion of a critical hit with its focus on the player's fighter, and the one-shot black
// overlay. Framing, zoom and the held overlay come with the arena.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "framework/SingletonMono.h"

namespace eng {
class Camera2D;
class SpriteRenderer;
}  // namespace eng

namespace battle {

class BattleCamera : public framework::SingletonMono<BattleCamera> {
public:
    eng::Ref<eng::SpriteRenderer> BlackFX;  // the black overlay in front of the camera; none: no overlay
    float MinCameraOrthographicSize = 52;
    float MaxCameraOrthographicSize = 70;

    // The main camera: the one given to Init, else the scene's main camera.
    eng::Camera2D* MainCamera() const;
    void Init(eng::Camera2D* mainCamera = nullptr);

    // Shakes the view with that amplitude for that many seconds; replaces a running shake.
    void Shake(float amplitude, float duration);
    // Game time runs at 0.2 for `duration` seconds (counted in fixed steps, one per frame);
    // with forcePosition the view jumps to its focus size on the player's fighter.
    void StartSlowMotionFX(float duration, bool forcePosition);
    // Fades the overlay to targetAlpha over transitionTime and back to 0 after `time`; nothing
    // while a held overlay runs or the overlay switch is off.
    void BlackEffect(float targetAlpha, float time, float transitionTime);

    bool IsSlowMotion() const { return mOnSlowMotionFX; }
    bool IsBlackFXHeld() const { return mOnBlackFX; }
    float FocusCameraSize() const { return MinCameraOrthographicSize * 4 / 5; }
    // What the last shake asked for, and how many shakes were asked for.
    float LastShakeAmplitude() const { return mLastShakeAmplitude; }
    float LastShakeDuration() const { return mLastShakeDuration; }
    int ShakeCount() const { return mShakeCount; }
    int BlackEffectCount() const { return mBlackEffectCount; }

    void OnFrame() override;

private:
    eng::Vec3 FocusPoint() const;

    eng::Ref<eng::Camera2D> mMainCamera;
    bool mOnSlowMotionFX = false;
    float mSlowMotionFXTimer = 0;
    bool mOnBlackFX = false;
    float mLastShakeAmplitude = 0;
    float mLastShakeDuration = 0;
    int mShakeCount = 0;
    int mBlackEffectCount = 0;
};

}  // namespace battle
