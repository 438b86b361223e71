/*
 * Connects the purchase manager to a LocalStore. Init gathers the product ids and files the store
 * needs, wraps the listener's callbacks and starts the store, while a routine waits for its
 * product list and passes the prices to the manager. The remaining methods forward to the store
 * and answer false, nothing or no action before Init has created it.
 */
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "framework/Utility.h"
#include "services/IAPBaseWrapper.h"
#include "services/IAPManager.h"
#include "services/LocalStore.h"

namespace services {

StorePackageWrapper::StorePackageWrapper() = default;
StorePackageWrapper::~StorePackageWrapper() = default;

void StorePackageWrapper::Init(IAPManager* manager) {
    IAPBaseWrapper::Init(manager);
    LocalStore::Config config;
    // Without a manager or a catalogue the id lists stay empty and the store is still started.
    if (const IAPPackages* catalogue = manager ? manager->PackageConfig() : nullptr)
        for (const PackagePtr& record : catalogue->CurrentData()) {
            config.productIds.push_back(record->StoreId());
            if (record->Type == eProductType::NonConsumable) config.nonConsumableIds.push_back(record->StoreId());
        }
    config.productsText = eng::Assets::ReadFile(LocalStore::ProductsAsset).value_or("");
    if (config.productsText.empty()) eng::Log::Error("[StorePackageWrapper] The store's product file is missing");
    config.dataFolder = framework::Utility::GetSavePath();
    config.deviceId = framework::Utility::GetUDID();

    // The store answers on its worker; the listener only hands the answers to the main thread.
    LocalStore::Events events;
    // The callbacks hold their own copy of the listener and not `this`, so a late answer from the
    // worker does not touch the wrapper.
    const Listener listener = mListener;
    events.onSucceeded = [listener](const std::string& id, const std::string& receipt, bool validated) {
        if (listener.onSucceeded) listener.onSucceeded(id, receipt, validated);
    };
    events.onFailed = [listener](const std::string& message) {
        if (listener.onFailed) listener.onFailed(message);
    };
    events.onRestoreFinished = [listener](bool ok, const std::string& message) {
        if (listener.onRestoreFinished) listener.onRestoreFinished(ok, message);
    };
    mSystem = std::make_unique<LocalStore>();
    // The store object exists before the routine starts, and the routine polls for its controller,
    // so it does not matter that Initialize comes after.
    StartRoutine(CRWaitForProductUpdate());
    mSystem->Initialize(std::move(config), std::move(events));
}

eng::Routine StorePackageWrapper::CRWaitForProductUpdate() {
    while (!mSystem || !mSystem->HasController()) co_await eng::WaitRealSeconds{1};
    // The manager may have gone during the wait; prices are then skipped, but PackRefreshed still
    // runs.
    if (IAPManager* manager = mManager.Get())
        for (const StoreProduct& product : mSystem->Products()) manager->UpdatePrice(product.id, product.price, product.currency);
    PackRefreshed();
}

void StorePackageWrapper::PurchaseItem(const std::string& storeId) {
    if (mSystem) mSystem->Purchase(storeId);
}

bool StorePackageWrapper::IsBoughtPackage(const std::string& productID) {
    // An unknown product and one without a receipt both count as not bought.
    std::optional<StoreProduct> product = GetProductInfo(productID);
    return product && product->hasReceipt;
}

std::optional<StoreProduct> StorePackageWrapper::GetProductInfo(const std::string& productID) {
    return mSystem ? mSystem->Product(productID) : std::nullopt;
}

bool StorePackageWrapper::ValidateReceipt(const std::string& storeId, const std::string& receipt) {
    return mSystem && mSystem->ValidateReceipt(storeId, receipt);
}

}  // namespace services
