#include "services/GameRemoteConfig.h"

#include <charconv>

#include "core/ConfigDataManager.h"
#include "core/GameData.h"
#include "core/GlobalInfo.h"
#include "engine/core/Log.h"
#include "framework/SaveGameManager.h"
#include "framework/Utility.h"

namespace services {

namespace {

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t semi = text.find(';', start);
        parts.push_back(text.substr(start, semi == std::string::npos ? std::string::npos : semi - start));
        if (semi == std::string::npos) break;
        start = semi + 1;
    }
    return parts;
}

std::optional<int32_t> ParseInt(const std::string& text) {
    int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

}  // namespace

void GameRemoteConfig::OnAwake() {
    MinVersion = framework::Utility::GetVersionNumber();
    core::GlobalInfo::SetRemoteSwitchReader([](std::string_view key) {
        if (!GameRemoteConfig::IsInstanceValid()) return false;
        GameRemoteConfig* remote = GameRemoteConfig::I();
        if (key == "NewIAP") return remote->NewIAP;
        if (key == "ChangeStoryMap") return remote->ChangeStoryMap;
        return false;
    });
}

eng::Json GameRemoteConfig::GetData() { return eng::ToJson(mSaveData); }

void GameRemoteConfig::RegisterSaveData() { framework::SaveGameManager::I().RegisterMandatoryData(SaveKey, this); }

bool GameRemoteConfig::SetData(const std::string& data) {
    SaveGameData record;
    if (!data.empty() && !eng::FromJsonText(data, record)) return false;
    mSaveData = std::move(record);
    if (!mSaveData.FighterPriceV2.empty()) UpdateCharacterPriceV2(mSaveData.FighterPriceV2);
    MainMenuIAPPromo = mSaveData._MainMenuIAPPromo;
    ShowCharacterInMainMenu = mSaveData._ShowCharacterInMainMenu;
    NewIAP = mSaveData._newIAP;
    ChangeStoryMap = mSaveData._StoryMenuNew;
    AdsGift = mSaveData._AdsGift;
    return true;
}

void GameRemoteConfig::OnAllDataLoaded() {
    if (UpdateAdsPackData(mSaveData.AdsPackRemoteData)) core::GameData::I().RecheckAdPack();
}

bool GameRemoteConfig::UpdateCharacterPriceV2(const std::string& priceData) {
    if (priceData.empty()) return false;
    std::vector<std::string> parts = Split(priceData);
    if (parts.size() % 3 != 0) return false;
    core::ConfigFighter* table = core::ConfigDataManager::configFighter();
    if (!table) {
        eng::Log::Warn("[GameRemoteConfig] Fighter prices arrived before the fighter table");
        return false;
    }
    for (size_t i = 0; i + 2 < parts.size(); i += 3) {
        std::optional<int32_t> id = ParseInt(parts[i]);
        std::optional<core::CurrencyType> type = core::ParseEnum<core::CurrencyType>(parts[i + 1]);
        std::optional<int32_t> price = ParseInt(parts[i + 2]);
        if (!id || !type || !price) {
            eng::Log::Warn("[GameRemoteConfig] Skipped an unreadable fighter price entry \"{};{};{}\"", parts[i],
                           parts[i + 1], parts[i + 2]);
            continue;
        }
        int index = table->GetRecordIndex(*id);
        if (index < 0) continue;
        core::ConfigFighterRecord& record = table->records[size_t(index)];
        record.price_type = *type;
        record.unlock_price = *price;
        record.UpdateUIInfo(index);
    }
    core::ConfigDataManager::UpdateCharacterType();
    return true;
}

bool GameRemoteConfig::UpdateAdsPackData(const std::string& adsPackData) {
    if (adsPackData.empty()) {
        AdsPackPrice.reset();
        AdsPackFeatureAvailable = false;
        return true;
    }
    std::vector<std::string> parts = Split(adsPackData);
    if (parts.size() < 4) return false;
    std::optional<int32_t> day = ParseInt(parts[0]);
    std::optional<int32_t> hours = ParseInt(parts[1]);
    if (!day || !hours) return false;
    eng::JsonMap<std::string, int32_t> prices;
    for (size_t i = 2; i + 1 < parts.size(); i += 2) {
        std::optional<int32_t> videos = ParseInt(parts[i + 1]);
        if (!videos) return false;
        prices.Set(parts[i], *videos);
    }
    AdsPackAvailableDay = *day;
    AdsPackHourLimit = *hours;
    AdsPackFeatureAvailable = !prices.Empty();
    if (prices.Empty()) AdsPackPrice.reset();
    else AdsPackPrice = std::move(prices);
    return true;
}

}  // namespace services
