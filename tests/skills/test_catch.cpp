// The catch move: the thrown hand, the rope, the reel-in and the strike on arrival; two catches
// at once each keep to their own owner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../fighter/FighterTestSupport.h"
#include "engine/physics/Collider2D.h"
#include "fighter/AllStates.h"
#include "skills/CatchAndHitSkillControl.h"
#include "skills/ControlStore.h"

using fighter::BaseCharacter;
using fighter::HitDataIndexName;
using fighter::StateID;
using skills::CatchAndHitSkillControl;
using skills::CatchRope;
using skills::ControlStore;

namespace {

// The same catch with a wind-up three times as long (the hand flies longer before the pull).
const char* kSlowCatch = R"({
  "class": "CatchAndHitSkillControl", "bulletObject": "Skills/CatchHand",
  "PrepareAnim": "ultimate_skill_start", "DashAnim": "basic_anim/charge", "SkillAnim": "attack_basic/attack_basic_04",
  "DetectOffset": 24, "DashSpeed": 250, "DashTime": 3, "timeToSpawn": 0.12
})";

class Catch : public ::testing::Test {
protected:
    fightertest::Fight fight;
    // Members are built in the order they are declared, so the fight exists before this object,
    // and both exist before SetUp spawns the fighters.
    fightertest::UltimatePlayable playable;
    BaseCharacter* a = nullptr;
    BaseCharacter* b = nullptr;

    void SetUp() override {
        fight.SpawnBoth(-60, 40, "grub_0", "juno_0");
        a = fight.player;
        b = fight.npc;
    }
    // The store is reached through static calls and outlives the fixture. Clearing it keeps a
    // controller added by one test out of the next.
    void TearDown() override { ControlStore::Clear(); }
    void Frame() { fight.te->Frame(); }
    void Enter(BaseCharacter* f) {
        f->KI(f->maxKI());
        // A failed assertion returns from this helper alone, not from the test. Callers therefore
        // wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(f->ultimateSkillState->CanEnterState());
        f->ChangeState(f->ultimateSkillState.get());
    }
    static float RopeLength(const BaseCharacter* f) {
        const CatchRope* r = CatchRope::I(f);
        // The rope's length is its x scale. The value -1 means there is no rope, which keeps that
        // case apart from a rope of length 0.
        return r ? r->GetTransform().LocalScale().x : -1;
    }
};

}  // namespace

TEST_F(Catch, TheHandCatchesBIsReeledInAndStruckOnArrivalThenTheUltimateEnds) {
    ASSERT_NO_FATAL_FAILURE(Enter(a));
    const float bStart = b->GetTransform().Position().x;
    const int hpBefore = b->HP();
    // These references are filled during the loop and read after it, when the objects should be
    // gone, so they have to survive the destruction of what they point to.
    eng::Ref<CatchAndHitSkillControl> ctrl;
    eng::Ref<eng::SceneObject> hand, rope;
    bool caught = false, struckNear = false, ropeShrank = false;
    float longest = 0;
    int frames = 0;
    // The loop gives up after 270 frames, about 6 s. The check below asks for fewer than 225, so
    // running into the limit fails the test.
    for (; frames < 45 * 6 && a->stateID() == StateID::UltimateSkillStateID; ++frames) {
        Frame();
        // The controller does not have to exist on the first frames. It is looked up until found,
        // and the rest of the loop is skipped until then.
        if (!ctrl) ctrl = CatchAndHitSkillControl::I(a);
        if (!ctrl) continue;
        if (!hand) hand = ctrl->currentObject;
        if (!rope && CatchRope::I(a)) rope = &CatchRope::I(a)->Owner();
        if (ctrl->GetIsStand()) caught = true;
        const float len = RopeLength(a);
        longest = std::max(longest, len);
        // The rope must lose more than 20 units from its longest: after reaching 90, it has to
        // drop below 70 while returning. The test for len >= 0 keeps a removed rope, reported as
        // -1, from counting as a shrunken one.
        if (ctrl->GetIsCatchRopeReturn() && len >= 0 && len < longest - 20) ropeShrank = true;
        // The fighters start 100 units apart, so a distance under 40 during step 1 means B has
        // been brought in by the time of the strike.
        if (ctrl->currentStep == 1 && !struckNear)
            struckNear = b->GetTransform().Position().x - a->GetTransform().Position().x < 40;
    }
    EXPECT_TRUE(caught) << "the hand caught B before the pull";
    EXPECT_GT(longest, 60) << "the rope stretched out to B";
    EXPECT_TRUE(ropeShrank) << "the rope shrank back while B was reeled in";
    EXPECT_LT(b->GetTransform().Position().x, bStart - 30) << "B was pulled towards A";
    EXPECT_TRUE(struckNear) << "the strike started when B arrived";
    EXPECT_LT(b->HP(), hpBefore);
    EXPECT_EQ(a->stateID(), StateID::IdleStateID);
    EXPECT_LT(frames, 45 * 5) << "the end message ended the ultimate before its time";
    // The catch's hit became a breaking hit in A's own table.
    EXPECT_EQ(a->GetHitData(HitDataIndexName::ULTIMATE_MOVE_1)->hitType, fighter::HitType::Broken);
    Frame();
    EXPECT_FALSE(ctrl);
    EXPECT_FALSE(hand) << "the hand went at the arrival";
    EXPECT_FALSE(rope) << "the rope went at the arrival";
    // A's body collider must be on again once the move is over, or A would be left without it in
    // the rest of the fight.
    EXPECT_TRUE(a->bodyCollider->Enabled());
}

TEST_F(Catch, TwoCatchesAtOnceEachReadTheirOwnController) {
    // B winds up three times as long: its rope must go on stretching while A's shrinks.
    ASSERT_EQ(ControlStore::Add("Controls/test_slow_catch", kSlowCatch), std::vector<std::string>{});
    // B's own ultimate is another move: it borrows A's catch, with the slow controller.
    b->currentPowerData()->ultimateMoveData = a->currentPowerData()->ultimateMoveData;
    // The path is swapped in B's copy of the move data, so A goes on using the normal controller.
    for (auto& p : b->currentPowerData()->ultimateMoveData.projectiles)
        if (p.prefab == "Controls/CatchReel") p.prefab = "Controls/test_slow_catch";
    // The state reloads its data after the edit and before the move is entered, the same order
    // GiveUltimate uses in the other skill tests.
    b->ultimateSkillState->LoadData();
    ASSERT_NO_FATAL_FAILURE(Enter(a));
    ASSERT_NO_FATAL_FAILURE(Enter(b));
    bool sawBoth = false, apart = false;
    float aLen = -1, bLen = -1;
    for (int i = 0; i < 45 * 3; ++i) {
        Frame();
        // Both controllers are looked up again on every frame, since either catch can end and take
        // its objects with it while the other goes on.
        CatchAndHitSkillControl* ca = CatchAndHitSkillControl::I(a);
        CatchAndHitSkillControl* cb = CatchAndHitSkillControl::I(b);
        // Frames in which one of the four objects is missing are skipped, and the lengths noted
        // earlier stay as they were.
        if (!ca || !cb || !CatchRope::I(a) || !CatchRope::I(b)) continue;
        sawBoth = true;
        EXPECT_EQ(ca->owner.Get(), a);
        EXPECT_EQ(cb->owner.Get(), b);
        EXPECT_EQ(CatchRope::I(a)->owner.Get(), a);
        EXPECT_EQ(CatchRope::I(b)->owner.Get(), b);
        const float na = RopeLength(a), nb = RopeLength(b);
        // A must be reeling in while B has neither caught anything nor begun its return. Going
        // from 80 to 74 for A and from 50 to 56 for B in the same step sets the flag. The check on
        // aLen rules out the first shared frame, which has no earlier lengths to compare with.
        if (ca->GetIsCatchRopeReturn() && !cb->GetIsCatchRopeReturn() && !cb->GetIsStand() && aLen >= 0 &&
            na < aLen && nb > bLen)
            apart = true;
        // The lengths are stored after the comparison, so each test sets this frame against the
        // last one in which both ropes existed.
        aLen = na;
        bLen = nb;
    }
    EXPECT_TRUE(sawBoth);
    EXPECT_TRUE(apart) << "A's rope shrank while B's still stretched";
}
