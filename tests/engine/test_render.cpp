/*
 * Drives the engine through small scenes and compares the results with numbers worked out by hand.
 * The fixture tests start an engine in a temporary folder, create objects, then either ask
 * RenderWorld to build a DrawList and inspect its vertices and batches, or step the clock and
 * count particles. The sprite tests cover pictures whose pixels are made late: on first read, at
 * the end of a frame, or on a worker thread. The last test goes the whole way, from scene to
 * window to a saved image that is loaded back and sampled. Parts that need a window are skipped
 * where none can be opened.
 */
#include "TestPaths.h"
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "engine/core/SceneObject.h"
#include "engine/platform/Engine.h"
#include "engine/render/Camera2D.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/RigRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/skeleton/GhostTrail.h"
#include "engine/skeleton/Rig.h"
#include "engine/ui/PaintAhead.h"
#include "engine/ui/SdfCanvas.h"
#include "../RealTimeWait.h"
#include "../TestEngine.h"
#include "rig_fixtures.h"

namespace fs = std::filesystem;
using namespace eng;

namespace {

// Gives each test its own temporary folder and at most one engine, which does not exist until the
// test calls StartEngine. Scene objects are created after that call.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kiclash-render-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs the string's own writable buffer, and
        // mDir may only be taken from the pattern afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
        mDir = pattern;
    }
    void TearDown() override {
        // The engine goes first because its data folder lies inside mDir. Removing the folder
        // reports through ec instead of throwing, so leftovers cannot fail a test.
        mEngine.reset();
        std::error_code ec;
        fs::remove_all(mDir, ec);
    }
    // Each entry of shots pairs a frame number with the path to save that frame to. The fixed step
    // of 1/30 s is what lets tests turn frame counts into time: 30 frames are one second.
    void StartEngine(bool headless, std::vector<std::pair<uint64_t, std::string>> shots = {}) {
        EngineConfig cfg;
        cfg.headless = headless;
        cfg.fixedDelta = 1.0 / 30;
        cfg.dataFolder = (mDir / "data").string();
        cfg.assetsFolder = testing_support::AssetsDir();
        cfg.screenshots = std::move(shots);
        mEngine = std::make_unique<Engine>(cfg);
    }
    // Bounds in pixels of every vertex whose colour is exactly c.
    static SDL_FRect Extent(const DrawList& list, SDL_Color c) {
        // The limits start inverted so that the first match sets all four. With no matching vertex
        // the width comes out hugely negative, which fails a size check instead of passing as an
        // empty box.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const SDL_Vertex& v : list.Vertices())
            if (v.color.r == c.r && v.color.g == c.g && v.color.b == c.b && v.color.a == c.a) {
                x0 = std::min(x0, v.position.x);
                y0 = std::min(y0, v.position.y);
                x1 = std::max(x1, v.position.x);
                y1 = std::max(y1, v.position.y);
            }
        return {x0, y0, x1 - x0, y1 - y0};
    }
    fs::path mDir;
    std::unique_ptr<Engine> mEngine;
};

}  // namespace

TEST_F(RenderTest, CameraMapsWorldAndScreen) {
    StartEngine(true);
    SceneObject* a = SceneObject::Create("cam a");
    Camera2D* ca = a->Add<Camera2D>();
    SceneObject* b = SceneObject::Create("cam b");
    Camera2D* cb = b->Add<Camera2D>();
    // With no camera tagged, the first one created is the main one; the tag on the second then
    // outranks creation order.
    EXPECT_EQ(Camera2D::Main(), ca);
    b->SetTag("MainCamera");
    EXPECT_EQ(Camera2D::Main(), cb);

    Vec2 screen{1280, 720};
    // With a half height of 5 the screen's 720 pixels span 10 units, so one unit is 72 pixels.
    // World y points up and screen y down: (0, 5) lies 5 * 72 = 360 pixels above the centre, at y
    // = 0.
    Affine2 v = ca->ViewTransform(screen);
    EXPECT_EQ(v.Apply({0, 0}), Vec2(640, 360));
    EXPECT_EQ(v.Apply({0, 5}), Vec2(640, 0));  // orthographic size = half height
    EXPECT_EQ(v.Apply({-5, -5}), Vec2(640 - 360, 720));
    a->GetTransform().SetPosition({2, 1, -10});
    // Halving the size doubles the zoom to 720 / 5 = 144 pixels per unit. The point (2, 3.5) is
    // 2.5 units above the camera, again 360 pixels, so it lands on the top edge.
    ca->orthographicSize = 2.5f;
    v = ca->ViewTransform(screen);
    EXPECT_EQ(v.Apply({2, 1}), Vec2(640, 360));
    EXPECT_EQ(v.Apply({2, 3.5f}), Vec2(640, 0));
    Vec2 back = v.Inverse().Apply(v.Apply({-3.25f, 7.5f}));
    EXPECT_NEAR(back.x, -3.25f, 1e-4);
    EXPECT_NEAR(back.y, 7.5f, 1e-4);
    // The half width is the half height times the screen's aspect: 2.5 * 1280 / 720 is about 4.44
    // units.
    EXPECT_NEAR(ca->HalfWidth(), 2.5f * 1280 / 720, 1e-4);
    // A turned camera (a shake) turns the view the other way.
    a->GetTransform().SetPosition({0, 0, 0});
    // The camera turns a quarter turn counter-clockwise, so world up appears to the right: one
    // unit is 144 pixels, giving x = 640 + 144 and an unchanged y.
    a->GetTransform().SetEulerZ(90);
    Vec2 up = ca->ViewTransform(screen).Apply({0, 1});
    EXPECT_NEAR(up.x, 640 + 144, 1e-3);
    EXPECT_NEAR(up.y, 360, 1e-3);
    // An inactive camera loses its claim even though it still has the tag, so the untagged one
    // takes over again.
    b->SetActive(false);
    EXPECT_EQ(Camera2D::Main(), ca);
}

TEST_F(RenderTest, DrawOrderIsSortingOrderThenCreation) {
    StartEngine(true);
    const SDL_Color colors[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
    // Objects 1 and 2 share order 0 and fall back to creation order. Object 3 at -1 is drawn first
    // and object 0 at 2 last, which gives 3, 1, 2, 0.
    const int orders[] = {2, 0, 0, -1};
    for (int i = 0; i < 4; ++i) {
        auto* s = SceneObject::Create("s" + std::to_string(i))->Add<SpriteRenderer>();
        s->color = Color::RGBA8(colors[i].r, colors[i].g, colors[i].b);
        s->sortingOrder = orders[i];
    }
    // A hidden one and a faded one add nothing.
    auto* hidden = SceneObject::Create("hidden")->Add<SpriteRenderer>();
    hidden->Owner().SetActive(false);
    auto* faded = SceneObject::Create("faded")->Add<SpriteRenderer>();
    faded->SetAlpha(0);
    EXPECT_EQ(faded->GetAlpha(), 0);
    DrawList list;
    RenderWorld::Get().Build(list, nullptr, 1280, 720);
    // Each sprite has its own colour, so vertex colours reveal who was drawn when. Runs of one
    // colour count once; a sprite whose vertices were split by another's would appear twice and
    // break the comparison.
    std::vector<int> order;
    for (const SDL_Vertex& v : list.Vertices())
        for (int i = 0; i < 4; ++i)
            if (std::memcmp(&v.color, &colors[i], sizeof(SDL_Color)) == 0 && (order.empty() || order.back() != i))
                order.push_back(i);
    EXPECT_EQ(order, (std::vector<int>{3, 1, 2, 0}));
}

TEST_F(RenderTest, MaterialTintsAndFlipsSprites) {
    StartEngine(true);
    SceneObject* o = SceneObject::Create("glow");
    auto* s = o->Add<SpriteRenderer>();
    s->SetShape(SpriteRenderer::Shape::Glow, {2, 1});
    s->color = Color(1, 1, 1, 1);
    // The sprite's own colour is white, so the vertex colour shows the material alone: 0.2, 0.4
    // and 1.0 of 255 are 51, 102 and 255, and the alpha of 0.5 from _Color is 127.5, rounded to
    // 128.
    s->GetMaterial().SetColor("_EmisColor", Color(0.2f, 0.4f, 1.0f, 1));
    s->GetMaterial().SetColor("_Color", Color(1, 1, 1, 0.5f));
    s->flipX = true;
    s->additive = true;
    DrawList list;
    RenderWorld::Get().Build(list, nullptr, 1280, 720);
    ASSERT_EQ(list.Vertices().size(), 4u);
    const SDL_Vertex& v = list.Vertices()[0];
    EXPECT_EQ(v.color.r, 51);
    EXPECT_EQ(v.color.g, 102);
    EXPECT_EQ(v.color.b, 255);
    EXPECT_EQ(v.color.a, 128);
    // Flipped: the top-left corner carries the right edge of the texture.
    EXPECT_GT(v.position.x, 640);
    EXPECT_EQ(v.tex_coord.x, 0);
    ASSERT_EQ(list.Batches().size(), 1u);
    EXPECT_EQ(list.Batches()[0].blend, Blend::Additive);
}

TEST_F(RenderTest, ParticlesEmitAgeAndScale) {
    StartEngine(true);
    SceneObject* parent = SceneObject::Create("parent");
    parent->GetTransform().SetLocalScale({2, 2, 1});
    SceneObject* o = SceneObject::Create("sparks", parent);
    auto* p = o->Add<ParticleEmitter>();
    // No steady emission, so every count below comes from the bursts or from Emit.
    p->rateOverTime = 0;
    p->bursts = {{0.0f, 50}, {0.5f, 20}};
    p->duration = 1;
    p->looping = false;
    p->startLifetime = 0.4f;
    p->startSpeed = 0;
    p->startSize = 1;
    // The cap counts living particles only. At the second burst the first 50 have already died; if
    // they still held their places, only 10 of the 20 new ones would fit.
    p->maxParticles = 60;
    p->Simulate(0.1f);
    EXPECT_EQ(p->ParticleCount(), 50u);
    p->Simulate(0.45f);  // the first ones die at 0.4; the second burst is capped by maxParticles
    EXPECT_EQ(p->ParticleCount(), 20u);
    // The clock reaches 1.05 s. The second burst was born at 0.5 s and died at 0.9 s, and the
    // duration of 1 s is over.
    p->Simulate(0.5f);
    EXPECT_EQ(p->ParticleCount(), 0u);
    EXPECT_FALSE(p->IsPlaying());  // not looping: done after its duration

    // Simulation speed doubles the clock; Stop keeps the live ones, Stop(true) clears.
    p->looping = true;
    // At double speed the 0.01 s step is 0.02 s of particle time, enough for the burst at 0. After
    // the next step the clock stands at 0.42 s, past the lifetime of 0.4 s but short of the burst
    // at 0.5 s.
    p->simulationSpeed = 2;
    p->Play();
    p->Simulate(0.01f);
    EXPECT_EQ(p->ParticleCount(), 50u);
    p->Simulate(0.2f);  // 0.4 s of particle time
    EXPECT_EQ(p->ParticleCount(), 0u);
    p->Emit(5);
    // The next step moves the particle clock from 0.42 s to 0.52 s, across the time of the second
    // burst. A count of 5 instead of 25 shows that Stop holds bursts back while living particles
    // go on ageing.
    p->Stop();
    p->Simulate(0.05f);
    EXPECT_EQ(p->ParticleCount(), 5u);
    p->Stop(true);
    EXPECT_EQ(p->ParticleCount(), 0u);

    // Hierarchy scaling: the parent's scale of 2 doubles the drawn size.
    p->simulationSpeed = 1;
    // A pure red tint lets Extent pick out the particle's vertices by exact colour.
    p->GetMaterial().SetColor("_EmisColor", Color(1, 0, 0, 1));
    p->Emit(1);
    DrawList list;
    RenderWorld::Get().Build(list, nullptr, 720, 720);
    // Measured before the second Build, because both builds use the same list. No time passes
    // between them, so only the scaling flag can change the size.
    SDL_FRect local = Extent(list, {255, 0, 0, 255});
    p->hierarchyScaling = true;
    RenderWorld::Get().Build(list, nullptr, 720, 720);
    SDL_FRect scaled = Extent(list, {255, 0, 0, 255});
    EXPECT_NEAR(local.w, 72, 1e-3);  // 1 unit at 72 pixels per unit
    EXPECT_NEAR(scaled.w, 144, 1e-3);
}

TEST_F(RenderTest, ParticlesRunOnTheGameClockHeadless) {
    StartEngine(true);
    auto* p = SceneObject::Create("aura")->Add<ParticleEmitter>();
    p->rateOverTime = 30;
    // Longer than the whole test, so nothing dies and the living count equals the number emitted.
    p->startLifetime = 10;
    mEngine->Frames(31);  // started in the first frame; one second of emission
    EXPECT_NEAR(double(p->ParticleCount()), 30.0, 1.0);
    mEngine->GetRuntime().time.scale = 0;
    size_t before = p->ParticleCount();
    mEngine->Frames(10);
    EXPECT_EQ(p->ParticleCount(), before);  // paused with the game
}

// The windowed scene: two stick fighters (one mirrored, another skin, with an after-image),
// an aura glow, a ki ball and particles, drawn for 30 frames and saved.
TEST(GeneratedSprite, PaintsOnceWhenItsPixelsAreFirstNeeded) {
    int painted = 0;
    auto draw = [&painted](ui::SdfCanvas& p) {
        ++painted;
        p.Fill([](float x, float y) { return ui::Circle(x, y, 16, 16, 12); }, Color(1, 0.5f, 0, 1));
    };
    // The last argument is the border. Size and border are given up front, so layout can use them
    // without causing the drawing to run.
    std::unique_ptr<Sprite> later = ui::SdfCanvas::Later(32, 32, draw, 6);
    EXPECT_EQ(later->Width(), 32);
    EXPECT_EQ(later->Height(), 32);
    EXPECT_EQ(later->border[0], 6) << "the nine-slice border is known before painting";
    EXPECT_TRUE(later->IsPaintPending());
    EXPECT_EQ(painted, 0);

    ui::SdfCanvas now(32, 32);
    draw(now);
    std::unique_ptr<Sprite> made = now.Make(6);
    // Drawing onto the canvas directly has already raised the counter to 1. Resetting it means the
    // final count covers the late sprite alone.
    painted = 0;
    // Reading through a const reference has to trigger the painting too, since code that only
    // reads a sprite may hold it this way.
    const Sprite& constView = *later;
    EXPECT_EQ(constView.Pixels(), made->Pixels()) << "same picture as painting at once";
    EXPECT_FALSE(later->IsPaintPending());
    later->Pixels()[0] = 7;  // a later change is kept, not painted over
    EXPECT_EQ(later->Pixels()[0], 7);
    EXPECT_EQ(painted, 1);
}

TEST(GeneratedSprite, TakesTheMadePictureOnFirstNeedAndRefusesOneOfAnotherSize) {
    auto make = [](int w, int h) {
        auto s = std::make_unique<Sprite>(w, h);
        // An 8 by 4 picture has 128 bytes, all different under this pattern, so shifted or swapped
        // pixels would show in the comparison.
        for (size_t i = 0; i < s->Pixels().size(); ++i) s->Pixels()[i] = uint8_t(i % 251);
        return s;
    };
    int made = 0;
    std::unique_ptr<Sprite> later = Sprite::Later(8, 4, [&] {
        ++made;
        return make(8, 4);
    });
    EXPECT_TRUE(later->IsPaintPending());
    EXPECT_EQ(made, 0);
    EXPECT_EQ(later->Pixels(), make(8, 4)->Pixels());
    // A second read must use the stored pixels and not call the maker again.
    later->Pixels();
    EXPECT_EQ(made, 1);

    // A picture made at another size would be read past its end: it is left clear instead.
    std::unique_ptr<Sprite> wrong = Sprite::Later(8, 4, [&] { return make(4, 4); });
    EXPECT_EQ(wrong->Pixels(), std::vector<uint8_t>(8 * 4 * 4, 0));
    // A maker that returns null is treated like one of the wrong size: the sprite keeps its own
    // size and stays clear, here 2 * 2 * 4 = 16 zero bytes.
    std::unique_ptr<Sprite> none = Sprite::Later(2, 2, [] { return std::unique_ptr<Sprite>(); });
    EXPECT_EQ(none->Pixels(), std::vector<uint8_t>(2 * 2 * 4, 0));
}

// Pictures queued to be painted ahead: in a window they are painted (and made into textures) at
// the ends of frames after the first few, headless never.
TEST(GeneratedSprite, PaintedAheadInAWindowAndNeverHeadless) {
    auto later = [] {
        return ui::SdfCanvas::Later(16, 16, [](ui::SdfCanvas& p) {
            p.Fill([](float x, float y) { return ui::Circle(x, y, 8, 8, 6); }, Color(1, 1, 1, 1));
        });
    };
    {
        // The block ends this engine before the windowed one below starts.
        testing_support::TestEngine headless;
        std::unique_ptr<Sprite> s = later();
        ui::PaintAhead(s.get());
        headless->Frames(10);
        EXPECT_TRUE(s->IsPaintPending());
        // Headless, the request is not even queued: nothing is waiting, and the sprite stays
        // pending until its pixels are read.
        EXPECT_EQ(ui::PaintAheadPending(), 0u);
    }
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    testing_support::TestEngine window(testing_support::AsConfigured{}, testing_support::WindowConfig("paint ahead"));
    // An engine asked for a window can still come up headless, so having a display is not enough.
    if (window->IsHeadless()) GTEST_SKIP() << "no window";
    std::vector<std::unique_ptr<Sprite>> sprites;
    for (int i = 0; i < 3; ++i) sprites.push_back(later());
    for (auto& s : sprites) ui::PaintAhead(s.get());
    EXPECT_EQ(ui::PaintAheadPending(), 3u);
    window->Frames(2);  // the first frames show what is on screen already
    EXPECT_TRUE(sprites[0]->IsPaintPending());
    // By the end of the fifth frame all three must be done, without anyone having read their
    // pixels.
    window->Frames(3);
    for (auto& s : sprites) EXPECT_FALSE(s->IsPaintPending());
    EXPECT_EQ(ui::PaintAheadPending(), 0u);
}

// Pictures whose drawing may run off the main thread: painted ahead in a window, they are drawn
// on a worker and come out exactly as drawn on the main thread (headless, or when needed before
// the worker got to them). A drawing that shows other pictures gets copies of their pixels (an
// empty one for a picture gone); a picture destroyed while it waits for its worker is dropped.
TEST(GeneratedSprite, DrawnOffTheMainThreadAsOnIt) {
    // Captures nothing, so the same drawing can run on several threads at once without sharing
    // state.
    auto shapes = [](ui::SdfCanvas& p) {
        p.Fill([](float x, float y) { return ui::Circle(x, y, 20, 12, 9); }, Color(1, 0.5f, 0.2f, 0.9f));
        p.Layer([](float x, float y) { return ui::RoundBox(x, y, 30, 20, 10, 6, 3); },
                [](float u, float v, float) { return Color(u, v, 1, 0.7f); });
    };
    // The reference picture is drawn at once on this thread, before any engine exists. The pixels
    // are copied out because the temporary sprite dies at the end of the statement.
    const std::vector<uint8_t> expected = ui::SdfCanvas::Later(48, 32, shapes)->Pixels();
    // A distance below zero means inside the shape, so a constant -1 makes Fill cover the whole
    // canvas.
    auto everywhere = [](ui::SdfCanvas&) { return [](float, float) { return -1.0f; }; };
    // Paints the whole picture in the colour of the first pixel of the picture it reads (red
    // when that one is gone), and notes the thread it ran on.
    auto copyOf = [everywhere](std::thread::id* ranOn) {
        return [everywhere, ranOn](ui::SdfCanvas& p, const std::vector<ui::PixelsCopy>& read) {
            *ranOn = std::this_thread::get_id();
            // A destroyed source still has its entry in the list, with a width of 0. The width
            // must therefore be tested before the pixels are touched.
            const ui::PixelsCopy& c = read.at(0);
            Color col = c.w > 0 ? Color::RGBA8(c.rgba[0], c.rgba[1], c.rgba[2], c.rgba[3]) : Color(1, 0, 0, 1);
            p.Fill(everywhere(p), col);
        };
    };
    // This source is itself painted late, so a reader gets green only if the source is painted
    // before its pixels are copied.
    auto green = [everywhere] {
        return ui::SdfCanvas::Later(4, 4, [everywhere](ui::SdfCanvas& p) { p.Fill(everywhere(p), Color(0, 1, 0, 1)); });
    };
    auto firstPixel = [](Sprite& s) {
        const auto& px = s.Pixels();
        return std::vector<uint8_t>(px.begin(), px.begin() + 4);
    };
    const std::vector<uint8_t> kGreen{0, 255, 0, 255}, kRed{255, 0, 0, 255};
    {
        testing_support::TestEngine headless;
        EXPECT_EQ(ui::LaterOffThread(48, 32, shapes)->Pixels(), expected);
        std::unique_ptr<Sprite> source = green();
        std::thread::id ranOn;
        std::unique_ptr<Sprite> reader = ui::LaterOffThread(8, 8, copyOf(&ranOn), 0, {source.get()});
        EXPECT_EQ(firstPixel(*reader), kGreen);
        EXPECT_EQ(ranOn, std::this_thread::get_id());
    }
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    testing_support::TestEngine window(testing_support::AsConfigured{}, testing_support::WindowConfig("off thread"));
    if (window->IsHeadless()) GTEST_SKIP() << "no window";
    std::vector<std::unique_ptr<Sprite>> pictures;
    for (int i = 0; i < 4; ++i) pictures.push_back(ui::LaterOffThread(48, 32, shapes));
    std::unique_ptr<Sprite> source = green(), gone = green();
    std::thread::id ranOn, goneRanOn;
    std::unique_ptr<Sprite> reader = ui::LaterOffThread(8, 8, copyOf(&ranOn), 0, {source.get()});
    std::unique_ptr<Sprite> orphan = ui::LaterOffThread(8, 8, copyOf(&goneRanOn), 0, {gone.get()});
    std::unique_ptr<Sprite> dropped = ui::LaterOffThread(48, 32, shapes);
    // Destroyed after orphan was told to read it but before orphan is drawn, so the drawing must
    // see an empty copy and turn red.
    gone.reset();
    for (auto& s : pictures) ui::PaintAhead(s.get());
    for (Sprite* s : {reader.get(), orphan.get(), dropped.get()}) ui::PaintAhead(s);
    // Destroyed while queued. The queue must forget it, or the wait below would never see the
    // pending count reach zero.
    dropped.reset();
    // Workers run in real time, not on the engine's fixed step, so the wait is for a condition and
    // not for a number of frames.
    ASSERT_TRUE(testing_support::RunUntilReal(*window, [] { return ui::PaintAheadPending() == 0; }));
    for (auto& s : pictures) {
        // Checked before Pixels is called, since that call would paint a pending picture here and
        // hide a worker that never ran.
        EXPECT_FALSE(s->IsPaintPending());
        EXPECT_EQ(s->Pixels(), expected);
    }
    EXPECT_EQ(firstPixel(*reader), kGreen);
    // Had the reader still been pending, firstPixel above would have painted it on this thread and
    // ranOn would be equal.
    EXPECT_NE(ranOn, std::this_thread::get_id()) << "painted ahead, the drawing runs on a worker";
    EXPECT_EQ(firstPixel(*orphan), kRed);
}

TEST_F(RenderTest, WindowedSceneScreenshot) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    // A display variable may be set without a working display, so video is tried first and closed
    // again, leaving the engine to start it itself.
    if (SDL_VideoInit(nullptr) != 0) GTEST_SKIP() << "no video: " << SDL_GetError();
    SDL_VideoQuit();
    std::string shot = (mDir / "scene.png").string();
    StartEngine(false, {{30, shot}});
    if (mEngine->IsHeadless()) GTEST_SKIP() << "no window";

    auto cam = SceneObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    auto* camera = cam->Add<Camera2D>();
    // Half of the visible height: with the camera at y = 1.6 the view runs from -0.6 to 3.8.
    camera->orthographicSize = 2.2f;
    camera->backgroundColor = Color::Hex(0x1b1242);
    camera->backgroundBottomColor = Color::Hex(0x3d6fb8);
    cam->GetTransform().SetPosition({0, 1.6f, -10});

    // Scenery: distant hills, the ground and a rim of light.
    auto* hills = SceneObject::Create("hills")->Add<SpriteRenderer>();
    hills->SetShape(SpriteRenderer::Shape::Circle, {9, 2.4f});
    hills->color = Color::Hex(0x283c6e);
    hills->shade = 0.5f;
    // Layers from back to front: hills -20, ground -10, rim -9, auras 1, embers 2, fighters 5,
    // halo and ring 10, core 11, sparks 12.
    hills->sortingOrder = -20;
    hills->GetTransform().SetPosition({-2.5f, 0.1f, 0});
    auto* ground = SceneObject::Create("ground")->Add<SpriteRenderer>();
    ground->SetShape(SpriteRenderer::Shape::Box, {12, 1.2f});
    ground->color = Color::Hex(0x3b2a22);
    ground->shade = 0.8f;
    ground->outline = Color::Hex(0x120a06);
    ground->outlineWidth = 2;
    ground->sortingOrder = -10;
    ground->GetTransform().SetPosition({0, -0.6f, 0});
    auto* rim = SceneObject::Create("rim")->Add<SpriteRenderer>();
    rim->SetShape(SpriteRenderer::Shape::Gradient, {12, 0.25f});
    rim->color = Color(1.0f, 0.8f, 0.5f, 0.35f);
    rim->additive = true;
    rim->sortingOrder = -9;
    rim->GetTransform().SetPosition({0, -0.1f, 0});

    auto data = SkeletonData::FromJsonText(rigtest::FighterRigJson());
    ASSERT_TRUE(data);
    // Builds root, BODY, then rig and aura side by side under BODY. Mirroring is a negative x
    // scale on BODY, so it flips both children while the root keeps only the position.
    auto makeFighter = [&](const char* name, float x, bool mirrored, const char* skin) {
        SceneObject* root = SceneObject::Create(name);
        root->GetTransform().SetPosition({x, 0, 0});
        SceneObject* body = root->CreateChild("BODY");
        body->GetTransform().SetLocalScale({mirrored ? -1.0f : 1.0f, 1, 1});
        SceneObject* rigObj = body->CreateChild("rig");
        Rig* rig = rigObj->Add<Rig>();
        // EXPECT is used because a failed ASSERT returns without a value, which does not compile
        // in a lambda that returns a Rig.
        EXPECT_TRUE(rig->SetData(data));
        // The skeleton comes from the data, so the skin can only be chosen after SetData.
        rig->GetSkeleton()->SetSkin(skin);
        rigObj->Add<RigRenderer>()->sortingOrder = 5;
        // Aura behind.
        auto* aura = body->CreateChild("aura")->Add<SpriteRenderer>();
        aura->SetShape(SpriteRenderer::Shape::Glow, {2.2f, 3.0f});
        aura->GetTransform().SetLocalPosition({0, 1.0f, 0});
        aura->additive = true;
        aura->sortingOrder = 1;
        return rig;
    };
    Rig* hero = makeFighter("hero", -1.3f, false, "");
    Rig* rival = makeFighter("rival", 1.4f, true, "crimson");
    hero->SetAnimation(0, "punch", true);
    rival->SetAnimation(0, "idle", true);
    // The aura is a sibling of the rig, so the path goes up to BODY and down again by name.
    hero->Owner().GetTransform().Parent()->Object().GetTransform().Find("aura")->Object().Get<SpriteRenderer>()->color =
        Color(0.3f, 0.65f, 1.0f, 0.55f);
    rival->Owner().GetTransform().Parent()->Object().GetTransform().Find("aura")->Object().Get<SpriteRenderer>()->color =
        Color(1.0f, 0.3f, 0.35f, 0.45f);
    auto* trail = hero->Owner().Add<GhostTrail>();
    trail->ghostingEnabled = true;
    // Two fixed steps, so several after-images are due within the 31 frames.
    trail->spawnInterval = 1.0f / 15;
    trail->maximumGhosts = 6;
    trail->fadeSpeed = 6;
    trail->color = Color(0.3f, 0.7f, 1.0f, 0.6f);

    // A ki ball on the hero's fist with a spray of sparks.
    SceneObject* fist = hero->FollowBone("fore_front");
    // Checks that the bone yields a follower. The ball below has no parent and stays at its fixed
    // position while the arm moves.
    ASSERT_NE(fist, nullptr);
    SceneObject* ball = SceneObject::Create("ki ball");
    ball->GetTransform().SetPosition({0.2f, 1.45f, 0});
    auto* core = ball->Add<SpriteRenderer>();
    core->SetShape(SpriteRenderer::Shape::SoftCircle, {0.32f, 0.32f});
    core->color = Color(0.85f, 0.95f, 1.0f, 1);
    core->additive = true;
    core->sortingOrder = 11;
    auto* halo = ball->CreateChild("halo")->Add<SpriteRenderer>();
    halo->SetShape(SpriteRenderer::Shape::Glow, {1.3f, 1.3f});
    halo->color = Color(0.25f, 0.6f, 1.0f, 0.9f);
    halo->additive = true;
    halo->sortingOrder = 10;
    auto* ring = ball->CreateChild("ring")->Add<SpriteRenderer>();
    ring->SetShape(SpriteRenderer::Shape::Ring, {0.8f, 0.8f});
    ring->color = Color(0.6f, 0.85f, 1.0f, 0.6f);
    ring->additive = true;
    ring->sortingOrder = 10;
    auto* sparks = ball->Add<ParticleEmitter>();
    // At 90 per second and a lifetime of at least 0.25 s, about 22 or more are alive once emission
    // has settled, well above the 10 required below.
    sparks->rateOverTime = 90;
    sparks->startLifetime = MinMax(0.25f, 0.6f);
    sparks->startSpeed = MinMax(1.0f, 3.0f);
    sparks->startSize = MinMax(0.05f, 0.12f);
    sparks->emitShape = ParticleEmitter::EmitShape::Circle;
    sparks->radius = 0.12f;
    sparks->look = ParticleEmitter::Look::Spark;
    sparks->stretch = 0.08f;
    sparks->worldSpace = true;
    sparks->startColor = Color(0.6f, 0.85f, 1.0f, 1);
    sparks->colorOverLifetimeEnabled = true;
    sparks->colorOverLifetime = Gradient::Between(Color(1, 1, 1, 1), Color(0.2f, 0.4f, 1.0f, 0));
    sparks->sortingOrder = 12;
    // Rising embers around the rival.
    auto* embers = SceneObject::Create("embers")->Add<ParticleEmitter>();
    embers->GetTransform().SetPosition({1.4f, 0.1f, 0});
    embers->rateOverTime = 40;
    embers->emitShape = ParticleEmitter::EmitShape::Circle;
    embers->radius = 0.7f;
    embers->direction = 90;
    embers->spread = 60;
    embers->startSpeed = MinMax(0.6f, 1.4f);
    embers->startLifetime = MinMax(0.6f, 1.2f);
    embers->startSize = MinMax(0.08f, 0.2f);
    embers->startColor = Color(1.0f, 0.55f, 0.3f, 0.9f);
    // Positive y is up, so this pull speeds the embers upward.
    embers->gravity = {0, 0.8f};
    embers->sizeOverLifetimeEnabled = true;
    embers->sizeStart = 1;
    embers->sizeEnd = 0.2f;
    embers->sortingOrder = 2;

    // One frame more than the screenshot's number, so that frame has been finished and saved. It
    // is also a little over one second of animation.
    mEngine->Frames(31);
    ASSERT_TRUE(fs::exists(shot));
    EXPECT_GT(hero->State()->GetCurrent(0)->trackTime, 0.5f);
    EXPECT_GT(sparks->ParticleCount(), 10u);
    EXPECT_GT(trail->LiveCount(), 0);

    SDL_Surface* img = IMG_Load(shot.c_str());
    ASSERT_NE(img, nullptr) << IMG_GetError();
    // RGBA32 fixes the byte order as red, green, blue, alpha on every machine and for any kind of
    // PNG, which the indexing below relies on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(img);
    ASSERT_NE(rgba, nullptr);
    std::set<uint32_t> colours;
    const auto* px = static_cast<const uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; y += 3)
        for (int x = 0; x < rgba->w; x += 3) {
            // Rows are stepped by pitch because a surface may pad them beyond w * 4 bytes. Taking
            // every third pixel both ways samples about a ninth of the image.
            const uint8_t* p = px + y * rgba->pitch + x * 4;
            colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        }
    SDL_FreeSurface(rgba);
    EXPECT_GT(colours.size(), 200u) << "the screenshot is nearly one flat colour";
    // TearDown deletes the folder with the screenshot in it, so a copy is made for anyone who
    // wants to look at the picture.
    if (const char* keep = std::getenv("KICLASH_KEEP_SCREENSHOT")) fs::copy_file(shot, keep, fs::copy_options::overwrite_existing);
}
