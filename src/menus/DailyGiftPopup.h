#pragma once
// The daily gifts ("Popup/DailyGiftPopup"): the calendar of login gifts, one a day in a fixed
// order, with a tick on every day taken, today's card lit and pulsing, and the fighter day.
// Today's gift is taken once: plainly (its button shows 2 seconds after the popup opens, at once
// where no video can be offered), or three times over after a rewarded video; a fighter gift is
// taken with its own button, once, never for a video. The gifts, the claimed count and the
// once-a-day rule are the daily-task manager's; this popup shows them and calls its claim.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/RewardData.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Signal.h"
#include "framework/BaseUIComp.h"
#include "framework/BaseUIMenu.h"

namespace eng {
class Button;
class Image;
class Text;
class SceneObject;
}  // namespace eng

namespace fighter {
class FighterPortrait;
}

namespace core {
class ConfigDailyReward;
}

namespace menus {

class DailyGiftItem : public framework::BaseUIComp {
public:
    eng::Ref<eng::Image> ActiveBackground;
    std::array<eng::Ref<eng::SceneObject>, 7> RewardType;
    // [0] gold, [1] diamond.
    std::array<eng::Ref<eng::Image>, 2> RewardImage;
    std::array<eng::Ref<eng::Text>, 2> RewardAmount;
    eng::Ref<fighter::FighterPortrait> FighterRewardImage;
    std::vector<eng::Ref<eng::Text>> ClaimText;
    eng::Ref<eng::SceneObject> CheckIcon;
    // The booster days' count ("x2") and the badge that pulses on today's card.
    eng::Ref<eng::Text> BoosterAmount;
    eng::Ref<eng::SceneObject> Notice;
};

class DailyGiftPopup : public framework::BaseUIMenu {
public:
    static constexpr const char* Identifier = "Popup/DailyGiftPopup";
    static constexpr float kPlainClaimDelay = 2;
    static constexpr int kDays = 7;

    std::vector<eng::Ref<DailyGiftItem>> DailyGift;
    eng::Ref<eng::Button> ButtonClaim, ButtonClaimAds, ClaimCharButton, BackButton;
    eng::Ref<eng::Text> Amount;
    eng::Ref<eng::SceneObject> X3;

    // Today's gift as shown (after the fighter substitution); nothing once all are taken.
    const std::optional<core::RewardData>& CacheCurrentReward() const { return mCacheCurrentReward; }

    static void RegisterTemplate();

    void UpdateUI();
    void OnClaim();
    void ShowAdsTripleReward();

    void Init(const framework::UIParams& params) override;
    void HandleSafeChoice() override;
    void OnAwake() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    eng::Routine CRShowPlainClaim(uint64_t opening);
    void Close();

    core::ConfigDailyReward* mConfig = nullptr;
    std::optional<core::RewardData> mCacheCurrentReward;
    eng::Connection mConnection = 0;
    bool mConnected = false;
    bool mWaitingVideo = false;
    uint64_t mOpening = 0;
    eng::RoutineHandle mPlainClaim;
};

}  // namespace menus
