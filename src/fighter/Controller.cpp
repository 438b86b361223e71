/*
 * Fills the input record from the touch controls, but only while its owner is the fighter the
 * player steers. Focus is found by comparing this record with that fighter's own, so it moves by
 * itself when the player's fighter changes.
 */
#include "fighter/Controller.h"

#include <cmath>

#include "engine/input/TouchControls.h"
#include "fighter/BaseCharacter.h"
#include "fighter/Fight.h"

namespace fighter {

bool PlayerInputManager::IsFocus() const {
    const Fight* fight = Fight::Current();
    if (!fight) return false;
    BaseCharacter* current = fight->PlayerFighter();
    return current && current->inputCtr.get() == this;
}

void PlayerInputManager::UpdateInput() {
    if (!IsFocus()) {
        // Clears the stick and held buttons, so a fighter that loses focus does not keep walking
        // or charging.
        ResetInput();
        return;
    }
    auto& tc = eng::TouchControls::Get();
    moveX = tc.Axis("Horizontal");
    moveY = tc.Axis("Vertical");
    float len = std::sqrt(moveX * moveX + moveY * moveY);
    // Keeps direction only: (0.3, 0.4) has length 0.5 and becomes (0.6, 0.8). The threshold avoids
    // dividing by zero.
    if (len > 0.00001f) {
        moveX /= len;
        moveY /= len;
    } else {
        moveX = moveY = 0;
    }
    attack = tc.ButtonPressed("ATK");
    ki = tc.ButtonPressed("KI");
    teleport = tc.ButtonPressed("TELEPORT");
    ultimate = tc.ButtonPressed("ULTIMATE");
    assist_ultimate = tc.ButtonPressed("ASSIST-ULTIMATE");
    blockPress = tc.ButtonPressed("BLOCK");
    blockHold = tc.ButtonHeld("BLOCK");
    charge = tc.ButtonHeld("CHARGE");
    screenTab = tc.ButtonPressed("SCREEN_TAB");
}

}  // namespace fighter
