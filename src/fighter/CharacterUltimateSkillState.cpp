#include "fighter/CharacterUltimateSkillState.h"

#include "battle/BattleMenu.h"
#include "fighter/AllStates.h"
#include "fighter/BaseCharacter.h"
#include "fighter/StateSupport.h"

namespace fighter {

using namespace states;

void CharacterUltimateSkillState::LoadData() {
    const CharacterInfo* d = _parent->currentPowerData();
    if (!d) return;
    data = d->ultimateMoveData;
    for (const auto& p : data.projectiles) Announce(*_parent, p.prefab);
}

bool CharacterUltimateSkillState::CanEnterState() {
    if (!Playable) return false;
    if (_parent->KI() >= data.kiCost) return true;
    battle::BattleMenu::RaiseNotEnoughKI(NoticeOnPlayerBar());
    return false;
}

}  // namespace fighter
