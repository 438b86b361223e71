#pragma once
// A fighter's own sounds (steps, attacks, hits, ki charge, skills), chosen by SoundIndex from the
// sound table of the fighter's data. One audio source per table entry, each on its own object at
// the scene root. Every sound plays at the saved sound volume, read again at each play. A muted
// handle creates nothing and ignores every call.
#include <string>
#include <vector>

#include "core/Enums.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Json.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace core {

struct SoundData {
    SoundIndex soundIndex = SoundIndex::None;
    eng::Ref<eng::AudioClip> clip;
    float volume = 0.7f;
    float pitch = 1;
    bool isLoop = false;
};

// One sound slot of a fighter.
class Sound {
public:
    static constexpr float SmoothStopSeconds = 0.4f;

    explicit Sound(SoundData data) : soundData(std::move(data)) {}
    SoundData soundData;
    eng::Ref<eng::AudioSource> source;

    // Both leave the source with the data's clip, loop flag and volume.
    void SetSource(eng::AudioSource* newSource);
    void SetSoundData(const SoundData& data);
    // Cancels a running fade first.
    void Play();
    void Stop();
    // Fades to silence over SmoothStopSeconds, then stops.
    void StopSmooth();
    void Pause();
    void Resume();
    bool IsFading() const { return mFadeLeft > 0; }
    // Advances a fade.
    void Update(float dt);

private:
    void ApplyData();
    float mFadeLeft = 0;
    float mFadeFrom = 0;
};

class AudioHandle : public eng::Component {
public:
    bool isMute = false;
    std::vector<Sound> sounds;

    void InitAudio(const std::vector<SoundData>& data);
    // Slot i takes entry i; a table longer than the slots fills the slots only (logged).
    void LoadAudio(const std::vector<SoundData>& data);
    void PlaySound(SoundIndex index);
    void StopSound(SoundIndex index);
    void StopSoundSmooth(SoundIndex index);
    // Every slot pauses / resumes; the index is not used.
    void PauseSound(SoundIndex index);
    void ResumeSound(SoundIndex index);

    void OnFrame() override;
    void OnDestroyed() override;

private:
    Sound* Find(SoundIndex index);
    std::vector<eng::Ref<eng::SceneObject>> mObjects;
};

}  // namespace core
