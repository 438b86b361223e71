#pragma once
// Plays a promotion's cached video into an interface picture (a RawImage), with its sound, or
// shows the promotion's image there. The player and the sound source live on the picture's
// object (added when missing); the handler draws into a texture of the promotion's size unless it
// is given one.
#include <functional>
#include <memory>

#include "engine/core/Math.h"
#include "services/PromoData.h"

namespace eng {
class RawImage;
class VideoTexture;
}

namespace services {

class VideoHandler {
public:
    // The colour the handler's own texture shows before the first frame.
    eng::Color BackgroundColor{0, 0, 0, 1};

    VideoHandler(eng::RawImage* videoHolder, PromoData promoData, std::function<void()> endCallback,
                 eng::VideoTexture* renderTexture);
    // Frees what the handler made and takes its texture off the picture.
    ~VideoHandler();
    VideoHandler(const VideoHandler&) = delete;
    VideoHandler& operator=(const VideoHandler&) = delete;

    void SetVolume(float volume);
    bool HasImage() const;
    void ShowImage(bool cache);
    // Plays once the video has prepared (looping when `loop`); a video that is not prepared
    // within 5 real seconds, or cannot be read, is skipped: nothing plays and the end callback
    // runs once, so the host goes on.
    void PlayVideo(bool loop);
    bool IsPlaying() const;
    bool WasSkipped() const;
    void Close(bool freePlayer, bool freeAudio, bool freeRenderTexture);

    struct State;

private:
    std::shared_ptr<State> mState;
};

}  // namespace services
