#pragma once
// The battle controller of the battle scene. It registers itself when created and is absent
// outside a fight, so BattleManager::IsInstanceValid() tells whether a fight is loaded. While it
// lives the menus' camera is hidden.
#include "framework/ManualSingletonMono.h"

namespace battle {

class BattleManager : public framework::ManualSingletonMono<BattleManager> {
public:
    // Records the end of the fight in the profile and returns to the menu frame rate.
    void BattleEnd(bool isWin);
    int DefeatCount() const { return mDefeatCount; }

protected:
    void OnAwake() override;
    void OnDisable() override;
    void OnDestroyed() override;

private:
    void ShowMenuCamera(bool show);
    int mDefeatCount = 0;
};

}  // namespace battle
