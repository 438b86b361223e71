/*
 * Answers by button name from the current power level's data and the fighter's side, so the result
 * can change with the level; without level data, KI and ULTIMATE are refused.
 */
#include "fighter/ControlMoves.h"

#include "fighter/AllStates.h"
#include "fighter/BaseCharacter.h"
#include "fighter/BattleInformation.h"
#include "fighter/CharacterInfo.h"

namespace fighter {

namespace {

// The list is expected to include the fighter itself, hence more than one.
bool HasPartner(const BaseCharacter& f) { return f.BattleInfo && f.BattleInfo->CharacterList.size() > 1; }

}  // namespace

bool ControlHasMove(const BaseCharacter& f, std::string_view button) {
    const CharacterInfo* data = f.currentPowerData();
    if (button == "KI") return data && !data->normalMoveData.projectile.prefab.empty();
    if (button == "ULTIMATE")
        return CharacterUltimateSkillState::Playable && data && !data->ultimateMoveData.projectiles.empty();
    if (button == "TELEPORT") return (f.teleportState && f.teleportState->CanEnterState()) || HasPartner(f);
    if (button == "ASSIST-ULTIMATE") return HasPartner(f);
    return true;
}

}  // namespace fighter
