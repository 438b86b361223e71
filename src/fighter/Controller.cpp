#include "fighter/Controller.h"

#include <cmath>

#include "battle/BattleManager.h"
#include "engine/input/TouchControls.h"
#include "fighter/BaseCharacter.h"

namespace fighter {

bool PlayerInputManager::IsFocus() const {
    auto* bm = battle::BattleManager::I();
    if (!bm) return false;
    BaseCharacter* current = bm->PlayerInfo.CurrentCharacter();
    return current && current->inputCtr.get() == this;
}

void PlayerInputManager::UpdateInput() {
    if (!IsFocus()) {
        ResetInput();
        return;
    }
    auto& tc = eng::TouchControls::Get();
    moveX = tc.Axis("Horizontal");
    moveY = tc.Axis("Vertical");
    float len = std::sqrt(moveX * moveX + moveY * moveY);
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
