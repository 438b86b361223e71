#pragma once
// The advert facade, the only door through which the game touches adverts, and owner of the
// "ads" save module: the remove-ads flag, the lifetime count of rewarded videos watched, the
// interstitial-for-reward switch and the offerwall credits. The game's subclass GameAds is the
// object placed in the boot scene; AdsManager::I() and GameAds::I() reach it.
//
// When the save data is in, the facade reads its advert configuration ("DataTable/AdsConfig",
// named by the framework configuration), creates the mediation adapter on a child object
// "AdsAdapter" and starts its request loop. Until then, or without a configuration, nothing is
// available, the banner does nothing, interstitials fail (the callback gets false at once) and
// rewarded videos are refused (false; the callback is never called).
//
// Results: the callback of ShowInterstitial and ShowRewardVideo gets true when the advert ran to
// its end (a rewarded video: the reward was earned), false when it failed or was cut short; it
// runs on the main thread in a later frame. ShowRewardVideo calls it exactly once for every call
// that returned true and never for one that returned false.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Ref.h"
#include "engine/core/Signal.h"
#include "framework/ISaveData.h"
#include "framework/SingletonMono.h"
#include "services/AdsTypes.h"
#include "services/BaseAdsAdapter.h"

namespace services {

class MediationAdsAdapter;

class AdsManager : public framework::SingletonMono<AdsManager>, public framework::ISaveData {
public:
    static constexpr const char* SaveKey = "ads";
    static constexpr const char* DefaultConfigPath = "DataTable/AdsConfig";

    struct SaveData {
        bool RemoveAds = false;
        int32_t RewardAdsViewed = 0;
        bool UseInterstitialForReward = false;
        eng::JsonMap<std::string, int32_t> TotalOfferwallCreditRewarded;
    };

    static constexpr bool CheatSkipAds = false;
    static constexpr bool Debugging = false;

    // Class-wide events (per engine): the banner shown (true) or hidden; the current availability
    // of interstitials, rewarded videos and the offerwall when it changes.
    static eng::Signal<bool>& EventOnBannerAdsChanged();
    static eng::Signal<bool>& EventOnInterstitialAdsChanged();
    static eng::Signal<bool>& EventOnRewardAdsChanged();
    static eng::Signal<bool>& EventOnOfferWallChanged();

    bool AutoStartAdThread = true;
    std::array<bool, size_t(AdsType::NUM)> SupportAdsType{true, true, true, true, true};
    std::vector<std::string> OfferwallCreditNames{"Credits"};
    BannerPosition _DefaultBannerPosition = BannerPosition::Bottom;
    bool _ShowSimpleLoadingScreen = false;
    bool _UseInterstitialForRewardAd = false;

    // ---- save module ----
    eng::Json GetData() override;
    bool SetData(const std::string& data) override;
    void OnAllDataLoaded() override;
    void RegisterSaveData() override;
    SaveData& Data() { return mSaveData; }

    // The advert configuration: the one set by SetConfig, else the shipped asset; null when
    // there is none.
    const BaseAdapterConfig* CurrentConfig();
    // Replaces the configuration before Init (tests).
    void SetConfig(std::unique_ptr<BaseAdapterConfig> config);

    // Creates and configures the adapter once (logged without an advert configuration).
    void Init();
    // Starts the request loop once the adapter is ready; logged without an adapter.
    void UpdateAdThread();
    bool HasAdapter() const { return mAdapter.Get() != nullptr; }
    MediationAdsAdapter* Adapter() const;
    bool IsAdsRemoved() const { return mSaveData.RemoveAds; }
    void PurchaseRemoveAds();
    int32_t GetRewardAdsViewNumber() const { return mSaveData.RewardAdsViewed; }
    bool IsAdEnabled(AdsType type) const;
    void SetUseInterstitialForReward(bool on);
    // Completion hook of every rewarded video.
    virtual void OnRewardAdsViewed(bool result);

    // ---- showing adverts ----
    // Virtual so that a test's advert source can stand behind them.
    void ShowBanner();
    void HideBanner();
    void SetBannerPosition(BannerPosition position);
    virtual bool ShowInterstitial(std::function<void(bool)> callback, const std::string& reason,
                                  const std::string& placement = "");
    virtual bool ShowRewardVideo(std::function<void(bool)> callback, const std::string& location,
                                 const std::string& itemType, const std::string& placement = "",
                                 bool rewardAdOnly = false);
    virtual bool IsRewardAvailable(const std::string& location = "", const std::string& placement = "",
                                   bool rewardAdOnly = false);
    virtual bool IsInterstitialAvailabie(const std::string& placement = "");
    virtual bool IsOfferWallAvailable(const std::string& location = "", const std::string& placement = "");
    void ShowOfferWall(const std::string& location, const std::string& placement);
    void CheckOfferwallReward();
    virtual bool IsFullscreenAdShowing() const;

    // ---- offerwall credits ----
    virtual void HandleOfferwallReward();
    virtual bool IsSafeState() { return true; }
    void onOfferwallRewardCallback(const std::map<std::string, std::string>* credits);
    void onConsumeAllOfferwallReward();
    eng::Routine CRAutoCheckOfferwallReward();

    // The placement maps, placement key to ad id.
    const std::map<std::string, std::string>& BannerPlacements() const { return mBannerAdPlacementConfig; }
    const std::map<std::string, std::string>& InterstitialPlacements() const { return mInterstitialAdPlacementConfig; }
    const std::map<std::string, std::string>& RewardPlacements() const { return mRewardAdPlacementConfig; }
    const std::map<std::string, std::string>& OfferWallPlacements() const { return mOfferWallPlacementConfig; }
    // "k1;v1;k2;v2;..." into a map (a later key wins; an odd last piece is ignored).
    static std::map<std::string, std::string> ParsePlacements(const std::string& text);

protected:
    void OnDestroyed() override;

private:
    eng::Routine CRUpdateAdThread();
    static std::string AdIdFor(const std::map<std::string, std::string>& map, const std::string& placement);

    SaveData mSaveData;
    bool mInited = false;
    bool mAdThreadRequested = false;
    std::unique_ptr<BaseAdapterConfig> mConfig;
    bool mConfigLoaded = false;
    eng::Ref<MediationAdsAdapter> mAdapter;
    std::map<std::string, std::string> mBannerAdPlacementConfig, mInterstitialAdPlacementConfig, mRewardAdPlacementConfig,
        mOfferWallPlacementConfig;
    std::vector<eng::Connection> mAdapterConnections;
};

ENG_JSON_RECORD(AdsManager::SaveData, RemoveAds, RewardAdsViewed, UseInterstitialForReward, TotalOfferwallCreditRewarded)

}  // namespace services
