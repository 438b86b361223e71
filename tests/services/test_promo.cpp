// The cross promotion against a local HTTP server: one download run per new promotion, the
// cache's names and clean-up, refused downloads, and the video played into a picture and full
// screen from the cache.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "LoopbackHttp.h"
#include "RealTimeWait.h"
#include "TestEngine.h"
#include "engine/VideoFixture.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/video/FullscreenVideo.h"
#include "engine/video/VideoPlayer.h"
#include "framework/CanvasManager.h"
#include "services/CorvalisPromoManager.h"
#include "services/PromoDownload.h"
#include "services/VideoHandler.h"

namespace fs = std::filesystem;
using services::CorvalisPromoManager;
using testing_support::LoopbackHttpServer;

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A tiny promotion video and a 4x2 PNG, made once per run.
const std::string& FixtureVideo() {
    // The lambda runs on the first call and its bytes are kept for the whole process, so the
    // folder can go as soon as the file is read. The check inside is an EXPECT because ASSERT
    // needs a function that returns void.
    static const std::string bytes = [] {
        std::string path = testing_support::MakeTempDir("kiclash-promo-fixture") + "/promo.mp4";
        testing_support::VideoSpec spec;
        spec.frames = 6;
        EXPECT_TRUE(testing_support::WriteTestVideo(path, spec));
        std::string data = ReadFile(path);
        fs::remove_all(fs::path(path).parent_path());
        return data;
    }();
    return bytes;
}

// A 4x2 orange PNG, written with SDL2_image.
const std::string& FixturePng() {
    static const std::string bytes = [] {
        std::string path = testing_support::MakeTempDir("kiclash-promo-fixture") + "/promo.png";
        // RGBA32 lays the bytes out as red, green, blue, alpha on any machine, so the first byte
        // of a pixel is the red value, 255.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 255, 140, 20, 255));
        EXPECT_EQ(IMG_SavePNG(surface, path.c_str()), 0);
        SDL_FreeSurface(surface);
        std::string data = ReadFile(path);
        fs::remove_all(fs::path(path).parent_path());
        return data;
    }();
    return bytes;
}

eng::EngineConfig Online() {
    eng::EngineConfig cfg;
    cfg.internetReachable = true;
    return cfg;
}

// A headless game with the promotion manager and a server holding a video and a picture.
struct PromoWorld {
    // Members are built in this order and destroyed in reverse: the engine is up before the
    // promotion manager is asked for, and the server outlives the engine that downloads from it.
    LoopbackHttpServer server;
    testing_support::TestEngine t{1.0 / 30, Online()};
    CorvalisPromoManager* promo = CorvalisPromoManager::I();
    int changed = 0;
    int downloaded = 0;

    PromoWorld() {
        promo->ErrorWaitTime = 0.1f;
        // The listeners hold this object's address, so a PromoWorld must not be copied or moved.
        // They are connected before the first promotion is handed in, so the counts miss no run.
        CorvalisPromoManager::EventOnDataChanged().Connect([this] { ++changed; });
        CorvalisPromoManager::EventOnDataDownloaded().Connect([this] { ++downloaded; });
        server.SetAnswer({404, "{}"});
        server.SetAnswer("/v/promo.mp4", {200, FixtureVideo()});
        server.SetAnswer("/i/promo.png", {200, FixturePng()});
    }
    // Values go into the text as they are, so a quote or backslash in one would break the JSON.
    std::string Json(const std::string& video, const std::string& image, const std::string& width = "64",
                     const std::string& promoUrl = "https://games.kiclash.game/other") const {
        return R"({"actionType":"open","actionValue":"store","width":")" + width + R"(","height":"36","videoUrl":")" +
               video + R"(","imageUrl":")" + image + R"(","promoUrl":")" + promoUrl + R"("})";
    }
    std::string StandardJson() const { return Json(server.Url("/v/promo.mp4"), server.Url("/i/promo.png")); }
    // The count runs from the start of the world, not from this call: after one finished run,
    // waiting for the next takes 2, since 1 would return on the old result.
    bool RunUntilDownloaded(int runs = 1) {
        return testing_support::RunUntilReal(*t.engine, [&] { return downloaded >= runs; });
    }
    // The error code keeps a missing folder from throwing, which gives an empty list. Directory
    // order is unspecified, so the names are sorted for comparison.
    std::vector<std::string> CacheFiles() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(CorvalisPromoManager::CacheFolder(), ec))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

}  // namespace

// The hash values are pinned because a cached file is found again by its name: a changed hash
// would turn files already in the cache into orphans and fetch them again.
TEST(PromoCache, NamesAreFnv1aOfTheWholeAddress) {
    testing_support::TestEngine t;
    EXPECT_EQ(services::Fnv1a32(""), 2166136261u);
    EXPECT_EQ(services::Fnv1a32("a"), 0xE40C292Cu);
    EXPECT_EQ(services::Fnv1a32("foobar"), 0xBF9CF968u);
    // Two addresses with the same base name get different files.
    EXPECT_NE(CorvalisPromoManager::CachePath("http://a.test/x/promo.mp4", "mp4"),
              CorvalisPromoManager::CachePath("http://a.test/y/promo.mp4", "mp4"));
    for (auto [url, fetchable] : std::vector<std::pair<std::string, bool>>{
             {"http://a.test/v.mp4", true}, {"HTTPS://a.test/v.mp4", true}, {"ftp://a.test/v.mp4", false},
             {"file:///etc/passwd", false}, {"http://", false}, {"/v.mp4", false}, {"", false}})
        EXPECT_EQ(services::IsFetchableAddress(url), fetchable) << url;
}

// The second promotion differs from the first in its width and, later, in a downloaded path,
// neither of which makes it a new one; the third adds a link, which does.
TEST(PromoData, EqualityIgnoresSizeAndPathsAndBadJsonIsRefused) {
    auto a = services::PromoData::FromJson(R"({"actionType":"open","videoUrl":"v","imageUrl":"i","width":"64"})");
    auto b = services::PromoData::FromJson(R"({"actionType":"open","videoUrl":"v","imageUrl":"i","width":"99"})");
    auto c = services::PromoData::FromJson(R"({"actionType":"open","videoUrl":"v","imageUrl":"i","promoUrl":"p"})");
    ASSERT_TRUE(a && b && c);
    b->VideoFileDownloaded = "/somewhere";
    EXPECT_TRUE(services::SamePromo(a, b));
    EXPECT_FALSE(services::SamePromo(a, c));
    EXPECT_TRUE(services::SamePromo(std::nullopt, std::nullopt));
    EXPECT_FALSE(services::SamePromo(a, std::nullopt));
    EXPECT_EQ(a->VideoWidth(), 64);
    EXPECT_EQ(c->VideoWidth(), 0);
    EXPECT_FALSE(services::PromoData::FromJson("[1,2]"));
    EXPECT_FALSE(services::PromoData::FromJson("not json"));
}

// The repeats are handed in while the first run is still busy: the same JSON, the same promotion
// with width 99, and broken text. Each returns false and leaves that run alone, so the change
// event fires once.
TEST(PromoDownloads, TheSamePromotionTwiceStartsOneRunThatCachesBothFiles) {
    PromoWorld w;
    EXPECT_TRUE(w.promo->OnReceivePromoData(w.StandardJson()));
    EXPECT_TRUE(w.promo->IsDownloading());
    EXPECT_FALSE(w.promo->OnReceivePromoData(w.StandardJson()));
    EXPECT_FALSE(w.promo->OnReceivePromoData(w.Json(w.server.Url("/v/promo.mp4"), w.server.Url("/i/promo.png"), "99")));
    EXPECT_FALSE(w.promo->OnReceivePromoData("{oops"));
    EXPECT_EQ(w.changed, 1);
    ASSERT_TRUE(w.RunUntilDownloaded());
    w.t->Frames(5);
    EXPECT_EQ(w.downloaded, 1);
    EXPECT_FALSE(w.promo->IsDownloading());
    EXPECT_EQ(w.server.Requests("/v/promo.mp4"), 1);
    EXPECT_EQ(w.server.Requests("/i/promo.png"), 1);
    ASSERT_TRUE(w.promo->IsDataReady());
    const services::PromoData& d = *w.promo->Data;
    EXPECT_EQ(d.VideoFileDownloaded, CorvalisPromoManager::CachePath(w.server.Url("/v/promo.mp4"), "mp4"));
    EXPECT_EQ(d.ImageFileDownloaded, CorvalisPromoManager::CachePath(w.server.Url("/i/promo.png"), "api"));
    EXPECT_EQ(ReadFile(d.VideoFileDownloaded), FixtureVideo());
    EXPECT_EQ(ReadFile(d.ImageFileDownloaded), FixturePng());
    EXPECT_FALSE(fs::exists(CorvalisPromoManager::CacheFolder() + CorvalisPromoManager::PromoTempFile));
    // The first call loads the picture from the cached file; the second must return the very same
    // sprite.
    std::shared_ptr<eng::Sprite> picture = w.promo->Data->GetImageTexture(true);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width(), 4);
    EXPECT_EQ(picture->Pixels()[0], 255);
    EXPECT_EQ(w.promo->Data->GetImageTexture(false), picture);  // the cached one
}

// The second promotion shares the video but changes the picture and link, so it counts as new and
// starts another run, yet the video's cache name is unchanged and its request count stays at 1.
TEST(PromoDownloads, AnUnchangedNameIsNotFetchedAgainAndOrphansAreDeleted) {
    PromoWorld w;
    ASSERT_TRUE(w.promo->OnReceivePromoData(w.StandardJson()));
    ASSERT_TRUE(w.RunUntilDownloaded());
    std::string folder = CorvalisPromoManager::CacheFolder();
    // Two leftovers with the cache's extensions, one of them with a name that is no number, and
    // one text file. The clean-up takes the first two and the earlier picture, and leaves the text
    // file.
    std::ofstream(folder + "12345.mp4") << "old promotion";
    std::ofstream(folder + "notanumber.api") << "old picture";
    std::ofstream(folder + "keep.txt") << "not the cache's";

    // Same video, another picture and link: the video stays, the old picture and orphans go.
    w.server.SetAnswer("/i/other.png", {200, FixturePng()});
    ASSERT_TRUE(w.promo->OnReceivePromoData(
        w.Json(w.server.Url("/v/promo.mp4"), w.server.Url("/i/other.png"), "64", "https://games.kiclash.game/next")));
    ASSERT_TRUE(w.RunUntilDownloaded(2));
    EXPECT_EQ(w.server.Requests("/v/promo.mp4"), 1);
    EXPECT_EQ(w.server.Requests("/i/other.png"), 1);
    std::vector<std::string> expected = {
        fs::path(CorvalisPromoManager::CachePath(w.server.Url("/i/other.png"), "api")).filename().string(),
        fs::path(CorvalisPromoManager::CachePath(w.server.Url("/v/promo.mp4"), "mp4")).filename().string(),
        "keep.txt"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(w.CacheFiles(), expected);
    EXPECT_TRUE(w.promo->IsDataReady());
}

// A video that fails to download leaves its path empty and no file on disk, but the run goes on to
// the picture and still reports its end. Listeners therefore can't take that event as success; the
// empty path and IsDataReady tell them.
TEST(PromoDownloads, RefusedDownloadsSetNoPath) {
    struct Case {
        const char* name;
        std::string video;  // address of the video, or a path on the server
        LoopbackHttpServer::Answer answer;
    };
    std::string body(1000, 'x');
    std::vector<Case> cases = {
        {"not http", "ftp://127.0.0.1/v/bad.mp4", {}},
        {"file address", "file:///etc/hostname.mp4", {}},
        {"not found", "/v/bad.mp4", {404, "gone"}},
        {"announced over 20 MB", "/v/bad.mp4", {200, body}},
        {"cut short", "/v/bad.mp4", {200, body.substr(0, 100)}},
    };
    // The body sent is 1000 bytes, so the refusal can come from the announced size alone: 21 MB,
    // or 22020096 bytes, against the limit of 20.
    cases[3].answer.announcedLength = 21LL * 1024 * 1024;
    // Here 100 bytes arrive where 1000 were announced, and the part that came must not pass for a
    // complete file.
    cases[4].answer.announcedLength = 1000;
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        PromoWorld w;
        std::string video = c.video[0] == '/' ? w.server.Url(c.video) : c.video;
        w.server.SetAnswer("/v/bad.mp4", c.answer);
        eng::LogCapture log;
        ASSERT_TRUE(w.promo->OnReceivePromoData(w.Json(video, w.server.Url("/i/promo.png"))));
        ASSERT_TRUE(w.RunUntilDownloaded());
        EXPECT_TRUE(w.promo->Data->VideoFileDownloaded.empty());
        EXPECT_FALSE(w.promo->Data->ImageFileDownloaded.empty());  // the next file still came
        EXPECT_FALSE(w.promo->IsDataReady());
        EXPECT_FALSE(fs::exists(CorvalisPromoManager::CachePath(video, "mp4")));
        EXPECT_FALSE(fs::exists(CorvalisPromoManager::CacheFolder() + CorvalisPromoManager::PromoTempFile));
        EXPECT_TRUE(log.Contains(eng::Log::Level::Warn, "failed"));
    }
}

TEST(PromoDownloads, SameBaseNamesDoNotCollideAndAPictureAloneKeepsItsOwnPath) {
    PromoWorld w;
    w.server.SetAnswer("/a/promo.png", {200, FixturePng()});
    // The tail makes the second file differ from the first, so a mix-up of the two would show. The
    // download doesn't judge the content: a PNG passes as the video here.
    w.server.SetAnswer("/b/promo.png", {200, FixturePng() + "tail"});
    // The same base name for the video and the picture: two files.
    ASSERT_TRUE(w.promo->OnReceivePromoData(w.Json(w.server.Url("/a/promo.png"), w.server.Url("/b/promo.png"))));
    ASSERT_TRUE(w.RunUntilDownloaded());
    EXPECT_EQ(ReadFile(w.promo->Data->VideoFileDownloaded), FixturePng());
    EXPECT_EQ(ReadFile(w.promo->Data->ImageFileDownloaded), FixturePng() + "tail");

    // No video address: the picture's file is the picture's, never the video's.
    ASSERT_TRUE(w.promo->OnReceivePromoData(w.Json("", w.server.Url("/i/promo.png"))));
    ASSERT_TRUE(w.RunUntilDownloaded(2));
    EXPECT_TRUE(w.promo->Data->VideoFileDownloaded.empty());
    EXPECT_EQ(ReadFile(w.promo->Data->ImageFileDownloaded), FixturePng());
}

TEST(PromoDownloads, WaitForTheNetworkBeforeTheFirstDownload) {
    PromoWorld w;
    // Cut off before the promotion arrives. The run starts but holds before its first request: 200
    // frames at 1/30 s are about 6.7 s of game time without one.
    eng::App::SetInternetReachable(false);
    ASSERT_TRUE(w.promo->OnReceivePromoData(w.StandardJson()));
    w.t->Frames(200);
    EXPECT_TRUE(w.promo->IsDownloading());
    EXPECT_EQ(w.server.Requests(), 0);
    // The waiting run goes on by itself; the promotion isn't handed in again.
    eng::App::SetInternetReachable(true);
    ASSERT_TRUE(w.RunUntilDownloaded());
    EXPECT_TRUE(w.promo->IsDataReady());
}

TEST(PromoVideo, AServedPromotionPlaysFromTheCacheInAPictureAndFullScreen) {
    PromoWorld w;
    ASSERT_TRUE(w.promo->OnReceivePromoData(w.StandardJson()));
    ASSERT_TRUE(w.RunUntilDownloaded());

    auto* holder = eng::SceneObject::Create("PromoPicture")->Add<eng::RawImage>();
    int ends = 0;
    std::unique_ptr<services::VideoHandler> handler = w.promo->PlayVideo(holder, [&] { ++ends; });
    ASSERT_TRUE(handler);
    EXPECT_TRUE(handler->HasImage());
    handler->SetVolume(0.5f);
    handler->PlayVideo(false);
    ASSERT_TRUE(testing_support::RunUntilReal(*w.t.engine, [&] { return ends == 1; }));
    // The player sits on the object that holds the picture, which is why it is looked up there,
    // and it is gone again after Close.
    auto* player = holder->Owner().Get<eng::VideoPlayer>();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->url, w.promo->Data->VideoFileDownloaded);
    EXPECT_GE(player->FramesShown(), 2u);
    ASSERT_TRUE(player->targetTexture);
    EXPECT_EQ(player->targetTexture->Width(), 64);
    EXPECT_FALSE(handler->WasSkipped());
    handler->ShowImage(true);
    EXPECT_TRUE(holder->sprite);
    handler->Close(true, true, true);
    w.t->Frames(2);
    EXPECT_EQ(holder->Owner().Get<eng::VideoPlayer>(), nullptr);

    // Full screen: the cached file plays (the server is not asked again) under the loading screen.
    int done = 0;
    w.promo->PlayVideoFullscreen([&] { ++done; }, 0);
    w.t->Frames(2);
    EXPECT_TRUE(framework::CanvasManager::IsSystemLoadingScreenShowing());
    // Held as a Ref because the object is destroyed after playback: the Ref then tests false,
    // where a plain pointer would dangle.
    eng::Ref<eng::FullscreenVideo> full = eng::FindFirstActive<eng::FullscreenVideo>();
    ASSERT_TRUE(full);
    EXPECT_EQ(full->Player()->url, w.promo->Data->VideoFileDownloaded);
    int fullEnds = 0;
    // The finish callback also runs for a video that can't be played, so the player's own end
    // event is counted to tell the two apart.
    full->Player()->loopPointReached.Connect([&] { ++fullEnds; });
    ASSERT_TRUE(testing_support::RunUntilReal(*w.t.engine, [&] { return done == 1; }));
    EXPECT_EQ(fullEnds, 1);  // it played to its end
    EXPECT_FALSE(framework::CanvasManager::IsSystemLoadingScreenShowing());
    w.t->Frames(2);
    EXPECT_FALSE(full);
    EXPECT_EQ(w.server.Requests("/v/promo.mp4"), 1);
}

TEST(PromoVideo, UnplayableVideosAreSkippedAndFullScreenNeedsData) {
    PromoWorld w;
    {
        eng::LogCapture log;
        w.promo->PlayVideoFullscreen([] {}, 0);
        EXPECT_TRUE(log.Contains(eng::Log::Level::Warn, "No crosspromo data"));
    }
    // A text served with status 200 downloads like any other file; that it is no video comes out
    // when it is played.
    w.server.SetAnswer("/v/promo.mp4", {200, "this is no video"});
    ASSERT_TRUE(w.promo->OnReceivePromoData(w.StandardJson()));
    ASSERT_TRUE(w.RunUntilDownloaded());
    ASSERT_FALSE(w.promo->Data->VideoFileDownloaded.empty());

    auto* holder = eng::SceneObject::Create("PromoPicture")->Add<eng::RawImage>();
    int ends = 0;
    // An unplayable video still calls back once, with WasSkipped telling it from one that played,
    // so a caller waiting for the end isn't left hanging.
    auto handler = w.promo->PlayVideo(holder, [&] { ++ends; });
    handler->PlayVideo(true);
    ASSERT_TRUE(testing_support::RunUntilReal(*w.t.engine, [&] { return ends == 1; }));
    EXPECT_TRUE(handler->WasSkipped());
    EXPECT_FALSE(handler->IsPlaying());

    int done = 0;
    w.promo->PlayVideoFullscreen([&] { ++done; }, 0);
    ASSERT_TRUE(testing_support::RunUntilReal(*w.t.engine, [&] { return done == 1; }));
    EXPECT_FALSE(framework::CanvasManager::IsSystemLoadingScreenShowing());

    // The data stays but its path is empty, as after a failed download, which gives a different
    // warning from having no data.
    w.promo->Data->VideoFileDownloaded.clear();
    eng::LogCapture log;
    w.promo->PlayVideoFullscreen([&] { ++done; }, 0);
    EXPECT_TRUE(log.Contains(eng::Log::Level::Warn, "CrossPromoVideo is not downloaded"));
}

TEST(PromoVideo, AnUnsafeStateIsReportedAndShowsNothing) {
    struct Unsafe : CorvalisPromoManager {
        bool IsSafeToShow() override { return false; }
    };
    PromoWorld w;
    // A second manager with an overridden answer, given its data by hand and without a download.
    // The path leads nowhere, which doesn't matter because playback is not reached.
    auto* unsafe = eng::SceneObject::Create("Unsafe")->Add<Unsafe>();
    unsafe->Data = services::PromoData::FromJson(w.StandardJson());
    unsafe->Data->VideoFileDownloaded = "/nowhere.mp4";
    int done = 0;
    // With no wait the state is checked inside the call, so the warning is there before a frame
    // runs. With 0.5 s it may come later; 30 frames at 1/30 s make 1 s, enough to cover the wait.
    for (float wait : {0.0f, 0.5f}) {
        eng::LogCapture log;
        unsafe->PlayVideoFullscreen([&] { ++done; }, wait);
        if (wait == 0) {
            EXPECT_TRUE(log.Contains(eng::Log::Level::Warn, "Current state does not safe to show cross promo"));
        }
        w.t->Frames(30);
        EXPECT_TRUE(log.Contains(eng::Log::Level::Warn, "Current state does not safe to show cross promo"));
    }
    // A refused showing doesn't run the callback at all, unlike a video that can't be played.
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(framework::CanvasManager::IsSystemLoadingScreenShowing());
}
