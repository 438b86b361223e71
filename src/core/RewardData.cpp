/*
 * Works out what a reward pays now: the stored amount, doubled when the source installed in the
 * running engine reports the matching pack as owned, with a source that answers no as the
 * fallback.
 */
#include "core/RewardData.h"

#include <limits>

#include "core/RewardDoubling.h"
#include "engine/core/Runtime.h"

namespace core {

namespace {

class NoDoubling final : public RewardDoubling {
public:
    bool IsDoubleGold() const override { return false; }
    bool IsDoubleDiamond() const override { return false; }
};

struct DoublingSlot {
    std::shared_ptr<const RewardDoubling> source;
};

const NoDoubling& Default() {
    static const NoDoubling kNone;
    return kNone;
}

// Doubles in 64 bits and then clamps, so 1,500,000,000 gives 2,147,483,647 instead of overflowing.
int32_t Twice(int32_t amount) {
    int64_t doubled = int64_t(amount) * 2;
    if (doubled > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (doubled < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return int32_t(doubled);
}

}  // namespace

const RewardDoubling& RewardDoubling::Current() {
    eng::Runtime* rt = eng::Runtime::CurrentOrNull();
    DoublingSlot* slot = rt ? rt->FindSlot<DoublingSlot>() : nullptr;
    if (slot && slot->source) return *slot->source;
    return Default();
}

void RewardDoubling::Install(std::shared_ptr<const RewardDoubling> source) {
    eng::Runtime::Current().Slot<DoublingSlot>().source = std::move(source);
}

// Asks the source on each call and leaves mAmount as stored, so repeated reads do not compound;
// other reward types pay the stored amount.
int32_t RewardData::CurrentAmount() const {
    const RewardDoubling& packs = RewardDoubling::Current();
    if (mType == RewardType::GOLD && packs.IsDoubleGold()) return Twice(mAmount);
    if (mType == RewardType::DIAMOND && packs.IsDoubleDiamond()) return Twice(mAmount);
    return mAmount;
}

}  // namespace core
