// Video decoding and playback headless, on small videos the tests encode themselves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "RealTimeWait.h"
#include "TestEngine.h"
#include "engine/VideoFixture.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/video/FullscreenVideo.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoPlayer.h"

namespace {

// Tests that encode short clips into a temporary folder, then decode them directly or play them
// through a stepped engine. The clips are flat-coloured by frame number, so one centre pixel shows
// which frame came out. Decoder tests pull frames synchronously, while player tests step the
// engine until a callback or state flag changes. A folder must outlive the decoders and engine
// using its files, so each test declares it first.
struct VideoFolder {
    std::string dir = testing_support::MakeTempDir("kiclash-video");
    ~VideoFolder() {
        std::error_code ec;
        // The error_code overload reports failure without throwing, which matters inside a
        // destructor.
        std::filesystem::remove_all(dir, ec);
    }
    std::string Write(const std::string& name, const testing_support::VideoSpec& spec) {
        std::string path = dir + "/" + name;
        // EXPECT rather than ASSERT, since ASSERT's bare return cannot compile in a function that
        // returns a value.
        EXPECT_TRUE(testing_support::WriteTestVideo(path, spec));
        return path;
    }
};

// Red in frame 0, rising blue with the frame number: frames can be told apart after decoding.
testing_support::VideoSpec NumberedFrames(int frames) {
    testing_support::VideoSpec spec;
    spec.frames = frames;
    // Position is ignored, so the whole picture has one colour and lossy compression barely shifts
    // the centre pixel.
    spec.pixel = [](int, int, int frame, uint8_t rgb[3]) {
        rgb[0] = frame == 0 ? 220 : 20;
        rgb[1] = 30;
        // Frame 5 gives 200; from frame 7 the value wraps (280 becomes 24), so tests comparing
        // blues need at most seven frames.
        rgb[2] = uint8_t(frame * 40);
    };
    return spec;
}

bool RunUntil(testing_support::TestEngine& t, const std::function<bool()>& done) {
    return testing_support::RunUntilReal(*t.engine, done);
}

}  // namespace

TEST(VideoDecoder, ReadsEveryFrameInOrderAtAnySizeAndRewinds) {
    VideoFolder folder;
    std::string path = folder.Write("clip.mp4", NumberedFrames(6));
    eng::VideoDecoder decoder;
    std::string error;
    ASSERT_TRUE(decoder.Open(path, &error)) << error;
    EXPECT_EQ(decoder.Width(), 64);
    EXPECT_EQ(decoder.Height(), 36);
    EXPECT_NEAR(decoder.FrameRate(), 12, 0.01);
    EXPECT_TRUE(decoder.HasAudio());

    eng::VideoDecoder::Frame frame;
    std::vector<double> times;
    std::vector<int> blues;
    while (decoder.NextFrame(frame)) {
        EXPECT_EQ(frame.rgba.size(), size_t(64 * 36 * 4));
        times.push_back(frame.time);
        // Blue byte of the centre pixel (32, 18): four bytes a pixel, rows of 64, offset 2 within
        // the pixel.
        blues.push_back(frame.rgba[size_t((18 * 64 + 32) * 4 + 2)]);
    }
    ASSERT_EQ(times.size(), 6u);
    for (size_t i = 0; i < times.size(); ++i) {
        EXPECT_NEAR(times[i], double(i) / 12, 1e-3);
        // The tolerance of 12 absorbs colour loss from encoding yet stays well below the step of
        // 40 between neighbouring frames.
        EXPECT_NEAR(blues[i], int(i) * 40, 12);
    }

    ASSERT_TRUE(decoder.Rewind());
    // The requested size scales the output: the 64x36 clip comes back as 160x90.
    ASSERT_TRUE(decoder.NextFrame(frame, 160, 90));
    EXPECT_EQ(frame.width, 160);
    EXPECT_EQ(frame.rgba.size(), size_t(160 * 90 * 4));
    EXPECT_GT(frame.rgba[size_t((45 * 160 + 80) * 4)], 180);  // the red first frame again
    EXPECT_NEAR(frame.time, 0, 1e-3);

    std::vector<int16_t> sound = eng::VideoDecoder::DecodeAudio(path, 44100);
    // Six frames at 12 a second last 0.5 s. Dividing the sample count by the rate alone works
    // because the samples are one channel.
    EXPECT_NEAR(double(sound.size()) / 44100, 0.5, 0.1);
    int16_t loudest = 0;
    for (int16_t s : sound) loudest = std::max<int16_t>(loudest, s);
    EXPECT_GT(loudest, 5000);  // the 0.3 tone, not silence
}

TEST(VideoDecoder, RefusesWhatIsNotAVideo) {
    VideoFolder folder;
    std::string garbage = folder.dir + "/garbage.mp4";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // decoder opens it.
    std::ofstream(garbage) << "this is not a video at all";
    std::string png = folder.dir + "/picture.mp4";
    // A PNG signature followed by zeros, under a video's extension: refusal has to come from the
    // content, not the name.
    std::ofstream(png, std::ios::binary) << std::string("\x89PNG\r\n\x1a\n", 8) << std::string(64, '\0');
    for (const std::string& path : {folder.dir + "/missing.mp4", garbage, png}) {
        eng::VideoDecoder decoder;
        std::string error;
        EXPECT_FALSE(decoder.Open(path, &error)) << path;
        EXPECT_FALSE(error.empty());
        eng::VideoDecoder::Frame frame;
        EXPECT_FALSE(decoder.NextFrame(frame));
        EXPECT_TRUE(eng::VideoDecoder::DecodeAudio(path, 44100).empty());
    }
}

TEST(VideoPlayer, PlaysHeadlessIntoItsTextureWithSoundAndEndsOnce) {
    VideoFolder folder;
    std::string path = folder.Write("clip.mp4", NumberedFrames(6));
    testing_support::TestEngine t(1.0 / 30);
    auto* obj = eng::SceneObject::Create("Video");
    auto* sound = obj->Add<eng::AudioSource>();
    auto* player = obj->Add<eng::VideoPlayer>();
    eng::VideoTexture texture(32, 18);
    player->url = path;
    player->audioOutput = sound;
    player->targetTexture = &texture;
    int ends = 0;
    player->loopPointReached.Connect([&] { ++ends; });
    player->Play();  // prepares first
    ASSERT_TRUE(RunUntil(t, [&] { return ends > 0; }));
    // Thirty steps of 1/30 s are twice the clip's length, long enough for a repeated end signal to
    // show.
    t->Frames(30);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(player->IsPlaying());
    // Playback follows time and may skip frames, so the count is not pinned to six.
    EXPECT_GE(player->FramesShown(), 2u);
    EXPECT_EQ(texture.Updates(), player->FramesShown());
    EXPECT_EQ(texture.Texture(), nullptr);  // headless: nothing is drawn
    // Red at the centre of the 32x18 texture: about 220 in frame 0 and 20 afterwards, so 100
    // separates them.
    EXPECT_LT(texture.Pixels()[size_t((9 * 32 + 16) * 4)], 100);  // the last frame, not the red first one
    ASSERT_TRUE(sound->clip);
    EXPECT_EQ(sound->clip->name, "video");
    EXPECT_NEAR(sound->clip->Length(), 0.5, 0.1);
    bool started = false;
    // rfind with position 0 matches only at the start of the line, making this a prefix test.
    for (const std::string& line : eng::Audio::Get().Recorder()->Log()) started = started || line.rfind("start video", 0) == 0;
    EXPECT_TRUE(started);
}

TEST(VideoPlayer, LoopsUntilStoppedAndAMissingFileNeverPrepares) {
    VideoFolder folder;
    std::string path = folder.Write("clip.mp4", NumberedFrames(4));
    testing_support::TestEngine t(1.0 / 30);
    auto* player = eng::SceneObject::Create("Video")->Add<eng::VideoPlayer>();
    player->url = path;
    player->isLooping = true;
    int ends = 0;
    player->loopPointReached.Connect([&] { ++ends; });
    player->Play();
    ASSERT_TRUE(RunUntil(t, [&] { return ends >= 3; }));
    EXPECT_TRUE(player->IsPlaying());
    player->Stop();
    t->Frames(20);
    // Exactly three: each loop lasts 4/12 s, far longer than one step, and no end may arrive after
    // Stop.
    EXPECT_EQ(ends, 3);

    auto* missing = eng::SceneObject::Create("Missing")->Add<eng::VideoPlayer>();
    missing->url = folder.dir + "/none.mp4";
    missing->Play();
    // The failure surfaces while frames run, not as a result of Play, so the test has to wait for
    // it.
    ASSERT_TRUE(RunUntil(t, [&] { return missing->HasFailed(); }));
    EXPECT_FALSE(missing->IsPrepared());
    EXPECT_NE(missing->Error().find("none.mp4"), std::string::npos);
    t->Frames(10);
    EXPECT_EQ(missing->FramesShown(), 0u);
}

TEST(FullscreenVideo, ShowsNothingUntilPlayAndATouchCancelsIt) {
    VideoFolder folder;
    testing_support::VideoSpec spec = NumberedFrames(24);
    std::string path = folder.Write("clip.mp4", spec);
    testing_support::TestEngine t(1.0 / 30);
    eng::Ref<eng::FullscreenVideo> video = eng::FullscreenVideo::Create(path);
    ASSERT_TRUE(RunUntil(t, [&] { return video->Player()->IsPrepared(); }));
    t->Frames(2);
    eng::Transform* backdrop = video->Owner().GetTransform().Find("Black");
    ASSERT_NE(backdrop, nullptr);
    eng::SceneObject* black = &backdrop->Object();
    // Being prepared is not enough to show the backdrop; it stays inactive until Play.
    EXPECT_FALSE(black->ActiveSelf());
    video->Play();
    t->Frames(3);
    EXPECT_TRUE(black->ActiveSelf());
    EXPECT_FALSE(video->IsFinished());
    // Press and release fall in separate frames, so an update runs while the pointer is down.
    eng::Runtime::Current().input.PointerDown(0, {640, 360});
    t->Frames(1);
    eng::Runtime::Current().input.PointerUp(0);
    t->Frames(1);
    EXPECT_TRUE(video->IsFinished());
    EXPECT_TRUE(video->WasCancelled());
    EXPECT_FALSE(video->Player()->IsPlaying());
    video->Close();
    t->Frames(1);
    // The reference tests false once the closed object is gone, which is checked after a further
    // frame.
    EXPECT_FALSE(video);
}
