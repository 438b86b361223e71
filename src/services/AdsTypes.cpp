/*
 * Gives each advert kind a fixed text name; the NUM count and values outside the enum give an
 * empty string, never null.
 */
#include "services/AdsTypes.h"

namespace services {

const char* AdsTypeName(AdsType type) {
    switch (type) {
        case AdsType::Banner: return "Banner";
        case AdsType::Interstitial: return "Interstitial";
        case AdsType::RewardedVideo: return "RewardedVideo";
        case AdsType::InterstitialRewardedVideo: return "InterstitialRewardedVideo";
        case AdsType::OfferWall: return "OfferWall";
        case AdsType::NUM: break;
    }
    return "";
}

}  // namespace services
