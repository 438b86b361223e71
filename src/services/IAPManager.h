#pragma once
// The framework's purchase manager. It turns the pack catalogue into lookup tables, groups the
// store variants of a pack under one pack name, starts purchases through the billing wrapper and
// handles the results on the main thread (the store may deliver them on its own thread): the
// receipt is validated through the store, the pack's rewards go through the HandleReward hook,
// the profile is saved, the caller's callback answered, the purchase tracked and the packs'
// refresh announced. It also restores earlier purchases and keeps the shown prices in step with
// the store's localised prices.
//
// The game's subclass GameIAP is the object in the boot scene; IAPManager::I() and GameIAP::I()
// reach the same object. IAPManager::I() is null until it is created.
//
//   services::IAPManager::I()->PurchaseItem("starterpack", [](bool ok, const std::string& nameOrMessage) {
//       ...  // main thread; ok: the pack's name, else why it failed ("busy", "Purchase cancelled")
//   }, Identifier);
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Signal.h"
#include "framework/ManualSingletonMono.h"
#include "services/IAPBaseWrapper.h"
#include "services/IAPPackages.h"

namespace services {

class IAPManager : public framework::ManualSingletonMono<IAPManager> {
public:
    using CallbackDelegate = std::function<void(bool success, const std::string& packageName)>;
    using RestoreCallback = std::function<void(bool ok, const std::string& message)>;

    // The overlay shown while a purchase waits is hidden after this many real seconds at most.
    static constexpr double kLoadingAutoHideSeconds = 7;
    // A purchase the store has not answered for this long no longer blocks a new one.
    static constexpr double kPendingExpirySeconds = 60;
    static constexpr const char* BusyMessage = "busy";
    static constexpr const char* UnknownPackageMessage = "unknow package id";
    static constexpr const char* InvalidReceiptMessage = "The store's receipt did not validate";

    // Per engine: raised when prices or owned packs may have changed (main thread).
    static eng::Signal<>& EventOnIAPPackRefreshed();

    // ---- scene settings ----
    // The catalogue's asset path (the framework configuration's pack configuration when empty).
    std::string CataloguePath;
    eBillingSystem BillingSystemType = eBillingSystem::StorePackage;
    bool _ShowSimpleLoadingScreen = true;

    // ---- catalogue ----
    const IAPPackages* PackageConfig() const { return mCatalogue.Get(); }
    // Group name (the pack name of the group's default variant) to group, in catalogue order.
    const eng::JsonMap<std::string, ActivePackageInfo>& ActivePackages() const { return mActivePackages; }
    // The group's current variant, or null for a name that is not a group.
    PackagePtr CurrentPackage(const std::string& packName) const;
    const std::string& LastIAPPack() const { return mLastPackId; }
    const std::string& PurchaseLocation() const { return mPurchaseLocation; }
    IAPBaseWrapper* BillingSystem() const { return mBillingSystem.Get(); }

    // ---- purchases ----
    // Starts the purchase of the group named packageName. Refused (callback: false, "busy") while
    // another purchase waits for the store; an unknown name answers false with a message.
    virtual void PurchaseItem(const std::string& packageName, CallbackDelegate callback, const std::string& purchaseLocation);
    bool IsPurchasePending() const { return mPending; }
    // Grants again what can be restored of every pack the store reports bought, then asks the
    // store to restore; restored transactions grant only restorable rewards. The callback answers
    // once the store has answered. False (and no callback) without a billing wrapper.
    bool RestorePurchase(RestoreCallback callback = nullptr);
    bool IsRestoring() const { return mRestoring; }
    bool IsBoughtPackage(const std::string& productID) const;
    // The store's price for a store identifier (the working copy's price and display price).
    void UpdatePrice(const std::string& identifier, double newPrice, const std::string& newCurrency);

    // ---- lookups ----
    PackagePtr PackageIdentifierToPackageInfo(const std::string& id, bool defaultPackage) const;
    const ActivePackageInfo* PackageIdentifierToActivePackage(const std::string& id) const;
    // Group name of a store identifier ("" when unknown).
    std::string PackageIdentifierToGroupName(const std::string& id) const;

    virtual void SetActivePackages(const std::vector<std::string>& newList);
    void RestoreReward(const std::string& rewardName, int32_t rewardAmount);

    // ---- results (main thread; the wrapper's listener hands them over) ----
    // What the dispatcher runs one frame after the store's answer arrived.
    void HandlePurchaseSucceeded(const std::string& packageId, const std::string& receipt, bool validated);
    void HandlePurchaseFailed(const std::string& message);
    void HandleRestoreFinished(bool ok, const std::string& message);

protected:
    void OnAwake() override;
    void OnStart() override;
    void OnDestroyed() override;

    // ---- hooks ----
    virtual void OnIAPPackRefreshed();
    virtual void OnPurchaseSucceededEvent(const std::string& packageId, const std::string& receipt, bool validated);
    virtual void TrackPurchase(const std::string& packageId, const std::string& receipt, bool validated,
                               const std::string& location);
    virtual void OnPurchaseFailedEvent(const std::string& message);
    virtual void HandleReward(const std::string& rewardName, int32_t rewardAmount);
    virtual bool CanRestoreReward(const std::string& rewardName) const;
    bool CanTrackIAP() const;
    // Answers and clears the pending purchase's callback.
    void AnswerPending(bool success, const std::string& text);

    eng::Routine CRAutohideLoading();

    std::mutex mPackagesLock;  // held while the owned packs are rebuilt from the working copies
    eng::Ref<IAPBaseWrapper> mBillingSystem;
    CallbackDelegate mCallback;
    RestoreCallback mRestoreCallback;
    bool mPending = false;
    bool mRestoring = false;
    double mPendingSince = 0;
    std::string mPurchaseLocation = "launch";
    eng::JsonMap<std::string, std::string> mPackageIdToPackageNameMapping;
    eng::JsonMap<std::string, std::string> mPackageIdToGroupPackageNameMapping;
    eng::JsonMap<std::string, PackagePtr> mDefaultPackages;
    eng::JsonMap<std::string, PackagePtr> mCurrentPackages;
    eng::JsonMap<std::string, ActivePackageInfo> mActivePackages;
    std::string mLastPackId = "unknown";

private:
    void BuildTables();
    eng::Ref<IAPPackages> mCatalogue;
    uint64_t mLoadingTicket = 0;
};

}  // namespace services
