#pragma once
// A headless (or windowed) engine with its own data folder for interface tests.
#include "TestEngine.h"
#include <memory>
#include <utility>

#include "engine/platform/Engine.h"

namespace uitest {

inline eng::EngineConfig UiConfig(bool headless, int w, int h, std::shared_ptr<eng::InputSource> input) {
    eng::EngineConfig cfg;
    cfg.headless = headless;
    cfg.fixedDelta = 1.0 / 30;
    cfg.screenWidth = w;
    cfg.screenHeight = h;
    cfg.input = std::move(input);
    cfg.followWindowFocus = false;  // other tests share the display
    return cfg;
}

struct EngineHolder : testing_support::TestEngine {
    explicit EngineHolder(bool headless = true, int w = 1920, int h = 1080, std::shared_ptr<eng::InputSource> input = nullptr)
        : TestEngine(testing_support::AsConfigured{}, UiConfig(headless, w, h, std::move(input))) {}
};

}  // namespace uitest
