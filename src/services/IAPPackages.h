#pragma once
// The pack catalogue: one record per store product, with the rewards one purchase grants. The
// purchase manager keeps an untouched copy and a working copy of every record (the working copy's
// price follows the store) and groups the store variants of a pack under the pack name of the
// group's default variant (ActivePackageInfo).
//
// The game's catalogue is the data asset "DataTable/IAPConfig" (IAPPackagesCustom), whose records
// also carry the pack's background colour.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/PlatformString.h"
#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace services {

enum class eBillingSystem : int32_t { Invalid = -1, StorePackage = 0, AltStore = 1 };
enum class eProductType : int32_t { Consumable = 0, NonConsumable = 1, Subscription = 2 };
// "Consumable", "NonConsumable", "Subscription".
std::string ProductTypeName(eProductType type);

struct RewardInfo {
    std::string Name;
    int32_t Amount = 0;
};

struct PackageInfo {
    virtual ~PackageInfo() = default;

    std::string PackageName;
    core::PlatformString PackageIdentifier;
    // Sprite names of the pack's pictures (generated art).
    std::string Icon;
    std::vector<std::string> CustomIcon;
    eProductType Type = eProductType::Consumable;
    std::string Title;
    std::string Description;
    double Price = 0;
    std::string Currency;
    std::vector<std::shared_ptr<RewardInfo>> Rewards;
    // Always rebuilt from Price and Currency (FormatDisplayPrice), never read from the catalogue.
    std::string DisplayPrice;

    const std::string& StoreId() const { return PackageIdentifier.getString(); }
    // A new record with the same values; the rewards are the same objects.
    virtual std::shared_ptr<PackageInfo> Clone() const;
};

struct PackageInfoCustom : PackageInfo {
    eng::Color colorBG = eng::Color::White();
    std::shared_ptr<PackageInfo> Clone() const override;
};

// "1.99 EUR": the price in its shortest exact decimal form, one space, the currency.
std::string FormatDisplayPrice(double price, const std::string& currency);

using PackagePtr = std::shared_ptr<PackageInfo>;

class IAPPackages : public eng::Asset {
public:
    std::vector<PackagePtr> Data;
    virtual const std::vector<PackagePtr>& CurrentData() const { return Data; }
};

class IAPPackagesCustom : public IAPPackages {
public:
    static constexpr std::string_view Path = "DataTable/IAPConfig";
    std::vector<PackagePtr> _CustomData;  // every element a PackageInfoCustom
    const std::vector<PackagePtr>& CurrentData() const override { return _CustomData; }

    // Reads a catalogue from its JSON ({"_CustomData": [records]}); null, logged, when it does not fit.
    static std::unique_ptr<IAPPackagesCustom> FromJson(const eng::Json& json, std::string_view origin);
    // The shipped catalogue named by the framework configuration (null, logged, when missing).
    static eng::Ref<IAPPackages> Load(const std::string& path);
};

// One pack group: every store variant of a pack, and the variant offered now.
class ActivePackageInfo {
public:
    const PackagePtr& CurrentActivePackage() const { return mCurrentActivePackage; }
    const std::string& DefaultPackageIdentifier() const { return mDefaultPackageIdentifier; }
    const eng::JsonMap<std::string, PackagePtr>& PackageList() const { return mPackageList; }

    void SetPackageList(const std::string& defaultPackageIdentifier, const std::vector<PackagePtr>& newList);
    void SetActivePackage(const std::string& packageIdentifier);

private:
    PackagePtr mCurrentActivePackage;
    std::string mDefaultPackageIdentifier;
    eng::JsonMap<std::string, PackagePtr> mPackageList;
};

}  // namespace services
