/*
 * Silences walking and starts the DEAD animation on entry, then updates the facing.
 */
#include "fighter/CharacterDeadState.h"

#include "fighter/AnimationIndex.h"
#include "fighter/BaseCharacter.h"

namespace fighter {

void CharacterDeadState::EnterState() {
    StopWalkSound();
    mParent->PlayAnimation(AnimationIndex::DEAD, false, true);
    mParent->UpdateFacingEnemy();
}

}  // namespace fighter
