/*
 * Enlarges a button while a press that began on it is held. The resting scale is read once at
 * awake; the press sets mOnHold, which keeps a plain hover from scaling anything, and both release
 * and disabling clear it and restore the resting scale.
 */
#include "framework/HoldToScaleButton.h"

#include "engine/core/SceneObject.h"

namespace framework {

void HoldToScaleButton::OnAwake() {
    mBaseScale = GetTransform().LocalScale();
    mButton = Owner().Get<eng::Button>();
    if (eng::Button* b = mButton.Get()) b->pressedScale = 1;
}

void HoldToScaleButton::OnPointerDown(const eng::PointerEvent&) {
    eng::Button* b = mButton.Get();
    mOnHold = b && b->Interactable();
    if (mOnHold) GetTransform().SetLocalScale(ScaleValue);
}

void HoldToScaleButton::OnPointerExit(const eng::PointerEvent&) {
    if (mOnHold) GetTransform().SetLocalScale(mBaseScale);
}

void HoldToScaleButton::OnPointerEnter(const eng::PointerEvent&) {
    if (mOnHold) GetTransform().SetLocalScale(ScaleValue);
}

void HoldToScaleButton::OnPointerUp(const eng::PointerEvent&) { Release(); }

// Ends the hold here too, so that neither the flag nor the enlarged scale outlasts the disabling.
void HoldToScaleButton::OnDisable() { Release(); }

void HoldToScaleButton::Release() {
    mOnHold = false;
    GetTransform().SetLocalScale(mBaseScale);
}

}  // namespace framework
