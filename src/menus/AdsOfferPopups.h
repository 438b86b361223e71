#pragma once
// The popups that sell a reward for a rewarded video, and a late "no thanks" button:
//
// - AdsDiamondPopup ("Popup/AdsDiamondPopup"): diamonds for one video, 15 the first time (a
//   bonus line "First Time Bonus + 10<sprite=5>" and a x3 badge show), 5 afterwards.
// - AdsGiftPopup ("Popup/AdsGiftPopup"): three gifts claimed in order, one video each; with the
//   remote switch AdsGift on, the popup shows the day's remaining charges and a charge starts the
//   row again after the third gift.
// - AdsMessagePopup ("Popup/AdsMessagePopup"): the doubled-reward offer. Open it with
//   [title, text, action on No, action on Yes] and then call SetReward(type, amount); the popup
//   shows the reward doubled and runs the caller's action (Yes one frame later), the caller's Yes
//   action shows the video.
// - ActiveNoThanksButton: hides its button whenever it becomes active and shows it 2 s later.
//
// Without a rewarded video the two offer popups open the "No Reward Ads" message and stay open.
#include <array>
#include <cstdint>
#include <functional>

#include "core/Enums.h"
#include "core/RewardData.h"
#include "engine/core/Ref.h"
#include "engine/core/Signal.h"
#include "framework/BaseUIComp.h"
#include "framework/BaseUIMenu.h"
#include "modes/PopupHooks.h"

namespace eng {
class Button;
class Image;
class SceneObject;
class Text;
}  // namespace eng

namespace fighter {
class FighterPortrait;
}

namespace menus {

class AdsDiamondPopup : public framework::BaseUIMenu {
public:
    static constexpr const char* Identifier = "Popup/AdsDiamondPopup";
    static constexpr const char* PurchaseKey = "AdsItemPack_DIAMOND";
    static constexpr int32_t FirstTimeAmount = 15;
    static constexpr int32_t FirstTimeBonus = 10;
    static constexpr int32_t Amount = 5;

    eng::Ref<eng::Button> ButtonYes, ButtonNo;
    eng::Ref<eng::Text> YesButtonText, RewardAmount, FirstTimeBonus_Amount;
    eng::Ref<eng::SceneObject> X3;

    // Raised after every video result (per engine): the main menu clears its AdsDiamond promotion
    // and redraws its promotion slot; `watched` tells whether diamonds were paid.
    static eng::Signal<bool>& EventOnOfferDone();

    static void RegisterTemplate();
    void UpdateUI();
    void OnYes();
    void OnVideoResult(bool watched);
    void HandleSafeChoice() override;

protected:
    void OnEnable() override;
};

class AdsGiftPopup : public framework::BaseUIMenu {
public:
    static constexpr const char* Identifier = "Popup/AdsGiftPopup";
    static constexpr int kGiftCount = 3;

    std::array<core::RewardData, kGiftCount> RewardConfig{};
    std::array<eng::Ref<eng::Text>, kGiftCount> RewardAmountText, Amount, StatusText;
    std::array<eng::Ref<eng::Button>, kGiftCount> UseButton;
    eng::Ref<eng::Text> LimitRewardTime;
    eng::Ref<eng::Button> BackButton;

    static void RegisterTemplate();
    void Init(const framework::UIParams& params) override;
    void Pop() override;
    void HandleSafeChoice() override;
    void UpdateUI();
    void OnUse(int gift);
    void OnVideoResult(int gift, bool watched);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    eng::Connection mRewardConnection = 0;
    bool mListening = false;
};

class AdsMessagePopup : public framework::BaseUIMenu, public modes::IRewardDisplayPopup {
public:
    static constexpr const char* Identifier = "Popup/AdsMessagePopup";
    using Action = std::function<void()>;

    eng::Ref<eng::Text> PopupTitleText, ContentText;
    eng::Ref<eng::Button> ButtonYes, ButtonNo;
    // Reward pictures by RewardType (the holder of entry 0 is the reward area).
    std::array<eng::Ref<eng::SceneObject>, 7> AdsRewardImage;
    eng::Ref<eng::Image> IconGold, IconDiamond;
    eng::Ref<fighter::FighterPortrait> CharacterImage;
    eng::Ref<eng::Text> RewardAmount;
    std::array<eng::Ref<eng::Text>, 2> Amount;
    eng::Ref<eng::Text> Get;
    eng::Ref<eng::SceneObject> X2;
    eng::Ref<eng::SceneObject> RewardArea;

    // Tier of the reward icon (0..3) for an amount.
    static int GoldTier(int32_t amount);
    static int DiamondTier(int32_t amount);

    static void RegisterTemplate();
    void Init(const framework::UIParams& params) override;
    void SetReward(core::RewardType type, int32_t amount) override;
    void OnNo();
    void OnYes();
    void HandleSafeChoice() override;

private:
    eng::Routine CRYes();
    Action mNoCallback, mYesCallback;
};

class ActiveNoThanksButton : public framework::BaseUIComp {
public:
    static constexpr float kDelay = 2;
    eng::Ref<eng::Button> ButtonNo;

protected:
    void OnEnable() override;

private:
    eng::Routine CRShowLater();
};

}  // namespace menus
