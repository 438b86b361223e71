/*
 * Takes values from the remote service, checks their form and copies them into the fields and
 * tables the game reads. At start-up SetData restores the last accepted values from the save, and
 * OnAllDataLoaded follows with the advert packs. When remote values are in, UpdateGameParams
 * overrides them key by key, saves those that must survive a restart and emits the signals. The
 * parsers are all-or-nothing: text that fails its form is logged and the former value stays.
 */
#include "services/GameRemoteConfig.h"

#include <algorithm>

#include "core/ConfigDataManager.h"
#include "core/DailyTaskManager.h"
#include "core/GameData.h"
#include "core/GlobalInfo.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "framework/SaveGameManager.h"
#include "framework/Utility.h"
#include "services/PackedText.h"

namespace services {

namespace {

struct RemoteSignals {
    eng::Signal<> mainMenuSwitches;
    eng::Signal<> fighterPrices;
    eng::Signal<const std::array<int32_t, 8>&> casinoRates;
};

// The signals belong to the running engine, so listeners connected under one engine are not called
// from another.
RemoteSignals& Signals() { return eng::Runtime::Current().Slot<RemoteSignals>(); }

// Zero passes; a negative number and unreadable text give the same empty result.
std::optional<int32_t> ParseNonNegative(const std::string& text) {
    std::optional<int32_t> v = ParseInt32(text);
    if (!v || *v < 0) return std::nullopt;
    return v;
}

void Rejected(const char* key, const std::string& text) {
    eng::Log::Warn("[GameRemoteConfig] Rejected \"{}\" = \"{}\": it does not meet its form; nothing changed", key, text);
}

}  // namespace

eng::Signal<>& GameRemoteConfig::EventOnMainMenuSwitchesChanged() { return Signals().mainMenuSwitches; }
eng::Signal<>& GameRemoteConfig::EventOnFighterPricesChanged() { return Signals().fighterPrices; }
eng::Signal<const std::array<int32_t, 8>&>& GameRemoteConfig::EventOnCasinoRatesChanged() {
    return Signals().casinoRates;
}

void GameRemoteConfig::OnAwake() {
    // Starting from the running version keeps the newer-version message in UpdateGameParams silent
    // until a higher number arrives.
    MinVersion = framework::Utility::GetVersionNumber();
    // The reader captures nothing and looks the object up on each call, so it stays usable after
    // this instance is gone. Unknown keys read as false.
    core::GlobalInfo::SetRemoteSwitchReader([](std::string_view key) {
        if (!GameRemoteConfig::IsInstanceValid()) return false;
        GameRemoteConfig* remote = GameRemoteConfig::I();
        if (key == "NewIAP") return remote->NewIAP;
        if (key == "ChangeStoryMap") return remote->ChangeStoryMapThisRun;
        return false;
    });
}

void GameRemoteConfig::OnAppPause(bool paused) { CloudRemoteConfig::OnAppPause(paused); }

// ---- parsers ----

std::optional<std::vector<FighterPriceEntry>> GameRemoteConfig::ParseFighterPrices(const std::string& text) {
    if (text.empty()) return std::nullopt;
    std::vector<std::string> parts = SplitSemicolons(text);
    // Entries are triples of id, currency and price: "7;ADS_02;30" is one entry, and a fourth part
    // without its two companions rejects the whole text.
    if (parts.size() % 3 != 0) return std::nullopt;
    std::vector<FighterPriceEntry> entries;
    for (size_t i = 0; i < parts.size(); i += 3) {
        std::optional<int32_t> id = ParseInt32(parts[i]);
        std::optional<core::CurrencyType> type = core::ParseEnum<core::CurrencyType>(parts[i + 1]);
        std::optional<int32_t> price = ParseNonNegative(parts[i + 2]);
        // The type is also checked against the enum's range, so a value that parses but lies
        // outside it cannot reach the fighter table.
        if (!id || !type || int32_t(*type) < 0 || int32_t(*type) > int32_t(core::CurrencyType::FREE_RANDOM_ADS) ||
            !price)
            return std::nullopt;
        entries.push_back({*id, *type, *price});
    }
    return entries;
}

// The form is day, hour limit, then pairs of pack name and video count. "2;24;godpack;5" gives day
// 2, a limit of 24 hours and godpack at 5 videos; at least one pair is required.
std::optional<AdsPackTable> GameRemoteConfig::ParseAdsPack(const std::string& text) {
    std::vector<std::string> parts = SplitSemicolons(text);
    if (parts.size() < 4) return std::nullopt;
    AdsPackTable table;
    std::optional<int32_t> day = ParseNonNegative(parts[0]);
    std::optional<int32_t> hours = ParseNonNegative(parts[1]);
    if (!day || !hours) return std::nullopt;
    table.availableDay = *day;
    table.hourLimit = *hours;
    // Stepping by pairs ignores a last name that has no count. A name given twice is set twice.
    for (size_t i = 2; i + 1 < parts.size(); i += 2) {
        std::optional<int32_t> videos = ParseNonNegative(parts[i + 1]);
        if (parts[i].empty() || !videos) return std::nullopt;
        table.prices.Set(parts[i], *videos);
    }
    return table;
}

std::optional<std::array<int32_t, 8>> GameRemoteConfig::ParseCasinoRate(const std::string& text) {
    // Eight numbers and seven separators need at least 15 characters, so this only spares the
    // split for text that cannot pass.
    if (text.size() < 11) return std::nullopt;
    std::vector<std::string> parts = SplitSemicolons(text);
    if (parts.size() != 8) return std::nullopt;
    std::array<int32_t, 8> rates{};
    // Kept in 64 bits because eight large int32_t values could overflow a 32-bit sum and wrap
    // round to an accepted total.
    int64_t sum = 0;
    for (size_t i = 0; i < 8; ++i) {
        std::optional<int32_t> v = ParseNonNegative(parts[i]);
        if (!v) return std::nullopt;
        rates[i] = *v;
        sum += *v;
    }
    // The rates are shares of 100000, so eight parts of 12500 pass, while a total of 99999 rejects
    // them all.
    if (sum != 100000) return std::nullopt;
    return rates;
}

std::optional<std::vector<int32_t>> GameRemoteConfig::ParsePreadsRate(const std::string& text) {
    if (text.size() < 2) return std::nullopt;
    std::vector<int32_t> rates;
    for (const std::string& part : SplitSemicolons(text)) {
        std::optional<int32_t> v = ParseInt32(part);
        if (!v) return std::nullopt;
        // Out-of-range numbers are pulled in rather than rejected: 150 becomes 100 and -5 becomes
        // 0. Only text that is no number fails the list.
        rates.push_back(std::clamp(*v, 0, 100));
    }
    if (rates.empty()) return std::nullopt;
    return rates;
}

// ---- tables ----

void GameRemoteConfig::ApplyFighterPrices(const std::vector<FighterPriceEntry>& entries) {
    // The table must be loaded, as it is used without a null check: UpdateCharacterPriceV2 tests
    // for it first, and UpdateGameParams comes here from the Init callback.
    core::ConfigFighter* table = core::ConfigDataManager::configFighter();
    for (const FighterPriceEntry& e : entries) {
        int index = table->GetRecordIndex(e.fighterId);
        if (index < 0) continue;  // not one of ours: skipped
        core::ConfigFighterRecord& record = table->records[size_t(index)];
        record.price_type = e.priceType;
        record.unlock_price = e.price;
        record.UpdateUIInfo(index);
    }
    // Run once after the loop, when all the new prices are in the records.
    core::ConfigDataManager::UpdateCharacterType();
}

bool GameRemoteConfig::UpdateCharacterPriceV2(const std::string& priceData) {
    std::optional<std::vector<FighterPriceEntry>> entries = ParseFighterPrices(priceData);
    if (!entries) return false;
    if (!core::ConfigDataManager::configFighter()) {
        eng::Log::Warn("[GameRemoteConfig] Fighter prices arrived before the fighter table");
        return false;
    }
    ApplyFighterPrices(*entries);
    return true;
}

void GameRemoteConfig::ApplyAdsPack(const AdsPackTable& table) {
    AdsPackAvailableDay = table.availableDay;
    AdsPackHourLimit = table.hourLimit;
    AdsPackFeatureAvailable = !table.prices.Empty();
    if (table.prices.Empty()) AdsPackPrice.reset();
    else AdsPackPrice = table.prices;
}

bool GameRemoteConfig::UpdateAdsPackData(const std::string& adsPackData) {
    // Empty text is a valid value that switches the feature off; the day and hour limits keep
    // their last figures.
    if (adsPackData.empty()) {
        AdsPackPrice.reset();
        AdsPackFeatureAvailable = false;
        return true;
    }
    std::optional<AdsPackTable> table = ParseAdsPack(adsPackData);
    if (!table) return false;
    ApplyAdsPack(*table);
    return true;
}

void GameRemoteConfig::AfterAdsPackAccepted() { core::GameData::I().RecheckAdPack(); }

// ---- reading ----

int32_t GameRemoteConfig::GetPrebattleAdsRate() const {
    if (mPrebattleAdsRate.empty()) return 0;
    core::DailyTaskManager* daily = core::DailyTaskManager::I();
    // One less when no daily reward is waiting. With rates 10, 20 and 30, 3 claims and none
    // waiting, d is 2, which picks 20 and returns 20000. Below 1 the first rate is used, and past
    // the end the last one.
    int d = daily->GetDailyRewardClaimedTime() - (daily->HasDailyReward() ? 0 : 1);
    if (d < 1) return mPrebattleAdsRate.front() * 1000;
    return mPrebattleAdsRate[std::min(size_t(d - 1), mPrebattleAdsRate.size() - 1)] * 1000;
}

bool GameRemoteConfig::IsAdsPackAvailable(const std::string& packName) const {
    // The optional is tested before it is dereferenced, since it is empty whenever no pack data is
    // in force.
    return AdsPackFeatureAvailable && core::GameData::I().IsAdsPromoRunning() && AdsPackPrice &&
           AdsPackPrice->Contains(packName);
}

// ---- remote values ----

void GameRemoteConfig::SetupDefaultConfig() {
    eng::Json d = eng::Json::object();
    d[IAP_PRICE] = "{}";
    // Several defaults are the members' present values, so a key the service does not set reads
    // back what the game already uses.
    d[PREBATTLE_ADS] = PreBattleAdsFeature;
    d[REMOTE_INTERSTITIAL] = RemoveInterstitial;
    d[MAX_TRIAL_PER_DAY] = MaxTrialPerDay;
    d[MIN_VERSION] = MinVersion;
    d[CASINO_RATE] = "";
    d[CHAR_PRICE_V2] = "";
    d[PREADS_RATE] = "";
    d[SHOW_IAP_PROMO_IN_MAINMENU] = false;
    d[SHOW_CHARACTER_IN_MAINMENU] = false;
    d[INACTIVE_ADS_TIME] = InactiveAdsTime;
    d[X2_NOTHANKS] = ChangeNoThanks;
    d[TUTORIAL_TO_STORY] = TutorialToStory;
    d[ADS_GIFT] = AdsGift;
    d[ADS_PACK] = "";
    d[STORY_MENU_NEW] = false;
    SetDefaults(d);
}

void GameRemoteConfig::UpdateGameParams() {
    // A boolean key: its value when it has one of the wanted source and reads as a boolean.
    auto boolValue = [this](const char* key, bool remoteOnly) -> std::optional<bool> {
        RemoteValue v = GetValue(key);
        // Static means the key has neither a remote value nor a default. With `remoteOnly` a
        // default is passed over too; otherwise the false set in SetupDefaultConfig would
        // overwrite a saved true at each start without remote values.
        if (v.source == RemoteValueSource::Static || (remoteOnly && !v.IsRemote())) return std::nullopt;
        std::optional<bool> b = v.AsBool();
        if (!b) Rejected(key, v.text);
        return b;
    };
    auto longValue = [this](const char* key) -> std::optional<int64_t> {
        RemoteValue v = GetValue(key);
        if (v.source == RemoteValueSource::Static) return std::nullopt;
        std::optional<int64_t> n = v.AsLong();
        if (!n) Rejected(key, v.text);
        return n;
    };

    if (auto b = boolValue(PREBATTLE_ADS, false)) PreBattleAdsFeature = *b;
    if (auto b = boolValue(REMOTE_INTERSTITIAL, false)) RemoveInterstitial = *b;
    if (auto b = boolValue(X2_NOTHANKS, false)) ChangeNoThanks = *b;
    if (auto b = boolValue(TUTORIAL_TO_STORY, false)) TutorialToStory = *b;
    // Compared first, so an unchanged value does not mark the save as changed.
    if (auto b = boolValue(NEW_IAPUI, true); b && *b != NewIAP) {
        NewIAP = mSaveData._newIAP = *b;
        SetDataChanged(true);
    }
    // ChangeStoryMapThisRun is left alone, and that is the field the switch reader returns. A new
    // value is saved and takes effect when SetData next loads it, so the map does not change in
    // mid-run.
    if (auto b = boolValue(STORY_MENU_NEW, true); b && *b != ChangeStoryMap) {
        ChangeStoryMap = mSaveData._StoryMenuNew = *b;
        SetDataChanged(true);
    }
    if (auto b = boolValue(ADS_GIFT, true)) {
        AdsGift = mSaveData._AdsGift = *b;
        SetDataChanged(true);
    }
    bool mainMenuChanged = false;
    if (auto b = boolValue(SHOW_IAP_PROMO_IN_MAINMENU, true)) {
        MainMenuIAPPromo = mSaveData._MainMenuIAPPromo = *b;
        SetDataChanged(true);
        mainMenuChanged = true;
    }
    if (auto b = boolValue(SHOW_CHARACTER_IN_MAINMENU, true)) {
        ShowCharacterInMainMenu = mSaveData._ShowCharacterInMainMenu = *b;
        SetDataChanged(true);
        mainMenuChanged = true;
    }
    // Emitted once after both switches are settled, so a listener does not see one new value
    // beside one old one.
    if (mainMenuChanged) EventOnMainMenuSwitchesChanged().Emit();
    if (auto n = longValue(MAX_TRIAL_PER_DAY)) MaxTrialPerDay = *n;
    if (auto n = longValue(MIN_VERSION)) MinVersion = *n;

    // The default is empty text, which is skipped here so that it is not logged as rejected.
    if (RemoteValue v = GetValue(CASINO_RATE); v.source != RemoteValueSource::Static && !v.text.empty()) {
        if (auto rates = ParseCasinoRate(v.text)) {
            CasinoRates = *rates;
            EventOnCasinoRatesChanged().Emit(*rates);
        } else {
            Rejected(CASINO_RATE, v.text);
        }
    }
    if (RemoteValue v = GetValue(CHAR_PRICE_V2); v.IsRemote()) {
        std::optional<std::vector<FighterPriceEntry>> entries = ParseFighterPrices(v.text);
        if (!entries) {
            Rejected(CHAR_PRICE_V2, v.text);
        } else {
            // The text is saved once it parses, before it is applied, so the next start can
            // restore the prices through SetData.
            mSaveData.FighterPriceV2 = v.text;
            SetDataChanged(true);
            // Applied once the fighter table is in (at once when it already is).
            eng::Ref<GameRemoteConfig> self(this);
            // The callback may run later, so it holds a Ref and does nothing if this object has
            // gone by then. The entries are moved in because the local ones end with this block.
            core::ConfigDataManager::I()->Init([self, entries = std::move(*entries)] {
                if (GameRemoteConfig* remote = self.Get()) {
                    remote->ApplyFighterPrices(entries);
                    EventOnFighterPricesChanged().Emit();
                }
            });
        }
    }
    if (RemoteValue v = GetValue(PREADS_RATE); v.source != RemoteValueSource::Static && v.text.size() >= 2) {
        if (auto rates = ParsePreadsRate(v.text)) mPrebattleAdsRate = *rates;
        else Rejected(PREADS_RATE, v.text);
    }
    if (auto n = longValue(INACTIVE_ADS_TIME)) {
        // Checked before narrowing; a cast alone would turn a number beyond int32_t into some
        // other time.
        if (*n < INT32_MIN || *n > INT32_MAX) Rejected(INACTIVE_ADS_TIME, std::to_string(*n));
        else InactiveAdsTime = int32_t(*n);
    }
    // Text equal to the saved one was already applied by OnAllDataLoaded, so it is not applied
    // again. Accepted text is saved before the profile rechecks its advert pack.
    if (RemoteValue v = GetValue(ADS_PACK); v.IsRemote() && ShowGameIAP && v.text != mSaveData.AdsPackRemoteData) {
        if (UpdateAdsPackData(v.text)) {
            mSaveData.AdsPackRemoteData = v.text;
            SetDataChanged(true);
            AfterAdsPackAccepted();
        } else {
            Rejected(ADS_PACK, v.text);
        }
    }
    if (framework::Utility::GetVersionNumber() < MinVersion)
        eng::Log::Info("[GameRemoteConfig] A newer version of the game is out ({} is required)", MinVersion);
    CloudRemoteConfig::UpdateGameParams();
}

// ---- save module ----

eng::Json GameRemoteConfig::GetData() { return eng::ToJson(mSaveData); }

void GameRemoteConfig::RegisterSaveData() { framework::SaveGameManager::I().RegisterMandatoryData(SaveKey, this); }

bool GameRemoteConfig::SetData(const std::string& data) {
    SaveGameData record;
    // Malformed text returns before any field changes; empty text loads a default record, which
    // also resets the switches below.
    if (!data.empty() && !eng::FromJsonText(data, record)) return false;
    mSaveData = std::move(record);
    if (!mSaveData.FighterPriceV2.empty() && !UpdateCharacterPriceV2(mSaveData.FighterPriceV2))
        Rejected("FighterPriceV2", mSaveData.FighterPriceV2);
    MainMenuIAPPromo = mSaveData._MainMenuIAPPromo;
    ShowCharacterInMainMenu = mSaveData._ShowCharacterInMainMenu;
    NewIAP = mSaveData._newIAP;
    // The one place here that sets ChangeStoryMapThisRun, which fixes the story map for the run.
    ChangeStoryMap = ChangeStoryMapThisRun = mSaveData._StoryMenuNew;
    AdsGift = mSaveData._AdsGift;
    return true;
}

void GameRemoteConfig::OnAllDataLoaded() {
    // Left until all save modules are loaded because accepting the packs makes GameData recheck
    // its own state, which SetData could reach too early. Empty saved text counts as accepted, so
    // the recheck runs then too.
    if (UpdateAdsPackData(mSaveData.AdsPackRemoteData)) AfterAdsPackAccepted();
    else Rejected("AdsPackRemoteData", mSaveData.AdsPackRemoteData);
}

}  // namespace services
