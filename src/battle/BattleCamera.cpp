/*
 * Drives the battle view in one of two modes, chosen anew each frame by OnFrame: the focus while a
 * slow-motion or zoom-in timer is on, otherwise the follow mode, which needs Init and a camera.
 * Both ease the orthographic size and move the position by a capped step, leaving the camera's z
 * alone. The follow mode packs the colliders' feet points and the map's limits into a
 * CameraFollowInput, and static functions without scene access compute the target from it. Shakes
 * and overlay fades run as tweens beside either mode.
 */
#include "battle/BattleCamera.h"

#include <algorithm>
#include <cmath>

#include "battle/BattleFight.h"
#include "battle/BattleManager.h"
#include "battle/MapInfo.h"
#include "core/GameManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/render/Camera2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "fighter/BaseCharacter.h"
#include "fighter/FighterPhysicController.h"
#include "skills/CameraShake.h"

namespace battle {

namespace {

constexpr float kFollowStep = 5;   // follow mode: at most this many units per frame
constexpr float kFocusStep = 10;   // focus mode
constexpr float kCameraDepth = -30;

// A screen height of 0 gives 16:9 instead of a division by zero.
float Aspect() {
    eng::Vec2 s = eng::Camera2D::ScreenSize();
    return s.y > 0 ? s.x / s.y : 16.0f / 9;
}

const eng::CapsuleCollider2D* Capsule(const fighter::BaseCharacter* f) {
    return f && f->physicHandler ? f->physicHandler->PhysicCollider() : nullptr;
}

// Lands exactly on the target once it is within maxStep, so it can't overshoot or divide by a zero
// length. From (0,0) to (30,40) with a step of 5 the factor is 5/50, giving (3,4).
eng::Vec2 MoveTowards(eng::Vec2 from, eng::Vec2 to, float maxStep) {
    eng::Vec2 d = to - from;
    float len = d.Length();
    if (len <= maxStep || len <= 0) return to;
    return from + d * (maxStep / len);
}

}  // namespace

// Fighters and skills reach the camera through the battle's fight.
void BattleCamera::OnAwake() { InstallFight(); }

eng::Camera2D* BattleCamera::MainCamera() const {
    if (eng::Camera2D* c = mMainCamera.Get()) return c;
    return eng::Camera2D::Main();
}

MapInfo* BattleCamera::Map() const { return mMapInfo.Get(); }

void BattleCamera::Init(MapInfo* map, eng::Camera2D* mainCamera) {
    mCameraShake = Owner().GetInChildren<skills::CameraShake>();
    mMapInfo = map;
    mMainCamera = mainCamera ? mainCamera : eng::Camera2D::Main();
    mOrthoDelta = MaxCameraOrthographicSize - MinCameraOrthographicSize;
    if (eng::Camera2D* cam = mMainCamera.Get()) {
        // The target starts at the camera's present place, so TargetPosition has a sensible value
        // before the first follow frame.
        mTargetPosition = cam->GetTransform().Position();
        cam->orthographicSize = MinCameraOrthographicSize;
    }
    mTargetOrthographicSize = MinCameraOrthographicSize;
    ResetShow();
    mIsInitDone = true;
}

// Runs from 0 at 52 to 1 at 70, so 61 gives 0.5. It isn't clamped: the focus size of 41.6 gives
// about -0.58, which callers must expect.
float BattleCamera::CurrentCameraRatio() const {
    const eng::Camera2D* cam = MainCamera();
    float delta = MaxCameraOrthographicSize - MinCameraOrthographicSize;
    if (!cam || delta == 0) return 0;
    return (cam->orthographicSize - MinCameraOrthographicSize) / delta;
}

float BattleCamera::GetLeft() const { return -GetRight(); }

float BattleCamera::GetRight() const {
    const eng::Camera2D* cam = MainCamera();
    float size = cam ? cam->orthographicSize : MinCameraOrthographicSize;
    // The focus zooms closer than the minimum, but the reported reach does not shrink with it:
    // 41.6 counts as 52, about 92.4 units to each side at 16:9.
    return std::max(size, MinCameraOrthographicSize) * Aspect();
}

fighter::BaseCharacter* BattleCamera::P1() const {
    const BattleManager* bm = BattleManager::I();
    return bm ? bm->PlayerInfo.CurrentCharacter() : nullptr;
}

fighter::BaseCharacter* BattleCamera::P2() const {
    const BattleManager* bm = BattleManager::I();
    return bm ? bm->NPCInfo.CurrentCharacter() : nullptr;
}

void BattleCamera::Shake(float amplitude, float duration) {
    // Recorded before any return, so the request counts even when nothing can shake.
    mLastShakeAmplitude = amplitude;
    mLastShakeDuration = duration;
    ++mShakeCount;
    // The shaker among the camera's children does the work when the scene has one.
    skills::CameraShake* shaker = mCameraShake.Get();
    // Looks again because Init may not have run yet, or may have found no shaker then.
    if (!shaker) shaker = Owner().GetInChildren<skills::CameraShake>();
    if (shaker) {
        shaker->Shake(amplitude, duration);
        return;
    }
    eng::Camera2D* cam = MainCamera();
    if (!cam || duration <= 0) return;
    eng::Transform& t = cam->GetTransform();
    eng::Tweens::Kill(&t, true);  // a new shake replaces the running one and ends where it began
    eng::Tween::ShakePosition(t, duration, {amplitude, amplitude, 0}, 30);
}

// Aims one capsule width ahead of the fighter, on the side it faces, and a seventh of the focus
// size up (41.6 / 7, about 5.9). Without a player's fighter it is this object's own position.
eng::Vec3 BattleCamera::FocusPoint() const {
    const fighter::BaseCharacter* p1 = P1();
    if (!p1) return GetTransform().Position();
    float w = 0;
    if (const eng::CapsuleCollider2D* c = Capsule(p1)) w = c->Size().x;
    if (!p1->isFacingRight) w = -w;
    return p1->GetTransform().Position() + eng::Vec3{w, FocusCameraSize() / 7, 0};
}

void BattleCamera::FocusNow(eng::Camera2D& cam) {
    cam.orthographicSize = FocusCameraSize();
    eng::Vec3 p = FocusPoint();
    eng::Vec3 now = cam.GetTransform().Position();
    cam.GetTransform().SetPosition({p.x, p.y, now.z});
}

// A second call restarts the timer instead of adding to it. UpdateFocus puts the time scale back
// when the timer runs out, with or without a camera.
void BattleCamera::StartSlowMotionFX(float duration, bool forcePosition) {
    mSlowMotionFXTimer = duration;
    mOnSlowMotionFX = true;
    eng::Time::SetScale(0.2f);
    if (forcePosition)
        if (eng::Camera2D* cam = MainCamera()) FocusNow(*cam);
}

// Has its own timer beside the slow motion's; the focus lasts until both have run out.
void BattleCamera::StartCameraZoomIn(float duration, bool forcePosition) {
    mOnCameraZoomInTimer = duration;
    mOnCameraZoomIn = true;
    if (forcePosition)
        if (eng::Camera2D* cam = MainCamera()) FocusNow(*cam);
}

void BattleCamera::BlackEffect(float targetAlpha, float time, float transitionTime) {
    if (core::GameManager::IsTurnOnOffBlackScreenEffect() || mOnBlackFX) return;
    ++mBlackEffectCount;
    eng::SpriteRenderer* overlay = BlackFX.Get();
    if (!overlay) return;
    eng::Tweens::Kill(static_cast<eng::IFadeable*>(overlay));
    // Durations are multiplied by the time scale. At 0.2, a transition of 0.3 becomes 0.06 and a
    // time of 1 puts the fade back 0.06 + 0.14 = 0.2 after the start.
    const float k = eng::Time::Scale();
    // The overlay may be gone when the first fade completes, so the callback holds a Ref and
    // checks it.
    eng::Ref<eng::SpriteRenderer> ref(overlay);
    eng::Tween::Fade(*overlay, targetAlpha, transitionTime * k).OnComplete([ref, time, transitionTime, k] {
        if (eng::SpriteRenderer* o = ref.Get())
            eng::Tween::Fade(*o, 0, transitionTime * eng::Time::Scale()).SetDelay((time - transitionTime) * k);
    });
}

void BattleCamera::StartBlackFX(float targetAlpha, float transitionTime) {
    // Set before the overlay and switch checks, so BlackEffect stays blocked until EndBlackFX even
    // if nothing is drawn.
    mOnBlackFX = true;
    eng::SpriteRenderer* overlay = BlackFX.Get();
    if (!overlay) return;
    eng::Tweens::Kill(static_cast<eng::IFadeable*>(overlay));
    if (!core::GameManager::IsTurnOnOffBlackScreenEffect())
        eng::Tween::Fade(*overlay, targetAlpha, eng::Time::Scale() * transitionTime);
}

void BattleCamera::EndBlackFX(float transitionTime) {
    mOnBlackFX = false;
    eng::SpriteRenderer* overlay = BlackFX.Get();
    if (!overlay) return;
    eng::Tweens::Kill(static_cast<eng::IFadeable*>(overlay));
    if (!core::GameManager::IsTurnOnOffBlackScreenEffect())
        eng::Tween::Fade(*overlay, 0, eng::Time::Scale() * transitionTime);
}

void BattleCamera::FlashEffect() {
    eng::SpriteRenderer* flash = FlashFX.Get();
    if (!flash) return;
    eng::Tweens::Kill(static_cast<eng::IFadeable*>(flash));
    eng::Ref<eng::SpriteRenderer> ref(flash);
    // Unlike the black fades, these times ignore the time scale: 0.2 in, 0.5 held, 0.2 out.
    eng::Tween::Fade(*flash, 0.3f, 0.2f).OnComplete([ref] {
        if (eng::SpriteRenderer* f = ref.Get()) eng::Tween::Fade(*f, 0, 0.2f).SetDelay(0.5f);
    });
}

// Up to s apart gives s, and from s + 2x apart gives x. With 52 and 70, points 122 apart give (122
// - 52) / 140 = 0.5, so 61.
float BattleCamera::ZoomTarget(float dx, float s, float x) {
    return s + (x - s) * eng::Clamp01((std::fabs(dx) - s) / (2 * x));
}

eng::Vec3 BattleCamera::FollowTarget(const CameraFollowInput& in) {
    const float size = in.size;
    const float halfW = size * in.aspect;
    const float camY = in.camera.y;
    const float dy = in.a.y - camY;
    float ty = camY;
    // The feet of A should sit between 0.5/7 and 5/7 of the size below the centre; inside that
    // band a jump doesn't move the view. Otherwise half the error is corrected, and a grounded
    // fighter is always drawn to the lower line. With size 70, camera y 60 and feet at 0, the
    // result is 60 + (-60 + 50) / 2 = 55.
    if (dy < -(5.0f / 7) * size || in.p1Grounded)
        ty = camY + (dy + (5.0f / 7) * size) / 2;
    else if (dy > -(0.5f / 7) * size)
        ty = camY + (dy + (0.5f / 7) * size) / 2;

    float tx;
    // When B is out of view, A is held 5 units inside the edge away from B. With a half-width of
    // 100, A at 50 and B at -120, x becomes -45 and the right edge 55.
    if (std::fabs(in.b.x - in.camera.x) > halfW)
        tx = in.a.x > in.b.x ? in.a.x - halfW + 5 : in.a.x + halfW - 5;
    else
        tx = (in.a.x + in.b.x) * 0.5f;

    // Later clamps win over earlier ones: the right wall over the left, and the bound's bottom
    // over the sky. The view may show 60 units below the ground, so at size 52 and ground 0 the
    // lowest centre is -8.
    if (ty - size < in.ground - 60) ty = in.ground - 60 + size;
    if (ty + size > in.sky) ty = in.sky - size;
    if (tx - halfW < in.left) tx = in.left + halfW;
    if (tx + halfW > in.right) tx = in.right - halfW;
    if (ty - size < in.boundBottom) ty = in.boundBottom + size;
    // The view never rises above 1.5 closest half-heights: held there, not dropped below it.
    ty = std::min(ty, 1.5f * in.minSize);
    return {tx, ty, kCameraDepth};
}

void BattleCamera::UpdateOffset(eng::Camera2D& cam) {
    fighter::BaseCharacter* p1 = P1();
    fighter::BaseCharacter* p2 = P2();
    const eng::CapsuleCollider2D* c1 = Capsule(p1);
    const eng::CapsuleCollider2D* c2 = Capsule(p2);
    if (!c1 && !c2) return;
    // A missing collider is replaced by the other one, so the distance is 0 and the zoom goes to
    // its closest.
    if (!c1) c1 = c2;
    if (!c2) c2 = c1;
    eng::Bounds2D b1 = c1->Bounds(), b2 = c2->Bounds();
    // One height serves both feet points; the second capsule's is used when the first has an empty
    // box.
    float h = b1.size.x == 0 || b1.size.y == 0 ? b2.size.y : b1.size.y;
    float half = h / 2;
    eng::Vec3 f1{b1.center.x, b1.center.y - half, 0};
    eng::Vec3 f2{b2.center.x, b2.center.y - half, 0};

    CameraFollowInput in;
    in.a = f1;
    in.b = f2;
    if (mShowOnlyP1)
        in.b = f1;
    else if (mShowOnlyP2)
        in.a = in.b = f2;

    const float s = MinCameraOrthographicSize, x = MaxCameraOrthographicSize;
    mTargetOrthographicSize = ZoomTarget(in.a.x - in.b.x, s, x);
    // Closes a share of the gap, about 3% in a 1/60 s frame. The clamp keeps a long frame from
    // overshooting.
    cam.orthographicSize += (mTargetOrthographicSize - cam.orthographicSize) * eng::Clamp01(2 * eng::Time::Delta());

    in.camera = cam.GetTransform().Position();
    in.size = cam.orthographicSize;
    in.aspect = Aspect();
    in.p1Grounded = p1 && p1->physicHandler ? p1->physicHandler->IsGrounded() : true;
    in.minSize = s;
    in.maxSize = x;
    if (const MapInfo* map = mMapInfo.Get()) {
        in.left = map->left;
        in.right = map->right;
        in.sky = map->sky;
        in.ground = map->ground;
        in.boundBottom = map->MapBound().Min().y;
    } else {
        // Limits this wide never bite, so without a map only the height cap in FollowTarget
        // remains.
        in.left = -1e9f;
        in.right = 1e9f;
        in.sky = 1e9f;
        in.ground = -1e9f;
    }
    mTargetPosition = FollowTarget(in);

    eng::Vec3 now = cam.GetTransform().Position();
    eng::Vec2 p = MoveTowards({now.x, now.y}, {mTargetPosition.x, mTargetPosition.y}, kFollowStep);
    cam.GetTransform().SetPosition({p.x, p.y, now.z});
}

void BattleCamera::UpdateFocus(eng::Camera2D* cam) {
    if (cam) {
        // Steps by FixedStep rather than the frame's delta, and runs before the pause check, so
        // the view still settles while paused.
        cam->orthographicSize += (FocusCameraSize() - cam->orthographicSize) * 3 * eng::Time::FixedStep();
        eng::Vec3 now = cam->GetTransform().Position();
        eng::Vec3 f = FocusPoint();
        eng::Vec2 p = MoveTowards({now.x, now.y}, {f.x, f.y}, kFocusStep);
        cam->GetTransform().SetPosition({p.x, p.y, now.z});
    }

    // A pause during the focus holds it: nothing counts down at a time scale of 0.
    if (eng::Time::Scale() <= 0) return;
    // Each frame takes off one fixed step, so the real length depends on the frame rate: with a
    // step of 0.02, a duration of 1 lasts about 50 frames.
    if (mOnSlowMotionFX) {
        mSlowMotionFXTimer -= eng::Time::FixedStep();
        if (mSlowMotionFXTimer < 0) {
            mOnSlowMotionFX = false;
            // Only our own slow motion is undone; someone else's scale stays.
            if (std::fabs(eng::Time::Scale() - 0.2f) < 1e-6f) eng::Time::SetScale(1);
        }
    }
    if (mOnCameraZoomIn) {
        mOnCameraZoomInTimer -= eng::Time::FixedStep();
        if (mOnCameraZoomInTimer < 0) mOnCameraZoomIn = false;
    }
}

void BattleCamera::OnFrame() {
    eng::Camera2D* cam = MainCamera();
    // The focus works before Init too (a fight built without the arena's set-up).
    if (mOnSlowMotionFX || mOnCameraZoomIn) {
        // A null camera is passed on because the timers must still run out and restore the time
        // scale. Afterwards the follow mode starts from wherever the focus left the view.
        UpdateFocus(cam);
        return;
    }
    if (!mIsInitDone || !cam) return;
    UpdateOffset(*cam);
}

}  // namespace battle
