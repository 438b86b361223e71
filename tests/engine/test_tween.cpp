/*
 * Runs tweens and sequences in a headless engine for a counted number of frames and compares
 * positions, scales, angles and captured values with results worked out by hand. The fixture's
 * fixed time step is what makes those frame counts exact, so changing it changes nearly all the
 * expected numbers. Tweens are started through static calls and counted in one shared list, which
 * is why some tests check that the list is empty at their end. The engine has to exist before a
 * scene object is created, and such objects do not outlive it. The easing curves are checked on
 * their own, without an engine.
 */
#include "TestPaths.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Engine.h"
#include "engine/tween/Tween.h"

using namespace eng;

namespace {

// Every frame is 1/30 s; a 0.3 s tween takes exactly nine frames.
class TweenTest : public ::testing::Test {
protected:
    TweenTest() {
        static int counter = 0;
        // The process id keeps parallel test runs apart and the counter keeps the tests of one
        // process apart, so no two fixtures share a data folder.
        mDir = (std::filesystem::temp_directory_path() /
                ("kiclash_tween_" + std::to_string(::getpid()) + "_" + std::to_string(++counter)))
                   .string();
        Restart();
    }
    // A fresh engine on the same folders (the old one, and every object of it, goes first).
    void Restart() {
        // Assigning the new engine directly would construct it while the old one was still alive.
        // After this line obj dangles until it is created again below.
        mEngine.reset();
        EngineConfig cfg;
        cfg.headless = true;
        cfg.fixedDelta = 1.0 / 30;
        cfg.dataFolder = mDir;
        cfg.assetsFolder = testing_support::AssetsDir();
        mEngine = std::make_unique<Engine>(cfg);
        obj = SceneObject::Create("target");
    }
    ~TweenTest() override {
        // The engine goes before its data folder is deleted. The error_code overload keeps a
        // failed removal from throwing out of the destructor.
        mEngine.reset();
        std::error_code ec;
        std::filesystem::remove_all(mDir, ec);
    }
    Transform& T() { return obj->GetTransform(); }
    void Frames(int n) { mEngine->Frames(n); }

    std::string mDir;
    std::unique_ptr<Engine> mEngine;
    // Not owned: the engine's scene holds the object, so this pointer is good only until Destroy
    // or the end of that engine.
    SceneObject* obj = nullptr;
};

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Walks the enum by number, which relies on the curves being consecutive from Linear to
    // InOutBounce. A curve placed outside that range is not covered.
    for (int e = int(Ease::Linear); e <= int(Ease::InOutBounce); ++e) {
        SCOPED_TRACE(e);
        EXPECT_FLOAT_EQ(EaseValue(Ease(e), 0), 0);
        EXPECT_FLOAT_EQ(EaseValue(Ease(e), 1), 1);
        // Progress outside 0 to 1 is clamped, also for curves that overshoot in between.
        EXPECT_FLOAT_EQ(EaseValue(Ease(e), -1), 0);
        EXPECT_FLOAT_EQ(EaseValue(Ease(e), 2), 1);
    }
    // OutQuad gives 1 - 0.5 * 0.5 = 0.75 and InCubic 0.5 * 0.5 * 0.5 = 0.125.
    EXPECT_FLOAT_EQ(EaseValue(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(EaseValue(Ease::InCubic, 0.5f), 0.125f);
    EXPECT_NEAR(EaseValue(Ease::InOutSine, 0.5f), 0.5f, 1e-6f);
    EXPECT_NEAR(EaseValue(Ease::InOutBounce, 0.5f), 0.5f, 1e-6f);
    EXPECT_LT(EaseValue(Ease::InBack, 0.3f), 0);       // pulls back first
    EXPECT_GT(EaseValue(Ease::OutElastic, 0.1f), 1);   // overshoots
}

TEST_F(TweenTest, MoveRunsItsDurationAfterItsDelayFromTheValueAtStart) {
    int completes = 0, updates = 0;
    auto tw = Tween::MoveX(T(), 10, 0.3f).SetEase(Ease::Linear).SetDelay(0.1f).OnUpdate([&] { ++updates; }).OnComplete([&] {
        ++completes;
    });
    // The delay of 0.1 s lasts three frames, so after one frame neither the value nor the update
    // count has moved.
    Frames(1);
    EXPECT_FLOAT_EQ(T().Position().x, 0);
    EXPECT_EQ(updates, 0);
    T().SetPosition({5, 2, 1});  // moved during the delay: the tween starts from here
    Frames(3);
    // Frame 4 is one frame past the delay, a ninth of the way from 5 to 10. MoveX leaves y at the
    // 2 set during the delay.
    EXPECT_NEAR(T().Position().x, 5 + 5.0f / 9, 1e-3f);
    EXPECT_FLOAT_EQ(T().Position().y, 2);
    Frames(7);
    EXPECT_LT(T().Position().x, 10);
    EXPECT_EQ(completes, 0);
    Frames(1);  // frame 12 = 0.1 + 0.3 s
    EXPECT_FLOAT_EQ(T().Position().x, 10);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(tw.IsActive());
    Frames(3);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, LoopsRestartOrGoBackAndForth) {
    float yoyo = -1, restart = -1, forever = -1;
    int yoyoDone = 0;
    // The loop count is in single passes: two yoyo loops are one way out and one way back, 0.6 s
    // together.
    Tween::Value(0, 1, 0.3f, [&](float v) { yoyo = v; }).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo).OnComplete([&] {
        ++yoyoDone;
    });
    Tween::Value(0, 1, 0.3f, [&](float v) { restart = v; }).SetEase(Ease::Linear).SetLoops(3);
    auto endless = Tween::Value(0, 1, 0.3f, [&](float v) { forever = v; }).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    Frames(3);
    EXPECT_NEAR(yoyo, 1.0f / 3, 1e-4f);
    Frames(9);  // 0.4 s
    // At 0.4 s both are a third into their second pass. The yoyo counts down from 1 to 2/3, while
    // the restarting one climbs again from 0.
    EXPECT_NEAR(yoyo, 2.0f / 3, 1e-4f);
    EXPECT_NEAR(restart, 1.0f / 3, 1e-4f);
    Frames(6);  // 0.6 s: the yoyo is back at the start and done
    EXPECT_NEAR(yoyo, 0, 1e-4f);
    EXPECT_EQ(yoyoDone, 1);
    Frames(9);  // 0.9 s
    EXPECT_NEAR(restart, 1, 1e-4f);
    Frames(300);
    EXPECT_EQ(yoyoDone, 1);
    EXPECT_TRUE(endless.IsActive());
    EXPECT_GE(forever, 0);
    EXPECT_LE(forever, 1);
}

TEST_F(TweenTest, SequencePlaysAppendJoinIntervalCallbackAndInsert) {
    float a = -1, b = -1;
    int called = 0, done = 0;
    Sequence seq = Tween::NewSequence();
    // The move and the joined value run from 0 to 0.3 s, the interval fills 0.3 to 0.6 s and the
    // callback sits at 0.6 s. The inserted value spans the whole time from 0 and adds no length.
    seq.Append(Tween::MoveX(T(), 10, 0.3f).SetEase(Ease::Linear))
        .Join(Tween::Value(0, 1, 0.3f, [&](float v) { a = v; }).SetEase(Ease::Linear))
        .AppendInterval(0.3f)
        .AppendCallback([&] { ++called; })
        .Insert(0, Tween::Value(0, 1, 0.6f, [&](float v) { b = v; }).SetEase(Ease::Linear));
    seq.OnComplete([&] { ++done; });
    EXPECT_EQ(Tweens::ActiveCount(), 1u);  // the parts belong to the sequence
    EXPECT_NEAR(seq.Duration(), 0.6f, 1e-5f);
    Frames(9);
    EXPECT_FLOAT_EQ(T().Position().x, 10);
    EXPECT_FLOAT_EQ(a, 1);
    EXPECT_NEAR(b, 0.5f, 1e-4f);
    EXPECT_EQ(called, 0);
    // Frame 17 is at about 0.567 s, the last one before the callback and the end fall due
    // together.
    Frames(8);
    EXPECT_EQ(called, 0);
    EXPECT_EQ(done, 0);
    Frames(1);  // 0.6 s
    EXPECT_EQ(called, 1);
    EXPECT_FLOAT_EQ(b, 1);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, LoopingScalePulseRestartsEachCycle) {
    int cycles = 0;
    T().SetLocalScale({1, 1, 1});
    Sequence pulse = Tween::NewSequence();
    // One cycle is two passes of nine frames, with the callback at its end, so cycles goes up at
    // frames 18 and 36.
    pulse.Append(Tween::Scale(T(), 2, 0.3f)).Append(Tween::Scale(T(), 1, 0.3f)).AppendCallback([&] { ++cycles; });
    pulse.SetLoops(-1);
    Frames(9);
    EXPECT_FLOAT_EQ(T().LocalScale().x, 2);
    Frames(9);
    EXPECT_FLOAT_EQ(T().LocalScale().x, 1);
    EXPECT_EQ(cycles, 1);
    Frames(9);
    EXPECT_FLOAT_EQ(T().LocalScale().x, 2);
    Frames(9);
    EXPECT_EQ(cycles, 2);
    // Killing without completing leaves the scale where the pulse was.
    Frames(4);
    float now = T().LocalScale().x;
    pulse.Kill();
    Frames(5);
    EXPECT_FLOAT_EQ(T().LocalScale().x, now);
    // Four frames into the third cycle the scale is still growing from 1 towards 2, which shows
    // the kill caught it midway.
    EXPECT_GT(now, 1);
}

TEST_F(TweenTest, KillByTargetAndByIdWithAndWithoutCompleting) {
    SceneObject* other = SceneObject::Create("other");
    int completes = 0;
    Tween::MoveX(T(), 10, 0.3f).OnComplete([&] { ++completes; });
    Tween::Scale(T(), 3, 0.3f).OnComplete([&] { ++completes; });
    Tween::MoveX(other->GetTransform(), 10, 0.3f).SetId(7);
    Frames(3);
    float x = T().Position().x;
    EXPECT_TRUE(Tweens::IsTweening(&T()));
    // Killing by target ends both tweens of this transform. The one on the other object has a
    // different target and runs on.
    EXPECT_EQ(Tweens::Kill(&T()), 2);
    EXPECT_FALSE(Tweens::IsTweening(&T()));
    Frames(3);
    EXPECT_FLOAT_EQ(T().Position().x, x);
    EXPECT_EQ(completes, 0);
    EXPECT_GT(other->GetTransform().Position().x, 0);

    Tween::MoveX(T(), -4, 0.3f).OnComplete([&] { ++completes; });
    // Killed with completion before a single frame has run, the tween still jumps to its end value
    // and calls OnComplete.
    EXPECT_EQ(Tweens::Kill(&T(), true), 1);
    EXPECT_FLOAT_EQ(T().Position().x, -4);
    EXPECT_EQ(completes, 1);

    // Six of this tween's nine frames have passed, so it is still active and can be found by its
    // id.
    EXPECT_EQ(Tweens::KillById(7, true), 1);
    EXPECT_FLOAT_EQ(other->GetTransform().Position().x, 10);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, ZeroDurationAppliesAtOnceAndCompletesOnce) {
    int completes = 0;
    Tween::MoveX(T(), 7, 0).OnComplete([&] { ++completes; });
    // Checked before any frame runs: with no duration, the value must not wait for the next
    // update.
    EXPECT_FLOAT_EQ(T().Position().x, 7);
    Frames(1);
    EXPECT_EQ(completes, 1);
    Frames(2);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, DestroyedTargetEndsSilently) {
    int updates = 0, completes = 0;
    Tween::MoveX(T(), 10, 0.3f).OnUpdate([&] { ++updates; }).OnComplete([&] { ++completes; });
    Sequence seq = Tween::NewSequence();
    seq.Append(Tween::Scale(T(), 2, 0.2f));
    Frames(2);
    Destroy(obj);
    Frames(1);  // the object is gone at the end of this frame
    // Taken after the frame in which the object goes, since updates made up to then are allowed;
    // only later ones would be wrong.
    int seen = updates;
    EXPECT_EQ(Tweens::ActiveCount(), 1u);  // the sequence itself is unlinked and runs out
    Frames(12);
    EXPECT_EQ(updates, seen);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, TimeScaleZeroHoldsScaledTweensOnly) {
    float scaled = -1, real = -1;
    Tween::Value(0, 1, 0.3f, [&](float v) { scaled = v; }).SetEase(Ease::Linear);
    // SetUpdate(true) puts this tween on unscaled time, so it finishes while the scale is 0.
    Tween::Value(0, 1, 0.3f, [&](float v) { real = v; }).SetEase(Ease::Linear).SetUpdate(true);
    Time::SetScale(0);
    Frames(9);
    // The value is 0 and not the initial -1: the setter has received the start value even though
    // no scaled time has passed.
    EXPECT_FLOAT_EQ(scaled, 0);
    EXPECT_FLOAT_EQ(real, 1);
    Time::SetScale(1);
    Frames(9);
    EXPECT_FLOAT_EQ(scaled, 1);
}

TEST_F(TweenTest, RotationJumpAndShakes) {
    // Raw angles: two whole turns plus a quarter.
    Tween::RotateZ(T(), 810, 0.3f).SetEase(Ease::Linear);
    Frames(3);
    // A third of 810 is 270, which is read back as -90 because the angle is reported in a signed
    // range.
    EXPECT_NEAR(T().LocalEulerZ(), -90, 1e-2f);  // 270 degrees in
    Frames(6);
    EXPECT_NEAR(T().LocalEulerZ(), 90, 1e-2f);

    SceneObject* hop = SceneObject::Create("hop");
    // Two hops share 0.6 s, so each takes 0.3 s and peaks at 0.15 s. Frame 4 is just before that
    // peak, well above 5.
    Tween::Jump(hop->GetTransform(), {30, 0, 0}, 10, 2, 0.6f).SetEase(Ease::Linear);
    Frames(4);  // 0.133 s into the first hop
    EXPECT_GT(hop->GetTransform().Position().y, 5);
    Frames(14);
    EXPECT_FLOAT_EQ(hop->GetTransform().Position().x, 30);
    EXPECT_FLOAT_EQ(hop->GetTransform().Position().y, 0);

    SceneObject* shaken = SceneObject::Create("shaken");
    Transform& s = shaken->GetTransform();
    s.SetLocalPosition({3, 4, 0});
    s.SetLocalEulerZ(20);
    Tween::ShakePosition(s, 0.5f, {2, 2, 0});
    Tween::ShakeRotation(s, 0.5f, 15);
    float maxOff = 0;
    for (int i = 0; i < 15; ++i) {
        Frames(1);
        maxOff = std::max(maxOff, (s.LocalPosition() - Vec3{3, 4, 0}).Length());
    }
    EXPECT_GT(maxOff, 0.2f);
    // With 2 as the limit on both x and y, the farthest offset is the square root of 8, about
    // 2.83.
    EXPECT_LE(maxOff, 2.9f);
    // Fifteen frames are the full 0.5 s, after which position and angle must be back where they
    // began.
    EXPECT_FLOAT_EQ(s.LocalPosition().x, 3);
    EXPECT_FLOAT_EQ(s.LocalPosition().y, 4);
    EXPECT_NEAR(s.LocalEulerZ(), 20, 1e-3f);
}

// A shaken camera moves the arena's walls, so a fight replays only if its shakes do: a fresh
// engine shakes exactly as the last one did, wherever the shaken object lies in memory, while
// each shake of one engine takes a pattern of its own.
TEST_F(TweenTest, ShakesRepeatInAFreshEngineWhereverTheObjectLies) {
    struct Run {
        uintptr_t at = 0;
        std::vector<float> first, second;  // the offsets of two shakes, x and y of every frame
    };
    auto play = [&](int padding) {
        for (int i = 0; i < padding; ++i) SceneObject::Create("padding");  // moves the next object
        Transform& t = SceneObject::Create("shaken")->GetTransform();
        Run run;
        run.at = reinterpret_cast<uintptr_t>(&t);
        // Nine frames are exactly one 0.3 s shake, so the second starts after the first has ended,
        // from the object's resting place.
        for (std::vector<float>* path : {&run.first, &run.second}) {
            Tween::ShakePosition(t, 0.3f, {2, 2, 0}, 30);
            for (int f = 0; f < 9; ++f) {
                Frames(1);
                path->push_back(t.LocalPosition().x);
                path->push_back(t.LocalPosition().y);
            }
        }
        return run;
    };
    const Run before = play(0);
    Restart();
    const Run after = play(7);
    // If both runs had put the object at the same address, the comparisons below would prove
    // nothing about memory placement.
    ASSERT_NE(before.at, after.at);
    // Compared exactly, without a tolerance, because a replay needs the very same floats.
    EXPECT_EQ(before.first, after.first);
    EXPECT_EQ(before.second, after.second);
    EXPECT_NE(before.first, before.second);
}

// The smallest thing that can be faded: it only stores the alpha it is given, so a test can read
// what the tween wrote.
class FadeProbe : public Component, public IFadeable {
public:
    float alpha = 1;
    float GetAlpha() const override { return alpha; }
    void SetAlpha(float a) override { alpha = a; }
};

TEST_F(TweenTest, FadeAndColourValues) {
    auto* probe = obj->Add<FadeProbe>();
    Tween::Fade(*probe, 0, 0.3f).SetEase(Ease::Linear);
    Color c = Color::Black();
    Tween::To([&] { return c; }, [&](Color v) { c = v; }, Color{1, 0.5f, 0, 0}, 0.3f).SetEase(Ease::Linear);
    Frames(3);
    EXPECT_NEAR(probe->alpha, 2.0f / 3, 1e-4f);
    // A third of the way from 0 to 0.5 is 1/6.
    EXPECT_NEAR(c.g, 1.0f / 6, 1e-4f);
    // The probe has two base classes, so its IFadeable part can have another address than the
    // probe pointer. The cast names the part that the fade works on.
    EXPECT_EQ(Tweens::Kill(static_cast<IFadeable*>(probe)), 1);
    Frames(9);
    EXPECT_NEAR(probe->alpha, 2.0f / 3, 1e-4f);
    // Killing the fade leaves the colour tween alone, which runs to its end.
    EXPECT_FLOAT_EQ(c.a, 0);
}

}  // namespace
