/*
 * Builds lookup tables from the pack catalogue and carries each purchase from the request to the
 * granted rewards. BuildTables must run before a pack can be bought or found, and OnStart connects
 * the billing wrapper afterwards. A purchase goes out through PurchaseItem. Its answer returns
 * through the wrapper's listener, the dispatcher and a short routine to the Handle methods, which
 * grant, save and answer the caller. One pending flag, one callback and one location string are
 * shared by all of these steps, so a single purchase or restore can wait at a time.
 */
#include "services/IAPManager.h"

#include <algorithm>

#include "core/FrameworkGlobalConfig.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "framework/CanvasManager.h"
#include "framework/MainThreadDispatcher.h"
#include "framework/SaveGameManager.h"
#include "services/TrackingManager.h"

namespace services {

namespace {

// Kept in a slot of the running engine instead of in the manager, so subscribing needs no manager
// instance.
struct IAPEvents {
    eng::Signal<> refreshed;
};

// Gives one part more than there are separators and keeps empty parts: "a.b" gives 2, "a..b" gives
// 3, and an empty string gives one empty part. BuildTables relies on these counts.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t at = s.find(sep, start);
        parts.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return parts;
}

// The store's answers, started by the dispatcher on the main thread; each waits one more frame.
eng::Routine CROnPurchaseSucceededEvent(std::string packageId, std::string receipt, bool validated) {
    // The strings are taken by value because the routine resumes after the caller's references are
    // gone. The manager is looked up only after the wait, as it may have been destroyed meanwhile.
    co_await eng::NextFrame{};
    if (IAPManager* manager = IAPManager::I()) manager->HandlePurchaseSucceeded(packageId, receipt, validated);
}

eng::Routine CROnPurchaseFailedEvent(std::string message) {
    co_await eng::NextFrame{};
    if (IAPManager* manager = IAPManager::I()) manager->HandlePurchaseFailed(message);
}

eng::Routine CROnRestoreFinished(bool ok, std::string message) {
    co_await eng::NextFrame{};
    if (IAPManager* manager = IAPManager::I()) manager->HandleRestoreFinished(ok, message);
}

}  // namespace

eng::Signal<>& IAPManager::EventOnIAPPackRefreshed() { return eng::Runtime::Current().Slot<IAPEvents>().refreshed; }

void IAPManager::OnAwake() {
    framework::ManualSingletonMono<IAPManager>::OnAwake();
    // With an invalid type mBillingSystem stays null. The tables are still built, so lookups work,
    // but OnStart connects nothing and RestorePurchase returns false.
    switch (BillingSystemType) {
        case eBillingSystem::StorePackage: mBillingSystem = Owner().Add<StorePackageWrapper>(); break;
        case eBillingSystem::AltStore: mBillingSystem = Owner().Add<AltStoreWrapper>(); break;
        default: eng::Log::Error("IAPManager invalid iap system "); break;
    }
    std::string path = CataloguePath;
    if (path.empty())
        if (eng::Ref<core::FrameworkGlobalConfig> config = core::FrameworkGlobalConfig::Load()) path = config->IAPConfig();
    if (!path.empty()) mCatalogue = IAPPackagesCustom::Load(path);
    BuildTables();
    framework::MainThreadDispatcher::Resolve();

    // The analytics find a bought pack's price and kind through the catalogue.
    if (TrackingManager* tracking = eng::FindFirstActive<TrackingManager>()) {
        // The lookup stays with the tracking manager and may be called after this object is gone,
        // hence the Ref and the null check. A second try reads the untouched catalogue copy
        // instead of the copy whose price follows the store.
        eng::Ref<IAPManager> self(this);
        tracking->SetPackageLookup([self](const std::string& packageId, bool secondTry) -> std::optional<StorePackInfo> {
            IAPManager* manager = self.Get();
            PackagePtr pack = manager ? manager->PackageIdentifierToPackageInfo(packageId, secondTry) : nullptr;
            if (!pack) return std::nullopt;
            return StorePackInfo{pack->StoreId(), pack->Price, pack->Currency, ProductTypeName(pack->Type)};
        });
    }
}

void IAPManager::BuildTables() {
    // Cleared before the catalogue check, so a missing catalogue leaves empty tables and no stale
    // entries.
    mDefaultPackages.Clear();
    mCurrentPackages.Clear();
    mPackageIdToPackageNameMapping.Clear();
    mPackageIdToGroupPackageNameMapping.Clear();
    mActivePackages.Clear();
    if (!mCatalogue) return;
    const std::vector<PackagePtr>& data = mCatalogue->CurrentData();
    size_t smallest = 999;
    size_t largest = 0;
    bool any = false;
    for (const PackagePtr& record : data) {
        // Set before cloning so that both copies start with the same text. The copies are separate
        // records, which lets UpdatePrice change one and leave the other at the catalogue's price.
        record->DisplayPrice = FormatDisplayPrice(record->Price, record->Currency);
        mDefaultPackages.Set(record->PackageName, record->Clone());
        mCurrentPackages.Set(record->PackageName, record->Clone());
        mPackageIdToPackageNameMapping.Set(record->StoreId(), record->PackageName);
        const size_t parts = Split(record->StoreId(), '.').size();
        smallest = std::min(smallest, parts);
        largest = std::max(largest, parts);
        any = true;
    }
    if (!any) return;
    // When all identifiers have equally many parts there are no variants. Raising the limit above
    // every count makes each record its own group in the loop below.
    if (smallest == largest) ++largest;

    // Variants share a group when their identifiers extend the default variant's by one part.
    eng::JsonMap<std::string, std::vector<PackagePtr>> groups;
    for (const PackagePtr& record : data) {
        const std::vector<std::string> parts = Split(record->StoreId(), '.');
        std::string key = record->StoreId();
        // Only the longest identifiers count as variants, and their group key is at most the first
        // four parts. With lengths 4 and 5, "com.studio.game.starter.sale" gets the key
        // "com.studio.game.starter", while the four-part identifier keeps itself as key and
        // becomes the default variant.
        if (parts.size() >= largest) {
            key = parts[0];
            for (size_t i = 1; i < 4 && i < parts.size(); ++i) key += "." + parts[i];
        }
        // The group holds the same object as mCurrentPackages, so a price set by UpdatePrice also
        // shows through CurrentPackage.
        groups[key].push_back(mCurrentPackages.Get(record->PackageName));
        const std::string* groupName = mPackageIdToPackageNameMapping.Find(key);
        if (!groupName) {
            eng::Log::Error("[IAPManager] {} belongs to group {}, which is no product of the catalogue", record->StoreId(), key);
            continue;
        }
        mPackageIdToGroupPackageNameMapping.Set(record->StoreId(), *groupName);
    }
    for (const auto& [key, list] : groups) {
        const std::string* groupName = mPackageIdToPackageNameMapping.Find(key);
        // A group without a default variant has no pack name to be filed under, so it is left out
        // and PurchaseItem cannot find it.
        if (!groupName) continue;
        ActivePackageInfo group;
        group.SetPackageList(key, list);
        mActivePackages.Set(*groupName, std::move(group));
    }
}

void IAPManager::OnStart() {
    IAPBaseWrapper* wrapper = mBillingSystem.Get();
    if (!wrapper) return;
    IAPBaseWrapper::Listener listener;
    // Any thread: only hand the answer to the main thread.
    listener.onSucceeded = [](const std::string& id, const std::string& receipt, bool validated) {
        // The routine's parameters copy the strings here, on the store's thread, before the
        // references end. The listeners capture nothing, so they may outlive the manager.
        framework::MainThreadDispatcher::Enqueue(CROnPurchaseSucceededEvent(id, receipt, validated));
    };
    listener.onFailed = [](const std::string& message) {
        framework::MainThreadDispatcher::Enqueue(CROnPurchaseFailedEvent(message));
    };
    listener.onRestoreFinished = [](bool ok, const std::string& message) {
        framework::MainThreadDispatcher::Enqueue(CROnRestoreFinished(ok, message));
    };
    listener.onPackRefreshed = [] {
        // A plain function is queued here, so a refresh does not wait the additional frame that
        // the purchase answers do.
        framework::MainThreadDispatcher::Enqueue([] {
            if (IAPManager* manager = IAPManager::I()) manager->OnIAPPackRefreshed();
        });
    };
    // The listener goes in before Init so that an answer given during Init is not dropped.
    wrapper->SetListener(std::move(listener));
    wrapper->Init(this);
}

void IAPManager::OnDestroyed() {
    // The ticket is above zero once an overlay has been shown. The overlay is hidden here because
    // the routine that would hide it belongs to this object.
    if (mLoadingTicket && _ShowSimpleLoadingScreen) framework::CanvasManager::ShowSystemLoadingPopup(false);
    framework::ManualSingletonMono<IAPManager>::OnDestroyed();
}

PackagePtr IAPManager::CurrentPackage(const std::string& packName) const {
    const ActivePackageInfo* group = mActivePackages.Find(packName);
    return group ? group->CurrentActivePackage() : nullptr;
}

// ---- purchases ----

void IAPManager::PurchaseItem(const std::string& packageName, CallbackDelegate callback, const std::string& purchaseLocation) {
    // With a purchase pending since second 100, a new one at second 130 is refused (30 < 60),
    // while one at second 160 gets through and retires the old one below.
    if (mRestoring || (mPending && eng::Time::RealTime() - mPendingSince < kPendingExpirySeconds)) {
        eng::Log::Warn("[IAPManager] {} refused: another purchase waits for the store", packageName);
        if (callback) callback(false, BusyMessage);
        return;
    }
    if (mPending) {
        eng::Log::Warn("[IAPManager] The store never answered the last purchase; it no longer blocks");
        // The old caller is answered before mCallback is overwritten; otherwise it would never
        // hear back.
        AnswerPending(false, "The store did not answer");
    }
    const ActivePackageInfo* group = mActivePackages.Find(packageName);
    if (!group || !group->CurrentActivePackage()) {
        eng::Log::Error("[IAPManager] No pack named \"{}\"", packageName);
        if (callback) callback(false, "Unknown pack " + packageName);
        return;
    }
    mCallback = std::move(callback);
    mPurchaseLocation = purchaseLocation;
    IAPBaseWrapper* wrapper = mBillingSystem.Get();
    if (!wrapper) return;
    // From here on the store identifier of the variant offered now is used, not the group name the
    // caller gave.
    const std::string storeId = group->CurrentActivePackage()->StoreId();
    mPending = true;
    mPendingSince = eng::Time::RealTime();
    wrapper->PurchaseItem(storeId);
    if (TrackingManager* tracking = eng::FindFirstActive<TrackingManager>()) tracking->TrackIAPClick(storeId, purchaseLocation);
    if (_ShowSimpleLoadingScreen) {
        framework::CanvasManager::ShowSystemLoadingPopup(true);
        // Raised before the routine starts, because the routine remembers the number it finds. If
        // purchase 1 shows the overlay at second 0 and purchase 2 at second 5, the first timer
        // wakes at second 7, sees ticket 2 instead of 1 and leaves the overlay up until second 12.
        ++mLoadingTicket;
        StartRoutine(CRAutohideLoading());
    }
}

eng::Routine IAPManager::CRAutohideLoading() {
    const uint64_t ticket = mLoadingTicket;
    // Hiding the overlay does not end the purchase: mPending stays set, so a new request is still
    // refused until the store answers or the expiry time has passed.
    co_await eng::WaitRealSeconds{kLoadingAutoHideSeconds};
    if (_ShowSimpleLoadingScreen && ticket == mLoadingTicket) framework::CanvasManager::ShowSystemLoadingPopup(false);
}

void IAPManager::AnswerPending(bool success, const std::string& text) {
    // The flag is cleared and the callback moved out before the call, so the callback may itself
    // start a new purchase without being refused or having its own callback erased.
    mPending = false;
    CallbackDelegate callback = std::move(mCallback);
    mCallback = nullptr;
    if (callback) callback(success, text);
}

bool IAPManager::RestorePurchase(RestoreCallback callback) {
    IAPBaseWrapper* wrapper = mBillingSystem.Get();
    if (!wrapper) return false;
    // True is returned even when busy, because the callback has been answered; false is kept for
    // the missing wrapper.
    if (mRestoring || mPending) {
        if (callback) callback(false, BusyMessage);
        return true;
    }
    // What the store already reports bought comes back at once.
    for (const auto& [name, pack] : mCurrentPackages)
        if (wrapper->IsBoughtPackage(pack->StoreId()))
            for (const auto& reward : pack->Rewards) RestoreReward(reward->Name, reward->Amount);
    // This word makes OnPurchaseSucceededEvent grant through RestoreReward and makes CanTrackIAP
    // refuse, so restored packs are not reported as sales.
    mPurchaseLocation = "restore";
    mRestoring = true;
    mRestoreCallback = std::move(callback);
    wrapper->PurchaseItem("restore");
    return true;
}

bool IAPManager::IsBoughtPackage(const std::string& productID) const {
    IAPBaseWrapper* wrapper = mBillingSystem.Get();
    return wrapper && wrapper->IsBoughtPackage(productID);
}

void IAPManager::UpdatePrice(const std::string& identifier, double newPrice, const std::string& newCurrency) {
    // Changes the working copy in place, so everyone holding that pack sees the new price. An
    // unknown identifier is ignored.
    PackagePtr pack = PackageIdentifierToPackageInfo(identifier, false);
    if (!pack) return;
    pack->Currency = newCurrency;
    pack->Price = newPrice;
    pack->DisplayPrice = FormatDisplayPrice(newPrice, newCurrency);
}

// ---- lookups ----

PackagePtr IAPManager::PackageIdentifierToPackageInfo(const std::string& id, bool defaultPackage) const {
    const std::string* name = mPackageIdToPackageNameMapping.Find(id);
    if (!name) return nullptr;
    return (defaultPackage ? mDefaultPackages : mCurrentPackages).Get(*name, nullptr);
}

const ActivePackageInfo* IAPManager::PackageIdentifierToActivePackage(const std::string& id) const {
    // Every variant's identifier leads to the same group. The pointer refers into mActivePackages,
    // which BuildTables clears.
    const std::string* group = mPackageIdToGroupPackageNameMapping.Find(id);
    return group ? mActivePackages.Find(*group) : nullptr;
}

std::string IAPManager::PackageIdentifierToGroupName(const std::string& id) const {
    return mPackageIdToGroupPackageNameMapping.Get(id, "");
}

void IAPManager::SetActivePackages(const std::vector<std::string>& newList) {
    for (const std::string& id : newList)
        for (auto& [name, group] : mActivePackages)
            if (id.find(name) != std::string::npos) {
                group.SetActivePackage(id);
                break;
            }
    // Emitted directly instead of through OnIAPPackRefreshed, so listeners hear of it with any
    // billing system.
    EventOnIAPPackRefreshed().Emit();
}

void IAPManager::RestoreReward(const std::string& rewardName, int32_t rewardAmount) {
    if (CanRestoreReward(rewardName)) HandleReward(rewardName, rewardAmount);
}

// ---- results ----

void IAPManager::HandlePurchaseSucceeded(const std::string& packageId, const std::string& receipt, bool validated) {
    IAPBaseWrapper* wrapper = mBillingSystem.Get();
    // This check comes before the overridable event, so a subclass hook sees only receipts the
    // wrapper accepted. The validated flag plays no part here and is merely passed on to tracking.
    if (!wrapper || !wrapper->ValidateReceipt(packageId, receipt)) {
        // Nothing is granted for an answer the store cannot vouch for.
        if (_ShowSimpleLoadingScreen) framework::CanvasManager::ShowSystemLoadingPopup(false);
        eng::Log::Error("[IAPManager] The receipt of {} did not validate; nothing is granted", packageId);
        if (mPending) AnswerPending(false, InvalidReceiptMessage);
        return;
    }
    OnPurchaseSucceededEvent(packageId, receipt, validated);
}

void IAPManager::HandlePurchaseFailed(const std::string& message) { OnPurchaseFailedEvent(message); }

void IAPManager::HandleRestoreFinished(bool ok, const std::string& message) {
    // An answer without a running restore is dropped, so a repeated one cannot save or call back
    // twice.
    if (!mRestoring) return;
    mRestoring = false;
    // RestorePurchase grants rewards at once without saving; this save covers them.
    if (ok) framework::SaveGameManager::I().Save(true, true, true);
    else eng::Log::Error("[IAPManager] Restore failed: {}", message);
    RestoreCallback callback = std::move(mRestoreCallback);
    mRestoreCallback = nullptr;
    if (callback) callback(ok, message);
    OnIAPPackRefreshed();
}

bool IAPManager::CanTrackIAP() const {
    // "launch" is the value before the first request, so a purchase the store delivers unasked at
    // startup is granted but not tracked.
    return !mPurchaseLocation.empty() && mPurchaseLocation != "unknown" && mPurchaseLocation != "restore" &&
           mPurchaseLocation != "launch";
}

void IAPManager::OnPurchaseSucceededEvent(const std::string& packageId, const std::string& receipt, bool validated) {
    if (_ShowSimpleLoadingScreen) framework::CanvasManager::ShowSystemLoadingPopup(false);
    if (mPurchaseLocation.empty()) mPurchaseLocation = "unknown";
    PackagePtr pack = PackageIdentifierToPackageInfo(packageId, false);
    mLastPackId = "unknown";
    if (!pack) {
        eng::Log::Error("[IAPManager] The store delivered {}, which the catalogue does not know", packageId);
        if (mPending) AnswerPending(false, UnknownPackageMessage);
        OnIAPPackRefreshed();
        return;
    }
    mLastPackId = packageId;
    // Read once before the loop, as the reward hooks may run game code.
    const bool restoring = mPurchaseLocation == "restore";
    for (const auto& reward : pack->Rewards) {
        if (restoring) RestoreReward(reward->Name, reward->Amount);
        else HandleReward(reward->Name, reward->Amount);
    }
    // Saved before the callback and tracking run, so the rewards are handed to the save first.
    framework::SaveGameManager::I().Save(true, true, true);
    // The caller gets the group name, not the variant's: a sale variant of "starter" answers
    // "starter".
    if (mPending) AnswerPending(true, PackageIdentifierToGroupName(packageId));
    if (CanTrackIAP()) TrackPurchase(packageId, receipt, validated, mPurchaseLocation);
    OnIAPPackRefreshed();
}

void IAPManager::TrackPurchase(const std::string& packageId, const std::string& receipt, bool validated,
                               const std::string& location) {
    if (TrackingManager* tracking = eng::FindFirstActive<TrackingManager>())
        tracking->TrackIAPPurchase(packageId, receipt, validated, location);
}

void IAPManager::OnPurchaseFailedEvent(const std::string& message) {
    if (_ShowSimpleLoadingScreen) framework::CanvasManager::ShowSystemLoadingPopup(false);
    eng::Log::Error("Error {}", message);
    if (mPending) AnswerPending(false, message);
}

void IAPManager::OnIAPPackRefreshed() {
    // The cast also fails for a null wrapper, so the signal is raised only with
    // StorePackageWrapper.
    if (dynamic_cast<StorePackageWrapper*>(mBillingSystem.Get())) EventOnIAPPackRefreshed().Emit();
}

void IAPManager::HandleReward(const std::string& rewardName, int32_t /*rewardAmount*/) {
    eng::Log::Warn("[IAPManager] Need to override ({})", rewardName);
}

// Until a subclass overrides this, RestoreReward grants nothing.
bool IAPManager::CanRestoreReward(const std::string& /*rewardName*/) const { return false; }

// ---- the wrappers ----

void IAPBaseWrapper::Init(IAPManager* manager) { mManager = eng::Ref<IAPManager>(manager); }
void IAPBaseWrapper::PurchaseItem(const std::string& /*storeId*/) {}
bool IAPBaseWrapper::IsBoughtPackage(const std::string& /*productID*/) { return false; }
std::optional<StoreProduct> IAPBaseWrapper::GetProductInfo(const std::string& /*productID*/) { return std::nullopt; }
// Rejecting by default means a wrapper that does not override this gets no purchase granted by
// HandlePurchaseSucceeded.
bool IAPBaseWrapper::ValidateReceipt(const std::string& /*storeId*/, const std::string& /*receipt*/) { return false; }

// Wrappers report through these four methods. An empty listener function is skipped, so a report
// made before SetListener is dropped.
void IAPBaseWrapper::PurchaseSucceeded(const std::string& storeId, const std::string& receipt, bool validated) {
    if (mListener.onSucceeded) mListener.onSucceeded(storeId, receipt, validated);
}
void IAPBaseWrapper::PurchaseFailed(const std::string& message) {
    if (mListener.onFailed) mListener.onFailed(message);
}
void IAPBaseWrapper::PackRefreshed() {
    if (mListener.onPackRefreshed) mListener.onPackRefreshed();
}
void IAPBaseWrapper::RestoreFinished(bool ok, const std::string& message) {
    if (mListener.onRestoreFinished) mListener.onRestoreFinished(ok, message);
}

}  // namespace services
