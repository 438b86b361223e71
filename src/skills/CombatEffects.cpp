// The small effect components: after-image trails of sprites, self-removing, self-moving,
// spinning and scale-shaking effects, and the camera shaker.
#include <cmath>

#include "engine/core/Assets.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "skills/AutoEffects.h"
#include "skills/CameraShake.h"
#include "skills/GhostEffect.h"

namespace skills {

// ---- GhostEffect ------------------------------------------------------------------------------

void GhostEffect::RunGhostFx(eng::Color c) {
    isActive = true;
    color = c;
    alpha = c.a;
}

void GhostEffect::SetSprSortingOrder(int order) {
    if (auto* s = spriteRenderer.Get()) s->sortingOrder = order;
}

void GhostEffect::SpawnPart() {
    eng::SpriteRenderer* src = spriteRenderer.Get();
    if (!src) return;
    eng::SceneObject* obj = nullptr;
    if (auto tpl = eng::Assets::Load<eng::Template>(ghostPrefabs)) obj = eng::Instantiate(tpl.Get(), nullptr);
    if (!obj) obj = eng::SceneObject::Create("Ghost");
    eng::SpriteRenderer* part = obj->Get<eng::SpriteRenderer>();
    if (!part) part = obj->Add<eng::SpriteRenderer>();
    const eng::Transform& st = src->GetTransform();
    obj->GetTransform().SetPosition(st.Position());
    obj->GetTransform().SetLocalScale(st.LocalScale());
    obj->GetTransform().SetRotation(st.Rotation());
    part->shape = src->shape;
    part->size = src->size;
    part->pivot = src->pivot;
    part->textureName = src->textureName;
    part->additive = src->additive;
    part->sortingOrder = src->sortingOrder;
    part->flipX = GetTransform().LocalScale().x < 0 ? !src->flipX : src->flipX;
    // Both lists take the part at the same index, and OnFrame erases from both by that index, so
    // they must grow and shrink together.
    mGhostList.push_back(part);
    // Spawned in frame 100 with destroyFrame 20, the part goes at the first OnFrame from frame 120
    // on.
    mParts.push_back({part, eng::Time::FrameCount() + uint64_t(destroyFrame)});
}

void GhostEffect::OnFrame() {
    // Parts die by frame count, paused or not.
    const uint64_t now = eng::Time::FrameCount();
    for (size_t i = 0; i < mParts.size();) {
        if (!mParts[i].sprite || now >= mParts[i].dieFrame) {
            if (auto* s = mParts[i].sprite.Get()) eng::Destroy(&s->Owner());
            mParts.erase(mParts.begin() + long(i));
            mGhostList.erase(mGhostList.begin() + long(i));
        } else {
            ++i;
        }
    }
    if (eng::Time::Scale() == 0 || !isActive) return;
    // Spawning sets the counter to 2 and the next two frames count it down to 0, so a part appears
    // every third running frame.
    if (frameSpawm <= 0) {
        SpawnPart();
        frameSpawm = 2;
    } else {
        --frameSpawm;
    }
    // The oldest part is first and the newest last: with four parts and alpha 0.8 they get 0, 0.2,
    // 0.4 and 0.6. An empty list skips the loop and with it the division.
    const size_t n = mGhostList.size();
    for (size_t k = 0; k < n; ++k)
        if (auto* s = mGhostList[k].Get()) s->color = eng::Color(color.r, color.g, color.b, alpha * float(k) / float(n));
}

// OnFrame will not run again to expire the parts, so they are destroyed here.
void GhostEffect::OnDestroyed() {
    for (auto& p : mParts)
        if (auto* s = p.sprite.Get()) eng::Destroy(&s->Owner());
    mParts.clear();
    mGhostList.clear();
}

// ---- the small ones ---------------------------------------------------------------------------

void AutoDestroyFX::OnStart() { eng::DestroyAfter(&Owner(), lifeTime); }

void AutoMoveFX::OnFrame() {
    eng::Transform& t = GetTransform();
    // The direction is not normalised, so its length counts too: length 2 at speed 3 moves 6 units
    // per second.
    t.SetPosition(t.Position() + moveDirection * (speed * eng::Time::Delta()));
}

void AutoRotate::OnFrame() {
    eng::Transform& t = GetTransform();
    // Unscaled time keeps the effect turning while the time scale is 0.
    t.SetLocalEulerZ(t.LocalEulerZ() + Speed * float(Direction) * eng::Time::UnscaledDelta());
}

void AutoShakeScale::OnAwake() {
    eng::Tween::ShakeScale(GetTransform(), shakeDuration, eng::Vec3{shakeStrength, shakeStrength, shakeStrength},
                           shakeVibrato, shakeRandomness, isShakeFadeout);
}

// ---- CameraShake ------------------------------------------------------------------------------

void CameraShake::OnEnable() { originalPos = GetTransform().LocalPosition(); }

// A new call replaces what is left of a running shake, even a stronger one; the two do not add up.
void CameraShake::Shake(float amplitude, float duration) {
    shakeAmount = amplitude;
    shakeDuration = duration;
}

void CameraShake::OnFrame() {
    if (eng::Time::Scale() == 0) return;
    eng::Transform& t = GetTransform();
    if (shakeDuration > 0) {
        eng::Rng& rng = eng::Runtime::Current().rng;
        eng::Vec3 p;
        // Draws again until the point lies inside the unit ball, which leaves no direction
        // favoured as the corners of the cube would be.
        do {
            p = {rng.Range(-1.f, 1.f), rng.Range(-1.f, 1.f), rng.Range(-1.f, 1.f)};
        } while (p.SqrLength() > 1);
        t.SetLocalPosition(originalPos + p * shakeAmount);
        t.SetLocalEulerZ(rng.Value() * shakeAmount);
        shakeDuration -= eng::Time::Delta();
        // The strength drops by 2 per second whatever the duration: 1.5 over 0.2 seconds ends near
        // 1.1.
        shakeAmount -= 2 * eng::Time::Delta();
    } else {
        shakeDuration = 0;
        // Written in every idle frame, so a local position set by other code does not last;
        // originalPos is retaken only in OnEnable.
        t.SetLocalPosition(originalPos);
        t.SetLocalEulerZ(0);
    }
}

}  // namespace skills
