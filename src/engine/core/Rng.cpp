/*
 * Expands a 64-bit seed into four state words and draws a repeatable stream from them. NextU64
 * steps the state; the integer, float and disc methods map its output, and the disc method goes
 * through Value. Each draw moves the shared state, so adding or reordering calls changes the
 * results that follow.
 */
#include "engine/core/Rng.h"

#include <random>

namespace eng {
namespace {

uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr uint64_t RotateLeft(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

void Rng::Seed(uint64_t seed) {
    uint64_t x = seed;
    // x moves on with each call, so the four words differ and cannot all be zero, a state NextU64
    // would never leave.
    for (uint64_t& word : mState) word = SplitMix64(x);
}

uint64_t Rng::SeedRandomly() {
    std::random_device device;
    const uint64_t seed = (uint64_t{device()} << 32) ^ device();
    Seed(seed);
    return seed;
}

uint64_t Rng::NextU64() {
    const uint64_t result = RotateLeft(mState[1] * 5, 7) * 9;
    const uint64_t t = mState[1] << 17;
    mState[2] ^= mState[0];
    mState[3] ^= mState[1];
    mState[1] ^= mState[2];
    mState[0] ^= mState[3];
    mState[2] ^= t;
    mState[3] = RotateLeft(mState[3], 45);
    return result;
}

int Rng::Range(int min, int max) {
    if (max <= min) return min;
    // Widened first, since max - min can overflow int.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
    // Reject the low values that would make the modulo uneven.
    const uint64_t threshold = (0 - span) % span;
    uint64_t r;
    // threshold is 2^64 mod span. For span 10 it is 6, so draws 0 to 5 are repeated and the
    // remaining count divides evenly by 10.
    do {
        r = NextU64();
    } while (r < threshold);
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(r % span));
}

float Rng::Value() {
    // 24 random bits over 2^24 - 1 steps, so 0 and 1 both occur.
    constexpr uint32_t kSteps = (1u << 24) - 1;
    return static_cast<float>(NextU64() >> 40) / static_cast<float>(kSteps);
}

float Rng::Range(float min, float max) {
    const float t = Value();
    float v = min + (max - min) * t;
    const float low = min < max ? min : max;
    const float high = min < max ? max : min;
    // Rounding in the line above can land just outside the ends.
    if (v < low) v = low;
    if (v > high) v = high;
    return v;
}

Vec2 Rng::InsideUnitCircle() {
    // Rejection from the square keeps to exact arithmetic (no sin/cos).
    for (;;) {
        const float x = Value() * 2.0f - 1.0f;
        const float y = Value() * 2.0f - 1.0f;
        if (x * x + y * y <= 1.0f) return {x, y};
    }
}

}  // namespace eng
