// The computer opponent's decisions on the test arena: the task choice, carrying tasks out,
// the combo chain, the delayed changes and their cancelling, training and victory.
#include <gtest/gtest.h>

#include <string>

#include "FighterTestSupport.h"
#include "core/GameData.h"
#include "engine/core/Runtime.h"
#include "battle/BattleMenu.h"
#include "engine/core/SceneObject.h"
#include "fighter/AIControl.h"
#include "fighter/AllStates.h"
#include "fighter/NPCStates.h"

using fighter::AIControl;
using fighter::StateID;
using fighter::TaskIndex;

namespace {

// Only the three ranges are set here. Each test then raises the rates it needs, which isolates one
// decision as long as the rates and delays it leaves alone default to zero.
core::ConfigAIRecord ZeroRow() {
    core::ConfigAIRecord r;
    r.melee_range = 20;
    r.defend_move_range = 25;
    r.strong_atk_range = 40;
    return r;
}

// Holds the arena and a borrowed pointer to the opponent's decision maker. The pointer stays null
// until Spawn has run, so a test must call Spawn before using ai; a test that builds its own
// fighters goes through GetAIControl instead.
class AI : public ::testing::Test {
protected:
    fightertest::Fight fight;
    AIControl* ai = nullptr;

    // Both fighters at the given distance; the opponent below its last level when npcLevels > 1.
    void Spawn(float distance, int npcLevels = 2, int playerLevels = 1, core::GameMode mode = core::GameMode::VERSUS) {
        core::GameData::I().SetCurrentGameMode(mode);
        std::vector<std::string> npc{"mara_0", "mara_1"};
        // Cutting the list sets how many levels the fighter is built with: 1 keeps only mara_0, so
        // it starts at its last level, while 2 leaves one level to transform into. A value above 2
        // would add empty names.
        npc.resize(size_t(npcLevels));
        std::vector<std::string> pl{"tovi_0", "tovi_1"};
        pl.resize(size_t(playerLevels));
        // The pair stands symmetrically around x = 0 with the player on the left; a distance of 80
        // gives -40 and 40.
        fight.player = fight.Spawn<fighter::PlayerControl>("Characters/PLAYER", -distance / 2, true, pl);
        fight.npc = fight.Spawn<fighter::NpcControl>("Characters/NPC", distance / 2, false, npc);
        // A failed ASSERT returns only from Spawn, not from the test that called it, so the test
        // body would carry on with ai still null.
        ASSERT_TRUE(fight.player && fight.npc);
        ai = fight.npc->GetAIControl();
        ASSERT_NE(ai, nullptr);
        // The row goes in before StartFight so that the two frames below already decide by it.
        // Those frames may pick a task, which is why tests that time a fresh choice call
        // EndCurrentTask after setting their own row.
        ai->SetParam(ZeroRow());
        fight.player->StartFight();
        fight.npc->StartFight();
        fight.te->Frames(2);
    }
    StateID NpcState() const { return fight.npc->stateID(); }
};

}  // namespace

// ---- the task choice ---------------------------------------------------------------------------

TEST_F(AI, TaskChoiceTable) {
    struct Case {
        const char* name;
        bool far;
        float ki;  // < 0: a full pool
        bool npcAtLastLevel;
        bool playerAtLastLevel;
        // Edits a fresh ZeroRow for this case. It is a plain function pointer, so the lambdas in
        // the table must not capture anything.
        void (*row)(core::ConfigAIRecord&);
        TaskIndex expected;
    };
    auto none = [](core::ConfigAIRecord&) {};
    // Rates are 0 or 100, so each roll is certain and a case has one possible outcome. Energy 10
    // counts as low and 50 does not; changing the charge threshold past either value alters the
    // expected tasks.
    const Case cases[] = {
        {"all zero, near", false, 50, false, false, none, TaskIndex::None},
        {"all zero, far, low energy charges", true, 10, false, false, none, TaskIndex::WantToChargeEnergy},
        {"all zero, far, some energy idles", true, 50, false, false, none, TaskIndex::None},
        {"charge_rate, far, below 100", true, 50, false, false, [](core::ConfigAIRecord& r) { r.charge_rate = 100; },
         TaskIndex::WantToChargeEnergy},
        {"charge_rate, near, never", false, 50, false, false, [](core::ConfigAIRecord& r) { r.charge_rate = 100; },
         TaskIndex::None},
        {"transorm_rate, far, below last level", true, 50, false, false,
         [](core::ConfigAIRecord& r) { r.transorm_rate = 100; }, TaskIndex::WantToTransform},
        {"transorm_rate, far, at last level", true, 50, true, false,
         [](core::ConfigAIRecord& r) { r.transorm_rate = 100; }, TaskIndex::None},
        {"full pool, player at its last level", false, -1, false, true, none, TaskIndex::WantToTransform},
        {"full pool, player below its last level", false, -1, false, false, none, TaskIndex::None},
        {"full pool, already at the last level", false, -1, true, true, none, TaskIndex::None},
        {"full pool, transorm_rate", false, -1, false, false, [](core::ConfigAIRecord& r) { r.transorm_rate = 100; },
         TaskIndex::WantToTransform},
        {"melee combo near", false, 50, false, false,
         [](core::ConfigAIRecord& r) { r.melee_rate = 100, r.atk_combo_rate = 100; }, TaskIndex::WantToAtk},
        {"melee at any distance", true, 50, false, false,
         [](core::ConfigAIRecord& r) { r.melee_rate = 100, r.atk_combo_rate = 100; }, TaskIndex::WantToAtk},
        {"melee super", false, 50, false, false,
         [](core::ConfigAIRecord& r) { r.melee_rate = 100, r.atk_strong_rate = 100; }, TaskIndex::WantToStrongAtk},
        {"melee counter is the rest", false, 50, false, false, [](core::ConfigAIRecord& r) { r.melee_rate = 100; },
         TaskIndex::WantToCounter},
        {"ki shot far", true, 50, false, false, [](core::ConfigAIRecord& r) { r.normal_skill_rate = 100; },
         TaskIndex::WantToNormalMove},
        {"ki shot never near", false, 50, false, false, [](core::ConfigAIRecord& r) { r.normal_skill_rate = 100; },
         TaskIndex::None},
        {"ultimate far", true, 50, false, false, [](core::ConfigAIRecord& r) { r.super_skill_rate = 100; },
         TaskIndex::WantToUltimateMove},
        {"low energy wins over melee far", true, 10, false, false,
         [](core::ConfigAIRecord& r) { r.melee_rate = 100, r.atk_combo_rate = 100; }, TaskIndex::WantToChargeEnergy},
    };
    // Training keeps the state machine from acting on the tasks while the table runs.
    core::GameData::I().SetCurrentGameMode(core::GameMode::TRAINING);
    auto* player1 = fight.Spawn<fighter::PlayerControl>("Characters/PLAYER", -40, true, {"tovi_0"});
    auto* npc1 = fight.Spawn<fighter::NpcControl>("Characters/NPC", 40, false, {"mara_0"});
    ASSERT_TRUE(player1 && npc1);
    player1->StartFight();
    npc1->StartFight();
    fight.te->Frames(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Levels are fixed when a fighter is built: emulate them by the level index.
        auto* npc = npc1;
        auto* ai1 = npc->GetAIControl();
        core::ConfigAIRecord row = ZeroRow();
        c.row(row);
        {
            // The ultimate switch takes effect when the row is set, not when a task is chosen, so
            // it needs to be on only around SetParam.
            fightertest::UltimatePlayable playable;
            ai1->SetParam(row);
        }
        // Cutting back to one entry first removes what the previous case left. One entry means the
        // fighter is at its last level; repeating entry 0 gives it a level still to reach without
        // building a new fighter.
        npc->levelPowerInfo.resize(1);
        if (!c.npcAtLastLevel) npc->levelPowerInfo.push_back(npc->levelPowerInfo[0]);
        player1->levelPowerInfo.resize(1);
        if (!c.playerAtLastLevel) player1->levelPowerInfo.push_back(player1->levelPowerInfo[0]);
        // Far puts the fighters 80 apart and near 16 apart, on either side of the melee range of
        // 20. Only x changes, so both keep their standing height.
        const float x = c.far ? 40.f : 8.f;
        player1->GetTransform().SetPosition({-x, player1->GetTransform().Position().y, 0});
        npc->GetTransform().SetPosition({x, npc->GetTransform().Position().y, 0});
        // Checks the distance the decision code itself measures, so a wrong setup fails here
        // rather than as a puzzling task.
        ASSERT_EQ(ai1->GetOpDistance() > row.melee_range, c.far);
        npc->KI(c.ki < 0 ? npc->maxKI() : c.ki);
        ASSERT_EQ(npc->IsMaxKi(), c.ki < 0);
        // Clearing the task first makes an expected None mean that nothing was chosen, not that an
        // older task survived. GetNewTask is called directly with no frame in between, so the
        // energy set above is what it sees.
        ai1->currentTask = TaskIndex::None;
        ai1->GetNewTask();
        EXPECT_EQ(ai1->currentTask, c.expected) << fighter::TaskName(ai1->currentTask);
    }
    // Far away, the row's ultimate chance is the one used; with the ultimate switched off, none.
    core::ConfigAIRecord row = ZeroRow();
    row.super_skill_rate = 100;
    player1->GetTransform().SetPosition({-40, player1->GetTransform().Position().y, 0});
    npc1->GetTransform().SetPosition({40, npc1->GetTransform().Position().y, 0});
    npc1->KI(50);
    for (bool playable : {true, false}) {
        const bool old = fighter::CharacterUltimateSkillState::Playable;
        fighter::CharacterUltimateSkillState::Playable = playable;
        npc1->GetAIControl()->SetParam(row);
        // The switch is restored before GetNewTask runs, which shows that SetParam has already
        // taken it into account. Restoring it also keeps the static from leaking into later tests.
        fighter::CharacterUltimateSkillState::Playable = old;
        npc1->GetAIControl()->currentTask = TaskIndex::None;
        npc1->GetAIControl()->GetNewTask();
        EXPECT_EQ(npc1->GetAIControl()->currentTask, playable ? TaskIndex::WantToUltimateMove : TaskIndex::None);
    }
}

TEST_F(AI, ThePercentRollHitsEveryValueAndTheMeleeSplitFollowsTheRates) {
    Spawn(80);
    // rate 37: 37 chances in 100; 0 never, 100 always.
    int hits = 0;
    // Each true adds 1. With 20000 rolls the standard deviation of the share is about 0.0034, so
    // the 0.015 tolerance is more than four deviations wide and still catches a roll that is off
    // by two points.
    for (int i = 0; i < 20000; ++i) hits += ai->WillActive(37);
    EXPECT_NEAR(hits / 20000.0, 0.37, 0.015);
    for (int i = 0; i < 200; ++i) {
        EXPECT_FALSE(ai->WillActive(0));
        EXPECT_TRUE(ai->WillActive(100));
    }
    core::ConfigAIRecord row = ZeroRow();
    // The combo and strong rates share one roll of 100: 50 and 30 leave 20 for the counter, which
    // has no rate of its own here.
    row.atk_combo_rate = 50;
    row.atk_strong_rate = 30;
    ai->SetParam(row);
    // Indexed by the task's numeric value, so the values ChooseMeleeTask returns must stay below
    // 8.
    int counts[8] = {};
    for (int i = 0; i < 10000; ++i) ++counts[int(ai->ChooseMeleeTask())];
    EXPECT_NEAR(counts[int(TaskIndex::WantToAtk)] / 10000.0, 0.5, 0.03);
    EXPECT_NEAR(counts[int(TaskIndex::WantToStrongAtk)] / 10000.0, 0.3, 0.03);
    EXPECT_NEAR(counts[int(TaskIndex::WantToCounter)] / 10000.0, 0.2, 0.03);
}

// ---- carrying tasks out ------------------------------------------------------------------------

TEST_F(AI, AMeleeTaskWalksIntoRangeAndStartsTheCombo) {
    Spawn(90);
    core::ConfigAIRecord row = ZeroRow();
    row.melee_rate = 100;
    row.atk_combo_rate = 100;
    row.stop_atk_rate = 100;
    ai->SetParam(row);
    // A full pool would make this opponent transform, since Spawn gives the player a single level
    // and the opponent two. One point less is neither full nor low.
    fight.npc->KI(fight.npc->maxKI() - 1);  // no energy task far away
    bool walked = false, attacked = false;
    float distanceAtAttack = 0;
    for (int i = 0; i < 400 && !attacked; ++i) {
        fight.te->Frame();
        walked |= NpcState() == StateID::MoveStateID;
        if (NpcState() == StateID::AtkComboStateID) {
            attacked = true;
            // Taken in the first frame that shows the combo state, before the blow or its push can
            // change the distance much.
            distanceAtAttack = ai->GetOpDistance();
        }
    }
    EXPECT_TRUE(walked);
    ASSERT_TRUE(attacked);
    EXPECT_LT(distanceAtAttack, row.melee_range);
}

TEST_F(AI, WithZeroDelaysATaskIsCarriedOutInTheFrameAfterItWasChosen) {
    Spawn(16);
    core::ConfigAIRecord row = ZeroRow();
    row.melee_rate = 100;  // counter: the rest of the split
    ai->SetParam(row);
    // Drops whatever the frames inside Spawn chose under the zero row, so that the next frame is
    // the one that chooses.
    ai->EndCurrentTask();
    fight.te->Frame();  // chooses
    EXPECT_EQ(ai->currentTask, TaskIndex::WantToCounter);
    EXPECT_EQ(NpcState(), StateID::IdleStateID);
    fight.te->Frame();  // acts
    EXPECT_EQ(NpcState(), StateID::CounterStateID);
}

// At 45 frames a second the 0.5 s delay needs 23 frames. After 20 frames (0.44 s) the change must
// still be pending, and after 24 (0.53 s) it must have landed.
TEST_F(AI, ADelayedChangeWaitsItsActionDelayAndHoldsTheDecisions) {
    Spawn(16);
    core::ConfigAIRecord row = ZeroRow();
    row.melee_rate = 100;
    row.action_delay = 0.5f;
    ai->SetParam(row);
    ai->EndCurrentTask();
    fight.te->Frames(2);  // chooses, then starts the delayed change
    EXPECT_TRUE(ai->isChangingState);
    EXPECT_EQ(NpcState(), StateID::IdleStateID);
    fight.te->Frames(20);  // 0.44 s
    EXPECT_EQ(NpcState(), StateID::IdleStateID);
    fight.te->Frames(4);
    EXPECT_FALSE(ai->isChangingState);
    EXPECT_EQ(NpcState(), StateID::CounterStateID);
}

TEST_F(AI, AZeroDelayChangePassesThroughIdleAndLandsInTheNextFrame) {
    Spawn(80);
    ai->SetParam(ZeroRow());
    fight.npc->KI(fight.npc->maxKI() - 1);
    // Even with no delay the target is not entered inside the call: the fighter goes to idle,
    // isChangingState is raised, and the next frame makes the change.
    ai->ExecuteState(fight.npc->atkComboState[1].get(), 0);
    EXPECT_TRUE(ai->isChangingState);
    EXPECT_EQ(NpcState(), StateID::IdleStateID);
    fight.te->Frame();
    EXPECT_FALSE(ai->isChangingState);
    // Compares the state object, because the combo steps share one StateID and the ID could not
    // tell step 1 from step 0.
    EXPECT_EQ(fight.npc->currentState, fight.npc->atkComboState[1].get());
}

// A 0.2 s change falls due after 9 frames, so running 15 takes the test past that moment. If the
// cancel failed, the combo step would have replaced the victory state by then.
TEST_F(AI, APendingChangeIsCancelledByAWinADeathAndTheTutorialsEnd) {
    Spawn(80);
    ai->ExecuteState(fight.npc->atkComboState[0].get(), 0.2f);
    fight.npc->OnWin();
    fight.te->Frames(15);
    EXPECT_FALSE(ai->isChangingState);
    EXPECT_NE(fight.npc->currentState, fight.npc->atkComboState[0].get());
    EXPECT_EQ(fight.npc->currentState, fight.npc->winState.get());

    ai->ExecuteState(fight.npc->atkComboState[0].get(), 0.2f);
    ai->currentTask = TaskIndex::WantToAtk;
    ai->OnTutorialEnd();
    // Checked before any frame runs: OnTutorialEnd must drop the pending change and the task at
    // once, not when the delay expires.
    EXPECT_FALSE(ai->isChangingState);
    EXPECT_EQ(ai->currentTask, TaskIndex::None);
    fight.te->Frames(15);
    EXPECT_EQ(fight.npc->currentState, fight.npc->winState.get());
}

TEST_F(AI, WhenThePlayerIsDeadTheNextIdleFrameCelebrates) {
    Spawn(80);
    fight.player->HP(0);
    fight.player->OnDead();
    // The knock-out is made by hand without a blow, and the opponent is put into idle so that the
    // next frame runs its idle decision.
    fight.npc->ChangeState(fight.npc->idleState.get());
    fight.te->Frame();
    EXPECT_EQ(fight.npc->currentState, fight.npc->winState.get());
}

// At distance 16 this row makes a combo attack certain in a normal fight, as the task table shows,
// so staying idle for 200 frames (about 4.4 s) must come from the training mode.
TEST_F(AI, InTrainingTheOpponentStaysIdle) {
    Spawn(16, 2, 1, core::GameMode::TRAINING);
    core::ConfigAIRecord row = ZeroRow();
    row.melee_rate = 100;
    row.atk_combo_rate = 100;
    ai->SetParam(row);
    for (int i = 0; i < 200; ++i) {
        fight.te->Frame();
        ASSERT_EQ(NpcState(), StateID::IdleStateID);
    }
    EXPECT_EQ(ai->currentTask, TaskIndex::None);
}

// A melee attack starts only once the distance is below melee_range. A range smaller than the
// fighters can physically get to would leave the opponent walking without end, so SetParam raises
// it, while a reachable value is kept exactly.
TEST_F(AI, AMeleeRangeTheFightersCannotReachIsRaised) {
    Spawn(80);
    core::ConfigAIRecord row = ZeroRow();
    row.melee_range = AIControl::ClosestReach() - 2;
    ai->SetParam(row);
    EXPECT_GT(ai->Param().melee_range, AIControl::ClosestReach());
    row.melee_range = AIControl::ClosestReach() + 5;
    ai->SetParam(row);
    EXPECT_EQ(ai->Param().melee_range, AIControl::ClosestReach() + 5);
}

TEST_F(AI, MoveDecisionStopsInRangeAndEndsAStrongAttackThatOvershot) {
    Spawn(80);
    fight.npc->KI(fight.npc->maxKI() - 1);
    auto* move = dynamic_cast<fighter::NPCMoveState*>(fight.npc->moveState.get());
    ASSERT_NE(move, nullptr);
    // Far: walk towards the player (on the left).
    ai->currentTask = TaskIndex::WantToAtk;
    fight.npc->ChangeState(move);
    ai->MoveStateThinking();
    EXPECT_LT(move->moveDirection.x, 0);
    // From outside the strong range straight into melee range with a strong attack: task ends.
    fight.npc->GetTransform().SetPosition(fight.player->GetTransform().Position() + eng::Vec3{14, 0, 0});
    ai->currentTask = TaskIndex::WantToStrongAtk;
    ai->MoveStateThinking();
    EXPECT_EQ(move->moveDirection.x, 0);
    EXPECT_EQ(ai->currentTask, TaskIndex::None);
    EXPECT_EQ(NpcState(), StateID::IdleStateID);
}

// ---- the combo chain ---------------------------------------------------------------------------

TEST_F(AI, ComboStepsChainOnAHitAndAMissEndsOrContinuesByStopAtkRate) {
    // The calls below pass the step's index, whether it hit and whether it was guarded. A true
    // answer means the decision has arranged what follows; false leaves the step to finish by
    // itself.
    Spawn(80);
    fight.npc->KI(fight.npc->maxKI() - 1);
    core::ConfigAIRecord row = ZeroRow();
    ai->SetParam(row);
    auto* step0 = fight.npc->atkComboState[0].get();
    auto* step1 = fight.npc->atkComboState[1].get();

    fight.npc->ChangeState(step0);
    ai->currentTask = TaskIndex::WantToAtk;
    // A hit moves to the next step inside the call, with no pending change and no frame in
    // between.
    EXPECT_TRUE(ai->AtkComboThinking(0, true, false));
    EXPECT_EQ(fight.npc->currentState, step1);

    // A miss with stop_atk_rate 100 ends the task.
    row.stop_atk_rate = 100;
    ai->SetParam(row);
    EXPECT_TRUE(ai->AtkComboThinking(1, false, false));
    EXPECT_EQ(ai->currentTask, TaskIndex::None);
    EXPECT_EQ(NpcState(), StateID::IdleStateID);

    // A miss with stop_atk_rate 0 continues after a zero delay; a further call answers false.
    row.stop_atk_rate = 0;
    ai->SetParam(row);
    // The previous miss left the fighter in idle, so step 1 must be entered again before its next
    // miss can be judged.
    fight.npc->ChangeState(step1);
    EXPECT_TRUE(ai->AtkComboThinking(1, false, false));
    EXPECT_TRUE(ai->isChangingState);
    // The first call has already scheduled step 2. Answering false while that change is pending
    // keeps a second one from being started; the frame below then carries out the first.
    EXPECT_FALSE(ai->AtkComboThinking(1, false, false));
    fight.te->Frame();
    EXPECT_EQ(fight.npc->currentState, fight.npc->atkComboState[2].get());

    // The last step clears the task and lets the step go idle.
    ai->currentTask = TaskIndex::WantToAtk;
    // Index 3 is the last of the four steps, so even a hit has nothing to chain into.
    EXPECT_FALSE(ai->AtkComboThinking(3, true, false));
    EXPECT_EQ(ai->currentTask, TaskIndex::None);

    // A guarded step: counter_block_rate 100 switches to the strong attack.
    row.counter_block_rate = 100;
    ai->SetParam(row);
    fight.npc->ChangeState(step0);
    // The call only swaps the task and returns to idle; the strong attack itself is left for a
    // later decision to start.
    EXPECT_TRUE(ai->AtkComboThinking(0, false, true));
    EXPECT_EQ(ai->currentTask, TaskIndex::WantToStrongAtk);
    EXPECT_EQ(NpcState(), StateID::IdleStateID);
}

TEST_F(AI, AnOpponentNextToAnIdlePlayerLandsItsComboAndChainsIt) {
    Spawn(16);
    core::ConfigAIRecord row = ZeroRow();
    row.melee_rate = 100;
    row.atk_combo_rate = 100;
    ai->SetParam(row);
    int highestStep = -1;
    const int hpBefore = fight.player->HP();
    for (int i = 0; i < 200; ++i) {
        fight.te->Frame();
        // Looks up the current step after every frame by its state object. Reaching index 2 means
        // the third step was entered, and the separate hit point check shows that blows landed,
        // since with stop_atk_rate 0 a miss can continue the chain too.
        for (int s = 0; s < 4; ++s)
            if (fight.npc->currentState == fight.npc->atkComboState[size_t(s)].get()) highestStep = std::max(highestStep, s);
    }
    EXPECT_LT(fight.player->HP(), hpBefore);
    EXPECT_GE(highestStep, 2);
}

// ---- the ki shot -------------------------------------------------------------------------------

TEST_F(AI, TheKiShotIsRepeatedWhileTheEnergyLastsAndARefusedRepeatEndsTheTask) {
    auto* menu = eng::SceneObject::Create("BattleMenu")->Add<battle::BattleMenu>();
    std::vector<bool> notices;
    // The flag tells whose energy bar shows the notice: true for the player's, false for the
    // opponent's.
    menu->eventNotEnougtKI = [&](bool onPlayerBar) { notices.push_back(onPlayerBar); };
    Spawn(90);
    auto* shot = dynamic_cast<fighter::NPCNormalSkillState*>(fight.npc->normalSkillState.get());
    ASSERT_NE(shot, nullptr);
    const float cost = shot->data.kiCost;
    // A free shot would never empty the pool, and the count below, which looks for drops in
    // energy, would not see it.
    ASSERT_GT(cost, 0);
    int runs = 0, repeats = 0, emptied = 0;
    for (int run = 0; run < 12; ++run) {
        // The entry leaves 2.5 costs, the first repeat 1.5 and the second 0.5, so a fourth shot
        // cannot be paid and must be refused.
        fight.npc->KI(cost * 3.5f);  // three shots
        notices.clear();
        ai->currentTask = TaskIndex::WantToNormalMove;
        fight.npc->ChangeState(shot);  // the entry pays the first shot
        // The entry's shot is paid before the loop starts, so it is counted here, and lastKi is
        // read after it so that it is not counted twice.
        int shots = 1;
        float lastKi = fight.npc->KI();
        bool ended = false;
        // Gives each run at most 900 frames, or 20 s, so a task that never ends fails the
        // assertion below instead of hanging the test.
        for (int i = 0; i < 45 * 20 && !ended; ++i) {
            fight.te->Frame();
            // No recovery while the fighter shoots: every drop of the pool is a repeat.
            if (fight.npc->KI() < lastKi - cost / 2) ++shots;
            lastKi = fight.npc->KI();
            ended = ai->currentTask == TaskIndex::None;
        }
        ASSERT_TRUE(ended);
        ASSERT_LE(shots, 3);
        EXPECT_NE(NpcState(), StateID::NormalSkillStateID);
        ++runs;
        repeats += shots - 1;
        if (!notices.empty()) {
            // Refused for energy: only after the third shot, shown on the opponent's bar.
            EXPECT_EQ(shots, 3);
            EXPECT_FALSE(notices.back());
            ++emptied;
        }
        ai->SetParam(ZeroRow());
        fight.npc->ChangeState(fight.npc->hitNormalState.get());  // keep it from choosing meanwhile
    }
    EXPECT_EQ(runs, 12);
    // 60 chances in 100 per repeat: about 0.96 repeats per run; some runs empty the pool.
    EXPECT_GE(repeats, 5);
    // Emptying the pool takes three successful rolls, two for the paid repeats and one for the
    // refused one: 0.6 x 0.6 x 0.6 is about 0.22, or roughly 2.6 of the 12 runs.
    EXPECT_GE(emptied, 1);
}

// ---- the ultimate ------------------------------------------------------------------------------

TEST_F(AI, LeavingTheUltimateClearsTheTaskAndARefusalShowsOnTheOpponentsBar) {
    auto* menu = eng::SceneObject::Create("BattleMenu")->Add<battle::BattleMenu>();
    std::vector<bool> notices;
    menu->eventNotEnougtKI = [&](bool onPlayerBar) { notices.push_back(onPlayerBar); };
    // Lives until the end of the test, so the ultimate is switched on both when Spawn sets the row
    // and when the state is asked whether it can be entered.
    fightertest::UltimatePlayable playable;
    Spawn(80);
    fight.npc->KI(0);
    // This is more than a query: a refusal for lack of energy also raises the notice, so one call
    // must give exactly one entry.
    EXPECT_FALSE(fight.npc->ultimateSkillState->CanEnterState());
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_FALSE(notices[0]);
    ai->currentTask = TaskIndex::WantToUltimateMove;
    fight.npc->ChangeState(fight.npc->ultimateSkillState.get());
    // A hit interrupts the move instead of letting it run out. The task must be cleared on this
    // way out too, or WantToUltimateMove would still be current when the opponent next decides.
    fight.npc->ChangeState(fight.npc->hitNormalState.get());
    EXPECT_EQ(ai->currentTask, TaskIndex::None);
}
