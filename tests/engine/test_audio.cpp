// Audio state in the recording null backend, and the synthesiser.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "TestEngine.h"
#include "UiTestSupport.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Synth.h"
#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "engine/core/Runtime.h"

TEST(Audio, SourcesPlayStopPauseAndFinishInTheNullBackend) {
    uitest::EngineHolder eng;
    eng::Audio& audio = eng::Audio::Get();
    eng::NullAudioBackend* rec = audio.Recorder();
    ASSERT_NE(rec, nullptr);
    eng::AudioClip* click = eng::Audio::Clip("click");
    ASSERT_NE(click, nullptr);
    EXPECT_GT(click->Length(), 0.05f);
    EXPECT_EQ(eng::Audio::Clip("click"), click);  // synthesised once
    EXPECT_EQ(eng::Audio::Clip("no-such-sound"), nullptr);

    auto* obj = eng::SceneObject::Create("S");
    auto* src = obj->Add<eng::AudioSource>();
    src->clip = click;
    src->volume = 0.7f;
    src->pitch = 1.5f;
    src->Play();
    EXPECT_TRUE(src->IsPlaying());
    EXPECT_EQ(rec->Log().back(), "start click v=0.70 p=1.50 loop=0");
    src->Pause();
    EXPECT_FALSE(src->IsPlaying());
    EXPECT_TRUE(src->IsPaused());
    eng->Frames(10);  // paused voices do not run out
    src->Resume();
    EXPECT_TRUE(src->IsPlaying());
    eng->Frames(10);  // 0.33 s at pitch 1.5 outlasts the click
    EXPECT_FALSE(src->IsPlaying());

    // A loop keeps going; stop ends it; disabling the object stops it too.
    src->clip = eng::Audio::Clip("hit");
    src->loop = true;
    src->Play();
    eng->Frames(30);
    EXPECT_TRUE(src->IsPlaying());
    src->Stop();
    EXPECT_FALSE(src->IsPlaying());
    src->Play();
    int voice = src->Voice();
    obj->SetActive(false);
    EXPECT_FALSE(rec->Playing(voice));
}

TEST(Audio, CategoryAndGlobalVolumesReachPlayingVoices) {
    uitest::EngineHolder eng;
    eng::Audio& audio = eng::Audio::Get();
    auto* rec = audio.Recorder();
    auto* src = eng::SceneObject::Create("S")->Add<eng::AudioSource>();
    src->clip = eng::Audio::Clip("hit");
    src->loop = true;
    src->volume = 0.8f;
    src->Play();
    audio.SetCategoryVolume(eng::AudioCategory::Sound, 0.5f);
    EXPECT_NEAR(rec->Find(src->Voice())->volume, 0.4f, 1e-6);
    audio.SetGlobalVolume(0);  // an advert mutes everything
    EXPECT_NEAR(rec->Find(src->Voice())->volume, 0, 1e-6);
    audio.SetGlobalVolume(1);
    src->SetMute(true);
    EXPECT_NEAR(rec->Find(src->Voice())->volume, 0, 1e-6);
    src->SetMute(false);
    EXPECT_NEAR(rec->Find(src->Voice())->volume, 0.4f, 1e-6);

    // Music: one at a time, the same clip is not restarted.
    eng::AudioClip* theme = eng::Audio::Clip("music_menu");
    ASSERT_NE(theme, nullptr);
    EXPECT_TRUE(theme->loopable);
    audio.PlayMusic(theme, 0.9f);
    size_t logged = rec->Log().size();
    audio.PlayMusic(theme, 0.9f);
    EXPECT_EQ(rec->Log().size(), logged);
    EXPECT_EQ(audio.CurrentMusic(), theme);
    audio.SetCategoryVolume(eng::AudioCategory::Music, 0.5f);
    EXPECT_EQ(rec->Log().size(), logged);
    audio.PauseMusic();
    audio.ResumeMusic();
    audio.StopMusic();
    EXPECT_EQ(audio.CurrentMusic(), nullptr);
    ASSERT_GE(rec->Log().size(), 3u);
    EXPECT_EQ(rec->Log()[rec->Log().size() - 3].rfind("pause", 0), 0u);
    EXPECT_EQ(rec->Log().back().rfind("stop", 0), 0u);
}

// No clip is synthesised until a listener needs it: headless a theme plays as a silent voice of
// the right length; prepared, it gets exactly the samples the synthesiser makes.
TEST(Audio, ClipsAreSynthesisedOnlyWhenPrepared) {
    uitest::EngineHolder eng;
    eng::Audio& audio = eng::Audio::Get();
    eng::AudioClip* theme = eng::Audio::Clip("music_menu");
    ASSERT_NE(theme, nullptr);
    EXPECT_FALSE(theme->Ready());
    EXPECT_TRUE(theme->samples.empty());
    EXPECT_TRUE(theme->loopable);
    const int voice = audio.Backend().Start(*theme, 1, 1, false);
    eng->Frames(30);
    EXPECT_TRUE(audio.Recorder()->Playing(voice));
    EXPECT_FALSE(theme->Ready()) << "the silent backend never asks for the samples";

    auto text = eng::Assets::ReadFile("audio/music_menu.json");
    ASSERT_TRUE(text);
    auto made = eng::Synth::Make(eng::Json::parse(*text));
    ASSERT_NE(made, nullptr);
    EXPECT_NEAR(theme->Length(), made->Length(), 1e-6);
    EXPECT_NEAR(audio.Recorder()->Find(voice)->length, made->Length(), 1e-6);
    int polls = 0;
    while (!theme->Prepare() && polls++ < 2000) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(theme->Ready());
    EXPECT_EQ(theme->samples, made->samples);
    EXPECT_NEAR(theme->Length(), made->Length(), 1e-6);

    // Every clip is measured without rendering, to the sample; a bad recipe is refused as before.
    for (const char* name : {"click", "hit", "music_menu", "sfx_3", "sfx_23", "menu_4"}) {
        SCOPED_TRACE(name);
        auto recipe = eng::Json::parse(*eng::Assets::ReadFile(std::string("audio/") + name + ".json"));
        auto clip = eng::Synth::Make(recipe);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(eng::Synth::Length(recipe), clip->Length());
        EXPECT_EQ(eng::Audio::Clip(name)->Length(), clip->Length());
    }
    EXPECT_LT(eng::Synth::Length(eng::Json::parse(R"({"loop":true,"tracks":[{"notes":"Q9"}]})")), 0);
    EXPECT_LT(eng::Synth::Length(eng::Json::parse(R"({"voices":[],"echo":{"delay":0}})")), 0);
    EXPECT_LT(eng::Synth::Length(eng::Json::parse(R"({"voices":[],"peak":2})")), 0);
    // A short sound is synthesised at once when first asked for.
    eng::AudioClip* click = eng::Audio::Clip("click");
    EXPECT_FALSE(click->Ready());
    EXPECT_TRUE(click->Prepare());
    EXPECT_FALSE(click->samples.empty());
}

TEST(Synth, MakesClipsFromRecipesAndRejectsBadOnes) {
    EXPECT_NEAR(eng::Synth::NoteFrequency("A4"), 440, 1e-3);
    EXPECT_NEAR(eng::Synth::NoteFrequency("C4"), 261.626, 1e-2);
    EXPECT_NEAR(eng::Synth::NoteFrequency("F#3"), 184.997, 1e-2);
    EXPECT_NEAR(eng::Synth::NoteFrequency("Bb2"), 116.541, 1e-2);
    EXPECT_LT(eng::Synth::NoteFrequency("H4"), 0);
    EXPECT_LT(eng::Synth::NoteFrequency("C"), 0);

    auto tone = eng::Synth::Make(eng::Json::parse(R"({ "voices": [ { "wave": "sine", "freq": 1000, "duration": 0.1,
        "attack": 0, "decay": 0, "sustain": 1, "release": 0, "gain": 0.5 } ] })"), nullptr, 8000);
    ASSERT_NE(tone, nullptr);
    EXPECT_EQ(tone->samples.size(), 800u);
    int peak = 0;
    for (auto s : tone->samples) peak = std::max(peak, std::abs(int(s)));
    EXPECT_GT(peak, 10000);  // tanh(0.5) x 32000
    EXPECT_LT(peak, 16000);

    // A looping theme is exactly its beats long: 4 beats at 120 bpm.
    auto loop = eng::Synth::Make(eng::Json::parse(R"({ "bpm": 120, "loop": true,
        "tracks": [ { "wave": "square", "notes": "C4 E4:2 -:1", "release": 0.3 } ] })"), nullptr, 8000);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->samples.size(), 16000u);

    const char* bad[] = {
        R"([1, 2])",
        R"({ "voices": [ { "wave": "piano" } ] })",
        R"({ "voices": [ { "freq": "high" } ] })",
        R"({ "tracks": [ { "notes": "C4 Q9" } ] })",
        R"({ "tracks": [ { "notes": "C4:0" } ] })",
        R"({ "tracks": [ { "wave": "sine" } ] })",
        R"({ "bpm": 0, "tracks": [] })",
    };
    for (const char* b : bad) {
        std::string err;
        EXPECT_EQ(eng::Synth::Make(eng::Json::parse(b), &err), nullptr) << b;
        EXPECT_FALSE(err.empty()) << b;
    }
}

// A window opens its sound device in the background from start-up. When the configured driver
// cannot open, the dummy driver is tried; the process environment is left as it was (another
// thread may be reading it while the device opens).
TEST(Audio, AWindowFallsBackToTheDummyDriverWithoutTouchingTheEnvironment) {
    struct DriverSetting {
        const char* before = std::getenv("SDL_AUDIODRIVER");
        std::string keep = before ? before : "";
        DriverSetting() { setenv("SDL_AUDIODRIVER", "no-such-driver", 1); }
        ~DriverSetting() {
            if (before) setenv("SDL_AUDIODRIVER", keep.c_str(), 1);
            else unsetenv("SDL_AUDIODRIVER");
        }
    } setting;
    testing_support::TestEngine te(testing_support::AsConfigured{}, testing_support::WindowConfig("audio"));
    if (te.engine->IsHeadless()) GTEST_SKIP() << "no display";
    eng::Audio& audio = eng::Audio::Get();
    te.engine->Frames(2);
    EXPECT_STREQ(audio.Backend().Name(), "mixer") << "the dummy driver should have opened";
    EXPECT_EQ(audio.Recorder(), nullptr);
    ASSERT_NE(std::getenv("SDL_AUDIODRIVER"), nullptr);
    EXPECT_STREQ(std::getenv("SDL_AUDIODRIVER"), "no-such-driver");
    EXPECT_GE(audio.PlayOneShot(eng::Audio::Clip("click")), 0);
}
