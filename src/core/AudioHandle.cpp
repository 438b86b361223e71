/*
 * Plays a character's sounds through a list of Sound slots, each tied to an audio source on its
 * own scene object. InitAudio creates the slots, LoadAudio refills them with other data, and the
 * play and stop calls find a slot by its index. OnFrame has to run for smooth stops to progress,
 * since Sound::Update does the fading. While isMute is set, the loading and playback calls return
 * at once.
 */
#include "core/AudioHandle.h"

#include <algorithm>

#include "core/GameData.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace core {

// ---- Sound -------------------------------------------------------------------------------

void Sound::ApplyData() {
    eng::AudioSource* s = source.Get();
    if (!s) return;
    s->clip = soundData.clip;
    s->loop = soundData.isLoop;
    s->SetVolume(soundData.volume);
}

void Sound::SetSource(eng::AudioSource* newSource) {
    source = newSource;
    ApplyData();
}

void Sound::SetSoundData(const SoundData& data) {
    soundData = data;
    ApplyData();
}

void Sound::Play() {
    // Cancels a running fade, which would otherwise go on lowering the volume and stop the new
    // playback. The volume is set again below because the fade has changed it.
    mFadeLeft = 0;
    eng::AudioSource* s = source.Get();
    if (!s) return;
    s->volume = soundData.volume;
    s->pitch = soundData.pitch;
    s->Play();
}

void Sound::Stop() {
    mFadeLeft = 0;
    if (eng::AudioSource* s = source.Get()) s->Stop();
}

void Sound::StopSmooth() {
    eng::AudioSource* s = source.Get();
    if (!s) return;
    // The fade starts from the source's present volume, so a sound that is already quieter does
    // not jump up.
    mFadeFrom = s->volume;
    mFadeLeft = SmoothStopSeconds;
}

void Sound::Pause() {
    if (eng::AudioSource* s = source.Get()) s->Pause();
}

void Sound::Resume() {
    if (eng::AudioSource* s = source.Get()) s->Resume();
}

void Sound::Update(float dt) {
    if (mFadeLeft <= 0) return;
    eng::AudioSource* s = source.Get();
    if (!s) {
        mFadeLeft = 0;
        return;
    }
    mFadeLeft = std::max(0.0f, mFadeLeft - dt);
    // The volume falls in a straight line: with half the time left it is half of mFadeFrom. At
    // zero the source is stopped as well.
    s->SetVolume(mFadeFrom * (mFadeLeft / SmoothStopSeconds));
    if (mFadeLeft <= 0) s->Stop();
}

// ---- AudioHandle -------------------------------------------------------------------------

void AudioHandle::InitAudio(const std::vector<SoundData>& data) {
    if (isMute) return;
    sounds.clear();
    for (size_t i = 0; i < data.size(); ++i) {
        SoundData entry = data[i];
        entry.volume = GameData::I().GetSoundStatus();
        eng::SceneObject* obj = eng::SceneObject::Create(Owner().Name() + "_sound_" + std::to_string(i));
        mObjects.emplace_back(obj);
        sounds.emplace_back(entry);
        // SetSource copies the slot's data into the new source, so the slot must already hold its
        // entry.
        sounds.back().SetSource(obj->Add<eng::AudioSource>());
    }
}

void AudioHandle::LoadAudio(const std::vector<SoundData>& data) {
    if (isMute) return;
    if (data.size() > sounds.size())
        eng::Log::Warn("[AudioHandle] {}: a sound table of {} entries for {} sound slots; the extra entries are unused",
                       Owner().Name(), data.size(), sounds.size());
    // With fewer entries than slots, the remaining slots keep their earlier data.
    const size_t n = std::min(data.size(), sounds.size());
    for (size_t i = 0; i < n; ++i) sounds[i].SetSoundData(data[i]);
}

Sound* AudioHandle::Find(SoundIndex index) {
    for (Sound& s : sounds)
        if (s.soundData.soundIndex == index) return &s;
    return nullptr;
}

void AudioHandle::PlaySound(SoundIndex index) {
    if (isMute) return;
    if (Sound* s = Find(index)) {
        // The volume is read again at each start, so a changed setting takes effect the next time
        // the sound plays.
        s->soundData.volume = GameData::I().GetSoundStatus();
        s->Play();
    }
}

void AudioHandle::StopSound(SoundIndex index) {
    if (isMute) return;
    if (Sound* s = Find(index)) s->Stop();
}

void AudioHandle::StopSoundSmooth(SoundIndex index) {
    if (isMute) return;
    if (Sound* s = Find(index)) s->StopSmooth();
}

void AudioHandle::PauseSound(SoundIndex /*index*/) {
    if (isMute) return;
    for (Sound& s : sounds) s.Pause();
}

void AudioHandle::ResumeSound(SoundIndex /*index*/) {
    if (isMute) return;
    for (Sound& s : sounds) s.Resume();
}

void AudioHandle::OnFrame() {
    const float dt = eng::Time::Delta();
    for (Sound& s : sounds) s.Update(dt);
}

void AudioHandle::OnDestroyed() {
    // The sound objects live at the scene root; they go with the fighter.
    for (auto& obj : mObjects) eng::Destroy(obj.Get());
    mObjects.clear();
}

}  // namespace core
