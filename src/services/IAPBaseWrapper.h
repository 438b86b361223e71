#pragma once
// The billing wrapper contract between the purchase manager and a store. A wrapper starts
// purchases by store identifier, answers what the player owns, validates receipts and reports
// results through its listener, on whatever thread the store delivers them; the manager's
// handlers only hand the results to the main thread.
//
// StorePackageWrapper sits over the game's local store (LocalStore); AltStoreWrapper reaches no
// store at all.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace services {

class IAPManager;
class LocalStore;

// A product as the store presents it: its identifier, localised price and currency code, and
// whether the player holds a receipt for it.
struct StoreProduct {
    std::string id;
    std::string title;
    double price = 0;
    std::string currency;
    bool hasReceipt = false;
};

class IAPBaseWrapper : public eng::Component {
public:
    // Set once by the manager before Init; called from any thread.
    struct Listener {
        std::function<void()> onPackRefreshed;
        std::function<void(const std::string& storeId, const std::string& receipt, bool validated)> onSucceeded;
        std::function<void(const std::string& message)> onFailed;
        // After a restore request: every restored transaction has been reported before this.
        std::function<void(bool ok, const std::string& message)> onRestoreFinished;
    };
    void SetListener(Listener listener) { mListener = std::move(listener); }

    virtual void Init(IAPManager* manager);
    // The argument is a store identifier; "restore" asks the store to restore earlier purchases.
    virtual void PurchaseItem(const std::string& storeId);
    virtual bool IsBoughtPackage(const std::string& productID);
    virtual std::optional<StoreProduct> GetProductInfo(const std::string& productID);
    // Whether the receipt is one the store issued for this product on this device.
    virtual bool ValidateReceipt(const std::string& storeId, const std::string& receipt);

    // Raise the listener's events (any thread).
    void PurchaseSucceeded(const std::string& storeId, const std::string& receipt, bool validated);
    void PurchaseFailed(const std::string& message);
    void PackRefreshed();
    void RestoreFinished(bool ok, const std::string& message);

protected:
    eng::Ref<IAPManager> mManager;
    Listener mListener;
};

class AltStoreWrapper : public IAPBaseWrapper {};

class StorePackageWrapper : public IAPBaseWrapper {
public:
    StorePackageWrapper();
    ~StorePackageWrapper() override;

    void Init(IAPManager* manager) override;
    void PurchaseItem(const std::string& storeId) override;
    bool IsBoughtPackage(const std::string& productID) override;
    std::optional<StoreProduct> GetProductInfo(const std::string& productID) override;
    bool ValidateReceipt(const std::string& storeId, const std::string& receipt) override;

    LocalStore* System() const { return mSystem.get(); }

private:
    // Waits (checking at once, then every real second) for the store to finish initialising,
    // then passes every product's price to the manager and raises the refresh.
    eng::Routine CRWaitForProductUpdate();

    std::unique_ptr<LocalStore> mSystem;
};

}  // namespace services
