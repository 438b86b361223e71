#pragma once
// Factories of tweens. Each starts playing at once (its first update is in this frame's tween
// pass when made before it) with the game clock, Ease::OutQuad and one loop; start values are read
// when the tween starts, after its delay. A tween of duration 0 applies its end value at once and
// completes in the next tween pass. Transform tweens end silently when the object is destroyed.
#include <functional>

#include "engine/core/Math.h"
#include "engine/tween/IFadeable.h"
#include "engine/tween/TweenRef.h"

namespace eng {

class Transform;

struct Tween {
    // Moves in world or local space, all axes or x only.
    static TweenRef Move(Transform& t, Vec3 to, float duration);
    static TweenRef MoveLocal(Transform& t, Vec3 to, float duration);
    static TweenRef MoveX(Transform& t, float x, float duration);
    static TweenRef MoveLocalX(Transform& t, float x, float duration);
    // Local scale, uniform or per axis.
    static TweenRef Scale(Transform& t, float to, float duration);
    static TweenRef Scale(Transform& t, Vec3 to, float duration);
    // Local z rotation in raw degrees: from the current angle to `toDeg`, through every turn between.
    static TweenRef RotateZ(Transform& t, float toDeg, float duration);
    // Hops to a world position, `jumps` times, `power` units high.
    static TweenRef Jump(Transform& t, Vec3 to, float power, int jumps, float duration);
    // Random shakes that die away (fadeOut) and end where they began. Position and scale take a
    // strength per axis, rotation a z strength in degrees; vibrato is shakes per second.
    static TweenRef ShakePosition(Transform& t, float duration, Vec3 strength, int vibrato = 10,
                                  float randomness = 90, bool fadeOut = true);
    static TweenRef ShakeRotation(Transform& t, float duration, float strengthDeg, int vibrato = 10,
                                  float randomness = 90, bool fadeOut = true);
    static TweenRef ShakeScale(Transform& t, float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                               bool fadeOut = true);
    // Alpha of a renderer or graphic; an IFadeable that is also an engine Object is linked to it.
    static TweenRef Fade(IFadeable& target, float to, float duration);
    // Values through a getter (read at start) and a setter.
    static TweenRef To(std::function<float()> get, std::function<void(float)> set, float to, float duration);
    static TweenRef To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to, float duration);
    static TweenRef To(std::function<Color()> get, std::function<void(Color)> set, Color to, float duration);
    static TweenRef Value(float from, float to, float duration, std::function<void(float)> set);
    // Runs fn after the delay.
    static TweenRef DelayedCall(float seconds, std::function<void()> fn);
    static Sequence NewSequence();
};

// Control over every running tween.
class Tweens {
public:
    // The target is what the tween was made for (the Transform, the IFadeable, the linked object).
    // Returns the number of tweens ended. With complete, each first jumps to its end with OnComplete.
    static int Kill(const void* target, bool complete = false);
    static int KillById(int id, bool complete = false);
    static int KillAll(bool complete = false);
    static bool IsTweening(const void* target);
    // Running top-level tweens and sequences.
    static size_t ActiveCount();
};

}  // namespace eng
