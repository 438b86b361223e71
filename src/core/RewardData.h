#pragma once
// A reward: a kind and an amount, as embedded in the configuration data (members "_Type" and
// "_Amount"). CurrentAmount is what is paid now: twice the amount for gold while the double-gold
// pack is owned and for diamonds while the double-diamond pack is owned.
#include <cstdint>

#include "core/Enums.h"
#include "engine/core/Json.h"

namespace core {

class RewardData {
public:
    RewardData() = default;
    RewardData(RewardType type, int32_t amount) : mType(type), mAmount(amount) {}

    RewardType Type() const { return mType; }
    void SetType(RewardType type) { mType = type; }

    int32_t CurrentAmount() const;
    // Stores the value as given (not halved).
    void SetCurrentAmount(int32_t amount) { mAmount = amount; }
    int32_t OriginAmount() const { return mAmount; }
    void SetOriginAmount(int32_t amount) { mAmount = amount; }

    RewardData DuplicateData() const { return RewardData(mType, mAmount); }

    bool operator==(const RewardData&) const = default;

private:
    RewardType mType = RewardType::GOLD;
    int32_t mAmount = 0;

    template <typename BasicJsonType>
    friend void to_json(BasicJsonType& json, const RewardData& reward) {
        json = BasicJsonType::object();
        json["_Type"] = reward.mType;
        json["_Amount"] = reward.mAmount;
    }
    template <typename BasicJsonType>
    friend void from_json(const BasicJsonType& json, RewardData& reward) {
        if (!json.is_object()) throw BasicJsonType::type_error::create(302, "a reward must be a JSON object", &json);
        if (auto it = json.find("_Type"); it != json.end()) eng::json_detail::ReadMember(*it, reward.mType, "_Type");
        if (auto it = json.find("_Amount"); it != json.end()) eng::json_detail::ReadMember(*it, reward.mAmount, "_Amount");
    }
};

}  // namespace core
