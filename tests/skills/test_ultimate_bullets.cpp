// Ultimate bullets on the test arena: the hand-over from a sequencer phase, a straight multi-hit
// disc, a normal-move shot that curves back (and one stopped by a ki shot), a delayed-hit seal, a
// bomb that only hits once it has landed, and bullets meeting a bullet of the other fighter.
#include <algorithm>

#include "SkillTestSupport.h"

#include "engine/core/SceneObject.h"
#include "fighter/CharacterInfo.h"
#include "skills/AutoDestroyFXSkeleton.h"
#include "skills/KiBlast.h"
#include "skills/SkillHits.h"
#include "skills/UltimateControlSkill.h"
#include "skills/UltimateSkillBulletMove.h"
#include "skills/UltimateStore.h"

using fighter::BaseCharacter;
using fighter::HitDataIndexName;
using fighter::StateID;
using skilltest::BlowLog;
using skills::UltimateCheckStateManager;
using skills::UltimateSkillBulletMove;

namespace {

// Fixture for bullets driven by hand: Fire takes the place of the phase that would spawn one, and
// Straight gives a base set that a test extends in its own copy. Fighter a is the shooter and b
// the target.
class UltimateBullets : public skilltest::SkillFight {
protected:
    // The bullet template spawned by `owner` at `at`, started, and given `set`.
    UltimateSkillBulletMove* Fire(BaseCharacter* owner, const std::string& path, eng::Vec3 at,
                                  const UltimateCheckStateManager& set, float dirX = 1) {
        // Place can fail, in which case Fire returns null; callers assert on the pointer before
        // they use it. The bullet gets its owner in StartSkill first and its step set in HandOver
        // second, with no frame played in between or afterwards, so a test can look at the state
        // the hand-over itself leaves.
        auto* bullet = Place<UltimateSkillBulletMove>(owner, path, at, dirX);
        if (!bullet) return nullptr;
        bullet->StartSkill(owner);
        bullet->HandOver(set, false);
        return bullet;
    }
    // Only moveSpeed is set here; the tests read currentMoveSpeed, which the bullet works out for
    // itself. Steps not named here keep their defaults.
    static UltimateCheckStateManager Straight(float speed) {
        UltimateCheckStateManager s;
        s.CheckMove.isMove = true;
        s.CheckMove.moveSpeed = speed;
        s.CheckBasicState.isCheckHit = true;
        return s;
    }
    // The height is b's body centre, so a bullet flying level from here meets b; x is a world
    // position, not an offset from b.
    eng::Vec3 AtBodyHeight(float x) const { return {x, BodyCentre(b).y, 0}; }
};

// A sequencer of one timed phase that spawns two orbs of different speeds, 2 frames apart.
const char* kTwoOrbs = R"({
  "ControlStates": [
    { "CheckNameAnim": { "nameAnim": "basic_anim/charge", "plusTimeOnCompleteUltimateSkill": 1.5 },
      "CheckSpawnBullet": { "isSpawnBullet": true, "frameToSpawnBullet": [0, 2],
        "bullet": [
          { "projectile": { "prefab": "Skills/Bullets/KiOrb" },
            "CheckStateManager": { "CheckMove": { "isMove": true, "moveSpeed": 40 } } },
          { "projectile": { "prefab": "Skills/Bullets/KiOrb" },
            "CheckStateManager": { "CheckMove": { "isMove": true, "moveSpeed": 90 } } } ] } }
  ]
})";

}  // namespace

// Both entries use the same prefab and differ only in speed, 40 against 90, so a set shared
// between the bullets or handed to the wrong one shows up in the speeds.
TEST_F(UltimateBullets, APhaseHandsEachStepSetToTheBulletItJustSpawned) {
    ASSERT_TRUE(skills::UltimateStore::Add("Ultimates/test_two_orbs", kTwoOrbs).empty());
    GiveUltimate(a, "Ultimates/test_two_orbs", fighter::UltimateSKillType::WaveBeam);
    EnterUltimate(a);
    std::vector<UltimateSkillBulletMove*> seen;
    // At 45 frames a second this allows 2 s, more than the phase's 1.5 s, and it stops as soon as
    // both bullets have been seen.
    for (int i = 0; i < 90 && seen.size() < 2; ++i) {
        Frame();
        for (UltimateSkillBulletMove* bullet : skilltest::AllLive<UltimateSkillBulletMove>()) {
            // Bullets stay in the live list from frame to frame, so each is checked once, in the
            // first frame that lists it. That keeps seen in spawn order.
            if (std::find(seen.begin(), seen.end(), bullet) != seen.end()) continue;
            // In the frame it appears the bullet already flies on its own entry's set.
            EXPECT_TRUE(bullet->CheckStateManager.CheckMove.isMove);
            EXPECT_TRUE(bullet->Owner().CompareTag(skills::BeamTag));
            seen.push_back(bullet);
        }
    }
    // This has to stop the test on failure, because the lines below index seen[0] and seen[1].
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FLOAT_EQ(seen[0]->CheckStateManager.CheckMove.currentMoveSpeed, 40);
    EXPECT_FLOAT_EQ(seen[1]->CheckStateManager.CheckMove.currentMoveSpeed, 90) << "the first bullet kept its own set";
    EXPECT_FLOAT_EQ(seen[0]->CheckStateManager.CheckMove.currentMoveSpeed, 40);
}

TEST_F(UltimateBullets, AStraightMultiHitDiscSlowsAtFirstContactThenHitsAtMostOncePerTimeToHit) {
    UltimateCheckStateManager set = Straight(120);
    set.CheckNameAnims = {{"spin", true}};
    // The first contact multiplies the speed by percentMoveSlow: 120 * 0.1 = 12, the value
    // expected below. Blows may then come every 0.3 s over a span of 1.2 s, which leaves room for
    // the three or more that the test asks for.
    set.CheckMultiHit = {true, /*timeToHit*/ 0.3f, /*durationToHit*/ 1.2f, 0, /*percentMoveSlow*/ 0.1f};
    BlowLog log(b);
    auto* disc = Fire(a, "Skills/Bullets/SpinDisc", AtBodyHeight(0), set);
    ASSERT_TRUE(disc);
    // The handle turns false once the disc is destroyed, while the raw pointer would dangle. The
    // raw pointer is therefore read only just after the first blow, when later hits are still to
    // come.
    eng::Ref<UltimateSkillBulletMove> alive(disc);
    ASSERT_TRUE(Until([&] { return !log.blows.empty(); }, 2, &log));
    EXPECT_FLOAT_EQ(disc->CheckStateManager.CheckMove.currentMoveSpeed, 12) << "slowed at the first contact";
    EXPECT_EQ(log.blows[0].entry, HitDataIndexName::ULTIMATE_MOVE_1);
    Until([&] { return !alive; }, 3, &log);
    EXPECT_FALSE(alive) << "the final hit removes the disc";
    ASSERT_GE(log.blows.size(), 3u);
    EXPECT_EQ(log.blows.back().entry, HitDataIndexName::ULTIMATE_MOVE_0);
    // The last blow is left out because it is the final hit, which need not keep the timeToHit
    // distance. With five blows, the gaps before blows 1, 2 and 3 are checked.
    for (size_t i = 1; i + 1 < log.blows.size(); ++i)
        EXPECT_GE(log.blows[i].time - log.blows[i - 1].time, 0.3 - 1e-6) << "blow " << i;
}

namespace {

// A throws its returning disc (a normal move that waits for it) at B; with kiShotInTheWay B's ki
// shot meets it half-way.
class ReturnDisc : public UltimateBullets, public ::testing::WithParamInterface<bool> {};

}  // namespace

// The owner stays in its normal-skill state until the disc comes back or is stopped, so leaving
// that state is the sign that it was freed. Both ways of ending run through the same loop and
// differ only in the expected tag change and number of blows.
TEST_P(ReturnDisc, FreesItsOwnerWhetherItCurvesBackOrIsStopped) {
    const bool kiShotInTheWay = GetParam();
    fighter::NormalMoveData& d = a->currentPowerData()->normalMoveData;
    d.projectile = fighter::Projectile{"Skills/Bullets/ReturnDisc", 0.05f, {12, 1, 0}, false, 0};
    d.particleFx = {};
    d.bulletReturnBack = true;
    // This lies beyond the 4 s watched below, so an owner that leaves the state in time was freed
    // by its disc and not by the move running out.
    d.endTime = 6;
    d.kiCost = 0;
    // The reload comes after all the edits above and before the state is entered.
    a->normalSkillState->LoadData();
    BlowLog log(b);
    a->ChangeState(a->normalSkillState.get());
    if (kiShotInTheWay) {
        // The ki shot starts at x = 10 and flies left, towards a, so it meets the disc before the
        // disc can reach b.
        ASSERT_TRUE(Launch<skills::KiBlast>(b, "Skills/KiBlast", {10, BodyCentre(b).y, 0}, -1));
    }
    // Kept as a latch: the disc is retagged \"Untagged\" when it turns back and is gone by the end
    // of the loop, so the tag must be caught while it flies.
    bool curvedBack = false;
    const double start = eng::Time::GameTime();
    for (int i = 0; i < 45 * 4 && a->stateID() == StateID::NormalSkillStateID; ++i) {
        Frame();
        log.Poll();
        for (UltimateSkillBulletMove* disc : skilltest::AllLive<UltimateSkillBulletMove>())
            curvedBack = curvedBack || disc->Owner().CompareTag("Untagged");
    }
    EXPECT_NE(a->stateID(), StateID::NormalSkillStateID) << "the owner is still waiting for its disc";
    EXPECT_LT(eng::Time::GameTime() - start, 4.0);
    EXPECT_EQ(curvedBack, !kiShotInTheWay);
    // Exactly one blow on the free path also shows that the disc does not strike b a second time
    // when it turns. A stopped disc must not have touched b at all.
    EXPECT_EQ(log.blows.size(), kiShotInTheWay ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Paths, ReturnDisc, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) { return param.param ? std::string("StoppedByAKiShot") : std::string("CurvesBack"); });

// The first blow sticks the seal to b, the second comes from the delay alone, and the seal is then
// removed without a third.
TEST_F(UltimateBullets, ADelayedHitSealSticksToTheOpponentAndHitsAgainAfterItsDelay) {
    UltimateCheckStateManager set = Straight(200);
    set.CheckNameAnims = {{"seal", true}};
    set.CheckMoveDirection.isMoveDirection = true;
    set.CheckDelayHit = {true, 0.6f};
    set.CheckBasicState.isFinalHit = true;
    BlowLog log(b);
    auto* seal = Fire(a, "Skills/Bullets/Sticker", AtBodyHeight(0), set);
    ASSERT_TRUE(seal);
    eng::Ref<UltimateSkillBulletMove> alive(seal);
    ASSERT_TRUE(Until([&] { return !log.blows.empty(); }, 2, &log));
    EXPECT_EQ(log.blows[0].entry, HitDataIndexName::ULTIMATE_MOVE_2) << "a final delayed hit stuns";
    EXPECT_EQ(seal->GetTransform().Parent(), &b->GetTransform()) << "stuck to the opponent";
    ASSERT_TRUE(Until([&] { return log.blows.size() >= 2; }, 2, &log));
    // The tolerance of 0.05 s is a little over two frames at 45 frames a second, since blows can
    // only fall on frames.
    EXPECT_NEAR(log.blows[1].time - log.blows[0].time, 0.6, 0.05);
    Play(0.3f, &log);
    EXPECT_FALSE(alive);
    EXPECT_EQ(log.blows.size(), 2u);
}

TEST_F(UltimateBullets, ABombThatFallsThroughTheOpponentOnlyHitsOnceItHasLanded) {
    UltimateCheckStateManager set = Straight(160);
    set.CheckNameAnims = {{"fall", true}};
    set.CheckMove.isMoveAmplitudeY = true;  // along its down axis
    set.CheckCollider.isCircleCollider = true;
    set.CheckCollider.radius = 6;
    set.CheckBulletExplosionOnGround = {true, false, "explode", {0, 0}, {26, 26}};
    BlowLog log(b);
    // Dropping the bomb at b's own x makes it pass through b's body, so a hit check left on during
    // the fall would be noticed.
    const float x = b->GetTransform().Position().x;
    auto* bomb = Fire(a, "Skills/Bullets/GroundBomb", {x, 70, 0}, set);
    ASSERT_TRUE(bomb);
    eng::Ref<UltimateSkillBulletMove> alive(bomb);
    double landed = -1;
    for (int i = 0; i < 90 && landed < 0; ++i) {
        Frame();
        log.Poll();
        // The bomb's isMove going false is taken as the landing. Until then every frame must be
        // free of blows; a blow in the landing frame itself is allowed. At 160 units a second a
        // fall from 70 takes about 0.44 s, well within the 90 frames.
        if (!bomb->CheckStateManager.CheckMove.isMove) landed = eng::Time::GameTime();
        else EXPECT_TRUE(log.blows.empty()) << "a blow at height " << bomb->GetTransform().Position().y;
    }
    ASSERT_GE(landed, 0);
    EXPECT_LE(bomb->GetTransform().Position().y, -1);
    ASSERT_TRUE(Until([&] { return !log.blows.empty(); }, 0.5f, &log)) << "the explosion hits";
    EXPECT_TRUE(Until([&] { return !alive; }, 2)) << "gone when the explosion ends";
    EXPECT_EQ(log.blows.size(), 1u);
}

TEST_F(UltimateBullets, ABulletMeetingTheOtherFightersBulletShowsItsEffectAndEnds) {
    struct Case {
        const char* name;
        bool ofCombat;
    };
    for (const Case c : {Case{"a bullet ends at a beam-like object", false}, Case{"a combat bullet passes", true}}) {
        SCOPED_TRACE(c.name);
        UltimateCheckStateManager wall;
        // The other bullet does no hit checks of its own, so whatever happens at the meeting comes
        // from the bullet under test.
        wall.CheckBasicState.isCheckHit = false;
        auto* other = Fire(b, "Skills/Bullets/KiOrb", AtBodyHeight(10), wall, -1);
        ASSERT_TRUE(other);
        UltimateCheckStateManager set = Straight(150);
        set.CheckBasicState.isBulletOfCombat = c.ofCombat;
        auto* mine = Fire(a, "Skills/Bullets/KiOrb", AtBodyHeight(-25), set);
        ASSERT_TRUE(mine);
        eng::Ref<UltimateSkillBulletMove> alive(mine);
        const size_t effects = skilltest::AllLive<skills::AutoDestroyFXSkeleton>().size();
        // An ended bullet is destroyed soon after, so follow it through the handle only.
        eng::Vec3 last = mine->GetTransform().Position();
        size_t effectsSeen = effects;
        // The condition returns false on purpose: Until serves as a callback run during the whole
        // 0.35 s. At speed 150 a bullet that is not stopped covers 52.5 units, from -25 to about
        // 27.5, clearly past the other one at 10.
        Until(
            [&] {
                if (alive) last = alive->GetTransform().Position();
                // The peak is kept because hit effects remove themselves, and a count taken at the
                // end could miss one.
                effectsSeen = std::max(effectsSeen, skilltest::AllLive<skills::AutoDestroyFXSkeleton>().size());
                return false;
            },
            0.35f);
        // An ended bullet may still exist for a moment or be gone already; both count as ended.
        const bool ended = !alive || alive->Ended();
        EXPECT_EQ(ended, !c.ofCombat);
        if (!c.ofCombat) {
            EXPECT_GT(last.x, -25.f);
            EXPECT_LT(last.x, 10.f) << "stopped at the other bullet";
            EXPECT_GT(effectsSeen, effects) << "with its hit effect";
        } else {
            EXPECT_GT(last.x, 10.f) << "flew on through it";
        }
        eng::Ref<UltimateSkillBulletMove> otherAlive(other);
        if (otherAlive) eng::Destroy(&otherAlive->Owner());
        if (alive) eng::Destroy(&alive->Owner());
        // One frame lets the destroy requests take effect, so the next case starts without this
        // one's bullets.
        Frame();
    }
}

// The set has no move step: the bullet stays at x = -30 and only its direction turns, so a hit on
// b can only come from the ray.
TEST_F(UltimateBullets, ARotatingBulletHitsAlongItsRayOnceItSweepsOntoTheOpponent) {
    UltimateCheckStateManager set;
    set.CheckBasicState.isCheckHit = true;
    set.CheckRotateAngle = {true, false, /*isUp*/ true, false, /*durationRotateAngle*/ 0.6f, /*endAngle*/ 40};
    BlowLog log(b);
    auto* sweep = Fire(a, "Skills/Bullets/KiOrb", AtBodyHeight(-30), set);
    ASSERT_TRUE(sweep);
    // No frame has been played yet, so the hand-over itself must have turned the bullet to its
    // endAngle.
    EXPECT_NEAR(sweep->GetTransform().EulerZ(), 40, 0.01f) << "it starts turned up";
    Play(0.1f, &log);
    EXPECT_TRUE(log.blows.empty()) << "the ray still points over the opponent";
    eng::Ref<UltimateSkillBulletMove> alive(sweep);
    float angle = sweep->GetTransform().EulerZ();
    ASSERT_TRUE(Until(
        [&] {
            // The angle is refreshed while the bullet lives, so the value from around the blow
            // survives even if the bullet is removed by its hit.
            if (alive) angle = alive->GetTransform().EulerZ();
            return !log.blows.empty();
        },
        1, &log))
        << "70 units away, the ray reaches";
    // The remainder folds the angle into -180 to 180, so 355 counts as -5 and a ray just below
    // level passes too. At a distance of 70, 20 degrees is about 25 units of height.
    EXPECT_LT(std::fabs(std::remainder(angle, 360.f)), 20.f);
}
