#pragma once
// The game's purchase layer and owner of the "gameiap" save module: the double-gold and
// double-diamond rewards, the first-purchase bonus, the purchase count, and the list of packs the
// player owns. It installs itself as the source of reward doubling.
//
// No store is wired into this build: the active pack catalogue starts empty.
#include <cstdint>
#include <mutex>
#include <string>

#include "engine/core/Json.h"
#include "framework/ISaveData.h"
#include "framework/SingletonMono.h"
#include "services/IAPPackages.h"

namespace services {

class GameIAP : public framework::SingletonMono<GameIAP>, public framework::ISaveData {
public:
    static constexpr const char* SaveKey = "gameiap";

    struct SaveData {
        bool FirstPurchaseBonus = true;
        bool DoubleGold = false;
        bool DoubleDiamond = false;
        int32_t PurchaseTime = 0;
    };

    // Active packs by group name, in catalogue order.
    eng::JsonMap<std::string, ActivePackageInfo> ActivePackages;
    // For every active pack, whether the player owns it (rebuilt by UpdateOwnedPack).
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

    // Rebuilds IAPPackOwnedList: a non-consumable pack is owned when every reward of its current
    // package has been claimed.
    void UpdateOwnedPack();
    bool IsRewardClaimed(const std::string& rewardName, int32_t rewardValue) const;

protected:
    void OnAwake() override;
    eng::Routine CRDelayedOwnedPack();

private:
    SaveData mSaveData;
    std::mutex mPackagesLock;
};

ENG_JSON_RECORD(GameIAP::SaveData, FirstPurchaseBonus, DoubleGold, DoubleDiamond, PurchaseTime)

}  // namespace services
