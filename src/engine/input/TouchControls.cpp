/*
 * Merges on-screen controls, scripted input, keyboard and game controller into one stick vector
 * and one set of button states, which the query methods read until the next update. On-screen
 * controls register when enabled and remember the pointer that pressed them; the update first lets
 * them follow it, then samples every source. Pressed and released come from comparing with the
 * previous update, so it must run once per frame. Only controls under the current panel count.
 */
#include "engine/input/TouchControls.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DimMask.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBuilder.h"
#include "engine/ui/UISystem.h"

namespace eng {

namespace {
struct KeyBind {
    const char* button;
    Key key;
    const char* pad;
};
// Matched to kButtons by text, so the order is free but the spelling must agree. CHARGE has no
// controller button here because Update reads it from the right trigger's axis.
constexpr KeyBind kBinds[] = {
    {"ATK", Key::J, "pad_a"},         {"BLOCK", Key::K, "pad_b"},          {"KI", Key::L, "pad_x"},
    {"TELEPORT", Key::U, "pad_y"},    {"CHARGE", Key::Space, nullptr},     {"ULTIMATE", Key::I, "pad_rightshoulder"},
    {"ASSIST-ULTIMATE", Key::O, "pad_leftshoulder"}, {"SCREEN_TAB", Key::Enter, "pad_start"},
};
// Compared with the length of the controller stick's vector, not with each axis. Past it the full
// value is added, without rescaling.
constexpr float kDeadZone = 0.25f;
}  // namespace

TouchControls& TouchControls::Get() {
    Runtime& rt = Runtime::Current();
    auto& tc = rt.Slot<TouchControls>();
    // One hook per engine. The flag is set before the calls below, so a nested Get would not add a
    // second one. The hook keeps a reference to the slot, which must therefore stay at its address
    // while the hook can run.
    if (!tc.mHooked) {
        tc.mHooked = true;
        UISystem::Get();
        rt.AddHook(Phase::Input, [&tc] { tc.Update(); }, HookOrder::TouchControls);
    }
    return tc;
}

// Unlike Get, never creates the controls, so a component being disabled during shutdown can't
// bring them to life again.
TouchControls* TouchControls::Find() {
    Runtime* rt = Runtime::CurrentOrNull();
    return rt ? rt->FindSlot<TouchControls>() : nullptr;
}

// Adding twice has no effect. The lists hold plain pointers and own nothing, so a control must be
// removed before it is destroyed; OnDisable does that.
void TouchControls::AddControl(TouchButton* b) {
    if (std::find(mTouchButtons.begin(), mTouchButtons.end(), b) == mTouchButtons.end()) mTouchButtons.push_back(b);
}
void TouchControls::RemoveControl(TouchButton* b) { std::erase(mTouchButtons, b); }
void TouchControls::AddControl(TouchJoystick* j) {
    if (std::find(mJoysticks.begin(), mJoysticks.end(), j) == mJoysticks.end()) mJoysticks.push_back(j);
}
void TouchControls::RemoveControl(TouchJoystick* j) { std::erase(mJoysticks, j); }

// -1 for an unknown name, which the button queries turn into false.
int TouchControls::Index(std::string_view name) const {
    for (size_t i = 0; i < kButtons.size(); ++i)
        if (name == kButtons[i]) return int(i);
    return -1;
}

float TouchControls::Axis(std::string_view name) const {
    if (name == "Horizontal") return mStick.x;
    if (name == "Vertical") return mStick.y;
    return 0;
}
bool TouchControls::ButtonHeld(std::string_view n) const { int i = Index(n); return i >= 0 && mButtons[size_t(i)].held; }
bool TouchControls::ButtonPressed(std::string_view n) const { int i = Index(n); return i >= 0 && mButtons[size_t(i)].pressed; }
bool TouchControls::ButtonReleased(std::string_view n) const { int i = Index(n); return i >= 0 && mButtons[size_t(i)].released; }

// The back queries read the input directly, so they need neither the panel nor a previous Update.
bool TouchControls::BackHeld() const {
    auto& in = Runtime::Current().input;
    return in.KeyHeld(Key::Escape) || in.ButtonHeld("pad_back");
}
bool TouchControls::BackPressed() const {
    auto& in = Runtime::Current().input;
    return in.KeyPressed(Key::Escape) || in.ButtonPressed("pad_back");
}

void TouchControls::Update() {
    InputState& in = Runtime::Current().input;
    SceneObject* panel = mPanel.Get();
    const Transform* panelT = panel ? &panel->GetTransform() : nullptr;
    // Without a panel nothing qualifies, so registered controls of another panel can neither track
    // nor press.
    auto onPanel = [panelT](const Component* c) { return panelT && c->GetTransform().IsChildOf(panelT); };
    // The first registered stick under the panel is used; further ones are ignored.
    TouchJoystick* stick = nullptr;
    for (TouchJoystick* j : mJoysticks)
        if (onPanel(j)) {
            stick = j;
            break;
        }
    // By index: tracking may release a button, which stays registered.
    for (size_t i = 0; i < mTouchButtons.size(); ++i)
        if (onPanel(mTouchButtons[i])) mTouchButtons[i]->Track();
    if (stick) stick->Track();

    for (size_t i = 0; i < kButtons.size(); ++i) {
        const char* name = kButtons[i];
        // A scripted press counts even if it no longer reads as held, so a very short tap still
        // gives one held frame.
        bool held = in.ButtonHeld(name) || in.ButtonPressed(name);
        for (const TouchButton* b : mTouchButtons)
            if (b->Held() && b->button == name && onPanel(b)) held = true;
        for (auto& k : kBinds)
            if (std::string_view(k.button) == name) {
                held = held || in.KeyHeld(k.key);
                if (k.pad) held = held || in.ButtonHeld(k.pad);
            }
        // The trigger is analog, so it counts as held past half its travel.
        if (std::string_view(name) == "CHARGE") held = held || in.Axis("pad_righttrigger") > 0.5f;
        ButtonState& s = mButtons[i];
        // Both edges need last frame's held value, so held is written last. A button held for two
        // frames gives pressed on the first only, and released on the frame after.
        s.pressed = held && !s.held;
        s.released = !held && s.held;
        s.held = held;
    }

    // The sources add up and the sum is clamped at the end, so opposite keys cancel out and a
    // stick at 0.6 plus the D key gives 1, not 1.6.
    Vec2 v{in.Axis("Horizontal"), in.Axis("Vertical")};
    if (stick && stick->Active()) v += stick->Value();
    if (in.KeyHeld(Key::Left) || in.KeyHeld(Key::A)) v.x -= 1;
    if (in.KeyHeld(Key::Right) || in.KeyHeld(Key::D)) v.x += 1;
    if (in.KeyHeld(Key::Up) || in.KeyHeld(Key::W)) v.y += 1;
    if (in.KeyHeld(Key::Down) || in.KeyHeld(Key::S)) v.y -= 1;
    // The controller's y axis grows downwards, while up is positive here.
    Vec2 pad{in.Axis("pad_leftx"), -in.Axis("pad_lefty")};
    if (pad.Length() > kDeadZone) v += pad;
    if (in.ButtonHeld("pad_dpleft")) v.x -= 1;
    if (in.ButtonHeld("pad_dpright")) v.x += 1;
    if (in.ButtonHeld("pad_dpup")) v.y += 1;
    if (in.ButtonHeld("pad_dpdown")) v.y -= 1;
    // Each axis is clamped alone, so two keys together give (1, 1), which is longer than 1.
    // Readers wanting a unit direction must normalize.
    mStick = {Clamp(v.x, -1, 1), Clamp(v.y, -1, 1)};
}

void TouchControls::SetVisible(bool on) {
    if (SceneObject* p = mPanel.Get()) p->SetActive(on);
}

bool TouchControls::Visible() const {
    SceneObject* p = mPanel.Get();
    return p && p->ActiveInHierarchy();
}

RectTransform* TouchControls::FindControl(const std::string& name) const {
    SceneObject* p = mPanel.Get();
    if (!p) return nullptr;
    RectTransform* found = nullptr;
    // The walk goes on after a match, so the test on found keeps the first object that has a
    // rectangle.
    p->ForEachInTree([&](SceneObject& o) {
        if (!found && o.Name() == name) found = RectTransform::Of(o);
    });
    return found;
}

// Calling this again builds another panel and makes it the current one; controls under the earlier
// panel then stop counting.
SceneObject* TouchControls::BuildPanel(Transform* parent) {
    if (!parent) parent = &Canvas::Create("TouchControlsCanvas", 50)->GetTransform();
    ui::Node panel = ui::Node::Wrap(parent->Object()).Child("ControlPanel");
    panel.Stretch();
    mPanel = panel.Object();

    // The press area is the lower left part of the panel, 42% wide and 70% high. The stick's
    // pictures are siblings that ignore raycasts, so they don't take presses meant for the region.
    ui::Node region = panel.Child("DynamicRegion");
    region.Anchors({0, 0}, {0.42f, 0.7f}).Size({0, 0}).Pos({0, 0});
    region.Add<TouchBlocker>();
    auto* js = region.Add<TouchJoystick>();

    ui::Node stickObj = panel.Child("Joystick-0");
    stickObj.Anchors({0, 0}).Pos({270, 260}).Size({300, 300});
    stickObj.Img("joystick_base", Color(1, 1, 1, 0.7f));
    stickObj.Get<Image>()->raycastTarget = false;
    ui::Node knob = stickObj.Child("Knob");
    knob.Size({140, 140});
    knob.Img("joystick_knob");
    knob.Get<Image>()->raycastTarget = false;
    js->stick = stickObj.Object();
    js->knob = knob.Object();

    struct Def {
        const char* name;
        const char* label;
        Vec2 pos;
        float size;
        Color color;
    };
    // Positions are offsets from the panel's lower right corner, so negative x goes left.
    // SCREEN_TAB has no on-screen button.
    const Def defs[] = {
        {"ATK", "ATK", {-250, 250}, 240, Color::Hex(0xFF5A3C)},
        {"BLOCK", "BLOCK", {-530, 180}, 160, Color::Hex(0x4F8CFF)},
        {"KI", "KI", {-480, 420}, 160, Color::Hex(0x3FE0F0)},
        {"CHARGE", "CHARGE", {-300, 540}, 160, Color::Hex(0xFFD23F)},
        {"TELEPORT", "TP", {-700, 120}, 130, Color::Hex(0xB36BFF)},
        {"ULTIMATE", "ULT", {-120, 560}, 150, Color::Hex(0xFFA51F)},
        {"ASSIST-ULTIMATE", "ASSIST", {-120, 760}, 130, Color::Hex(0x5BE37A)},
    };
    for (auto& d : defs) {
        ui::Node b = panel.Child(std::string(d.name) + "-Button");
        b.Anchors({1, 0}).Pos(d.pos).Size({d.size, d.size});
        // See-through, so a fighter standing behind the buttons stays in sight.
        Color face = d.color;
        face.a = 0.62f;
        b.Img("round_button", face);
        ui::Node label = b.Child("Label");
        label.Stretch(0, 6, 0, 0);
        // Labels over three letters get a smaller factor to fit: ATK at size 240 gives 62.4, BLOCK
        // at 160 gives 30.4.
        auto* t = label.AddText(d.label, d.size * (std::string_view(d.label).size() > 3 ? 0.19f : 0.26f),
                                Color(1, 1, 1, 0.9f));
        t->bold = true;
        t->wrap = false;
        t->outlineColor = Color(0, 0, 0, 0.55f);
        t->outlineWidth = 2;
        // Update matches this name, not the label, so TELEPORT works although its face reads TP.
        b.Add<TouchButton>()->button = d.name;
    }
    return panel.Object();
}

// ---- on-screen stick ----
void TouchJoystick::OnPointerDown(const PointerEvent& e) {
    // The first finger owns the stick until it lifts; others are ignored.
    if (mPointer >= 0) return;
    mPointer = e.pointerId;
    SceneObject* s = stick.Get();
    auto* rt = s ? RectTransform::Of(*s) : nullptr;
    // Recorded once, before the first move, so a later press can't take a moved spot for the
    // resting place.
    if (rt && !mRestKnown) {
        mRestPos = rt->AnchoredPosition();
        mRestKnown = true;
    }
    if (rt) rt->SetWorldPosition(e.position);
    mCenter = e.position;
    mValue = {};
}

void TouchJoystick::Track() {
    if (mPointer < 0) return;
    const Pointer* p = Runtime::Current().input.FindPointer(mPointer);
    // The stick has no pointer-up handler, so the release is noticed here, as is a pointer that
    // has vanished.
    if (!p || p->released || !p->held) {
        Reset();
        return;
    }
    Vec2 pos = UISystem::Get().ScreenToCanvas(p->position);
    SceneObject* s = stick.Get();
    auto* rt = s ? RectTransform::Of(*s) : nullptr;
    // The radius is in the stick's own units and the finger in canvas units. With radius 120 and
    // scale 0.5 the reach is 60, so a finger 30 to the right gives 0.5. The floor of 0.01 prevents
    // division by zero.
    float scale = rt ? rt->LossyScale().x : 1;
    float rpx = radius * std::max(0.01f, scale);
    Vec2 d = (pos - mCenter) / rpx;
    // Beyond the radius only the direction counts, so the value's length stays within 1.
    if (d.Length() > 1) d = d.Normalized();
    mValue = d;
    if (SceneObject* k = knob.Get())
        if (auto* kr = RectTransform::Of(*k)) kr->SetAnchoredPosition(d * radius);
}

void TouchJoystick::Reset() {
    mPointer = -1;
    mValue = {};
    if (SceneObject* k = knob.Get())
        if (auto* kr = RectTransform::Of(*k)) kr->SetAnchoredPosition({0, 0});
    if (SceneObject* s = stick.Get())
        if (auto* rt = RectTransform::Of(*s); rt && mRestKnown) rt->SetAnchoredPosition(mRestPos);
}

void TouchJoystick::OnEnable() { TouchControls::Get().AddControl(this); }

void TouchJoystick::OnDisable() {
    Reset();
    if (TouchControls* tc = TouchControls::Find()) tc->RemoveControl(this);
}

// ---- on-screen buttons ----
void TouchButton::OnPointerDown(const PointerEvent& e) {
    mPointer = e.pointerId;
    // Pressed: darker and solid.
    if (auto* img = Owner().Get<Image>()) img->SetTint(Color(0.7f, 0.7f, 0.75f, 1.5f));
    GetTransform().SetLocalScale({0.92f, 0.92f, 1});
}

// Also called with an empty event by Track and OnDisable, so it must not rely on the event and
// must do no harm when nothing is pressed.
void TouchButton::OnPointerUp(const PointerEvent&) {
    mPointer = -1;
    if (auto* img = Owner().Get<Image>()) img->SetTint(Color::White());
    GetTransform().SetLocalScale({1, 1, 1});
}

void TouchButton::Track() {
    if (mPointer < 0) return;
    // A pointer missing from the input can send no up event any more; without this release the
    // button would stay held.
    const Pointer* p = Runtime::Current().input.FindPointer(mPointer);
    // Still held in a frame where the pointer went up: the up event arrives with the release.
    if (!p) OnPointerUp({});
}

void TouchButton::OnEnable() { TouchControls::Get().AddControl(this); }

void TouchButton::OnDisable() {
    OnPointerUp({});
    if (TouchControls* tc = TouchControls::Find()) tc->RemoveControl(this);
}

}  // namespace eng
