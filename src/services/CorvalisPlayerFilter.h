#pragma once
// The region start gate: once, when it starts, it decides whether this device may go on to the
// game. Devices whose system language, region setting or network location (a geo-IP lookup) is
// in the configured lists stay where they are; every other device gets the next scene. A failed,
// empty or late lookup, or no network at all, lets the device through.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace services {

class CorvalisPlayerFilter : public eng::Component {
public:
    // Real seconds the geo-IP lookup may take before the device is let through.
    static constexpr double kRequestTimeLimit = 5;
    static constexpr size_t kMaxAnswerBytes = 64 * 1024;

    // Language codes as the device reports them (lower case; Chinese in any script reports "zh").
    std::vector<std::string> RestrictLanguages{"zh", "zh-hans", "zh-hant"};
    std::vector<std::string> RestrictRegions{"cn", "zh"};
    std::vector<std::string> RestrictRegionsByIP{"cn"};
    // A geo-IP JSON service answering a GET with {"country_code": "XX", ...}; a build setting.
    std::string IPSite = DefaultIPSite();
    // The scene loaded (single) when the device may go on: the game's boot flow.
    int NextSceneIndex = 0;
    double RequestTimeLimit = kRequestTimeLimit;

    enum class Outcome { Checking, Blocked, Passed };
    Outcome Result() const { return mOutcome; }

    static std::string DefaultIPSite();

    // The three checks, each true when it blocks.
    static bool LanguageBlocked(std::string_view language, const std::vector<std::string>& restricted);
    static bool RegionBlocked(std::string_view region, const std::vector<std::string>& restricted);
    // The geo-IP answer: a JSON object whose "country_code", in lower case, contains an entry.
    // Anything else (empty, not JSON, no code) does not block.
    static bool GeoAnswerBlocked(std::string_view answer, const std::vector<std::string>& restricted);

    void OnStart() override;

private:
    struct Lookup;
    eng::Routine CRCheckThread();

    Outcome mOutcome = Outcome::Checking;
};

}  // namespace services
