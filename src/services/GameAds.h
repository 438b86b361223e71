#pragma once
// The game's advert layer over the facade. A completed rewarded video counts toward the daily task
// "watch a video" and toward the lifetime count that unlocks the fighters priced in videos
// (ADS_02): each fighter whose price the count reaches is unlocked at once, and the last one
// unlocked by a video is shown in the reward popup once no fight runs and no popup is open.
// GameAds::I() and AdsManager::I() reach the same object.
#include <functional>

#include "engine/core/Signal.h"
#include "services/AdsManager.h"

namespace services {

class GameAds : public AdsManager {
public:
    static constexpr const char* INTERSTITIAL_LOCATION_START = "start";
    static constexpr const char* INTERSTITIAL_LOCATION_END = "end";
    static constexpr const char* INTERSTITIAL_LOCATION_EXIT = "exit";

    static GameAds* I() { return framework::SingletonMono<GameAds>::I(); }
    static bool IsInstanceValid() { return framework::SingletonMono<GameAds>::IsInstanceValid(); }

    // The rewarded-video count changed (per engine): shop items priced in videos redraw.
    static eng::Signal<>& UpdateProgressADS();

    // What the adverts need to know of the screens above them, installed at start-up.
    struct GameHooks {
        // A fight is running (the battle manager exists).
        std::function<bool()> fightRunning;
        // The battle scene is being left.
        std::function<bool()> battleUnloading;
        // Redraws the shop's fighter tab when the shop is open and active.
        std::function<void()> refreshShopHeroes;
        // The main menu has been shown once in this run.
        std::function<bool()> mainMenuVisited;
    };
    static void SetGameHooks(GameHooks hooks);
    static const GameHooks& Hooks();
    static bool FightRunning();
    static bool MainMenuVisited();

    void OnRewardAdsViewed(bool result) override;
    // The fighter whose reward popup is waiting, or -1.
    int32_t PendingRewardFighter() const { return mPendingFighter; }

private:
    eng::Routine CRShowUnlockedFighter(int32_t fighterId);
    int32_t mPendingFighter = -1;
};

}  // namespace services
