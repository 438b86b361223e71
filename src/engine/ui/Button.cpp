/*
 * Turns pointer events into held and hover flags, which Refresh maps to a tint and a squeezed
 * scale. Handlers that change a flag must call Refresh, as nothing here polls the state. Clicks
 * reach OnClick only while the button is interactable, active and enabled.
 */
#include "engine/ui/Button.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/UISystem.h"

namespace eng {

Graphic* Button::Target() {
    if (!targetGraphic) targetGraphic = Owner().Get<Graphic>();
    return targetGraphic.Get();
}

void Button::OnAwake() {
    UISystem::Get();
    Refresh();
}

void Button::SetInteractable(bool on) {
    mInteractable = on;
    if (!on) mHeld = false;
    Refresh();
}

void Button::Refresh() {
    Color c = !mInteractable ? disabledColor : mHeld ? pressedColor : mHover ? highlightedColor : normalColor;
    if (Graphic* g = Target()) g->SetTint(c);
    // The scale changes only when the squeeze begins or ends. Otherwise a second Refresh while
    // held would shrink 0.94 to about 0.88 and lose the rest scale.
    bool squeeze = mHeld && mInteractable && pressedScale != 1;
    if (squeeze != mSqueezed) {
        Transform& t = GetTransform();
        if (squeeze) {
            mRestScale = t.LocalScale();
            t.SetLocalScale(mRestScale * pressedScale);
        } else {
            t.SetLocalScale(mRestScale);
        }
        mSqueezed = squeeze;
    }
}

void Button::OnDisable() {
    mHeld = mHover = false;
    Refresh();
}

void Button::OnPointerDown(const PointerEvent&) {
    if (!mInteractable) return;
    mHeld = true;
    Refresh();
}
void Button::OnPointerUp(const PointerEvent&) {
    mHeld = false;
    Refresh();
}
void Button::OnPointerClick(const PointerEvent&) {
    if (mInteractable && IsActiveAndEnabled()) OnClick.Emit();
}
void Button::OnPointerEnter(const PointerEvent&) {
    mHover = true;
    Refresh();
}
void Button::OnPointerExit(const PointerEvent&) {
    mHover = false;
    Refresh();
}

}  // namespace eng
