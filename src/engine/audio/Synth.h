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
//
// Optional voice (and track) settings, all off by default:
//   "duty"          pulse width of the square wave (0.5)
//   "detune"        cents of a second, detuned oscillator mixed with the first (pads, hums)
//   "drive"         saturation amount before the envelope (grit for hits and booms)
//   "lowpassEnd"    the low-pass cutoff sweeps exponentially to this over the duration
//   "bandpass", "bandpassEnd", "q"   a resonant band-pass (swept like the low-pass): whooshes
//   "tremoloRate", "tremoloDepth"    amplitude wobble
// Optional track settings:
//   "sweep"         each note's pitch ends at this ratio of its start (0.25: a kick drum's drop)
//   "legato"        the share of each note's length that sounds before its release (0.85)
// Note text: "C4+E4+G4:2" is a chord, "C4:1@0.5" plays at half gain, "[C4 E4]*4" and "C4:0.5*8"
// repeat a group or a note.
// Optional recipe settings:
//   "loop"          true: a theme is exactly as long as its tracks (or "length" without tracks) and
//                   its tails fold back onto its start, so it repeats without a seam
//   "echo"          { "delay": 0.12, "feedback": 0.35 }: a fading repeat of the whole mix
//   "peak"          scale the finished clip so its loudest sample is this (0..1)
// Other keys, such as a recipe's "about" line, are ignored.
#include <atomic>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/JsonFwd.h"

namespace eng {

class Synth {
public:
    // Null (and the reason in error) when the recipe is malformed.
    // A set cancel flag stops the work early (null, error "cancelled").
    static std::unique_ptr<AudioClip> Make(const Json& recipe, std::string* error = nullptr, int sampleRate = 44100,
                                           const std::atomic<bool>* cancel = nullptr);
    // The length in seconds of the clip Make would give, read from the recipe without rendering;
    // negative (and the reason in error) when the recipe is malformed.
    static float Length(const Json& recipe, std::string* error = nullptr, int sampleRate = 44100);
    // Frequency of a note name ("A4" = 440); negative when the name is not a note.
    static float NoteFrequency(const std::string& note);

private:
    static std::unique_ptr<AudioClip> Build(const Json& recipe, std::string* error, int sampleRate,
                                            const std::atomic<bool>* cancel, float* period);
};

}  // namespace eng
