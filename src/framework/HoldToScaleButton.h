#pragma once
// A button that grows to ScaleValue (an absolute local scale) while a press that began on it is
// held over it: dragged off it goes back to its resting scale, dragged back it grows again, and
// a release anywhere restores the resting scale. A press on a button that is not interactable
// changes nothing. The hold scale replaces the button's own press squeeze.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"

namespace framework {

class HoldToScaleButton : public eng::Component,
                          public eng::IPointerDownHandler,
                          public eng::IPointerUpHandler,
                          public eng::IPointerEnterHandler,
                          public eng::IPointerExitHandler {
public:
    eng::Vec3 ScaleValue{1.2f, 1.2f, 1.2f};

    bool IsHeld() const { return mOnHold; }
    eng::Vec3 BaseScale() const { return mBaseScale; }

    void OnAwake() override;
    void OnDisable() override;
    void OnPointerDown(const eng::PointerEvent&) override;
    void OnPointerUp(const eng::PointerEvent&) override;
    void OnPointerEnter(const eng::PointerEvent&) override;
    void OnPointerExit(const eng::PointerEvent&) override;

private:
    void Release();

    eng::Vec3 mBaseScale{1, 1, 1};
    bool mOnHold = false;
    eng::Ref<eng::Button> mButton;
};

}  // namespace framework
