#include "fighter/CharacterWinState.h"

#include "fighter/BaseCharacter.h"
#include "fighter/Fight.h"

namespace fighter {

void CharacterWinState::EnterState() {
    StopWalkSound();
    _parent->StopFacingEnemy();
    if (Fight* fight = Fight::Current()) fight->StartVictoryPose(*_parent);
}

}  // namespace fighter
