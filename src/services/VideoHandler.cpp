/*
 * Plays a promotion's video file into a picture, or puts the promotion's image there. The
 * constructor attaches a player and a sound source, chooses the texture and starts preparing at
 * once; PlayVideo launches a routine that waits for the player and then starts it. All of this
 * works on one shared State, so a waiting routine stays valid after the handler is gone and learns
 * from mClosed that it must stop.
 */
#include "services/VideoHandler.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/video/VideoPlayer.h"
#include "services/CorvalisPromoManager.h"

namespace services {

namespace {
// Used when the promotion does not give the video's size.
constexpr int kFallbackWidth = 640;
constexpr int kFallbackHeight = 360;

uint8_t Byte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }
}  // namespace

struct VideoHandler::State {
    PromoData mPromoData;
    eng::Ref<eng::RawImage> mVideoHolder;
    eng::Ref<eng::VideoPlayer> mVideoPlayer;
    eng::Ref<eng::AudioSource> mAudioSource;
    std::function<void()> mEndCallback;
    eng::VideoTexture* mRenderTexture = nullptr;
    std::unique_ptr<eng::VideoTexture> mOwnTexture;
    std::shared_ptr<eng::Sprite> mImage;
    eng::Connection mEndConnection = 0;
    bool mSkipped = false;
    bool mClosed = false;

    void EndOfVideo() {
        if (mEndCallback) mEndCallback();
    }
};

namespace {

// Waits until the player has prepared, then plays; gives up after the prepare limit.
eng::Routine CRPlayWhenPrepared(std::shared_ptr<VideoHandler::State> state, bool loop) {
    // A steady clock counts real time, so a paused or slowed game does not stretch the limit. The
    // count starts with this routine, not with the Prepare call in the constructor.
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::duration<double>(CorvalisPromoManager::kPrepareTimeLimit);
    eng::WaitUntil prepared{[state, deadline] {
        eng::VideoPlayer* p = state->mVideoPlayer.Get();
        return state->mClosed || !p || p->IsPrepared() || p->HasFailed() || std::chrono::steady_clock::now() >= deadline;
    }};
    co_await prepared;
    eng::VideoPlayer* player = state->mVideoPlayer.Get();
    if (state->mClosed || !player) co_return;  // closed, or the picture has gone with its host
    // Only readiness is asked, not which condition ended the wait, so a video that becomes ready
    // right at the deadline still plays.
    if (!player->IsPrepared()) {
        eng::Log::Warn("[VideoHandler] The promotion video {} is skipped: {}", state->mPromoData.VideoFileDownloaded,
                       player->HasFailed() ? player->Error() : std::string("it did not prepare in time"));
        state->mSkipped = true;
        state->EndOfVideo();
        co_return;
    }
    player->isLooping = loop;
    // ShowImage may have cleared the picture's texture during the wait, so it is set again.
    if (eng::RawImage* holder = state->mVideoHolder.Get(); holder && state->mRenderTexture)
        holder->texture = state->mRenderTexture->Texture();
    player->Play();
}

}  // namespace

VideoHandler::VideoHandler(eng::RawImage* videoHolder, PromoData promoData, std::function<void()> endCallback,
                           eng::VideoTexture* renderTexture)
    : mState(std::make_shared<State>()) {
    State& s = *mState;
    s.mPromoData = std::move(promoData);
    s.mVideoHolder = videoHolder;
    s.mEndCallback = std::move(endCallback);
    // Without a picture there is no player: PlayVideo then does nothing and the end callback is
    // not called.
    if (!videoHolder) return;
    eng::SceneObject& obj = videoHolder->Owner();
    eng::VideoPlayer* player = obj.Get<eng::VideoPlayer>();
    if (!player) player = obj.Add<eng::VideoPlayer>();
    eng::AudioSource* audio = obj.Get<eng::AudioSource>();
    if (!audio) audio = obj.Add<eng::AudioSource>();
    s.mVideoPlayer = player;
    s.mAudioSource = audio;
    // The connection holds only a weak link; a strong one would keep the state alive as long as
    // the player holds the connection.
    std::weak_ptr<State> weak = mState;
    s.mEndConnection = player->loopPointReached.Connect([weak] {
        if (auto state = weak.lock()) state->EndOfVideo();
    });
    if (!renderTexture) {
        int w = s.mPromoData.VideoWidth(), h = s.mPromoData.VideoHeight();
        // One bad dimension replaces both: 1280 x 0 becomes 640 x 360, not 1280 x 360.
        if (w <= 0 || h <= 0) w = kFallbackWidth, h = kFallbackHeight;
        s.mOwnTexture = std::make_unique<eng::VideoTexture>(w, h);
        renderTexture = s.mOwnTexture.get();
        std::vector<uint8_t> background(size_t(w) * size_t(h) * 4);
        const uint8_t rgba[4] = {Byte(BackgroundColor.r), Byte(BackgroundColor.g),
                                 Byte(BackgroundColor.b), Byte(BackgroundColor.a)};
        for (size_t i = 0; i < background.size(); ++i) background[i] = rgba[i % 4];
        renderTexture->SetPixels(background);
    }
    s.mRenderTexture = renderTexture;
    player->url = s.mPromoData.VideoFileDownloaded;
    player->audioOutput = audio;
    player->targetTexture = renderTexture;
    player->Prepare();
    videoHolder->texture = renderTexture->Texture();
    videoHolder->color = eng::Color{1, 1, 1, 1};
}

VideoHandler::~VideoHandler() { Close(false, false, true); }

void VideoHandler::SetVolume(float volume) {
    if (eng::AudioSource* a = mState->mAudioSource.Get()) a->SetVolume(volume);
}

bool VideoHandler::HasImage() const { return !mState->mPromoData.ImageFileDownloaded.empty(); }

void VideoHandler::ShowImage(bool cache) {
    eng::RawImage* holder = mState->mVideoHolder.Get();
    if (!holder) return;
    mState->mImage = mState->mPromoData.GetImageTexture(cache);
    holder->texture = nullptr;  // the picture shows its sprite
    holder->sprite = mState->mImage.get();
}

void VideoHandler::PlayVideo(bool loop) {
    if (mState->mClosed || !mState->mVideoPlayer) return;
    CorvalisPromoManager::I()->StartRoutine(CRPlayWhenPrepared(mState, loop));
}

bool VideoHandler::IsPlaying() const {
    eng::VideoPlayer* p = mState->mVideoPlayer.Get();
    return p && p->IsPlaying();
}

bool VideoHandler::WasSkipped() const { return mState->mSkipped; }

// The first call stops playback and drops the player and sound references, so freePlayer and
// freeAudio count only then. The texture part can still run later: after Close(true, true, false)
// the handler's own texture stays on the picture until the destructor frees it.
void VideoHandler::Close(bool freePlayer, bool freeAudio, bool freeRenderTexture) {
    State& s = *mState;
    if (!s.mClosed) {
        s.mClosed = true;
        eng::VideoPlayer* player = s.mVideoPlayer.Get();
        if (player) {
            player->Stop();
            player->loopPointReached.Disconnect(s.mEndConnection);
            // The player may have been given another target since; that one must stay.
            if (player->targetTexture == s.mRenderTexture) player->targetTexture = nullptr;
        }
        if (eng::AudioSource* audio = s.mAudioSource.Get()) audio->Stop();
        if (freePlayer && player) eng::Destroy(player);
        if (freeAudio && s.mAudioSource) eng::Destroy(s.mAudioSource.Get());
        s.mVideoPlayer.Reset();
        s.mAudioSource.Reset();
        s.mEndCallback = nullptr;
    }
    if (freeRenderTexture && s.mOwnTexture) {
        // The picture is detached before the texture is freed, or it would point at freed memory.
        // A different texture on the picture is left alone.
        if (eng::RawImage* holder = s.mVideoHolder.Get(); holder && holder->texture == s.mOwnTexture->Texture())
            holder->texture = nullptr;
        s.mOwnTexture.reset();
        s.mRenderTexture = nullptr;
    }
    // The picture is needed to detach the handler's own texture later, so its reference is kept
    // while that texture lives.
    if (!s.mOwnTexture) s.mVideoHolder.Reset();
    s.mImage.reset();
}

}  // namespace services
