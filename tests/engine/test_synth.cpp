// The synthesiser's optional settings: note-text shorthands, pitch sweeps, filters, echo, loops
// without tracks, and peak scaling.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/audio/Synth.h"
#include "engine/core/Json.h"

namespace {
constexpr int kRate = 8000;

std::unique_ptr<eng::AudioClip> Make(const char* text) {
    std::string err;
    auto clip = eng::Synth::Make(eng::Json::parse(text), &err, kRate);
    EXPECT_NE(clip, nullptr) << err << " in " << text;
    return clip;
}

int Peak(const eng::AudioClip& c, size_t from = 0, size_t to = SIZE_MAX) {
    int p = 0;
    for (size_t i = from; i < std::min(to, c.samples.size()); ++i) p = std::max(p, std::abs(int(c.samples[i])));
    return p;
}

// Zero crossings per second, a rough pitch measure for a plain tone.
double Crossings(const eng::AudioClip& c, size_t from, size_t to) {
    int n = 0;
    for (size_t i = from + 1; i < to; ++i) n += (c.samples[i - 1] < 0) != (c.samples[i] < 0);
    return n * double(kRate) / double(to - from) / 2;
}
}  // namespace

TEST(SynthNotes, ShorthandsMatchTheSpelledOutNotes) {
    const char* pairs[][2] = {
        {R"({ "tracks": [ { "wave": "square", "notes": "[C4:0.5 E4:0.5]*3 G4:0.25*4" } ] })",
         R"({ "tracks": [ { "wave": "square", "notes": "C4:0.5 E4:0.5 C4:0.5 E4:0.5 C4:0.5 E4:0.5 G4:0.25 G4:0.25 G4:0.25 G4:0.25" } ] })"},
        {R"({ "tracks": [ { "wave": "saw", "notes": "[[C3 -:0.5]*2 D3]*2" } ] })",
         R"({ "tracks": [ { "wave": "saw", "notes": "C3 -:0.5 C3 -:0.5 D3 C3 -:0.5 C3 -:0.5 D3" } ] })"},
        // A chord is its notes on parallel tracks.
        {R"({ "tracks": [ { "wave": "triangle", "notes": "C4+E4:2 -:1" } ] })",
         R"({ "tracks": [ { "wave": "triangle", "notes": "C4:2 -:1" }, { "wave": "triangle", "notes": "E4:2 -:1" } ] })"},
        // A velocity scales the note's gain.
        {R"({ "tracks": [ { "wave": "sine", "gain": 0.4, "notes": "A4:1@0.5" } ] })",
         R"({ "tracks": [ { "wave": "sine", "gain": 0.2, "notes": "A4:1" } ] })"},
    };
    for (auto& p : pairs) {
        auto a = Make(p[0]), b = Make(p[1]);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->samples, b->samples) << p[0];
    }
}

TEST(SynthNotes, MalformedShorthandsAreRejected) {
    const char* bad[] = {
        R"({ "tracks": [ { "notes": "[C4 E4" } ] })",
        R"({ "tracks": [ { "notes": "C4 ]" } ] })",
        R"({ "tracks": [ { "notes": "[C4]*0" } ] })",
        R"({ "tracks": [ { "notes": "C4*x" } ] })",
        R"({ "tracks": [ { "notes": "C4+Q4" } ] })",
        R"({ "tracks": [ { "notes": "C4:1@-1" } ] })",
        R"({ "tracks": [ { "notes": "C4:1x" } ] })",
        R"({ "tracks": [ { "notes": "[[C4]*9999]*9999" } ] })",
        R"({ "tracks": [ { "sweep": 0, "notes": "C4" } ] })",
        R"({ "voices": [ { "q": 0 } ] })",
        R"({ "voices": [ { "wave": 3 } ] })",
        R"({ "length": 0.1, "echo": { "feedback": 0.3 } })",
        R"({ "length": 0.1, "echo": { "delay": 0.1, "feedback": 1.0 } })",
        R"({ "length": 0.1, "peak": 1.5 })",
    };
    for (const char* b : bad) {
        std::string err;
        EXPECT_EQ(eng::Synth::Make(eng::Json::parse(b), &err, kRate), nullptr) << b;
        EXPECT_FALSE(err.empty()) << b;
    }
}

TEST(SynthVoices, SweepsFiltersAndEcho) {
    // A track's sweep drops each note's pitch: a kick falls from 400 to 100 Hz.
    auto kick = Make(R"({ "bpm": 60, "tracks": [ { "wave": "sine", "sweep": 0.25, "legato": 1, "attack": 0, "decay": 0,
        "sustain": 1, "release": 0, "notes": "G4:1" } ] })");
    ASSERT_TRUE(kick);
    EXPECT_NEAR(Crossings(*kick, 0, 800), 392 * std::pow(0.25, 0.05), 40);
    EXPECT_NEAR(Crossings(*kick, 7200, 8000), 98 * std::pow(4, 0.05), 15);

    // A band-pass at 2 kHz keeps noise near 2 kHz and removes it far below.
    auto tone = [](float freq) {
        std::string r = R"({ "voices": [ { "wave": "sine", "freq": )" + std::to_string(freq) +
                        R"(, "duration": 0.5, "attack": 0, "decay": 0, "sustain": 1, "release": 0, "gain": 0.5, "bandpass": 2000, "q": 4 } ] })";
        return eng::Synth::Make(eng::Json::parse(r), nullptr, kRate);
    };
    auto near = tone(2000), far = tone(200);
    ASSERT_TRUE(near && far);
    EXPECT_GT(Peak(*near, 2000), 10000);
    EXPECT_LT(Peak(*far, 2000), 1500);

    // A swept low-pass opens: the end of a dark-to-bright noise is louder than its start.
    auto open = Make(R"({ "voices": [ { "wave": "noise", "duration": 1, "attack": 0, "decay": 0, "sustain": 1, "release": 0,
        "lowpass": 50, "lowpassEnd": 3500, "gain": 0.8 } ] })");
    ASSERT_TRUE(open);
    EXPECT_GT(Peak(*open, 7000, 8000), 3 * Peak(*open, 0, 1000));

    // Echo: a click repeats at the delay, fainter, and the clip grows to hold the repeats.
    auto echo = Make(R"({ "echo": { "delay": 0.25, "feedback": 0.5 }, "voices": [ { "wave": "square", "freq": 400,
        "duration": 0.05, "attack": 0, "decay": 0, "sustain": 1, "release": 0, "gain": 0.5 } ] })");
    ASSERT_TRUE(echo);
    EXPECT_GT(echo->samples.size(), size_t(kRate * 2));
    int first = Peak(*echo, 0, 400), second = Peak(*echo, 2000, 2400), gap = Peak(*echo, 800, 1800);
    EXPECT_NEAR(second, first / std::tanh(0.5) * std::tanh(0.25), 300);
    EXPECT_EQ(gap, 0);
}

TEST(SynthVoices, LoopsWithoutTracksAndPeakScaling) {
    // A looping drone without tracks is exactly "length" long; its release wraps onto its start.
    auto drone = Make(R"({ "length": 1, "loop": true, "voices": [ { "wave": "saw", "freq": 100, "duration": 1,
        "attack": 0, "decay": 0, "sustain": 1, "release": 0.5, "gain": 0.3 } ] })");
    ASSERT_TRUE(drone);
    EXPECT_TRUE(drone->loopable);
    EXPECT_EQ(drone->samples.size(), size_t(kRate));
    EXPECT_GT(Peak(*drone, 0, 100), 0);

    // "peak" sets the loudest sample whatever the gain.
    for (const char* r : {R"({ "peak": 0.5, "gain": 3, "voices": [ { "wave": "triangle", "freq": 300, "gain": 0.9 } ] })",
                          R"({ "peak": 0.5, "gain": 0.1, "voices": [ { "wave": "triangle", "freq": 300, "gain": 0.1 } ] })"}) {
        auto c = Make(r);
        ASSERT_TRUE(c);
        EXPECT_NEAR(Peak(*c), 0.5 * 32767, 2) << r;
    }
    // A silent recipe with a peak stays silent instead of dividing by zero.
    auto silent = Make(R"({ "length": 0.1, "peak": 0.8 })");
    ASSERT_TRUE(silent);
    EXPECT_EQ(Peak(*silent), 0);
}
