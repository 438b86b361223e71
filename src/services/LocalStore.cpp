/*
 * Runs a purchase store inside the game, with its own products, signed receipts and restore.
 * Initialize posts one worker job that loads the key, the products and the kept receipts, and then
 * opens the store by setting controller. A purchase runs as a worker job, goes to the main thread
 * for the confirmation sheet, and returns to the worker with the answer, where the game's
 * callbacks are called. The shared State is held by the jobs and only weakly by the sheet; its
 * mutex guards the products, the key and the receipts. Sign and Verify form a pair over the same
 * payload, so a receipt counts only with the key and device it was made with.
 */
#include "services/LocalStore.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fmt/format.h>
#include <mutex>
#include <set>

#include <sys/stat.h>

#include "engine/core/Crypto.h"
#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "framework/CanvasManager.h"
#include "framework/MainThreadDispatcher.h"
#include "kiclash/ServiceSettings.h"
#include "services/ServiceWorker.h"

namespace services {

namespace {

// Guards the path below, which is set for the whole process and copied by each store when it is
// initialised.
std::mutex gScenarioMutex;
std::string gScenarioPath;

// 1,048,576 bytes, the limit passed when the scenario and receipts files are read.
constexpr size_t kMaxFileBytes = 1 << 20;

// The answers the store is to give. These defaults stand where there is no file or a key is
// missing, so a store without a scenario sells after the sheet is confirmed. The message serves
// failed purchases and failed restores alike.
struct Scenario {
    std::string purchase = "success";
    std::string restore = "success";
    std::string message = "Payment declined";
    bool sheet = true;
    bool tampered = false;
};

// Worker thread: the scenario as the file says now; every key is optional.
Scenario ReadScenario(const std::string& path) {
    // An empty path or an absent file gives the defaults silently; a file that cannot be read or
    // parsed gives them with a warning.
    Scenario s;
    if (path.empty() || !eng::Files::Exists(path)) return s;
    std::optional<eng::Json> json;
    try {
        json = eng::ParseJson(eng::Files::ReadAll(path, kMaxFileBytes));
    } catch (const eng::FileError& e) {
        eng::Log::Warn("[LocalStore] {}", e.what());
    }
    if (!json || !json->is_object()) {
        eng::Log::Warn("[LocalStore] The scenario file {} is not a JSON object; it is ignored", path);
        return s;
    }
    // Takes a value only if it is one of the allowed words. A missing key or a value that is not
    // text is passed over quietly, while an unknown word is logged; in each case the default
    // stays.
    auto text = [&](const char* key, std::string& into, std::initializer_list<const char*> allowed) {
        if (!json->contains(key) || !(*json)[key].is_string()) return;
        const std::string v = (*json)[key].get<std::string>();
        for (const char* a : allowed)
            if (v == a) {
                into = v;
                return;
            }
        eng::Log::Warn("[LocalStore] Scenario \"{}\": \"{}\" is not one of the known answers", key, v);
    };
    text("purchase", s.purchase, {"success", "fail", "cancel", "never"});
    text("restore", s.restore, {"success", "fail", "never"});
    if (json->contains("message") && (*json)["message"].is_string()) s.message = (*json)["message"].get<std::string>();
    if (json->contains("sheet") && (*json)["sheet"].is_boolean()) s.sheet = (*json)["sheet"].get<bool>();
    // Read through a local text, because the scenario keeps only the yes or no that Complete
    // needs.
    std::string receipt = "valid";
    text("receipt", receipt, {"valid", "tampered"});
    s.tampered = receipt == "tampered";
    return s;
}

// UTC, so the text does not depend on the device's time zone. gmtime_r fills the caller's own tm
// instead of a buffer shared between threads. A four-digit year gives 20 characters and the
// terminator, which fits the 32.
std::string NowText() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// The exact bytes under the signature. Sign and Verify both build them here; a change to the
// order, the fields or the separator makes each receipt already kept fail its check.
std::string SignedPayload(const std::string& product, const std::string& transaction, const std::string& time,
                          const std::string& device) {
    return product + "\n" + transaction + "\n" + time + "\n" + device;
}

}  // namespace

// Everything the jobs need, apart from LocalStore itself, so that a posted job can hold it by
// shared pointer.
struct LocalStore::State {
    // The config, the events and the scenario path are read by jobs without the mutex. They have
    // to be set before the first job is posted and left alone afterwards.
    Config config;
    Events events;
    std::string scenarioPath;

    mutable std::mutex mutex;
    std::vector<StoreProduct> products;  // under mutex
    eng::Bytes key;                      // under mutex; empty until initialised
    std::vector<std::string> receipts;   // under mutex: the kept receipts of non-consumables
    // Becomes true as the last step of the loading job, so whoever sees it set can count on the
    // key, products and receipts having been loaded.
    std::atomic<bool> controller{false};
    // True while a purchase sheet waits for its answer; the first answer clears it.
    std::atomic<bool> sheetOpen{false};

    // Last member: destroyed first, so a job still running finishes before the rest goes.
    std::unique_ptr<ServiceWorker> worker = std::make_unique<ServiceWorker>("LocalStore");

    // ---- worker thread ----
    void LoadKey();
    void LoadProducts();
    void LoadReceipts();
    void Complete(const std::string& id, const Scenario& scenario);
    void Restore(const Scenario& scenario);
    std::string Sign(const std::string& product) const;
    bool Verify(const std::string& storeId, const std::string& receipt) const;
    // Decides whether Complete keeps the receipt: other products are delivered once and cannot be
    // restored.
    bool IsNonConsumable(const std::string& id) const {
        return std::find(config.nonConsumableIds.begin(), config.nonConsumableIds.end(), id) !=
               config.nonConsumableIds.end();
    }
};

// Has to come before Initialize, which takes its own copy of the path; a later call does not reach
// a store already initialised.
void LocalStore::SetScenarioPath(std::string path) {
    std::lock_guard lock(gScenarioMutex);
    gScenarioPath = std::move(path);
}

std::string LocalStore::ScenarioPath(const std::string& dataFolder) {
    std::lock_guard lock(gScenarioMutex);
    return gScenarioPath.empty() ? dataFolder + ScenarioFile : gScenarioPath;
}

LocalStore::LocalStore() : mState(std::make_shared<State>()) {}

// Only the worker is reset here, while mState still holds its share. The state therefore outlives
// the join, and the last jobs find its fields intact.
LocalStore::~LocalStore() {
    // Jobs already posted still run (they hold the state), then the worker joins.
    if (mState) mState->worker.reset();
}

// Falls back to the id when there is no title. A product titled "Gems" at 1.99 in USD gives "Buy
// Gems for 1.99 USD?".
std::string LocalStore::SheetText(const StoreProduct& product) {
    return fmt::format("Buy {} for {} {}?", product.title.empty() ? product.id : product.title, product.price,
                       product.currency);
}

// The fields are filled before Post, which hands them to the worker. The steps in the job depend
// on each other: LoadReceipts needs the key to verify and the product list to mark, and controller
// comes last so that nobody buys from a half-loaded store.
void LocalStore::Initialize(Config config, Events events) {
    mState->config = std::move(config);
    mState->events = std::move(events);
    mState->scenarioPath = ScenarioPath(mState->config.dataFolder);
    framework::MainThreadDispatcher::Resolve();
    std::shared_ptr<State> s = mState;
    s->worker->Post([s] {
        s->LoadKey();
        s->LoadProducts();
        s->LoadReceipts();
        s->controller = true;
    });
}

bool LocalStore::HasController() const { return mState->controller; }

// Empty until the store is ready. Returns a copy made under the mutex, since the worker changes
// hasReceipt as purchases complete.
std::vector<StoreProduct> LocalStore::Products() const {
    if (!HasController()) return {};
    std::lock_guard lock(mState->mutex);
    return mState->products;
}

// The first product with the id, or nothing, also while the store is still loading.
std::optional<StoreProduct> LocalStore::Product(const std::string& id) const {
    for (StoreProduct& p : Products())
        if (p.id == id) return p;
    return std::nullopt;
}

void LocalStore::WaitIdle() { mState->worker->WaitIdle(); }

// Runs on the caller's thread; Verify takes the mutex just long enough to copy the key. Before the
// key is loaded the answer is false.
bool LocalStore::ValidateReceipt(const std::string& storeId, const std::string& receipt) const {
    return mState->Verify(storeId, receipt);
}

// Returns at once; the outcome comes through the events on the worker thread. RestoreId is not a
// product: it starts a restore by the same route.
void LocalStore::Purchase(const std::string& id) {
    std::shared_ptr<State> s = mState;
    if (!s->controller) {
        // Even this refusal goes through the worker, so callbacks keep to one thread and are not
        // called from inside Purchase.
        s->worker->Post([s] {
            if (s->events.onFailed) s->events.onFailed("The store is not ready yet");
        });
        return;
    }
    s->worker->Post([s, id] {
        // The file is read again for each request, so an edit takes effect with the next purchase.
        // The copy is then carried along to the answer, and one purchase follows one scenario from
        // start to end.
        const Scenario scenario = ReadScenario(s->scenarioPath);
        if (id == RestoreId) {
            s->Restore(scenario);
            return;
        }
        // These two answers come before the product lookup, so they apply to unknown ids as well.
        if (scenario.purchase == "never") {
            eng::Log::Info("[LocalStore] The scenario holds the answer to {} back", id);
            return;
        }
        if (scenario.purchase == "cancel") {
            if (s->events.onFailed) s->events.onFailed("Purchase cancelled");
            return;
        }
        std::optional<StoreProduct> product;
        {
            std::lock_guard lock(s->mutex);
            for (const StoreProduct& p : s->products)
                if (p.id == id) product = p;
        }
        if (!product) {
            if (s->events.onFailed) s->events.onFailed("The store has no product " + id);
            return;
        }
        // Without a sheet the purchase counts as confirmed and completes within this job.
        if (!scenario.sheet) {
            s->Complete(id, scenario);
            return;
        }
        // The sheet is the player's own confirmation: shown on the main thread, answered here.
        std::weak_ptr<State> weak = s;
        const std::string text = SheetText(*product);
        framework::MainThreadDispatcher::Enqueue([weak, id, text, scenario] {
            std::shared_ptr<State> st = weak.lock();
            if (!st) return;
            // Called by the sheet's buttons. The exchange lets one answer through and drops a
            // second press. The work is posted back, because Complete writes files and calls the
            // game's events.
            auto answer = [weak, id, scenario](bool buy) {
                std::shared_ptr<State> live = weak.lock();
                if (!live || !live->sheetOpen.exchange(false)) return;
                live->worker->Post([live, id, scenario, buy] {
                    if (!buy) {
                        if (live->events.onFailed) live->events.onFailed("Purchase cancelled");
                        return;
                    }
                    live->Complete(id, scenario);
                });
            };
            // Set before Push: an answer that came while the sheet was going up would otherwise
            // find the flag false and be dropped.
            st->sheetOpen = true;
            std::function<void()> buy = [answer] { answer(true); };
            std::function<void()> cancel = [answer] { answer(false); };
            if (!framework::CanvasManager::Push(SheetIdentifier, {text, buy, cancel})) {
                // No sheet went up, so no button can clear the flag or answer; both are done here.
                st->sheetOpen = false;
                st->worker->Post([st] {
                    if (st->events.onFailed) st->events.onFailed("The store cannot show its purchase sheet");
                });
            }
        });
    });
}

// ---- worker thread ----

void LocalStore::State::LoadKey() {
    eng::Bytes k;
    const std::string setting = KICLASH_STORE_RECEIPT_KEY;
    // A setting is used byte for byte, not as hex, and the key file is then neither read nor
    // written.
    if (!setting.empty()) {
        k.assign(setting.begin(), setting.end());
    } else {
        const std::string path = config.dataFolder + KeyFile;
        try {
            if (eng::Files::Exists(path)) {
                std::string text = eng::Files::ReadAll(path, 4096);
                // Strips line ends and spaces from the end, so a key file saved by a text editor
                // still decodes.
                while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
                    text.pop_back();
                // At least 16 bytes, which is 32 hex digits; text that is not hex or is shorter is
                // logged and replaced by a new key. Receipts signed with the old key no longer
                // verify after that.
                if (auto bytes = eng::FromHex(text); bytes && bytes->size() >= 16) k = *bytes;
                else eng::Log::Error("[LocalStore] The receipt key file is damaged; a new key is made");
            }
            if (k.empty()) {
                k = eng::RandomBytes(32);
                // With no data folder the key lives in memory only, and the next start makes
                // another.
                if (!config.dataFolder.empty()) {
                    eng::Files::CreateDirectories(config.dataFolder);
                    eng::Files::WriteAllDurable(path, eng::ToHex(k));
                    ::chmod(path.c_str(), 0600);
                }
            }
        } catch (const std::exception& e) {
            eng::Log::Error("[LocalStore] The receipt key cannot be kept: {}", e.what());
            // If the file could not be read there is still no key; if only the writing failed, the
            // new one is kept for this run.
            if (k.empty()) k = eng::RandomBytes(32);
        }
    }
    std::lock_guard lock(mutex);
    key = std::move(k);
}

// Builds the list aside and swaps it in under the mutex at the end, so readers never see it half
// filled. With an unusable product text the list is empty, yet the store still becomes ready.
void LocalStore::State::LoadProducts() {
    std::vector<StoreProduct> list;
    std::optional<eng::Json> json = eng::ParseJson(config.productsText);
    if (!json || !json->is_object() || !(*json).contains("products") || !(*json)["products"].is_array()) {
        eng::Log::Error("[LocalStore] The product file is missing or not a JSON object with \"products\"");
    } else {
        for (const eng::Json& p : (*json)["products"]) {
            // Entries without a text id are passed over without a log line.
            if (!p.is_object() || !p.contains("id") || !p["id"].is_string()) continue;
            StoreProduct product;
            product.id = p["id"].get<std::string>();
            // Only products the game defines are offered (as a platform store does).
            if (std::find(config.productIds.begin(), config.productIds.end(), product.id) == config.productIds.end())
                continue;
            product.title = p.value("title", std::string());
            product.currency = p.value("currency", std::string("USD"));
            // Prices are decimal texts ("1.99"), as store answers carry them.
            const eng::Json& price = p.contains("price") ? p["price"] : eng::Json();
            // Accepts "1.99" as text or 1.99 as a number. A missing price is a null value, whose
            // conversion throws like unreadable text does, so the product is left out and not
            // offered for 0.
            try {
                product.price = price.is_string() ? std::stod(price.get<std::string>()) : price.get<double>();
            } catch (const std::exception&) {
                eng::Log::Warn("[LocalStore] Product {} has no readable price", product.id);
                continue;
            }
            list.push_back(std::move(product));
        }
    }
    std::lock_guard lock(mutex);
    products = std::move(list);
}

// Reads the kept receipts and marks the products they prove. Has to run after LoadKey and
// LoadProducts.
void LocalStore::State::LoadReceipts() {
    const std::string path = config.dataFolder + ReceiptsFile;
    std::vector<std::string> kept;
    try {
        if (!config.dataFolder.empty() && eng::Files::Exists(path)) {
            std::optional<eng::Json> json = eng::ParseJson(eng::Files::ReadAll(path, kMaxFileBytes));
            if (!json || !json->is_array()) eng::Log::Error("[LocalStore] The receipts file is damaged; it is ignored");
            else
                for (const eng::Json& r : *json)
                    if (r.is_string()) kept.push_back(r.get<std::string>());
        }
    } catch (const eng::FileError& e) {
        eng::Log::Error("[LocalStore] {}", e.what());
    }
    // Only receipts this store signed for this device count as bought.
    std::set<std::string> owned;
    // Verify takes the mutex itself, so the checks are done before the lock below.
    for (const std::string& r : kept)
        if (auto json = eng::ParseJson(r); json && json->is_object() && json->contains("product") &&
                                           (*json)["product"].is_string()) {
            const std::string id = (*json)["product"].get<std::string>();
            if (Verify(id, r)) owned.insert(id);
        }
    std::lock_guard lock(mutex);
    // Receipts that failed the check are kept too: Complete writes this whole list back, and
    // Restore verifies each one again.
    receipts = std::move(kept);
    for (StoreProduct& p : products) p.hasReceipt = owned.count(p.id) > 0;
}

// Makes a new receipt with its own transaction number: "LS-" and 16 hex digits from 8 random
// bytes. The key is copied out so that the mutex is not held during the signing.
std::string LocalStore::State::Sign(const std::string& product) const {
    const std::string transaction = "LS-" + eng::ToHex(eng::RandomBytes(8));
    const std::string time = NowText();
    eng::Bytes k;
    {
        std::lock_guard lock(mutex);
        k = key;
    }
    const eng::Sha256Digest mac = eng::HmacSha256(k, SignedPayload(product, transaction, time, config.deviceId));
    eng::Json receipt = eng::Json::object();
    receipt["store"] = "LocalStore";
    receipt["product"] = product;
    receipt["transaction"] = transaction;
    receipt["time"] = time;
    receipt["device"] = config.deviceId;
    receipt["signature"] = eng::ToHex(mac);
    return eng::DumpJson(receipt);
}

// Returns false for anything malformed and does not throw for a missing field. The signature is
// computed again from the receipt's own fields, so a change to the product, transaction, time or
// device after signing makes it fail.
bool LocalStore::State::Verify(const std::string& storeId, const std::string& receipt) const {
    std::optional<eng::Json> json = eng::ParseJson(receipt);
    if (!json || !json->is_object()) return false;
    for (const char* field : {"product", "transaction", "time", "device", "signature"})
        if (!json->contains(field) || !(*json)[field].is_string()) return false;
    auto field = [&](const char* name) { return (*json)[name].get<std::string>(); };
    // A genuine receipt for another product or another device is refused before its signature is
    // looked at.
    if (field("product") != storeId || field("device") != config.deviceId) return false;
    std::optional<eng::Bytes> signature = eng::FromHex(field("signature"));
    if (!signature) return false;
    eng::Bytes k;
    {
        std::lock_guard lock(mutex);
        k = key;
    }
    // No key means that LoadKey has not finished, so no receipt can be judged yet.
    if (k.empty()) return false;
    const eng::Sha256Digest mac =
        eng::HmacSha256(k, SignedPayload(field("product"), field("transaction"), field("time"), field("device")));
    return eng::ConstantTimeEqual(mac, *signature);
}

// Reached after the sheet was confirmed or skipped, so a scenario of "fail" still shows the sheet
// first. The receipt of a non-consumable is kept before success is reported, and a restore
// requested from the callback finds it.
void LocalStore::State::Complete(const std::string& id, const Scenario& scenario) {
    if (scenario.purchase == "fail") {
        if (events.onFailed) events.onFailed(scenario.message);
        return;
    }
    std::string receipt = Sign(id);
    if (IsNonConsumable(id)) {
        std::vector<std::string> all;
        {
            std::lock_guard lock(mutex);
            receipts.push_back(receipt);
            // Copied so that the file is written without the lock, and a slow disk does not hold
            // up Products on the main thread.
            all = receipts;
            for (StoreProduct& p : products)
                if (p.id == id) p.hasReceipt = true;
        }
        if (!config.dataFolder.empty()) {
            try {
                eng::Files::WriteAllDurable(config.dataFolder + ReceiptsFile, eng::DumpJson(eng::Json(all)));
            } catch (const eng::FileError& e) {
                // A failed write does not undo the purchase: the receipt stays in memory and can
                // be restored until the program ends.
                eng::Log::Error("[LocalStore] The receipt of {} cannot be kept: {}", id, e.what());
            }
        }
    }
    // Done after the receipt was kept, so only the delivered copy is altered. Its time no longer
    // matches the signature and ValidateReceipt refuses it, while a later restore uses the
    // untouched one.
    if (scenario.tampered) {
        // A receipt altered on its way, as a forged answer would be.
        if (auto json = eng::ParseJson(receipt)) {
            (*json)["time"] = "2000-01-01T00:00:00Z";
            receipt = eng::DumpJson(*json);
        }
    }
    if (events.onSucceeded) events.onSucceeded(id, receipt, true);
}

// Reports each owned product through onSucceeded and then ends with onRestoreFinished, which also
// comes when there was nothing to restore. Under "never" neither is called.
void LocalStore::State::Restore(const Scenario& scenario) {
    if (scenario.restore == "never") {
        eng::Log::Info("[LocalStore] The scenario holds the answer to the restore back");
        return;
    }
    if (scenario.restore == "fail") {
        if (events.onRestoreFinished) events.onRestoreFinished(false, scenario.message);
        return;
    }
    std::vector<std::string> kept;
    {
        std::lock_guard lock(mutex);
        // Works on a copy, because Verify locks the same mutex and the callbacks should run
        // without it.
        kept = receipts;
    }
    std::set<std::string> restored;
    for (const std::string& r : kept) {
        std::optional<eng::Json> json = eng::ParseJson(r);
        if (!json || !json->is_object() || !json->contains("product") || !(*json)["product"].is_string()) continue;
        const std::string id = (*json)["product"].get<std::string>();
        if (!Verify(id, r)) {
            eng::Log::Warn("[LocalStore] A kept receipt of {} does not verify; it is not restored", id);
            continue;
        }
        // A product bought twice has two receipts but is reported once. The id is recorded only
        // after a receipt verifies, so of three for one product, the first bad and two good, the
        // second is reported and the third skipped.
        if (!restored.insert(id).second) continue;
        if (events.onSucceeded) events.onSucceeded(id, r, true);
    }
    if (events.onRestoreFinished) events.onRestoreFinished(true, "");
}

}  // namespace services
