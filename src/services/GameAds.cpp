#include "services/GameAds.h"

#include "core/DailyTaskManager.h"

namespace services {

void GameAds::OnRewardAdsViewed(bool result) {
    AdsManager::OnRewardAdsViewed(result);
    if (result) core::DailyTaskManager::I()->UpdateMissionProgress(3, 1);
}

}  // namespace services
