#include "engine/audio/Synth.h"

#include <cmath>
#include <sstream>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

namespace {
struct Voice {
    std::string wave = "sine";
    float freq = 440, freqEnd = -1;
    float start = 0, duration = 0.1f;
    float attack = 0.005f, decay = 0.05f, sustain = 0.7f, release = 0.05f;
    float gain = 0.5f;
    float lowpass = 0, highpass = 0;
    float vibratoRate = 0, vibratoDepth = 0;
};

bool ReadVoice(const Json& j, Voice& v, std::string& err) {
    if (!j.is_object()) {
        err = "a voice is not an object";
        return false;
    }
    v.wave = j.value("wave", v.wave);
    if (v.wave != "sine" && v.wave != "square" && v.wave != "saw" && v.wave != "triangle" && v.wave != "noise") {
        err = "unknown wave \"" + v.wave + "\"";
        return false;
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
    return num("freq", v.freq) && num("freqEnd", v.freqEnd) && num("start", v.start) && num("duration", v.duration) &&
           num("attack", v.attack) && num("decay", v.decay) && num("sustain", v.sustain) && num("release", v.release) &&
           num("gain", v.gain) && num("lowpass", v.lowpass) && num("highpass", v.highpass) &&
           num("vibratoRate", v.vibratoRate) && num("vibratoDepth", v.vibratoDepth);
}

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

void Render(const Voice& v, std::vector<float>& out, int rate, uint32_t& noiseState) {
    int begin = int(v.start * rate);
    int count = int((v.duration + v.release) * rate);
    if (begin < 0 || count <= 0) return;
    if (out.size() < size_t(begin + count)) out.resize(size_t(begin + count), 0);
    double phase = 0;
    float lp = 0, hpIn = 0, hpOut = 0;
    float lpA = v.lowpass > 0 ? 1 - std::exp(-2 * kPi * v.lowpass / rate) : 1;
    float hpA = v.highpass > 0 ? std::exp(-2 * kPi * v.highpass / rate) : 0;
    float f1 = v.freqEnd > 0 ? v.freqEnd : v.freq;
    for (int i = 0; i < count; ++i) {
        float t = float(i) / rate;
        float k = v.duration > 0 ? Clamp01(t / v.duration) : 1;
        float f = v.freq * std::pow(f1 / std::max(1e-3f, v.freq), k);
        if (v.vibratoRate > 0) f *= 1 + v.vibratoDepth * std::sin(2 * kPi * v.vibratoRate * t);
        phase += f / rate;
        phase -= std::floor(phase);
        float p = float(phase), s = 0;
        if (v.wave == "sine") s = std::sin(2 * kPi * p);
        else if (v.wave == "square") s = p < 0.5f ? 1.f : -1.f;
        else if (v.wave == "saw") s = 2 * p - 1;
        else if (v.wave == "triangle") s = 1 - 4 * std::fabs(p - 0.5f);
        else {
            noiseState = noiseState * 1664525u + 1013904223u;
            s = float(noiseState >> 8) / float(1 << 24) * 2 - 1;
        }
        lp += (s - lp) * lpA;
        s = lp;
        if (hpA > 0) {
            float o = hpA * (hpOut + s - hpIn);
            hpIn = s;
            hpOut = o;
            s = o;
        }
        out[size_t(begin + i)] += s * Envelope(v, t) * v.gain;
    }
}
}  // namespace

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

std::unique_ptr<AudioClip> Synth::Make(const Json& r, std::string* error, int rate) {
    std::string err;
    auto fail = [&](const std::string& why) -> std::unique_ptr<AudioClip> {
        if (error) *error = why;
        return nullptr;
    };
    if (!r.is_object()) return fail("a recipe is an object");
    std::vector<float> mix(size_t(std::max(0.0f, r.value("length", 0.0f)) * rate), 0);
    uint32_t noise = 0x1234567u;
    if (r.contains("voices")) {
        if (!r["voices"].is_array()) return fail("\"voices\" must be a list");
        for (auto& j : r["voices"]) {
            Voice v;
            if (!ReadVoice(j, v, err)) return fail(err);
            Render(v, mix, rate, noise);
        }
    }
    float bpm = r.value("bpm", 120.0f);
    if (bpm <= 0) return fail("\"bpm\" must be positive");
    float beat = 60.0f / bpm;
    float songEnd = 0;
    if (r.contains("tracks")) {
        if (!r["tracks"].is_array()) return fail("\"tracks\" must be a list");
        for (auto& j : r["tracks"]) {
            Voice base;
            if (!ReadVoice(j, base, err)) return fail(err);
            if (!j.contains("notes") || !j["notes"].is_string()) return fail("a track needs a \"notes\" text");
            std::istringstream in(j["notes"].get<std::string>());
            std::string tok;
            float t = 0;
            while (in >> tok) {
                std::string name = tok;
                float beats = 1;
                if (auto c = tok.find(':'); c != std::string::npos) {
                    name = tok.substr(0, c);
                    try {
                        beats = std::stof(tok.substr(c + 1));
                    } catch (...) {
                        return fail("bad note length in \"" + tok + "\"");
                    }
                    if (beats <= 0) return fail("bad note length in \"" + tok + "\"");
                }
                if (name != "-") {
                    float f = NoteFrequency(name);
                    if (f <= 0) return fail("unknown note \"" + name + "\"");
                    Voice v = base;
                    v.freq = f;
                    v.freqEnd = -1;
                    v.start = t;
                    v.duration = std::max(0.01f, beats * beat * j.value("legato", 0.85f));
                    Render(v, mix, rate, noise);
                }
                t += beats * beat;
            }
            songEnd = std::max(songEnd, t);
        }
    }
    bool loop = r.value("loop", false);
    if (loop && songEnd > 0) {
        // A loop is exactly its bars long: the release tails fold back onto the start.
        size_t n = size_t(songEnd * rate);
        for (size_t i = n; i < mix.size(); ++i) mix[i % n] += mix[i];
        mix.resize(n);
    }
    float gain = r.value("gain", 1.0f);
    auto clip = std::make_unique<AudioClip>();
    clip->sampleRate = rate;
    clip->loopable = loop;
    clip->samples.resize(mix.size());
    for (size_t i = 0; i < mix.size(); ++i) {
        float s = std::tanh(mix[i] * gain);  // soft clipping keeps loud mixes pleasant
        clip->samples[i] = int16_t(std::lround(s * 32000.0f));
    }
    return clip;
}

}  // namespace eng
