// Energy balls on the test arena: the grinding ball and its hits, shots crossing it, a refused
// template, and the energy globe's rise, dive and single landing.
#include "SkillTestSupport.h"

#include "skills/AreaBlasts.h"
#include "skills/EnergyBalls.h"
#include "skills/KiBlast.h"

using fighter::HitDataIndexName;
using fighter::UltimateSKillType;
using skilltest::BlowLog;
using skills::Nova;
using H = HitDataIndexName;

namespace {

// Adds to the shared skill fight a typed look at the object kept by the ultimate state, and a ball
// with known tuning.
class EnergyBalls : public skilltest::SkillFight {
protected:
    template <class T = skills::BaseSkill>
    static T* Kept(fighter::BaseCharacter* f) {
        // Null both when the state keeps no object and when the object is not a T, so tests can
        // wait on it.
        return dynamic_cast<T*>(f->ultimateSkillState->SuperSkill());
    }
    // A Nova with the class defaults (its template's look and collider, its own tuning reset).
    Nova* DefaultNova(eng::Vec3 at) {
        auto* ball = Place<Nova>(a, "Skills/Nova", at);
        if (!ball) return nullptr;
        // A fresh object supplies the class's own values, so the template's tuning cannot change
        // the hit counts and speeds expected below.
        const Nova defaults;
        ball->IntervalHit = defaults.IntervalHit;
        ball->MaxNormalHit = defaults.MaxNormalHit;
        ball->SpeedDivWhenHit = defaults.SpeedDivWhenHit;
        // A round number for the tests: divided by six it gives exactly 20.
        ball->moveSpeed = 120;
        return ball;
    }
};

}  // namespace

TEST_F(EnergyBalls, ANovaGrindsFiveSmallHitsAtASixthOfItsSpeedThenHitsBigAndFliesOnUntested) {
    GiveUltimate(a, "", UltimateSKillType::WaveBeam);
    EnterUltimate(a);
    const eng::Vec2 body = BodyCentre(b);
    // 30 to the left of B's body centre at the same height, so the ball flies level to the right
    // and meets the body.
    Nova* ball = DefaultNova({body.x - 30, body.y, 0});
    ASSERT_TRUE(ball);
    eng::Ref<Nova> alive(ball);
    ball->StartSkill(a);
    EXPECT_GT(ball->moveDirection.x, 0.9f);
    BlowLog log(b);
    bool slowed = false;
    // Watches for up to 3 seconds and stops once the ball has ended its hits, so the speed is
    // sampled only while it grinds.
    for (int i = 0; i < 45 * 3 && alive && !ball->isEndSkill; ++i) {
        Frame();
        log.Poll();
        if (alive && !log.blows.empty() && !ball->isEndSkill) slowed = slowed || ball->currentSpeed == 120.f / 6;
    }
    ASSERT_TRUE(alive);
    EXPECT_TRUE(slowed) << "a sixth of its speed inside the fighter";
    // Five small hits, then the big one, which uses a different hit entry.
    ASSERT_EQ(log.Entries(), (std::vector<H>{H::ULTIMATE_MOVE_1, H::ULTIMATE_MOVE_1, H::ULTIMATE_MOVE_1,
                                             H::ULTIMATE_MOVE_1, H::ULTIMATE_MOVE_1, H::ULTIMATE_MOVE_0}));
    // Compares only the gaps between the five small hits. The big hit is left out, since its
    // timing follows another rule.
    for (size_t i = 1; i < 5; ++i) EXPECT_GT(log.blows[i].time - log.blows[i - 1].time, 0.15);
    Frame();
    EXPECT_NE(a->stateID(), fighter::StateID::UltimateSkillStateID) << "the big hit ended the move";
    EXPECT_FLOAT_EQ(ball->currentSpeed, 120) << "full speed again, no more tests";
    // Half a second more must add no blow, even though the ball is still flying.
    const size_t blows = log.blows.size();
    Play(0.5f, &log);
    EXPECT_EQ(log.blows.size(), blows);
}

TEST_F(EnergyBalls, ASmallShotCrossingABallIsDestroyedAndTheBallKeepsItsSpeed) {
    Nova* ball = DefaultNova({-20, 60, 0});
    ASSERT_TRUE(ball);
    // The offset makes up for the height of B, so the target lies at 60 and the ball stays level
    // in the path of the shot.
    ball->targetOffset = {0, 60 - b->GetTransform().Position().y, 0};
    ball->StartSkill(a);
    // Fired by B to the left from x 10, while the ball comes from -20 to the right, so the two
    // must cross.
    eng::Ref<skills::KiBlast> shot = Launch<skills::KiBlast>(b, "Skills/KiBlast", {10, 60, 0}, -1);
    ASSERT_TRUE(shot);
    ASSERT_TRUE(Until([&] { return !shot; }, 1));
    EXPECT_FLOAT_EQ(ball->currentSpeed, ball->moveSpeed);
    EXPECT_FALSE(ball->isEndSkill);
}

TEST_F(EnergyBalls, ABallThatWouldDivideItsSpeedByLessThanOneIsRefused) {
    GiveUltimate(a, "", UltimateSKillType::WaveBeam);
    EnterUltimate(a);
    Nova* ball = DefaultNova({0, 60, 0});
    ASSERT_TRUE(ball);
    // Set before the start because StartSkill makes the check: the ball reports its refusal at
    // once and is gone a frame later, and the owner's ultimate ends too.
    ball->SpeedDivWhenHit = 0;
    eng::Ref<Nova> alive(ball);
    ball->StartSkill(a);
    EXPECT_TRUE(ball->Refused());
    Frame();
    EXPECT_FALSE(alive);
    EXPECT_NE(a->stateID(), fighter::StateID::UltimateSkillStateID);
}

TEST_F(EnergyBalls, TheGlobeCarriesItsOwnerUpDivesAndLandsOnce) {
    GiveUltimate(a, "Skills/EnergyGlobe", UltimateSKillType::WaveBeam, 0.05f, {0, 16, 0});
    BlowLog log(b);
    const float y0 = a->GetTransform().Position().y;
    EnterUltimate(a);
    ASSERT_TRUE(Until([&] { return Kept(a) != nullptr; }, 1));
    eng::Ref<skills::EnergyGlobeControl> globe(Kept<skills::EnergyGlobeControl>(a));
    ASSERT_TRUE(globe);
    float top = y0;
    int blasts = 0;
    ASSERT_TRUE(Until(
        [&] {
            // The peak and the largest blast count are kept every frame, since both can pass
            // before the ultimate ends.
            top = std::max(top, a->GetTransform().Position().y);
            blasts = std::max(blasts, int(skilltest::AllLive<skills::ExplosionSkill>().size()));
            return !InUltimate(a);
        },
        4, &log));
    EXPECT_GT(top, y0 + 30) << "the rise carried the owner";
    EXPECT_EQ(blasts, 1) << "one explosion";
    ASSERT_FALSE(log.blows.empty());
    EXPECT_EQ(log.blows.back().entry, H::ULTIMATE_MOVE_0) << "the landing's big hit";
    // The explosion outlives the ultimate state, so its place can still be read: on the ground, at
    // height 0.
    auto live = skilltest::AllLive<skills::ExplosionSkill>();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_NEAR(live[0]->GetTransform().Position().y, 0, 0.01f);
    Frame();
    // Needs the frame above, because the state has only just ended when the wait stops.
    EXPECT_FALSE(globe) << "the ultimate state removed the globe";
}
