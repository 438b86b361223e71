#include "fighter/CharacterWinState.h"

#include "battle/BattleManager.h"
#include "fighter/BaseCharacter.h"

namespace fighter {

void CharacterWinState::EnterState() {
    StopWalkSound();
    _parent->StopFacingEnemy();
    if (auto* bm = battle::BattleManager::I()) bm->StartRoutine(bm->PlayAnimVictory(_parent));
}

}  // namespace fighter
