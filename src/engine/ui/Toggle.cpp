/*
 * Holds an on/off value and switches the graphic's object to match, on waking and after each
 * change; clicks and code share SetIsOn.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/SceneObject.h"

namespace eng {

void Toggle::OnAwake() { Refresh(); }

void Toggle::SetIsOn(bool on, bool notify) {
    if (on == mIsOn) return;
    mIsOn = on;
    // Comes before the signal, so listeners find the graphic already updated.
    Refresh();
    if (notify) onValueChanged.Emit(mIsOn);
}

void Toggle::OnPointerClick(const PointerEvent&) {
    if (interactable) SetIsOn(!mIsOn);
}

void Toggle::Refresh() {
    if (Graphic* g = graphic.Get()) g->Owner().SetActive(mIsOn);
}

}  // namespace eng
