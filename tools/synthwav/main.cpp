// synthwav OUT_DIR RECIPE.json...
// Renders each recipe to OUT_DIR/<name>.wav (mono, 16-bit, 44.1 kHz) and prints one line per
// recipe: length in seconds, peak and RMS (both as a share of full scale, RMS also in dBFS), and
// for looping themes the jump between the last and the first sample.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/audio/Synth.h"
#include "engine/core/Json.h"

namespace {
// Turns recipe files into WAV files one at a time and measures each on the way. main parses a
// recipe, has eng::Synth::Make build the clip, prints its figures and hands it to WriteWav, which
// emits the header numbers through Put32 and Put16. A recipe that fails is reported and counted
// while the rest still run, and the count decides the exit status.
void Put32(std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); }
void Put16(std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); }

bool WriteWav(const std::filesystem::path& path, const eng::AudioClip& clip) {
    std::ofstream o(path, std::ios::binary);
    if (!o) return false;
    const uint32_t bytes = uint32_t(clip.samples.size() * 2);
    o.write("RIFF", 4);
    // The size leaves out the first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for the data
    // header make 36. With 88200 data bytes, 88236 is written.
    Put32(o, 36 + bytes);
    o.write("WAVEfmt ", 8);
    Put32(o, 16);
    Put16(o, 1);
    Put16(o, 1);
    Put32(o, uint32_t(clip.sampleRate));
    Put32(o, uint32_t(clip.sampleRate * 2));
    Put16(o, 2);
    Put16(o, 16);
    o.write("data", 4);
    Put32(o, bytes);
    o.write(reinterpret_cast<const char*>(clip.samples.data()), std::streamsize(bytes));
    return bool(o);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: synthwav OUT_DIR RECIPE.json...\n");
        return 2;
    }
    std::filesystem::path outDir = argv[1];
    std::filesystem::create_directories(outDir);
    int failures = 0;
    for (int a = 2; a < argc; ++a) {
        std::filesystem::path in = argv[a];
        std::ifstream f(in);
        std::stringstream text;
        text << f.rdbuf();
        // With exceptions off, bad text gives a discarded value instead of ending the run; an
        // unreadable file leaves the text empty and is reported the same way.
        eng::Json recipe = eng::Json::parse(text.str(), nullptr, false);
        std::string err;
        auto clip = recipe.is_discarded() ? nullptr : eng::Synth::Make(recipe, &err);
        if (!clip) {
            std::fprintf(stderr, "%s: %s\n", in.string().c_str(), recipe.is_discarded() ? "not valid JSON" : err.c_str());
            ++failures;
            continue;
        }
        double peak = 0, sum = 0;
        for (int16_t s : clip->samples) {
            double v = s / 32767.0;
            peak = std::max(peak, std::fabs(v));
            sum += v * v;
        }
        double rms = clip->samples.empty() ? 0 : std::sqrt(sum / double(clip->samples.size()));
        // An rms of 0.5 prints as -6.0 dBFS; silence has no logarithm and prints -999.0.
        std::printf("%-16s %7.3f s  peak %.3f  rms %.3f (%6.1f dBFS)", in.stem().string().c_str(), clip->Length(), peak, rms,
                    rms > 0 ? 20 * std::log10(rms) : -999.0);
        if (clip->loopable && clip->samples.size() > 1)
            std::printf("  seam %.3f", std::fabs(clip->samples.back() - clip->samples.front()) / 32767.0);
        std::printf("\n");
        // Only the stem is kept, so of two recipes with the same file name the later overwrites
        // the earlier.
        if (!WriteWav(outDir / (in.stem().string() + ".wav"), *clip)) {
            std::fprintf(stderr, "%s: cannot write the WAV\n", in.string().c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
