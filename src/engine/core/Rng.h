#pragma once
// Seeded random numbers with the same results on every platform and
// standard library: xoshiro256** seeded through splitmix64, with integer and
// float mappings done here rather than by <random> distributions.
#include <array>
#include <cstdint>

#include "engine/core/Math.h"

namespace eng {

class Rng {
public:
    static constexpr uint64_t kDefaultSeed = 0x4B69436C61736821ull;

    Rng() { Seed(kDefaultSeed); }
    explicit Rng(uint64_t seed) { Seed(seed); }

    void Seed(uint64_t seed);
    // Seeds from the system's random source; returns the seed used.
    uint64_t SeedRandomly();

    uint64_t NextU64();

    // Whole number in [min, max), without bias; min when max <= min.
    int Range(int min, int max);
    // In [min, max] (both ends reachable); also for max < min.
    float Range(float min, float max);
    // In [0, 1], both ends included.
    float Value();
    // A point in the disc of radius 1 (edge included).
    Vec2 InsideUnitCircle();

private:
    std::array<uint64_t, 4> mState{};
};

}  // namespace eng
