/*
 * Plays one clip at a time by holding the id of a single backend voice, where -1 means none.
 * Volume and mute changes go through ApplyVolume, which Audio can call as well once OnAwake has
 * registered the source as a listener. Mute sends volume zero instead of stopping the voice, so
 * unmuting brings the level back.
 */
#include "engine/audio/AudioSource.h"

#include "engine/core/Runtime.h"

namespace eng {

AudioSource::~AudioSource() {
    // Freed without the destroy hook (engine shutdown): leave the listener list alone only when
    // the engine is already gone.
    if (mListening)
        if (auto* rt = Runtime::CurrentOrNull())
            if (auto* a = rt->FindSlot<Audio>()) a->RemoveListener(this);
}

void AudioSource::OnAwake() {
    Audio::Get().AddListener(this);
    mListening = true;
    if (playOnAwake) Play();
}

void AudioSource::Play() {
    Audio& a = Audio::Get();
    // Stopped before the clip check, so playing without a clip still ends the old sound.
    if (mVoice >= 0) a.Backend().Stop(mVoice);
    mVoice = -1;
    mPaused = false;
    if (!clip) return;
    mVoice = a.Backend().Start(*clip, mute ? 0 : a.Effective(category, volume), pitch, loop);
}

void AudioSource::Stop() {
    if (mVoice >= 0) Audio::Get().Backend().Stop(mVoice);
    mVoice = -1;
    mPaused = false;
}

void AudioSource::Pause() {
    if (mVoice < 0 || mPaused) return;
    Audio::Get().Backend().Pause(mVoice);
    mPaused = true;
}

void AudioSource::Resume() {
    if (mVoice < 0 || !mPaused) return;
    Audio::Get().Backend().Resume(mVoice);
    mPaused = false;
}

bool AudioSource::IsPlaying() const { return mVoice >= 0 && !mPaused && Audio::Get().Backend().Playing(mVoice); }

void AudioSource::SetVolume(float v) {
    volume = v;
    ApplyVolume();
}

void AudioSource::SetMute(bool m) {
    mute = m;
    ApplyVolume();
}

void AudioSource::ApplyVolume() {
    if (mVoice < 0) return;
    Audio& a = Audio::Get();
    a.Backend().SetVolume(mVoice, mute ? 0 : a.Effective(category, volume));
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroyed() {
    Stop();
    if (mListening) Audio::Get().RemoveListener(this);
    // Keeps the destructor from removing the listener a second time.
    mListening = false;
}

}  // namespace eng
