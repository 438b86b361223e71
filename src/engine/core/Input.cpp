/*
 * Turns input events, which can arrive at any moment between frames, into per-frame held, pressed
 * and released states. The event setters only record raw state, and UpdateEdges folds it into the
 * states that the queries read. It should therefore run once per frame, after the events and
 * before the queries: a second run would clear the pressed flags early. A short-lived "went down"
 * mark keeps a tap that starts and ends between two updates from being lost.
 */
#include "engine/core/Input.h"

#include <algorithm>

namespace eng {

namespace {
struct KeyNameEntry {
    Key key;
    const char* name;
};
// Searched in both directions, by KeyFromName and KeyName, so each key and each name should appear
// once.
constexpr KeyNameEntry kNames[] = {
    {Key::A, "A"}, {Key::B, "B"}, {Key::C, "C"}, {Key::D, "D"}, {Key::E, "E"}, {Key::F, "F"}, {Key::G, "G"},
    {Key::H, "H"}, {Key::I, "I"}, {Key::J, "J"}, {Key::K, "K"}, {Key::L, "L"}, {Key::M, "M"}, {Key::N, "N"},
    {Key::O, "O"}, {Key::P, "P"}, {Key::Q, "Q"}, {Key::R, "R"}, {Key::S, "S"}, {Key::T, "T"}, {Key::U, "U"},
    {Key::V, "V"}, {Key::W, "W"}, {Key::X, "X"}, {Key::Y, "Y"}, {Key::Z, "Z"},
    {Key::Num0, "0"}, {Key::Num1, "1"}, {Key::Num2, "2"}, {Key::Num3, "3"}, {Key::Num4, "4"},
    {Key::Num5, "5"}, {Key::Num6, "6"}, {Key::Num7, "7"}, {Key::Num8, "8"}, {Key::Num9, "9"},
    {Key::Left, "Left"}, {Key::Right, "Right"}, {Key::Up, "Up"}, {Key::Down, "Down"},
    {Key::Space, "Space"}, {Key::Enter, "Enter"}, {Key::Escape, "Escape"}, {Key::Backspace, "Backspace"},
    {Key::Tab, "Tab"}, {Key::LeftShift, "LeftShift"}, {Key::RightShift, "RightShift"},
    {Key::LeftCtrl, "LeftCtrl"}, {Key::RightCtrl, "RightCtrl"},
    {Key::F1, "F1"}, {Key::F2, "F2"}, {Key::F3, "F3"}, {Key::F4, "F4"}, {Key::F5, "F5"}, {Key::F6, "F6"},
    {Key::F7, "F7"}, {Key::F8, "F8"}, {Key::F9, "F9"}, {Key::F10, "F10"}, {Key::F11, "F11"}, {Key::F12, "F12"},
};
}  // namespace

// Names match exactly, apart from single lower-case letters: "c" is Key::A + 2, which is Key::C.
// This needs A to Z to be consecutive in Key. "left" or an empty name gives None.
Key KeyFromName(std::string_view name) {
    for (auto& e : kNames)
        if (name == e.name) return e.key;
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return Key(int(Key::A) + (name[0] - 'a'));
    return Key::None;
}

const char* KeyName(Key k) {
    for (auto& e : kNames)
        if (e.key == k) return e.name;
    return "None";
}

// Compares the new state with `held` from the last update, so `held` must be overwritten after
// both edges are worked out. A tap between frames gives pressed and held now, and released at the
// next update.
void InputState::Edge::Update() {
    bool now = raw || wentDown;  // a tap between two frames counts as held for one frame
    pressed = wentDown || (now && !held);
    released = held && !now;
    held = now;
    wentDown = false;
}

void InputState::SetKey(Key k, bool down) {
    auto& e = mKeys[size_t(k)];
    // Only a change from up to down sets the mark, so repeated down events from a key that stays
    // held don't count as new presses.
    if (down && !e.raw) e.wentDown = true;
    e.raw = down;
}

void InputState::SetButton(const std::string& name, bool down) {
    auto& e = mButtons[name];
    if (down && !e.raw) e.wentDown = true;
    e.raw = down;
}

// Pointer 0 also drives the mouse position. A known id reuses its entry, so there is one raw entry
// per id.
void InputState::PointerDown(int id, Vec2 pos) {
    if (id == 0) mMouse = pos;
    for (auto& p : mRaw)
        if (p.id == id) {
            p.pos = pos;
            if (!p.raw) p.wentDown = true;
            p.raw = true;
            return;
        }
    mRaw.push_back({id, pos, true, true});
}

// Moving an id that was never pressed creates no pointer; for id 0 it still updates the mouse
// position.
void InputState::PointerMove(int id, Vec2 pos) {
    if (id == 0) mMouse = pos;
    for (auto& p : mRaw)
        if (p.id == id) p.pos = pos;
}

// The entry stays in the list, so UpdateEdges can still see a tap that has already ended and
// report the release.
void InputState::PointerUp(int id) {
    for (auto& p : mRaw)
        if (p.id == id) p.raw = false;
}

void InputState::UpdateEdges() {
    for (auto& k : mKeys) k.Update();
    for (auto& [name, b] : mButtons) b.Update();
    // Pointers: keep one entry per raw pointer that is held or was released this frame.
    for (auto it = mPointers.begin(); it != mPointers.end();) {
        // A released pointer was visible for one frame; it goes before this frame's states are
        // computed.
        if (it->released) it = mPointers.erase(it);
        else ++it;
    }
    for (auto& r : mRaw) {
        Pointer* p = nullptr;
        for (auto& q : mPointers)
            if (q.id == r.id) p = &q;
        bool now = r.raw || r.wentDown;
        if (!p) {
            if (!now) continue;
            mPointers.push_back(Pointer{r.id, r.pos, {}, false, false, false});
            // Taken after push_back, which may move the elements. The new pointer starts at the
            // raw position, so its first delta is zero.
            p = &mPointers.back();
        }
        // Must come before the position is overwritten, or the delta would be zero each time.
        p->delta = r.pos - p->position;
        p->position = r.pos;
        p->pressed = r.wentDown || (now && !p->held);
        p->released = p->held && !now;
        p->held = now;
        r.wentDown = false;
    }
    mRaw.erase(std::remove_if(mRaw.begin(), mRaw.end(),
                              [&](const RawPointer& r) {
                                  // A raw entry goes only once it is up and its pointer is no
                                  // longer held. For a tap, the first update reports the press and
                                  // keeps the entry, the second reports the release and drops it.
                                  if (r.raw) return false;
                                  for (auto& q : mPointers)
                                      if (q.id == r.id && q.held) return false;
                                  return true;
                              }),
               mRaw.end());
}

// Held states change at the next UpdateEdges, which then reports the releases, while axes drop to
// 0 at once. A press not yet processed still shows for one frame.
void InputState::ReleaseAll() {
    for (auto& k : mKeys) k.raw = false;
    for (auto& [n, b] : mButtons) b.raw = false;
    for (auto& r : mRaw) r.raw = false;
    for (auto& [n, a] : mAxes) a = 0;
}

bool InputState::AnyKeyPressed() const {
    for (auto& k : mKeys)
        if (k.pressed) return true;
    return false;
}

bool InputState::ButtonHeld(std::string_view name) const {
    for (auto& [n, b] : mButtons)
        if (n == name) return b.held;
    return false;
}

bool InputState::ButtonPressed(std::string_view name) const {
    for (auto& [n, b] : mButtons)
        if (n == name) return b.pressed;
    return false;
}

bool InputState::ButtonReleased(std::string_view name) const {
    for (auto& [n, b] : mButtons)
        if (n == name) return b.released;
    return false;
}

float InputState::Axis(std::string_view name) const {
    for (auto& [n, a] : mAxes)
        if (n == name) return a;
    return 0;
}

// Also finds a pointer in the frame of its release. Don't keep the result across UpdateEdges,
// which adds and erases entries.
const Pointer* InputState::FindPointer(int id) const {
    for (auto& p : mPointers)
        if (p.id == id) return &p;
    return nullptr;
}

}  // namespace eng
