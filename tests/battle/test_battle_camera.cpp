// The battle camera: zoom and framing from the fighters' distance, the clamps to the arena, the
// view edges, shakes, slow motion under a pause, the held overlay, and the side walls.
#include <gtest/gtest.h>

#include <cmath>

#include "../fighter/FighterTestSupport.h"
#include "battle/BattleCamera.h"
#include "battle/MapInfo.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera2D.h"
#include "engine/render/SpriteRenderer.h"
#include "skills/CameraShake.h"

using namespace eng;
using battle::BattleCamera;
using battle::CameraFollowInput;

TEST(BattleCameraTest, ZoomTargetFollowsTheDistance) {
    struct Case {
        float dx, expected;
    } cases[] = {{200, 70}, {-200, 70}, {0, 52}, {52, 52}, {122, 61}, {1000, 70}};
    for (const Case& c : cases)
        EXPECT_NEAR(BattleCamera::ZoomTarget(c.dx, 52, 70), c.expected, 1e-4) << "dx " << c.dx;
}

TEST(BattleCameraTest, FollowTargetFramesAndClampsToTheArena) {
    const float size = 52, aspect = 16.0f / 9, halfW = size * aspect;
    const float feetBelow = 5.0f / 7 * size;  // on the ground the feet settle this far below the centre
    struct Case {
        const char* name;
        Vec3 camera, a, b;
        float left, right;
        Vec2 expected;
    } cases[] = {
        {"midpoint of the two", {0, feetBelow, 0}, {-40, 0, 0}, {60, 0, 0}, -1000, 1000, {10, feetBelow}},
        {"B far right: A held 5 inside the left edge", {0, feetBelow, 0}, {-20, 0, 0}, {300, 0, 0}, -1000, 1000,
         {-20 + halfW - 5, feetBelow}},
        {"B far left: A held 5 inside the right edge", {0, feetBelow, 0}, {20, 0, 0}, {-300, 0, 0}, -1000, 1000,
         {20 - halfW + 5, feetBelow}},
        {"left end of the arena", {-200, feetBelow, 0}, {-240, 0, 0}, {-200, 0, 0}, -250, 250, {-250 + halfW, feetBelow}},
        {"right end of the arena", {200, feetBelow, 0}, {240, 0, 0}, {200, 0, 0}, -250, 250, {250 - halfW, feetBelow}},
        {"arena narrower than the view: the right clamp wins", {0, feetBelow, 0}, {0, 0, 0}, {0, 0, 0}, -50, 50,
         {50 - halfW, feetBelow}},
    };
    for (const Case& c : cases) {
        CameraFollowInput in;
        in.camera = c.camera;
        in.size = size;
        in.aspect = aspect;
        in.a = c.a;
        in.b = c.b;
        in.left = c.left;
        in.right = c.right;
        in.sky = 1000;
        in.ground = -1000;
        Vec3 t = BattleCamera::FollowTarget(in);
        EXPECT_NEAR(t.x, c.expected.x, 1e-3) << c.name;
        EXPECT_NEAR(t.y, c.expected.y, 1e-3) << c.name;
        EXPECT_EQ(t.z, -30) << c.name;
    }
}

TEST(BattleCameraTest, FollowTargetVerticalRulesAndCeiling) {
    const float size = 52;
    struct Case {
        const char* name;
        float camY, feetY;
        bool grounded;
        float ground, sky, boundBottom;
        float expected;
    } cases[] = {
        // The feet settle 5/7 of the half-height below the centre: half the gap per frame.
        {"grounded, too high", 60, 0, true, -1000, 1000, -1e9f, 60 + (-60 + 5.0f / 7 * size) / 2},
        // In the air the view holds still between 5/7 and 0.5/7 below.
        {"air, inside the dead zone", 20, 0, false, -1000, 1000, -1e9f, 20},
        {"air, above the dead zone", 0, 30, false, -1000, 1000, -1e9f, (30 + 0.5f / 7 * size) / 2},
        {"floor clamp", -200, -200 - 5.0f / 7 * size, true, -100, 1000, -1e9f, -160 + size},
        {"sky clamp", 0, 0, false, -1000, 40, -1e9f, 40 - size},
        {"bound bottom clamp", -200, -200 - 5.0f / 7 * size, true, -1000, 1000, -50, -50 + size},
        // Held at 1.5 closest half-heights (78), not lowered by it: 100 becomes 78, 70 stays.
        {"ceiling of 1.5 S", 100, 100 - 5.0f / 7 * size, true, -1000, 1000, -1e9f, 78},
        {"below the ceiling", 70, 70 - 5.0f / 7 * size, true, -1000, 1000, -1e9f, 70},
    };
    for (const Case& c : cases) {
        CameraFollowInput in;
        in.camera = {0, c.camY, 0};
        in.size = size;
        in.a = in.b = {0, c.feetY, 0};
        in.p1Grounded = c.grounded;
        in.left = -1000;
        in.right = 1000;
        in.ground = c.ground;
        in.sky = c.sky;
        in.boundBottom = c.boundBottom;
        EXPECT_NEAR(BattleCamera::FollowTarget(in).y, c.expected, 1e-3) << c.name;
    }
}

namespace {

// A fight with the battle camera on its own object, the main camera under it and an arena.
struct CameraFight : fightertest::Fight {
    BattleCamera* cam = nullptr;
    Camera2D* camera = nullptr;
    battle::MapInfo* map = nullptr;

    explicit CameraFight(float left = -400, float right = 400) {
        SceneObject* camObj = SceneObject::Create("BattleCamera");
        camObj->SetTag("MainCamera");
        camera = camObj->Add<Camera2D>();
        cam = camObj->Add<BattleCamera>();
        SceneObject* arena = SceneObject::Create("arena");
        map = arena->Add<battle::MapInfo>();
        map->left = left;
        map->right = right;
        map->sky = 300;
        map->ground = 0;
        cam->Init(map);
    }
};

}  // namespace

TEST(BattleCameraTest, InitEdgesAndFollowingTwoFighters) {
    CameraFight f;
    EXPECT_TRUE(f.cam->IsInitDone());
    EXPECT_EQ(f.camera->orthographicSize, 52);
    const float aspect = 1280.0f / 720;
    EXPECT_NEAR(f.cam->GetRight(), 52 * aspect, 1e-3);
    EXPECT_NEAR(f.cam->GetLeft(), -52 * aspect, 1e-3);
    EXPECT_NEAR(f.cam->CurrentCameraRatio(), 0, 1e-6);
    // Zoomed in beyond the closest size, the edges stay at the closest size's.
    f.camera->orthographicSize = 40;
    EXPECT_NEAR(f.cam->GetRight(), 52 * aspect, 1e-3);
    f.camera->orthographicSize = 61;
    EXPECT_NEAR(f.cam->GetLeft(), -61 * aspect, 1e-3);
    EXPECT_NEAR(f.cam->CurrentCameraRatio(), 0.5, 1e-5);
    f.camera->orthographicSize = 52;

    f.SpawnBoth(-100, 100);
    EXPECT_NEAR(f.cam->TargetOrthographicSize(), 70, 0.5);
    // The camera never moves more than 5 units in a frame while following.
    for (int i = 0; i < 60; ++i) {
        Vec3 before = f.camera->GetTransform().Position();
        f.te->Frame();
        Vec3 after = f.camera->GetTransform().Position();
        ASSERT_LE(Vec2(after.x - before.x, after.y - before.y).Length(), 5 + 1e-3) << "frame " << i;
    }
    EXPECT_GT(f.camera->orthographicSize, 60);
    EXPECT_NEAR(f.camera->GetTransform().Position().x, 0, 2);

    // Only the player: zoom back to the closest size, centred on the player.
    f.cam->ShowOnlyP1();
    EXPECT_FALSE(f.cam->IsShowOnlyP2());
    f.te->Frames(120);
    EXPECT_NEAR(f.cam->TargetOrthographicSize(), 52, 1e-3);
    EXPECT_NEAR(f.camera->GetTransform().Position().x, f.player->GetTransform().Position().x, 2);
    f.cam->ShowOnlyP2();
    EXPECT_FALSE(f.cam->IsShowOnlyP1());
    f.te->Frames(120);
    EXPECT_NEAR(f.camera->GetTransform().Position().x, f.npc->GetTransform().Position().x, 2);
    f.cam->ResetShow();
    EXPECT_FALSE(f.cam->IsShowOnlyP1() || f.cam->IsShowOnlyP2());
}

TEST(BattleCameraTest, ANewShakeReplacesTheRunningOne) {
    CameraFight f;
    auto* shaker = f.cam->Owner().CreateChild("shake")->Add<skills::CameraShake>();
    f.cam->Init(f.map);
    f.cam->Shake(3, 1);
    f.te->Frames(2);
    f.cam->Shake(0.7f, 0.3f);
    EXPECT_FLOAT_EQ(shaker->shakeAmount, 0.7f);
    EXPECT_FLOAT_EQ(shaker->shakeDuration, 0.3f);
    EXPECT_EQ(f.cam->ShakeCount(), 2);
}

TEST(BattleCameraTest, SlowMotionCountsFramesAndHoldsUnderAPause) {
    CameraFight f;
    f.SpawnBoth();
    // One fixed step (1/45 s) per frame: a second of slow motion is about 45 frames.
    f.cam->StartSlowMotionFX(1, true);
    EXPECT_EQ(Time::Scale(), 0.2f);
    EXPECT_EQ(f.camera->orthographicSize, f.cam->FocusCameraSize());
    f.te->Frames(20);
    EXPECT_TRUE(f.cam->IsSlowMotion());
    // Paused: the count-down stops and the pause is kept.
    Time::SetScale(0);
    f.te->Frames(100);
    EXPECT_TRUE(f.cam->IsSlowMotion());
    EXPECT_EQ(Time::Scale(), 0);
    Time::SetScale(0.2f);
    f.te->Frames(20);
    EXPECT_TRUE(f.cam->IsSlowMotion());
    f.te->Frames(8);
    EXPECT_FALSE(f.cam->IsSlowMotion());
    EXPECT_EQ(Time::Scale(), 1);

    // Someone else's time scale at the end is left alone.
    f.cam->StartSlowMotionFX(0.1f, false);
    Time::SetScale(0.5f);
    f.te->Frames(10);
    EXPECT_FALSE(f.cam->IsSlowMotion());
    EXPECT_EQ(Time::Scale(), 0.5f);
    Time::SetScale(1);

    // A zoom-in focuses for its duration without touching the time scale.
    f.cam->StartCameraZoomIn(0.5f, false);
    f.te->Frames(10);
    EXPECT_TRUE(f.cam->IsZoomIn());
    EXPECT_EQ(Time::Scale(), 1);
    f.te->Frames(20);
    EXPECT_FALSE(f.cam->IsZoomIn());
}

TEST(BattleCameraTest, HeldOverlayBlocksThePulseAndFadesOut) {
    CameraFight f;
    auto* black = f.cam->Owner().CreateChild("black")->Add<SpriteRenderer>();
    black->color.a = 0;
    f.cam->BlackFX = black;
    f.cam->StartBlackFX(220.0f / 255, 0.3f);
    f.te->Frames(20);
    EXPECT_NEAR(black->color.a, 220.0f / 255, 1e-3);
    f.cam->BlackEffect(0.5f, 1, 0.3f);
    EXPECT_EQ(f.cam->BlackEffectCount(), 0);
    f.te->Frames(5);
    EXPECT_NEAR(black->color.a, 220.0f / 255, 1e-3);
    f.cam->EndBlackFX(0.3f);
    f.te->Frames(20);
    EXPECT_NEAR(black->color.a, 0, 1e-3);
    f.cam->BlackEffect(0.5f, 1, 0.3f);
    EXPECT_EQ(f.cam->BlackEffectCount(), 1);
}

TEST(BattleCameraTest, SideWallsHangUnderTheCameraAndStopAtTheArenaEnds) {
    const float halfW = 52 * 1280.0f / 720;
    struct Case {
        float left, right;
        float leftFace, rightFace;  // expected inner faces in world x, camera at x 0
    } cases[] = {
        {-300, 300, -halfW + 5, halfW - 5},
        {-50, 50, -45, 45},  // the view is wider than the arena
    };
    for (const Case& c : cases) {
        CameraFight f(c.left, c.right);
        f.map->sky = 200;
        f.map->ground = -100;
        f.te->Frame();  // the arena starts
        BoxCollider2D* walls[2] = {f.map->leftCollider(), f.map->rightCollider()};
        ASSERT_NE(walls[0], nullptr);
        ASSERT_NE(walls[1], nullptr);
        EXPECT_EQ(walls[0]->Owner().Name(), "left");
        EXPECT_EQ(walls[1]->Owner().Name(), "right");
        for (BoxCollider2D* w : walls) {
            EXPECT_EQ(w->GetTransform().Parent(), &f.cam->GetTransform());
            EXPECT_EQ(w->Size(), Vec2(1000, 800));
            EXPECT_EQ(w->Owner().Layer(), Layers::NameToLayer("WALL"));
            EXPECT_NEAR(w->GetTransform().LocalPosition().y, 50, 1e-4);
        }
        EXPECT_NEAR(walls[0]->GetTransform().Position().x + 500, c.leftFace, 1e-3) << c.left;
        EXPECT_NEAR(walls[1]->GetTransform().Position().x - 500, c.rightFace, 1e-3) << c.right;
    }
}

TEST(BattleCameraTest, NoWallsWithoutABattleCamera) {
    testing_support::TestEngine te;
    auto* map = SceneObject::Create("arena")->Add<battle::MapInfo>();
    te->Frame();
    EXPECT_NE(map->botCollider(), nullptr);
    EXPECT_EQ(map->leftCollider(), nullptr);
    EXPECT_EQ(map->rightCollider(), nullptr);
}
