/*
 * Reads the pack catalogue from JSON into records and keeps track of which variant of a pack group
 * is offered. Load registers an asset loader that passes the JSON to FromJson, which reads record
 * by record and gives up the whole catalogue at the first error. The purchase manager then clones
 * the records and hands the clones to ActivePackageInfo, which shares them instead of copying.
 */
#include "services/IAPPackages.h"

#include <fmt/format.h>

#include "core/DataAssetLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace services {

std::string ProductTypeName(eProductType type) {
    switch (type) {
        case eProductType::Consumable: return "Consumable";
        case eProductType::NonConsumable: return "NonConsumable";
        case eProductType::Subscription: return "Subscription";
    }
    return "Consumable";
}

// Nothing is padded or rounded: 4.50 with "EUR" gives "4.5 EUR". An empty currency leaves a
// trailing space.
std::string FormatDisplayPrice(double price, const std::string& currency) {
    // std::format's default form of a double is its shortest exact decimal text ("1.99", "2").
    return fmt::format("{} {}", price, currency);
}

// Rewards holds shared pointers, so changing a reward through one copy changes it in all of them.
PackagePtr PackageInfo::Clone() const {
    auto copy = std::make_shared<PackageInfo>(*this);
    return copy;
}

// Needed so that a clone made through a PackageInfo pointer keeps colorBG; the base version would
// cut it off.
PackagePtr PackageInfoCustom::Clone() const { return std::make_shared<PackageInfoCustom>(*this); }

namespace {

// One catalogue record; throws nlohmann's errors for wrong kinds of values.
PackagePtr ReadRecord(const eng::Json& j) {
    auto p = std::make_shared<PackageInfoCustom>();
    // Fields read with at() are required and throw when missing; those read with value() fall back
    // to a default.
    p->PackageName = j.at("PackageName").get<std::string>();
    const eng::Json& id = j.at("PackageIdentifier");
    // A single string serves all three platforms; anything else must convert to a PlatformString.
    if (id.is_string()) {
        p->PackageIdentifier.win32 = p->PackageIdentifier.android = p->PackageIdentifier.ios = id.get<std::string>();
    } else {
        id.get_to(p->PackageIdentifier);
    }
    p->Icon = j.value("Icon", std::string());
    p->CustomIcon = j.value("CustomIcon", std::vector<std::string>{});
    const int type = j.value("Type", 0);
    // Checked before the cast, which would accept any number.
    if (type < 0 || type > 2) throw std::runtime_error("Type must be 0, 1 or 2");
    p->Type = static_cast<eProductType>(type);
    p->Title = j.value("Title", std::string());
    p->Description = j.value("Description", std::string());
    p->Price = j.value("Price", 0.0);
    p->Currency = j.value("Currency", std::string());
    for (const eng::Json& r : j.value("Rewards", eng::Json::array())) {
        auto reward = std::make_shared<RewardInfo>();
        reward->Name = r.at("Name").get<std::string>();
        reward->Amount = r.value("Amount", 0);
        p->Rewards.push_back(std::move(reward));
    }
    if (j.contains("colorBG")) {
        const eng::Json& c = j["colorBG"];
        // A string is read as a hexadecimal number and throws if it does not start as one. In an
        // object, each missing component counts as 1.
        if (c.is_string()) p->colorBG = eng::Color::Hex(std::stoul(c.get<std::string>(), nullptr, 16));
        else p->colorBG = eng::Color(c.value("r", 1.0f), c.value("g", 1.0f), c.value("b", 1.0f), c.value("a", 1.0f));
    }
    // The manager uses both values as table keys, so neither may be empty.
    if (p->PackageName.empty() || p->StoreId().empty()) throw std::runtime_error("a record needs a name and a store identifier");
    return p;
}

struct CatalogueLoader {
    bool registered = false;
};

}  // namespace

std::unique_ptr<IAPPackagesCustom> IAPPackagesCustom::FromJson(const eng::Json& json, std::string_view origin) {
    auto catalogue = std::make_unique<IAPPackagesCustom>();
    try {
        // One bad record throws out of the loop and discards those already read, so no partial
        // catalogue gets out.
        for (const eng::Json& record : json.at("_CustomData")) catalogue->_CustomData.push_back(ReadRecord(record));
    } catch (const std::exception& e) {
        eng::Log::Error("[IAPManager] The pack catalogue \"{}\" does not fit: {}", origin, e.what());
        return nullptr;
    }
    return catalogue;
}

eng::Ref<IAPPackages> IAPPackagesCustom::Load(const std::string& path) {
    // The flag lives in the engine's slot, so registration happens once per engine and comes
    // before the first load.
    auto& loader = eng::Runtime::Current().Slot<CatalogueLoader>();
    if (!loader.registered) {
        loader.registered = true;
        std::string exact = path;
        eng::Assets::RegisterLoader(path, [exact](std::string_view requested) -> std::unique_ptr<eng::Asset> {
            if (requested != exact) return nullptr;
            auto json = core::ReadAssetJson(requested);
            if (!json) return nullptr;
            return FromJson(*json, requested);
        });
    }
    eng::Ref<IAPPackages> catalogue = eng::Assets::Load<IAPPackages>(path);
    if (!catalogue) eng::Log::Error("[IAPManager] The pack catalogue \"{}\" is missing or of the wrong kind", path);
    return catalogue;
}

void ActivePackageInfo::SetPackageList(const std::string& defaultPackageIdentifier, const std::vector<PackagePtr>& newList) {
    mPackageList.Clear();
    for (const PackagePtr& p : newList) mPackageList.Set(p->StoreId(), p);
    mDefaultPackageIdentifier = defaultPackageIdentifier;
    // The default variant is offered first; if the list lacks it, the current pack is null.
    mCurrentActivePackage = mPackageList.Get(defaultPackageIdentifier, nullptr);
}

void ActivePackageInfo::SetActivePackage(const std::string& packageIdentifier) {
    // An identifier outside this group leaves the offered variant as it was.
    if (const PackagePtr* p = mPackageList.Find(packageIdentifier)) mCurrentActivePackage = *p;
}

}  // namespace services
