#pragma once
// A pressable button: tints its target graphic by state, shrinks a little while held and raises
// OnClick on a click. Press() runs the listeners from code, even on a hidden or disabled object.
#include "engine/core/Signal.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace eng {

class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler,
               public IPointerEnterHandler,
               public IPointerExitHandler {
public:
    Signal<> OnClick;
    Ref<Graphic> targetGraphic;  // the graphic on the same object when empty
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{1.05f, 1.05f, 1.05f, 1};
    Color pressedColor{0.82f, 0.82f, 0.86f, 1};
    Color disabledColor{0.6f, 0.6f, 0.65f, 0.7f};
    float pressedScale = 0.94f;  // 1: no squeeze

    bool Interactable() const { return mInteractable; }
    void SetInteractable(bool on);
    void Press() { OnClick.Emit(); }
    bool IsHeld() const { return mHeld; }

    void OnAwake() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&) override;
    void OnPointerClick(const PointerEvent&) override;
    void OnPointerEnter(const PointerEvent&) override;
    void OnPointerExit(const PointerEvent&) override;

private:
    void Refresh();
    Graphic* Target();
    bool mInteractable = true;
    bool mHeld = false, mHover = false, mSqueezed = false;
    Vec3 mRestScale{1, 1, 1};
};

}  // namespace eng
