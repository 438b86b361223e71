#pragma once
// The device's light-impact haptic. A desktop has no vibration motor: the pulses are counted (a
// game controller, when one is open, rumbles briefly).
namespace eng {

class Haptics {
public:
    static void LightImpact();
    // Light-impact pulses played in this engine run.
    static int LightImpactCount();
};

}  // namespace eng
