#pragma once
// The clocks of one running engine, read through Time.
#include <cstdint>

namespace eng {

struct FrameTime {
    float delta = 0, unscaledDelta = 0, scale = 1, fixedStep = 0.02f;
    double gameTime = 0, realTime = 0, accumulator = 0;
    uint64_t frame = 0;
    bool inFixedStep = false;
};

}  // namespace eng
