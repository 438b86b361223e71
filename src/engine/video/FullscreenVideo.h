#pragma once
// A video played over everything else: letterboxed on black, with its sound, until it ends or a
// touch cancels it. The black backdrop takes every touch, so nothing underneath is pressed.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {

class RawImage;
class SceneObject;
class VideoPlayer;
class VideoTexture;

class FullscreenVideo : public Component {
public:
    // Above every screen and popup, the system loading screen included.
    static constexpr int kSortOrder = 2000;
    // Frames wider than this are scaled down while decoding.
    static constexpr int kMaxWidth = 1920;

    // A new full-screen player of the local file `path`, kept across scenes; it starts preparing
    // at once and shows nothing until Play.
    static FullscreenVideo* Create(const std::string& path);

    VideoPlayer* Player() const { return mPlayer.Get(); }
    void Play();
    // The video has ended, or a touch cancelled it.
    bool IsFinished() const { return mFinished; }
    bool WasCancelled() const { return mCancelled; }
    // Removes the player, its picture and its canvas.
    void Close();

    void OnFrame() override;

private:
    void Fit();

    Ref<VideoPlayer> mPlayer;
    Ref<SceneObject> mBlack;
    Ref<RawImage> mPicture;
    std::unique_ptr<VideoTexture> mTexture;
    bool mStarted = false;
    bool mFinished = false;
    bool mCancelled = false;
};

}  // namespace eng
