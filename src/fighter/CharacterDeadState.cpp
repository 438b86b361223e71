#include "fighter/CharacterDeadState.h"

#include "fighter/AnimationIndex.h"
#include "fighter/BaseCharacter.h"

namespace fighter {

void CharacterDeadState::EnterState() {
    StopWalkSound();
    _parent->PlayAnimation(AnimationIndex::DEAD, false, true);
    _parent->UpdateFacingEnemy();
}

}  // namespace fighter
