/*
 * Drives charging through three phases told apart by isMaxKi and isActiveCharge: a wind-up counted
 * down in waitTime, the flow of energy, and a full pool. EnterState picks the starting phase and
 * may spend energy on a power level first. ExcuseState advances the phases, while CheckNextState
 * turns buttons into skills or the return to idle. ExitState takes down the auras whichever phase
 * was reached.
 */
#include "fighter/CharacterChargeEnergyState.h"

#include "core/Enums.h"
#include "engine/core/Time.h"
#include "fighter/AllStates.h"
#include "fighter/AnimationIndex.h"
#include "fighter/BaseCharacter.h"
#include "fighter/BattleInformation.h"
#include "fighter/StateSupport.h"
#include "fighter/FighterEffectSpam.h"

namespace fighter {

using namespace states;

namespace {

const eng::Color kWhite = eng::Color::White();

}  // namespace

void CharacterChargeEnergyState::EnterState() {
    BaseCharacter& f = *mParent;
    StopWalkSound();
    isMaxKi = false;
    if (f.IsMaxKi()) {
        if (f.isMaxPowerLevel()) {
            isMaxKi = true;
            f.PlayAnimation(AnimationIndex::IDLE, true, false);
            return;
        }
        f.KI(f.KI() - 100);
        f.PowerUpLevel();
        // The data is fetched after PowerUpLevel so that the colour and the transformation time
        // follow the level change.
        const CharacterInfo* d = f.currentPowerData();
        if (f.effectSpam) f.effectSpam->ShowAuraTranform(true, d ? d->kiColor : kWhite);
        f.PlayAnimation(AnimationIndex::TRANSFORM, false, true);
        f.PlaySound(core::SoundIndex::TRANSFORM);
        if (f.effectSpam) f.effectSpam->ActiveSuperAuraFX();
        waitTime = d ? d->chargeEnergyData.tranformTime : 0;
    } else {
        const CharacterInfo* d = f.currentPowerData();
        waitTime = d ? d->chargeEnergyData.waitTime : 0;
    }
    isActiveCharge = false;
}

void CharacterChargeEnergyState::ExcuseState() {
    BaseCharacter& f = *mParent;
    const CharacterInfo* d = f.currentPowerData();
    const float dt = eng::Time::Delta();
    if (isMaxKi) {
        if (f.BattleInfo && f.BattleInfo->UpdateKI) f.BattleInfo->UpdateKI(f.KI(), f.maxKI());
        waitTime -= dt;
    } else if (isActiveCharge) {
        if (f.KI() < f.maxKI()) {
            // Energy grows with frame time: at recoverySpd 50 a frame of 0.02 seconds adds 1.
            f.KI(f.KI() + dt * (d ? d->chargeEnergyData.recoverySpd : 0));  // clamped at the maximum
        } else {
            isMaxKi = true;
            if (f.effectSpam) f.effectSpam->ShowAura(false, true, kWhite, kWhite);
            f.PlayAnimation(AnimationIndex::IDLE, true, false);
        }
    } else {
        if (waitTime < 0) {
            isActiveCharge = true;
            Shake();
            if (f.effectSpam) {
                f.effectSpam->ShowAuraTranform(false, kWhite);
                f.effectSpam->ShowAura(true, Grounded(f), d ? d->kiColor : kWhite, d ? d->kiColor2 : kWhite);
            }
        }
        // Once charging starts this countdown stops below zero, which later lets CheckNextState
        // return to idle as soon as the button is released.
        waitTime -= dt;
    }
    f.UpdateFacingEnemy();
}

void CharacterChargeEnergyState::CheckNextState() {
    BaseCharacter& f = *mParent;
    const Controller& in = *f.inputCtr;
    BattleInformation* side = f.BattleInfo;
    // A skill press uses up the frame even when the ultimate cannot start, so attack and charge
    // are not looked at.
    if (in.ki || in.ultimate) {
        if (f.ultimateSkillState->CanEnterState()) {
            f.ChangeState(f.ultimateSkillState.get());
            if (side) side->AssistPerson();
        }
        return;
    }
    if (in.attack) {
        f.ChangeState(f.superSkillState.get());
        return;
    }
    if (in.charge) {
        if ((in.teleport || in.assist_ultimate) && side) side->RequestAssist();
        return;
    }
    // Letting go during the wind-up does not cancel it; the fighter stays until waitTime runs out.
    if (waitTime <= 0) f.ChangeState(f.idleState.get());
}

void CharacterChargeEnergyState::ExitState() {
    BaseCharacter& f = *mParent;
    if (!f.effectSpam) return;
    f.effectSpam->ShowAuraTranform(false, kWhite);
    f.effectSpam->ShowAura(false, true, kWhite, kWhite);
}

}  // namespace fighter
