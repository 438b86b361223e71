#pragma once
// Frame clocks of the running engine.
#include <cstdint>

namespace eng {

class Time {
public:
    // Scaled delta of this frame (the fixed step inside OnFixedStep).
    static float Delta();
    static float UnscaledDelta();
    // Scaled seconds since start.
    static double GameTime();
    // Unscaled seconds since start (headless: the sum of the fixed deltas).
    static double RealTime();
    static float Scale();
    static void SetScale(float s);
    static float FixedStep();
    static uint64_t FrameCount();
};

}  // namespace eng
