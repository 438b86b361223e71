// Melee on the test arena: four-step combos, the input window, guard, guard breaks, the counter,
// the hard hit's wall bounce, the knock-out that ends the fight, and the damage rule.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "FighterTestSupport.h"
#include "battle/BattleCamera.h"
#include "battle/BattleMenu.h"
#include "core/AudioHandle.h"
#include "core/GameData.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "fighter/AllStates.h"
#include "fighter/FighterPhysicController.h"
#include "fighter/FighterEffectSpam.h"

using fighter::BaseCharacter;
using fighter::HitDataIndexName;
using fighter::HitType;
using fighter::StateID;

namespace {

float X(const BaseCharacter* f) { return f->GetTransform().Position().x; }

int CountObjects(const std::string& name) {
    int n = 0;
    eng::Runtime::Current().SceneList().ForEachLoadedObject([&](eng::SceneObject& o) {
        if (o.Name() == name && !o.DestroyRequested()) ++n;
    });
    return n;
}

bool SoundPlaying(BaseCharacter* f, core::SoundIndex index) {
    for (auto& s : f->audioHandle->sounds)
        if (s.soundData.soundIndex == index && s.source && s.source->IsPlaying()) return true;
    return false;
}

class Combat : public ::testing::Test {
protected:
    fightertest::Fight fight;
    battle::BattleMenu* menu = nullptr;
    std::vector<bool> endings;  // ActEndFight calls

    void SetUp() override {
        menu = eng::SceneObject::Create("BattleMenu")->Add<battle::BattleMenu>();
        menu->eventEndFight = [this](bool win) { endings.push_back(win); };
        eng::Assets::RegisterTemplate("Test/BlockMark", [](eng::SceneObject& o) { o.SetName("BlockMark"); });
        eng::Assets::RegisterTemplate("Test/SmokeMark", [](eng::SceneObject& o) { o.SetName("SmokeMark"); });
        eng::Assets::RegisterTemplate("Test/WallMark", [](eng::SceneObject& o) { o.SetName("WallMark"); });
    }

    // Fighters close enough for the melee box; the opponent standing at 1000 hit points.
    void Close(float playerX = -10, float npcX = 10) {
        fight.SpawnBoth(playerX, npcX);
        fight.npc->maxHP = 1000;
        fight.npc->HP(1000);
        fight.player->effectSpam->blockFxPrefab.prefab = "Test/BlockMark";
        fight.npc->effectSpam->smokeFXPrefab.prefab = "Test/SmokeMark";
        fight.npc->effectSpam->wallHitFX.prefab = "Test/WallMark";
    }

    void SetComboDamage(std::initializer_list<int> dames) {
        int i = 1;
        for (int d : dames) fight.player->GetHitData(HitDataIndexName(i++))->dame = d;
    }

    void Frame() { fight.te->Frame(); }
    void Tap(const char* button) {
        fight.Input().SetButton(button, true);
        Frame();
        fight.Input().SetButton(button, false);
    }

    // Taps attack on every other frame while the player attacks; records the opponent's hit
    // points whenever they change. Stops when the player leaves the combo.
    std::vector<int> RunCombo(int maxFrames = 200) {
        std::vector<int> hp{fight.npc->HP()};
        Tap("ATK");
        for (int i = 0; i < maxFrames && fight.player->stateID() == StateID::AtkComboStateID; ++i) {
            fight.Input().SetButton("ATK", i % 2 == 0);
            Frame();
            if (fight.npc->HP() != hp.back()) hp.push_back(fight.npc->HP());
        }
        fight.Input().SetButton("ATK", false);
        return hp;
    }
};

}  // namespace

// ---- combos ------------------------------------------------------------------------------------

TEST_F(Combat, AFourStepComboDealsTheTableDamageAndCountsEachStep) {
    Close();
    SetComboDamage({50, 60, 70, 120});
    auto* p = fight.player;
    const float ki = p->KI();
    int lastStep = -1, stepsSeen = 0;
    std::vector<int> hp{fight.npc->HP()};
    Tap("ATK");
    for (int i = 0; i < 200 && p->stateID() == StateID::AtkComboStateID; ++i) {
        auto* step = static_cast<fighter::CharacterAtkComboState*>(p->currentState);
        if (step->Step() != lastStep) {
            EXPECT_EQ(step->Step(), lastStep + 1);
            lastStep = step->Step();
            ++stepsSeen;
        }
        fight.Input().SetButton("ATK", i % 2 == 0);
        Frame();
        if (fight.npc->HP() != hp.back()) hp.push_back(fight.npc->HP());
    }
    EXPECT_EQ(stepsSeen, 4);
    EXPECT_EQ(hp, (std::vector<int>{1000, 950, 890, 820, 700}));
    EXPECT_EQ(fight.bm->Battle_Combo, (std::array<int32_t, 4>{1, 1, 1, 1}));
    EXPECT_FLOAT_EQ(p->KI(), ki + 4 * 5);  // +5 on leaving each step that landed
    EXPECT_EQ(fight.bm->Battle_Enemy_combo, 0);
    // The left counter counted the player's four hits.
    EXPECT_EQ(menu->HitCounts[0].count, 4);
    EXPECT_EQ(menu->HitCounts[1].count, 0);
    EXPECT_GE(battle::BattleCamera::I()->ShakeCount(), 4);
}

TEST_F(Combat, APressBeforeTheStepsHitLandsIsDropped) {
    Close();
    auto* p = fight.player;
    p->atkComboState[0]->data.changeTime = 0.0f;  // the window opens before the blow lands
    Tap("ATK");
    ASSERT_EQ(p->stateID(), StateID::AtkComboStateID);
    Frame();
    Tap("ATK");  // queued at once ...
    auto* step = p->atkComboState[0].get();
    ASSERT_EQ(p->currentState, step);
    EXPECT_EQ(step->NextState(), p->atkComboState[1].get());
    const int hp = fight.npc->HP();
    for (int i = 0; i < 10 && fight.npc->HP() == hp; ++i) Frame();
    ASSERT_LT(fight.npc->HP(), hp);
    EXPECT_TRUE(step->IsHitOP());
    EXPECT_EQ(step->NextState(), nullptr);  // ... and forgotten when the blow lands
    for (int i = 0; i < 40 && p->stateID() == StateID::AtkComboStateID; ++i) Frame();
    EXPECT_EQ(p->stateID(), StateID::IdleStateID);
    EXPECT_EQ(fight.bm->Battle_Combo[1], 0);
}

TEST_F(Combat, TheInputWindowOpensAfterChangeTimeAndIncludesEndTime) {
    Close(-60, 60);  // out of reach: no blow lands, nothing drops the queue
    auto* p = fight.player;
    auto* step = p->atkComboState[0].get();
    step->data.changeTime = 4.0f / 45;
    step->data.endTime = 8.0f / 45;
    struct Case {
        int pressFrame;  // frames after entry
        bool queued;
    } cases[] = {{3, false}, {4, false}, {5, true}, {8, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pressFrame);
        p->ChangeState(p->idleState.get());
        *p->inputCtr = fighter::Controller{};
        p->ChangeState(step);
        for (int i = 1; i < c.pressFrame; ++i) {
            step->ExcuseState();
            step->CheckNextState();
        }
        p->inputCtr->attack = true;
        step->ExcuseState();
        step->CheckNextState();
        // A queued step waits for the animation's end, so the state is still this one.
        EXPECT_EQ(step->NextState() != nullptr, c.queued);
    }
}

// ---- guard, guard break, counter ----------------------------------------------------------------

TEST_F(Combat, AGuardedBlowDealsNoDamageAndPushesAtHalfSpeed) {
    Close();
    auto* npc = fight.npc;
    npc->inputCtr->blockHold = true;
    npc->ChangeState(npc->blockState.get());
    const float x0 = X(npc);
    const int smoke = CountObjects("SmokeMark");
    // Audible slots for the guard sound and the blow's own sound.
    const auto* hit = fight.player->GetHitData(HitDataIndexName::ATK_COMBO_1);
    std::vector<core::SoundData> slots;
    for (size_t i = 0; i < fight.player->audioHandle->sounds.size(); ++i) {
        core::SoundData d{core::SoundIndex(int(i)), nullptr, 1, 1, false};
        if (d.soundIndex == core::SoundIndex::HIT_3) d.clip = eng::Audio::Clip("hit");
        if (d.soundIndex == hit->hitSound) d.clip = eng::Audio::Clip("click");
        slots.push_back(d);
    }
    fight.player->audioHandle->LoadAudio(slots);
    Tap("ATK");
    auto* step = fight.player->atkComboState[0].get();
    for (int i = 0; i < 10 && !step->IsHitBlock(); ++i) Frame();
    ASSERT_TRUE(step->IsHitBlock());
    EXPECT_FALSE(step->IsHitOP());
    EXPECT_EQ(npc->HP(), 1000);
    EXPECT_EQ(npc->stateID(), StateID::BlockStateID);
    // Half the push time and half the push speed, after the push frame of the landing frame.
    const float dt = 1.0f / 45;
    EXPECT_NEAR(npc->blockState->hitTime, hit->moveTime * 0.5f - dt, 1e-5);
    EXPECT_NEAR(npc->blockState->hitSpeed.x, hit->pushVector.x * 0.5f * (1 - 10 * dt), 1e-4);
    EXPECT_FLOAT_EQ(npc->blockState->hitDirection.x, 1);  // away from the attacker on its left
    EXPECT_EQ(CountObjects("BlockMark"), 1);
    EXPECT_EQ(CountObjects("SmokeMark"), smoke + 1);
    EXPECT_TRUE(SoundPlaying(fight.player, core::SoundIndex::HIT_3));
    EXPECT_FALSE(SoundPlaying(fight.player, hit->hitSound));
    EXPECT_EQ(fight.bm->Battle_Enemy_Defend, 1);
    fight.te->Frames(5);
    EXPECT_GT(X(npc), x0);
    EXPECT_EQ(npc->HP(), 1000);
    // The guarded step gave no energy back.
    const float ki = fight.player->KI();
    for (int i = 0; i < 40 && fight.player->stateID() == StateID::AtkComboStateID; ++i) Frame();
    EXPECT_FLOAT_EQ(fight.player->KI(), ki);
}

TEST_F(Combat, GuardBreakingAndBrokenHitsGoThroughTheGuard) {
    Close();
    auto* npc = fight.npc;
    npc->inputCtr->blockHold = true;
    struct Case {
        const char* name;
        HitType type;
        bool canBreakBlock;
        StateID state;
        int damage;
    } cases[] = {
        {"light, guarded", HitType::Normal, false, StateID::BlockStateID, 0},
        {"light, breaks the guard", HitType::Normal, true, StateID::HitNormalStateID, 40},
        {"hard, breaks the guard", HitType::Hard, true, StateID::HitHardStateID, 40},
        {"broken", HitType::Broken, false, StateID::HitNormalStateID, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        npc->HP(1000);
        npc->ChangeState(npc->blockState.get());
        fighter::HitData hit;
        hit.index = HitDataIndexName::SUPER_ATK_1;
        hit.hitType = c.type;
        hit.dame = 40;
        hit.canBreakBlock = c.canBreakBlock;
        hit.pushVector = {30, 0};
        hit.moveTime = 0.2f;
        hit.stunTime = 0.3f;
        npc->OnGetHit(hit, npc->GetTransform().Position());
        EXPECT_EQ(npc->stateID(), c.state);
        EXPECT_EQ(1000 - npc->HP(), c.damage);
    }
}

TEST_F(Combat, BlockWithTheStickDownCountersTheNextBlow) {
    Close();
    auto* p = fight.player;
    fight.Input().SetButton("BLOCK", true);
    Frame();
    ASSERT_EQ(p->stateID(), StateID::BlockStateID);
    fight.Input().SetAxis("Vertical", -1);
    Frame();
    ASSERT_EQ(p->stateID(), StateID::CounterStateID);
    EXPECT_TRUE(p->canCounterAtk);
    fight.Input().SetAxis("Vertical", 0);

    // The computer's first combo step meets the stance.
    auto* npc = fight.npc;
    const int playerHP = p->HP(), npcHP = npc->HP();
    npc->ChangeState(npc->atkComboState[0].get());
    for (int i = 0; i < 10 && !p->counterState->CounterActive(); ++i) Frame();
    ASSERT_TRUE(p->counterState->CounterActive());
    EXPECT_EQ(p->HP(), playerHP);  // the countered blow does nothing
    const auto* answer = p->GetHitData(HitDataIndexName::COUNTER);
    EXPECT_EQ(npcHP - npc->HP(), answer->dame);  // the answer is the defender's COUNTER entry
    EXPECT_EQ(npc->stateID(), StateID::HitHardStateID);
    EXPECT_EQ(fight.bm->Battle_Enemy_combo, 1);
    // The counter lasts counterTime, then the fighter stands again with the flag cleared.
    for (int i = 0; i < 60 && p->stateID() == StateID::CounterStateID; ++i) Frame();
    EXPECT_EQ(p->stateID(), StateID::IdleStateID);
    EXPECT_FALSE(p->canCounterAtk);
    fight.Input().SetButton("BLOCK", false);
}

TEST_F(Combat, ACounterAnswerIsNeverCounteredAndAMissingEntryIsDropped) {
    Close();
    auto* p = fight.player;
    auto* npc = fight.npc;
    // Both fighters in the counter stance; the answer is made counterable on purpose.
    for (BaseCharacter* f : {static_cast<BaseCharacter*>(p), static_cast<BaseCharacter*>(npc)}) {
        f->GetHitData(HitDataIndexName::COUNTER)->canCounter = true;
        f->ChangeState(f->counterState.get());
    }
    fighter::HitData blow = *npc->GetHitData(HitDataIndexName::ATK_COMBO_1);
    const int npcHP = npc->HP(), playerHP = p->HP();
    p->OnGetHit(blow, p->GetTransform().Position());
    EXPECT_EQ(p->HP(), playerHP);
    EXPECT_EQ(npc->HP(), npcHP - p->GetHitData(HitDataIndexName::COUNTER)->dame);
    EXPECT_TRUE(p->counterState->CounterActive());

    // Without a COUNTER entry the counter is dropped: nothing changes on either side.
    p->ChangeState(p->idleState.get());
    p->ChangeState(p->counterState.get());
    auto& table = p->currentPowerData()->hitDataList;
    std::erase_if(table, [](const fighter::HitData& h) { return h.index == HitDataIndexName::COUNTER; });
    const int hpBefore = npc->HP();
    p->OnGetHit(blow, p->GetTransform().Position());
    EXPECT_EQ(p->HP(), playerHP);
    EXPECT_EQ(npc->HP(), hpBefore);
    EXPECT_FALSE(p->counterState->CounterActive());
    EXPECT_EQ(p->stateID(), StateID::CounterStateID);

    // A blow whose entry is missing is dropped by the attacker.
    std::erase_if(table, [](const fighter::HitData& h) { return h.index == HitDataIndexName::ATK_COMBO_1; });
    npc->ChangeState(npc->idleState.get());
    p->ChangeState(p->atkComboState[0].get());
    p->hitOpponent(npc->GetTransform().Position());
    EXPECT_EQ(npc->HP(), hpBefore);
    EXPECT_EQ(npc->stateID(), StateID::IdleStateID);
    EXPECT_FALSE(p->atkComboState[0]->IsHitOP());
}

// ---- hard hit ----------------------------------------------------------------------------------

TEST_F(Combat, TheFourthStepsHardHitBouncesOffTheWallOnce) {
    fight.SpawnBoth(120, 140);  // the opponent's back close to the right wall at 150
    fight.npc->effectSpam->wallHitFX.prefab = "Test/WallMark";
    auto* npc = fight.npc;
    auto* p = fight.player;
    npc->maxHP = 100000;
    npc->HP(100000);
    fighter::HitData hit = *p->GetHitData(HitDataIndexName::ATK_COMBO_4);
    ASSERT_EQ(hit.hitType, HitType::Hard);
    hit.showSlowMotion = false;
    hit.moveTime = 0.6f;
    hit.stunTime = 0.8f;
    hit.pushVector = {150, 0};
    hit.friction = 0;
    npc->OnGetHit(hit, npc->GetTransform().Position());
    ASSERT_EQ(npc->stateID(), StateID::HitHardStateID);
    EXPECT_FLOAT_EQ(npc->hitHardState->hitDirection.x, 1);
    float maxX = X(npc);
    for (int i = 0; i < 20 && npc->hitHardState->WallBounces() == 0; ++i) {
        Frame();
        maxX = std::max(maxX, X(npc));
    }
    ASSERT_EQ(npc->hitHardState->WallBounces(), 1);
    EXPECT_FLOAT_EQ(npc->hitHardState->hitDirection.x, -1);  // a finisher bounces at full speed
    EXPECT_LE(maxX, 150.0f);
    EXPECT_EQ(CountObjects("WallMark"), 1);
    const float atWall = X(npc);
    fight.te->Frames(5);
    EXPECT_LT(X(npc), atWall - 5);  // moving away from the wall
    EXPECT_EQ(npc->hitHardState->WallBounces(), 1);  // the contact was used once
}

TEST_F(Combat, OtherHardHitsBounceAtHalfSpeedAndStaleContactsAreIgnored) {
    fight.SpawnBoth(120, 140);
    auto* npc = fight.npc;
    npc->maxHP = 100000;
    npc->HP(100000);
    // The computer walks into the wall first: an old contact must not bounce a later push.
    npc->physicHandler->Move({20, 0});
    fight.te->Frames(3);
    ASSERT_TRUE(npc->physicHandler->IsHitWall());
    fighter::HitData hit;
    hit.index = HitDataIndexName::SUPER_ATK_1;
    hit.hitType = HitType::Hard;
    hit.pushVector = {-50, 0};  // pushed away from the wall: no bounce even with the old flag
    hit.moveTime = 0.3f;
    hit.stunTime = 0.5f;
    npc->OnGetHit(hit, npc->GetTransform().Position());
    fight.te->Frames(6);
    EXPECT_EQ(npc->hitHardState->WallBounces(), 0);
    npc->ChangeState(npc->idleState.get());
    fight.te->Frames(30);

    hit.pushVector = {150, 0};
    hit.friction = 0;
    hit.moveTime = 0.6f;
    npc->OnGetHit(hit, npc->GetTransform().Position());
    for (int i = 0; i < 20 && npc->hitHardState->WallBounces() == 0; ++i) Frame();
    ASSERT_EQ(npc->hitHardState->WallBounces(), 1);
    EXPECT_FLOAT_EQ(npc->hitHardState->hitDirection.x, -0.5f);
}

TEST_F(Combat, TheGroundSmashEndsWhenTheKnockDownIsLeft) {
    Close();
    auto* npc = fight.npc;
    auto* hh = npc->hitHardState.get();
    fighter::HitData hit = *fight.player->GetHitData(HitDataIndexName::ATK_COMBO_4);
    hit.showSlowMotion = false;
    bool sawSmash = false;
    for (int tries = 0; tries < 40 && !sawSmash; ++tries) {
        npc->ChangeState(npc->idleState.get());
        npc->OnGetHit(hit, npc->GetTransform().Position());
        sawSmash = hh->GroundSmashRunning();
    }
    ASSERT_TRUE(sawSmash);  // the die animation was drawn
    npc->ChangeState(npc->idleState.get());
    EXPECT_FALSE(hh->GroundSmashRunning());
    fight.te->Frames(30);
    EXPECT_FALSE(hh->GroundSmashRunning());
}

// ---- the end of the fight ----------------------------------------------------------------------

TEST_F(Combat, TheFirstMatchOpponentFallsOnTheCombosLastStepOnce) {
    core::GameData::I().SetCurrentGameMode(core::GameMode::VERSUS);
    ASSERT_LE(core::GameData::I().GetMatchCount(), 1);
    fight.SpawnBoth(-10, 10, "tovi_0", "tovi_0");
    auto* p = fight.player;
    auto* npc = fight.npc;
    // The first match's opponent: 30% hit points, 20% damage.
    const int full = p->currentPowerData()->maxHP;
    EXPECT_EQ(npc->maxHP, fighter::BaseCharacter::RoundToInt(double(float(full) * 0.3f)));
    EXPECT_EQ(npc->HP(), npc->maxHP);
    EXPECT_FLOAT_EQ(npc->damageMultiplier(), 0.2f);
    EXPECT_EQ(p->maxHP, full);
    // 20% of its points left: 60; the first three steps take 50, the last one 40 more.
    npc->HP(60);
    SetComboDamage({20, 10, 20, 40});
    auto hp = RunCombo();
    EXPECT_EQ(hp, (std::vector<int>{60, 40, 30, 10, -30}));
    EXPECT_TRUE(npc->isDead());
    EXPECT_EQ(npc->currentState, npc->deadState.get());
    EXPECT_EQ(p->currentState, p->winState.get());
    EXPECT_EQ(endings, (std::vector<bool>{true}));
    EXPECT_EQ(fight.bm->DefeatCount(), 1);
    EXPECT_TRUE(fight.bm->IsFightEnded());

    // Later hits change nothing: not the winner, not the loser, no second result.
    fighter::HitData blow = *npc->GetHitData(HitDataIndexName::ATK_COMBO_4);
    blow.dame = 5000;
    p->OnGetHit(blow, p->GetTransform().Position());
    npc->OnGetHit(blow, npc->GetTransform().Position());
    EXPECT_EQ(p->HP(), full);
    EXPECT_EQ(p->currentState, p->winState.get());
    EXPECT_EQ(npc->HP(), -30);
    p->HP(-1);  // a double knock-out reaches no second end
    EXPECT_EQ(endings.size(), 1u);
    EXPECT_EQ(fight.bm->DefeatCount(), 1);
    // The victory pose: idle, then a victory animation after three seconds.
    fight.te->Frames(int(3.2 * 45));
    EXPECT_NE(p->CurrentAnimationName().find("victory"), std::string::npos) << p->CurrentAnimationName();

    // A continue clears the latch: the next knock-out ends the fight again.
    npc->Reborn(0.5f);
    EXPECT_FALSE(fight.bm->IsFightEnded());
}

TEST_F(Combat, AQueuedStateNeverReplacesDeathOrVictory) {
    Close();
    auto* p = fight.player;
    p->SwitchToMultipleState({p->idleState.get(), p->blockState.get()});
    ASSERT_EQ(p->ForceStateCount(), 1u);
    p->OnWin();
    EXPECT_EQ(p->currentState, p->winState.get());
    auto* npc = fight.npc;
    npc->SwitchToMultipleState({npc->idleState.get(), npc->blockState.get()});
    npc->ChangeState(npc->deadState.get());
    EXPECT_EQ(npc->currentState, npc->deadState.get());
}

// ---- damage ------------------------------------------------------------------------------------

TEST(Damage, RoundingOfTheDamageRule) {
    struct Case {
        int dame;
        float multiplier, modifier;
        int expected;
    } cases[] = {
        {50, 1, 1, 50},        {15, 0.2f, 1, 3},      {25, 0.1f, 1, 2},   // 2.5 to even
        {35, 0.1f, 1, 4},      // 3.5 to even
        {45, 0.2f, 1, 9},      {18, 1, 2, 36},        {7, 0.5f, 3, 10},   // 10.5 to even
        {9, 0.5f, 1, 4},       // 4.5 to even
        {11, 0.5f, 1, 6},      // 5.5 to even
        {100, 1, 1e9f, std::numeric_limits<int32_t>::max()},              // clamped, no overflow
        {-100, 1, 1e9f, std::numeric_limits<int32_t>::min()},
        {0, 1, std::numeric_limits<float>::infinity(), 0},               // NaN gives 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dame << " x " << c.multiplier << " x " << c.modifier);
        EXPECT_EQ(BaseCharacter::ScaledDamage(c.dame, c.multiplier, c.modifier), c.expected);
    }
    // The power booster: x 1.3 in single precision, halves to even.
    EXPECT_EQ(BaseCharacter::BoostedDamage(15), 20);  // 19.5
    EXPECT_EQ(BaseCharacter::BoostedDamage(25), 32);  // 32.5
    EXPECT_EQ(BaseCharacter::BoostedDamage(10), 13);
}

TEST_F(Combat, BoostersAndTheGlobalModifierScaleTheBlowsTaken) {
    fight.SpawnBoth(-10, 10);
    auto* npc = fight.npc;
    auto* p = fight.player;
    fighter::HitData hit;
    hit.index = HitDataIndexName::SUPER_ATK_1;
    hit.hitType = HitType::Broken;
    hit.stunTime = 0.1f;
    struct Case {
        bool power;
        float modifier;
        int dame;
        int expected;
    } cases[] = {{false, 1, 25, 25}, {true, 1, 25, 32}, {true, 1, 15, 20}, {false, 3, 25, 75}, {true, 2, 25, 64}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.power << " " << c.modifier << " " << c.dame);
        core::GameData::I().ResetCurrentBooster();
        if (c.power) {
            core::GameData::I().GainBooster(core::BoosterType::POWER, 1);
            core::GameData::I().UseBooster(core::BoosterType::POWER);
        }
        fight.bm->GlobalDamageModifier = c.modifier;
        npc->HP(1000);
        hit.dame = c.dame;
        npc->OnGetHit(hit, {});
        EXPECT_EQ(1000 - npc->HP(), c.expected);
        // The player takes no booster, only the computer's multiplier and the modifier.
        p->HP(1000);
        p->OnGetHit(hit, {});
        EXPECT_EQ(1000 - p->HP(), BaseCharacter::ScaledDamage(c.dame, npc->damageMultiplier(), c.modifier));
    }
}
