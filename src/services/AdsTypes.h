#pragma once
// The advert kinds, banner positions and load states shared by the advert facade, its adapters
// and the analytics of adverts.
#include <cstdint>

namespace services {

enum class AdsType : int32_t { Banner = 0, Interstitial = 1, RewardedVideo = 2, InterstitialRewardedVideo = 3, OfferWall = 4, NUM = 5 };

enum class BannerPosition : int32_t { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };

// The state of the advert being loaded.
enum class AdsLoadState : int32_t { Idle = 0, Downloading = 1, Loaded = 2, Error = 3 };

const char* AdsTypeName(AdsType type);

}  // namespace services
