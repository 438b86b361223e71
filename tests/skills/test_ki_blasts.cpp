// Skill objects on the test arena: ki blasts hitting, clashing and meeting walls, the spawn
// protocol, the ultimate hub, and the charge, ki-shot and super states.
#include <gtest/gtest.h>

#include "../AllocationCount.h"
#include "../fighter/FighterTestSupport.h"
#include "fighter/BattleInformation.h"
#include "battle/BattleMenu.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "fighter/AllStates.h"
#include "skills/AutoDestroyFXSkeleton.h"
#include "skills/BezierMove.h"
#include "fighter/FighterEffectSpam.h"
#include "skills/KiBlast.h"
#include "skills/SequenceMoveFX.h"
#include "skills/SkillNormalKi.h"
#include "skills/UltimateCheckRecords.h"

using fighter::BaseCharacter;
using fighter::StateID;

namespace {

// A small shot of f's from the template at x (at the hand's height), flying along dir, started.
template <class T>
T* Launch(BaseCharacter* f, const char* templatePath, float x, float dirX) {
    // The spawned object's transform leads to its skill component through Object, so the caller
    // gets the typed skill already started.
    eng::Transform* t = f->effectSpam->SpawnPrefab(templatePath);
    EXPECT_NE(t, nullptr);
    if (!t) return nullptr;
    // Placed and turned before StartSkill, so the shot never starts from the spot and facing it
    // was spawned with. The height of 23 is what the wall and hit-effect checks count on.
    t->SetPosition({x, 23, 0});
    skills::BaseSkill::FaceAlong(*t, {dirX, 0, 0});
    auto* s = t->Object().Get<T>();
    s->StartSkill(f);
    return s;
}

class Skills : public ::testing::Test {
protected:
    fightertest::Fight fight;
    // Player at -40 and opponent at 40, both on the ground, so a shot towards positive x flies
    // from the player to the opponent.
    void SetUp() override { fight.SpawnBoth(-40, 40); }

    skills::KiBlast* Shot(BaseCharacter* f, float x, float dirX) {
        return Launch<skills::KiBlast>(f, "Skills/KiBlast", x, dirX);
    }
};

TEST_F(Skills, AKiBlastHitsTheOpponentForItsNormalMoveDamage) {
    BaseCharacter* a = fight.player;
    BaseCharacter* b = fight.npc;
    // The expected damage comes from the fighter's own entry, so the test holds when the tuning
    // changes.
    const fighter::HitData* entry = a->GetHitData(fighter::HitDataIndexName::NORMAL_MOVE);
    ASSERT_NE(entry, nullptr);
    fight.bm->GlobalDamageModifier = 2;  // the battle's damage modifier counts
    const int hp = b->HP();
    eng::Ref<skills::KiBlast> shot = Shot(a, -20, 1);
    EXPECT_EQ(shot->Owner().GetTransform().LocalScale().x, 20);  // template scale x 20
    EXPECT_TRUE(shot->Owner().CompareTag("KI_BLAST"));
    int frames = 0;
    // Stops on the first loss of health, so the next check shows that the shot was removed in the
    // frame of its hit and not later.
    while (shot && b->HP() == hp && frames < 30) {
        fight.te->Frame();
        ++frames;
    }
    EXPECT_FALSE(shot) << "gone at the end of the hitting frame";
    // Uses the game's own scaling with the modifier of 2 set above, so the rounding agrees as
    // well.
    EXPECT_EQ(hp - b->HP(), BaseCharacter::ScaledDamage(entry->dame, a->damageMultiplier(), 2))
        << "damage of NORMAL_MOVE";
    // Which state B enters depends on the entry's hit type, so both outcomes are covered without
    // fixing the type here.
    EXPECT_EQ(b->stateID(), entry->hitType == fighter::HitType::Normal ? StateID::HitNormalStateID
                                                                       : StateID::HitHardStateID);
    auto* fx = eng::FindFirstActive<skills::AutoDestroyFXSkeleton>();
    ASSERT_NE(fx, nullptr);
    // The shot comes from the left, so it touches the body at its smallest x.
    EXPECT_NEAR(fx->GetTransform().Position().x, b->bodyCollider->Bounds().Min().x, 0.5f)
        << "the hit effect sits at the hit point";
    EXPECT_NEAR(fx->GetTransform().Position().y, 23, 0.01f);
}

// Shots come every few frames all fight long: once the first ones have passed (pools and buffers
// at their size), a shot's start and the frames of its flight and blow allocate nothing.
TEST_F(Skills, AWarmFightShootsAndLandsKiBlastsWithoutAllocating) {
    if (!testing_support::AllocationsCounted()) GTEST_SKIP() << "no allocation count in this build";
    BaseCharacter* b = fight.npc;
    // Fires one shot and lets it play out. The pointer receives the allocations of spawn and start
    // alone, and null skips that measure.
    auto volley = [&](uint64_t* startAllocations) {
        const uint64_t before = testing_support::ThreadAllocations();
        eng::Ref<skills::KiBlast> shot = Shot(fight.player, -20, 1);
        if (startAllocations) *startAllocations = testing_support::ThreadAllocations() - before;
        for (int i = 0; i < 30 && shot; ++i) fight.te->Frame();
        EXPECT_FALSE(shot) << "the shot lands";
        fight.te->Frames(40);  // the blow's effect plays out, the opponent stands again
        // Health is restored after each volley, so the repeated hits never defeat the opponent and
        // change what the frames do.
        b->HP(b->maxHP);
    };
    // Three unmeasured volleys bring pools and buffers to their size. Without them the first
    // growth would count as an allocation of the shot.
    for (int i = 0; i < 3; ++i) volley(nullptr);
    uint64_t start = 0;
    // Spans the whole volley including the 40 frames after the blow, while start covers only its
    // beginning, so a failure shows which part allocated.
    const uint64_t before = testing_support::ThreadAllocations();
    volley(&start);
    EXPECT_EQ(start, 0u) << "the shot's spawn and start";
    EXPECT_EQ(testing_support::ThreadAllocations() - before, 0u) << "the shot's whole flight and blow";
}

TEST_F(Skills, HeadOnShotsOfTwoFightersBothVanishButOneFightersShotsPass) {
    eng::Ref<skills::KiBlast> a = Shot(fight.player, -10, 1);
    eng::Ref<skills::KiBlast> b = Shot(fight.npc, 10, -1);
    // The shots start 20 apart and fly at each other. The loop ends when either goes, and both
    // must then be gone.
    for (int i = 0; i < 10 && a && b; ++i) fight.te->Frame();
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);

    // The same head-on meeting 20 apart, but both shots belong to the player, so neither may
    // destroy the other.
    eng::Ref<skills::KiBlast> c = Shot(fight.player, -30, 1);
    eng::Ref<skills::KiBlast> d = Shot(fight.player, -10, -1);
    fight.te->Frames(3);  // they cross
    EXPECT_TRUE(c);
    EXPECT_TRUE(d);
}

TEST_F(Skills, AFastShotDoesNotPassAThinWall) {
    eng::SceneObject* wall = eng::SceneObject::Create("thin");
    wall->SetLayer(eng::Layers::NameToLayer("SKILL"));
    wall->GetTransform().SetPosition({0, 23, 0});
    // Centred at 23 and 40 high, so it spans heights 3 to 43 and the shot cannot go over or under
    // it.
    wall->Add<eng::BoxCollider2D>()->SetSize({0.5f, 40});
    eng::Ref<skills::KiBlast> s = Shot(fight.player, -30, 1);
    // At 45 frames a second this is about 111 units a frame. From -30 the first step would end
    // near 81, beyond both the wall at 0 and the opponent at 40, so testing only the end position
    // would miss them.
    s->moveSpeed = 5000;  // far more than the wall's width per frame
    fight.te->Frames(2);
    EXPECT_FALSE(s);
    // The opponent stands behind the wall in the line of flight, so staying idle shows that
    // nothing got through.
    EXPECT_EQ(fight.npc->stateID(), StateID::IdleStateID);
}

namespace {
skills::SkillNormalKi* Wave(BaseCharacter* f, float x, float dirX) {
    return Launch<skills::SkillNormalKi>(f, "Skills/KiWave", x, dirX);
}
}  // namespace

TEST_F(Skills, AKiWaveHitsEveryFighterItsBoxCoversInOneFrame) {
    // Stands 4 units behind the first opponent, close enough for the wave's box to cover both at
    // once.
    auto* second = fight.Spawn<fighter::NpcControl>("Characters/NPC", 44, false, {"mara_0"});
    ASSERT_NE(second, nullptr);
    second->StartFight();
    fight.te->Frames(3);
    BaseCharacter* a = fight.player;
    const int hp1 = fight.npc->HP(), hp2 = second->HP();
    eng::Ref<skills::SkillNormalKi> wave = Wave(a, 20, 1);
    ASSERT_TRUE(wave);
    EXPECT_TRUE(wave->Owner().CompareTag("KI_BLAST"));
    int frames = 0;
    // The loop ends as soon as either opponent loses health, so finding both hurt afterwards
    // proves they were hit in the same frame.
    while (wave && fight.npc->HP() == hp1 && second->HP() == hp2 && frames < 30) {
        fight.te->Frame();
        ++frames;
    }
    EXPECT_LT(fight.npc->HP(), hp1);
    EXPECT_LT(second->HP(), hp2) << "both hit in the same frame";
    EXPECT_FALSE(wave) << "gone at the end of the hitting frame";
    EXPECT_EQ(fight.player->HP(), fight.player->maxHP) << "never its own fighter";
}

TEST_F(Skills, AKiWaveStopsAtAKiShotAndGoesATenthOfASecondLater) {
    eng::Ref<skills::SkillNormalKi> wave = Wave(fight.player, -10, 1);
    eng::Ref<skills::KiBlast> shot = Shot(fight.npc, 10, -1);
    shot->moveSpeed = 0;  // waits in the wave's path, so the wave's own test meets it
    wave->GetDestroy();   // what other skills call on a "KI_BLAST": the wave is not removed by it
    int frames = 0;
    // The wave stops moving before it is removed, so the loop waits for the flag and not for the
    // object to go.
    while (wave && wave->isMove && frames < 20) {
        fight.te->Frame();
        ++frames;
    }
    ASSERT_TRUE(wave);
    EXPECT_FALSE(wave->isMove);
    EXPECT_FALSE(wave->isCheckHit);
    // Remembered to show that the wave stands still during the next frames.
    const float x = wave->GetTransform().Position().x;
    EXPECT_LT(x, 10);
    fight.te->Frames(2);  // it holds still and shows its hit effect
    ASSERT_TRUE(wave);
    EXPECT_FLOAT_EQ(wave->GetTransform().Position().x, x);
    EXPECT_NE(eng::FindFirstActive<skills::AutoDestroyFXSkeleton>(), nullptr);
    // Six frames after the stop are 0.13 s, past the tenth of a second, while the two frames
    // before were only 0.04 s and the wave still had to be there.
    fight.te->Frames(4);
    EXPECT_FALSE(wave);
    EXPECT_TRUE(shot) << "the other shot is not told";
    EXPECT_EQ(fight.npc->stateID(), StateID::IdleStateID);
}

TEST_F(Skills, AKiWavePassesWallsAndEndsByItsLifetimeOrFarOutsideTheView) {
    fightertest::MakeTestCamera(60, 20, 0x203060, 0x101020);
    // Towards the near wall: through it, then gone once far outside the view.
    eng::Ref<skills::SkillNormalKi> away = Wave(fight.player, -60, -1);
    // About 44 units a frame, so four frames carry it from -60 to near -238, well past the -150
    // checked below.
    away->moveSpeed = 2000;
    fight.te->Frames(4);
    ASSERT_TRUE(away) << "the wall does not stop it";
    EXPECT_LT(away->GetTransform().Position().x, -150);
    fight.te->Frames(20);
    EXPECT_FALSE(away);
    // Standing in view, it goes when its lifetime runs out.
    eng::Ref<skills::SkillNormalKi> still = Wave(fight.player, -20, -1);
    // Without speed it never leaves the view, so only the lifetime can end it.
    still->moveSpeed = 0;
    // Stops two frames short of the lifetime to see it alive. The four frames that follow reach
    // past the end.
    fight.te->Frames(int(still->lifeTime * 45) - 2);
    EXPECT_TRUE(still);
    fight.te->Frames(4);
    EXPECT_FALSE(still);
}

TEST_F(Skills, SequenceMoveFXAddsEachOffsetToThePreviousTarget) {
    eng::SceneObject* obj = eng::SceneObject::Create("Fx");
    obj->GetTransform().SetPosition({1, 2, 0});
    auto* fx = obj->Add<skills::SequenceMoveFX>();
    // Each step holds a delay, an offset and a duration. From (1, 2) the first goes to (1, 12),
    // and the second adds its offset to that target and goes to (6, 12).
    fx->MoveData = {{0, {0, 10, 0}, 0.2f}, {0.1f, {5, 0, 0}, 0.2f}};
    auto pos = [&] { return obj->GetTransform().Position(); };
    fight.te->Frames(12);  // 0.27 s: the first step is done, the second waits its delay
    EXPECT_NEAR(pos().x, 1, 1e-3f);
    EXPECT_NEAR(pos().y, 12, 1e-3f);
    fight.te->Frames(23);  // past 0.5 s: both steps done
    EXPECT_NEAR(pos().x, 6, 1e-3f);
    EXPECT_NEAR(pos().y, 12, 1e-3f);
    // No steps: nothing moves.
    eng::SceneObject* idle = eng::SceneObject::Create("Idle");
    idle->Add<skills::SequenceMoveFX>();
    fight.te->Frames(5);
    EXPECT_EQ(idle->GetTransform().Position(), (eng::Vec3{0, 0, 0}));
}

TEST_F(Skills, ADelayedStartAfterTheObjectIsGoneDoesNothing) {
    eng::Transform* t = fight.player->effectSpam->SpawnPrefab("Skills/KiBlast");
    auto* s = t->Object().Get<skills::KiBlast>();
    // A static call that takes the skill as an argument: it sets the owner now and leaves the
    // start for 0.2 s later.
    skills::BaseSkill::StartSkillDelayed(s, fight.player, 0.2f);
    EXPECT_EQ(s->owner.Get(), fight.player) << "the owner is set at once";
    EXPECT_FALSE(s->IsStarted());
    eng::Destroy(&s->Owner());
    // 15 frames are 0.33 s, so the delay of 0.2 s runs out after the object has been destroyed.
    fight.te->Frames(15);  // the start would have come; nothing crashes, nothing starts
    EXPECT_EQ(fight.player->effectSpam->SpawnPrefab(""), nullptr) << "no template spawns nothing";
}

TEST_F(Skills, TheLastHubSubscriberWinsAndADestroyedOneIsQuiet) {
    auto& hub = fight.player->CheckOwnerEvent;
    eng::SceneObject* o1 = eng::SceneObject::Create("a");
    eng::SceneObject* o2 = eng::SceneObject::Create("b");
    int first = 0, second = 0;
    // The event holds a single handler tied to an object. The second Subscribe replaces the first,
    // so one Raise counts only for the second.
    hub.eventCheckHitEnemy.Subscribe(o1, [&] { ++first; });
    hub.eventCheckHitEnemy.Subscribe(o2, [&] { ++second; });
    hub.eventCheckHitEnemy.Raise();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    eng::Destroy(o2);
    fight.te->Frame();
    // The event tests false once the object of its handler is destroyed, so raising it leaves the
    // count at 1.
    EXPECT_FALSE(hub.eventCheckHitEnemy);
    hub.eventCheckHitEnemy.Raise();
    EXPECT_EQ(second, 1);
    // The step set's defaults.
    skills::UltimateCheckStateManager sm;
    EXPECT_EQ(sm.CheckSoundAndHitData.hitDataNormal, fighter::HitDataIndexName::ULTIMATE_MOVE_1);
    EXPECT_EQ(sm.CheckSoundAndHitData.startSound, core::SoundIndex::START_SKILL);
    EXPECT_TRUE(sm.CheckBasicState.isStartRun);
    // A parameter of 2 lies outside the curve's usual range of 0 to 1 and must not be clamped. The
    // weights are 1, -4 and 4, so x is 0 - 4 + 8 = 4 and y is -4. Clamping would give x 2 and y 0.
    const eng::Vec3 q = skills::BezierMove::CalculateQuadraticBezier03Point(2, {0, 0}, {1, 1}, {2, 0});
    EXPECT_FLOAT_EQ(q.x, 0 - 4 + 8);
    EXPECT_FLOAT_EQ(q.y, -4);
}

// ---- states -----------------------------------------------------------------------------------

TEST_F(Skills, ChargingFillsAtRecoverySpeedAndStopsExactlyAtTheMaximum) {
    BaseCharacter* f = fight.npc;
    f->KI(0);
    // Held down for the whole test, because the charge is driven by this input.
    f->inputCtr->charge = true;
    f->ChangeState(f->atkComboState[3].get());
    f->ChangeState(f->chargeEnergyState.get());
    const auto& data = f->currentPowerData()->chargeEnergyData;
    // Passes the state's waiting time with three frames to spare, so the measure below begins
    // while the pool is filling steadily.
    fight.te->Frames(int(data.waitTime * 45) + 3);
    const float k0 = f->KI();
    fight.te->Frames(9);
    // Nine frames are a fifth of a second, so the gain must be a fifth of the recovery speed.
    EXPECT_NEAR(f->KI() - k0, 9 * data.recoverySpd / 45, 0.01);
    // Long enough to fill the pool from empty, plus ten frames, so an overshoot past the maximum
    // would show.
    fight.te->Frames(int(f->maxKI() / data.recoverySpd * 45) + 10);
    EXPECT_FLOAT_EQ(f->KI(), f->maxKI());
    EXPECT_TRUE(f->chargeEnergyState->isMaxKi);
    // The computer's charge hands a full pool to its decisions, which end the charge.
    EXPECT_EQ(f->stateID(), StateID::IdleStateID);
}

TEST_F(Skills, APowerUpCostsOneHundredAndRaisesTheLevel) {
    fightertest::Fight& w = fight;
    // Has two forms, ayla_0 and ayla_1, because a power-up needs a next level to rise to.
    auto* p = w.Spawn<fighter::NpcControl>("Characters/NPC", 80, false, {"ayla_0", "ayla_1"}, 1);
    ASSERT_NE(p, nullptr);
    p->StartFight();
    w.te->Frames(2);
    p->KI(p->maxKI());
    const float before = p->KI();
    p->inputCtr->charge = true;
    // The power-up happens on entering the charge with a full pool, so level, cost and waiting
    // time are checked without a frame in between.
    p->ChangeState(p->chargeEnergyState.get());
    EXPECT_EQ(p->currentPowerLevel, 1);
    EXPECT_FLOAT_EQ(p->KI(), before - 100);
    // The power data is read after the level has risen, so this is the transform time of the new
    // form.
    EXPECT_FLOAT_EQ(p->chargeEnergyState->waitTime, p->currentPowerData()->chargeEnergyData.tranformTime);
}

TEST_F(Skills, AKiShotWithTooLittleEnergyRaisesTheNoticeAndStaysIdle) {
    auto* menu = eng::SceneObject::Create("BattleMenu")->Add<battle::BattleMenu>();
    int notices = 0;
    menu->eventNotEnougtKI = [&](bool) { ++notices; };
    BaseCharacter* f = fight.player;
    // One below the cost, the nearest case that must still be refused.
    f->KI(f->normalSkillState->data.kiCost - 1);
    f->ChangeState(f->idleState.get());
    *f->inputCtr = fighter::Controller{};
    f->inputCtr->ki = true;
    // Called directly and not through a frame, so the input set above is looked at once and
    // exactly one notice is expected.
    f->currentState->CheckNextState();
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(f->stateID(), StateID::IdleStateID);
}

TEST_F(Skills, TheKiShotPaysSpawnsOnTimeAndEndsAtEndTime) {
    BaseCharacter* f = fight.player;
    f->KI(f->maxKI());
    const auto& d = f->normalSkillState->data;
    f->ChangeState(f->normalSkillState.get());
    // The cost is paid on entering the state, before any shot exists.
    EXPECT_FLOAT_EQ(f->KI(), f->maxKI() - d.kiCost);
    bool shot = false;
    int frames = 0;
    // The bound is the move's end time plus three frames, so a state that never ends leaves the
    // loop and fails the checks below.
    for (; frames < int(d.endTime * 45) + 3 && f->stateID() == StateID::NormalSkillStateID; ++frames) {
        fight.te->Frame();
        // Gathered over all frames, because the shot may be gone again before the state ends.
        shot |= eng::FindFirstActive<skills::KiBlast>() != nullptr;
    }
    EXPECT_TRUE(shot);
    EXPECT_NEAR(frames, d.endTime * 45, 2);
    EXPECT_EQ(f->stateID(), StateID::IdleStateID);
}

TEST_F(Skills, TheSuperSpawnsOnItsTimetableAndEndsOnItsEndMessage) {
    BaseCharacter* f = fight.player;
    f->ChangeState(f->superSkillState.get());
    const auto& d = f->superSkillState->data;
    ASSERT_FALSE(d.Projectiles.empty());
    // Runs just past the first projectile's create time, so the object must exist and be started
    // by then.
    fight.te->Frames(int(d.Projectiles[0].timeCreate * 45) + 2);
    eng::Ref<skills::BaseSkill> obj = f->superSkillState->mSuperSkill.As<skills::BaseSkill>();
    ASSERT_TRUE(obj);
    EXPECT_TRUE(obj->IsStarted());
    // The first message must leave the super running and the second must end it, which shows that
    // the state looks at what the message says and does not end on just any reload.
    fighter::SuperSkillReloadParam notEnd(0, false, true, false);
    f->currentState->ReloadState(&notEnd);
    EXPECT_EQ(f->stateID(), StateID::SuperSkillStateID);
    fighter::SuperSkillReloadParam end(123, true, false, false);
    f->currentState->ReloadState(&end);
    EXPECT_EQ(f->stateID(), StateID::IdleStateID);
    // The attack object is checked a frame after the state ended, when its removal has taken
    // effect.
    fight.te->Frame();
    EXPECT_FALSE(obj) << "the attack object goes with the state";
}

}  // namespace
