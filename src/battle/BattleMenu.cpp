#include "battle/BattleMenu.h"

#include "engine/core/Time.h"

namespace battle {

void HitCountEffect::SetHit() {
    const double now = eng::Time::GameTime();
    count = mLastHitTime < now - 2 ? 1 : count + 1;
    mLastHitTime = now;
}

void HitCountEffect::Update() {
    if (count > 0 && mLastHitTime < eng::Time::GameTime() - 2) count = 0;
}

void BattleMenu::ActEndFight(bool isPlayerWin) {
    isEnableX2DamageNotice = true;
    PauseButtonShown = false;
    if (eventEndFight) eventEndFight(isPlayerWin);
}

}  // namespace battle
