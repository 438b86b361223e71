/*
 * Checks the 2D collider queries and the body simulation through a headless engine. The query
 * tests share one arena, built in a fixture constructor, and ask rays, sweeps and overlaps what
 * they meet there; masks choose the layers and creation order settles ties, so the order in which
 * the shapes are made is part of the test. The body tests step the engine by a fixed number of
 * frames and then look at positions, velocities and counted contacts. The base fixture creates the
 * engine before any object is made and destroys it after the test.
 */
#include "TestPaths.h"
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/SceneObject.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Contact2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/platform/Engine.h"

using namespace eng;

namespace {

constexpr int kFloor = 8, kWall = 9, kThings = 10, kTwins = 11;
// Turns a layer number into the mask the queries take: Bit(8) is 256.
constexpr int Bit(int layer) { return 1 << layer; }

// Only builds a name and creates nothing. The process id separates test programs running at the
// same time, the counter separates fixtures within one.
std::string TempDir(const char* name) {
    static int counter = 0;
    auto dir = std::filesystem::temp_directory_path() /
               (std::string("kiclash_") + name + "_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
    return dir.string();
}

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() {
        mDir = TempDir("physics");
        EngineConfig cfg;
        cfg.headless = true;
        cfg.fixedDelta = 1.0 / 30;
        cfg.dataFolder = mDir;
        cfg.assetsFolder = testing_support::AssetsDir();
        mEngine = std::make_unique<Engine>(cfg);
    }
    ~PhysicsTest() override {
        // The engine goes first, so that nothing it does on shutdown finds its data folder already
        // removed.
        mEngine.reset();
        std::error_code ec;
        std::filesystem::remove_all(mDir, ec);
    }
    // Position and layer are set before the component is added, so it finds the object already in
    // place. The position is local to the parent. The pointer is only borrowed; the tests never
    // delete it.
    template <class T>
    T* Make(const char* name, Vec3 pos, int layer, SceneObject* parent = nullptr) {
        SceneObject* o = SceneObject::Create(name, parent);
        o->GetTransform().SetLocalPosition(pos);
        o->SetLayer(layer);
        return o->Add<T>();
    }
    std::string mDir;
    std::unique_ptr<Engine> mEngine;
};

// A small arena: floor top at y = 0, a left wall, and shapes of every kind.
class QueryTest : public PhysicsTest {
protected:
    QueryTest() {
        Make<BoxCollider2D>("floor", {0, -5}, kFloor)->SetSize({100, 10});
        Make<BoxCollider2D>("wallL", {-60, 50}, kWall)->SetSize({20, 100});
        Make<CircleCollider2D>("circle", {20, 10}, kThings)->SetRadius(5);
        // A mirrored parent puts the child's offset on the other side: centre (35, 10).
        SceneObject* flip = SceneObject::Create("flip");
        flip->GetTransform().SetLocalPosition({40, 10});
        flip->GetTransform().SetLocalScale({-1, 1, 1});
        auto* mirrored = Make<BoxCollider2D>("mirrored", {0, 0}, kThings, flip);
        mirrored->SetSize({2, 2});
        mirrored->SetOffset({5, 0});
        // 20 x 2 turned upright: x in [-1, 1], y in [30, 50].
        auto* rotated = Make<BoxCollider2D>("rotated", {0, 40}, kThings);
        rotated->SetSize({20, 2});
        rotated->GetTransform().SetLocalEulerZ(90);
        // Radius 2, straight part from y 16 to 24.
        Make<CapsuleCollider2D>("capsule", {-20, 20}, kThings)->SetSize({4, 12});
        // Clockwise points on purpose; top corner at (60, 33).
        Make<PolygonCollider2D>("poly", {60, 30}, kThings)->SetPoints({{-3, -3}, {0, 3}, {3, -3}});
        // Both twins fill the same square with its top at y -38, so hits on them tie and only
        // creation order can rank them.
        twinA = Make<BoxCollider2D>("twinA", {0, -40}, kTwins);
        twinA->SetSize({4, 4});
        Make<BoxCollider2D>("twinB", {0, -40}, kTwins)->SetSize({4, 4});
        // Re-enabling the earlier twin must not move it behind the later one.
        twinA->SetEnabled(false);
        twinA->SetEnabled(true);
        // This box and the inactive one lie above the trigger, with their top at y -18, so a
        // downward ray that wrongly counted them would meet them first.
        auto* disabled = Make<BoxCollider2D>("disabled", {20, -20}, kThings);
        disabled->SetSize({4, 4});
        disabled->SetEnabled(false);
        auto* inactive = Make<BoxCollider2D>("inactive", {20, -20}, kThings);
        inactive->SetSize({4, 4});
        inactive->Owner().SetActive(false);
        auto* trigger = Make<BoxCollider2D>("trigger", {20, -30}, kThings);
        trigger->SetSize({2, 2});
        trigger->isTrigger = true;
    }
    BoxCollider2D* twinA = nullptr;
};

struct QueryCase {
    // What is left at its default is not checked: NAN stands for no distance, an empty optional
    // for no point or normal.
    QueryCase(const char* w, std::function<std::vector<RaycastHit2D>()> q, std::vector<std::string> e,
              float d = NAN, std::optional<Vec2> p = {}, std::optional<Vec2> n = {})
        : what(w), query(std::move(q)), expected(std::move(e)), firstDistance(d), firstPoint(p), firstNormal(n) {}
    const char* what;
    std::function<std::vector<RaycastHit2D>()> query;
    std::vector<std::string> expected;  // names in result order
    float firstDistance;
    std::optional<Vec2> firstPoint;
    std::optional<Vec2> firstNormal;
};

// Turns a single result into a list of one, or an empty list on a miss, so that the table can
// treat both kinds of query alike.
std::vector<RaycastHit2D> One(std::optional<RaycastHit2D> h) {
    return h ? std::vector<RaycastHit2D>{*h} : std::vector<RaycastHit2D>{};
}

TEST_F(QueryTest, ShapesByQueriesGiveTheExpectedOrderedHits) {
    const Vec2 down{0, -1}, right{1, 0};
    const float inf = Physics2D::kUnlimited;
    // Distances follow from the arena. The ray from x -40 meets the circle's left edge at 20 - 5 =
    // 15, so 55. The box sweep from y 20 stops with its centre at 1, half its height above the
    // floor, so 19. The 2 x 20 box turned by 90 degrees has a half height of 1 and stops at 51
    // above the upright box, so 9. The overlap box covers x 24 to 28 and the circle's bounds end
    // at 25, which puts the reported centre at 24.5.
    const std::vector<QueryCase> cases = {
        {"ray ending exactly on the floor hits it",
         [&] { return One(Physics2D::Raycast({0, 10}, down, 10, Bit(kFloor))); }, {"floor"}, 10, Vec2{0, 0}, Vec2{0, 1}},
        {"ray ending short of the floor misses",
         [&] { return One(Physics2D::Raycast({0, 10}, down, 9.99f, Bit(kFloor))); }, {}},
        {"ray starting inside reports distance 0 at the origin",
         [&] { return Physics2D::RaycastAll({3, -1}, down, 5, Bit(kFloor)); }, {"floor"}, 0, Vec2{3, -1}},
        {"mirrored parent puts the child box at x 34..36",
         [&] { return Physics2D::RaycastAll({-40, 10}, right, inf, Bit(kThings)); }, {"circle", "mirrored"}, 55,
         Vec2{15, 10}, Vec2{-1, 0}},
        {"rotated box is hit on its upright top",
         [&] { return Physics2D::RaycastAll({0, 60}, down, inf, Bit(kThings)); }, {"rotated"}, 10, Vec2{0, 50}},
        {"equal distances go by creation order",
         [&] { return Physics2D::RaycastAll({0, 10}, down, inf, Physics2D::kAll); }, {"floor", "twinA", "twinB"}, 10},
        {"single result of a tie is the earlier collider",
         [&] { return One(Physics2D::Raycast({0, -30}, down, inf, Bit(kTwins))); }, {"twinA"}, 8},
        {"mask leaves out other layers",
         [&] { return Physics2D::RaycastAll({0, 10}, down, inf, Bit(kTwins)); }, {"twinA", "twinB"}, 48},
        {"disabled collider and inactive object are ignored, triggers found",
         [&] { return Physics2D::RaycastAll({20, -10}, down, inf, Bit(kThings)); }, {"trigger"}, 19},
        {"polygon given clockwise",
         [&] { return Physics2D::RaycastAll({60, 50}, down, inf, Bit(kThings)); }, {"poly"}, 17, Vec2{60, 33}},
        {"capsule top from above",
         [&] { return Physics2D::RaycastAll({-20, 40}, down, 100, Bit(kThings)); }, {"capsule"}, 14, Vec2{-20, 26}},
        {"ray with no direction tests the point",
         [&] { return Physics2D::RaycastAll({35.5f, 10.5f}, {0, 0}, 10, Physics2D::kAll); }, {"mirrored"}, 0},
        {"box overlap reports the centre of the bounds intersection",
         [&] { return Physics2D::BoxCastAll({26, 10}, {4, 4}, 0, {0, 0}, 0, Bit(kThings)); }, {"circle"}, 0,
         Vec2{24.5f, 10}},
        {"box overlap finds both twins and the floor it touches",
         [&] { return Physics2D::BoxCastAll({0, -20}, {2, 40}, 0, {0, 0}, 0, Physics2D::kAll); },
         {"floor", "twinA", "twinB"}, 0},
        {"box sweep stops on the floor",
         [&] { return One(Physics2D::BoxCast({0, 20}, {2, 2}, 0, down, 100, Bit(kFloor))); }, {"floor"}, 19,
         Vec2{0, 0}, Vec2{0, 1}},
        {"turned box sweep uses its angle",
         [&] { return Physics2D::BoxCastAll({0, 60}, {2, 20}, 90, down, inf, Bit(kThings)); }, {"rotated"}, 9},
        {"box sweep too short misses",
         [&] { return Physics2D::BoxCastAll({0, 20}, {2, 2}, 0, down, 18, Bit(kFloor)); }, {}},
        {"circle sweep onto the capsule",
         [&] { return Physics2D::CircleCastAll({-20, 40}, 1, down, 50, Bit(kThings)); }, {"capsule"}, 13},
        {"circle sweep along +x over everything in its way",
         [&] { return Physics2D::CircleCastAll({-45, 10}, 1, right, 1, Physics2D::kAll); }, {}},
        {"circle sweep starting in the wall",
         [&] { return Physics2D::CircleCastAll({-50, 10}, 1, right, 100, Physics2D::kAll); }, {"wallL", "circle", "mirrored"},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto hits = c.query();
        std::vector<std::string> names;
        for (auto& h : hits) names.push_back(h.collider ? h.collider->Owner().Name() : "<gone>");
        EXPECT_EQ(names, c.expected);
        if (hits.empty()) continue;
        const float tol = 0.02f;
        if (!std::isnan(c.firstDistance)) {
            EXPECT_NEAR(hits[0].distance, c.firstDistance, tol);
        }
        if (c.firstPoint) {
            EXPECT_NEAR(hits[0].point.x, c.firstPoint->x, tol);
            EXPECT_NEAR(hits[0].point.y, c.firstPoint->y, tol);
        }
        if (c.firstNormal) {
            EXPECT_NEAR(hits[0].normal.x, c.firstNormal->x, 1e-3f);
            EXPECT_NEAR(hits[0].normal.y, c.firstNormal->y, 1e-3f);
        }
    }
}

TEST_F(QueryTest, OverlapsAndBoundsFollowTheWorldTransform) {
    std::vector<Collider2D*> out;
    EXPECT_EQ(Physics2D::OverlapPoint({35, 10})->Owner().Name(), "mirrored");
    // Where the box would be if the parent's mirroring were ignored: 40 + 5.
    EXPECT_EQ(Physics2D::OverlapPoint({45, 10}), nullptr);
    EXPECT_EQ(Physics2D::OverlapCircleAll({0, -40}, 1, Physics2D::kAll, out), 2u);
    EXPECT_EQ(out[0], twinA);
    EXPECT_EQ(Physics2D::OverlapBox({0, 40}, {30, 1}, 0, Bit(kThings))->Owner().Name(), "rotated");
    EXPECT_EQ(Physics2D::OverlapBox({0, 40}, {30, 1}, 0, Bit(kFloor)), nullptr);

    // Bounds move with the transform at query time; the circle grows by the larger scale axis.
    auto* circle = Physics2D::OverlapPoint({20, 10});
    ASSERT_NE(circle, nullptr);
    // The sign does not count and the larger axis wins: radius 5 times 3 is 15, so the bounds are
    // 30 wide and (114, 100) lies just inside.
    circle->GetTransform().SetLocalScale({0.5f, -3, 1});
    circle->GetTransform().SetLocalPosition({100, 100});
    Bounds2D b = circle->Bounds();
    EXPECT_NEAR(b.center.x, 100, 1e-4f);
    EXPECT_NEAR(b.size.x, 30, 1e-4f);
    EXPECT_EQ(Physics2D::OverlapPoint({20, 10}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({114, 100}), circle);
}

// The queries keep each collider's bounds until its own transform, one above it or its shape
// changes; moving one collider leaves the others' bounds alone and a moved parent carries its child.
TEST_F(QueryTest, KeptBoundsFollowEveryKindOfChange) {
    Collider2D* mirrored = Physics2D::OverlapPoint({35, 10});
    ASSERT_NE(mirrored, nullptr);
    Collider2D* circle = Physics2D::OverlapPoint({20, 10});
    ASSERT_NE(circle, nullptr);
    Transform& flip = *mirrored->GetTransform().Parent();
    struct Step {
        const char* what;
        std::function<void()> change;
        Vec2 hitAt, missAt;
        Collider2D* who;
    };
    // Each step starts from what the ones before left. The box's centre goes from x 40 - 5 = 35 to
    // 40 + 5 = 45 when the parent turns back, a width of 12 then reaches to 51, and the last step
    // takes y from 60 to -40.
    const Step steps[] = {
        {"the parent moves", [&] { flip.SetLocalPosition({40, 60}); }, {35, 60}, {35, 10}, mirrored},
        {"the parent turns back", [&] { flip.SetLocalScale({1, 1, 1}); }, {45, 60}, {35, 60}, mirrored},
        {"the shape grows", [&] { static_cast<BoxCollider2D*>(mirrored)->SetSize({12, 2}); }, {50, 60}, {52, 60}, mirrored},
        {"another collider moves", [&] { circle->GetTransform().SetLocalPosition({0, 80}); }, {0, 80}, {20, 10}, circle},
        {"a grandparent moves", [&] {
             SceneObject* top = SceneObject::Create("top");
             flip.SetParent(&top->GetTransform(), true);
             // Needed so that bounds exist to go stale: without this query they might first be
             // worked out after the move, and a missed update would go unseen.
             Physics2D::OverlapPoint({45, 60});  // bounds read under the new parent
             top->GetTransform().SetLocalPosition({0, -100});
         }, {45, -40}, {45, 60}, mirrored},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        EXPECT_EQ(Physics2D::OverlapPoint(s.hitAt), s.who);
        EXPECT_NE(Physics2D::OverlapPoint(s.missAt), s.who);
        EXPECT_EQ(Physics2D::OverlapPoint({0, -5}) ? Physics2D::OverlapPoint({0, -5})->Owner().Name() : "", "floor");
    }
}

TEST_F(QueryTest, CallerBuffersAreReusedWithoutGrowing) {
    RaycastHits hits;
    // Room for 8 is more than the 3 hits of one call but less than the 9 of three, so a query that
    // appended instead of starting over would make the buffer move.
    hits.reserve(8);
    const void* data = hits.data();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Physics2D::BoxCastAll({0, -20}, {2, 40}, 0, {0, 0}, 0, Physics2D::kAll, hits), 3u);
        EXPECT_EQ(hits.data(), data);
    }
}

TEST_F(QueryTest, DestroyedColliderLeavesTheQueriesAfterTheFlush) {
    Collider2D* c = Physics2D::OverlapPoint({20, 10});
    ASSERT_NE(c, nullptr);
    size_t before = Physics2D::ColliderCount();
    Destroy(&c->Owner());
    // The removal is checked after a frame, and c is not used again, since its object is gone by
    // then.
    mEngine->Frame();
    EXPECT_EQ(Physics2D::ColliderCount(), before - 1);
    EXPECT_EQ(Physics2D::OverlapPoint({20, 10}), nullptr);
}

// Counts the contacts its object receives.
class ContactCounter : public Component {
public:
    int begins = 0, ends = 0;
    std::string lastOther;
    void OnContactBegin(const Contact2D& c) override {
        ++begins;
        // The other object is tested for null first; without one the contact still counts and the
        // last known name stays.
        if (c.otherObject) lastOther = c.otherObject->Name();
    }
    void OnContactEnd(const Contact2D&) override { ++ends; }
};

TEST_F(PhysicsTest, BodyFallsOntoTheStaticFloorWithOneContactBegin) {
    Physics2D::SetObstacleLayers(Bit(kFloor));
    auto* floor = Make<BoxCollider2D>("bottom", {0, -5}, kFloor);
    floor->SetSize({400, 10});
    auto* floorCounter = floor->Owner().Add<ContactCounter>();
    auto* box = Make<BoxCollider2D>("debris", {0, 100}, kThings);
    box->SetSize({10, 10});
    auto* counter = box->Owner().Add<ContactCounter>();
    auto* body = box->Owner().Add<Body2D>();
    // Keeps the box upright, so it comes to rest with its centre half its height above the floor,
    // at y 5.
    body->SetFixedRotation(true);

    // The box's lower edge starts at y 95, so the 125 units are enough to land.
    mEngine->Frames(15);  // 0.5 s: free fall of 1000 u/s^2 covers 125 units
    EXPECT_EQ(counter->begins, 1);
    EXPECT_EQ(counter->lastOther, "bottom");
    EXPECT_EQ(floorCounter->begins, 1);
    mEngine->Frames(45);
    EXPECT_EQ(counter->begins, 1);
    EXPECT_EQ(counter->ends, 0);
    EXPECT_NEAR(box->GetTransform().Position().y, 5, 1.5f);
    EXPECT_NEAR(body->Velocity().y, 0, 1.0f);

    // An impulse throws it up again: the contact ends, and begins once more on landing.
    body->AddForce({0, 500}, ForceMode::Impulse);
    // Two seconds cover the jump and the landing. Exact counts also rule out extra contacts from
    // bouncing.
    mEngine->Frames(60);
    EXPECT_EQ(counter->ends, 1);
    EXPECT_EQ(counter->begins, 2);
}

TEST_F(PhysicsTest, ForcesActOverAStepAndTeleportsMoveTheBody) {
    Physics2D::SetGravity({0, 0});
    auto* c = Make<CircleCollider2D>("orb", {0, 0}, kThings);
    auto* body = c->Owner().Add<Body2D>();
    body->SetMass(2);
    body->AddForce({100, 0}, ForceMode::Impulse);  // 50 u/s
    // One second at 50 units per second. The tolerance of 3 allows for more than one step, which
    // is 50 / 30, about 1.7 units.
    mEngine->Frames(30);
    EXPECT_NEAR(body->Velocity().x, 50, 0.5f);
    EXPECT_NEAR(c->GetTransform().Position().x, 50, 3.0f);
    // Written to the transform, not to the body, which has to follow. It still moves right at 50,
    // so after one frame x is near -198; a body that ignored the move would bring it back to about
    // 50.
    c->GetTransform().SetPosition({-200, 0, 0});
    mEngine->Frame();
    EXPECT_LT(c->GetTransform().Position().x, -190);
}

}  // namespace
