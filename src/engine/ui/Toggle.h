#pragma once
// An on/off switch: a click on an interactable toggle flips it; the optional graphic (a check
// mark) is shown only while it is on. onValueChanged runs after every change of the value.
#include "engine/core/Ref.h"
#include "engine/core/Signal.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace eng {

class Toggle : public Component, public IPointerClickHandler {
public:
    Signal<bool> onValueChanged;
    Ref<Graphic> graphic;
    bool interactable = true;

    bool IsOn() const { return mIsOn; }
    // Changes the value; listeners hear only a real change unless notify is false.
    void SetIsOn(bool on, bool notify = true);

    void OnAwake() override;
    void OnPointerClick(const PointerEvent&) override;

private:
    void Refresh();
    bool mIsOn = false;
};

}  // namespace eng
