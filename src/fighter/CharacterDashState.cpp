/*
 * Copies the current power's dash settings, keeping the old ones without power data.
 */
#include "fighter/CharacterDashState.h"

#include "fighter/BaseCharacter.h"

namespace fighter {

void CharacterDashState::LoadData() {
    if (const CharacterInfo* d = mParent->currentPowerData()) data = d->dashStateData;
}

}  // namespace fighter
