#pragma once
// Sound playback of one engine. Windowed, SDL2_mixer plays (opened on first use; when the device
// cannot open, SDL's "dummy" driver is tried, and then a silent null backend, so the game never
// stops for want of sound). Headless, the null backend records what was played.
// Effective volume = source volume x category volume x global multiplier (adverts set it to 0).
// Clips: Audio::Clip("click") synthesises assets/audio/click.json once (also reachable as the
// asset "audio/click").
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace eng {

enum class AudioCategory { Sound = 0, Music = 1, Interface = 2, Count = 3 };

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* Name() const = 0;
    // A new voice, -1 when it cannot play.
    virtual int Start(AudioClip& clip, float volume, float pitch, bool loop) = 0;
    virtual void Stop(int voice) = 0;
    virtual void Pause(int voice) = 0;
    virtual void Resume(int voice) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    virtual bool Playing(int voice) const = 0;  // still sounding (paused counts)
    virtual void Update(float /*dt*/) {}
};

// Keeps voices as data and logs every call: "start click v=0.70 p=1.00 loop=0", "stop 3", ...
class NullAudioBackend : public AudioBackend {
public:
    struct Voice {
        std::string clip;
        float length, volume, pitch, time = 0;
        bool loop, paused = false, live = true;
        int uses = 0;  // how many voices this slot has held
    };
    // The log keeps the latest lines only.
    static constexpr size_t kLogLines = 128;
    const char* Name() const override { return "null"; }
    int Start(AudioClip& clip, float volume, float pitch, bool loop) override;
    void Stop(int voice) override;
    void Pause(int voice) override;
    void Resume(int voice) override;
    void SetVolume(int voice, float volume) override;
    bool Playing(int voice) const override;
    void Update(float dt) override;
    const std::vector<std::string>& Log() const { return mLog; }
    // The voice with that id; null when unknown or when its slot went to a later voice.
    const Voice* Find(int voice) const;

private:
    // Appends a line, reusing the oldest line's room once the log is full.
    template <class... A>
    void Record(const char* format, const A&... args);
    std::vector<Voice> mVoices;
    std::vector<std::string> mLog;
    std::vector<std::string> mSpareLines;  // the room of the lines to come, made with the first line
};

class Audio {
public:
    ~Audio();
    static Audio& Get();

    AudioBackend& Backend();
    // The recording backend when the null backend plays (headless), else null.
    NullAudioBackend* Recorder();
    // Replaces the backend (tests).
    void SetBackend(std::unique_ptr<AudioBackend> b) { mBackend = std::move(b); }

    float CategoryVolume(AudioCategory c) const { return mCategory[int(c)]; }
    void SetCategoryVolume(AudioCategory c, float v);
    float GlobalVolume() const { return mGlobal; }
    void SetGlobalVolume(float v);
    float Effective(AudioCategory c, float volume) const;

    // A synthesised clip by recipe name; null when there is no such recipe.
    static AudioClip* Clip(const std::string& name);
    // Fire and forget.
    int PlayOneShot(AudioClip* clip, float volume = 1, float pitch = 1, AudioCategory c = AudioCategory::Sound);

    // One music at a time in the Music category; playing the clip already playing does nothing.
    void PlayMusic(AudioClip* clip, float volume = 1);
    void StopMusic();
    void PauseMusic();
    void ResumeMusic();
    AudioClip* CurrentMusic() const { return mMusicVoice >= 0 ? mMusic : nullptr; }

    // Pushes volumes to the playing voices (sources register themselves).
    void Update();
    struct Listener {
        virtual ~Listener() = default;
        virtual void ApplyVolume() = 0;
    };
    void AddListener(Listener* l) { mListeners.push_back(l); }
    void RemoveListener(Listener* l);

private:
    void Open();
    std::unique_ptr<AudioBackend> mBackend;
    bool mHooked = false;
    float mCategory[int(AudioCategory::Count)] = {1, 1, 1};
    float mGlobal = 1;
    bool mDirty = false;
    std::vector<Listener*> mListeners;
    AudioClip* mMusic = nullptr;
    float mMusicVolume = 1;
    int mMusicVoice = -1;
};

}  // namespace eng
