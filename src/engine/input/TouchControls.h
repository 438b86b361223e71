#pragma once
// The touch-control layer the fighters read: a virtual joystick (axes "Horizontal" and
// "Vertical", each -1..1) and named buttons with held and pressed-this-frame. One model merges
// every source, updated once per frame in the Input phase (after the interface routed pointers):
//   - the on-screen controls (touch or mouse), built by BuildPanel;
//   - scripted input (InputState buttons and axes of the same names, e.g. from eng::InputScript);
//   - the keyboard and an SDL game controller on desktops.
//
// Keyboard mapping:
//   stick ............ arrow keys or W A S D
//   ATK .............. J
//   BLOCK ............ K
//   KI ............... L
//   CHARGE ........... Space (hold)
//   TELEPORT ......... U
//   ULTIMATE ......... I
//   ASSIST-ULTIMATE .. O
//   SCREEN_TAB ....... Enter
//   back ............. Escape
// Game controller: left stick or d-pad = stick, A = ATK, B = BLOCK, X = KI, Y = TELEPORT,
//   right trigger = CHARGE, right shoulder = ULTIMATE, left shoulder = ASSIST-ULTIMATE,
//   start = SCREEN_TAB, back = back.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/EventSystem.h"

namespace eng {

class RectTransform;
class Image;
class TouchButton;
class TouchJoystick;

class TouchControls {
public:
    static constexpr std::array<const char*, 8> kButtons = {"ATK", "KI", "TELEPORT", "ULTIMATE", "ASSIST-ULTIMATE",
                                                            "BLOCK", "CHARGE", "SCREEN_TAB"};
    static constexpr std::array<const char*, 2> kAxes = {"Horizontal", "Vertical"};
    // The current engine's controls (made and hooked on first use).
    static TouchControls& Get();

    float Axis(std::string_view name) const;
    bool ButtonHeld(std::string_view name) const;
    bool ButtonPressed(std::string_view name) const;
    bool ButtonReleased(std::string_view name) const;
    // The back key (Escape, the controller's back button) is held / went down this frame.
    bool BackHeld() const;
    bool BackPressed() const;

    // Builds the on-screen controls under parent (a new canvas when null) and returns the panel.
    SceneObject* BuildPanel(Transform* parent = nullptr);
    SceneObject* Panel() const { return mPanel.Get(); }
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    void SetVisible(bool on);
    bool Visible() const;
    // A control's rectangle under the panel: "Joystick-0", "DynamicRegion", "ATK-Button", ...
    RectTransform* FindControl(const std::string& name) const;

    // One model step (the Input hook).
    void Update();

    // On-screen controls say when they come and go, so nobody searches the panel every frame;
    // those under the current panel count.
    void AddControl(TouchButton* b);
    void RemoveControl(TouchButton* b);
    void AddControl(TouchJoystick* j);
    void RemoveControl(TouchJoystick* j);
    // The controls of the current engine, when it has any.
    static TouchControls* Find();

private:
    struct ButtonState {
        bool held = false, pressed = false, released = false;
    };
    int Index(std::string_view name) const;
    bool mHooked = false;
    std::array<ButtonState, kButtons.size()> mButtons{};
    Vec2 mStick;
    Ref<SceneObject> mPanel;
    std::vector<TouchButton*> mTouchButtons;  // the enabled ones, in the order they came
    std::vector<TouchJoystick*> mJoysticks;
};

// The on-screen stick: a press in its region puts the stick under the finger, and the finger's
// offset from there, over the radius, is the stick direction.
class TouchJoystick : public Component, public IPointerDownHandler {
public:
    float radius = 120;  // interface units
    Ref<SceneObject> stick;  // the "Joystick-0" visual, moved to the press
    Ref<SceneObject> knob;
    Vec2 Value() const { return mValue; }
    bool Active() const { return mPointer >= 0; }
    void OnPointerDown(const PointerEvent& e) override;
    void Track();  // follows the pointer (called by TouchControls::Update)
    void OnEnable() override;
    void OnDisable() override;

private:
    void Reset();
    int mPointer = -1;
    Vec2 mCenter, mValue;
    Vec2 mRestPos;
    bool mRestKnown = false;
};

// An on-screen control button: held while a pointer that pressed it stays down.
class TouchButton : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    std::string button;  // the model's name ("ATK")
    bool Held() const { return mPointer >= 0; }
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnEnable() override;
    void OnDisable() override;
    void Track();

private:
    int mPointer = -1;
};

}  // namespace eng
