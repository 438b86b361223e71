#pragma once
// A remotely configured custom rule: when an analytics event of `eventName` passes the rule's
// test, the derived event `appsflyerEventName` goes to the attribution service. Rule data is a
// JSON array of such records (the remote key "af_custom_event_v2").
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "services/IAnalytic.h"

namespace services {

enum class eCompareType : int32_t { None = 0, Equal = 1, More = 2, Less = 3, Equal_More = 4, Equal_Less = 5, Inside = 6, Outside = 7 };

struct CustomRuleEvent {
    std::string eventName;
    std::string paramName;           // empty: every occurrence of the event
    std::string paramValue;          // comparison values separated by ";"; empty: the parameter is present
    std::string comparisonMethod;    // "=", ">", "<", ">=", "<=", "><" (inside, bounds excluded), "<>" (outside)
    std::string appsflyerEventName;  // the derived event

    // Filled by Build.
    eCompareType compareType = eCompareType::None;
    std::vector<int32_t> intValueList;
    std::vector<std::string> stringValueList;
    // The event's parameters (null for none) to the derived event name, or nothing.
    std::function<std::optional<std::string>(const TrackingParams*)> callbackMethod;

    // True when the rule is usable; sets its test.
    bool Build();
};

ENG_JSON_RECORD(CustomRuleEvent, eventName, paramName, paramValue, comparisonMethod, appsflyerEventName)

using CustomRuleMap = std::map<std::string, std::vector<CustomRuleEvent>>;

// Reads rule data: every element that reads and builds, listed under its event name in array
// order. Empty text, malformed JSON or a non-array give an empty map.
CustomRuleMap BuildCustomRules(const std::string& data);

// The value's ordinary text form: text as it is, numbers in their shortest form, true/false.
std::string ParamText(const eng::Json& value);

}  // namespace services
