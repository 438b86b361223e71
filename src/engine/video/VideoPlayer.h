#pragma once
// Video playback into a texture. A VideoPlayer reads a local video file on a thread of its own
// (FFmpeg, see VideoDecoder) a few frames ahead, shows each frame on its VideoTexture when its time
// comes (real time: a paused game clock does not hold a video), and plays the sound of the first
// audio track through an AudioSource. Headless runs decode and count frames; only windows draw.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Signal.h"

struct SDL_Texture;

namespace eng {

class AudioClip;
class AudioSource;

// The picture a video player draws into: RGBA pixels of a fixed size, and their copy on the
// window's renderer (none headless).
class VideoTexture : public Asset {
public:
    VideoTexture(int width, int height);
    ~VideoTexture() override;
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    const std::vector<uint8_t>& Pixels() const { return mPixels; }
    // Replaces the pixels (rows from the top, width x height x 4 bytes) and uploads them.
    void SetPixels(const std::vector<uint8_t>& rgba);
    // Null headless.
    SDL_Texture* Texture() const { return mTexture; }
    // Frames written so far.
    uint64_t Updates() const { return mUpdates; }

private:
    int mWidth, mHeight;
    std::vector<uint8_t> mPixels;
    SDL_Texture* mTexture = nullptr;
    uint64_t mUpdates = 0;
};

class VideoPlayer : public Component {
public:
    // The local file to play.
    std::string url;
    bool isLooping = false;
    // Plays the first audio track; none: silent.
    Ref<AudioSource> audioOutput;
    // Frames are scaled to its size; none: frames are decoded at the video's size and only counted.
    Ref<VideoTexture> targetTexture;
    // The last frame has been shown (with looping, at the end of every pass).
    Signal<> loopPointReached;

    // Opens the file on the player's thread; IsPrepared once the first frame is decoded.
    void Prepare();
    bool IsPrepared() const;
    // The file could not be opened as a video; it will never prepare.
    bool HasFailed() const;
    std::string Error() const;
    // Starts (or resumes) playback, at once when prepared, else as soon as it is.
    void Play();
    void Pause();
    // Stops and forgets the position; the next Play starts from the first frame.
    void Stop();
    bool IsPlaying() const { return mPlaying; }
    // The video's own size and rate, once prepared.
    int Width() const;
    int Height() const;
    // Frames put on the texture (or counted) since the player was made.
    uint64_t FramesShown() const { return mFramesShown; }

    void OnFrame() override;
    void OnDestroyed() override;
    ~VideoPlayer() override;

private:
    struct Worker;
    void StartAudio();
    void Shutdown();

    std::shared_ptr<Worker> mWorker;
    std::unique_ptr<AudioClip> mClip;
    bool mPlaying = false;
    bool mStarted = false;  // the clock runs from the first frame shown
    double mClock = 0;
    uint64_t mFramesShown = 0;
};

}  // namespace eng
