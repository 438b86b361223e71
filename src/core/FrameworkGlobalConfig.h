#pragma once
// The framework's data asset that names the pack and advert configurations the purchase and
// advert managers read: each is the asset path of a configuration, the everyday one and the VIP
// one, plus the extra frameworks an iOS build links. Only the everyday configurations and the
// framework list are reachable; the VIP ones are kept in the data.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "engine/core/Ref.h"

namespace core {

class FrameworkGlobalConfig : public eng::Asset {
public:
    static constexpr std::string_view Path = "DataTable/FrameworkGlobalConfig";

    std::string _IAPConfig;
    std::string _IAPConfigVIP;
    std::string _AdsConfig;
    std::string _AdsConfigVIP;
    std::vector<std::string> _iOSAdditionalFramework;

    const std::string& IAPConfig() const { return _IAPConfig; }
    const std::string& AdsConfig() const { return _AdsConfig; }
    const std::vector<std::string>& iOSAdditionalFramework() const { return _iOSAdditionalFramework; }

    // The shipped asset (its loader registered on first use with the running engine); null, with
    // an error line, when it is missing or does not fit.
    static eng::Ref<FrameworkGlobalConfig> Load();
};

ENG_JSON_RECORD(FrameworkGlobalConfig, _IAPConfig, _IAPConfigVIP, _AdsConfig, _AdsConfigVIP, _iOSAdditionalFramework)

}  // namespace core
