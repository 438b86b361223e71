#pragma once
// The store built into the game, standing where a platform store would. It reads its products
// and localised prices from "Store/StoreProducts" in the assets, answers purchases from its own
// worker thread, signs a receipt for each completed purchase (product, transaction id, time,
// device id) with HMAC-SHA256 and keeps the receipts of non-consumable products in the data
// folder ("store_receipts.json"), which a restore reads back.
//
// The receipt key is the build setting KICLASH_STORE_RECEIPT_KEY when it is set, else a random
// key made once and kept in the data folder ("store_receipt.key"); it is never logged.
//
// A purchase shows the store's confirmation sheet ("Popup/StoreSheet": "Buy Starter Pack for
// 1.99 EUR?" with Buy and Cancel) on the main thread; the answer comes from the worker.
//
// The scenario file (store_scenario.json in the data folder, or the file given with
// --store-scenario) is read at every request and makes the store misbehave on purpose:
//   {"purchase": "success" | "fail" | "cancel" | "never",
//    "restore":  "success" | "fail" | "never",
//    "message":  "Payment declined",        the failure text
//    "sheet":    true | false,              false: no sheet, the purchase goes straight through
//    "receipt":  "valid" | "tampered"}      tampered: the receipt is altered after signing
// Every key is optional; no file means every purchase succeeds after the sheet.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/IAPBaseWrapper.h"

namespace services {

class LocalStore {
public:
    static constexpr const char* ProductsAsset = "Store/StoreProducts.json";
    static constexpr const char* ScenarioFile = "store_scenario.json";
    static constexpr const char* ReceiptsFile = "store_receipts.json";
    static constexpr const char* KeyFile = "store_receipt.key";
    static constexpr const char* SheetIdentifier = "Popup/StoreSheet";
    static constexpr const char* RestoreId = "restore";

    struct Events {
        std::function<void(const std::string& storeId, const std::string& receipt, bool validated)> onSucceeded;
        std::function<void(const std::string& message)> onFailed;
        std::function<void(bool ok, const std::string& message)> onRestoreFinished;
    };

    struct Config {
        // The store identifiers the game defines, and which of them are non-consumable.
        std::vector<std::string> productIds;
        std::vector<std::string> nonConsumableIds;
        // The product file's text (read from the assets on the main thread).
        std::string productsText;
        std::string dataFolder;  // ends with "/"
        std::string deviceId;
    };

    // The scenario file every store reads (empty: the data folder's store_scenario.json).
    static void SetScenarioPath(std::string path);
    static std::string ScenarioPath(const std::string& dataFolder);

    LocalStore();
    ~LocalStore();
    LocalStore(const LocalStore&) = delete;
    LocalStore& operator=(const LocalStore&) = delete;

    // Main thread. Loads the products, the key and the receipts on the worker; the controller is
    // there once that is done.
    void Initialize(Config config, Events events);
    // Any thread: the store has finished initialising.
    bool HasController() const;
    // The products the store knows, in the product file's order (empty before the controller).
    std::vector<StoreProduct> Products() const;
    std::optional<StoreProduct> Product(const std::string& id) const;
    // Main thread. Starts a purchase (or, for "restore", a restore).
    void Purchase(const std::string& id);
    // Any thread. The receipt was signed with this store's key, for this product and device.
    bool ValidateReceipt(const std::string& storeId, const std::string& receipt) const;
    // Blocks until the worker has nothing left to do (tests).
    void WaitIdle();

    // The confirmation sheet's text for a product ("Buy Starter Pack for 1.99 EUR?").
    static std::string SheetText(const StoreProduct& product);

    struct State;

private:
    std::shared_ptr<State> mState;
};

}  // namespace services
