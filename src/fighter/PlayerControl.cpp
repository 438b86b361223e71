/*
 * Adds the player-specific parts to the base fighter: touch input, haptics, boosters and the
 * outcome of a knock-out. Each override runs the base behaviour too, and its position before or
 * after the added steps matters. A death either ends the fight or brings in the side's next
 * character, depending on how many are still alive.
 */
#include "fighter/PlayerControl.h"

#include "core/GameData.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Haptics.h"
#include "fighter/AllStates.h"
#include "fighter/BattleInformation.h"
#include "fighter/Fight.h"

namespace fighter {

void PlayerControl::InitFighter(int id, BattleInformation* ourInfo, BattleInformation* enemyInfo,
                                CharacterLevels lvPowerInfo) {
    // The input manager does not exist yet while the base initialisation runs, and lvPowerInfo
    // must not be read after the move.
    BaseCharacter::InitFighter(id, ourInfo, enemyInfo, std::move(lvPowerInfo));
    inputCtr = std::make_unique<PlayerInputManager>(this);
}

void PlayerControl::ChangeAnimationController(const std::string& animatorController) {
    BaseCharacter::ChangeAnimationController(animatorController);
    SetHigherOrderLayer();
}

void PlayerControl::OnWin() {
    BaseCharacter::OnWin();
    ChangeState(winState.get());
}

void PlayerControl::OnDead() {
    // A repeated call on a dead fighter must not end the fight or switch characters again.
    if (mIsDead) return;
    ChangeState(deadState.get());
    if (!BattleInfo || BattleInfo->AliveCount() <= 1) {
        // The first knock-out decides the fight; a later one only lies down.
        Fight* fight = Fight::Current();
        // Without a current fight there is nothing to latch, yet the opponent still gets its win.
        if (!fight || fight->LatchFightEnd()) {
            if (fight) fight->EndFight(false);
            if (BaseCharacter* op = Opponent()) op->OnWin();
        }
        BaseCharacter::OnDead();
    } else {
        BaseCharacter::OnDead();
        if (BaseCharacter* op = Opponent()) op->ChangeState(op->idleState.get());
        BattleInfo->SwitchCharacter(1, false);
    }
}

int PlayerControl::LightImpactCount() { return eng::Haptics::LightImpactCount(); }

void PlayerControl::OnGetHit(const HitData& hit, eng::Vec3 position) {
    // Read before the base reaction, because this hit may itself end the fight and should still be
    // felt.
    const bool over = IsFightOver();
    BaseCharacter::OnGetHit(hit, position);
    if (over || hit.hitDirection == HitDirection::None || !core::GameData::I().GetVibrationStatus()) return;
    eng::Haptics::LightImpact();
}

void PlayerControl::LoadLevelPower() {
    BaseCharacter::LoadLevelPower();
    const core::GameData& profile = core::GameData::I();
    if (profile.IsBoosterEnabled(core::BoosterType::HP)) {
        maxHP = RoundToInt(double(float(maxHP) * 1.5f));
        // Refills to the raised maximum: 1000 becomes 1500 for both.
        HP(maxHP);
    }
    if (profile.IsBoosterEnabled(core::BoosterType::KI)) KI(maxKI());
}

bool PlayerControl::PowerUpLevel() {
    const CharacterInfo* before = currentPowerData();
    // Taken before the base call so that it holds the unboosted maximum of the old level.
    const int32_t previousMax = before ? before->maxHP : 0;
    if (!BaseCharacter::PowerUpLevel()) return false;
    if (core::GameData::I().IsBoosterEnabled(core::BoosterType::HP)) {
        const float now = float(maxHP);
        maxHP = RoundToInt(double(now * 1.5f + (now - float(previousMax)) * 0.5f));
    }
    return true;
}

}  // namespace fighter
