#pragma once
// The interface sounds and background musics of the menus and the battle screen, chosen by
// MenuSoundIndex and MusicIndex. Each entry gets its own audio source on a child object when the
// component starts. Clips are the synthesised recipes "menu_<index>" and "music_<index>"; a
// missing clip is logged and that entry stays silent.
#include <string>
#include <vector>

#include "core/Enums.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "framework/SingletonMono.h"

namespace core {

struct MenuSound {
    MenuSoundIndex soundIndex = MenuSoundIndex::None;
    eng::Ref<eng::AudioClip> clip;
    float volume = 0.7f;
    float pitch = 1;
    eng::Ref<eng::AudioSource> source;

    void SetSource(eng::AudioSource* newSource);
    void Play();
    // Sets only the source's volume.
    void SetVolume(float value);
};

struct Music {
    MusicIndex musicIndex = MusicIndex::None;
    eng::Ref<eng::AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    eng::Ref<eng::AudioSource> source;

    // Stores the source, gives it the clip and makes it loop.
    void SetSource(eng::AudioSource* newSource);
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    void SetVolume(float value);
};

class AudioManager : public framework::SingletonMono<AudioManager> {
public:
    std::vector<MenuSound> sounds;
    std::vector<Music> musics;
    MusicIndex currentMusic = MusicIndex::None;

    // The recipe names of the clips.
    static std::string MenuSoundClipName(MenuSoundIndex index);
    static std::string MusicClipName(MusicIndex index);
    // One entry per menu sound (0..8) and per music (0..5) with the game's clips.
    void LoadDefaultClips();

    void PlaySound(MenuSoundIndex index);
    // Does not restart the music already playing.
    void PlayMusic(MusicIndex index);
    void StopMusic();
    void PauseMusic();
    void UnPauseMusic();
    // Sets the volume of every menu sound / music entry and of its source.
    void SetVolumeSound(float value);
    void SetVolumeMusic(float value);

protected:
    void OnStart() override;

private:
    static eng::AudioClip* LoadClip(const std::string& name);
    bool mSourcesMade = false;
};

}  // namespace core
