/*
 * Turns script text into a list of events in frame order, then plays that list into an InputState
 * as the frames pass. Parse settles names, argument counts and number formats up front, so Poll
 * indexes and converts the arguments without testing them again. Poll moves a cursor forward
 * through the list and does not rewind it, so an InputScript object plays through once.
 */
#include "engine/platform/InputScript.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/core/Files.h"
#include "engine/input/TouchControls.h"

namespace eng {

namespace {
struct ActionSpec {
    const char* name;
    size_t args;
};
// The number is the exact count of words after the action, not a minimum. A new action needs an
// entry here, or Parse refuses it, and a branch in Poll, or it passes without effect.
constexpr ActionSpec kActions[] = {
    {"button_down", 1}, {"button_up", 1}, {"button_tap", 1}, {"axis", 2},     {"key_down", 1},
    {"key_up", 1},      {"touch_down", 3}, {"touch_move", 3}, {"touch_up", 1}, {"quit", 0},
};

// A finite number and nothing else ("nan" and "inf" are refused).
bool ToFloat(const std::string& s, float& out) {
    // stof throws when the text is no number or is out of range. It also stops quietly at trailing
    // characters, so "1.5x" leaves used at 3 of 4 and the size test refuses it.
    try {
        size_t used = 0;
        out = std::stof(s, &used);
        return used == s.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

template <size_t N>
bool IsOneOf(const std::string& name, const std::array<const char*, N>& names) {
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == n; });
}
}  // namespace

std::optional<InputScript> InputScript::Parse(const std::string& text, std::string* error) {
    InputScript script;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    // lineNo is captured by reference, so the message names the line being read when the failure
    // happens.
    auto fail = [&](const std::string& why) -> std::optional<InputScript> {
        if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        std::istringstream ls(line);
        std::vector<std::string> words;
        for (std::string w; ls >> w;) words.push_back(w);
        if (words.empty() || words[0][0] == '#') continue;
        ScriptEvent ev;
        ev.line = lineNo;
        auto [p, ec] = std::from_chars(words[0].data(), words[0].data() + words[0].size(), ev.frame);
        // from_chars stops at the first character that is no digit, so "12x" reads 12 but leaves p
        // short of the end. A minus sign or an overflowing number sets ec instead.
        if (ec != std::errc() || p != words[0].data() + words[0].size() || ev.frame == 0)
            return fail("the frame must be a whole number from 1");
        if (words.size() < 2) return fail("an action is missing");
        ev.action = words[1];
        const ActionSpec* spec = nullptr;
        for (auto& a : kActions)
            if (ev.action == a.name) spec = &a;
        if (!spec) return fail("unknown action \"" + ev.action + "\"");
        ev.args.assign(words.begin() + 2, words.end());
        // This comes before the checks below because they read args[0] and args[1] by index.
        if (ev.args.size() != spec->args) return fail("\"" + ev.action + "\" takes " + std::to_string(spec->args) + " arguments");
        float f;
        const bool buttonAction = ev.action.rfind("button_", 0) == 0;
        if (buttonAction && !IsOneOf(ev.args[0], TouchControls::kButtons))
            return fail("unknown button \"" + ev.args[0] + "\"");
        if (ev.action == "axis" && !IsOneOf(ev.args[0], TouchControls::kAxes))
            return fail("unknown axis \"" + ev.args[0] + "\"");
        if (ev.action == "axis" && !ToFloat(ev.args[1], f)) return fail("the axis value must be a finite number");
        if ((ev.action == "key_down" || ev.action == "key_up") && KeyFromName(ev.args[0]) == Key::None)
            return fail("unknown key \"" + ev.args[0] + "\"");
        if (ev.action.rfind("touch_", 0) == 0) {
            for (auto& a : ev.args)
                if (!ToFloat(a, f)) return fail("touch arguments must be finite numbers");
        }
        script.mEvents.push_back(std::move(ev));
    }
    // The sort must be stable: events of the same frame keep their order in the text, so a press
    // written before a release is also applied before it. Lines may otherwise stand in any frame
    // order.
    std::stable_sort(script.mEvents.begin(), script.mEvents.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return script;
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string* error) {
    try {
        return Parse(Files::ReadAll(path, kMaxBytes), error);
    } catch (const FileError& e) {
        // The size limit gets its own wording, with the shift turning bytes into megabytes: 16 <<
        // 20 bytes prints as 16.
        if (error)
            *error = e.Error() == EFBIG ? "larger than the " + std::to_string(kMaxBytes >> 20) + " MB a script may hold"
                                        : std::string(e.what());
        return std::nullopt;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

void InputScript::Poll(uint64_t frame, InputState& state) {
    // Taps of the previous call are released before new events are applied, so a button_down for
    // the same button in this call leaves it pressed.
    for (auto& name : mTapRelease) state.SetButton(name, false);
    mTapRelease.clear();
    // Testing with <= applies events of skipped frames late instead of losing them: with calls for
    // frames 10 and 13, an event of frame 12 plays at 13.
    while (mNext < mEvents.size() && mEvents[mNext].frame <= frame) {
        const ScriptEvent& e = mEvents[mNext++];
        const auto& a = e.args;
        float x = 0, y = 0;
        if (e.action == "button_down") state.SetButton(a[0], true);
        else if (e.action == "button_up") state.SetButton(a[0], false);
        else if (e.action == "button_tap") {
            state.SetButton(a[0], true);
            mTapRelease.push_back(a[0]);
        } else if (e.action == "axis") {
            ToFloat(a[1], x);
            state.SetAxis(a[0], Clamp(x, -1, 1));
        } else if (e.action == "key_down") state.SetKey(KeyFromName(a[0]), true);
        else if (e.action == "key_up") state.SetKey(KeyFromName(a[0]), false);
        else if (e.action == "touch_down" || e.action == "touch_move") {
            ToFloat(a[1], x);
            ToFloat(a[2], y);
            int id = std::atoi(a[0].c_str());
            if (e.action == "touch_down") state.PointerDown(id, {x, y});
            else state.PointerMove(id, {x, y});
        } else if (e.action == "touch_up") state.PointerUp(std::atoi(a[0].c_str()));
        else if (e.action == "quit") mQuit = true;
    }
}

}  // namespace eng
