#pragma once
// A component that plays one clip at a time, with volume, pitch, loop and mute; music is a
// looping source in the Music category. Stops when its object is disabled or destroyed.
#include "engine/audio/Audio.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {

class AudioSource : public Component, public Audio::Listener {
public:
    Ref<AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;
    AudioCategory category = AudioCategory::Sound;

    void Play();
    void Stop();
    void Pause();
    void Resume();
    bool IsPlaying() const;  // sounding and not paused
    bool IsPaused() const { return mPaused && mVoice >= 0; }
    void SetVolume(float v);
    void SetMute(bool m);
    int Voice() const { return mVoice; }

    void OnAwake() override;
    void OnDisable() override;
    void OnDestroyed() override;
    void ApplyVolume() override;
    ~AudioSource() override;

private:
    int mVoice = -1;
    bool mPaused = false;
    bool mListening = false;
};

}  // namespace eng
