/*
 * Builds a canvas holding a black backdrop, a picture and a VideoPlayer, and plays one video over
 * the scene. Create starts preparing with everything hidden, Play shows the backdrop and starts
 * the player, and OnFrame sizes the picture and watches for a cancelling press. The end of the
 * video or a press only sets mFinished; the objects stay until Close is called.
 */
#include "engine/video/FullscreenVideo.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBuilder.h"
#include "engine/video/VideoPlayer.h"

namespace eng {

FullscreenVideo* FullscreenVideo::Create(const std::string& path) {
    Canvas* canvas = Canvas::Create("FullscreenVideo", kSortOrder);
    Scenes::KeepAcrossScenes(&canvas->Owner());
    ui::Node root = ui::Node::Wrap(canvas->Owner());
    // Hidden until Play: whatever waits underneath (a loading screen) shows while the video prepares.
    ui::Node black = root.Child("Black").Stretch();
    black.AddImage("", Color{0, 0, 0, 1});
    black.Active(false);
    ui::Node picture = root.Child("Picture").Anchors({0.5f, 0.5f}).Size({16, 9});
    auto* self = canvas->Owner().Add<FullscreenVideo>();
    self->mBlack = black.Object();
    self->mPicture = picture.Add<RawImage>();
    self->mPicture->raycastTarget = false;
    self->mPicture->SetEnabled(false);  // nothing to show before the first frame
    auto* sound = canvas->Owner().Add<AudioSource>();
    auto* player = canvas->Owner().Add<VideoPlayer>();
    player->url = path;
    player->audioOutput = sound;
    player->loopPointReached.Connect([self] { self->mFinished = true; });
    player->Prepare();
    self->mPlayer = player;
    return self;
}

void FullscreenVideo::Play() {
    mStarted = true;
    if (SceneObject* black = mBlack.Get()) black->SetActive(true);
    if (VideoPlayer* p = mPlayer.Get()) p->Play();
}

void FullscreenVideo::Close() {
    if (VideoPlayer* p = mPlayer.Get()) p->Stop();
    mFinished = true;
    eng::Destroy(&Owner());
}

void FullscreenVideo::Fit() {
    VideoPlayer* p = mPlayer.Get();
    RawImage* picture = mPicture.Get();
    if (!p || !picture || !p->IsPrepared() || p->Width() <= 0 || p->Height() <= 0) return;
    if (!mTexture) {
        // The height follows the reduced width: 3840 x 2160 becomes 1920 x 1080. The lower bound
        // keeps a very flat video from getting height 0.
        int w = std::min(p->Width(), kMaxWidth);
        int h = std::max(1, p->Height() * w / p->Width());
        mTexture = std::make_unique<VideoTexture>(w, h);
        p->targetTexture = mTexture.get();
        picture->texture = mTexture->Texture();
    }
    picture->SetEnabled(mStarted);
    Canvas* canvas = Owner().Get<Canvas>();
    if (!canvas) return;
    Vec2 area = canvas->Size();
    float aspect = float(p->Width()) / float(p->Height());
    // Fills the width first and falls back to the height: 16:9 in a 2400 x 1080 canvas gives 2400
    // x 1350, too tall, so it becomes 1920 x 1080.
    Vec2 size{area.x, area.x / aspect};
    if (size.y > area.y) size = {area.y * aspect, area.y};
    picture->Rect()->SetSize(size);
}

void FullscreenVideo::OnFrame() {
    // Runs before Play as well, so the texture can be made as soon as the video is prepared;
    // presses count only after Play.
    Fit();
    if (!mStarted || mFinished) return;
    for (const Pointer& pointer : Runtime::Current().input.Pointers()) {
        if (!pointer.pressed) continue;
        mCancelled = true;
        mFinished = true;
        if (VideoPlayer* p = mPlayer.Get()) p->Stop();
        return;
    }
}

}  // namespace eng
