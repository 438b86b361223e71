// Blast carriers on the test arena: the curve point, a curved carrier that reaches the opponent
// and leaves exactly one explosion, a refused curve, and the falling blast's timed explosion.
#include "SkillTestSupport.h"

#include "skills/AreaBlasts.h"
#include "skills/BlastCarriers.h"

using skilltest::BlowLog;

namespace {
class BlastCarriers : public skilltest::SkillFight {};
}  // namespace

TEST_F(BlastCarriers, TheCurvePointRunsOnPastItsEnd) {
    const eng::Vec2 p0{0, 0}, p1{10, 20}, p2{20, 0};
    struct Case {
        float t;
        eng::Vec3 expected;
    };
    // The point is (1-t)²·p0 + 2(1-t)t·p1 + t²·p2, with t not clamped. At t = 2 the weights are 1,
    // -4 and 4, so x = -40 + 80 = 40 and y = -80: a carrier that misses keeps flying along the
    // curve.
    for (const Case c : {Case{0, {0, 0, 0}}, Case{0.5f, {10, 10, 0}}, Case{1, {20, 0, 0}}, Case{2, {40, -80, 0}}}) {
        const eng::Vec3 p = skills::CalculateQuadraticBezierPoint(c.t, p0, p1, p2);
        EXPECT_NEAR(p.x, c.expected.x, 1e-4f) << c.t;
        EXPECT_NEAR(p.y, c.expected.y, 1e-4f) << c.t;
    }
}

TEST_F(BlastCarriers, ACurvedCarrierReachesTheOpponentAndLeavesOneExplosion) {
    auto* carrier = Place<skills::ExplosionBlast>(a, "Skills/CurveBlast", {-30, 25, 0});
    ASSERT_TRUE(carrier);
    eng::Ref<skills::ExplosionBlast> alive(carrier);
    BlowLog log(b);
    carrier->StartSkill(a);
    // The log is not polled during the flight, but it holds B's hit points from before the launch,
    // so the first later poll compares against that value.
    ASSERT_TRUE(Until([&] { return !alive; }, 3));
    auto blasts = skilltest::AllLive<skills::ExplosionSkill>();
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_LT(std::fabs(blasts[0]->GetTransform().Position().x - b->GetTransform().Position().x), 25.f);
    Play(1, &log);
    ASSERT_FALSE(log.blows.empty()) << "the explosion dealt the damage";
    // The count is taken again after the damage: the explosion is still there and no second one
    // has appeared.
    EXPECT_EQ(skilltest::AllLive<skills::ExplosionSkill>().size(), 1u);
}

TEST_F(BlastCarriers, ACurveWithoutARandomHeightIsRefused) {
    auto* carrier = Place<skills::ExplosionBlast>(a, "Skills/CurveBlast", {-30, 25, 0});
    ASSERT_TRUE(carrier);
    carrier->RandomYPos = false;
    eng::Ref<skills::ExplosionBlast> alive(carrier);
    carrier->StartSkill(a);
    // The refusal is known as soon as StartSkill returns. It must be read before the next frame,
    // which destroys the carrier and leaves this pointer dangling.
    EXPECT_TRUE(carrier->Refused());
    Frame();
    EXPECT_FALSE(alive);
    EXPECT_TRUE(skilltest::AllLive<skills::ExplosionSkill>().empty());
}

TEST_F(BlastCarriers, AFallingBlastExplodesAfterItsTimeWhetherItMetAnyoneOrNot) {
    auto* carrier = Place<skills::ExplosionBlast>(a, "Skills/CurveBlast", {40, 140, 0});
    ASSERT_TRUE(carrier);
    carrier->isMoveBezier = false;
    carrier->RandomYPos = false;
    carrier->RandomXPos = true;
    // Equal limits take the chance out of the random x offset, leaving it at 0.
    carrier->MinXPos = carrier->MaxXPos = 0;
    // At a steady 40 units a second, 0.8 s covers 32 units. From a height of 140 the carrier is
    // still near 108 when it explodes, far above the fighters.
    carrier->moveSpeed = 40;
    carrier->timeToDestroy = 0.8f;
    eng::Ref<skills::ExplosionBlast> alive(carrier);
    const double start = eng::Time::GameTime();
    carrier->StartSkill(a);
    ASSERT_TRUE(Until([&] { return !alive; }, 2));
    EXPECT_NEAR(eng::Time::GameTime() - start, 0.8, 0.06);
    EXPECT_EQ(skilltest::AllLive<skills::ExplosionSkill>().size(), 1u);
}
