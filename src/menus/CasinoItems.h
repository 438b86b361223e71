#pragma once
// The small pieces of the lucky wheel:
//
// CasinoRewardItem shows one prize: a slot on the wheel (a slice with its icon and amount) or a
// tile of the ten-spin results. SetReward picks the visual of the prize's type, the gold or
// diamond picture of its size, or the fighter's full portrait and name.
//
// CasinoSpecialRewardItem is the card of a spin milestone: diamonds, or the milestone fighter with
// its stat bars while the player does not own it.
//
// CasinoNotification lights its own image while a free spin is ready (checked every 0.05 s).
#include <array>
#include <cstdint>
#include <vector>

#include "core/ConfigFighter.h"
#include "core/Enums.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "framework/BaseUIComp.h"

namespace eng {
class Image;
class Text;
class SceneObject;
class Button;
}  // namespace eng

namespace fighter {
class FighterPortrait;
}

namespace menus {

class CasinoRewardItem : public framework::BaseUIComp {
public:
    static constexpr int kTypeCount = 7;

    // The picture tier of a prize: gold 0 up to 10, 1 up to 20, 2 up to 50, else 3; diamonds 0 up
    // to 5, 1 up to 15, 2 up to 50, else 3.
    static int GoldTier(int32_t amount);
    static int DiamondTier(int32_t amount);

    // ---- template references ----
    std::array<eng::Ref<eng::SceneObject>, kTypeCount> _RewardType;
    // [0] gold, [1] diamond.
    std::array<eng::Ref<eng::Image>, 2> RewardImage;
    // The fighter's picture (the prize's third picture).
    eng::Ref<fighter::FighterPortrait> FighterImage;
    std::vector<eng::Ref<eng::Image>> Line;
    eng::Ref<eng::Image> BGReward;
    // [0] gold, [1] diamond, [2] fighter name.
    std::array<eng::Ref<eng::Text>, 3> RewardAmount;

    core::RewardType CacheRewardType = core::RewardType::GOLD;
    int32_t CacheRewardAmount = 0;

    void SetReward(core::RewardType type, int32_t amount);
    void SetLineColor(eng::Color color);
};

class CasinoSpecialRewardItem : public framework::BaseUIComp {
public:
    enum class RewardType : int32_t { DIAMOND = 0, CHARACTER = 1 };

    std::array<eng::Ref<eng::SceneObject>, 2> RewardTypeObject;
    eng::Ref<eng::Image> DiamondImage;
    eng::Ref<fighter::FighterPortrait> FighterImage;
    eng::Ref<eng::Text> NameText, AmoundText, AlternativeRewardAmount;
    eng::Ref<eng::SceneObject> MiniPopStatBar;
    eng::Ref<eng::Button> ClaimButton;
    bool isClaimed = false;
    RewardType rewardType = RewardType::DIAMOND;
    eng::Ref<eng::Image> StatHpBar, StatDmgBar, StatKiBar;
    eng::Ref<eng::Text> StateHpText, StateDmgText, StateKiText;

    // A milestone card: diamonds before the last step, else the fighter (diamonds once owned).
    void SetData(const core::ConfigFighterRecord& characterConfig, int32_t amount, int32_t maxSpinTimeStep);
    void SetDiamond(int32_t amount);
};

class CasinoNotification : public eng::Component {
public:
    static constexpr float kCheckSeconds = 0.05f;
    eng::Ref<eng::Image> mIcon;

    static bool FreeSpinReady();

    void OnAwake() override;
    void OnEnable() override;

private:
    eng::Routine CRCheck();
};

}  // namespace menus
