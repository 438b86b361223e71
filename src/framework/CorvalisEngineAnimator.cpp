/*
 * Forwards the animator interface to the eng::UIAnimator on the same object, looked up once in
 * OnAwake. Without one, getters give neutral or base values and Play does nothing. Names are
 * hashed, so both Play forms end in the one taking an id.
 */
#include "framework/CorvalisEngineAnimator.h"

#include "engine/core/NameHash.h"
#include "engine/core/SceneObject.h"

namespace framework {

void CorvalisEngineAnimator::OnAwake() { mAnimator = Owner().Get<eng::UIAnimator>(); }

float CorvalisEngineAnimator::normalizedTime() const {
    eng::UIAnimator* a = mAnimator.Get();
    return a ? a->NormalizedTime() : 0.0f;
}

float CorvalisEngineAnimator::GetAnimDuration(const std::string& name) const {
    eng::UIAnimator* a = mAnimator.Get();
    const eng::UIAnimator::Clip* clip = a ? a->FindClip(eng::NameHash(name)) : nullptr;
    return clip ? clip->length : -1.0f;
}

bool CorvalisEngineAnimator::status() const {
    eng::UIAnimator* a = mAnimator.Get();
    return a ? a->Enabled() : CorvalisBaseAnimator::status();
}

void CorvalisEngineAnimator::status(bool value) {
    if (eng::UIAnimator* a = mAnimator.Get()) a->SetEnabled(value);
    // The base copy is kept in step, so the getter still has the last set value if the UIAnimator
    // goes away.
    CorvalisBaseAnimator::status(value);
}

float CorvalisEngineAnimator::playSpeed() const {
    eng::UIAnimator* a = mAnimator.Get();
    return a ? a->speed : CorvalisBaseAnimator::playSpeed();
}

void CorvalisEngineAnimator::playSpeed(float value) {
    if (eng::UIAnimator* a = mAnimator.Get()) a->speed = value;
    CorvalisBaseAnimator::playSpeed(value);
}

void CorvalisEngineAnimator::Play(const std::string& animationName, bool loop, bool force) {
    Play(eng::NameHash(animationName), loop, force);
}

void CorvalisEngineAnimator::Play(uint32_t animationId, bool /*loop*/, bool force) {
    eng::UIAnimator* a = mAnimator.Get();
    if (!a) return;
    // Repeated requests for the playing clip are dropped unless forced, so calling Play every
    // frame does not restart it.
    if (!force && a->IsPlaying(animationId)) return;
    a->Play(animationId);
}

}  // namespace framework
