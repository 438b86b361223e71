/*
 * Turns a JSON recipe into 16-bit samples, or measures how long they would last. Build does both:
 * it reads the single voices, unrolls the note text of the tracks into one Voice per sounding
 * note, and has Render add each Voice to a shared float mix. Echo, loop folding and conversion to
 * integers then work on the whole mix in that order, so echo tails are folded too. Measuring takes
 * the same path but tracks only a sample count. The voices of a recipe share one noise state, so
 * their order affects the sound.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Math.h"

namespace eng {

namespace {
enum class Wave { Sine, Square, Saw, Triangle, Noise };

// Times are in seconds, cutoffs in Hz and detune in cents. Zero switches off a filter, the drive
// or a wobble, and an end value of zero or less means no sweep.
struct Voice {
    Wave wave = Wave::Sine;
    float freq = 440, freqEnd = -1;
    float start = 0, duration = 0.1f;
    float attack = 0.005f, decay = 0.05f, sustain = 0.7f, release = 0.05f;
    float gain = 0.5f;
    float lowpass = 0, highpass = 0;
    float vibratoRate = 0, vibratoDepth = 0;
    float duty = 0.5f, detune = 0, drive = 0;
    float lowpassEnd = -1, bandpass = 0, bandpassEnd = -1, q = 1;
    float tremoloRate = 0, tremoloDepth = 0;
};

// Keys that are absent leave the defaults in v. On failure err holds the reason and v may be
// partly filled, so callers must drop it.
bool ReadVoice(const Json& j, Voice& v, std::string& err) {
    if (!j.is_object()) {
        err = "a voice is not an object";
        return false;
    }
    if (j.contains("wave")) {
        if (!j["wave"].is_string()) {
            err = "\"wave\" must be a text";
            return false;
        }
        const std::string w = j["wave"].get<std::string>();
        if (w == "sine") v.wave = Wave::Sine;
        else if (w == "square") v.wave = Wave::Square;
        else if (w == "saw") v.wave = Wave::Saw;
        else if (w == "triangle") v.wave = Wave::Triangle;
        else if (w == "noise") v.wave = Wave::Noise;
        else {
            err = "unknown wave \"" + w + "\"";
            return false;
        }
    }
    auto num = [&](const char* k, float& out) {
        if (j.contains(k)) {
            if (!j[k].is_number()) {
                err = std::string("\"") + k + "\" must be a number";
                return false;
            }
            out = j[k].get<float>();
        }
        return true;
    };
    if (!(num("freq", v.freq) && num("freqEnd", v.freqEnd) && num("start", v.start) && num("duration", v.duration) &&
          num("attack", v.attack) && num("decay", v.decay) && num("sustain", v.sustain) && num("release", v.release) &&
          num("gain", v.gain) && num("lowpass", v.lowpass) && num("highpass", v.highpass) &&
          num("vibratoRate", v.vibratoRate) && num("vibratoDepth", v.vibratoDepth) && num("duty", v.duty) &&
          num("detune", v.detune) && num("drive", v.drive) && num("lowpassEnd", v.lowpassEnd) &&
          num("bandpass", v.bandpass) && num("bandpassEnd", v.bandpassEnd) && num("q", v.q) &&
          num("tremoloRate", v.tremoloRate) && num("tremoloDepth", v.tremoloDepth)))
        return false;
    // Render divides by q to get the band-pass damping.
    if (v.q <= 0) {
        err = "\"q\" must be positive";
        return false;
    }
    // A duty of 0 would hold the square wave at -1 for the whole cycle, which has no tone.
    v.duty = std::clamp(v.duty, 0.01f, 0.99f);
    return true;
}

// Level at t seconds into the voice. With the default attack 0.005, decay 0.05 and sustain 0.7, t
// = 0.03 is halfway through the decay and gives 0.85. If the duration also ends there, the release
// fades from 0.85 and not from 0.7, which avoids a jump.
float Envelope(const Voice& v, float t) {
    if (t < 0) return 0;
    if (t < v.attack) return v.attack > 0 ? t / v.attack : 1;
    float held = v.sustain;
    if (t < v.attack + v.decay) held = Lerp(1, v.sustain, (t - v.attack) / std::max(1e-6f, v.decay));
    if (t < v.duration) return held;
    // Release from the level reached at the end of the duration.
    float end = v.duration < v.attack ? (v.attack > 0 ? v.duration / v.attack : 1)
              : v.duration < v.attack + v.decay ? Lerp(1, v.sustain, (v.duration - v.attack) / std::max(1e-6f, v.decay))
                                                : v.sustain;
    float r = t - v.duration;
    return r < v.release ? end * (1 - r / std::max(1e-6f, v.release)) : 0;
}

// The phase p runs from 0 to 1 over one cycle and the result stays within -1 to 1. Noise ignores p
// and steps the caller's state instead.
float Oscillator(Wave w, float p, float duty, uint32_t& noiseState) {
    switch (w) {
        case Wave::Sine: return std::sin(2 * kPi * p);
        case Wave::Square: return p < duty ? 1.f : -1.f;
        case Wave::Saw: return 2 * p - 1;
        case Wave::Triangle: return 1 - 4 * std::fabs(p - 0.5f);
        case Wave::Noise: break;
    }
    // Unsigned overflow wraps by definition, which this recurrence relies on. The upper 24 bits
    // are kept because a float holds them exactly.
    noiseState = noiseState * 1664525u + 1013904223u;
    return float(noiseState >> 8) / float(1 << 24) * 2 - 1;
}

// A cutoff that moves exponentially from a to b as k goes from 0 to 1.
float Sweep(float a, float b, float k) { return b > 0 && b != a ? a * std::pow(b / a, k) : a; }

// Adds one voice to out, growing it when needed and leaving what is already there. Each sample
// passes from the oscillator through low-pass, high-pass, band-pass and drive, and is then scaled
// by envelope, gain and tremolo.
void Render(const Voice& v, std::vector<float>& out, int rate, uint32_t& noiseState) {
    // The grow lambda in Build repeats this arithmetic and the checks below. Change both together,
    // or Length will disagree with the clip that Make gives.
    int begin = int(v.start * rate);
    int count = int((v.duration + v.release) * rate);
    if (begin < 0 || count <= 0) return;
    if (out.size() < size_t(begin + count)) out.resize(size_t(begin + count), 0);
    // Phases are doubles wrapped every sample, so long notes do not lose pitch accuracy. The
    // filter states start at zero for each voice, so nothing carries over from the one before.
    double phase = 0, phase2 = 0;
    float lp = 0, hpIn = 0, hpOut = 0, bp1 = 0, bp2 = 0;
    // The tangent used by the band-pass grows without bound at half the sample rate. This cap is
    // 19845 Hz at a rate of 44100.
    const float nyquistSafe = 0.45f * float(rate);
    // One-pole smoothing factor: a 5000 Hz cutoff at 44100 gives about 0.51. With no low-pass it
    // is 1, so the filter line in the loop passes the sample through unchanged.
    float lpA = v.lowpass > 0 ? 1 - std::exp(-2 * kPi * v.lowpass / rate) : 1;
    float hpA = v.highpass > 0 ? std::exp(-2 * kPi * v.highpass / rate) : 0;
    const bool lpSweeps = v.lowpass > 0 && v.lowpassEnd > 0 && v.lowpassEnd != v.lowpass;
    const bool bpSweeps = v.bandpass > 0 && v.bandpassEnd > 0 && v.bandpassEnd != v.bandpass;
    float bpG = v.bandpass > 0 ? std::tan(kPi * std::min(v.bandpass, nyquistSafe) / rate) : 0;
    const float bpK = 1 / v.q;
    float f1 = v.freqEnd > 0 ? v.freqEnd : v.freq;
    const double logRatio = std::log(double(f1) / std::max(1e-3, double(v.freq)));
    // 1200 cents make an octave, so a detune of 1200 doubles the frequency.
    const double detuneRatio = v.detune != 0 ? std::pow(2.0, v.detune / 1200.0) : 1.0;
    // Scales the saturation so that an input of 1 still comes out as 1. With drive 2, an input of
    // 0.5 rises to about 0.79.
    const float driveNorm = v.drive > 0 ? 1 / std::tanh(v.drive) : 1;
    for (int i = 0; i < count; ++i) {
        float t = float(i) / rate;
        // Sweeps finish with the duration; during the release k stays at 1 and the end values
        // hold.
        float k = v.duration > 0 ? Clamp01(t / v.duration) : 1;
        // Equal times give equal pitch ratios: from 1200 to 600 Hz, the halfway point is about 849
        // Hz and not 900.
        double f = logRatio != 0 ? v.freq * std::exp(logRatio * k) : v.freq;
        if (v.vibratoRate > 0) f *= 1 + v.vibratoDepth * std::sin(2 * kPi * v.vibratoRate * t);
        phase += f / rate;
        phase -= std::floor(phase);
        float s = Oscillator(v.wave, float(phase), v.duty, noiseState);
        // Noise has no pitch to detune, and a second draw would also advance the shared state.
        // Averaging the two oscillators keeps the sum within -1 to 1.
        if (v.detune != 0 && v.wave != Wave::Noise) {
            phase2 += f * detuneRatio / rate;
            phase2 -= std::floor(phase2);
            s = 0.5f * (s + Oscillator(v.wave, float(phase2), v.duty, noiseState));
        }
        if (lpSweeps) lpA = 1 - std::exp(-2 * kPi * std::min(Sweep(v.lowpass, v.lowpassEnd, k), nyquistSafe) / rate);
        lp += (s - lp) * lpA;
        s = lp;
        if (hpA > 0) {
            float o = hpA * (hpOut + s - hpIn);
            hpIn = s;
            hpOut = o;
            s = o;
        }
        if (v.bandpass > 0) {
            // A state-variable band-pass (trapezoidal, stable at any cutoff), unity gain at its centre.
            if (bpSweeps) bpG = std::tan(kPi * std::min(Sweep(v.bandpass, v.bandpassEnd, k), nyquistSafe) / rate);
            float a1 = 1 / (1 + bpG * (bpG + bpK)), a2 = bpG * a1, a3 = bpG * a2;
            float v3 = s - bp2;
            float v1 = a1 * bp1 + a2 * v3;
            float v2 = bp2 + a2 * bp1 + a3 * v3;
            // The trapezoidal state update, twice the new value minus the old. It has to follow v1
            // and v2, which both read the old states.
            bp1 = 2 * v1 - bp1;
            bp2 = 2 * v2 - bp2;
            s = bpK * v1;
        }
        // Saturating before the envelope keeps the grit the same while the note fades.
        if (v.drive > 0) s = std::tanh(s * v.drive) * driveNorm;
        float amp = Envelope(v, t) * v.gain;
        // Swings the gain between 1 and 1 - tremoloDepth, starting at 1.
        if (v.tremoloRate > 0) amp *= 1 - v.tremoloDepth * 0.5f * (1 - std::cos(2 * kPi * v.tremoloRate * t));
        out[size_t(begin + i)] += s * amp;
    }
}

// Reads a number that fills the whole text.
bool ParseNumber(const std::string& text, float& out) {
    if (text.empty()) return false;
    try {
        size_t used = 0;
        out = std::stof(text, &used);
        // stof stops at the first character it can't use, so "2x" reads as 2 and fails the length
        // test. It also accepts "inf" and "nan", which the finite test turns away.
        return used == text.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

// Splits note text into its notes, unrolling "[group]*N" and "note*N" repeats.
constexpr size_t kMaxNotes = 100000;
// Recursive descent with i as the cursor shared by all levels. A group collects its notes in the
// caller's unit, consumes its own ']' and returns, and the caller then applies the repeat: "[C4
// E4]*2 G4" becomes C4 E4 C4 E4 G4.
bool ExpandNotes(const std::string& s, size_t& i, std::vector<std::string>& out, std::string& err, bool inGroup) {
    auto readRepeat = [&](int& n) {
        n = 1;
        if (i >= s.size() || s[i] != '*') return true;
        size_t from = ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
        // At most four digits keeps the count within stoi's range. It must be followed by a space,
        // a bracket or the end, so a length goes before the repeat: "C4:0.5*8", not "C4*8:0.5".
        if (i == from || i - from > 4 || (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i])) && s[i] != ']' && s[i] != '[')) {
            err = "bad repeat count in the notes";
            return false;
        }
        n = std::stoi(s.substr(from, i - from));
        if (n < 1) {
            err = "bad repeat count in the notes";
            return false;
        }
        return true;
    };
    while (i < s.size()) {
        if (std::isspace(static_cast<unsigned char>(s[i]))) {
            ++i;
            continue;
        }
        std::vector<std::string> unit;
        if (s[i] == '[') {
            ++i;
            if (!ExpandNotes(s, i, unit, err, true)) return false;
        } else if (s[i] == ']') {
            if (!inGroup) {
                err = "a ']' without its '['";
                return false;
            }
            ++i;
            return true;
        } else {
            // A '*' with no note before it yields an empty token here, which Build refuses later
            // as an unknown note.
            size_t from = i;
            while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i])) && s[i] != '[' && s[i] != ']' && s[i] != '*') ++i;
            unit.push_back(s.substr(from, i - from));
        }
        int n = 1;
        if (!readRepeat(n)) return false;
        for (int r = 0; r < n; ++r) {
            // Nested repeats multiply, so the limit is tested before each copy and at every depth.
            // "[C4*9999]*11" fails on its eleventh round, at 99990 notes.
            if (out.size() + unit.size() > kMaxNotes) {
                err = "too many notes";
                return false;
            }
            out.insert(out.end(), unit.begin(), unit.end());
        }
    }
    if (inGroup) {
        err = "a '[' without its ']'";
        return false;
    }
    return true;
}
}  // namespace

// Goes through the MIDI number, where C4 is 60 and A4 is 69: "Bb5" is 6 * 12 + 10 = 82, about 932
// Hz. The letter may be lower case, and since a flat is looked for only in second place, "b4" is
// the note B4.
float Synth::NoteFrequency(const std::string& n) {
    if (n.size() < 2) return -1;
    static const int kSemis[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    char l = char(std::toupper(static_cast<unsigned char>(n[0])));
    if (l < 'A' || l > 'G') return -1;
    int semi = kSemis[l - 'A'];
    size_t i = 1;
    if (n[i] == '#') { ++semi; ++i; }
    else if (n[i] == 'b') { --semi; ++i; }
    if (i >= n.size()) return -1;
    int octave = 0;
    try {
        size_t used = 0;
        octave = std::stoi(n.substr(i), &used);
        if (used != n.size() - i) return -1;
    } catch (...) {
        return -1;
    }
    int midi = (octave + 1) * 12 + semi;
    return 440.0f * std::pow(2.0f, (midi - 69) / 12.0f);
}

std::unique_ptr<AudioClip> Synth::Make(const Json& r, std::string* error, int rate, const std::atomic<bool>* cancel) {
    return Build(r, error, rate, cancel, nullptr);
}

float Synth::Length(const Json& r, std::string* error, int rate) {
    float seconds = -1;
    std::string why;
    Build(r, &why, rate, nullptr, &seconds);
    // Build returns null when measuring, whether or not it succeeds, so the error text is what
    // tells failure apart.
    if (!why.empty()) {
        if (error) *error = why;
        return -1;
    }
    return seconds;
}

// With `measured` set nothing is rendered: the recipe is only read and checked, and the clip's
// length in seconds goes there.
std::unique_ptr<AudioClip> Synth::Build(const Json& r, std::string* error, int rate, const std::atomic<bool>* cancel,
                                        float* measured) {
    std::string err;
    auto fail = [&](const std::string& why) -> std::unique_ptr<AudioClip> {
        if (error) *error = why;
        return nullptr;
    };
    const bool render = measured == nullptr;
    auto cancelled = [&] { return cancel && cancel->load(std::memory_order_relaxed); };
    if (!r.is_object()) return fail("a recipe is an object");
    const float length = std::max(0.0f, r.value("length", 0.0f));
    std::vector<float> mix(render ? size_t(length * rate) : 0, 0);
    size_t size = size_t(length * rate);  // the mix's length in samples, rendered or not
    // What Render adds to the mix's length.
    auto grow = [&](const Voice& v) {
        int begin = int(v.start * rate);
        int count = int((v.duration + v.release) * rate);
        if (begin >= 0 && count > 0) size = std::max(size, size_t(begin + count));
    };
    // A fixed seed makes a recipe render to the same noise each time.
    uint32_t noise = 0x1234567u;
    if (r.contains("voices")) {
        if (!r["voices"].is_array()) return fail("\"voices\" must be a list");
        for (auto& j : r["voices"]) {
            Voice v;
            if (!ReadVoice(j, v, err)) return fail(err);
            // The flag is looked at between voices, so a voice already being rendered is finished
            // first.
            if (cancelled()) return fail("cancelled");
            if (render) Render(v, mix, rate, noise);
            else grow(v);
        }
    }
    float bpm = r.value("bpm", 120.0f);
    if (bpm <= 0) return fail("\"bpm\" must be positive");
    float beat = 60.0f / bpm;
    float songEnd = 0;
    if (r.contains("tracks")) {
        if (!r["tracks"].is_array()) return fail("\"tracks\" must be a list");
        for (auto& j : r["tracks"]) {
            // Supplies the timbre of the track. Its frequency, start and duration are replaced for
            // each note, while its gain is multiplied by the note's velocity.
            Voice base;
            if (!ReadVoice(j, base, err)) return fail(err);
            if (!j.contains("notes") || !j["notes"].is_string()) return fail("a track needs a \"notes\" text");
            const float legato = j.value("legato", 0.85f);
            const float sweep = j.value("sweep", 1.0f);
            if (sweep <= 0) return fail("\"sweep\" must be positive");
            std::vector<std::string> tokens;
            size_t at = 0;
            if (!ExpandNotes(j["notes"].get<std::string>(), at, tokens, err, false)) return fail(err);
            float t = 0;
            for (const std::string& tok : tokens) {
                // name[+name...][:beats][@velocity]
                std::string names = tok;
                float beats = 1, velocity = 1;
                if (auto a = names.find('@'); a != std::string::npos) {
                    if (!ParseNumber(names.substr(a + 1), velocity) || velocity < 0)
                        return fail("bad note velocity in \"" + tok + "\"");
                    names.resize(a);
                }
                if (auto c = names.find(':'); c != std::string::npos) {
                    if (!ParseNumber(names.substr(c + 1), beats) || beats <= 0)
                        return fail("bad note length in \"" + tok + "\"");
                    names.resize(c);
                }
                if (names != "-") {
                    size_t from = 0;
                    // Allowing from to equal the size lets a trailing '+', as in "C4+", produce an
                    // empty name that is refused as an unknown note.
                    while (from <= names.size()) {
                        size_t plus = names.find('+', from);
                        std::string name = names.substr(from, plus == std::string::npos ? std::string::npos : plus - from);
                        float f = NoteFrequency(name);
                        if (f <= 0) return fail("unknown note \"" + name + "\"");
                        Voice v = base;
                        v.freq = f;
                        v.freqEnd = sweep != 1.0f ? f * sweep : -1;
                        v.start = t;
                        // At 120 bpm a beat is 0.5 s, so a two-beat note with legato 0.85 is held
                        // for 0.85 s and then released.
                        v.duration = std::max(0.01f, beats * beat * legato);
                        v.gain = base.gain * velocity;
                        if (cancelled()) return fail("cancelled");
                        if (render) Render(v, mix, rate, noise);
                        else grow(v);
                        if (plus == std::string::npos) break;
                        from = plus + 1;
                    }
                }
                // Time advances by the full beats, whatever the legato, so a release may overlap
                // the next note. Rests only do this.
                t += beats * beat;
            }
            // Tracks all start at 0 and play together, so the longest sets the song's end, closing
            // rests included.
            songEnd = std::max(songEnd, t);
        }
    }
    if (r.contains("echo")) {
        const Json& e = r["echo"];
        if (!e.is_object() || !e.contains("delay") || !e["delay"].is_number() || e["delay"].get<float>() <= 0)
            return fail("\"echo\" needs a positive \"delay\"");
        const float delay = e["delay"].get<float>();
        const float feedback = e.value("feedback", 0.35f);
        if (feedback <= 0 || feedback >= 1) return fail("echo \"feedback\" must be between 0 and 1");
        // At least one sample, so that the loop below reads an earlier sample and not the one it
        // is writing.
        const size_t d = std::max<size_t>(1, size_t(delay * rate));
        // Repeats until they fade below -60 dB.
        const size_t repeats = std::min<size_t>(64, size_t(std::ceil(std::log(0.001f) / std::log(feedback))));
        // Runs forward in place: mix[i - d] already holds its own echo, which is how one pass
        // yields the whole chain of repeats. With feedback 0.5 the mix grows by 10 delays, since
        // 0.5 to the tenth is just under 0.001.
        if (render) {
            mix.resize(mix.size() + d * repeats, 0);
            for (size_t i = d; i < mix.size(); ++i) mix[i] += feedback * mix[i - d];
        }
        size += d * repeats;
    }
    bool loop = r.value("loop", false);
    const float period = songEnd > 0 ? songEnd : length;
    if (loop && period > 0) {
        // A loop is exactly its bars long: the release tails fold back onto the start.
        size_t n = size_t(period * rate);
        // A period shorter than one sample gives n = 0, which the modulo below could not take.
        if (n > 0) {
            // With n = 88200, sample 88205 is added to sample 5. A mix shorter than n has nothing
            // to fold and is padded with silence by the resize.
            for (size_t i = n; i < mix.size(); ++i) mix[i % n] += mix[i];
            if (render) mix.resize(n);
            size = n;
        }
    }
    float gain = r.value("gain", 1.0f);
    // The peak is checked here as well as below, so that Length refuses the same bad values as
    // Make.
    if (!render) {
        if (r.contains("peak") && (!r["peak"].is_number() || r["peak"].get<float>() <= 0 || r["peak"].get<float>() > 1))
            return fail("\"peak\" must be a number in (0, 1]");
        *measured = float(size) / float(rate);
        return nullptr;
    }
    auto clip = std::make_unique<AudioClip>();
    clip->sampleRate = rate;
    clip->loopable = loop;
    clip->samples.resize(mix.size());
    // tanh stays within -1 to 1, so this factor keeps samples inside the 16-bit range without a
    // clamp.
    float scale = 32000.0f;
    if (r.contains("peak")) {
        if (!r["peak"].is_number() || r["peak"].get<float>() <= 0 || r["peak"].get<float>() > 1)
            return fail("\"peak\" must be a number in (0, 1]");
        float loudest = 0;
        // The scale depends on the loudest sample after soft clipping, hence a first pass over the
        // mix. With peak 0.5 and a loudest value of 0.8 the scale is about 20479, which puts that
        // sample at half of full range.
        for (float& s : mix) {
            s = std::tanh(s * gain);
            loudest = std::max(loudest, std::fabs(s));
        }
        // A silent mix gets scale 0 instead of a division by zero.
        scale = loudest > 0 ? r["peak"].get<float>() * 32767.0f / loudest : 0;
        for (size_t i = 0; i < mix.size(); ++i) clip->samples[i] = int16_t(std::lround(std::clamp(mix[i] * scale, -32767.0f, 32767.0f)));
        return clip;
    }
    for (size_t i = 0; i < mix.size(); ++i) {
        float s = std::tanh(mix[i] * gain);  // soft clipping keeps loud mixes pleasant
        clip->samples[i] = int16_t(std::lround(s * scale));
    }
    return clip;
}

}  // namespace eng
