#pragma once
// A button that repeats its click while held: every RateTime seconds of game time that the press
// lasts on an interactable button, the button's click runs once (at most once per frame). The
// press itself does not click; the button's own click on release still happens. Time held while
// the button is not interactable, or while the game is paused, does not count.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"

namespace framework {

class HoldToTriggerButton : public eng::Component, public eng::IPointerDownHandler, public eng::IPointerUpHandler {
public:
    float RateTime = 0.15f;

    bool IsHeld() const { return mOnHold; }
    float HoldingTime() const { return mHoldingTime; }

    void OnAwake() override;
    void OnFrame() override;
    void OnPointerDown(const eng::PointerEvent&) override;
    void OnPointerUp(const eng::PointerEvent&) override;

private:
    eng::Ref<eng::Button> mButton;
    bool mOnHold = false;
    float mHoldingTime = 0;
};

}  // namespace framework
