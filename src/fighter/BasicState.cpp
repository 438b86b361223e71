/*
 * Lets derived states silence the walking sound through their owning fighter.
 */
#include "fighter/BasicState.h"

#include "fighter/BaseCharacter.h"

namespace fighter {

void CharacterState::StopWalkSound() { mParent->StopSound(core::SoundIndex::WALK); }

}  // namespace fighter
