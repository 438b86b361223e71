#pragma once
// The popups that offer fighters outside the shop.
//
// "Popup/BuyFighterPopup" asks whether to unlock one fighter: [0] the fighter id, [1] (optional)
// an action run after the player declines. Gold and diamond fighters are bought at once (the
// popup stays open when the balance is short); video fighters count one video per watch and
// unlock with the last one. A bought fighter is shown by the reward popup.
//
// "Popup/SuggestCharacterPopup" shows a few fighters the player could get now, each as a shop
// card; its open parameters are the fighter rows (const core::ConfigFighterRecord*).
//
// "Popup/FighterMessagePopup" is the message popup with a fighter's card beside the text: opened
// with the message popup's parameters, then SetCharacter(id) shows the fighter.
#include <array>
#include <cstdint>
#include <functional>

#include "engine/core/Ref.h"
#include "framework/BaseUIMenu.h"
#include "menus/MessagePopup.h"
#include "menus/ShopCharacterItem.h"
#include "modes/PopupHooks.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

namespace fighter {
class FighterPortrait;
}

namespace menus {

class BuyFighterPopup : public framework::BaseUIMenu {
public:
    static constexpr const char* Identifier = "Popup/BuyFighterPopup";
    static constexpr const char* NotEnoughParams = "[BuyFighterPopup] Not enough params";

    eng::Ref<eng::Text> ContentText;
    eng::Ref<eng::Button> ButtonNo, ButtonYes, AdsButtonYes;
    eng::Ref<eng::Text> PriceText, AdsPriceText;
    eng::Ref<fighter::FighterPortrait> CharacterAvatar;

    int32_t FighterId() const { return mId; }

    static void RegisterTemplate();

    void Init(const framework::UIParams& initParams) override;
    void HandleSafeChoice() override;
    void UpdateButton();
    void UpdateAds(bool refresh = true);
    void ShowAds();
    void OnNo();
    void OnYes();

protected:
    void OnAwake() override;

private:
    int32_t mId = -1;
    std::function<void()> mNoCallback;
};

class SuggestCharacterPopup : public framework::BaseUIMenu {
public:
    static constexpr const char* Identifier = "Popup/SuggestCharacterPopup";
    static constexpr int kCards = 3;

    std::array<eng::Ref<ShopCharacterItem>, kCards> PromoItem;
    eng::Ref<eng::Button> BackButton;
    bool isPlayAnimButtonADS = false;

    static void RegisterTemplate();

    void Init(const framework::UIParams& initParams) override;
    void Pop() override;
    void HandleSafeChoice() override;

protected:
    void OnAwake() override;
};

class FighterMessagePopup : public MessagePopup, public modes::IFighterCardPopup {
public:
    static constexpr const char* Identifier = "Popup/FighterMessagePopup";

    eng::Ref<fighter::FighterPortrait> AnimCharacter;
    FighterStatWidgets Stats;
    // The card beside the text (hidden until a fighter is set).
    eng::Ref<eng::SceneObject> CharacterArea;
    eng::Ref<eng::Text> CharacterName;

    static void RegisterTemplate();

    void Init(const framework::UIParams& initParams) override;
    void SetCharacter(int32_t id) override;
};

}  // namespace menus
