// Menu sounds and musics, and a fighter's own sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../TestEngine.h"
#include "core/AudioHandle.h"
#include "core/AudioManager.h"
#include "core/GameData.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

using core::AudioHandle;
using core::AudioManager;
using core::MusicIndex;
using core::SoundIndex;

namespace {

// Tells how many log lines begin with the prefix. rfind with start position 0 can match at the
// very front and nowhere else, so this is a starts-with test, and "start music_menu" would also
// count a longer clip name with that beginning.
int Count(const std::vector<std::string>& log, const std::string& prefix) {
    return int(std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

// gtest builds a new fixture for each test, so the engine and its recorder start over and one
// test's log entries do not reach the next. Rec() reads the recorder of the current audio system,
// which is why the engine is a member and exists before any test body runs.
class GameAudio : public ::testing::Test {
protected:
    testing_support::TestEngine te;
    eng::NullAudioBackend& Rec() { return *eng::Audio::Get().Recorder(); }
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with a profile
    // that did not load.
    void SetUp() override { ASSERT_TRUE(core::GameData::I().SetData("")); }
};

TEST_F(GameAudio, MusicIsNotRestartedAndAnUnknownMusicStopsTheCurrentOne) {
    AudioManager* audio = eng::SceneObject::Create("Audio")->Add<AudioManager>();
    core::Music main, battle;
    main.musicIndex = MusicIndex::MAIN;
    main.clip = eng::Audio::Clip("music_menu");
    battle.musicIndex = MusicIndex::BATTLE;
    // The second music uses a differently named clip, so the later count of "start music_menu"
    // lines cannot pick up the battle music.
    battle.clip = eng::Audio::Clip("hit");
    audio->musics = {main, battle};
    te->Frame();  // the sources are made when the manager starts
    ASSERT_EQ(audio->musics[0].source->clip.Get(), main.clip.Get());
    EXPECT_TRUE(audio->musics[0].source->loop);

    audio->PlayMusic(MusicIndex::MAIN);
    audio->PlayMusic(MusicIndex::MAIN);
    // Two requests for the same music leave one start in the log: the second finds it current and
    // lets it play on.
    EXPECT_EQ(Count(Rec().Log(), "start music_menu"), 1);
    EXPECT_TRUE(audio->musics[0].source->IsPlaying());

    audio->PlayMusic(MusicIndex::BATTLE);
    EXPECT_FALSE(audio->musics[0].source->IsPlaying());
    EXPECT_EQ(audio->currentMusic, MusicIndex::BATTLE);

    // ARCADE is not among the two musics listed above. The battle music stops all the same, and
    // currentMusic becomes None instead of the music that was asked for.
    audio->PlayMusic(MusicIndex::ARCADE);
    EXPECT_FALSE(audio->musics[1].source->IsPlaying());
    EXPECT_EQ(audio->currentMusic, MusicIndex::None);
}

TEST_F(GameAudio, TheGameClipsAreNamedByIndexAndAMissingOneIsSilent) {
    // The number in a clip name is the enum value, counted from zero: COIN2 is the last of the
    // nine menu sounds, hence "menu_8". Reordering the enum would point sounds at other recipes.
    EXPECT_EQ(AudioManager::MenuSoundClipName(core::MenuSoundIndex::COIN2), "menu_8");
    EXPECT_EQ(AudioManager::MusicClipName(MusicIndex::BATTLE), "music_5");
    AudioManager* audio = eng::SceneObject::Create("Audio")->Add<AudioManager>();
    audio->LoadDefaultClips();
    ASSERT_EQ(audio->sounds.size(), 9u);
    ASSERT_EQ(audio->musics.size(), 6u);
    te->Frame();
    audio->sounds[0].clip = nullptr;
    // The frame above has already made the source, so after the clip is cleared the entry is given
    // its own source again to set it up without a clip.
    audio->sounds[0].SetSource(audio->sounds[0].source.Get());
    audio->PlaySound(core::MenuSoundIndex::BACK);  // no clip: nothing plays, nothing breaks
    audio->SetVolumeSound(0.25f);
    EXPECT_FLOAT_EQ(audio->sounds[3].volume, 0.25f);
    // The volume has to reach the live source as well as the stored entry, or a sound that already
    // has its source would keep the old level.
    EXPECT_FLOAT_EQ(audio->sounds[3].source->volume, 0.25f);
}

TEST_F(GameAudio, FighterSoundsFollowTheSavedVolumeAndAFadeIsCancelledByPlaying) {
    eng::SceneObject* fighter = eng::SceneObject::Create("P1");
    AudioHandle* handle = fighter->Add<AudioHandle>();
    // Both sounds ask for volume 0.9, yet 0.5 is expected below: the profile's saved volume
    // replaces the one in the data. The pitch of 1.2 is kept.
    core::SoundData hit{SoundIndex::HIT_1, eng::Audio::Clip("hit"), 0.9f, 1.2f, false};
    core::SoundData charge{SoundIndex::KI_CHARGE_LOOP, eng::Audio::Clip("click"), 0.9f, 1, true};
    handle->InitAudio({hit, charge});
    ASSERT_EQ(handle->sounds.size(), 2u);
    // Each source lives on an object of its own, named after the fighter and the slot, and has no
    // parent, so it is not part of the fighter's hierarchy.
    EXPECT_EQ(handle->sounds[1].source->Owner().Name(), "P1_sound_1");
    EXPECT_EQ(handle->sounds[1].source->Owner().GetTransform().Parent(), nullptr);
    EXPECT_FLOAT_EQ(handle->sounds[0].soundData.volume, 0.5f);
    EXPECT_TRUE(handle->sounds[1].source->loop);

    handle->PlaySound(SoundIndex::KI_CHARGE_LOOP);
    handle->StopSoundSmooth(SoundIndex::KI_CHARGE_LOOP);
    te->Frames(3);
    EXPECT_LT(handle->sounds[1].source->volume, 0.5f);
    handle->PlaySound(SoundIndex::KI_CHARGE_LOOP);
    // Twenty frames outlast the 15 in which a fade ends below. Had the fade survived the new play,
    // the volume would have dropped and the source stopped by now.
    te->Frames(20);
    EXPECT_FLOAT_EQ(handle->sounds[1].source->volume, 0.5f);
    EXPECT_TRUE(handle->sounds[1].source->IsPlaying());

    handle->StopSoundSmooth(SoundIndex::KI_CHARGE_LOOP);
    te->Frames(15);  // 0.5 s
    EXPECT_FALSE(handle->sounds[1].source->IsPlaying());

    // Changing the saved volume after InitAudio still counts, because playing picks it up again.
    core::GameData::I().SetSoundStatus(0.2f);
    handle->PlaySound(SoundIndex::HIT_1);
    EXPECT_FLOAT_EQ(handle->sounds[0].source->volume, 0.2f);
    EXPECT_FLOAT_EQ(handle->sounds[0].source->pitch, 1.2f);

    eng::LogCapture log;
    // InitAudio made two slots. Slot 0 held the hit and now takes the charge sound, and the
    // surplus third entry is reported as a warning.
    handle->LoadAudio({charge, hit, hit});  // one entry more than the slots
    EXPECT_EQ(handle->sounds[0].soundData.soundIndex, SoundIndex::KI_CHARGE_LOOP);
    EXPECT_TRUE(log.Contains(eng::Log::Level::Warn, "3 entries"));
}

TEST_F(GameAudio, AMutedHandleMakesNothingAndIgnoresEveryCall) {
    AudioHandle* handle = eng::SceneObject::Create("P2")->Add<AudioHandle>();
    handle->isMute = true;
    // Counted after the handle's own object exists, so a difference later could come only from
    // sources made by InitAudio. The mute flag must be set before that call.
    const size_t objects = te.rt().Objects().LiveObjectCount();
    handle->InitAudio({{SoundIndex::HIT_1, eng::Audio::Clip("hit"), 0.7f, 1, false}});
    EXPECT_TRUE(handle->sounds.empty());
    EXPECT_EQ(te.rt().Objects().LiveObjectCount(), objects);
    const size_t logged = Rec().Log().size();
    handle->PlaySound(SoundIndex::HIT_1);
    handle->StopSound(SoundIndex::HIT_1);
    handle->PauseSound(SoundIndex::HIT_1);
    EXPECT_EQ(Rec().Log().size(), logged);
}

}  // namespace
