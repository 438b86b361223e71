#pragma once
// A sound in memory: mono 16-bit samples at a sample rate. The game's clips are synthesised from
// recipes (see Synth.h); the mixer backend keeps its own converted copy.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Assets.h"

namespace eng {

class AudioClip : public Asset {
public:
    std::string name;
    int sampleRate = 44100;
    std::vector<int16_t> samples;
    // Looping music themes say so in their recipe; sources still decide whether they loop.
    bool loopable = false;
    float Length() const { return sampleRate > 0 ? float(samples.size()) / float(sampleRate) : 0; }
};

}  // namespace eng
