// The ultimates' plain shots, debris, energy orbs, fireworks and ghosts on the test arena, and the
// skeletal blast carriers' templates.
#include "SkillTestSupport.h"

#include "engine/physics/Body2D.h"
#include "engine/skeleton/Rig.h"
#include "fighter/BattleInformation.h"
#include "fighter/Fight.h"
#include "skills/AreaBlasts.h"
#include "skills/BlastCarriers.h"
#include "skills/SkillObjects.h"
#include "skills/SpawnPrefabsHitFX.h"
#include "skills/UltimateEffectSteps.h"
#include "skills/UltimateKiBlasts.h"

using fighter::BaseCharacter;
using fighter::HitDataIndexName;
using fighter::StateID;
using skilltest::BlowLog;

namespace {

class UltimateEffects : public skilltest::SkillFight {
protected:
    eng::Vec3 AtBodyHeight(float x) const { return {x, BodyCentre(b).y, 0}; }
};

// Forwards everything to the fight it replaces and notes the energy notices.
class NoticeFight : public fighter::Fight {
public:
    // The wrapped fight is borrowed, not owned, and may be null. Fight-over, damage and player
    // queries go to it; statistics, camera, victory pose and notices stop here, so a test can
    // count the notices without side effects on the real fight.
    explicit NoticeFight(fighter::Fight* inner) : mInner(inner) {}
    // One entry for each PlusKI call, in order, holding its leftBar argument.
    std::vector<bool> plusKI;
    float ratio = 0;

    bool IsFightOver() const override { return mInner && mInner->IsFightOver(); }
    // Without an inner fight the modifier is the neutral 1.
    float DamageModifier() const override { return mInner ? mInner->DamageModifier() : 1; }
    void ClearFightOver() override {}
    // With no inner fight this answers true, whereas IsFightOver answers false in the same
    // situation.
    bool LatchFightEnd() override { return !mInner || mInner->LatchFightEnd(); }
    void EndFight(bool playerWon) override {
        if (mInner) mInner->EndFight(playerWon);
    }
    bool BringNextSurvivalOpponent() override { return false; }
    void StartVictoryPose(BaseCharacter&) override {}
    BaseCharacter* PlayerFighter() const override { return mInner ? mInner->PlayerFighter() : nullptr; }
    fighter::FightStats* Stats() override { return nullptr; }
    void CountHit(bool) override {}
    void NotEnoughKI(bool) override {}
    void PlusKI(bool leftBar) override { plusKI.push_back(leftBar); }
    bool HasCamera() const override { return false; }
    void ShakeCamera(float, float) override {}
    void CriticalHitEffect() override {}
    void DarkenScene(bool) override {}
    // Returning false reports that there is no view; the two output arguments are left unwritten.
    bool ViewEdges(float&, float&) const override { return false; }
    float CameraRatio() const override { return ratio; }

private:
    fighter::Fight* mInner;
};

}  // namespace

// The two cases share one fight and tell a blow from a cancellation by counting blows on b. The
// part after the loop covers the third ending, by lifetime.
TEST_F(UltimateEffects, UltimateKiShotsHitCancelOrBurstAsTheyMeetThings) {
    struct Case {
        const char* name;
        bool opposingShot;
        size_t blows;
    };
    for (const Case c : {Case{"a shot that meets the opponent hits once", false, 1},
                         Case{"two opposing shots cancel each other", true, 0}}) {
        SCOPED_TRACE(c.name);
        BlowLog log(b);
        auto* mine = Launch<skills::UltimateKiBlast>(a, "Skills/UltimateKiBlast", AtBodyHeight(-20));
        ASSERT_TRUE(mine);
        eng::Ref<skills::UltimateKiBlast> alive(mine);
        // Stays empty in the first case, so the check that it is gone holds there without a second
        // shot.
        eng::Ref<skills::UltimateKiBlast> theirs;
        // The shots start 30 units apart and fly at each other, so they meet before mine can reach
        // b.
        if (c.opposingShot) theirs = Launch<skills::UltimateKiBlast>(b, "Skills/UltimateKiBlast", AtBodyHeight(10), -1);
        Play(0.6f, &log);
        EXPECT_FALSE(alive);
        EXPECT_FALSE(theirs);
        EXPECT_EQ(log.blows.size(), c.blows);
        Play(1.0f, &log);
    }
    // A shot that meets nothing goes after its lifetime.
    auto* stray = Launch<skills::UltimateKiBlast>(a, "Skills/UltimateKiBlast", {-30, 200, 0}, -1);
    ASSERT_TRUE(stray);
    // With no speed, and high above the fighters, the shot can meet nothing, so only its age can
    // end it.
    stray->moveSpeed = 0;
    eng::Ref<skills::UltimateKiBlast> alive(stray);
    // Still there after 4.8 s and gone after 5.2 s: together the two checks pin the lifetime to
    // about 5 s.
    Play(4.8f);
    EXPECT_TRUE(alive);
    Play(0.4f);
    EXPECT_FALSE(alive);
}

TEST_F(UltimateEffects, AFallingShotLeavesItsMultiHitBlastOnTheGround) {
    const float x = b->GetTransform().Position().x;
    auto* shot = Place<skills::UltimateKiBlastOnGround>(a, "Skills/UltimateKiBlastOnGround", {x - 30, 120, 0});
    ASSERT_TRUE(shot);
    // Set between Place and StartSkill, because the start is what picks the aim point and
    // direction.
    shot->randomRange = 5;
    shot->StartSkill(a);
    eng::Ref<skills::UltimateKiBlastOnGround> alive(shot);
    BlowLog log(b);
    ASSERT_TRUE(Until([&] { return !alive; }, 2));
    auto blasts = skilltest::AllLive<skills::DelayMultiHitSkill>();
    // Checked before blasts[0] is read, and it also rules out a shot that leaves two blasts.
    ASSERT_EQ(blasts.size(), 1u);
    const eng::Vec3 at = blasts[0]->GetTransform().Position();
    EXPECT_FLOAT_EQ(at.y, 0);
    // The allowance is the randomRange of 5 plus 1.5 for the distance the shot may travel past its
    // aim point in its last step.
    EXPECT_NEAR(at.x, x, 6.5f) << "at or just past the aim point";
    Play(1, &log);
    EXPECT_FALSE(log.blows.empty()) << "the blast it left deals the hits";
}

TEST_F(UltimateEffects, AFallingShotThatFliesUpwardsStillGoesAfterItsLifetime) {
    // Just above the ground its aim point (height 0 to 1) is almost always above it.
    auto* shot = Place<skills::UltimateKiBlastOnGround>(a, "Skills/UltimateKiBlastOnGround", {-30, 0.001f, 0});
    ASSERT_TRUE(shot);
    shot->StartSkill(a);
    eng::Ref<skills::UltimateKiBlastOnGround> alive(shot);
    // The aim point is random, so the test reads which way the shot went instead of assuming it. A
    // downward one reaches the ground almost at once and must be gone at the first check; an
    // upward one must still fly.
    const bool upwards = shot->moveDirection.y > 0;
    Play(shot->lifeTime - 0.2f);
    EXPECT_EQ(bool(alive), upwards);
    // The 0.4 s window runs from 0.2 s before the end of the lifetime to 0.2 s after it.
    EXPECT_TRUE(Until([&] { return !alive; }, 0.4f));
}

TEST_F(UltimateEffects, DebrisIsCappedPerFightAndTheOldestPiecesGoFirst) {
    skills::UltimateCheckSpamEffect record;
    record.isSpawnFX = true;
    record.PrefabEffect = "Effects/Debris";
    record.scaleEndIn = 20;
    record.scaleDurationIn = 0.2f;
    record.scaleEndOut = 0.01f;
    record.scaleDurationOut = 0.2f;
    // Far longer than the test plays, so pieces that vanish do so because of the cap and not of
    // age.
    record.durationToDesSpawn = 10;
    record.randomMin = {-60, 80};
    record.randomMax = {60, 140};
    std::vector<eng::Ref<skills::SpamEffect>> pieces;
    for (int i = 0; i < 70; ++i) {
        eng::Transform* t = skills::SpawnPrefabsHitFX::SpawnHitFXPhysic(record.PrefabEffect, a);
        ASSERT_TRUE(t);
        // A piece receives its record through the owner's event, so it has to be spawned before
        // the raise. HasEffect on the next lines proves that the newest piece was listening.
        a->CheckOwnerEvent.eventSpamEffect.Raise(record);
        pieces.emplace_back(t->Object().Get<skills::SpamEffect>());
        ASSERT_TRUE(pieces.back()->HasEffect()) << "each piece gets the hit's record";
    }
    Frame();
    EXPECT_EQ(skills::SpamEffect::LiveCount(), skills::SpamEffect::kMaxLivePieces);
    // 70 pieces are spawned and pieces 0 to 5 must be gone, which leaves 64; the expected cap is
    // thus written into the 6 here and in the loop below. Changing kMaxLivePieces means changing
    // both.
    for (int i = 0; i < 70; ++i) EXPECT_EQ(bool(pieces[size_t(i)]), i >= 6) << "piece " << i;
    // They fall under physics and lie on the floor with their shadows.
    Play(1.5f);
    for (int i = 6; i < 70; ++i) {
        ASSERT_TRUE(pieces[size_t(i)]);
        const float y = pieces[size_t(i)]->GetTransform().Position().y;
        EXPECT_GT(y, -1.f);
        EXPECT_LT(y, 8.f);
    }
    EXPECT_TRUE(pieces.back()->Shadow->ActiveSelf());
}

TEST_F(UltimateEffects, AnEnergyOrbFliesToItsOwnerRefillsItAndRaisesTheNotice) {
    NoticeFight notices(fighter::Fight::Current());
    fighter::Fight* before = fighter::Fight::Current();
    fighter::Fight::Install(&notices);
    // The bar is emptied first so that the orb has something to refill.
    a->KI(0);
    const float ki = a->KI();
    eng::Transform* t = skills::SpawnPrefabsHitFX::SpawnKIFX(a, "Effects/KiOrb");
    ASSERT_TRUE(t);
    auto* orb = t->Object().Get<skills::UpKI>();
    ASSERT_TRUE(orb);
    eng::Ref<skills::UpKI> alive(orb);
    EXPECT_TRUE(orb->CheckStateManager.CheckBasicState.isPlayAnim) << "the spawner throws it at once";
    ASSERT_TRUE(Until([&] { return !alive; }, 3));
    EXPECT_GT(a->KI(), ki);
    ASSERT_EQ(notices.plusKI.size(), 1u);
    EXPECT_TRUE(notices.plusKI[0]) << "the player's bar";
    // With a full bar nothing is refilled, but the bar is redrawn.
    float drawn = -1;
    // Starts from -1, which no bar shows, so a callback that never ran cannot pass the comparison
    // below.
    a->BattleInfo->UpdateKI = [&](float value, float) { drawn = value; };
    a->KI(a->BattleInfo->TotalMaxKi);
    eng::Transform* full = skills::SpawnPrefabsHitFX::SpawnKIFX(a, "Effects/KiOrb");
    ASSERT_TRUE(full);
    eng::Ref<skills::UpKI> second(full->Object().Get<skills::UpKI>());
    ASSERT_TRUE(Until([&] { return !second; }, 3));
    // Still the single entry from the first orb: the second one found the bar full and raised no
    // notice.
    EXPECT_EQ(notices.plusKI.size(), 1u);
    EXPECT_FLOAT_EQ(drawn, a->KI());
    fighter::Fight::Install(before);
}

TEST_F(UltimateEffects, FireworksStartedCloseTogetherDiveTogether) {
    const double t0 = eng::Time::GameTime();
    struct Case {
        float startAfter;  // seconds after the first
        float diveAt;      // seconds after the first; < 0: as soon as its leap ends
    };
    // Starts fall on frames: the two late ones stand just inside and just outside the 3 s.
    const std::vector<Case> cases = {{0, 1.5f}, {0.5f, 1.5f}, {1.0f, 1.5f}, {4.47f, -1}, {4.53f, 6.03f}};
    std::vector<eng::Ref<skills::Firework>> fireworks;
    std::vector<float> dives(cases.size(), -1);
    std::vector<double> leapEnds(cases.size(), -1);
    size_t next = 0;
    // 8 s of frames, enough for the last group's dive at 6.03 s.
    for (int i = 0; i < 45 * 8; ++i) {
        const double now = eng::Time::GameTime() - t0;
        // Half a frame is added so that a start falls on the nearest frame: 4.47 s starts on frame
        // 201 (4.467 s) and 4.53 s on frame 204 (4.533 s). The first group dives at 1.5 s, so the
        // limit lies at 1.5 + 3 = 4.5 s, between the two. The earlier one joins a group that has
        // already dived and goes when its leap ends; the later one opens a new group and dives at
        // 4.53 + 1.5 = 6.03 s.
        if (next < cases.size() && now + 0.5 / 45 >= cases[next].startAfter) {
            // High above the fighters, so that none bursts on them before it dives.
            auto* fw = Place<skills::Firework>(a, "Skills/Firework", {-20, 60, 0});
            ASSERT_TRUE(fw);
            fw->moveSpeed = 1200;
            fw->StartSkill(a);
            fireworks.emplace_back(fw);
            ++next;
        }
        for (size_t k = 0; k < fireworks.size(); ++k)
            if (skills::Firework* fw = fireworks[k].Get(); fw && fw->DiveStart() >= 0 && dives[k] < 0) {
                // DiveStart stays negative until the dive is fixed, and the first value seen is
                // kept. The current time is stored beside it as the expected value for a firework
                // with no waiting time of its own.
                dives[k] = float(fw->DiveStart() - t0);
                leapEnds[k] = eng::Time::GameTime() - t0;
            }
        Frame();
    }
    ASSERT_EQ(fireworks.size(), cases.size());
    for (size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(k);
        ASSERT_GE(dives[k], 0);
        const double expected = cases[k].diveAt >= 0 ? cases[k].diveAt : leapEnds[k];
        // The tolerance is a little more than one frame, which lasts about 0.022 s.
        EXPECT_NEAR(dives[k], expected, 0.03);
    }
}

// Game time starts again in every engine, and so does the fireworks' group: a process that plays
// fights one after another (the balance run) must not hold a fresh fight's fireworks back until
// the dive time of a group of the fight before.
TEST(Fireworks, AFreshEngineKeepsNoGroupOfTheEngineBefore) {
    // Each call builds its own fight and tears it down on return, so the second call runs in a new
    // engine within the same process. The result is the wait from start to dive, or -1 when no
    // dive came, which fails the comparison.
    auto diveDelay = [](float playFirst) -> double {
        fightertest::Fight fight;
        fight.SpawnBoth(-40, 40, "ayla_0", "mara_0");
        fight.te->Frames(int(playFirst * 45));
        eng::Transform* t = fight.player->effectSpam->SpawnPrefab("Skills/Firework");
        auto* fw = t ? t->Object().Get<skills::Firework>() : nullptr;
        EXPECT_TRUE(fw);
        if (!fw) return -1;
        t->SetPosition({-20, 60, 0});  // high above the fighters
        fw->moveSpeed = 1200;
        const double start = eng::Time::GameTime();
        fw->StartSkill(fight.player);
        eng::Ref<skills::Firework> alive(fw);
        // 3 s is twice the normal wait. A firework held by an older group would not dive in that
        // time.
        for (int i = 0; i < 45 * 3 && alive && alive->DiveStart() < 0; ++i) fight.te->Frame();
        return alive && alive->DiveStart() >= 0 ? alive->DiveStart() - start : -1;
    };
    // The order matters: the first fight starts its firework after 5 s and leaves a dive time of
    // about 6.5 s. If that group survived, the second firework, started at 0, would wait for it
    // instead of diving at 1.5 s.
    EXPECT_NEAR(diveDelay(5), 1.5, 0.03);
    EXPECT_NEAR(diveDelay(0), 1.5, 0.03) << "the second engine's firework waited for the first engine's group";
}

TEST_F(UltimateEffects, AGhostBurstsOnTheOpponentOrOffViewAndEndsTheUltimateEitherWay) {
    // The off-view case depends on a camera, since the view decides that x = 900 is outside.
    fightertest::MakeTestCamera(42, 30, 0x1d2448, 0x7a5c7e);
    struct Case {
        const char* name;
        eng::Vec3 at;
        size_t blows;
    };
    for (const Case c : {Case{"on the opponent", {-20, 11, 0}, 1}, Case{"spawned off view", {900, 11, 0}, 0}}) {
        SCOPED_TRACE(c.name);
        GiveUltimate(a, "", fighter::UltimateSKillType::WaveBeam);
        EnterUltimate(a);
        BlowLog log(b);
        // The ghost on the left flies right towards b; the one at 900 faces left, back towards the
        // arena, and must still end at once.
        auto* ghost = Launch<skills::GhostSkill>(a, "Skills/Ghost", c.at, c.at.x > 0 ? -1.f : 1.f);
        ASSERT_TRUE(ghost);
        eng::Ref<skills::GhostSkill> alive(ghost);
        Frame();
        if (c.blows == 0) {
            EXPECT_FALSE(InUltimate(a)) << "ended in its first frame";
        }
        ASSERT_TRUE(Until([&] { return !alive; }, 2, &log));
        EXPECT_FALSE(InUltimate(a));
        EXPECT_EQ(log.blows.size(), c.blows);
        if (c.blows) {
            EXPECT_EQ(log.blows[0].entry, HitDataIndexName::ULTIMATE_MOVE_0);
        }
        Play(1.5f);
    }
}

// The carrier part follows one object through its animations into its explosion; the orbit part
// checks only its animation and that it ends.
TEST_F(UltimateEffects, TheSkeletalCarriersPlayTheirRigsAndTheCurveOneLeavesOneExplosion) {
    auto* carrier = Place<skills::BulletMoveBezierSkill>(a, "Skills/RigCurveCarrier", AtBodyHeight(-28));
    ASSERT_TRUE(carrier);
    ASSERT_TRUE(carrier->skeletonAnimation) << "the template carries its rig";
    eng::Ref<skills::BulletMoveBezierSkill> alive(carrier);
    carrier->StartSkill(a);
    Frame();
    // The rig belongs to the carrier, so the test asserts that the carrier is alive before it
    // reads the rig again.
    eng::Rig* rig = carrier->skeletonAnimation.Get();
    ASSERT_TRUE(rig->State()->GetCurrent(0));
    EXPECT_EQ(rig->State()->GetCurrent(0)->AnimationName(), "appear");
    Play(0.4f);
    ASSERT_TRUE(alive);
    EXPECT_EQ(rig->State()->GetCurrent(0)->AnimationName(), "loop");
    BlowLog log(b);
    ASSERT_TRUE(Until([&] { return skilltest::AllLive<skills::ExplosionSkill>().size() == 1; }, 3));
    // Long enough for the explosion to deal its hits and remove itself, as the counts below
    // expect.
    Play(1.6f, &log);
    EXPECT_FALSE(log.blows.empty());
    EXPECT_EQ(skilltest::AllLive<skills::ExplosionSkill>().size(), 0u);
    EXPECT_FALSE(alive);

    auto* orbit = Launch<skills::BulletMoveAroundEnemySkill>(a, "Skills/RigOrbitCarrier", AtBodyHeight(30));
    ASSERT_TRUE(orbit);
    ASSERT_TRUE(orbit->skeletonAnimation);
    eng::Ref<skills::BulletMoveAroundEnemySkill> orbiting(orbit);
    Play(0.5f);
    ASSERT_TRUE(orbiting);
    EXPECT_EQ(orbit->skeletonAnimation->State()->GetCurrent(0)->AnimationName(), "seal");
    EXPECT_TRUE(Until([&] { return !orbiting; }, 3)) << "it does not hang there for ever";
}
