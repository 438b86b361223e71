#pragma once
// A sound in memory: mono 16-bit samples at a sample rate. The game's clips are synthesised from
// recipes (see Synth.h); the mixer backend keeps its own converted copy.
// A recipe's clip starts without samples (its length is known): the first play that needs them
// synthesises it, a short sound at once and a theme (a looping recipe with note tracks, a good
// part of a second of work) on a worker thread, the mixer starting the voice once the samples are
// in. The silent backend never asks, so a headless run synthesises nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/JsonFwd.h"

namespace eng {

class AudioClip : public Asset {
public:
    AudioClip();
    ~AudioClip() override;
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    std::string name;
    int sampleRate = 44100;
    std::vector<int16_t> samples;
    // Looping music themes say so in their recipe; sources still decide whether they loop.
    bool loopable = false;
    float Length() const;

    // A clip whose samples come later from this recipe, `length` seconds long; in the background
    // (on a worker thread) or at once when they are first asked for.
    static std::unique_ptr<AudioClip> Deferred(Json recipe, float length, bool background, int sampleRate = 44100);
    // False while the samples of a deferred clip are not in yet.
    bool Ready() const { return !mPending; }
    // Starts the synthesis of a deferred clip (once), then moves its samples in when it is done:
    // true once the clip is ready. Main thread.
    bool Prepare();

private:
    struct Pending;
    std::unique_ptr<Pending> mPending;
};

}  // namespace eng
