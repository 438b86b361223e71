// The small scene helpers: keep across scenes, panel switch, frame-time read-out, picture
// sequences, image fit, pinned axes and the registry of invocable operations.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "../engine/UiTestSupport.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIBuilder.h"
#include "framework/ConsistentPosition.h"
#include "framework/FPSDisplay.h"
#include "framework/ImageAutoFit.h"
#include "framework/KeepAcrossScenes.h"
#include "framework/ReflectionHelper.h"
#include "framework/SwitchPanels.h"
#include "framework/UISpriteAnimation.h"

namespace {

// gtest builds a new fixture object for each test, so each one starts with its own engine and
// canvas. The member order matters: eng must be up before root creates its canvas. The destructor
// body runs while eng is still alive and sets the time scale back to 1, even when a failed ASSERT
// left the test early with time stopped.
struct SceneHelpers : ::testing::Test {
    uitest::EngineHolder eng{true, 1920, 1080};
    eng::ui::Node root = eng::ui::Node::Wrap(eng::Canvas::Create("Canvas")->Owner());
    ~SceneHelpers() override { eng::Time::SetScale(1); }

    // The unique_ptr hands the sprite over to Register, so callers hold a plain pointer they must
    // not delete. The tests use different names, which keeps their registrations apart.
    static eng::Sprite* MakeSprite(const std::string& name, int w, int h) {
        return eng::Sprite::Register("test_" + name, std::make_unique<eng::Sprite>(w, h));
    }
};

}  // namespace

TEST_F(SceneHelpers, SpriteSequenceStepsEveryTenthOfASecondByDefaultAndHoldsWhenPaused) {
    std::vector<eng::Ref<eng::Sprite>> pictures = {MakeSprite("a", 4, 4), MakeSprite("b", 4, 4), MakeSprite("c", 4, 4)};
    eng::ui::Node n = root.Child("Spinner");
    eng::Image* image = n.AddImage();
    n.Object()->SetActive(false);  // as a template: fields set before the component wakes
    auto* anim = n.Object()->Add<framework::UISpriteAnimation>();
    anim->SpriteList = pictures;
    n.Object()->SetActive(true);
    EXPECT_FLOAT_EQ(anim->SwapDelay, 0.1f);  // 0 means a tenth of a second

    int changes = 0;
    eng->Frame();
    eng::Sprite* last = image->sprite.Get();
    ASSERT_NE(last, nullptr);
    // At 30 frames per second, 60 frames make the two seconds.
    for (int i = 0; i < 60; ++i) {  // two seconds
        eng->Frame();
        eng::Sprite* now = image->sprite.Get();
        if (now != last) {
            // Always the next picture of the list.
            int from = -1, to = -1;
            // Turns both pictures into list positions. A picture outside the list leaves its index
            // at -1, and since (from + 1) % 3 never goes below 0, an unknown new picture fails the
            // check.
            for (int k = 0; k < 3; ++k) {
                if (pictures[size_t(k)].Get() == last) from = k;
                if (pictures[size_t(k)].Get() == now) to = k;
            }
            // The modulo covers the wrap: after position 2 the expected one is (2 + 1) % 3 = 0.
            EXPECT_EQ(to, (from + 1) % 3);
            ++changes;
        }
        last = now;
    }
    // 2 s at 0.1 s a picture gives 20 changes; the tolerance of one allows for where the first and
    // last intervals fall against the frames.
    EXPECT_NEAR(changes, 20, 1);

    eng::Time::SetScale(0);
    eng->Frames(10);
    EXPECT_EQ(image->sprite.Get(), last);
}

TEST_F(SceneHelpers, SpriteSequenceOfOnePictureNeverChangesAndAnEmptyOneIsHarmless) {
    eng::Sprite* only = MakeSprite("only", 4, 4);
    eng::ui::Node one = root.Child("One");
    eng::Image* image = one.AddImage();
    one.Object()->SetActive(false);
    auto* anim = one.Object()->Add<framework::UISpriteAnimation>();
    anim->SpriteList = {only};
    // 20 frames last about 0.67 s, some 13 delays of 0.05 s, so the sequence has had many chances
    // to step and the index must still be 0.
    anim->SwapDelay = 0.05f;
    one.Object()->SetActive(true);  // awake now: shows the first picture
    EXPECT_EQ(image->sprite.Get(), only);
    eng->Frames(20);
    EXPECT_EQ(image->sprite.Get(), only);
    EXPECT_EQ(anim->CurrentIndex(), 0);

    eng::ui::Node none = root.Child("None");
    none.AddImage();
    // Added to an active object with no pictures and no delay set. There is nothing to compare:
    // the test passes if the five frames run through.
    none.Object()->Add<framework::UISpriteAnimation>();
    eng->Frames(5);
}

// The expected factor is the larger of the two aspect ratios divided by the smaller. A 100x50
// picture (2:1) in a 400x100 rectangle (4:1) gives 4 / 2 = 2, and in a 100x100 one (1:1) it gives
// 2 / 1 = 2; equal ratios give 1.
TEST_F(SceneHelpers, ImageFitCoversItsRectangle) {
    struct Case {
        int pw, ph;
        eng::Vec2 rect;
        float factor;
    } cases[] = {{64, 64, {200, 100}, 2}, {64, 64, {100, 100}, 1}, {100, 50, {100, 100}, 2}, {100, 50, {400, 100}, 2}};
    int k = 0;
    for (const Case& c : cases) {
        eng::ui::Node n = root.Child("Fit" + std::to_string(k));
        // k goes up here, after the node name was made from it, so node and sprite of a case share
        // the same number.
        n.Size(c.rect).AddImage()->SetSprite(MakeSprite("fit" + std::to_string(k++), c.pw, c.ph));
        // A starting scale other than 1 shows that the factor multiplies what is there: 1.5
        // becomes 3 for a factor of 2. z starts at 1 and so ends as the factor itself.
        n.Object()->GetTransform().SetLocalScale({1.5f, 1.5f, 1});
        auto* fit = n.Object()->Add<framework::ImageAutoFit>();
        fit->AutoDestroy = true;
        eng->Frame();
        EXPECT_FLOAT_EQ(n.Object()->GetTransform().LocalScale().x, 1.5f * c.factor) << c.pw << "x" << c.ph;
        EXPECT_FLOAT_EQ(n.Object()->GetTransform().LocalScale().z, c.factor);
        // With AutoDestroy set, the component has done its work and removed itself within one
        // frame.
        EXPECT_EQ(n.Object()->Get<framework::ImageAutoFit>(), nullptr);
    }
    // No picture: left alone.
    eng::ui::Node blank = root.Child("Blank");
    blank.Size({200, 100}).AddImage();
    blank.Object()->Add<framework::ImageAutoFit>();
    eng->Frame();
    EXPECT_EQ(blank.Object()->GetTransform().LocalScale(), eng::Vec3(1, 1, 1));
    // The component is still on the object after a frame in which it had no picture to fit.
    EXPECT_NE(blank.Object()->Get<framework::ImageAutoFit>(), nullptr);
}

TEST_F(SceneHelpers, ConsistentPositionPinsOnlyTheChosenAxes) {
    eng::SceneObject* obj = eng::SceneObject::Create("aura");
    auto* pin = obj->Add<framework::ConsistentPosition>();
    pin->YConsistent = true;
    pin->Position = {7, -2, 5};
    // Two moves, each followed by a frame, show that the pin is applied again after later moves.
    // (3, 9, 4) becomes (3, -2, 4); the 7 and 5 of Position must not appear, because x and z are
    // not pinned.
    for (eng::Vec3 p : {eng::Vec3(3, 9, 4), eng::Vec3(-6, 0.5f, 0)}) {
        obj->GetTransform().SetPosition(p);
        eng->Frame();
        EXPECT_EQ(obj->GetTransform().Position(), eng::Vec3(p.x, -2, p.z));
    }
}

TEST_F(SceneHelpers, SwitchPanelsFollowsTheToggleAndKeepAcrossScenesMovesTheObject) {
    eng::ui::Node tabs = root.Child("Tabs");
    eng::ui::Node menu = root.Child("Menu");
    eng::ui::Node panel = root.Child("Panel");
    auto* toggle = tabs.Add<eng::Toggle>();
    // SwitchPanels is not handed the toggle; what links the two is that they sit on the same
    // object.
    auto* sw = tabs.Add<framework::SwitchPanels>();
    sw->Menu = menu.Object();
    sw->Panel = panel.Object();
    // The checks follow without a frame in between, so the panels must switch inside SetIsOn
    // itself.
    toggle->SetIsOn(true);
    EXPECT_TRUE(menu.Object()->ActiveSelf());
    EXPECT_FALSE(panel.Object()->ActiveSelf());
    toggle->SetIsOn(false);
    EXPECT_FALSE(menu.Object()->ActiveSelf());
    EXPECT_TRUE(panel.Object()->ActiveSelf());

    eng::SceneObject* keeper = eng::SceneObject::Create("[@AudioManager]");
    keeper->Add<framework::KeepAcrossScenes>();
    eng->Frame();
    ASSERT_NE(keeper->GetScene(), nullptr);
    EXPECT_EQ(keeper->GetScene()->Name(), "KeepAcrossScenes");
    // The component is gone once the move is done, while the object it moved lives on.
    EXPECT_EQ(keeper->Get<framework::KeepAcrossScenes>(), nullptr);
}

TEST_F(SceneHelpers, FrameTimeReadoutSmoothsTheFrameDuration) {
    EXPECT_EQ(framework::FPSDisplay::FormatReadout(1.0f / 60), "16.7 ms (60 fps)");
    EXPECT_EQ(framework::FPSDisplay::FormatReadout(0.05f), "50.0 ms (20 fps)");
    // A zero duration has no frame rate to compute, so the read-out must give 0 fps instead of
    // dividing by it.
    EXPECT_EQ(framework::FPSDisplay::FormatReadout(0), "0.0 ms (0 fps)");

    eng::SceneObject* obj = eng::SceneObject::Create("fps");
    auto* fps = obj->Add<framework::FPSDisplay>();
    eng->Frame();
    // Each frame moves the value a tenth of the remaining way to the real duration. Starting from
    // 0, the first step gives 0.1 x 1/30 = 0.00333 s.
    EXPECT_NEAR(fps->deltaTime, 0.1f / 30, 1e-5);  // a tenth of the way to 1/30 s
    eng->Frames(100);
    // After 101 frames the gap has shrunk by 0.9 to the power 101, to under a millionth of a
    // second, well inside the tolerance.
    EXPECT_NEAR(fps->deltaTime, 1.0f / 30, 1e-4);
    ASSERT_NE(fps->Label(), nullptr);
    EXPECT_EQ(fps->Label()->GetText(), framework::FPSDisplay::FormatReadout(fps->deltaTime));
    EXPECT_FLOAT_EQ(fps->Label()->fontSize, 27);  // 2 x 1080 / 80 pixels at canvas scale 1
}

namespace reflecttest {
// Holds the sum of the arguments passed to Count, not the number of calls, so it shows both that
// Count ran and with what value.
int sCalls = 0;
int Twice(int v) { return 2 * v; }
int Thrice(int v) { return 3 * v; }
std::string Named(std::string s) { return "hi " + s; }
void Count(int v) { sCalls += v; }
int Fails(int) { throw std::runtime_error("no"); }
}  // namespace reflecttest

TEST(ReflectionHelper, CallsEveryMatchingOperationOfTheNamespaceInRegistrationOrder) {
    using framework::ReflectionHelper;
    ReflectionHelper::Register("rt.cheats", "Gold", "Apply", &reflecttest::Twice);
    ReflectionHelper::Register("rt.cheats", "Names", "Apply", &reflecttest::Named);
    // Same class and method names in another namespace. If the namespace were ignored, a result of
    // 3 x 21 = 63 would turn up in the list.
    ReflectionHelper::Register("rt.other", "Gold", "Apply", &reflecttest::Thrice);
    // Registered before Counter on purpose of order: what happens to Counter tells whether the
    // scan continued after this one threw.
    ReflectionHelper::Register("rt.cheats", "Broken", "Apply", &reflecttest::Fails);
    ReflectionHelper::Register("rt.cheats", "Counter", "Apply", &reflecttest::Count);

    // The argument types choose the operations: 21 is held as an int, so Twice, Fails and Count
    // match. The third parameter decides whether an exception is passed on; with false it is
    // recorded in the result.
    auto results = ReflectionHelper::InvokeNamespaceClassStaticMethod("rt.cheats", "Apply", false, {std::any(21)});
    ASSERT_EQ(results.size(), 3u);  // Names takes a string: not called
    EXPECT_EQ(results[0].Class, "Gold");
    EXPECT_EQ(std::any_cast<int>(results[0].Return), 42);
    EXPECT_FALSE(results[0].Void);
    EXPECT_EQ(results[1].Class, "Broken");
    // An operation that threw still takes its place in the results, marked by Exception.
    EXPECT_TRUE(results[1].Exception);
    EXPECT_EQ(results[2].Class, "Counter");
    EXPECT_TRUE(results[2].Void);
    EXPECT_FALSE(results[2].Return.has_value());
    EXPECT_EQ(reflecttest::sCalls, 21);  // the scan went on past the failure
    EXPECT_EQ(results[2].Namespace, "rt.cheats");
    EXPECT_EQ(results[2].Method, "Apply");

    // The argument is wrapped as a std::string because std::any around a bare literal would hold a
    // const char* instead.
    auto named = ReflectionHelper::InvokeNamespaceClassStaticMethod("rt.cheats", "Apply", false,
                                                                    {std::any(std::string("Kai"))});
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(std::any_cast<std::string>(named[0].Return), "hi Kai");

    // Passed on: the scan ends at the failure.
    reflecttest::sCalls = 0;
    EXPECT_THROW(ReflectionHelper::InvokeNamespaceClassStaticMethod("rt.cheats", "Apply", true, {std::any(1)}),
                 std::runtime_error);
    // Broken comes before Counter, so the exception leaves the call before Count can add its 1.
    EXPECT_EQ(reflecttest::sCalls, 0);

    // Nothing matches: empty.
    EXPECT_TRUE(ReflectionHelper::InvokeNamespaceClassStaticMethod("rt.none", "Apply", false, {std::any(1)}).empty());
    // 1.5 is held as a double and is not converted to fit an int parameter.
    EXPECT_TRUE(ReflectionHelper::InvokeNamespaceClassStaticMethod("rt.cheats", "Apply", false, {std::any(1.5)}).empty());
    EXPECT_TRUE(ReflectionHelper::InvokeNamespaceClassStaticMethod("rt.cheats", "Missing", false, {std::any(1)}).empty());
}
