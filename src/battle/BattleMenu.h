#pragma once
// What the fighters call of the battle screen: its energy notices. Present while the battle
// screen exists; the callbacks are raised only when set.
#include <functional>

#include "framework/ManualSingletonMono.h"

namespace battle {

class BattleMenu : public framework::ManualSingletonMono<BattleMenu> {
public:
    // Energy gain on the left (player, true) or right energy bar.
    std::function<void(bool)> eventPlusKI;
    // Not enough energy: the player's bar (true) or the opponent's (false).
    std::function<void(bool)> eventNotEnougtKI;

    static void RaiseNotEnoughKI(bool isPlayer) {
        if (auto* m = I(); m && m->eventNotEnougtKI) m->eventNotEnougtKI(isPlayer);
    }
};

}  // namespace battle
