#pragma once
// The win screen ("Popup/WinPopup") of every fight that is not a story mission: versus, survival,
// training and the tournament. It shows the mode's reward (in survival the run's payout) and lets
// the player take it, or twice the gold or diamonds after a rewarded video, then leaves the
// battle (the win route) to the fighter choice. A tournament win leaves at once for the bracket.
// One claim per opening; when the doubling is offered and no skip button shows, the plain take
// appears after a 2-second countdown, so there is always a way out.
#include <array>
#include <cstdint>
#include <string>

#include "core/Enums.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "framework/BaseUIMenu.h"

namespace eng {
class Button;
class SceneObject;
class Text;
}  // namespace eng

namespace fighter {
class FighterPortrait;
}

namespace battle {

class WinPopup : public framework::BaseUIMenu {
public:
    static constexpr const char* Identifier = "Popup/WinPopup";
    static constexpr float kPlainTakeDelay = 2;

    // One picture per reward type: gold, diamonds, a fighter, custom.
    std::array<eng::Ref<eng::SceneObject>, 4> AdsRewardImage;
    eng::Ref<fighter::FighterPortrait> CharacterRewardImage;
    eng::Ref<eng::Button> ButtonAds;
    eng::Ref<eng::Button> ButtonNormal;
    eng::Ref<eng::Button> ButtonSkip;
    eng::Ref<eng::Text> TitleText;
    eng::Ref<eng::Text> AdsRewardText;
    eng::Ref<eng::Text> ContentText;
    std::array<eng::Ref<eng::Text>, 2> Amount;  // plain gold, plain diamonds
    eng::Ref<eng::SceneObject> X2;
    eng::Ref<eng::Text> Get;

    // The survival payout: for a gold entry of amount a, with d opponents beaten and k of the
    // opponent's side down: a(2d-2) from three on, else b + ceil(k b) with b = 2a at two and a/2 at
    // one, and ceil(k (a/2)) at none; 0 for an entry that is not gold.
    static int32_t SurvivalPayout(core::RewardType type, int32_t a, int d, int k);
    static int32_t GetGoldReward_Survival();
    // The offer after a won fight: the rating popup after the 3rd, 6th and 9th win while the
    // player has not rated, else the fighter the player just tried.
    static void AfterWinOffer();
    static void CheckFreeTryPromo();
    // The remove-adverts offer after a shown interstitial on every third win screen.
    static void OfferPromotion();

    core::RewardType RewardType() const { return mRewardType; }
    int32_t RewardAmount() const { return mRewardAmount; }
    bool HasClaimed() const { return mClaimed; }

    static void RegisterTemplate();

    void Init(const framework::UIParams& initParams) override;
    void HandleSafeChoice() override;
    void OnAwake() override;

    void OnTake();
    void OnDouble();
    void OnLeave();

private:
    bool BeginClaim();
    void EndClaim();
    static eng::Routine CRPlainTake(eng::Ref<WinPopup> self, int token);

    int32_t mRewardAmount = 0;
    core::RewardType mRewardType = core::RewardType::GOLD;
    bool mViewAdsReward = false;
    bool mClaimed = false;
    int mOpening = 0;
};

}  // namespace battle
