#pragma once
// The game's purchase manager (over the framework's IAPManager) and owner of the "gameiap" save
// module: the game's pack and reward names, what each reward grants, the packs the player owns,
// the doubled currency of a first gold or diamond purchase, the percent-off figures and the price
// before the discount. It installs itself as the source of reward doubling.
//
// GameIAP::I() finds (or makes) the boot scene's object; IAPManager::I() is the same object.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Json.h"
#include "framework/ISaveData.h"
#include "framework/SingletonMono.h"
#include "services/IAPManager.h"
#include "services/IAPPackages.h"

namespace services {

class GameIAP : public IAPManager, public framework::ISaveData {
public:
    static constexpr const char* SaveKey = "gameiap";

    // ---- pack names ----
    static constexpr const char* GodPack = "godpack";
    static constexpr const char* StarterPack = "starterpack";
    static constexpr const char* CommonPack = "commonpack";
    static constexpr const char* GoldenPack = "goldenpack";
    static constexpr const char* SuperPack = "superpack";
    static constexpr const char* GalaxyPack = "galaxypack";
    static constexpr const char* GuardianPack = "guardianpack";
    static constexpr const char* DarkCityPack = "darkcitypack";
    static constexpr const char* OutcastPack = "outcastpack";
    static constexpr const char* UniversalPack = "universalpack";
    static constexpr const char* ShadowPack = "shadowpack";
    static constexpr const char* GoldPack01 = "goldpack1";
    static constexpr const char* GoldPack02 = "goldpack2";
    static constexpr const char* DiamondPack01 = "diamondpack1";
    static constexpr const char* DiamondPack02 = "diamondpack2";
    static constexpr const char* RemoveAdsPack = "removeads";
    static constexpr const char* RemoveAdsPack2 = "removeads2";
    static constexpr const char* BoosterPack = "boosterpack";
    static constexpr const char* x2GoldPack = "x2gold";
    static constexpr const char* x2DiamondPack = "x2diamond";
    static constexpr const char* FirstPurchasePack = "1st";

    // ---- reward names ----
    static constexpr const char* Reward_Universal = "universalpack";
    static constexpr const char* Reward_Character = "character";
    static constexpr const char* Reward_RemoveAds = "removeads";
    static constexpr const char* Reward_BoosterPack = "boosterpack";
    static constexpr const char* Reward_Gold = "gold";
    static constexpr const char* Reward_Diamond = "diamond";
    static constexpr const char* Reward_SingleFighter = "singlefighter";
    static constexpr const char* Reward_DoubleGold = "doublegold";
    static constexpr const char* Reward_DoubleDiamond = "doublediamond";

    struct SaveData {
        bool FirstPurchaseBonus = true;
        bool DoubleGold = false;
        bool DoubleDiamond = false;
        int32_t PurchaseTime = 0;
    };

    static GameIAP* I() { return framework::SingletonMono<GameIAP>::I(); }
    static bool IsInstanceValid() { return framework::SingletonMono<GameIAP>::IsInstanceValid(); }

    // Whether the purchase being granted doubles its gold and diamonds.
    bool DoubleCurrency = false;
    // Single-fighter packs by fighter id (nothing fills them yet).
    eng::JsonMap<int32_t, ActivePackageInfo> SingleCharPacks;
    eng::JsonMap<int32_t, ActivePackageInfo> OfferSingleCharPacks;
    // For every pack group, whether the player owns it (rebuilt by UpdateOwnedPack).
    eng::JsonMap<std::string, bool> IAPPackOwnedList;

    // ---- save module ----
    eng::Json GetData() override;
    bool SetData(const std::string& data) override;
    void OnAllDataLoaded() override {}
    void RegisterSaveData() override;
    SaveData& Data() { return mSaveData; }

    bool IsDoubleGold() const { return mSaveData.DoubleGold; }
    bool IsDoubleDiamond() const { return mSaveData.DoubleDiamond; }
    bool FirstPurchaseBonus() const { return mSaveData.FirstPurchaseBonus; }
    void ExternalPurchaseDoubleGold();
    void ExternalPurchaseDoubleDiamond();

    // A non-consumable pack is owned when every reward of its current variant has been claimed.
    void UpdateOwnedPack();
    // Whether the pack is owned (a pack missing from the list is not).
    bool IsPackOwned(const std::string& packName) const { return IAPPackOwnedList.Get(packName, false); }
    bool IsRewardClaimed(const std::string& rewardName, int32_t rewardValue) const;

    const ActivePackageInfo* GetSingleCharPack(int32_t id) const { return SingleCharPacks.Find(id); }
    const ActivePackageInfo* GetOfferSingleCharPack(int32_t id) const { return OfferSingleCharPacks.Find(id); }

    // The pack's percent off (0 when it has none); the advert-pack table replaces the default one.
    int32_t GetPackPercentOff(const std::string& packName);
    void UseAdsPackPercentOff();
    // The price before the discount, shown crossed out: 4.99 at 50 percent is 9.98.
    float GetFakePrice(const std::string& packName);

    bool CanRestoreReward(const std::string& rewardName) const override;

protected:
    void OnAwake() override;
    eng::Routine CRDelayedOwnedPack();

    void OnIAPPackRefreshed() override;
    void OnPurchaseSucceededEvent(const std::string& packageId, const std::string& receipt, bool validated) override;
    void TrackPurchase(const std::string& packageId, const std::string& receipt, bool validated,
                       const std::string& location) override;
    void HandleReward(const std::string& rewardName, int32_t rewardAmount) override;

private:
    SaveData mSaveData;
    std::optional<eng::JsonMap<std::string, int32_t>> mPackPercentOff;
    // Whether the group being granted was owned before this purchase.
    bool mOwnedBeforePurchase = false;
};

ENG_JSON_RECORD(GameIAP::SaveData, FirstPurchaseBonus, DoubleGold, DoubleDiamond, PurchaseTime)

}  // namespace services
