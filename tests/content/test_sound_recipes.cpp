// The game's sound content: every interface sound, music and fighter sound the audio manager loads
// by name has a recipe that synthesises, lasts as long as its kind of sound should, never clips,
// loops without a seam when it loops, and sits at a loudness close to the others of its kind.
#include "TestPaths.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/audio/Synth.h"
#include "engine/core/Json.h"

namespace {

enum class Kind { Click, Chime, Stinger, Music, Hit, Move, KiEffect, Big, Drone, Steps, Silent };

struct Expect {
    Kind kind;
    float minLength, maxLength;
    bool loops;
};

Expect ExpectFor(Kind k) {
    switch (k) {
        case Kind::Click: return {k, 0.01f, 0.15f, false};
        case Kind::Chime: return {k, 0.1f, 0.6f, false};
        case Kind::Stinger: return {k, 0.3f, 2.0f, false};
        case Kind::Music: return {k, 8.0f, 30.0f, true};
        case Kind::Hit: return {k, 0.05f, 0.5f, false};
        case Kind::Move: return {k, 0.05f, 0.5f, false};
        case Kind::KiEffect: return {k, 0.1f, 0.8f, false};
        case Kind::Big: return {k, 0.5f, 2.5f, false};
        case Kind::Drone: return {k, 1.0f, 4.0f, true};
        case Kind::Steps: return {k, 0.25f, 1.0f, true};
        case Kind::Silent: return {k, 0.0f, 0.1f, false};
    }
    return {k, 0, 0, false};
}

// Recipe name -> the kind of sound it is. Menu sounds are named after their interface-sound index,
// musics after their music index and fighter sounds after their fighter-sound slot.
const std::map<std::string, Kind>& Recipes() {
    static const std::map<std::string, Kind> table = [] {
        std::map<std::string, Kind> t;
        // BACK, FIGHT, READY, KO, CLICK, CHOOSE, NOTE, COIN1, COIN2
        const Kind menu[9] = {Kind::Click, Kind::Stinger, Kind::Stinger, Kind::Stinger, Kind::Click,
                              Kind::Click, Kind::Chime, Kind::Chime, Kind::Chime};
        for (int i = 0; i < 9; ++i) t["menu_" + std::to_string(i)] = menu[i];
        for (int i = 0; i < 6; ++i) t["music_" + std::to_string(i)] = Kind::Music;
        const Kind sfx[32] = {
            Kind::Silent,    // None
            Kind::KiEffect,  // TELEPORT
            Kind::Big,       // KI_CHARGE_START
            Kind::Drone,     // KI_CHARGE_LOOP
            Kind::Move,      // JUMP
            Kind::Move, Kind::Move, Kind::Move,                          // ATK_1..3
            Kind::Hit, Kind::Hit, Kind::Hit, Kind::Hit, Kind::Hit,       // HIT_1..5
            Kind::KiEffect,  // NORMAL_SKILL
            Kind::Big,       // FINAL_SKILL_CHARGE
            Kind::Big,       // FINAL_SKILL_LAUNCH
            Kind::Big,       // TRANSFORM
            Kind::Hit,       // COUNTER
            Kind::Big,       // GROUND_SMASH
            Kind::Move,      // DASH
            Kind::KiEffect,  // START_SKILL
            Kind::Big,       // HIT_SKILL
            Kind::Big,       // HIT_SKILL_FINAL
            Kind::Steps,     // WALK
            Kind::Move,      // ATK_4
            Kind::Big,       // START_BATTLE
            Kind::Hit,       // HIT_NORMAL_SKILL
            Kind::Big,       // DEAD
            Kind::KiEffect,  // SPAWN_BULLET
            Kind::KiEffect,  // THROW_BULLET
            Kind::KiEffect,  // START_KI
            Kind::KiEffect,  // END_KI
        };
        for (int i = 0; i < 32; ++i) t["sfx_" + std::to_string(i)] = sfx[i];
        // The lucky wheel's peg tick and its stop on a prize.
        t["wheel_tick"] = Kind::Click;
        t["wheel_win"] = Kind::Stinger;
        return t;
    }();
    return table;
}

struct Rendered {
    eng::Json recipe;
    std::unique_ptr<eng::AudioClip> clip;
    std::string error;
};

Rendered Render(const std::string& name) {
    Rendered r;
    std::ifstream in(std::string(testing_support::AssetsDir()) + "/audio/" + name + ".json");
    if (!in) {
        r.error = "no recipe file";
        return r;
    }
    std::stringstream text;
    text << in.rdbuf();
    r.recipe = eng::Json::parse(text.str(), nullptr, false);
    if (r.recipe.is_discarded()) {
        r.error = "not valid JSON";
        return r;
    }
    r.clip = eng::Synth::Make(r.recipe, &r.error);
    return r;
}

float Peak(const eng::AudioClip& c) {
    int p = 0;
    for (int16_t s : c.samples) p = std::max(p, std::abs(int(s)));
    return float(p) / 32767.0f;
}

float Rms(const eng::AudioClip& c) {
    double sum = 0;
    for (int16_t s : c.samples) sum += double(s) * s;
    return c.samples.empty() ? 0.0f : float(std::sqrt(sum / double(c.samples.size())) / 32767.0);
}

class SoundRecipe : public testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(SoundRecipe, SynthesisesWithinItsKindsLengthWithoutClipping) {
    const std::string& name = GetParam();
    const Expect e = ExpectFor(Recipes().at(name));
    Rendered r = Render(name);
    ASSERT_NE(r.clip, nullptr) << name << ": " << r.error;
    const eng::AudioClip& c = *r.clip;
    EXPECT_GE(c.Length(), e.minLength) << name;
    EXPECT_LE(c.Length(), e.maxLength) << name;
    EXPECT_EQ(c.loopable, e.loops) << name;
    EXPECT_LE(Peak(c), 0.95f) << name;
    if (e.kind == Kind::Silent) {
        EXPECT_EQ(Peak(c), 0) << name;
        return;
    }
    EXPECT_GE(Peak(c), 0.2f) << name << " is too faint to hear over the game";
    // Taps, hits and stingers answer at once: audible within their first 60 ms (musics: within
    // their first beat). Swells and swishes may rise.
    if (e.kind == Kind::Click || e.kind == Kind::Chime || e.kind == Kind::Stinger || e.kind == Kind::Hit ||
        e.kind == Kind::Music) {
        const size_t window = size_t((e.kind == Kind::Music ? 0.5f : 0.06f) * float(c.sampleRate));
        int early = 0;
        for (size_t i = 0; i < std::min(window, c.samples.size()); ++i) early = std::max(early, std::abs(int(c.samples[i])));
        EXPECT_GT(early, 1000) << name << " starts late";
    }

    if (e.loops) {
        // No click where the end meets the start: that step is no bigger than the largest step
        // the sound makes anywhere inside.
        int inside = 0;
        for (size_t i = 1; i < c.samples.size(); ++i) inside = std::max(inside, std::abs(c.samples[i] - c.samples[i - 1]));
        EXPECT_LE(std::abs(c.samples.front() - c.samples.back()), inside) << name;
    }
    if (e.kind == Kind::Music) {
        // A theme is whole bars of four beats long, so it restarts on the downbeat.
        const float beats = c.Length() * r.recipe.value("bpm", 120.0f) / 60.0f;
        EXPECT_NEAR(beats / 4, std::round(beats / 4), 0.01) << name << " is " << beats << " beats";
    }
}

INSTANTIATE_TEST_SUITE_P(Content, SoundRecipe, testing::ValuesIn([] {
                             std::vector<std::string> names;
                             for (auto& [n, k] : Recipes()) names.push_back(n);
                             return names;
                         }()),
                         [](const testing::TestParamInfo<std::string>& p) { return p.param; });

// Within each kind the sounds are loud alike (RMS within a factor of two of the kind's median, the
// musics within 1.5 dB), and no two recipes make the same sound.
TEST(SoundContent, KindsAreBalancedAndEverySoundIsDistinct) {
    std::map<Kind, std::vector<std::pair<std::string, float>>> loudness;
    std::map<size_t, std::string> seen;
    for (auto& [name, kind] : Recipes()) {
        Rendered r = Render(name);
        ASSERT_NE(r.clip, nullptr) << name << ": " << r.error;
        if (kind == Kind::Silent) continue;
        loudness[kind].push_back({name, Rms(*r.clip)});
        std::string bytes(reinterpret_cast<const char*>(r.clip->samples.data()), r.clip->samples.size() * 2);
        auto [it, fresh] = seen.emplace(std::hash<std::string>{}(bytes), name);
        EXPECT_TRUE(fresh) << name << " sounds exactly like " << it->second;
    }
    for (auto& [kind, list] : loudness) {
        std::vector<float> levels;
        for (auto& [n, rms] : list) levels.push_back(rms);
        std::sort(levels.begin(), levels.end());
        const float median = levels[levels.size() / 2];
        const float spread = kind == Kind::Music ? 1.19f : 2.0f;
        for (auto& [n, rms] : list) {
            EXPECT_LE(rms, median * spread) << n << " is too loud for its kind";
            EXPECT_GE(rms, median / spread) << n << " is too quiet for its kind";
        }
    }
}

// The recipes that ship besides the named ones still synthesise too.
TEST(SoundContent, EveryShippedRecipeSynthesises) {
    for (const char* name : {"click", "hit", "music_menu"}) {
        Rendered r = Render(name);
        EXPECT_NE(r.clip, nullptr) << name << ": " << r.error;
    }
}
