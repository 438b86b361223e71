/*
 * Sets up the computer's fighter and applies the rules that differ from the shared fighter: its
 * state variants, its scaled strength and what its defeat means for the fight. InitFighter finds
 * the decision component, which the states made in MakeFSM then hold on to. LoadLevelPower picks
 * the hit-point scale, and PowerUpLevel applies the same scale to later levels. A win or a death
 * first cancels any change the decisions have pending, so that it cannot replace the win or dead
 * state.
 */
#include "fighter/NpcControl.h"

#include "core/GameData.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Renderer.h"
#include "fighter/AIControl.h"
#include "fighter/AllStates.h"
#include "fighter/BattleInformation.h"
#include "fighter/Fight.h"
#include "fighter/NPCStates.h"
#include "framework/CorvalisBaseAnimator.h"

namespace fighter {

void NpcControl::InitFighter(int id, BattleInformation* ourInfo, BattleInformation* enemyInfo,
                             CharacterLevels lvPowerInfo) {
    // Must come before MakeFSM runs, since each state variant copies this pointer in its
    // constructor and does not look it up again.
    mAIControl = Owner().Get<AIControl>();
    if (mAIControl) mAIControl->InitData();
    BaseCharacter::InitFighter(id, ourInfo, enemyInfo, std::move(lvPowerInfo));
    inputCtr = std::make_unique<Controller>();
}

void NpcControl::MakeFSM() {
    // Builds the full shared set first; the assignments below replace some of its members, and the
    // rest, such as the win and dead states, stay as the base made them.
    CreateStates();
    // The computer's variants: the same per-frame work, the successor chosen by the decisions.
    idleState = std::make_unique<NPCIdleState>(this);
    moveState = std::make_unique<NPCMoveState>(this);
    for (int i = 0; i < 4; ++i) atkComboState[size_t(i)] = std::make_unique<NPCAtkComboState>(this, i);
    teleportState = std::make_unique<NPCTeleportState>(this);
    dashState = std::make_unique<NPCDashState>(this);
    blockState = std::make_unique<NPCBlockState>(this);
    counterState = std::make_unique<NPCCounterState>(this);
    chargeEnergyState = std::make_unique<NPCChargeEnergyState>(this);
    normalSkillState = std::make_unique<NPCNormalSkillState>(this);
    superSkillState = std::make_unique<NPCSuperSkillState>(this);
    ultimateSkillState = std::make_unique<NPCUltimateSkillState>(this);
    hitNormalState = std::make_unique<NPCHitNormalState>(this);
    hitHardState = std::make_unique<NPCHitHardState>(this);
    LoadLevelPower();
    mStartState = std::make_unique<NullState>();
    // A placeholder, so that currentState is not null before the first real state change.
    currentState = mStartState.get();
}

void NpcControl::ChangeAnimationController(const std::string& animatorController) {
    BaseCharacter::ChangeAnimationController(animatorController);
    auto* a = animator.Get();
    if (!a) return;
    eng::SceneObject& rig = a->Owner();
    rig.SetActive(false);
    // Inactive children are included, so parts shown later are lowered as well. The shift is
    // relative and keeps the order within the rig: 3 and 5 become -97 and -95.
    for (eng::Renderer* r : rig.GetAllInChildren<eng::Renderer>(true)) r->sortingOrder -= 100;
    rig.SetActive(true);
}

void NpcControl::OnWin() {
    // A change arranged before the win would take the winner out of its victory pose.
    if (mAIControl) mAIControl->CancelPendingChange();
    BaseCharacter::OnWin();
    ChangeState(winState.get());
}

void NpcControl::OnDead() {
    // A second call for the same death must not switch characters or end the fight again.
    if (mIsDead) return;
    if (mAIControl) mAIControl->CancelPendingChange();
    ChangeState(deadState.get());
    // The count is read before the base class handles the death, so 1 means that this fighter is
    // the last of its team. Missing team data is treated the same way.
    if (!BattleInfo || BattleInfo->AliveCount() <= 1) {
        Fight* fight = Fight::Current();
        const bool survival = core::GameData::I().CurrentGameMode() == core::GameMode::SURVIVAL;
        // Survival brings in the next opponent while the run goes on; else this knock-out may
        // decide the fight.
        const bool nextOpponent = survival && fight && fight->BringNextSurvivalOpponent();
        // The end is latched only when no further survival opponent comes in, and only the call
        // that wins the latch declares the winner. Without a running fight the opponent still gets
        // its win.
        if (!nextOpponent && (!fight || fight->LatchFightEnd())) {
            if (BaseCharacter* op = Opponent()) op->OnWin();
            if (fight) fight->EndFight(true);
        }
        BaseCharacter::OnDead();
    } else {
        BaseCharacter::OnDead();
        // The opponent returns to idle before the next team member is switched in.
        if (BaseCharacter* op = Opponent()) op->ChangeState(op->idleState.get());
        BattleInfo->SwitchCharacter(1, false);
    }
}

void NpcControl::LoadLevelPower() {
    BaseCharacter::LoadLevelPower();
    const core::GameData& profile = core::GameData::I();
    // Reset on each load, so training, or a story fight without a mission, keeps the full hit
    // points.
    mHPScale = 1;
    switch (profile.CurrentGameMode()) {
        case core::GameMode::STORY:
            if (const auto& mission = core::GameData::CurrentStoryMission()) {
                mDamageMultiplier = mission->DamageScale;
                mHPScale = mission->HPScale;
            }
            break;
        case core::GameMode::TRAINING:
            return;
        default:
            if (profile.GetMatchCount() <= 1) {
                mDamageMultiplier = 0.2f;
                mHPScale = 0.3f;
            }
            break;
    }
    if (mHPScale != 1) {
        // A maximum of 1000 at a scale of 0.3 becomes 300, and the fighter starts with all 300.
        maxHP = RoundToInt(double(float(maxHP) * mHPScale));
        HP(maxHP);
    }
}

bool NpcControl::PowerUpLevel() {
    if (!BaseCharacter::PowerUpLevel()) return false;
    if (mHPScale != 1) {
        maxHP = RoundToInt(double(float(maxHP) * mHPScale));
        // Hit points are only cut, not refilled: if the new maximum of 1200 scales to 360, then
        // 400 points drop to 360 but 200 stay 200.
        if (HP() > maxHP) HP(maxHP);
    }
    return true;
}

void NpcControl::OnGetDame(int dame) {
    // Raised before the base class sees it, so everything done there works with the boosted
    // damage.
    if (core::GameData::I().IsBoosterEnabled(core::BoosterType::POWER)) dame = BoostedDamage(dame);
    BaseCharacter::OnGetDame(dame);
}

void NpcControl::CountHitTaken(const HitData& hit) {
    FightStats* stats = FightStatsNow();
    if (!stats) return;
    switch (hit.index) {
        case HitDataIndexName::ULTIMATE_MOVE_0:
        case HitDataIndexName::ULTIMATE_MOVE_1:
        case HitDataIndexName::ULTIMATE_MOVE_2:
            // An ultimate lands several blows under one skill id, so remembering the last id
            // counts it once: three blows with the same id add 1. Ki shots below are counted per
            // hit.
            if (BaseCharacter* op = Opponent(); op && op->CurrentSkillId() != mLastUltiHitId) {
                mLastUltiHitId = op->CurrentSkillId();
                ++stats->Battle_Enemy_Ulti_skill;
            }
            break;
        case HitDataIndexName::NORMAL_MOVE:
            ++stats->Battle_Enemy_shot_skill;
            break;
        default:
            break;
    }
}

void NpcControl::CountComboBlow() {
    if (FightStats* stats = FightStatsNow()) ++stats->Battle_Enemy_combo;
}

}  // namespace fighter
