/*
 * Copies the teleport data of the current power level; without one, the earlier copy stays.
 */
#include "fighter/CharacterTeleportState.h"

#include "fighter/BaseCharacter.h"

namespace fighter {

void CharacterTeleportState::LoadData() {
    if (const CharacterInfo* d = mParent->currentPowerData()) data = d->teleportStateData;
}

}  // namespace fighter
