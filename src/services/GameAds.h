#pragma once
// The game's advert layer over the facade: a completed rewarded video counts toward the daily
// task "watch a video". GameAds::I() and AdsManager::I() reach the same object.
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

    void OnRewardAdsViewed(bool result) override;
};

}  // namespace services
