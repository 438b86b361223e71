#pragma once
// One fighter card of the shop and of the fighter suggestion popup: the fighter in its idle on
// a background in its price colour, its name, HP, damage and ki as numbers and bars, an owned
// mark, and for a fighter not owned the buy button of its price type with its label (and, for
// some types, a progress bar). The screen holding the card is its parent screen; its identifier
// is the card's advert and purchase location.
//
// A card holds one set of event subscriptions, made when it is enabled and dropped when it is
// disabled or bound again, so refreshing prices never multiplies handlers.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Enums.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Signal.h"
#include "engine/ui/UIBuilder.h"
#include "framework/BaseUIComp.h"

namespace eng {
class Button;
class Image;
class SceneObject;
class Text;
}  // namespace eng

namespace core {
class ConfigFighterRecord;
}

namespace fighter {
class FighterPortrait;
}

namespace framework {
class BaseUIMenu;
}

namespace menus {

// A stat bar's fill: clamp01((value - minimum) x 0.9 / range + 0.1); a table without range fills
// the bar.
float StatFill(float value, float minimum, float range);

// Shows a fighter row's HP, damage and ki in three labels and bars (any may be missing).
struct FighterStatWidgets {
    eng::Ref<eng::Text> StateHpText, StateDmgText, StateKiText;
    eng::Ref<eng::Image> StatHpBar, StatDmgBar, StatKiBar;
    void Show(const core::ConfigFighterRecord& row) const;
};
// Builds the three stat rows under `parent` (a rectangle about 300 x 130).
FighterStatWidgets BuildStatRows(const eng::ui::Node& parent, float width);

class ShopCharacterItem : public framework::BaseUIComp {
public:
    static constexpr int kTypes = int(core::CurrencyType::NUM);
    static constexpr const char* NoPackError = "ERROR character is not in any iap pack";
    static constexpr const char* UnhandledPriceType = "Unhandle price type";
    static constexpr float kGiftRefreshSeconds = 1.4f;

    // ---- template references ----
    eng::Ref<eng::SceneObject> ContentHolder;
    eng::Ref<eng::Image> MaskImageBG;
    eng::Ref<eng::Image> NameBackground;
    std::array<eng::Ref<eng::Button>, kTypes> BuyButton;
    std::array<eng::Ref<eng::Text>, kTypes> PriceText;
    eng::Ref<eng::Text> CharacterName;
    eng::Ref<fighter::FighterPortrait> CharacterImage;
    eng::Ref<eng::Image> UnlockedObject;
    eng::Ref<eng::Image> ProgressBarADS;
    eng::Ref<eng::Image> ProgressBarWin;
    FighterStatWidgets Stats;

    // Builds a card (about 330 x 600) under `parent`.
    static ShopCharacterItem* Build(const eng::ui::Node& parent, const std::string& name);

    // The bound row (null before SetData).
    const core::ConfigFighterRecord* Config() const;
    int32_t FighterId() const { return mId; }
    // The price type and price read at the last bind.
    core::CurrencyType BoundPriceType() const { return mPriceType; }
    int32_t BoundPrice() const { return mPrice; }
    framework::BaseUIMenu* ParentMenu() const { return mParentMenu.Get(); }
    // The parent screen's identifier (the card's location).
    std::string Location() const;
    // The buy button the card's price type shows (null when owned or unbound).
    eng::Button* ShownBuyButton() const;
    // Subscriptions in place now (one set per card).
    size_t ConnectionCount() const { return mConnections.size(); }

    void SetData(const core::ConfigFighterRecord& characterConfig, framework::BaseUIMenu* parentMenu);
    void UpdateUnlocked();
    void UpdateProgress();
    void UpdateProgressADS02();
    void OnClicked();
    void ShowAds();
    void ShowAdsRandomGift();
    void OnPurchaseCallback(bool result, const std::string& message);

    void OnAwake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Refreshes the card once a gifted fighter has been granted.
    eng::Routine UpdateProgressLate();

private:
    void Subscribe();
    void UnlockWith(core::FighterUnlockReason reason);

    int32_t mId = -1;
    core::CurrencyType mPriceType = core::CurrencyType::GOLD;
    int32_t mPrice = 0;
    eng::Ref<framework::BaseUIMenu> mParentMenu;
    bool mHasCallbackAttached = false;
    std::vector<eng::ScopedConnection> mConnections;
};

}  // namespace menus
