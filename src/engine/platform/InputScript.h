#pragma once
// Scripted input for tests and recorded runs: one event per line, "FRAME ACTION [ARGS...]".
//   120 button_down ATK        a touch-control button goes down in frame 120
//   121 button_up ATK
//   130 button_tap KI          down in this frame, up in the next
//   140 axis Horizontal 1      an axis of the on-screen stick (-1..1)
//   150 key_down Escape        a keyboard key (names as in eng::KeyFromName)
//   151 key_up Escape
//   160 touch_down 1 640 360   a finger (id, window pixels); touch_move, touch_up ID
//   900 quit
// Blank lines and lines starting with '#' are skipped. Frames count from 1. Buttons and axes are
// the touch-control names (eng::TouchControls); numbers must be finite. A bad line is refused
// with its number, and a file larger than kMaxBytes is refused before it is parsed.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Input.h"

namespace eng {

struct ScriptEvent {
    uint64_t frame = 0;
    std::string action;
    std::vector<std::string> args;
    int line = 0;
};

class InputScript : public InputSource {
public:
    // Parses the text; on a bad line, nullopt and the reason in error.
    static std::optional<InputScript> Parse(const std::string& text, std::string* error = nullptr);
    static std::optional<InputScript> Load(const std::string& path, std::string* error = nullptr);
    static constexpr std::size_t kMaxBytes = 16u << 20;

    void Poll(uint64_t frame, InputState& state) override;
    bool QuitRequested() const override { return mQuit; }
    const std::vector<ScriptEvent>& Events() const { return mEvents; }
    uint64_t LastFrame() const { return mEvents.empty() ? 0 : mEvents.back().frame; }

private:
    std::vector<ScriptEvent> mEvents;
    std::vector<std::string> mTapRelease;
    size_t mNext = 0;
    bool mQuit = false;
};

}  // namespace eng
