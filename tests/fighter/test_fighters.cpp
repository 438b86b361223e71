// Fighters on the test arena: the templates, walking, jumping, walls and the opponent, facing,
// the state machine's transitions and the fighter data's own rules.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "FighterTestSupport.h"
#include "battle/BattleMenu.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/render/Renderer.h"
#include "engine/skeleton/Rig.h"
#include "fighter/AIControl.h"
#include "fighter/AllStates.h"
#include "fighter/FighterDataValidator.h"
#include "fighter/FighterPhysicController.h"
#include "framework/CorvalisSkeletonAnimator.h"
#include "fighter/GhostEffectSkeleton.h"

using fighter::BaseCharacter;
using fighter::StateID;

namespace {

float X(const BaseCharacter* f) { return f->GetTransform().Position().x; }

class Fighters : public ::testing::Test {
protected:
    fightertest::Fight fight;
};

}  // namespace

// ---- building ---------------------------------------------------------------------------------

TEST_F(Fighters, BothTemplatesBuildAFighterReadyToFight) {
    // Spawned one by one and without StartFight, so that the state before the fight can be
    // checked. The player gets two power levels and the computer one, which the isMaxPowerLevel
    // checks below rely on.
    auto* player = fight.Spawn<fighter::PlayerControl>("Characters/PLAYER", -40, true, {"tovi_0", "tovi_1"});
    auto* npc = fight.Spawn<fighter::NpcControl>("Characters/NPC", 40, false, {"mara_0"});
    ASSERT_NE(player, nullptr);
    ASSERT_NE(npc, nullptr);
    // The casts give both pointers one type, which the braced list needs, so both templates go
    // through the same checks.
    for (BaseCharacter* f : {static_cast<BaseCharacter*>(player), static_cast<BaseCharacter*>(npc)}) {
        SCOPED_TRACE(f->Owner().Name());
        eng::Transform& root = f->GetTransform();
        ASSERT_GT(root.ChildCount(), 0u);
        EXPECT_EQ(root.Child(0)->Object().Name(), "BODY");
        ASSERT_TRUE(f->bodyTrans);
        EXPECT_NE(f->bodyCollider.Get(), nullptr);
        ASSERT_TRUE(f->mHitCollider);
        EXPECT_FALSE(f->mHitCollider->Owner().ActiveSelf());
        EXPECT_NE(root.Find("SHADOW"), nullptr);
        EXPECT_TRUE(f->ghostEffect);
        ASSERT_TRUE(f->physicHandler);
        ASSERT_NE(f->physicHandler->PhysicCollider(), nullptr);
        EXPECT_TRUE(fighter::FighterDataValidator::ValidateCapsule("t", f->physicHandler->PhysicCollider()).empty());

        // The rig holder under the body, the rig 20 times its size, its markers listed.
        eng::Transform* holder = f->bodyTrans->GetTransform().Find("AnimatorHolder");
        ASSERT_NE(holder, nullptr);
        eng::Vec3 lp = holder->LocalPosition();
        EXPECT_FLOAT_EQ(lp.x, 0);
        EXPECT_FLOAT_EQ(lp.y, -11);
        EXPECT_FLOAT_EQ(lp.z, 0);
        ASSERT_TRUE(f->animator);
        EXPECT_NE(dynamic_cast<framework::CorvalisSkeletonAnimator*>(f->animator.Get()), nullptr);
        EXPECT_FLOAT_EQ(f->animator->GetTransform().LocalScale().x, 20);
        EXPECT_EQ(f->mHitObjectList.size(), 4u);
        // The rig has a layer of its own, apart from the root's PLAYER or NPC layer, so a mask
        // such as opMask selects the root's layer and not the rig's.
        EXPECT_EQ(f->animator->Owner().Layer(), eng::Layers::NameToLayer("Ignore Raycast"));

        // Full hit points; the side's pool half full; in the null state until the fight starts.
        EXPECT_EQ(f->HP(), f->currentPowerData()->maxHP);
        EXPECT_EQ(f->maxHP, f->currentPowerData()->maxHP);
        EXPECT_FLOAT_EQ(f->maxKI(), f->currentPowerData()->maxKI);
        EXPECT_FLOAT_EQ(f->KI(), f->maxKI() * 0.5f);
        EXPECT_EQ(f->stateID(), StateID::NullStateID);
        EXPECT_EQ(f->BattleInfo->CurrentCharacter(), f);
        EXPECT_FALSE(f->IsAssist());
    }
    EXPECT_EQ(player->Owner().Layer(), eng::Layers::NameToLayer("PLAYER"));
    EXPECT_EQ(npc->Owner().Layer(), eng::Layers::NameToLayer("NPC"));
    EXPECT_EQ(player->opMask, eng::Layers::Mask({"NPC"}));
    // Compared by pointer because the ID can't tell them apart: both fighters report NullStateID,
    // but only the player's state is its nullState object.
    EXPECT_EQ(player->currentState, player->nullState.get());
    EXPECT_NE(npc->currentState, npc->nullState.get());  // the computer starts in a separate null state
    ASSERT_NE(npc->GetAIControl(), nullptr);
    EXPECT_TRUE(npc->GetAIControl()->Initialised());
    EXPECT_EQ(player->Owner().Get<fighter::AIControl>(), nullptr);
    // With two levels the player still has one to gain; the computer's single level is already its
    // last.
    EXPECT_FALSE(player->isMaxPowerLevel());
    EXPECT_TRUE(npc->isMaxPowerLevel());
    // The player's rig is drawn over the computer's.
    EXPECT_GT(player->CharacterRenderer->sortingOrder, npc->CharacterRenderer->sortingOrder);

    player->StartFight();
    npc->StartFight();
    EXPECT_EQ(player->stateID(), StateID::IdleStateID);
    EXPECT_EQ(npc->stateID(), StateID::IdleStateID);
    fight.te->Frames(3);
    EXPECT_TRUE(player->physicHandler->IsGrounded());
    // 11 is the height of the root when the fighter stands on the floor; the tests that place a
    // fighter on the ground pass the same value.
    EXPECT_NEAR(player->GetTransform().Position().y, 11, 1e-4);
    EXPECT_EQ(player->CurrentAnimationName(), "basic_anim/idle");
    EXPECT_TRUE(player->isFacingRight);
    EXPECT_FALSE(npc->isFacingRight);
    // Facing left mirrors the body under the root by a scale of -1, not the root itself.
    EXPECT_FLOAT_EQ(npc->bodyTrans->GetTransform().LocalScale().x, -1);
}

// ---- walking, jumping, walls ------------------------------------------------------------------

TEST_F(Fighters, WalksAtItsSpeedAndStaysGrounded) {
    fight.SpawnBoth(-60, 60);
    auto* p = fight.player;
    const float speed = p->currentPowerData()->moveSpd.x;
    ASSERT_GT(speed, 0);
    // Only the direction of the stick counts, so 0.3 must give the same speed as 1.
    fight.Input().SetAxis("Horizontal", 0.3f);  // a slight push walks at full speed
    fight.te->Frames(3);
    EXPECT_EQ(p->stateID(), StateID::MoveStateID);
    // Measured after three frames, when the walk is already running, so the start doesn't shorten
    // the distance.
    float x0 = X(p);
    for (int i = 0; i < 30; ++i) {
        fight.te->Frame();
        // The floor ray ends exactly on the floor: a walking fighter never leaves the ground.
        ASSERT_TRUE(p->physicHandler->IsGrounded()) << "frame " << i;
    }
    // The test clock runs at 45 frames a second, so 30 frames last 0.667 seconds: a speed of 30
    // would cover 20 units.
    EXPECT_NEAR(X(p) - x0, speed * 30 / 45.0f, 1e-3);
    EXPECT_EQ(p->CurrentAnimationName(), "basic_anim/run");
    EXPECT_FALSE(p->moveState->isPlaysound);  // the walking sound runs

    fight.Input().SetAxis("Horizontal", -1);
    fight.te->Frames(2);
    // The fighter keeps facing the opponent on its right, so walking left is a walk backwards with
    // its own animation.
    EXPECT_EQ(p->CurrentAnimationName(), "basic_anim/run_back");
    fight.Input().SetAxis("Horizontal", 0);
    fight.te->Frame();
    EXPECT_EQ(p->stateID(), StateID::IdleStateID);
    // The flag reads true while the walking sound is not running, and false during the walk.
    EXPECT_TRUE(p->moveState->isPlaysound);
    float still = X(p);
    fight.te->Frames(5);
    EXPECT_FLOAT_EQ(X(p), still);
    EXPECT_TRUE(p->physicHandler->IsGrounded());
}

TEST_F(Fighters, JumpsLandsOnceAndTheLandingStepRefusesAJump) {
    fight.SpawnBoth(-60, 60);
    auto* p = fight.player;
    auto* m = p->physicHandler.Get();
    const float floorY = p->GetTransform().Position().y;
    fight.Input().SetAxis("Vertical", 1);
    fight.te->Frames(2);
    // The stick is released once the fighter is in the air, so that it doesn't ask for another
    // jump at the landing.
    fight.Input().SetAxis("Vertical", 0);
    EXPECT_FALSE(m->IsGrounded());
    EXPECT_TRUE(p->IsSpawnJumpFX());

    int landings = 0;
    float top = floorY;
    bool refused = false;
    // At 250 up and a gravity of 1000 the flight lasts about 0.5 seconds, some 23 frames at 45 a
    // second; 60 frames leave time to land and go back to idle.
    for (int i = 0; i < 60; ++i) {
        // Read before the step and compared after it, so a landing counts once, on the change from
        // air to ground, and not on each grounded frame.
        bool wasGrounded = m->IsGrounded();
        fight.te->Frame();
        top = std::max(top, p->GetTransform().Position().y);
        if (!wasGrounded && m->IsGrounded()) ++landings;
        if (m->BecameGroundedThisFrame()) {
            // A jump asked for in the landing frame must change nothing: the fighter stays
            // grounded and its vertical air speed keeps the very value read here, which is why an
            // exact comparison works.
            const float fall = m->OnAirMovement().y;
            m->Jump({0, 250});
            refused = m->IsGrounded() && m->OnAirMovement().y == fall;
        }
    }
    EXPECT_EQ(landings, 1);
    EXPECT_TRUE(refused);
    EXPECT_NEAR(top - floorY, 29, 3);  // about 250^2 / (2 * 1000), stepped
    EXPECT_NEAR(p->GetTransform().Position().y, floorY, 1e-4);
    EXPECT_FALSE(p->IsSpawnJumpFX());  // the landing sound was played once
    EXPECT_EQ(p->CurrentAnimationName(), "basic_anim/idle");

    // A pending vertical movement refuses a jump too.
    m->Move({0, 1});
    m->Jump({0, 250});
    EXPECT_TRUE(m->IsGrounded());
    EXPECT_EQ(m->OnAirMovement().y, 0);
}

TEST_F(Fighters, StopsAtTheLeftWallAndAtTheOpponentOnlyAhead) {
    fight.SpawnBoth(-130, 60);
    auto* p = fight.player;
    auto* m = p->physicHandler.Get();
    fight.Input().SetAxis("Horizontal", -1);
    bool hitWall = false;
    for (int i = 0; i < 40; ++i) {
        fight.te->Frame();
        hitWall = hitWall || m->IsHitWall();
    }
    EXPECT_TRUE(hitWall);
    // The flag is also still set in the last frame: it lasts as long as the fighter pushes against
    // the wall, not just at the first contact.
    EXPECT_TRUE(m->IsHitWall());
    // The wall's face is at -150 and the capsule is 6 wide on each side of its centre, so the
    // fighter stops at -144.
    EXPECT_NEAR(X(p), -150 + 6, 1e-3);  // the capsule's edge on the wall's face

    // Towards the opponent: stopped with the two capsules touching; no wall.
    fight.Input().SetAxis("Horizontal", 1);
    // From -144 to the contact at 60 - 12 = 48 are 192 units, and 200 frames last about 4.4
    // seconds. The 12 is the sum of both half widths, 6 + 6.
    for (int i = 0; i < 200; ++i) fight.te->Frame();
    EXPECT_FALSE(m->IsHitWall());
    EXPECT_NEAR(X(p), X(fight.npc) - 12, 1e-3);

    // Overlapping the opponent, which stands ahead to the right: walking left is free.
    p->physicHandler->Teleport({X(fight.npc) - 4, 11});
    // At 4 units apart the capsules overlap, since they touch at 12. An opponent may only block
    // movement towards it; otherwise two overlapping fighters could not get apart.
    fight.te->Frame();
    fight.Input().SetAxis("Horizontal", -1);
    // Two frames for the change of direction, so that the five measured ones are all full steps to
    // the left.
    fight.te->Frames(2);
    float x0 = X(p);
    fight.te->Frames(5);
    EXPECT_NEAR(x0 - X(p), p->currentPowerData()->moveSpd.x * 5 / 45.0f, 1e-3);
    fight.Input().SetAxis("Horizontal", 0);
}

TEST_F(Fighters, TurnsWhenTheFightersCross) {
    fight.SpawnBoth(-40, 40);
    auto* p = fight.player;
    auto* n = fight.npc;
    EXPECT_TRUE(p->isFacingRight);
    EXPECT_FALSE(n->isFacingRight);
    // From -40 to 80, past the opponent at 40, so each now has the other on its opposite side and
    // both must turn.
    p->physicHandler->Teleport({80, 11});
    fight.te->Frames(2);
    EXPECT_FALSE(p->isFacingRight);
    EXPECT_TRUE(n->isFacingRight);
    EXPECT_FLOAT_EQ(p->bodyTrans->GetTransform().LocalScale().x, -1);
    EXPECT_FLOAT_EQ(n->bodyTrans->GetTransform().LocalScale().x, 1);
    EXPECT_FLOAT_EQ(p->GetAtkDirection().x, -1);
    EXPECT_FLOAT_EQ(p->GetOpDirection().x, -1);
    // A positive offset lies in front of the fighter.
    EXPECT_LT(p->CalculatorSpawnPosition({10, 0, 0}).x, X(p));

    // In the air the facing stays as it was.
    p->physicHandler->Teleport({-80, 60});
    // At -80 the opponent is to the right again, and a grounded fighter would turn to it. One
    // frame of falling from a height of 60 doesn't reach the floor, so the old facing must hold.
    fight.te->Frame();
    EXPECT_FALSE(p->isFacingRight);
}

// ---- the state machine ------------------------------------------------------------------------

namespace {

// One row of the table below: the fighter is put in a state, given energy and input, and asked
// once for its next state.
struct TransitionCase {
    const char* name;
    StateID from;  // idle or move
    // Edits the fighter's input record directly; it gets a cleared record, so a row sets only the
    // fields it needs.
    std::function<void(fighter::Controller&)> input;
    float energy;  // the side's pool before the test
    StateID expected;
};

}  // namespace

TEST_F(Fighters, IdleAndMoveChooseTheirSuccessorsInOrder) {
    fightertest::UltimatePlayable playable;
    fight.SpawnBoth(-40, 40);
    auto* p = fight.player;
    bool notice = false;
    auto* menu = eng::SceneObject::Create("BattleMenu")->Add<battle::BattleMenu>();
    // Stores the argument and not just true, so a notice raised for the computer's side would not
    // count.
    menu->eventNotEnougtKI = [&](bool isPlayer) { notice = isPlayer; };
    const float ultCost = p->ultimateSkillState->data.kiCost;
    const float kiCost = p->normalSkillState->data.kiCost;
    ASSERT_GT(ultCost, kiCost);
    auto none = [](fighter::Controller&) {};
    // Rows that set two inputs pin down the order of the checks. Block beats attack. An ultimate
    // that can't be paid for falls through, so the attack in the same record still starts; a ki
    // skill that can't be paid for ends the check, and the attack is not reached. Teleport by
    // itself leaves the state as it was, even with energy. Reordering the checks in either state
    // breaks these rows.
    const TransitionCase cases[] = {
        {"idle block", StateID::IdleStateID, [](auto& c) { c.blockHold = true; c.attack = true; }, 0, StateID::BlockStateID},
        {"idle ultimate", StateID::IdleStateID, [](auto& c) { c.ultimate = true; }, 1000, StateID::UltimateSkillStateID},
        {"idle ultimate without energy", StateID::IdleStateID, [](auto& c) { c.ultimate = true; c.attack = true; }, 0,
         StateID::AtkComboStateID},
        {"idle ki", StateID::IdleStateID, [](auto& c) { c.ki = true; }, 1000, StateID::NormalSkillStateID},
        {"idle ki without energy stops", StateID::IdleStateID, [](auto& c) { c.ki = true; c.attack = true; }, 0,
         StateID::IdleStateID},
        {"idle attack", StateID::IdleStateID, [](auto& c) { c.attack = true; c.moveX = 1; }, 0, StateID::AtkComboStateID},
        {"idle teleport", StateID::IdleStateID, [](auto& c) { c.teleport = true; }, 1000, StateID::IdleStateID},
        {"idle stick", StateID::IdleStateID, [](auto& c) { c.moveY = -1; }, 0, StateID::MoveStateID},
        {"idle nothing", StateID::IdleStateID, none, 0, StateID::IdleStateID},
        {"move block", StateID::MoveStateID, [](auto& c) { c.blockHold = true; c.moveX = 1; }, 0, StateID::BlockStateID},
        {"move ki", StateID::MoveStateID, [](auto& c) { c.ki = true; c.moveX = 1; }, 1000, StateID::NormalSkillStateID},
        {"move ki without energy", StateID::MoveStateID, [](auto& c) { c.ki = true; c.attack = true; }, 0,
         StateID::MoveStateID},
        {"move attack", StateID::MoveStateID, [](auto& c) { c.attack = true; c.moveX = 1; }, 0, StateID::AtkComboStateID},
        {"move teleport", StateID::MoveStateID, [](auto& c) { c.teleport = true; c.moveX = 1; }, 1000, StateID::MoveStateID},
        {"move neutral", StateID::MoveStateID, none, 0, StateID::IdleStateID},
        {"move stick", StateID::MoveStateID, [](auto& c) { c.moveX = -1; }, 0, StateID::MoveStateID},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        // The cast gives both branches of the conditional a common type. The state is set before
        // the record is cleared and filled, so the change itself can't use up this row's input.
        p->ChangeState(tc.from == StateID::IdleStateID ? static_cast<fighter::BasicState*>(p->idleState.get())
                                                       : p->moveState.get());
        // Energy belongs to the side and not to the fighter, so both the limit and the amount are
        // set again for each row.
        p->BattleInfo->TotalMaxKi = 1000;
        p->BattleInfo->TotalKI = tc.energy;
        *p->inputCtr = fighter::Controller{};
        tc.input(*p->inputCtr);
        notice = false;
        // Called directly instead of stepping a frame: a frame would copy the input device over
        // the record just filled in.
        p->currentState->CheckNextState();
        EXPECT_EQ(p->stateID(), tc.expected);
        // The row's name takes part in the test: only rows with "without energy" in their name are
        // checked for the notice, so keep these words when renaming one.
        if (std::string(tc.name).find("without energy") != std::string::npos) {
            EXPECT_TRUE(notice);
        }
        if (tc.expected == StateID::AtkComboStateID) {
            // All combo steps share one state ID, so the pointer is needed to show that an attack
            // starts at the first step.
            EXPECT_EQ(p->currentState, p->atkComboState[0].get());
        }
    }
    // The array has more slots than this fighter has combo steps; the unused ones are null, so
    // code that moves to the next step must test the slot first.
    EXPECT_EQ(p->atkComboState[4], nullptr);
    EXPECT_EQ(p->atkComboState[5], nullptr);
}

TEST_F(Fighters, QueuedStatesYieldToHitsAndDeathIsFinal) {
    fight.SpawnBoth(-40, 40);
    auto* p = fight.player;
    // The first state is entered at once and only the second waits, hence a count of 1.
    p->SwitchToMultipleState({p->blockState.get(), p->counterState.get()});
    EXPECT_EQ(p->stateID(), StateID::BlockStateID);
    EXPECT_EQ(p->ForceStateCount(), 1u);
    p->ChangeState(p->hitNormalState.get());  // a hit wins and leaves the queue
    EXPECT_EQ(p->stateID(), StateID::HitNormalStateID);
    EXPECT_EQ(p->ForceStateCount(), 1u);
    p->ChangeState(p->idleState.get());  // the next other change takes the queue
    // Idle was asked for, but the waiting counter state is entered in its place and the queue is
    // then empty.
    EXPECT_EQ(p->stateID(), StateID::CounterStateID);
    EXPECT_EQ(p->ForceStateCount(), 0u);

    // Writing hit points has its effect within the call: no frame is stepped, yet this fighter is
    // dead and the opponent is in its win state. The value is not raised to 0, so readers must
    // cope with negative hit points.
    p->HP(-30);
    EXPECT_TRUE(p->isDead());
    EXPECT_EQ(p->currentState, p->deadState.get());
    EXPECT_EQ(p->HP(), -30);
    EXPECT_EQ(fight.npc->currentState, fight.npc->winState.get());
    p->ChangeState(p->idleState.get());
    EXPECT_EQ(p->currentState, p->deadState.get());
    // Only Reborn leaves the dead state; the ChangeState above had no effect.
    p->Reborn(0.5f);
    EXPECT_FALSE(p->isDead());
    // Rounded to the nearest whole number, and a tie to the even one in the default mode: a
    // maximum of 1001 would give 500.5 and so 500.
    EXPECT_EQ(p->HP(), int(std::nearbyint(p->maxHP * 0.5)));
}

// ---- the side record and energy ---------------------------------------------------------------

TEST_F(Fighters, SideCallbacksRunOnlyWhenSetAndTheFighterJoinsItsSide) {
    float hp = -1;
    std::pair<float, float> ki{-1, -1};
    // Set before the fighters are spawned, because joining the side already reports the first
    // values. The -1 start values would show a call that never came.
    fight.bm->PlayerInfo.UpdateHP = [&](float v) { hp = v; };
    fight.bm->PlayerInfo.UpdateKI = [&](float a, float b) { ki = {a, b}; };
    ASSERT_TRUE(fight.bm->PlayerInfo.CharacterList.empty());
    // With an empty list there is no current fighter; the result is null and no entry is read.
    EXPECT_EQ(fight.bm->PlayerInfo.CurrentCharacter(), nullptr);
    fight.SpawnBoth();
    auto* p = fight.player;
    ASSERT_EQ(fight.bm->PlayerInfo.CharacterList.size(), 1u);
    // The two callbacks use different units: hit points arrive as a fraction, 1 being full, while
    // energy arrives as an amount, here half of maxKI.
    EXPECT_FLOAT_EQ(hp, 1);
    EXPECT_FLOAT_EQ(ki.first, p->maxKI() * 0.5f);
    p->KI(100000);
    EXPECT_FLOAT_EQ(p->KI(), p->maxKI());
    EXPECT_TRUE(p->IsMaxKi());
    p->KI(-5);
    // Energy is cut off at the top but not at the bottom: 100000 becomes maxKI, while -5 stays -5
    // and is passed to the callback as it is.
    EXPECT_FLOAT_EQ(p->KI(), -5);
    fight.te->Frames(2);
    EXPECT_FLOAT_EQ(ki.first, -5);
    // The computer's side has no callbacks: writes and hits leave it alone without failing.
    fight.npc->KI(3);
    fight.npc->HP(fight.npc->HP() - 1);
    fight.te->Frames(2);
    EXPECT_FLOAT_EQ(fight.npc->KI(), 3);
}

TEST_F(Fighters, EachFighterEditsItsOwnCopyOfTheHitTable) {
    // Both sides use the same fighter, the case in which a shared table would let one side change
    // the other's blows.
    fight.SpawnBoth(-40, 40, "tovi_0", "tovi_0");
    auto* mine = fight.player->GetHitData(fighter::HitDataIndexName::ATK_COMBO_1);
    auto* theirs = fight.npc->GetHitData(fighter::HitDataIndexName::ATK_COMBO_1);
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(theirs, nullptr);
    const int before = theirs->dame;
    mine->dame = before + 77;
    EXPECT_EQ(theirs->dame, before);
    // A fresh Load must show the old value too: the fighter's edits may not reach the data that
    // later fighters are built from.
    EXPECT_EQ(fighter::CharacterInfo::Load("tovi_0")->FindHit(fighter::HitDataIndexName::ATK_COMBO_1)->dame, before);
}

TEST_F(Fighters, AMissingAnimationCountsAsFinished) {
    fight.SpawnBoth();
    auto* p = fight.player;
    p->PlayAnimation(std::string("attack_basic/attack_basic_01"), false, false);
    fight.te->Frame();
    EXPECT_LT(p->AnimatorNormalizedTime(), 1);
    p->PlayAnimation(std::string("no_such_animation"), false, false);
    EXPECT_EQ(p->CurrentAnimationName(), "");
    // A state that waits for its animation to reach 1 can thus go on when the rig lacks that
    // animation, instead of waiting for ever.
    EXPECT_GE(p->AnimatorNormalizedTime(), 1);
}

TEST_F(Fighters, APowerUpToAnotherRigReplacesTheOldRig) {
    // A second rig path: the same rig, stored as a template.
    eng::Assets::RegisterTemplate("Rigs/TestAlternate", [](eng::SceneObject& root) {
        root.Add<eng::Rig>()->Load("Rigs/Humanoid");
    });
    auto levels = fighter::CharacterInfo::LoadLevels({"tovi_0", "tovi_1"});
    ASSERT_EQ(levels.size(), 2u);
    levels[1]->animatorController = "Rigs/TestAlternate";
    auto* p = fight.Spawn<fighter::PlayerControl>("Characters/PLAYER", -40, true, {});
    ASSERT_NE(p, nullptr);
    // Rebuild with the edited levels.
    eng::Destroy(&p->Owner());
    fight.te->Frame();
    fight.bm->PlayerInfo.CharacterList.clear();
    auto tpl = eng::Assets::Load<eng::Template>("Characters/PLAYER");
    p = eng::Instantiate(tpl.Get(), eng::Vec3{-40, 11, 0}, eng::Quat{})->Get<fighter::PlayerControl>();
    // The fighter's own side comes first, then the opponent's. The opponent's side has no fighter
    // here, so building and powering up must work without one.
    p->InitFighter(0, &fight.bm->PlayerInfo, &fight.bm->NPCInfo, levels);
    p->StartFight();
    fight.te->Frame();
    const int hpBefore = p->HP();
    ASSERT_TRUE(p->PowerUpLevel());
    // Gives the old rig a frame to go before the holders are counted.
    fight.te->Frame();
    EXPECT_EQ(p->AnimatorHolderCount(), 1u);
    EXPECT_EQ(p->mHitObjectList.size(), 4u);
    for (auto& marker : p->mHitObjectList) {
        ASSERT_TRUE(marker);
        // Four markers alone would not prove the change; each must hang under the new rig, since
        // markers of the old one would point to destroyed objects.
        EXPECT_TRUE(marker->GetTransform().IsChildOf(&p->animator->GetTransform()));
    }
    // A power up adds the difference of the two maxima and doesn't heal: with maxima of 1000 and
    // 1200, a fighter at 800 goes to 1000.
    EXPECT_EQ(p->HP(), hpBefore + levels[1]->maxHP - levels[0]->maxHP);
    EXPECT_FALSE(p->PowerUpLevel());  // the last level
    EXPECT_EQ(p->currentPowerLevel, 1);
}

TEST_F(Fighters, AtTheSameXTheSpawnDirectionFallsBackToTheAttackDirection) {
    fight.SpawnBoth(-40, 40);
    auto* p = fight.player;
    // Same x but higher up: the direction to the opponent is (0, 0) because height plays no part
    // in it. A spawn needs a side to go to, so the attack direction, which is never 0 here, takes
    // over.
    p->GetTransform().SetPosition({X(fight.npc), 40, 0});
    EXPECT_FLOAT_EQ(p->GetOpDirection().x, 0);
    EXPECT_FLOAT_EQ(p->GetOpDirection().y, 0);
    EXPECT_FLOAT_EQ(p->GetSpawnDirection().x, p->GetAtkDirection().x);
    EXPECT_NE(p->GetSpawnDirection().x, 0);
}

// ---- the fighter data -------------------------------------------------------------------------

TEST_F(Fighters, TheShippedFighterDataValidates) {
    auto json = eng::Assets::ReadFile("DataTable/ConfigFighter.json");
    ASSERT_TRUE(json.has_value());
    auto table = eng::ParseJson(*json);
    ASSERT_TRUE(table.has_value());
    int fighters = 0;
    for (const auto& row : (*table)["records"]) {
        std::string levels = row["level_data"].get<std::string>();
        std::vector<std::string> names;
        size_t start = 0;
        // The loop runs one past the last character so that the end of the text closes the last
        // name as a comma would. For "tovi_0,tovi_1", i = 6 stores the first name and sets start
        // to 7; i = 13, the length, stores the second. Two commas in a row give an empty name,
        // which the validator reports.
        for (size_t i = 0; i <= levels.size(); ++i)
            if (i == levels.size() || levels[i] == ',') {
                names.push_back(levels.substr(start, i - start));
                start = i + 1;
            }
        auto errors = fighter::FighterDataValidator::ValidateFighter(row["name"].get<std::string>(), names);
        // ADD_FAILURE doesn't stop the test, so one run lists the errors of all fighters.
        for (const auto& e : errors) ADD_FAILURE() << e;
        ++fighters;
    }
    // Catches lost rows, which would otherwise pass without a check; the number has to change
    // along with the table.
    EXPECT_EQ(fighters, 24);
}

TEST_F(Fighters, TheValidatorNamesTheFighterAndTheField) {
    auto info = fighter::CharacterInfo::Load("tovi_0")->Clone();
    auto rig = eng::SkeletonData::FromAssets("Rigs/Humanoid");
    ASSERT_NE(rig, nullptr);
    using V = fighter::FighterDataValidator;
    // The unchanged data must pass first, so that each error below comes from the one edit made to
    // its own clone.
    EXPECT_TRUE(V::ValidateLevel("Tovi", "tovi_0", *info, true).empty());
    EXPECT_TRUE(V::ValidateRig("Tovi", "tovi_0", "Rigs/Humanoid", rig.get(), "ultimate_skill_start").empty());

    auto noCombo3 = info->Clone();
    auto& table = noCombo3->hitDataList;
    // Index 2 is the third entry. The test counts on the table's order, and the search for
    // ATK_COMBO_3 below would fail if another entry stood there.
    table.erase(table.begin() + 2);
    auto e1 = V::ValidateLevel("Tovi", "tovi_0", *noCombo3, false);
    ASSERT_FALSE(e1.empty());
    EXPECT_NE(e1[0].find("\"Tovi\""), std::string::npos);
    EXPECT_NE(e1[0].find("ATK_COMBO_3"), std::string::npos);

    auto threeSteps = info->Clone();
    threeSteps->atkData.resize(3);
    auto e2 = V::ValidateLevel("Tovi", "tovi_0", *threeSteps, false);
    // Exactly one error: a wrong number of attack steps must not set off further messages.
    ASSERT_EQ(e2.size(), 1u);
    EXPECT_NE(e2[0].find("atkData"), std::string::npos);

    auto counterable = info->Clone();
    counterable->FindHit(fighter::HitDataIndexName::COUNTER_ATK)->canCounter = true;
    counterable->maxKI = 50;
    auto e3 = V::ValidateLevel("Tovi", "tovi_0", *counterable, true);
    // Two edits, two errors, in the order of the checks: the hit table comes before maxKI, and the
    // first error doesn't end the validation.
    ASSERT_EQ(e3.size(), 2u);
    EXPECT_NE(e3[0].find("COUNTER_ATK"), std::string::npos);
    EXPECT_NE(e3[1].find("maxKI"), std::string::npos);

    // A full copy, so that removing the animation doesn't touch the loaded rig.
    eng::SkeletonData lacking = *rig;
    std::erase_if(lacking.animations, [](const auto& a) { return a.name == "attack_basic/attack_basic_03"; });
    auto e4 = V::ValidateRig("Tovi", "tovi_0", "Rigs/Humanoid", &lacking, "ultimate_skill_start");
    ASSERT_EQ(e4.size(), 1u);
    EXPECT_NE(e4[0].find("attack_basic/attack_basic_03"), std::string::npos);

    auto e5 = V::ValidateFighter("Tovi", {"tovi_0", ""});
    ASSERT_EQ(e5.size(), 1u);
    EXPECT_NE(e5[0].find("empty name"), std::string::npos);
}
