/*
 * Adds up frame time while a press is held and emits the button's click each time the sum reaches
 * RateTime.
 */
#include "framework/HoldToTriggerButton.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace framework {

void HoldToTriggerButton::OnAwake() { mButton = Owner().Get<eng::Button>(); }

void HoldToTriggerButton::OnPointerDown(const eng::PointerEvent&) {
    mHoldingTime = 0;
    eng::Button* b = mButton.Get();
    mOnHold = b && b->Interactable();
}

void HoldToTriggerButton::OnPointerUp(const eng::PointerEvent&) { mOnHold = false; }

void HoldToTriggerButton::OnFrame() {
    eng::Button* b = mButton.Get();
    if (!mOnHold || !b || !b->Interactable()) return;
    mHoldingTime += eng::Time::Delta();
    if (mHoldingTime >= RateTime) {
        // Subtracting instead of zeroing keeps the rhythm: with a RateTime of 0.15, a sum of 0.16
        // clicks and carries 0.01 over.
        mHoldingTime -= RateTime;
        b->OnClick.Emit();
    }
}

}  // namespace framework
