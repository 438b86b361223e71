/*
 * Turns a completed rewarded video into task progress and fighter unlocks. OnRewardAdsViewed lets
 * the base class handle the result first, then compares the watched count with the video prices
 * and hands the last fighter unlocked to CRShowUnlockedFighter, which waits until the screens are
 * free. The signal and the hooks share one slot per engine, and hooks take effect only after
 * SetGameHooks has stored them.
 */
#include "services/GameAds.h"

#include "core/ConfigDataManager.h"
#include "core/ConfigFighter.h"
#include "core/DailyTaskManager.h"
#include "core/GameData.h"
#include "core/GlobalInfo.h"
#include "engine/core/Runtime.h"
#include "framework/CanvasManager.h"

namespace services {

namespace {
struct GameAdsState {
    eng::Signal<> progress;
    GameAds::GameHooks hooks;
};
GameAdsState& State() { return eng::Runtime::Current().Slot<GameAdsState>(); }

bool BattleUnloading() {
    // An unset hook counts as "no"; calling an empty std::function would throw.
    const auto& f = State().hooks.battleUnloading;
    return f && f();
}
}  // namespace

eng::Signal<>& GameAds::UpdateProgressADS() { return State().progress; }

void GameAds::SetGameHooks(GameHooks hooks) { State().hooks = std::move(hooks); }

const GameAds::GameHooks& GameAds::Hooks() { return State().hooks; }

bool GameAds::FightRunning() {
    const auto& f = State().hooks.fightRunning;
    return f && f();
}

bool GameAds::MainMenuVisited() {
    const auto& f = State().hooks.mainMenuVisited;
    return f && f();
}

void GameAds::OnRewardAdsViewed(bool result) {
    AdsManager::OnRewardAdsViewed(result);
    if (!result) return;
    core::DailyTaskManager::I()->UpdateMissionProgress(3, 1);

    // Fighters priced in videos, cheapest first.
    std::vector<const core::ConfigFighterRecord*> priced;
    if (core::ConfigFighter* table = core::ConfigDataManager::configFighter())
        for (const auto& record : table->records)
            if (record.price_type == core::CurrencyType::ADS_02) priced.push_back(&record);
    // The ascending order makes `last` the dearest fighter unlocked by this call; the stable sort
    // leaves equal prices in table order.
    std::stable_sort(priced.begin(), priced.end(),
                     [](const auto* a, const auto* b) { return a->unlock_price < b->unlock_price; });
    core::GameData& profile = core::GameData::I();
    const int32_t watched = GetRewardAdsViewNumber();
    int32_t last = -1;
    for (const core::ConfigFighterRecord* record : priced) {
        // With 10 videos watched and prices of 5, 10 and 20, the fighter at 10 is unlocked, the
        // one at 20 waits, and the one at 5 is skipped if already owned.
        if (profile.IsUnlockedFighter(record->id) || record->unlock_price > watched) continue;
        if (profile.UnlockFighter(record->id, core::FighterUnlockReason::REWARD, "totalads")) last = record->id;
    }
    UpdateProgressADS().Emit();
    if (last < 0) return;
    mPendingFighter = last;
    StartRoutine(CRShowUnlockedFighter(last));
    if (const auto& refresh = State().hooks.refreshShopHeroes) refresh();
}

eng::Routine GameAds::CRShowUnlockedFighter(int32_t fighterId) {
    eng::WaitUntil noFight{[] { return !FightRunning(); }};
    co_await noFight;
    eng::WaitUntil noPopup{[] { return !framework::CanvasManager::IsPopupShown(); }};
    co_await noPopup;
    eng::WaitUntil notLeaving{[] { return !BattleUnloading(); }};
    co_await notLeaving;
    // Another popup may have opened while the coroutine waited for the battle scene to go, so the
    // check is repeated.
    eng::WaitUntil stillNoPopup{[] { return !framework::CanvasManager::IsPopupShown(); }};
    co_await stillNoPopup;
    // A later unlock may have put its own id here, so only this fighter's id is cleared.
    if (mPendingFighter == fighterId) mPendingFighter = -1;
    framework::CanvasManager::Push(core::GlobalInfo::UIPopupReward, {core::RewardType::CHARACTER, fighterId});
    co_await eng::NextFrame{};
    UpdateProgressADS().Emit();
}

}  // namespace services
