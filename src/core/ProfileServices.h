#pragma once
// What the profile and the daily tasks ask of the outside services: the analytics events they
// raise, the remote switches they read, and the adverts' removal and the packs the advert-paid
// promotion hands out. The services install theirs at start-up (services::InstallProfileServices);
// until then, or in an engine without services, every event goes nowhere, the switches keep
// their shipped defaults and no pack can be claimed. Per engine, main thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Enums.h"

namespace core {

// The remote configuration's default number of free fighter tries a day.
inline constexpr int64_t kDefaultMaxTrialPerDay = 1;

// The advert-paid pack promotion's remote switches.
struct AdsPackSwitches {
    bool available = false;    // the feature is on (the service sent a price table)
    int32_t availableDay = 0;  // played days before the promotion opens
    int32_t hourLimit = 0;     // how long it runs once opened
};

// A pack the promotion can hand out: its current variant's name and rewards.
struct PromoPack {
    struct Reward {
        std::string name;  // "gold", "diamond", "character", "removeads", "doublegold", ...
        int32_t amount = 0;
    };
    std::string packageName;
    std::vector<Reward> rewards;
};

class ProfileServices {
public:
    virtual ~ProfileServices() = default;

    // ---- analytics ----
    virtual void EarnedCurrency(CurrencyType /*type*/, int32_t /*amount*/, const std::string& /*reason*/) {}
    virtual void SpentCurrency(CurrencyType /*type*/, int32_t /*amount*/, const std::string& /*reason*/) {}
    // A fighter with an unlock price was unlocked.
    virtual void UnlockedFighter(int32_t /*id*/, FighterUnlockReason /*reason*/, const std::string& /*location*/) {}
    // A menu tutorial step was completed or skipped.
    virtual void TutorialStepEnded(int32_t /*step*/, bool /*skipped*/) {}
    // The menu tutorial's last step is behind the player.
    virtual void TutorialCompleted() {}
    // The id of the claimed mission and how many missions were claimed today.
    virtual void ClaimedDailyMission(int32_t /*id*/, int32_t /*claimedToday*/) {}
    virtual void ClaimedDailyReward(int32_t /*day*/, RewardType /*type*/, int32_t /*amount*/) {}
    virtual void ClaimedAdsPack(const std::string& /*packName*/) {}

    // ---- remote switches ----
    virtual int64_t MaxTrialPerDay() const { return kDefaultMaxTrialPerDay; }
    virtual AdsPackSwitches AdsPack() const { return {}; }
    // Videos the promotion asks for the pack; none when the pack is not in the price table.
    virtual std::optional<int32_t> AdsPackPrice(const std::string& /*packName*/) const { return std::nullopt; }

    // ---- adverts and packs ----
    virtual void RemoveAds() {}
    // The pack's current variant when the pack is known, not owned yet and on offer.
    virtual std::optional<PromoPack> UnownedActivePack(const std::string& /*packName*/) const { return std::nullopt; }
    virtual void GrantDoubleGold() {}
    virtual void GrantDoubleDiamond() {}
    // Rebuilds the list of owned packs after a pack was handed out.
    virtual void RefreshOwnedPacks() {}

    // The installed services, or the defaults above.
    static ProfileServices& Current();
    // Null restores the defaults.
    static void Install(std::shared_ptr<ProfileServices> services);
};

}  // namespace core
