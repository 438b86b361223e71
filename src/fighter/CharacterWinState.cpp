/*
 * Entering turns off facing the enemy and hands the pose to the fight; without one, no pose
 * starts.
 */
#include "fighter/CharacterWinState.h"

#include "fighter/BaseCharacter.h"
#include "fighter/Fight.h"

namespace fighter {

void CharacterWinState::EnterState() {
    StopWalkSound();
    mParent->StopFacingEnemy();
    if (Fight* fight = Fight::Current()) fight->StartVictoryPose(*mParent);
}

}  // namespace fighter
