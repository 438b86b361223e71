#include "fighter/PlayerControl.h"

#include "engine/platform/Haptics.h"

#include "battle/BattleInformation.h"
#include "battle/BattleManager.h"
#include "battle/BattleMenu.h"
#include "core/GameData.h"
#include "engine/core/Runtime.h"
#include "fighter/AllStates.h"

namespace fighter {

void PlayerControl::InitFighter(int id, battle::BattleInformation* ourInfo, battle::BattleInformation* enemyInfo,
                                CharacterLevels lvPowerInfo) {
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
    if (_isDead) return;
    ChangeState(deadState.get());
    if (!BattleInfo || BattleInfo->AliveCount() <= 1) {
        // The first knock-out decides the fight; a later one only lies down.
        auto* bm = battle::BattleManager::I();
        if (!bm || bm->LatchFightEnd()) {
            if (bm) bm->BattleEnd(false);
            if (auto* menu = battle::BattleMenu::I()) menu->ActEndFight(false);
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
        HP(maxHP);
    }
    if (profile.IsBoosterEnabled(core::BoosterType::KI)) KI(maxKI());
}

bool PlayerControl::PowerUpLevel() {
    const CharacterInfo* before = currentPowerData();
    const int32_t previousMax = before ? before->maxHP : 0;
    if (!BaseCharacter::PowerUpLevel()) return false;
    if (core::GameData::I().IsBoosterEnabled(core::BoosterType::HP)) {
        const float now = float(maxHP);
        maxHP = RoundToInt(double(now * 1.5f + (now - float(previousMax)) * 0.5f));
    }
    return true;
}

}  // namespace fighter
