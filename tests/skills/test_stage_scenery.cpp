// Arena scenery: texture scrolling, drifting clouds and camera-relative layers.
#include <gtest/gtest.h>

#include "../TestEngine.h"
#include "battle/arenas/WrapSprite.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera2D.h"
#include "engine/render/SpriteRenderer.h"
#include "skills/MovingCloud.h"
#include "skills/MovingForgeGround.h"
#include "skills/Parallax.h"

using namespace eng;
using testing_support::TestEngine;

namespace {

// Frames of 0.1 s so the crossing times come out in whole frames.
struct SceneryTest : ::testing::Test {
    TestEngine engine{0.1};

    // Builds a cloud at (x, 40, 2) whose path the tests expect to run from -pathX to pathX. Only
    // the x of the end object counts: it stands at y 0 and z 0, yet both ends of the path keep the
    // cloud's own 40 and 2. The fields are set after Add, so they must be in place before the
    // first frame, when the cloud starts.
    skills::MovingCloud* MakeCloud(float x, float pathX, float crossing) {
        SceneObject* end = SceneObject::Create("end");
        end->GetTransform().SetPosition({pathX, 0, 0});
        SceneObject* cloud = SceneObject::Create("cloud");
        cloud->GetTransform().SetPosition({x, 40, 2});
        auto* c = cloud->Add<skills::MovingCloud>();
        c->TargetPoint = end;
        c->MovingTime = crossing;
        return c;
    }
};

}  // namespace

TEST_F(SceneryTest, CloudHalfwayReachesTheFarEndAfterHalfTheCrossing) {
    auto* c = MakeCloud(0, 100, 4);
    engine->Frame();  // starts and moves 0.1 s
    EXPECT_EQ(c->StartPos(), Vec3(-100, 40, 2));
    EXPECT_EQ(c->TargetPos(), Vec3(100, 40, 2));
    EXPECT_FLOAT_EQ(c->TotalDistance(), 200);
    // The time is a fraction of the crossing. x 0 is the middle of -100 to 100, so it starts at
    // 0.5, and a frame of 0.1 s out of 4 s adds 0.025.
    EXPECT_NEAR(c->CurrentTime(), 0.5f + 0.1f / 4, 1e-5);
    engine->Frames(18);  // 1.9 s in all
    // 19 frames add 19 * 0.025 = 0.475, so the fraction is 0.975 and x is -100 + 0.975 * 200 = 95.
    EXPECT_NEAR(c->GetTransform().Position().x, 95, 1e-3);
    engine->Frame();  // 2 s: the far end, which is the start again
    float x = c->GetTransform().Position().x;
    // Rounding decides whether the fraction ends just below 1 or has already wrapped to 0, so
    // either end of the path is accepted. One frame later both readings give -95.
    EXPECT_TRUE(std::fabs(x - 100) < 1e-3 || std::fabs(x + 100) < 1e-3) << x;
    engine->Frame();
    EXPECT_NEAR(c->GetTransform().Position().x, -95, 1e-3);
    EXPECT_FLOAT_EQ(c->GetTransform().Position().y, 40);
}

TEST_F(SceneryTest, CloudBeyondAnEndIsBroughtOntoThePath) {
    struct Case {
        // The expected value includes the 2 units of the first frame. 150 lies 250 units from the
        // start, a fraction of 1.25 that wraps to 0.25, which is x -50 and then -48. -150 also
        // begins at -50, not at the 50 that plain wrapping of -0.25 would give. 100 counts as the
        // start, so it gives -98.
        float x, expectedAfterFirstFrame;
    };
    // Path from -100 to 100 over 10 s: 2 units per 0.1 s frame.
    for (Case k : {Case{150, -48}, Case{-150, -48}, Case{100, -98}, Case{-100, -98}}) {
        auto* c = MakeCloud(k.x, 100, 10);
        engine->Frame();
        EXPECT_NEAR(c->GetTransform().Position().x, k.expectedAfterFirstFrame, 1e-3) << "placed at " << k.x;
        EXPECT_GE(c->CurrentTime(), 0.0f);
        EXPECT_LT(c->CurrentTime(), 1.0f);
        Destroy(&c->Owner());
    }
}

TEST_F(SceneryTest, CloudWithoutAPathStaysPut) {
    // The first cloud has a path of length 0 and the second a crossing of 0 s, so neither has a
    // usable fraction of the path. Both must keep their place exactly.
    auto* flat = MakeCloud(30, 0, 10);
    auto* noTime = MakeCloud(20, 100, 0);
    engine->Frames(3);
    EXPECT_EQ(flat->GetTransform().Position(), Vec3(30, 40, 2));
    EXPECT_EQ(noTime->GetTransform().Position(), Vec3(20, 40, 2));
}

TEST_F(SceneryTest, ForegroundFollowsTheCameraByItsFraction) {
    SceneObject* cam = SceneObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->Add<Camera2D>();
    cam->GetTransform().SetPosition({0, 37, -30});

    struct Case {
        Vec3 percent;
        Vec3 expected;  // after the camera moved to (50, 47, -30)
    };
    std::vector<std::pair<skills::MovingForgeGround*, Vec3>> layers;
    // The expected place is the origin plus (camera - CenterPos) * percent. The camera ends 50, 10
    // and -30 away from the center (0, 37, 0), so percent (-0.5, 0.2, 0) turns (10, 5, 0) into (10
    // - 25, 5 + 2, 0) = (-15, 7, 0).
    for (Case k : {Case{{0, 0, 0}, {10, 5, 0}}, Case{{1, 1, 1}, {60, 15, -30}}, Case{{-0.5f, 0.2f, 0}, {-15, 7, 0}}}) {
        SceneObject* o = SceneObject::Create("layer");
        o->GetTransform().SetPosition({10, 5, 0});
        auto* m = o->Add<skills::MovingForgeGround>();
        m->MovingPercent = k.percent;
        m->CenterPos = {0, 37, 0};
        layers.emplace_back(m, k.expected);
    }
    // The camera moves before the layers have had a frame. A layer that measured from the camera's
    // place when it first saw it would show no shift, so this proves that CenterPos is the
    // reference.
    cam->GetTransform().SetPosition({50, 47, -30});
    engine->Frame();
    for (auto& [m, expected] : layers) {
        // The first frame finds the camera and records the origin without applying the shift,
        // which comes with the second frame.
        EXPECT_TRUE(m->HasTarget());
        EXPECT_EQ(m->GetTransform().Position(), Vec3(10, 5, 0)) << "moved in its first frame";
        EXPECT_EQ(m->OriginPos(), Vec3(10, 5, 0));
    }
    engine->Frame();
    for (auto& [m, expected] : layers) {
        Vec3 p = m->GetTransform().Position();
        EXPECT_NEAR(p.x, expected.x, 1e-4);
        EXPECT_NEAR(p.y, expected.y, 1e-4);
        EXPECT_NEAR(p.z, expected.z, 1e-4);
    }
}

TEST_F(SceneryTest, ForegroundWaitsForACamera) {
    SceneObject* o = SceneObject::Create("layer");
    o->GetTransform().SetPosition({3, 4, 0});
    auto* m = o->Add<skills::MovingForgeGround>();
    m->MovingPercent = {1, 1, 0};
    engine->Frames(3);
    EXPECT_FALSE(m->HasTarget());
    EXPECT_EQ(o->GetTransform().Position(), Vec3(3, 4, 0));
}

TEST_F(SceneryTest, ParallaxScrollsTheTextureOnTheGameClock) {
    SceneObject* o = SceneObject::Create("band");
    auto* strip = o->Add<battle::WrapSprite>();
    strip->GetMaterial().textureOffset = {0, 0.25f};
    auto* p = o->Add<skills::Parallax>();
    p->speed = 0.2f;
    p->offset = {0, 0.25f};
    engine->Frames(5);
    // The scroll replaces x with clock * speed, while y stays at the 0.25 given in p->offset.
    EXPECT_NEAR(strip->GetMaterial().textureOffset.x, Time::GameTime() * 0.2, 1e-5);
    EXPECT_FLOAT_EQ(strip->GetMaterial().textureOffset.y, 0.25f);
    EXPECT_EQ(p->renderer.Get(), strip);
    // A plain sprite scrolls the same way.
    SceneObject* s = SceneObject::Create("sprite");
    auto* sprite = s->Add<SpriteRenderer>();
    s->Add<skills::Parallax>()->speed = -1;
    engine->Frames(2);
    // The sprite has had two frames, but the expected offset uses the whole game clock, including
    // the five frames before it existed. Scrolling that summed its own frame times would fall
    // short here.
    EXPECT_NEAR(sprite->GetMaterial().textureOffset.x, -Time::GameTime(), 1e-5);
}

TEST(WrapSpriteTest, SplitsAtTheTextureSeams) {
    TestEngine engine;
    auto* strip = SceneObject::Create("strip")->Add<battle::WrapSprite>();
    struct Case {
        float offset, repeats;
        int pieces;
    };
    // The count is the fractional part of the offset plus the repeats, rounded up. 0.25 + 3 = 3.25
    // gives 4 pieces. -1.75 has the fraction 0.25 above -2, so 0.25 + 2 gives 3, and 12 is a whole
    // number of textures, so half a repeat stays in one piece.
    for (Case k : {Case{0, 1, 1}, Case{0.5f, 1, 2}, Case{0, 3, 3}, Case{0.25f, 3, 4}, Case{-1.75f, 2, 3},
                   Case{12.0f, 0.5f, 1}}) {
        strip->GetMaterial().textureOffset = {k.offset, 0};
        strip->GetMaterial().textureScale = {k.repeats, 1};
        EXPECT_EQ(strip->PieceCount(), k.pieces) << k.offset << " x" << k.repeats;
    }
}
