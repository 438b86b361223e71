#pragma once
// Raw input of one frame: keys, pointers (mouse as pointer 0, touches by finger id) and the
// virtual controls that scripted input sets directly (named buttons and axes). The touch-control
// layer builds the game's joystick and buttons from this. Edges ("pressed this frame") are
// computed once per frame in phase 2.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

enum class Key : int {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Left, Right, Up, Down, Space, Enter, Escape, Backspace, Tab, LeftShift, RightShift,
    LeftCtrl, RightCtrl, F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

// "A", "Left", "Escape", "Space", "F3", "1" ...; Key::None when unknown.
Key KeyFromName(std::string_view name);
const char* KeyName(Key k);

struct Pointer {
    int id = 0;
    Vec2 position;       // window pixels, origin at the top left
    Vec2 delta;          // movement since the previous frame
    bool held = false;
    bool pressed = false;   // went down this frame
    bool released = false;  // went up this frame
};

class InputState {
public:
    // Raw setters used by the platform and by input scripts.
    void SetKey(Key k, bool down);
    void PointerDown(int id, Vec2 pos);
    void PointerMove(int id, Vec2 pos);
    void PointerUp(int id);
    void SetButton(const std::string& name, bool down);
    void SetAxis(const std::string& name, float v) { mAxes[name] = v; }

    // Called once per frame: turns the raw state into held/pressed/released. A press and release
    // between two frames still counts as pressed (and held) for one frame.
    void UpdateEdges();
    // Lets go of everything held (focus loss).
    void ReleaseAll();

    bool KeyHeld(Key k) const { return mKeys[size_t(k)].held; }
    bool KeyPressed(Key k) const { return mKeys[size_t(k)].pressed; }
    bool KeyReleased(Key k) const { return mKeys[size_t(k)].released; }
    bool AnyKeyPressed() const;
    bool ButtonHeld(std::string_view name) const;
    bool ButtonPressed(std::string_view name) const;
    bool ButtonReleased(std::string_view name) const;
    float Axis(std::string_view name) const;
    const std::vector<Pointer>& Pointers() const { return mPointers; }
    const Pointer* FindPointer(int id) const;
    // The mouse's last known position, even when no button is held.
    Vec2 MousePosition() const { return mMouse; }

private:
    struct Edge {
        bool raw = false;       // as the last event left it
        bool wentDown = false;  // a down event since the last update
        bool held = false;
        bool pressed = false;
        bool released = false;
        void Update();
    };
    struct RawPointer {
        int id;
        Vec2 pos;
        bool raw;
        bool wentDown;
    };
    std::array<Edge, size_t(Key::Count)> mKeys{};
    std::unordered_map<std::string, Edge> mButtons;
    std::unordered_map<std::string, float> mAxes;
    std::vector<RawPointer> mRaw;
    std::vector<Pointer> mPointers;
    Vec2 mMouse;
};
// A source of input events polled once per frame before the edges are computed.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual void Poll(uint64_t frame, InputState& state) = 0;
    // True when the source asked the application to quit (script line "quit").
    virtual bool QuitRequested() const { return false; }
};

}  // namespace eng
