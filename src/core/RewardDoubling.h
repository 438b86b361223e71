#pragma once
// Whether the double-gold and double-diamond packs are owned. The packs subsystem installs its
// own source; until then nothing is doubled. Per engine, main thread.
#include <memory>

namespace core {

class RewardDoubling {
public:
    virtual ~RewardDoubling() = default;
    virtual bool IsDoubleGold() const = 0;
    virtual bool IsDoubleDiamond() const = 0;

    // The installed source, or one that says false to both.
    static const RewardDoubling& Current();
    // Null restores the default.
    static void Install(std::shared_ptr<const RewardDoubling> source);
};

}  // namespace core
