// Windowed interface tests (under xvfb-run); skipped when no display can be opened.
#include "TestPaths.h"
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "UiTestSupport.h"
#include "engine/core/Json.h"
#include "engine/platform/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "framework/DemoScreen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/audio/Audio.h"
#include "engine/ui/Graphic.h"
#include "engine/core/Runtime.h"
#include "engine/ui/UIBuilder.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"

namespace {

std::string ShotPath(const std::string& name) {
    const char* keep = std::getenv("KICLASH_SHOT_DIR");
    std::string dir = keep ? keep : std::string(testing_support::BinaryDir()) + "/screenshots";
    std::filesystem::create_directories(dir);
    return dir + "/" + name;
}

void PushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = 0;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = 0;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    }
    SDL_PushEvent(&e);
}

bool HaveDisplay() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

// A column that counts its layouts.
class CountedColumn : public eng::VerticalLayoutGroup {
public:
    int layouts = 0;
    void ApplyLayout() override {
        ++layouts;
        VerticalLayoutGroup::ApplyLayout();
    }
};

// Grows a rectangle at the end of the frame, after the late-frame layout.
class GrowAtEndOfFrame : public eng::Component {
public:
    eng::RectTransform* target = nullptr;
    void Grow() { StartRoutine(Run()); }

private:
    eng::Routine Run() {
        co_await eng::EndOfFrame{};
        target->SetSizeDelta({100, 100});
    }
};

}  // namespace

TEST(UiWindow, InjectedMouseClickRunsTheButtonAndScreenshots) {
    if (!HaveDisplay()) GTEST_SKIP() << "no display";
    uitest::EngineHolder eng(false, 1280, 720);
    if (eng->IsHeadless()) GTEST_SKIP() << "no display";
    framework::BuildDemoScreen(true);
    eng->Frames(2);
    eng::SceneObject* demo = nullptr;
    eng::Runtime::Current().SceneList().ForEachLoadedObject([&](eng::SceneObject& o) {
        if (!demo && o.Name() == "Demo") demo = &o;
    });
    ASSERT_NE(demo, nullptr);
    eng::ui::Node buy = eng::ui::Node::Wrap(demo).Find("Shop/Buy");
    ASSERT_TRUE(buy);
    int clicks = 0;
    buy.Get<eng::Button>()->OnClick.Connect([&] { ++clicks; });
    eng::Rect r = buy.Rect()->WorldRect();
    int x = int(r.x + r.w / 2), y = int(720 - (r.y + r.h / 2));
    // Other window tests share the X display and can take the focus between the press and
    // the release, which rightly cancels the press; try the click again when that happens.
    for (int attempt = 0; attempt < 5 && clicks == 0; ++attempt) {
        PushMouse(SDL_MOUSEMOTION, x, y);
        eng->Frame();
        PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
        eng->Frame();
        // The top-most graphic under the pointer belongs to the button.
        auto* hit = eng::UISystem::Get().Events().Raycast({float(x), float(720 - y)});
        ASSERT_NE(hit, nullptr);
        EXPECT_TRUE(hit->Owner().GetTransform().IsChildOf(buy.Rect()) || &hit->Owner() == buy.Object());
        EXPECT_EQ(clicks, 0);
        if (attempt == 0) {
            ASSERT_TRUE(eng->GetWindow()->SaveScreenshot(ShotPath("button_pressed.png")));
        }
        PushMouse(SDL_MOUSEBUTTONUP, x, y);
        eng->Frame();
    }
    EXPECT_EQ(clicks, 1);
    auto* gold = eng::ui::Node::Wrap(demo).Find("TopBar/Wallet/Gold/Amount").Get<eng::Text>();
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->GetText(), "12,420");
    eng->Frame();
    EXPECT_TRUE(eng->GetWindow()->SaveScreenshot(ShotPath("demo_screen.png")));
}

TEST(UiWindow, AudioOpensOrFallsBackWithoutStopping) {
    if (!HaveDisplay()) GTEST_SKIP() << "no display";
    uitest::EngineHolder eng(false, 640, 360);
    if (eng->IsHeadless()) GTEST_SKIP() << "no display";
    eng::Audio& audio = eng::Audio::Get();
    std::string backend = audio.Backend().Name();
    EXPECT_TRUE(backend == "mixer" || backend == "null") << backend;
    int voice = audio.PlayOneShot(eng::Audio::Clip("click"), 0.5f, 1.2f);
    if (backend == "mixer") {
        EXPECT_GE(voice, 0);
    }
    // A theme's voice plays at once and sounds once its samples come from the worker thread;
    // pausing it while it waits holds.
    eng::AudioClip* theme = eng::Audio::Clip("music_menu");
    ASSERT_NE(theme, nullptr);
    audio.PlayMusic(theme);
    EXPECT_EQ(audio.CurrentMusic(), theme);
    audio.PauseMusic();
    if (backend == "mixer") {
        for (int i = 0; i < 600 && !theme->Ready(); ++i) {
            SDL_Delay(5);
            eng->Frame();
        }
        EXPECT_TRUE(theme->Ready());
        EXPECT_GT(theme->samples.size(), size_t(theme->sampleRate));
    }
    eng->Frames(2);
    audio.ResumeMusic();
    eng->Frames(3);
    EXPECT_EQ(audio.CurrentMusic(), theme);
    audio.StopMusic();
    // A theme dropped while it is being synthesised stops its worker.
    auto early = eng::AudioClip::Deferred(eng::Json::parse(R"({"loop":true,"bpm":120,
        "tracks":[{"wave":"sine","notes":"C4:64"}]})"), 32, true);
    EXPECT_FALSE(early->Prepare());
    early.reset();
}

// The window lays out once a frame (the late frame's pass); the draw pass lays out again only
// when something changed after it, so what is drawn is always laid out.
TEST(UiWindow, LaysOutOnceAFrameAndAgainOnlyAfterALateChange) {
    if (!HaveDisplay()) GTEST_SKIP() << "no display";
    uitest::EngineHolder eng(false, 640, 360);
    if (eng->IsHeadless()) GTEST_SKIP() << "no display";
    eng::Canvas* canvas = eng::Canvas::Create("C");
    auto* column = eng::RectTransform::Create("Column", &canvas->GetTransform());
    column->SetSizeDelta({200, 400});
    auto* counted = column->Object().Add<CountedColumn>();
    auto* first = eng::RectTransform::Create("First", column);
    first->SetSizeDelta({100, 40});
    auto* second = eng::RectTransform::Create("Second", column);
    second->SetSizeDelta({100, 40});
    auto* grower = column->Object().Add<GrowAtEndOfFrame>();
    grower->target = first;
    eng->Frames(3);
    EXPECT_NEAR(second->AnchoredPosition().y, -40 - 20, 1e-3);  // under the first, pivot centred

    counted->layouts = 0;
    eng->Frames(10);
    EXPECT_EQ(counted->layouts, 10);

    grower->Grow();
    counted->layouts = 0;
    eng->Frame();  // grows after the late frame: laid out again before drawing
    EXPECT_EQ(counted->layouts, 2);
    EXPECT_NEAR(second->AnchoredPosition().y, -100 - 20, 1e-3);
    counted->layouts = 0;
    eng->Frame();
    EXPECT_EQ(counted->layouts, 1);

    second->Object().SetActive(false);  // shown and hidden objects count as changes too
    EXPECT_FALSE(eng::UISystem::Get().LayoutCurrent());
}
