#pragma once
// Waiting for work that other threads finish (downloads, decoding), whose pace is not the frames'.
#include <chrono>
#include <functional>
#include <thread>

#include "engine/platform/Engine.h"

namespace testing_support {

// Runs frames, a millisecond apart, until the condition holds; false after `wallSeconds` of real
// time.
inline bool RunUntilReal(eng::Engine& engine, const std::function<bool()>& cond, double wallSeconds = 20) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!cond()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        engine.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace testing_support
