#pragma once
// A small synthesiser that makes clips from short JSON recipes.
//
//   { "length": 0.12, "gain": 0.8,
//     "voices": [ { "wave": "square", "freq": 1200, "freqEnd": 600, "start": 0, "duration": 0.1,
//                   "attack": 0.002, "decay": 0.06, "sustain": 0.2, "release": 0.03, "gain": 0.5,
//                   "lowpass": 5000, "highpass": 0, "vibratoRate": 0, "vibratoDepth": 0 } ],
//     "bpm": 112, "loop": true,
//     "tracks": [ { "wave": "triangle", "gain": 0.3, "attack": 0.01, "release": 0.1,
//                   "notes": "C4:1 E4:1 G4:2 -:1 C5:0.5" } ] }
//
// Waves: sine, square, saw, triangle, noise. A voice sweeps its frequency exponentially from
// "freq" to "freqEnd" over its duration and is shaped by an ADSR envelope (sustain is a level;
// the release starts at the end of the duration). Tracks are note sequences: a note name with an
// octave (C4, F#3, Bb5) or "-" for a rest, and a length in beats after ':' (default 1); each note
// is a voice with the track's settings. The clip's length is the longest of "length", the voices
// and the tracks.
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Json.h"

namespace eng {

class Synth {
public:
    // Null (and the reason in error) when the recipe is malformed.
    static std::unique_ptr<AudioClip> Make(const Json& recipe, std::string* error = nullptr, int sampleRate = 44100);
    // Frequency of a note name ("A4" = 440); negative when the name is not a note.
    static float NoteFrequency(const std::string& note);
};

}  // namespace eng
