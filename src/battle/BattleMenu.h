#pragma once
// What the fighters call of the battle screen: its energy notices, its two hit counters and the
// end of the fight. Present while the battle screen exists; the callbacks are raised only when
// set.
#include <array>
#include <functional>

#include "framework/ManualSingletonMono.h"

namespace battle {

// One hit counter of the battle screen: a run of hits, restarted when the last hit is more than
// two seconds of game time ago.
struct HitCountEffect {
    int count = 0;
    double mLastHitTime = -1000;
    void SetHit();
    // Hides a run whose last hit is more than two seconds ago.
    void Update();
    void ForceHide() { count = 0; }
};

class BattleMenu : public framework::ManualSingletonMono<BattleMenu> {
public:
    // Energy gain on the left (player, true) or right energy bar.
    std::function<void(bool)> eventPlusKI;
    // Not enough energy: the player's bar (true) or the opponent's (false).
    std::function<void(bool)> eventNotEnougtKI;

    static void RaiseNotEnoughKI(bool isPlayer) {
        if (auto* m = I(); m && m->eventNotEnougtKI) m->eventNotEnougtKI(isPlayer);
    }

    // Left: the player's fighter landed the hit (counter 0), else counter 1.
    std::array<HitCountEffect, 2> HitCounts;
    void OnHitCount(bool left) { HitCounts[left ? 0 : 1].SetHit(); }

    // The fight is over on the screen: no more damage notices, the pause button goes, and the
    // closing sequence of the winning side starts (raised through eventEndFight).
    void ActEndFight(bool isPlayerWin);
    bool isEnableX2DamageNotice = false;
    bool PauseButtonShown = false;
    std::function<void(bool)> eventEndFight;

    void OnFrame() override {
        for (auto& c : HitCounts) c.Update();
    }
};

}  // namespace battle
