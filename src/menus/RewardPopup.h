#pragma once
// The reward popups.
//
// "Popup/RewardPopup" shows one reward: gold or diamonds (a picture by amount and the amount),
// a fighter (its full-body portrait; the popup closes itself after 2 s), or a booster (its badge
// and count). Parameters: [0] RewardType, [1] amount (the fighter id for CHARACTER), [2] an
// action run after the popup has closed (or nothing), [3] an optional reason text. The reward is
// already granted when the popup opens (GameData::ClaimReward credits at once): closing it on gold
// or diamonds raises GameData::EventOnMoneyJumpsUpdated so the coins fly to the top bar, which
// holds the amount back until they land. It never credits anything itself. CUSTOM rewards are
// refused ("Not support reward") and the popup closes at once; fewer than 3 parameters log
// "[RewardPopup] Not enough params" and close it.
//
// "Popup/RewardGiftPopup" grants its reward itself, once, the moment it opens (reason and
// location "Ads Random"), then plays the gift box opening as decoration and reveals the reward;
// closing it early loses nothing and raises no coin flight.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "core/Enums.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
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

namespace menus {

class RewardPopup : public framework::BaseUIMenu {
public:
    static constexpr const char* Identifier = "Popup/RewardPopup";
    static constexpr int kTypeCount = 7;
    static constexpr float kFighterCloseSeconds = 2;

    // The picture tier of an amount: gold 0 up to 50, 1 up to 100, 2 up to 250, else 3;
    // diamonds 0 up to 20, 1 up to 40, 2 up to 60, else 3.
    static int GoldIconTier(int32_t amount);
    static int DiamondIconTier(int32_t amount);
    static std::string GoldIconName(int32_t amount);
    static std::string DiamondIconName(int32_t amount);

    // ---- template references ----
    eng::Ref<eng::Button> CloseButton;
    std::array<eng::Ref<eng::SceneObject>, kTypeCount> RewardTypeObject;
    eng::Ref<eng::Image> GoldBigIcon, DiamondBigIcon;
    eng::Ref<fighter::FighterPortrait> CharacterIcon;
    eng::Ref<eng::Text> CharacterName;
    std::array<eng::Ref<eng::Text>, kTypeCount> RewardAmount;

    core::RewardType RewardTypeShown() const { return mRewardType; }
    int32_t Amount() const { return mAmount; }
    const std::string& Reason() const { return mReason; }

    static void RegisterTemplate();

    void Init(const framework::UIParams& params) override;
    void Pop() override;
    void HandleSafeChoice() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

    // Shows the reward of the stored type and amount; false when it is refused (and closed).
    bool ShowReward();
    // Lets the top bar show an amount held back for this popup.
    void ReleaseHeld();
    void HoldForDisplay();
    void Close(bool flyCoins);
    // Whether a fighter reward closes itself on opening (the gift closes once revealed).
    virtual bool ClosesFighterOnOpen() const { return true; }
    eng::Routine CRAutoClose();

    std::string mReason;
    std::function<void()> mCallback;
    core::RewardType mRewardType = core::RewardType::GOLD;
    int32_t mAmount = 0;
    bool mClosing = false;
    bool mRefused = false;
    int32_t mHeld = 0;
    bool mHeldGold = true;
    // The gift holds its amount for display only once it has granted it.
    bool mDeferHold = false;
    eng::RoutineHandle mAutoClose;
};

class RewardGiftPopup : public RewardPopup {
public:
    static constexpr const char* Identifier = "Popup/RewardGiftPopup";
    static constexpr const char* GrantReason = "Ads Random";

    eng::Ref<eng::SceneObject> GiftBox;
    eng::Ref<eng::SceneObject> RewardArea;

    bool Granted() const { return mGranted; }
    bool Opened() const { return mOpened; }

    static void RegisterTemplate();

    void Init(const framework::UIParams& params) override;
    void Pop() override;

protected:
    bool ClosesFighterOnOpen() const override { return false; }
    void OnDisable() override;

private:
    void Grant();
    void Reveal();
    eng::Routine CROpenBox();

    bool mGranted = false;
    bool mOpened = false;
};

}  // namespace menus
