/*
 * Finds a menu sound or music by its index and drives the audio source belonging to that entry.
 * The lists have to be filled before OnStart, which gives the entries their sources once; an entry
 * without a source ignores its calls. The music methods share currentMusic, which names the entry
 * to stop, pause or resume.
 */
#include "core/AudioManager.h"

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace core {

// ---- MenuSound / Music -------------------------------------------------------------------

void MenuSound::SetSource(eng::AudioSource* newSource) {
    source = newSource;
    // A null source is still stored, which turns later calls on this entry into no-ops.
    if (!newSource) return;
    newSource->clip = clip;
    newSource->category = eng::AudioCategory::Interface;
}

void MenuSound::Play() {
    eng::AudioSource* s = source.Get();
    if (!s) return;
    // The entry's volume and pitch overwrite the source's at each play, so a changed field takes
    // effect at the next play.
    s->volume = volume;
    s->pitch = pitch;
    s->Play();
}

void MenuSound::SetVolume(float value) {
    if (eng::AudioSource* s = source.Get()) s->SetVolume(value);
}

void Music::SetSource(eng::AudioSource* newSource) {
    source = newSource;
    if (!newSource) return;
    newSource->clip = clip;
    newSource->loop = true;
    newSource->category = eng::AudioCategory::Music;
}

void Music::Play() {
    eng::AudioSource* s = source.Get();
    if (!s) return;
    s->volume = volume;
    s->pitch = pitch;
    s->Play();
}

void Music::Stop() {
    if (eng::AudioSource* s = source.Get()) s->Stop();
}
void Music::Pause() {
    if (eng::AudioSource* s = source.Get()) s->Pause();
}
void Music::UnPause() {
    if (eng::AudioSource* s = source.Get()) s->Resume();
}
void Music::SetVolume(float value) {
    if (eng::AudioSource* s = source.Get()) s->SetVolume(value);
}

// ---- AudioManager ------------------------------------------------------------------------

std::string AudioManager::MenuSoundClipName(MenuSoundIndex index) { return "menu_" + std::to_string(int(index)); }
std::string AudioManager::MusicClipName(MusicIndex index) { return "music_" + std::to_string(int(index)); }

eng::AudioClip* AudioManager::LoadClip(const std::string& name) {
    eng::AudioClip* clip = eng::Audio::Clip(name);
    if (!clip) eng::Log::Warn("[AudioManager] No sound \"{}\"; it stays silent", name);
    return clip;
}

void AudioManager::LoadDefaultClips() {
    // Rebuilt entries start without a source, so this has to run before OnStart makes them.
    sounds.clear();
    musics.clear();
    // Both ends are included and the values are walked as integers, so the enum has to stay
    // contiguous from BACK to COIN2.
    for (int i = int(MenuSoundIndex::BACK); i <= int(MenuSoundIndex::COIN2); ++i) {
        MenuSound s;
        s.soundIndex = MenuSoundIndex(i);
        s.clip = LoadClip(MenuSoundClipName(s.soundIndex));
        sounds.push_back(s);
    }
    for (int i = int(MusicIndex::MAIN); i <= int(MusicIndex::BATTLE); ++i) {
        Music m;
        m.musicIndex = MusicIndex(i);
        m.clip = LoadClip(MusicClipName(m.musicIndex));
        musics.push_back(m);
    }
}

void AudioManager::OnStart() {
    if (mSourcesMade) return;
    mSourcesMade = true;
    for (size_t i = 0; i < sounds.size(); ++i) {
        eng::SceneObject* child = Owner().CreateChild("sound_" + std::to_string(i));
        sounds[i].SetSource(child->Add<eng::AudioSource>());
    }
    for (size_t i = 0; i < musics.size(); ++i) {
        eng::SceneObject* child = Owner().CreateChild("music_" + std::to_string(i));
        musics[i].SetSource(child->Add<eng::AudioSource>());
    }
}

void AudioManager::PlaySound(MenuSoundIndex index) {
    for (MenuSound& s : sounds)
        if (s.soundIndex == index) {
            s.Play();
            return;
        }
}

void AudioManager::PlayMusic(MusicIndex index) {
    // A paused music is still the current one, so asking for it again does not resume it;
    // UnPauseMusic does.
    if (index == currentMusic) return;
    // StopMusic resets currentMusic, so an index without an entry leaves silence and None rather
    // than the old music.
    StopMusic();
    for (Music& m : musics)
        if (m.musicIndex == index) {
            m.Play();
            currentMusic = index;
            return;
        }
}

void AudioManager::StopMusic() {
    for (Music& m : musics)
        if (m.musicIndex == currentMusic) {
            m.Stop();
            // Without this reset, PlayMusic would take the stopped music for the playing one and
            // refuse to start it again.
            currentMusic = MusicIndex::None;
            return;
        }
}

void AudioManager::PauseMusic() {
    for (Music& m : musics)
        if (m.musicIndex == currentMusic) {
            // currentMusic is kept, so UnPauseMusic finds the same entry.
            m.Pause();
            return;
        }
}

void AudioManager::UnPauseMusic() {
    for (Music& m : musics)
        if (m.musicIndex == currentMusic) {
            m.UnPause();
            return;
        }
}

void AudioManager::SetVolumeSound(float value) {
    for (MenuSound& s : sounds) {
        // The field serves the next Play, which would otherwise restore the old volume; the source
        // call changes what is sounding now.
        s.volume = value;
        s.SetVolume(value);
    }
}

void AudioManager::SetVolumeMusic(float value) {
    for (Music& m : musics) {
        m.volume = value;
        m.SetVolume(value);
    }
}

}  // namespace core
