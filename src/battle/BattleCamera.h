#pragma once
// The battle camera: follows and frames the two fighters inside the arena and zooms out as they
// move apart, focuses on the player's fighter in slow motion, shakes, and fades a black overlay
// and a white flash over the picture. GetLeft/GetRight tell fighters and skills how far the view
// reaches to each side of the camera; the arena's side walls hang under this object.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "framework/SingletonMono.h"

namespace eng {
class Camera2D;
class SpriteRenderer;
}  // namespace eng

namespace fighter {
class BaseCharacter;
}

namespace skills {
class CameraShake;
}

namespace battle {

class MapInfo;

// One frame of the follow mode, without the scene: where the camera wants to be and how far it
// zooms, from the two framed feet points.
struct CameraFollowInput {
    eng::Vec3 camera;      // the camera's position now
    float size = 52;       // its orthographic size after this frame's zoom step
    float aspect = 16.0f / 9;
    eng::Vec3 a, b;        // the framed points: A is the player's (or the one shown), B the other
    bool p1Grounded = true;
    float minSize = 52, maxSize = 70;
    float left = -350, right = 350, sky = 220, ground = 0;
    float boundBottom = -1e9f;  // the arena bound's lowest y
};

class BattleCamera : public framework::SingletonMono<BattleCamera> {
public:
    eng::Ref<eng::SpriteRenderer> FlashFX;  // the white flash overlay; none: no flash
    eng::Ref<eng::SpriteRenderer> BlackFX;  // the black overlay in front of the camera; none: no overlay
    float MinCameraOrthographicSize = 52;
    float MaxCameraOrthographicSize = 70;

    // The main camera: the one given to Init, else the scene's main camera.
    eng::Camera2D* MainCamera() const;
    // Once per battle: the arena to frame (may be null: no clamps), the camera (null: the main
    // one). Finds the shaker among this object's children, starts at the closest zoom.
    void Init(MapInfo* map, eng::Camera2D* mainCamera = nullptr);
    void Init(eng::Camera2D* mainCamera = nullptr) { Init(nullptr, mainCamera); }
    bool IsInitDone() const { return mIsInitDone; }
    MapInfo* Map() const;

    // (orthographic size - Min) / (Max - Min).
    float CurrentCameraRatio() const;
    // The view's left and right edges as offsets from the camera's x.
    float GetLeft() const;
    float GetRight() const;

    // Shakes the view with that amplitude for that many seconds; replaces a running shake.
    void Shake(float amplitude, float duration);
    // Game time runs at 0.2 for `duration` seconds (counted in fixed steps, one per frame, only
    // while the game is not paused); with forcePosition the view jumps to its focus on the
    // player's fighter.
    void StartSlowMotionFX(float duration, bool forcePosition);
    // The same focus without slow motion.
    void StartCameraZoomIn(float duration, bool forcePosition);
    // Fades the overlay to targetAlpha over transitionTime and back to 0 after `time`; nothing
    // while a held overlay runs or the overlay switch is off.
    void BlackEffect(float targetAlpha, float time, float transitionTime);
    // The held overlay: in and kept until EndBlackFX.
    void StartBlackFX(float targetAlpha, float transitionTime);
    void EndBlackFX(float transitionTime);
    // A short white flash.
    void FlashEffect();

    // Frame only the player's fighter, only the computer's, or both again.
    void ShowOnlyP1() { mShowOnlyP1 = true; mShowOnlyP2 = false; }
    void ShowOnlyP2() { mShowOnlyP2 = true; mShowOnlyP1 = false; }
    void ResetShow() { mShowOnlyP1 = mShowOnlyP2 = false; }
    bool IsShowOnlyP1() const { return mShowOnlyP1; }
    bool IsShowOnlyP2() const { return mShowOnlyP2; }

    fighter::BaseCharacter* P1() const;
    fighter::BaseCharacter* P2() const;

    bool IsSlowMotion() const { return mOnSlowMotionFX; }
    bool IsZoomIn() const { return mOnCameraZoomIn; }
    bool IsBlackFXHeld() const { return mOnBlackFX; }
    float FocusCameraSize() const { return MinCameraOrthographicSize * 4 / 5; }
    eng::Vec3 TargetPosition() const { return mTargetPosition; }
    float TargetOrthographicSize() const { return mTargetOrthographicSize; }
    // What the last shake asked for, and how many shakes were asked for.
    float LastShakeAmplitude() const { return mLastShakeAmplitude; }
    float LastShakeDuration() const { return mLastShakeDuration; }
    int ShakeCount() const { return mShakeCount; }
    int BlackEffectCount() const { return mBlackEffectCount; }

    // The zoom target for two framed points |dx| apart.
    static float ZoomTarget(float dx, float minSize, float maxSize);
    // The follow mode's target position for one frame.
    static eng::Vec3 FollowTarget(const CameraFollowInput& in);

    void OnAwake() override;
    void OnFrame() override;

private:
    eng::Vec3 FocusPoint() const;
    void UpdateOffset(eng::Camera2D& cam);
    void UpdateFocus(eng::Camera2D* cam);
    void FocusNow(eng::Camera2D& cam);

    eng::Ref<eng::Camera2D> mMainCamera;
    eng::Ref<MapInfo> mMapInfo;
    eng::Ref<skills::CameraShake> mCameraShake;
    bool mIsInitDone = false;
    bool mShowOnlyP1 = false, mShowOnlyP2 = false;
    eng::Vec3 mTargetPosition;
    float mTargetOrthographicSize = 52;
    float mOrthoDelta = 18;
    bool mOnSlowMotionFX = false;
    bool mOnCameraZoomIn = false;
    float mSlowMotionFXTimer = 0;
    float mOnCameraZoomInTimer = 0;
    bool mOnBlackFX = false;
    float mLastShakeAmplitude = 0;
    float mLastShakeDuration = 0;
    int mShakeCount = 0;
    int mBlackEffectCount = 0;
};

}  // namespace battle
