// Scripted ultimates: the authored files and their refusals, the sequencer played in a fighter's
// ultimate state (freeze, dash, timed hits, the end message), its endings without a message, and
// the copies every use gets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../fighter/FighterTestSupport.h"
#include "engine/core/Log.h"
#include "engine/render/Camera2D.h"
#include "engine/skeleton/Rig.h"
#include "fighter/AllStates.h"
#include "fighter/FighterPhysicController.h"
#include "framework/CorvalisSkeletonAnimator.h"
#include "skills/UltimateControlSkill.h"
#include "skills/UltimateStore.h"

using fighter::BaseCharacter;
using fighter::HitDataIndexName;
using fighter::StateID;
using skills::UltimateControlSkill;
using skills::UltimateStore;

namespace {

// Prepare, dash until the contact, then three timed hits (the second and third stun, the last hard).
// Everything else is left to the defaults.
const char* kThreePhases = R"({
  "CheckStateManager": { "CheckBasicState": { "isFirstPrepare": true, "isDash": true },
                         "CheckMove": { "moveSpeed": 200 } },
  "ControlStates": [
    { "CheckNameAnim": { "nameAnim": "basic_anim/charge" } },
    { "CheckNameAnim": { "nameAnim": "basic_anim/run" } },
    { "CheckNameAnim": { "nameAnim": "attack_basic/attack_combo", "plusTimeOnCompleteUltimateSkill": 0.3 },
      "CheckCombatEnemy": { "isCombatEnemy": true, "IndexToStunHit": 1, "frameToCombatEnemy": [3, 12, 21] } }
  ]
})";

// One phase that dashes at once and never stops by itself.
const char* kLoneDash = R"({
  "CheckStateManager": { "CheckBasicState": { "isDash": true }, "CheckMove": { "moveSpeed": 200 } },
  "ControlStates": [ { "CheckNameAnim": { "nameAnim": "basic_anim/run" } } ]
})";

// Gives null when the animator is missing or of another kind, so callers have to check before they
// read the rig.
eng::Rig* RigOf(BaseCharacter* f) {
    auto* anim = dynamic_cast<framework::CorvalisSkeletonAnimator*>(f->Animator());
    return anim ? anim->SkeletionAni() : nullptr;
}

// Puts two fighters 80 units apart: A performs the ultimate and B receives it. A test usually
// calls Author to store a sequence and hand it to A, then Start to enter the state, and then steps
// frames itself while it watches both fighters.
class Ultimate : public ::testing::Test {
protected:
    fightertest::Fight fight;
    BaseCharacter* a = nullptr;
    BaseCharacter* b = nullptr;

    void SetUp() override {
        fight.SpawnBoth(-40, 40, "ayla_0", "mara_0");
        a = fight.player;
        b = fight.npc;
    }
    void Frame() { fight.te->Frame(); }

    // Gives A the ultimate stored at `path` (after its preparation of 0.1 s) and full energy.
    void Author(const std::string& path, const char* text) {
        // An empty result means the text was accepted. A failed ASSERT leaves only this helper and
        // not the calling test, so the test goes on to Start, which reports its own failure.
        ASSERT_TRUE(UltimateStore::Add(path, text).empty());
        fighter::UltimateMoveData& d = a->currentPowerData()->ultimateMoveData;
        d.SkillType = fighter::UltimateSKillType::WaveBeam;
        d.projectiles = {fighter::Projectile{path, 0.1f, {}, false, 0}};
        d.prepareFx.clear();
        d.auraFx.clear();
        // Longer than the sequences played here, so a return to idle well before 8 s has to come
        // from the sequencer's end message and not from the state's own timer.
        d.endTime = 8;
        d.kiCost = 100;
        // The state is told to load its data once the record is complete; edits made to the record
        // after this call are not covered by it.
        a->ultimateSkillState->LoadData();
        a->KI(130);
    }
    // Enters the ultimate and plays until its sequencer runs.
    UltimateControlSkill* Start() {
        EXPECT_TRUE(a->ultimateSkillState->CanEnterState());
        a->ChangeState(a->ultimateSkillState.get());
        // 20 frames at 45 per second are about 0.44 s, which leaves ample room for the 0.1 s of
        // preparation.
        for (int i = 0; i < 20; ++i) {
            Frame();
            // SuperSkill is polled each frame, since the sequencer appears only after the
            // preparation. The cast gives null for a missing skill or one of another type, and the
            // loop then simply waits on.
            if (auto* s = dynamic_cast<UltimateControlSkill*>(a->ultimateSkillState->SuperSkill()))
                if (s->IsSequenceRunning()) return s;
        }
        ADD_FAILURE() << "the sequencer never started";
        return nullptr;
    }
    // 0 means that B's animation is frozen and 1 that it plays at normal speed. -1 stands for a
    // missing rig, so it cannot be mistaken for either.
    float BScale() { return RigOf(b) ? RigOf(b)->timeScale : -1; }
    // Reads which hit B is reacting to from the hit state B is in. Outside the two hit states the
    // answer is NONE, so it has to be asked while the reaction lasts.
    HitDataIndexName BHit() {
        if (b->stateID() == StateID::HitNormalStateID) return b->hitNormalState->hitData.index;
        if (b->stateID() == StateID::HitHardStateID) return b->hitHardState->hitData.index;
        return HitDataIndexName::NONE;
    }
};

}  // namespace

TEST_F(Ultimate, ThreePhasesFreezeDashAndHitThenTheEndMessageReturnsToIdle) {
    std::vector<std::string> errors;
    auto parsed = UltimateStore::Parse("three.json", kThreePhases, errors);
    ASSERT_TRUE(parsed) << (errors.empty() ? "" : errors[0]);
    // Members the file leaves out take the record defaults.
    EXPECT_FLOAT_EQ(parsed->CheckStateManager.CheckMove.percentMoveSlow, 1);
    EXPECT_FLOAT_EQ(parsed->durationToTimeScale, 3);
    EXPECT_TRUE(parsed->ControlStates[0].CheckNameAnim.isLoop);
    EXPECT_EQ(parsed->CheckStateManager.CheckSoundAndHitData.hitDataHard, HitDataIndexName::ULTIMATE_MOVE_0);
    EXPECT_EQ(parsed->CheckStateManager.CheckSoundAndHitData.hitSoundNormal, core::SoundIndex::HIT_SKILL);

    Author("Ultimates/test_three", kThreePhases);
    UltimateControlSkill* seq = Start();
    ASSERT_TRUE(seq);
    // The sequencer is destroyed during the test, so the raw pointer may be read only while this
    // reference still holds.
    eng::Ref<UltimateControlSkill> alive(seq);
    const int32_t useId = a->CurrentSkillId();
    EXPECT_EQ(seq->skillId, useId);
    EXPECT_FLOAT_EQ(BScale(), 0) << "B is frozen while A prepares";

    std::vector<HitDataIndexName> taken;
    bool dashed = false, stopped = false;
    float contactX = 0, contactGap = 0, hpBefore = float(b->HP());
    float firstHitScale = -1;
    int frames = 0;
    // 400 frames are almost 8.9 s, more than the state's end time of 8 s. If the end message never
    // came, the loop would still finish, and the frame count would then fail the 4 s limit below.
    for (; frames < 400 && alive; ++frames) {
        Frame();
        // The frame just played may have destroyed the sequencer, so this check must come before
        // seq is read.
        if (!alive) break;
        const bool moving = seq->CheckStateManager.CheckMove.isMove;
        if (moving) dashed = true;
        // The contact shows as the first frame in which isMove is false after it has been true.
        // The stopped flag makes this branch run once, so the recorded contact position is not
        // overwritten in the later phases.
        if (dashed && !moving && !stopped) {
            stopped = true;
            Frame();  // the step of the contact frame is still applied
            ++frames;
            contactX = a->GetTransform().Position().x;
            contactGap = b->GetTransform().Position().x - contactX;
        }
        if (float(b->HP()) < hpBefore) {
            // The hit is noted in the same frame as the loss of health, while B's state still
            // carries its data. Comparing health finds each damaging hit once, even when two hits
            // in a row put B in the same state.
            taken.push_back(BHit());
            if (firstHitScale < 0) firstHitScale = BScale();
            hpBefore = float(b->HP());
        }
        // Covers the preparation and the dash: B has to stay frozen in every frame until the
        // contact.
        if (!stopped) {
            EXPECT_FLOAT_EQ(BScale(), 0) << "frame " << frames;
        }
    }
    EXPECT_TRUE(dashed);
    ASSERT_TRUE(stopped);
    EXPECT_NEAR(a->GetTransform().Position().x, contactX, 0.5f) << "the dash stops at the contact";
    EXPECT_LT(contactGap, 25.0f) << "A stopped beside B";
    // IndexToStunHit is 1, so hit 0 uses ULTIMATE_MOVE_1 and hit 1 the stun, ULTIMATE_MOVE_2. The
    // last hit, index 2, takes the hard hit, whose default is ULTIMATE_MOVE_0.
    EXPECT_EQ(taken, (std::vector<HitDataIndexName>{HitDataIndexName::ULTIMATE_MOVE_1, HitDataIndexName::ULTIMATE_MOVE_2,
                                                    HitDataIndexName::ULTIMATE_MOVE_0}));
    EXPECT_FLOAT_EQ(firstHitScale, 1) << "the first damaging hit releases B";
    // The end message of this use took A back to idle long before the state's own end time.
    EXPECT_FALSE(alive);
    EXPECT_EQ(a->stateID(), StateID::IdleStateID);
    // Half of the 8 s end time, so the timer cannot have ended the state.
    EXPECT_LT(float(frames) / 45.0f, 4.0f);
}

TEST_F(Ultimate, AHitOnTheOwnerRemovesTheSequenceWithoutTheEndMessageAndReleasesB) {
    Author("Ultimates/test_hit_owner", kThreePhases);
    UltimateControlSkill* seq = Start();
    ASSERT_TRUE(seq);
    eng::Ref<UltimateControlSkill> alive(seq);
    ASSERT_FLOAT_EQ(BScale(), 0);
    const fighter::HitData hit = *b->GetHitData(HitDataIndexName::ATK_COMBO_1);
    // The hit goes straight to A, without any attack by B, so A's state has changed before the
    // next frame runs. The sequencer's removal is checked only after two more frames.
    a->OnGetHit(hit, a->GetTransform().Position());
    ASSERT_EQ(a->stateID(), StateID::HitNormalStateID);
    Frame();
    Frame();
    EXPECT_FALSE(alive) << "the sequencer went with the hit";
    EXPECT_FLOAT_EQ(BScale(), 1);
    // A still staggers after the removal. An end message sent on the way out would have put A in
    // idle and cut the stagger short.
    EXPECT_EQ(a->stateID(), StateID::HitNormalStateID) << "no end message sent A to idle";
}

// A flight holds the opponent in the air while it runs; a flight cut short (the owner is struck
// in the air) must not leave the opponent hanging there for the rest of the fight.
TEST_F(Ultimate, AFlightCutShortLetsTheOpponentFallAgain) {
    // The first phase flies in three legs. The arrays of CheckFlyMove are parallel, one entry per
    // leg, and a target list of another length is refused when the file is parsed. The second
    // phase is never meant to be reached here.
    Author("Ultimates/test_cut_flight", R"({
      "ControlStates": [
        { "CheckNameAnim": { "nameAnim": "basic_anim/jump", "isLoop": false },
          "CheckFlyMove": { "isFlyMove": true, "isPosEnemy": [false, true, true], "timeAction": [0, 0.6, 0.3],
                            "durations": [0.5, 0.2, 0], "target": [ {"x": 0, "y": 40}, {"x": 0, "y": 6}, {"x": 0, "y": 6} ] } },
        { "CheckNameAnim": { "nameAnim": "attack_basic/attack_basic_04" } }
      ]
    })");
    UltimateControlSkill* seq = Start();
    ASSERT_TRUE(seq);
    eng::Ref<UltimateControlSkill> alive(seq);
    // Ten frames are about 0.22 s, less than the 0.5 s of the first leg, so the flight is still
    // under way when A is struck.
    for (int i = 0; i < 10; ++i) Frame();
    ASSERT_TRUE(alive);
    ASSERT_TRUE(b->physicHandler->IsAirMovement()) << "the flight holds the opponent";
    // B is lifted meanwhile (as a blow would), then A is struck mid-flight.
    b->physicHandler->Teleport({b->GetTransform().Position().x, 40});
    a->OnGetHit(*b->GetHitData(HitDataIndexName::ATK_COMBO_1), a->GetTransform().Position());
    // Two seconds, enough for the sequencer to go and for B to drop from 40 to below 12.
    for (int i = 0; i < 90; ++i) Frame();
    EXPECT_FALSE(alive);
    EXPECT_FALSE(b->physicHandler->IsAirMovement());
    EXPECT_LT(b->GetTransform().Position().y, 12.f) << "the opponent came down";
}

TEST_F(Ultimate, TwoUsesShareNoRuntimeField) {
    ASSERT_TRUE(UltimateStore::Add("Ultimates/test_copies", kThreePhases).empty());
    // The text stored through UltimateStore loads as a template under the same path, and each
    // Instantiate makes one use of it.
    auto tpl = eng::Assets::Load<eng::Template>("Ultimates/test_copies");
    ASSERT_TRUE(tpl);
    auto* first = eng::Instantiate(tpl.Get())->Get<UltimateControlSkill>();
    auto* second = eng::Instantiate(tpl.Get())->Get<UltimateControlSkill>();
    ASSERT_TRUE(first && second);
    first->StartSkill(a);  // outside the ultimate state: it plays, and never sends the end message
    for (int i = 0; i < 30; ++i) Frame();
    // These three fields are filled or cleared while a sequence runs. Checking that the first use
    // has changed them gives the comparison below its meaning: had nothing been written, untouched
    // fields elsewhere would prove nothing.
    EXPECT_FALSE(first->CheckStateManager.CheckBasicState.isStartRun);
    EXPECT_GT(first->ControlStates[0].CheckNameAnim.durationOfAnim, 0);
    EXPECT_FALSE(first->ControlStates[2].CheckCombatEnemy.timeToCombatEnemy.empty());

    // Expects the opposite of what the first use now shows. It takes the phases and the basic
    // state separately, so the same checks serve an instantiated skill and the stored record.
    auto pristine = [](const eng::PooledVector<skills::ControlStateUltimate>& phases,
                       const skills::UltimateCheckBasicState& basic, const char* who) {
        EXPECT_TRUE(basic.isStartRun) << who;
        EXPECT_FLOAT_EQ(phases[0].CheckNameAnim.durationOfAnim, 0) << who;
        EXPECT_TRUE(phases[2].CheckCombatEnemy.timeToCombatEnemy.empty()) << who;
    };
    pristine(second->ControlStates, second->CheckStateManager.CheckBasicState, "the second use");
    // The stored record matters as much as the second use: a value written back into it would
    // reach every later copy.
    auto stored = UltimateStore::Find("Ultimates/test_copies");
    ASSERT_TRUE(stored);
    pristine(stored->ControlStates, stored->CheckStateManager.CheckBasicState, "the stored record");
    EXPECT_FALSE(second->IsSequenceRunning());
}

TEST_F(Ultimate, ADashThatTouchesNothingEndsAtTheScreenEdgeOnlyAfterOneSecond) {
    // A small view: its right edge is within reach of a dash in less than a second.
    eng::SceneObject* cam = fightertest::MakeTestCamera(20, 20, 0x203050, 0x101020);
    cam->GetTransform().SetPosition({-40, 20, -10});
    // B hangs high above the arena: the dash runs under it and touches nothing.
    b->physicHandler->IsAirMovement(true);
    b->GetTransform().SetPosition({60, 400, 0});
    for (int i = 0; i < 3; ++i) Frame();
    Author("Ultimates/test_lone_dash", kLoneDash);
    UltimateControlSkill* seq = Start();
    ASSERT_TRUE(seq);
    eng::Ref<UltimateControlSkill> alive(seq);
    // The x where the dash counts as having reached the edge: the camera's x of -40, plus half the
    // width of the view, less a margin of 15.
    const float edge = -40 + cam->Get<eng::Camera2D>()->HalfWidth() - 15;
    float seconds = 0, passedEdgeAt = -1;
    // The 2 s limit is far below the 8 s end time, so a sequencer that is gone by then was not
    // ended by the state's timer.
    while (alive && seconds < 2) {
        Frame();
        seconds += 1.0f / 45;
        // Only the first crossing is kept, so the check below can show that A was past the edge
        // well before the sequence ended.
        if (passedEdgeAt < 0 && a->GetTransform().Position().x > edge) passedEdgeAt = seconds;
        // 44 frames are 0.978 s, so each frame up to the last one before the full second is
        // checked. The reference is tested first, because seq must not be read once the sequencer
        // is gone.
        if (alive && seconds < 0.98f) {
            EXPECT_FALSE(seq->Ended()) << "at " << seconds << " s";
        }
    }
    ASSERT_GE(passedEdgeAt, 0);
    // A gap between this moment and the end is what proves the rule. Had the edge been reached
    // only after one second, a sequence that ended at the edge at once would look the same.
    EXPECT_LT(passedEdgeAt, 0.9f) << "the edge is reached well before the first second is over";
    EXPECT_FALSE(alive);
    EXPECT_NEAR(seconds, 1.0f, 0.1f);
    EXPECT_EQ(a->stateID(), StateID::IdleStateID);
}

TEST(UltimateFiles, RefusedFilesNameTheFileAndTheMember) {
    struct Case {
        const char* what;
        const char* text;
        // Text that the first error has to contain: the full path of the offending member, with
        // indices counted from 0, so the -3 in [2, -3] is reported as frameToCombatEnemy[1]. For
        // text that is not JSON there is no member, and the general message is expected.
        const char* member;
    };
    const Case cases[] = {
        {"not JSON", "{ nope", "not valid JSON"},
        {"a member that does not fit", R"({"ControlStates": [{"CheckNameAnim": {"nameAnim": 3}}]})",
         "ControlStates[0].CheckNameAnim.nameAnim"},
        {"an unknown member", R"({"ControlStates": [{"CheckNameAnim": {"nameAnim": "a", "isLop": true}}]})",
         "ControlStates[0].CheckNameAnim.isLop"},
        {"spawn frames against bullet entries",
         R"({"ControlStates": [{"CheckNameAnim": {"nameAnim": "a"},
             "CheckSpawnBullet": {"isSpawnBullet": true, "bullet": [{}, {}], "frameToSpawnBullet": [4]}}]})",
         "ControlStates[0].CheckSpawnBullet.frameToSpawnBullet"},
        {"fly targets against fly times",
         R"({"ControlStates": [{"CheckNameAnim": {"nameAnim": "a"},
             "CheckFlyMove": {"isFlyMove": true, "isPosEnemy": [false], "timeAction": [0], "durations": [0.2],
                              "target": [{"x": 0, "y": 1}, {"x": 0, "y": 2}]}}]})",
         "ControlStates[0].CheckFlyMove.target"},
        {"teleport offsets against teleport times",
         R"({"ControlStates": [{"CheckNameAnim": {"nameAnim": "a"},
             "CheckTeleportToEnemy": {"timeToTeleport": [0.1, 0.2], "targetTeleport": [{"x": 1}]}}]})",
         "ControlStates[0].CheckTeleportToEnemy.targetTeleport"},
        {"timed hits with a multi-hit stage",
         R"({"CheckStateManager": {"CheckMultiHit": {"isMultiHit": true}},
             "ControlStates": [{"CheckNameAnim": {"nameAnim": "a"},
                                "CheckCombatEnemy": {"isCombatEnemy": true, "frameToCombatEnemy": [1]}}]})",
         "ControlStates[0].CheckCombatEnemy.isCombatEnemy"},
        {"a negative duration", R"({"durationToTimeScale": -1})", "durationToTimeScale"},
        {"a negative hold",
         R"({"ControlStates": [{"CheckNameAnim": {"nameAnim": "a", "plusTimeOnCompleteUltimateSkill": -0.5}}]})",
         "ControlStates[0].CheckNameAnim.plusTimeOnCompleteUltimateSkill"},
        {"a negative hit frame",
         R"({"ControlStates": [{"CheckNameAnim": {"nameAnim": "a"},
             "CheckCombatEnemy": {"isCombatEnemy": true, "frameToCombatEnemy": [2, -3]}}]})",
         "ControlStates[0].CheckCombatEnemy.frameToCombatEnemy[1]"},
        {"a phase without animation", R"({"ControlStates": [{}]})", "ControlStates[0].CheckNameAnim.nameAnim"},
    };
    for (const Case& c : cases) {
        // A new list for each case, so that errors[0] can only come from the text being parsed.
        std::vector<std::string> errors;
        EXPECT_FALSE(UltimateStore::Parse("Ultimates/broken.json", c.text, errors)) << c.what;
        ASSERT_FALSE(errors.empty()) << c.what;
        EXPECT_NE(errors[0].find("Ultimates/broken.json"), std::string::npos) << c.what << ": " << errors[0];
        EXPECT_NE(errors[0].find(c.member), std::string::npos) << c.what << ": " << errors[0];
    }
    std::vector<std::string> errors;
    // The counterpart to the refusals: a file that leaves out many members is accepted, so a
    // missing member is not an error in itself, unlike an unknown one.
    EXPECT_TRUE(UltimateStore::Parse("Ultimates/fine.json", kThreePhases, errors)) << (errors.empty() ? "" : errors[0]);
}

TEST_F(Ultimate, ALevelWhoseUltimateTheRigCannotPlayIsALoadErrorOfThatLevel) {
    // Every shipped ultimate fits the shared rig.
    auto rig = eng::SkeletonData::FromAssets("Rigs/Humanoid");
    ASSERT_TRUE(rig);
    for (const char* name : {"ayla", "brask", "corvin", "dov", "hesper", "ikaro"}) {
        const std::string path = std::string("Ultimates/") + name;
        EXPECT_TRUE(UltimateStore::CheckForOwner(path, rig.get(), "Rigs/Humanoid").empty()) << path;
    }
    // Add accepts this text because its form is valid. That the rig has no such animation comes
    // out only in CheckForOwner, which is given the skeleton.
    ASSERT_TRUE(UltimateStore::Add("Ultimates/test_unplayable", R"({"ControlStates": [
        {"CheckNameAnim": {"nameAnim": "basic_anim/idle"}}, {"CheckNameAnim": {"nameAnim": "cartwheel"}}]})")
                    .empty());
    auto faults = UltimateStore::CheckForOwner("Ultimates/test_unplayable", rig.get(), "Rigs/Humanoid");
    // The idle animation of phase 0 exists in the rig, so exactly one fault is expected, for phase
    // 1.
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("ControlStates[1].CheckNameAnim.nameAnim"), std::string::npos) << faults[0];
    EXPECT_NE(faults[0].find("cartwheel"), std::string::npos) << faults[0];

    // The fighter data that names it does not load; the fault is logged, nothing crashes.
    auto copy = a->currentPowerData()->Clone();
    fighter::CharacterInfo& info = *copy;
    info.ultimateMoveData.projectiles = {fighter::Projectile{"Ultimates/test_unplayable", 0, {}, false, 0}};
    // ExtraChecks is a hook that has to be set before it can be called, so the test stops here if
    // nothing has been installed.
    ASSERT_TRUE(fighter::CharacterInfo::ExtraChecks);
    EXPECT_EQ(fighter::CharacterInfo::ExtraChecks(info).size(), 1u);
}

TEST_F(Ultimate, OnlyTheMessagesOfThisUseReachTheStateAndTheLoseHitComesFirst) {
    fighter::UltimateMoveData& d = a->currentPowerData()->ultimateMoveData;
    // Without projectiles no sequencer takes part, so the only messages that reach the state are
    // those the test sends by hand.
    d.projectiles.clear();
    d.prepareFx.clear();
    d.auraFx.clear();
    d.endTime = 1;
    // Costs nothing, so A can enter the ultimate again for every case without refilling energy.
    d.kiCost = 0;
    a->ultimateSkillState->LoadData();
    struct Case {
        const char* what;
        bool ownId;
        bool end, struggle, lose;
        StateID after;
        bool struggling;
    };
    // The order matters: the struggle has to be last, because the checks after the loop go on from
    // the state it leaves behind. The lose case sets end as well, and HitNormal rather than idle
    // shows that the losing hit is handled first.
    const Case cases[] = {
        {"another use's end", false, true, false, false, StateID::UltimateSkillStateID, false},
        {"this use's end", true, true, false, false, StateID::IdleStateID, false},
        // The losing hit is a standing stagger, so the winner's beam still finds the fighter.
        {"a lose message that also ends", true, true, false, true, StateID::HitNormalStateID, false},
        {"the struggle", true, false, true, false, StateID::UltimateSkillStateID, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        a->ChangeState(a->idleState.get());
        for (int i = 0; i < 60; ++i) Frame();  // any hit state is over
        a->ChangeState(a->ultimateSkillState.get());
        ASSERT_EQ(a->stateID(), StateID::UltimateSkillStateID);
        // Read after the state is entered, so that it is the id of this use. Adding 1 makes an id
        // that does not match, and such a message must change nothing.
        const int32_t id = a->CurrentSkillId() + (c.ownId ? 0 : 1);
        const fighter::SuperSkillReloadParam message(id, c.end, c.struggle, c.lose);
        a->currentState->ReloadState(&message);
        const fighter::AtkReloadParam otherKind(true, false);
        // A parameter of another kind and a null one follow the real message. They go to whatever
        // state is current by then, which may already be idle or the stagger, and must not alter
        // the outcome in any of the cases.
        a->currentState->ReloadState(&otherKind);
        a->currentState->ReloadState(nullptr);
        // No frame runs between the messages and these checks, so the change of state has to
        // happen inside ReloadState itself.
        EXPECT_EQ(a->stateID(), c.after);
        EXPECT_EQ(a->ultimateSkillState->HitUltimateSkill(), c.struggling);
    }
    // A struggle holds the state past its end time until a message of this use ends it.
    for (int i = 0; i < 90; ++i) Frame();
    EXPECT_EQ(a->stateID(), StateID::UltimateSkillStateID);
    const fighter::SuperSkillReloadParam end(a->CurrentSkillId(), true, false, false);
    a->currentState->ReloadState(&end);
    EXPECT_EQ(a->stateID(), StateID::IdleStateID);
}
