#include "battle/BattleCamera.h"

#include "battle/BattleManager.h"
#include "core/GameManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/render/Camera2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "fighter/BaseCharacter.h"
#include "fighter/FighterPhysicController.h"

namespace battle {

eng::Camera2D* BattleCamera::MainCamera() const {
    if (eng::Camera2D* c = mMainCamera.Get()) return c;
    return eng::Camera2D::Main();
}

void BattleCamera::Init(eng::Camera2D* mainCamera) { mMainCamera = mainCamera ? mainCamera : eng::Camera2D::Main(); }

void BattleCamera::Shake(float amplitude, float duration) {
    mLastShakeAmplitude = amplitude;
    mLastShakeDuration = duration;
    ++mShakeCount;
    eng::Camera2D* cam = MainCamera();
    if (!cam || duration <= 0) return;
    eng::Transform& t = cam->GetTransform();
    eng::Tweens::Kill(&t, true);  // a new shake replaces the running one and ends where it began
    eng::Tween::ShakePosition(t, duration, {amplitude, amplitude, 0}, 30);
}

eng::Vec3 BattleCamera::FocusPoint() const {
    const BattleManager* bm = BattleManager::I();
    const fighter::BaseCharacter* p1 = bm ? bm->PlayerInfo.CurrentCharacter() : nullptr;
    if (!p1) return GetTransform().Position();
    float w = 0;
    if (p1->physicHandler)
        if (const eng::CapsuleCollider2D* c = p1->physicHandler->PhysicCollider()) w = c->Size().x;
    if (!p1->isFacingRight) w = -w;
    return p1->GetTransform().Position() + eng::Vec3{w, FocusCameraSize() / 7, 0};
}

void BattleCamera::StartSlowMotionFX(float duration, bool forcePosition) {
    mSlowMotionFXTimer = duration;
    mOnSlowMotionFX = true;
    eng::Time::SetScale(0.2f);
    if (!forcePosition) return;
    if (eng::Camera2D* cam = MainCamera()) {
        cam->orthographicSize = FocusCameraSize();
        eng::Vec3 p = FocusPoint();
        eng::Vec3 now = cam->GetTransform().Position();
        cam->GetTransform().SetPosition({p.x, p.y, now.z});
    }
}

void BattleCamera::BlackEffect(float targetAlpha, float time, float transitionTime) {
    if (core::GameManager::IsTurnOnOffBlackScreenEffect() || mOnBlackFX) return;
    ++mBlackEffectCount;
    eng::SpriteRenderer* overlay = BlackFX.Get();
    if (!overlay) return;
    eng::Tweens::Kill(static_cast<eng::IFadeable*>(overlay));
    const float k = eng::Time::Scale();
    eng::Ref<eng::SpriteRenderer> ref(overlay);
    eng::Tween::Fade(*overlay, targetAlpha, transitionTime * k).OnComplete([ref, time, transitionTime, k] {
        if (eng::SpriteRenderer* o = ref.Get())
            eng::Tween::Fade(*o, 0, transitionTime * eng::Time::Scale()).SetDelay((time - transitionTime) * k);
    });
}

void BattleCamera::OnFrame() {
    if (!mOnSlowMotionFX) return;
    if (eng::Camera2D* cam = MainCamera()) {
        cam->orthographicSize += (FocusCameraSize() - cam->orthographicSize) * 3 * eng::Time::FixedStep();
        eng::Vec3 now = cam->GetTransform().Position();
        eng::Vec3 p = FocusPoint();
        eng::Vec2 d{p.x - now.x, p.y - now.y};
        float len = d.Length();
        if (len > 10) d = d * (10 / len);
        cam->GetTransform().SetPosition({now.x + d.x, now.y + d.y, now.z});
    }
    mSlowMotionFXTimer -= eng::Time::FixedStep();
    if (mSlowMotionFXTimer < 0) {
        eng::Time::SetScale(1);
        mOnSlowMotionFX = false;
    }
}

}  // namespace battle
