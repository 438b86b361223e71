#include "engine/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <future>
#include <iterator>
#include <map>
#include <thread>
#include <atomic>

#include "engine/audio/Synth.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace eng {

// ---- deferred clips ----
struct AudioClip::Pending {
    struct Job {
        Json recipe;
        int rate = 44100;
        std::atomic<bool> cancel{false}, done{false};
        std::unique_ptr<AudioClip> result;
        std::string error;
    };
    float length = 0;
    bool background = false;
    std::shared_ptr<Job> job = std::make_shared<Job>();
    std::thread worker;
    bool started = false;
    ~Pending() {
        job->cancel = true;
        if (worker.joinable()) worker.join();
    }
};

AudioClip::AudioClip() = default;
AudioClip::~AudioClip() = default;

float AudioClip::Length() const {
    if (mPending) return mPending->length;
    return sampleRate > 0 ? float(samples.size()) / float(sampleRate) : 0;
}

std::unique_ptr<AudioClip> AudioClip::Deferred(Json recipe, float length, bool background, int rate) {
    auto clip = std::make_unique<AudioClip>();
    clip->sampleRate = rate;
    clip->mPending = std::make_unique<Pending>();
    clip->mPending->length = length;
    clip->mPending->background = background;
    clip->mPending->job->recipe = std::move(recipe);
    clip->mPending->job->rate = rate;
    return clip;
}

bool AudioClip::Prepare() {
    if (!mPending) return true;
    Pending& p = *mPending;
    if (!p.started) {
        p.started = true;
        auto work = [job = p.job] {
            job->result = Synth::Make(job->recipe, &job->error, job->rate, &job->cancel);
            job->done.store(true, std::memory_order_release);
        };
        if (!p.background) work();  // a short sound: at once
        else {
            p.worker = std::thread(std::move(work));
            return false;
        }
    }
    if (!p.job->done.load(std::memory_order_acquire)) return false;
    if (p.worker.joinable()) p.worker.join();
    if (p.job->result) {
        samples = std::move(p.job->result->samples);
        sampleRate = p.job->result->sampleRate;
    } else {
        Log::Error("sound recipe \"{}\": {}", name, p.job->error);
    }
    mPending.reset();
    return true;
}

// ---- null backend ----
// A voice id is its slot (low 16 bits) and the slot's use count; an ended voice's slot is taken by
// a later one, so a whole fight's sounds neither grow the list nor allocate, and an old id finds
// nothing once its slot moved on.
namespace {
constexpr int kSlotBits = 16;
constexpr int kSlotMask = (1 << kSlotBits) - 1;
constexpr int kMaxUses = (1 << (31 - kSlotBits)) - 1;
}  // namespace

template <class... A>
void NullAudioBackend::Record(const char* format, const A&... args) {
    // The first line makes the room of the whole log (start-up, long before a fight), and the
    // lines take each other's room in turn once it is full: a sound allocates nothing (a line
    // longer than any before grows its room once).
    constexpr size_t kLineRoom = 96;
    if (mLog.empty() && mSpareLines.empty()) {
        mLog.reserve(kLogLines);
        mSpareLines.resize(kLogLines);
        for (std::string& line : mSpareLines) line.reserve(kLineRoom);
    }
    if (mLog.size() < kLogLines) {
        mLog.push_back(std::move(mSpareLines.back()));
        mSpareLines.pop_back();
    } else {
        std::rotate(mLog.begin(), mLog.begin() + 1, mLog.end());
        mLog.back().clear();
    }
    fmt::format_to(std::back_inserter(mLog.back()), fmt::runtime(format), args...);
}

const NullAudioBackend::Voice* NullAudioBackend::Find(int voice) const {
    if (voice < 0) return nullptr;
    const size_t slot = size_t(voice & kSlotMask);
    if (slot >= mVoices.size() || mVoices[slot].uses != (voice >> kSlotBits)) return nullptr;
    return &mVoices[slot];
}

int NullAudioBackend::Start(AudioClip& clip, float volume, float pitch, bool loop) {
    size_t slot = 0;
    while (slot < mVoices.size() && mVoices[slot].live) ++slot;
    if (slot == mVoices.size()) {
        if (slot > size_t(kSlotMask)) slot = 0;  // more live voices than ids: the first slot is reused
        else mVoices.emplace_back();
    }
    Voice& v = mVoices[slot];
    v.clip.assign(clip.name);
    v.length = clip.Length();
    v.volume = volume;
    v.pitch = pitch;
    v.time = 0;
    v.loop = loop;
    v.paused = false;
    v.live = true;
    v.uses = v.uses >= kMaxUses ? 1 : v.uses + 1;
    Record("start {} v={:.2f} p={:.2f} loop={}", clip.name, volume, pitch, loop ? 1 : 0);
    return int(slot) | (v.uses << kSlotBits);
}
void NullAudioBackend::Stop(int v) {
    if (auto* x = const_cast<Voice*>(Find(v)); x && x->live) {
        x->live = false;
        Record("stop {}", v);
    }
}
void NullAudioBackend::Pause(int v) {
    if (auto* x = const_cast<Voice*>(Find(v)); x && x->live && !x->paused) {
        x->paused = true;
        Record("pause {}", v);
    }
}
void NullAudioBackend::Resume(int v) {
    if (auto* x = const_cast<Voice*>(Find(v)); x && x->live && x->paused) {
        x->paused = false;
        Record("resume {}", v);
    }
}
void NullAudioBackend::SetVolume(int v, float volume) {
    if (auto* x = const_cast<Voice*>(Find(v)); x && x->live) x->volume = volume;
}
bool NullAudioBackend::Playing(int v) const {
    const Voice* x = Find(v);
    return x && x->live;
}
void NullAudioBackend::Update(float dt) {
    for (auto& v : mVoices)
        if (v.live && !v.paused) {
            v.time += dt * v.pitch;
            if (!v.loop && v.time >= v.length) v.live = false;
        }
}

// ---- SDL2_mixer backend ----
namespace {
class MixerBackend : public AudioBackend {
public:
    static std::unique_ptr<MixerBackend> Open() {
        auto tryOpen = []() {
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
            if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
                return false;
            }
            return true;
        };
        if (!tryOpen()) {
            Log::Warn("audio device could not open ({}); trying the dummy driver", SDL_GetError());
            // Through SDL's hint rather than the environment: this runs on a worker thread, and
            // changing the environment while another thread reads it is unsafe.
            SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
            bool ok = tryOpen();
            SDL_ResetHint(SDL_HINT_AUDIODRIVER);
            if (!ok) {
                Log::Warn("audio could not start ({}); playing silently", SDL_GetError());
                return nullptr;
            }
        }
        auto b = std::unique_ptr<MixerBackend>(new MixerBackend());
        Mix_QuerySpec(&b->mFreq, &b->mFormat, &b->mChannels);
        Mix_AllocateChannels(32);
        Log::Info("audio on \"{}\" at {} Hz", SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?", b->mFreq);
        return b;
    }
    ~MixerBackend() override {
        Mix_HaltChannel(-1);
        for (auto& [k, c] : mChunks) FreeChunk(c);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    const char* Name() const override { return "mixer"; }
    int Start(AudioClip& clip, float volume, float pitch, bool loop) override {
        if (!clip.Prepare()) {
            // Its samples are on the way: the voice waits for them (see Update).
            int id = kWaitingBase + int(++mWaitSerial % 100000000);
            mWaiting[id] = Waiting{&clip, volume, pitch, loop};
            return id;
        }
        return StartNow(clip, volume, pitch, loop);
    }
    void Update(float) override {
        for (auto it = mWaiting.begin(); it != mWaiting.end();) {
            Waiting& w = it->second;
            if (w.voice < 0 && w.clip->Prepare()) {
                w.voice = StartNow(*w.clip, w.volume, w.pitch, w.loop);
                if (w.voice < 0) {
                    it = mWaiting.erase(it);
                    continue;
                }
                if (w.paused) Mix_Pause(Channel(w.voice));
            }
            if (w.voice >= 0 && !Playing(w.voice)) it = mWaiting.erase(it);  // ended
            else ++it;
        }
    }
    void Stop(int v) override {
        if (Waiting* w = Wait(v)) {
            if (w->voice >= 0) Stop(w->voice);
            mWaiting.erase(v);
            return;
        }
        if (int ch = Channel(v); ch >= 0) Mix_HaltChannel(ch);
    }
    void Pause(int v) override {
        if (Waiting* w = Wait(v)) {
            w->paused = true;
            if (w->voice >= 0) Pause(w->voice);
            return;
        }
        if (int ch = Channel(v); ch >= 0) Mix_Pause(ch);
    }
    void Resume(int v) override {
        if (Waiting* w = Wait(v)) {
            w->paused = false;
            if (w->voice >= 0) Resume(w->voice);
            return;
        }
        if (int ch = Channel(v); ch >= 0) Mix_Resume(ch);
    }
    void SetVolume(int v, float vol) override {
        if (Waiting* w = Wait(v)) {
            w->volume = vol;
            if (w->voice >= 0) SetVolume(w->voice, vol);
            return;
        }
        if (int ch = Channel(v); ch >= 0) Mix_Volume(ch, int(Clamp01(vol) * MIX_MAX_VOLUME));
    }
    bool Playing(int v) const override {
        if (v >= kWaitingBase) {
            auto it = mWaiting.find(v);
            return it != mWaiting.end() && (it->second.voice < 0 || Playing(it->second.voice));
        }
        int ch = Channel(v);
        return ch >= 0 && Mix_Playing(ch);
    }

private:
    static constexpr int kWaitingBase = 1 << 30;
    struct Waiting {
        AudioClip* clip;
        float volume, pitch;
        bool loop;
        bool paused = false;
        int voice = -1;  // the mixer voice once the samples are in
    };
    Waiting* Wait(int v) {
        auto it = v >= kWaitingBase ? mWaiting.find(v) : mWaiting.end();
        return it == mWaiting.end() ? nullptr : &it->second;
    }
    int StartNow(AudioClip& clip, float volume, float pitch, bool loop) {
        Mix_Chunk* c = Chunk(clip, pitch);
        if (!c) return -1;
        int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
        if (ch < 0) return -1;
        Mix_Volume(ch, int(Clamp01(volume) * MIX_MAX_VOLUME));
        mVoiceOf[ch] = ++mSerial;
        return ch * 100000 + int(mSerial % 100000);
    }
    MixerBackend() = default;
    int Channel(int v) const {
        if (v < 0 || v >= kWaitingBase) return -1;
        int ch = v / 100000;
        auto it = mVoiceOf.find(ch);
        return it != mVoiceOf.end() && int(it->second % 100000) == v % 100000 ? ch : -1;
    }
    static void FreeChunk(Mix_Chunk* c) {
        if (!c) return;
        SDL_free(c->abuf);
        c->abuf = nullptr;
        Mix_FreeChunk(c);
    }
    Mix_Chunk* Chunk(AudioClip& clip, float pitch) {
        int p = int(std::lround(Clamp(pitch, 0.1f, 4.0f) * 100));
        auto key = std::make_pair(&clip, p);
        auto it = mChunks.find(key);
        if (it != mChunks.end()) return it->second;
        // Pitch by resampling: the clip is played at rate x pitch.
        SDL_AudioCVT cvt;
        int srcRate = int(std::lround(clip.sampleRate * (p / 100.0f)));
        if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, srcRate, mFormat, Uint8(mChannels), mFreq) < 0) return nullptr;
        size_t bytes = clip.samples.size() * 2;
        cvt.len = int(bytes);
        cvt.buf = static_cast<Uint8*>(SDL_malloc(bytes * size_t(std::max(1, cvt.len_mult))));
        if (!cvt.buf) return nullptr;
        std::copy_n(reinterpret_cast<const Uint8*>(clip.samples.data()), bytes, cvt.buf);
        if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
            SDL_free(cvt.buf);
            return nullptr;
        }
        Mix_Chunk* c = Mix_QuickLoad_RAW(cvt.buf, Uint32(cvt.needed ? cvt.len_cvt : cvt.len));
        if (!c) SDL_free(cvt.buf);
        mChunks[key] = c;
        return c;
    }
    int mFreq = 44100, mChannels = 2;
    Uint16 mFormat = AUDIO_S16SYS;
    std::map<std::pair<AudioClip*, int>, Mix_Chunk*> mChunks;
    std::map<int, uint64_t> mVoiceOf;
    uint64_t mSerial = 0;
    std::map<int, Waiting> mWaiting;
    uint64_t mWaitSerial = 0;
};
}  // namespace

namespace {
// A window's sound device is opened on a worker thread as soon as the audio is first reached (at
// start-up), not when the first sound plays: on a machine without a sound card the real driver is
// tried and shut down again (which waits for its device watcher) before the dummy one opens, about
// a tenth of a second that the main menu's first frame must not wait for.
// SDL's subsystem counts are not guarded, so no other thread may start or stop a subsystem while
// the worker does: the window starts every other one before the engine's runtime exists (this
// runs from its first frame), and stops them after the runtime, and with it this worker, is gone.
struct DeviceOpening {
    std::future<std::unique_ptr<MixerBackend>> backend;
};
}  // namespace

Audio::~Audio() {
    mListeners.clear();
    mBackend.reset();
    // A device still opening is closed with the engine's slots (its future waits for the worker).
}

Audio& Audio::Get() {
    Runtime& rt = Runtime::Current();
    auto& a = rt.Slot<Audio>();
    if (!a.mHooked) {
        a.mHooked = true;
        if (!rt.app.headless) rt.Slot<DeviceOpening>().backend = std::async(std::launch::async, &MixerBackend::Open);
        rt.AddHook(Phase::EndOfFrame, [&a] { a.Update(); }, HookOrder::Audio);
        rt.AssetFiles().AddLoader("audio/", [](std::string_view path) -> std::unique_ptr<Asset> {
            std::string name(path.substr(6));
            auto text = Assets::ReadFile("audio/" + name + ".json");
            if (!text) return nullptr;
            auto j = ParseJson(*text);
            if (!j) {
                Log::Error("sound recipe \"{}\" is not valid JSON", name);
                return nullptr;
            }
            std::string err;
            // Nothing is synthesised before a listener needs it; a theme then on a worker thread.
            const float length = j->is_object() ? Synth::Length(*j, &err) : -1;
            if (length < 0) {
                Log::Error("sound recipe \"{}\": {}", name, err.empty() ? "a recipe is an object" : err);
                return nullptr;
            }
            const bool theme = j->value("loop", false) && j->contains("tracks");
            auto clip = AudioClip::Deferred(*j, length, theme);
            clip->loopable = j->value("loop", false);
            clip->name = name;
            return clip;
        });
    }
    return a;
}

void Audio::Open() {
    if (mBackend) return;
    Runtime& rt = Runtime::Current();
    if (!rt.app.headless) {
        DeviceOpening* opening = rt.FindSlot<DeviceOpening>();
        if (opening && opening->backend.valid()) mBackend = opening->backend.get();
        else mBackend = MixerBackend::Open();
    }
    if (!mBackend) mBackend = std::make_unique<NullAudioBackend>();
}

AudioBackend& Audio::Backend() {
    Open();
    return *mBackend;
}

NullAudioBackend* Audio::Recorder() { return dynamic_cast<NullAudioBackend*>(&Backend()); }

void Audio::SetCategoryVolume(AudioCategory c, float v) {
    mCategory[int(c)] = Clamp01(v);
    mDirty = true;
    Update();
}

void Audio::SetGlobalVolume(float v) {
    mGlobal = Clamp01(v);
    mDirty = true;
    Update();
}

float Audio::Effective(AudioCategory c, float volume) const { return Clamp01(volume * mCategory[int(c)] * mGlobal); }

AudioClip* Audio::Clip(const std::string& name) {
    Get();
    return dynamic_cast<AudioClip*>(Assets::LoadAny("audio/" + name));
}

int Audio::PlayOneShot(AudioClip* clip, float volume, float pitch, AudioCategory c) {
    if (!clip) return -1;
    return Backend().Start(*clip, Effective(c, volume), pitch, false);
}

void Audio::PlayMusic(AudioClip* clip, float volume) {
    if (clip && clip == mMusic && mMusicVoice >= 0) return;
    StopMusic();
    if (!clip) return;
    mMusic = clip;
    mMusicVolume = volume;
    mMusicVoice = Backend().Start(*clip, Effective(AudioCategory::Music, volume), 1, true);
}

void Audio::StopMusic() {
    if (mMusicVoice >= 0) Backend().Stop(mMusicVoice);
    mMusicVoice = -1;
    mMusic = nullptr;
}

void Audio::PauseMusic() {
    if (mMusicVoice >= 0) Backend().Pause(mMusicVoice);
}

void Audio::ResumeMusic() {
    if (mMusicVoice >= 0) Backend().Resume(mMusicVoice);
}

void Audio::RemoveListener(Listener* l) { mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), l), mListeners.end()); }

void Audio::Update() {
    if (mBackend) mBackend->Update(Runtime::Current().time.unscaledDelta);
    if (!mDirty) return;
    mDirty = false;
    if (mMusicVoice >= 0) mBackend->SetVolume(mMusicVoice, Effective(AudioCategory::Music, mMusicVolume));
    auto copy = mListeners;
    for (auto* l : copy) l->ApplyVolume();
}

}  // namespace eng
