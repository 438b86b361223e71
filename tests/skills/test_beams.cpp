// Beams on the test arena: a beam's hits on a fighter, the struggle of two beams won by taps or
// drawn after its time, the beam that ends its move at another beam, small shots crossing beams,
// and a refused template.
#include "SkillTestSupport.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "skills/Beams.h"
#include "skills/KiBlast.h"

using fighter::HitDataIndexName;
using fighter::UltimateSKillType;
using skilltest::BlowLog;
using skills::WaveBeam;
using skills::WaveBeamNew;
using H = HitDataIndexName;

namespace {

class Beams : public skilltest::SkillFight {
protected:
    // The beam the fighter's ultimate keeps (null when none).
    template <class T = skills::BeamBase>
    static T* BeamOf(fighter::BaseCharacter* f) {
        // The cast gives null both when the state holds no skill and when the skill is another
        // type, so callers can wait on it or assert it directly.
        return dynamic_cast<T*>(f->ultimateSkillState->SuperSkill());
    }
    static bool Struggling(fighter::BaseCharacter* f) {
        // Both parts are needed: the flag is read from a state object that exists outside the
        // ultimate too, and it counts here just while the fighter is in that state.
        return InUltimate(f) && f->ultimateSkillState->HitUltimateSkill();
    }
    // One frame, the player tapping the screen (a tap is a press: down, then up on the next frame).
    void TapFrame() {
        // The button is flipped on each call, so two calls make one full press. Six calls starting
        // from the released state give three presses.
        mTap = !mTap;
        fight.Input().SetButton("SCREEN_TAB", mTap);
        Frame();
    }
    bool mTap = false;
};

}  // namespace

TEST_F(Beams, ABeamHitsFiveTimesAtLeastAnIntervalApartThenHardAndEndsTheMove) {
    GiveUltimate(a, "Skills/WaveBeam", UltimateSKillType::WaveBeam);
    BlowLog log(b);
    EnterUltimate(a);
    // The projectile is set to fire 0.05 s into the move, so the beam does not exist on entry and
    // has to be waited for.
    ASSERT_TRUE(Until([&] { return BeamOf(a) != nullptr; }, 1));
    eng::Ref<skills::BeamBase> beam(BeamOf(a));
    ASSERT_TRUE(Until([&] { return !InUltimate(a); }, 6, &log));
    ASSERT_EQ(log.Entries(), (std::vector<H>{H::ULTIMATE_MOVE_1, H::ULTIMATE_MOVE_1, H::ULTIMATE_MOVE_1,
                                             H::ULTIMATE_MOVE_1, H::ULTIMATE_MOVE_1, H::ULTIMATE_MOVE_0}));
    // The loop compares the gaps between the five small hits, with i from 1 to 4. The gap before
    // the hard hit is left out because it follows another rule.
    for (size_t i = 1; i < 5; ++i) EXPECT_GT(log.blows[i].time - log.blows[i - 1].time, WaveBeam::SmallHitInterval);
    // The hard hit comes on the next frame with the fighter in the box, without the interval.
    EXPECT_LT(log.blows[5].time - log.blows[4].time, WaveBeam::SmallHitInterval + 0.05);
    // One more frame runs after the state has ended, so that the beam's removal has taken effect
    // before the reference is read.
    Frame();
    EXPECT_FALSE(beam) << "the ultimate state removed its beam";
}

TEST_F(Beams, TheTappingPlayerWinsTheStruggleAndItsBeamFinishesTheOpponent) {
    GiveUltimate(a, "Skills/WaveBeam", UltimateSKillType::WaveBeam);
    GiveUltimate(b, "Skills/WaveBeam", UltimateSKillType::WaveBeam);
    BlowLog logA(a), logB(b);
    EnterUltimate(a);
    EnterUltimate(b);
    ASSERT_TRUE(Until([&] { return Struggling(a) && Struggling(b); }, 2, &logB));
    EXPECT_TRUE(logA.blows.empty() && logB.blows.empty()) << "the beams met between the fighters";
    WaveBeam* mine = BeamOf<WaveBeam>(a);
    WaveBeam* theirs = BeamOf<WaveBeam>(b);
    ASSERT_TRUE(mine && theirs);
    EXPECT_TRUE(mine->InStruggle() && theirs->InStruggle());
    eng::Ref<WaveBeam> theirsAlive(theirs);
    // Both lengths are noted at the moment of meeting, since the taps are judged by how far the
    // meeting point shifts from here.
    const float mine0 = mine->currentDistance, theirs0 = theirs->currentDistance;
    for (int i = 0; i < 6; ++i) TapFrame();
    // Three presses must move the contact by more than one unit, with A's beam growing and B's
    // shrinking.
    EXPECT_GT(mine->currentDistance, mine0 + 1) << "the taps push A's beam forward";
    EXPECT_LT(theirs->currentDistance, theirs0 - 1) << "and B's back";
    EXPECT_GT(mine->currentSpeed, mine->moveSpeed);
    EXPECT_FLOAT_EQ(theirs->currentSpeed, theirs->moveSpeed) << "the computer does not tap";
    bool lost = false;
    // The loop allows 225 frames, about 5 s, and stops as soon as B is out of its ultimate.
    // TapFrame does not poll, so the log is polled by hand after each frame to catch the losing
    // blow.
    for (int i = 0; i < 45 * 5 && InUltimate(b); ++i) {
        TapFrame();
        logB.Poll();
    }
    lost = !InUltimate(b);
    ASSERT_TRUE(lost) << "B was pushed back";
    ASSERT_FALSE(logB.blows.empty());
    EXPECT_EQ(logB.blows[0].entry, H::ULTIMATE_MOVE_LOSE);
    Frame();
    EXPECT_FALSE(theirsAlive) << "B's beam went with its ultimate";
    // The loop can stop with the button down. It is released here so that A's beam finishes
    // without further input.
    fight.Input().SetButton("SCREEN_TAB", false);
    ASSERT_TRUE(Until([&] { return !InUltimate(a); }, 6, &logB));
    const std::vector<H> all = logB.Entries();
    // The first blow is the struggle's losing hit, checked above, so it is dropped before
    // counting. Skipping it is valid because the log was asserted not to be empty.
    const std::vector<H> after(all.begin() + 1, all.end());
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.back(), H::ULTIMATE_MOVE_0) << "the finishing hit ends A's ultimate";
    // After winning, A's beam deals the same series as an unopposed one: five small hits and then
    // the hard one.
    EXPECT_EQ(std::count(after.begin(), after.end(), H::ULTIMATE_MOVE_1), 5);
    EXPECT_TRUE(logA.blows.empty());
}

TEST_F(Beams, AStruggleNobodyPushesEndsAsADrawAfterTenSeconds) {
    GiveUltimate(a, "Skills/WaveBeam", UltimateSKillType::WaveBeam);
    GiveUltimate(b, "Skills/WaveBeam", UltimateSKillType::WaveBeam);
    // Hit points are noted before either beam is fired, so the comparison at the end covers the
    // whole clash.
    const int hpA = a->HP(), hpB = b->HP();
    EnterUltimate(a);
    EnterUltimate(b);
    ASSERT_TRUE(Until([&] { return Struggling(a) && Struggling(b); }, 2));
    eng::Ref<WaveBeam> mine(BeamOf<WaveBeam>(a)), theirs(BeamOf<WaveBeam>(b));
    const double start = eng::Time::GameTime();
    const float length = mine->currentDistance;
    // GiveUltimate sets an end time of 8 s, while the draw comes after 10 s of struggle. The
    // states must therefore outlive their normal limit for the draw to be reached.
    Play(5);
    EXPECT_TRUE(Struggling(a) && Struggling(b)) << "the state does not time out during a struggle";
    EXPECT_NEAR(mine->currentDistance, length, 0.5f) << "equal speeds: the lengths stay";
    // The 5 s already played plus up to 6 more reach about 11 s, enough to include the draw at 10
    // s.
    ASSERT_TRUE(Until([&] { return !InUltimate(a) && !InUltimate(b); }, 6));
    EXPECT_NEAR(eng::Time::GameTime() - start, WaveBeam::StruggleDrawTime, 0.2);
    Frame();
    EXPECT_FALSE(mine);
    EXPECT_FALSE(theirs);
    EXPECT_EQ(a->HP(), hpA);
    EXPECT_EQ(b->HP(), hpB);
    // Idle, together with the unchanged hit points, shows that a draw lets both fighters go
    // without a hit state.
    EXPECT_EQ(a->stateID(), fighter::StateID::IdleStateID);
    EXPECT_EQ(b->stateID(), fighter::StateID::IdleStateID);
}

TEST_F(Beams, TheNewBeamEndsItsOwnMoveAtAnotherBeamAndGrowsLeftWhenAimedLeft) {
    GiveUltimate(a, "Skills/WaveBeam", UltimateSKillType::WaveBeam);
    GiveUltimate(b, "Skills/WaveBeamNew", UltimateSKillType::WaveBeam);
    EnterUltimate(a);
    EnterUltimate(b);
    ASSERT_TRUE(Until([&] { return BeamOf(b) != nullptr; }, 1));
    WaveBeamNew* left = BeamOf<WaveBeamNew>(b);
    ASSERT_TRUE(left);
    // The beam gets one frame after it is found before its transform and end points are read.
    Frame();
    // The object faces right, but its negative x scale flips local x, so a point at local x 3 with
    // scale -1 lies 3 units to the left. The end points checked below confirm the direction in the
    // world.
    EXPECT_LT(left->GetTransform().LocalScale().x, 0) << "turned to face right and mirrored";
    EXPECT_GT(left->GetTransform().Right().x, 0.99f);
    EXPECT_LT(left->EndPosition().x, left->StartPosition().x) << "the band grows to the left";
    ASSERT_TRUE(Until([&] { return !InUltimate(b); }, 3));
    EXPECT_EQ(b->stateID(), fighter::StateID::IdleStateID) << "ended at the other beam, not hit";
    // A's beam found a beam with a fighter behind it: its move waits for its own finishing hit.
    ASSERT_TRUE(Until([&] { return !InUltimate(a); }, 6));
}

TEST_F(Beams, SmallShotsCrossingABeamAreDestroyedAndTheBeamKeepsItsSpeed) {
    GiveUltimate(a, "Skills/WaveBeam", UltimateSKillType::WaveBeam);
    EnterUltimate(a);
    ASSERT_TRUE(Until([&] { return BeamOf(a) != nullptr; }, 1));
    // Five frames let the band start growing before the shot is sent.
    Play(0.1f);
    skills::BeamBase* beam = BeamOf(a);
    const eng::Vec3 s = beam->StartPosition();
    // B's shot comes down across the band, far ahead of its end.
    eng::Ref<skills::KiBlast> shot = Launch<skills::KiBlast>(b, "Skills/KiBlast", {s.x + 12, s.y + 30, 0}, 1);
    ASSERT_TRUE(shot);
    // The shot was launched facing right, and turning its right axis downwards makes it come down
    // towards the band from 30 units above.
    shot->GetTransform().SetRight({0, -1, 0});
    const float before = beam->currentDistance;
    const double t0 = eng::Time::GameTime();
    // The shot is its own evidence here: the wait ends when its reference turns false.
    ASSERT_TRUE(Until([&] { return !shot; }, 1));
    // A further frame lets a slowdown caused by the shot show in the length before it is measured.
    Frame();
    const double grown = beam->currentDistance - before, expected = beam->moveSpeed * (eng::Time::GameTime() - t0);
    // The tolerance is one frame of growth, because length and clock may be read a frame apart. At
    // a speed of 90, for example, ten frames should add 20 units, give or take 2.01.
    EXPECT_NEAR(grown, expected, beam->moveSpeed / 45 + 0.01) << "not slowed by the shot";
    EXPECT_FLOAT_EQ(beam->currentSpeed, beam->moveSpeed);
}

TEST_F(Beams, ABeamWithoutAMiddleBandWidthIsRefusedAndEndsTheMove) {
    eng::Assets::RegisterTemplate("Test/FlatBeam", [](eng::SceneObject& r) {
        // The real beam is built first and then altered, so the band width is the one difference
        // from a template that works.
        eng::Assets::Load<eng::Template>("Skills/WaveBeam")->build(r);
        for (eng::Transform* c : r.GetTransform().Children())
            if (auto* band = c->Object().Get<eng::SpriteRenderer>(); band && band->shape == eng::SpriteRenderer::Shape::Texture)
                band->size.x = 0;
    });
    GiveUltimate(a, "Test/FlatBeam", UltimateSKillType::WaveBeam);
    EnterUltimate(a);
    // The one second limit is far below the 8 s end time, so leaving the state this early comes
    // from the refusal and not from a timeout.
    ASSERT_TRUE(Until([&] { return !InUltimate(a); }, 1));
    EXPECT_EQ(a->stateID(), fighter::StateID::IdleStateID);
}
