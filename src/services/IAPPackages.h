#pragma once
// The pack catalogue's records as the purchase layer presents them: each active pack (a group
// name) has its current package with its rewards.
#include <cstdint>
#include <string>
#include <vector>

namespace services {

enum class PackageType : int32_t { Consumable = 0, NonConsumable = 1, Subscription = 2 };

struct RewardInfo {
    std::string Name;
    int32_t Amount = 0;
};

struct PackageInfo {
    std::string PackageName;
    PackageType Type = PackageType::Consumable;
    std::vector<RewardInfo> Rewards;
};

struct ActivePackageInfo {
    PackageInfo CurrentActivePackage;
};

}  // namespace services
