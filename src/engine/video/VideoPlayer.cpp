/*
 * Plays a video file from a component: a worker thread decodes and OnFrame shows the result.
 * Prepare starts the Worker, which opens the file, decodes the whole sound track and then keeps a
 * short queue of frames filled. OnFrame advances a clock, takes the frames that are due, uploads
 * the latest to targetTexture and handles the end. Both sides exchange state through the Worker's
 * fields under its mutex, and the thread sleeps on its condition variable until there is room, a
 * rewind or a stop. Shutdown joins the thread before the Worker goes away.
 */
#include "engine/video/VideoPlayer.h"

#include <SDL.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Window.h"
#include "engine/video/VideoDecoder.h"

namespace eng {

namespace {
// Bounds the memory held by the queue: four 1920 x 1080 RGBA frames take about 33 MB.
constexpr size_t kFramesAhead = 4;
constexpr int kAudioRate = 44100;
}  // namespace

// ---------------------------------------------------------------- texture

VideoTexture::VideoTexture(int width, int height)
    : mWidth(width > 0 ? width : 1), mHeight(height > 0 ? height : 1), mPixels(size_t(mWidth) * size_t(mHeight) * 4, 0) {
    for (size_t i = 3; i < mPixels.size(); i += 4) mPixels[i] = 255;  // opaque black until the first frame
    if (Window* window = Window::Current(); window && window->Renderer()) {
        mTexture = SDL_CreateTexture(window->Renderer(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, mWidth,
                                     mHeight);
        if (mTexture) {
            SDL_SetTextureBlendMode(mTexture, SDL_BLENDMODE_BLEND);
            SDL_UpdateTexture(mTexture, nullptr, mPixels.data(), mWidth * 4);
        }
    }
}

VideoTexture::~VideoTexture() {
    if (mTexture) SDL_DestroyTexture(mTexture);
}

void VideoTexture::SetPixels(const std::vector<uint8_t>& rgba) {
    if (rgba.size() != mPixels.size()) return;
    mPixels = rgba;
    ++mUpdates;
    if (mTexture) SDL_UpdateTexture(mTexture, nullptr, mPixels.data(), mWidth * 4);
}

// ---------------------------------------------------------------- decoding thread

struct VideoPlayer::Worker {
    std::mutex mutex;
    std::condition_variable wake;
    std::thread thread;
    // Set before the thread starts and not changed afterwards, so it is read without the lock.
    std::string path;
    // Guarded by mutex.
    bool stop = false, prepared = false, failed = false, ended = false, rewind = false;
    std::string error;
    int videoWidth = 0, videoHeight = 0;
    int outWidth = 0, outHeight = 0;
    std::deque<VideoDecoder::Frame> frames;
    std::vector<int16_t> audio;
    bool audioTaken = false;

    void Run() {
        VideoDecoder decoder;
        std::string why;
        if (!decoder.Open(path, &why)) {
            std::lock_guard lock(mutex);
            failed = true;
            error = why;
            return;
        }
        std::vector<int16_t> sound;
        // Decoded in full before the first frame, so the sound is ready by the time prepared is
        // set.
        if (decoder.HasAudio()) sound = VideoDecoder::DecodeAudio(path, kAudioRate);
        {
            std::lock_guard lock(mutex);
            videoWidth = decoder.Width();
            videoHeight = decoder.Height();
            audio = std::move(sound);
        }
        while (true) {
            int w = 0, h = 0;
            {
                std::unique_lock lock(mutex);
                // After the end the thread sleeps here rather than exiting, so a rewind can start
                // it again.
                wake.wait(lock, [&] { return stop || rewind || (frames.size() < kFramesAhead && !ended); });
                if (stop) return;
                if (rewind) {
                    rewind = false;
                    ended = false;
                    frames.clear();
                    // Seeking may be slow; unlocked, it does not hold up OnFrame.
                    lock.unlock();
                    if (!decoder.Rewind()) decoder.Open(path);  // a file that cannot seek starts over
                    continue;
                }
                w = outWidth;
                h = outHeight;
            }
            VideoDecoder::Frame frame;
            // Decoding also runs unlocked. If a rewind is asked for meanwhile, the old frame is
            // queued and then cleared on the next pass.
            bool ok = decoder.NextFrame(frame, w, h);
            std::lock_guard lock(mutex);
            if (ok) frames.push_back(std::move(frame));
            else ended = true;
            prepared = true;  // the first frame is in (or the video has none)
        }
    }
};

// ---------------------------------------------------------------- player

void VideoPlayer::Prepare() {
    // One worker serves until Shutdown: calling again, or changing url later, has no effect on it.
    if (mWorker) return;
    mWorker = std::make_shared<Worker>();
    mWorker->path = url;
    if (VideoTexture* t = targetTexture.Get()) {
        mWorker->outWidth = t->Width();
        mWorker->outHeight = t->Height();
    }
    // The raw pointer is valid for the thread's whole run because Shutdown joins before it resets
    // mWorker.
    Worker* w = mWorker.get();
    mWorker->thread = std::thread([w] { w->Run(); });
}

bool VideoPlayer::IsPrepared() const {
    if (!mWorker) return false;
    std::lock_guard lock(mWorker->mutex);
    return mWorker->prepared;
}

bool VideoPlayer::HasFailed() const {
    if (!mWorker) return false;
    std::lock_guard lock(mWorker->mutex);
    return mWorker->failed;
}

std::string VideoPlayer::Error() const {
    if (!mWorker) return {};
    std::lock_guard lock(mWorker->mutex);
    return mWorker->error;
}

int VideoPlayer::Width() const {
    if (!mWorker) return 0;
    std::lock_guard lock(mWorker->mutex);
    return mWorker->videoWidth;
}

int VideoPlayer::Height() const {
    if (!mWorker) return 0;
    std::lock_guard lock(mWorker->mutex);
    return mWorker->videoHeight;
}

void VideoPlayer::Play() {
    Prepare();
    if (mPlaying) return;
    mPlaying = true;
    // mStarted tells a pause from a first start, whose sound begins in OnFrame when the clock
    // does.
    if (AudioSource* a = audioOutput.Get(); a && mStarted && a->IsPaused()) a->Resume();
}

void VideoPlayer::Pause() {
    mPlaying = false;
    if (AudioSource* a = audioOutput.Get(); a && a->IsPlaying()) a->Pause();
}

void VideoPlayer::Stop() {
    mPlaying = false;
    mClock = 0;
    mStarted = false;
    if (AudioSource* a = audioOutput.Get()) a->Stop();
    if (mWorker) {
        std::lock_guard lock(mWorker->mutex);
        // The thread is kept and only told to go back, so the next Play needs no new preparing.
        mWorker->rewind = true;
        mWorker->wake.notify_one();
    }
}

void VideoPlayer::StartAudio() {
    AudioSource* source = audioOutput.Get();
    if (!source) return;
    if (!mClip) {
        std::vector<int16_t> samples;
        {
            std::lock_guard lock(mWorker->mutex);
            // The samples can be moved out only once; later starts use the clip kept in mClip.
            if (!mWorker->audioTaken) samples = std::move(mWorker->audio);
            mWorker->audioTaken = true;
        }
        if (samples.empty()) return;
        mClip = std::make_unique<AudioClip>();
        mClip->name = "video";
        mClip->sampleRate = kAudioRate;
        mClip->samples = std::move(samples);
    }
    source->clip = mClip.get();
    source->loop = isLooping;
    source->Play();
}

void VideoPlayer::OnFrame() {
    if (!mPlaying || !mWorker) return;
    VideoDecoder::Frame shown;
    bool haveFrame = false, reachedEnd = false, first = false;
    {
        std::lock_guard lock(mWorker->mutex);
        if (!mWorker->prepared) return;
        if (VideoTexture* t = targetTexture.Get()) {
            mWorker->outWidth = t->Width();
            mWorker->outHeight = t->Height();
        }
        if (!mStarted) {
            mStarted = true;
            first = true;
            mClock = 0;
        } else {
            mClock += Time::UnscaledDelta();
        }
        // Late frames are skipped: with frames at 0, 0.04, 0.08 and 0.12 s and the clock at 0.10,
        // three are taken and only the one at 0.08 is shown.
        while (!mWorker->frames.empty() && mWorker->frames.front().time <= mClock) {
            shown = std::move(mWorker->frames.front());
            mWorker->frames.pop_front();
            haveFrame = true;
        }
        // While a rewind is still waiting for the worker, ended belongs to the previous run and
        // would report the same end again.
        reachedEnd = mWorker->ended && mWorker->frames.empty() && !mWorker->rewind;
        mWorker->wake.notify_one();
    }
    if (first) StartAudio();
    if (haveFrame) {
        ++mFramesShown;
        if (VideoTexture* t = targetTexture.Get(); t && shown.width == t->Width() && shown.height == t->Height())
            t->SetPixels(shown.rgba);
    }
    if (!reachedEnd) return;
    if (isLooping) {
        {
            std::lock_guard lock(mWorker->mutex);
            mWorker->rewind = true;
            mWorker->wake.notify_one();
        }
        mClock = 0;
        if (AudioSource* a = audioOutput.Get(); a && mClip && !a->IsPlaying()) a->Play();
    } else {
        mPlaying = false;
        mClock = 0;
        mStarted = false;
        {
            std::lock_guard lock(mWorker->mutex);
            mWorker->rewind = true;  // a later Play starts from the first frame
            mWorker->wake.notify_one();
        }
    }
    // Comes last and with the mutex released, so a handler may call Play, Stop or other methods
    // that lock it.
    loopPointReached.Emit();
}

void VideoPlayer::Shutdown() {
    if (!mWorker) return;
    {
        std::lock_guard lock(mWorker->mutex);
        // Set under the lock so the worker cannot miss it between testing its condition and going
        // to sleep.
        mWorker->stop = true;
    }
    mWorker->wake.notify_one();
    if (mWorker->thread.joinable()) mWorker->thread.join();
    mWorker.reset();
}

void VideoPlayer::OnDestroyed() {
    Shutdown();
    // The source was given a plain pointer to mClip, so it is cleared here before the clip is
    // freed with this player.
    if (AudioSource* a = audioOutput.Get(); a && mClip && a->clip == mClip.get()) {
        a->Stop();
        a->clip = nullptr;
    }
}

VideoPlayer::~VideoPlayer() { Shutdown(); }

}  // namespace eng
