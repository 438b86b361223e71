/*
 * Turns a JSON list of rules into callables that look at a tracked event's parameters and give the
 * name of a derived event, or nothing. BuildCustomRules parses the array, fills a rule from each
 * element and lets Build validate it and compile it into callbackMethod, then groups the usable
 * rules by eventName. The callables capture copies of what they compare, so they do not depend on
 * where the rule object ends up.
 */
#include "services/CustomRuleEvent.h"


#include "engine/core/Log.h"
#include "services/PackedText.h"

namespace services {

namespace {

// Integers as rule values and parameters are read leniently: spaces around and a leading "+".
std::optional<int32_t> ParseRuleInt(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    // One sign at most is dropped, after the spaces: " +7 " is passed on as "7".
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    return ParseInt32(text);
}

}  // namespace

// Text is returned without the quotes a JSON dump would add, so the number 5 and the text "5"
// compare as equal.
std::string ParamText(const eng::Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return "";
    return eng::DumpJson(value);
}

bool CustomRuleEvent::Build() {
    // Cleared first, so a rule that fails any check below is left without a callback from an
    // earlier build.
    callbackMethod = nullptr;
    if (eventName.empty() || appsflyerEventName.empty()) return false;
    const std::string derived = appsflyerEventName;
    // Without a parameter name the rule matches every occurrence of the event, even one with null
    // parameters.
    if (paramName.empty()) {
        callbackMethod = [derived](const TrackingParams*) { return std::optional<std::string>(derived); };
        return true;
    }
    const std::string key = paramName;
    // Without a value the key's presence is enough, even if it holds null; the comparisons further
    // down treat null as no match.
    if (paramValue.empty()) {
        callbackMethod = [derived, key](const TrackingParams* p) -> std::optional<std::string> {
            if (p && p->is_object() && p->contains(key)) return derived;
            return std::nullopt;
        };
        return true;
    }
    static const std::pair<const char*, eCompareType> kMethods[] = {
        {"=", eCompareType::Equal},       {">", eCompareType::More},        {"<", eCompareType::Less},
        {">=", eCompareType::Equal_More}, {"<=", eCompareType::Equal_Less}, {"><", eCompareType::Inside},
        {"<>", eCompareType::Outside}};
    compareType = eCompareType::None;
    for (const auto& [text, type] : kMethods)
        if (comparisonMethod == text) compareType = type;
    if (compareType == eCompareType::None) return false;
    stringValueList = SplitSemicolons(paramValue);
    if (stringValueList.empty()) return false;
    intValueList.clear();
    // Equality compares text, so "05" does not equal 5. The other methods need integers, and one
    // unreadable entry rejects the whole rule.
    if (compareType != eCompareType::Equal) {
        for (const std::string& entry : stringValueList) {
            std::optional<int32_t> v = ParseRuleInt(entry);
            if (!v) return false;
            intValueList.push_back(*v);
        }
        if (compareType == eCompareType::Inside || compareType == eCompareType::Outside) {
            if (intValueList.size() != 2) return false;
            // Bounds may come in either order: "10;5" works as "5;10".
            if (intValueList[0] > intValueList[1]) std::swap(intValueList[0], intValueList[1]);
        }
    }
    // Local copies for the lambda: capturing `this` instead would dangle once BuildCustomRules
    // moves the rule into the map.
    const eCompareType type = compareType;
    const std::vector<std::string> texts = stringValueList;
    const std::vector<int32_t> ints = intValueList;
    callbackMethod = [derived, key, type, texts, ints](const TrackingParams* p) -> std::optional<std::string> {
        if (!p || !p->is_object()) return std::nullopt;
        auto it = p->find(key);
        if (it == p->end() || it->is_null()) return std::nullopt;
        const std::string text = ParamText(*it);
        if (type == eCompareType::Equal) {
            for (const std::string& t : texts)
                if (t == text) return derived;
            return std::nullopt;
        }
        std::optional<int32_t> v = ParseRuleInt(text);
        if (!v) return std::nullopt;
        // One matching entry is enough: ">" with "5;10" accepts 7 because 7 > 5, so the smallest
        // entry decides there, and the largest for "<".
        bool match = false;
        switch (type) {
            case eCompareType::More: for (int32_t e : ints) match = match || *v > e; break;
            case eCompareType::Less: for (int32_t e : ints) match = match || *v < e; break;
            case eCompareType::Equal_More: for (int32_t e : ints) match = match || *v >= e; break;
            case eCompareType::Equal_Less: for (int32_t e : ints) match = match || *v <= e; break;
            // Both range tests exclude the bounds: with 5 and 10, the values 5 and 10 are neither
            // inside nor outside.
            case eCompareType::Inside: match = ints[0] < *v && *v < ints[1]; break;
            case eCompareType::Outside: match = *v < ints[0] || *v > ints[1]; break;
            default: break;
        }
        return match ? std::optional<std::string>(derived) : std::nullopt;
    };
    return true;
}

CustomRuleMap BuildCustomRules(const std::string& data) {
    CustomRuleMap rules;
    if (data.empty()) return rules;
    std::optional<eng::Json> json = eng::ParseJson(data);
    if (!json || !json->is_array()) {
        eng::Log::Warn("[TrackingManager] Custom rule data is not a JSON array; no rules apply");
        return rules;
    }
    for (const eng::Json& element : *json) {
        CustomRuleEvent rule;
        // An unusable element is skipped on its own; the rest of the array still applies.
        if (!element.is_object() || !eng::FromJson(element, rule) || !rule.Build()) {
            eng::Log::Warn("[TrackingManager] Skipped a custom rule that cannot be used: {}", eng::DumpJson(element));
            continue;
        }
        // The map keeps its own copy of the key, so moving the rule afterwards does not disturb
        // it. Rules for the same event stay in the order of the array.
        rules[rule.eventName].push_back(std::move(rule));
    }
    return rules;
}

}  // namespace services
