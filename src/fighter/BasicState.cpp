#include "fighter/BasicState.h"

#include "fighter/BaseCharacter.h"

namespace fighter {

void CharacterState::StopWalkSound() { _parent->StopSound(core::SoundIndex::WALK); }

}  // namespace fighter
