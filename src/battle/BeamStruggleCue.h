#pragma once
// The battle screen's cue while the player's beam presses against the opponent's: a throbbing
// "TAP! TAP! TAP!" prompt, and the whole screen as a tap area (each tap is a SCREEN_TAB press that
// pushes the player's beam; Enter does the same on a keyboard). Hidden otherwise.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventSystem.h"

namespace eng {
class SceneObject;
namespace ui {
class Node;
}
}  // namespace eng

namespace battle {

class BeamStruggleCue : public eng::Component, public eng::IPointerDownHandler, public eng::IPointerUpHandler {
public:
    // Builds the cue (hidden) as a full-screen child of `parent`.
    static BeamStruggleCue* Build(const eng::ui::Node& parent);

    eng::Ref<eng::SceneObject> prompt;

    // Whether the player's fighter is in a beam struggle now.
    static bool PlayerStruggling();
    bool Shown() const { return mShown; }

    void OnFrame() override;
    void OnPointerDown(const eng::PointerEvent& e) override;
    void OnPointerUp(const eng::PointerEvent& e) override;
    void OnDisable() override;

private:
    void Show(bool on);
    void Release();
    bool mShown = false;
    bool mHolding = false;
    int mHeldFrames = 0;
    float mPulse = 0;
};

}  // namespace battle
