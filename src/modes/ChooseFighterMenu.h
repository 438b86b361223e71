#pragma once
// The fighter choice screen's state that outlives the screen: whether a free try was picked on
// this opening, and whether a free-try video was completed whose fight has not been charged yet
// (the pre-battle screen clears it when it charges the try; until then the free-try button
// starts the fight without a second video).
namespace modes {

class ChooseFighterMenu {
public:
    static inline bool HasSelectFreeTry = false;
    static inline bool FreeTryAdsActivated = false;
};

}  // namespace modes
