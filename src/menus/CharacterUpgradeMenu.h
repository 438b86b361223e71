#pragma once
// The fighter-upgrade screen ("CharacterUpgradeMenu", Menu layer): one card per fighter with its
// rarity, collected pieces towards unlocking or the next level, and the top-level mark; above
// them the four chest offers (a daily free Common chest, then Rare, Epic and Legendary).
//
// Unlocking, upgrading and the chests grant nothing in this version: confirming an unlock or
// upgrade, buying a chest or watching its video tells the player it is coming soon, and a free
// chest is not spent while it would grant nothing.
#include <array>
#include <cstdint>
#include <vector>

#include "core/ConfigFighter.h"
#include "core/Enums.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Signal.h"
#include "framework/BaseUIComp.h"
#include "framework/BaseUIMenu.h"

namespace eng {
class Button;
class Image;
class Sprite;
class Text;
class SceneObject;
}  // namespace eng

namespace fighter {
class FighterPortrait;
}

namespace menus {

class CharacterUpgradeItem : public framework::BaseUIComp {
public:
    std::array<eng::Color, 4> BackgroundSprite;
    eng::Ref<eng::Button> UnlockButton;
    eng::Ref<eng::Image> UnlockProgressImage;
    eng::Ref<eng::Text> UnlockProgressText;
    eng::Ref<eng::Button> UpgradeButton;
    eng::Ref<eng::Image> UpgradeProgressImage;
    eng::Ref<eng::Text> UpgradeProgressText;
    eng::Ref<eng::SceneObject> MaxObject;
    eng::Ref<eng::Image> Background;
    eng::Ref<eng::Text> CharacterName, PowerText, RarityText;
    eng::Ref<fighter::FighterPortrait> CharacterImage;
    core::ConfigFighterRecord mConfig;
    bool mBound = false;

    void SetData(const core::ConfigFighterRecord& row);
    void UpdateUI();
    void OnClicked();
    void OnConfirmUnlock();

    void OnAwake() override;
    void OnEnable() override;
};

class GachaChestItem : public framework::BaseUIComp {
public:
    static constexpr std::array<int32_t, 4> ChestPrices = {0, 10, 20, 40};

    core::CharacterRarity ChestRarity = core::CharacterRarity::Common;
    eng::Ref<eng::Button> FreeButton;
    eng::Ref<eng::Text> FreeRemainText;
    eng::Ref<eng::Button> AdsButton;
    eng::Ref<eng::Text> TimeCountdownText;
    eng::Ref<eng::SceneObject> BuyObject;
    eng::Ref<eng::Button> BuyButton_1x, BuyButton_10x;
    eng::Ref<eng::Text> PriceText_1x, PriceText_10x;

    bool IsCountingDown() const { return mFreeCountdownThread.IsRunning(); }

    void UpdateUI();
    void OpenFree();
    void OnViewAds();
    void BuyChest();
    void OnAdsUpdate(bool available);

    void OnAwake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    eng::Routine CRFreeTimeCountdown();
    eng::RoutineHandle mFreeCountdownThread;
    eng::Connection mAdsConnection = 0;
    bool mAdsConnected = false;
};

class CharacterUpgradeMenu : public framework::BaseUIMenu {
public:
    static constexpr const char* Identifier = "CharacterUpgradeMenu";

    eng::Ref<CharacterUpgradeItem> CharacterUpgradeItemPrefab;
    eng::Ref<eng::Button> BackButton;
    std::vector<eng::Ref<CharacterUpgradeItem>> mItemList;
    std::array<eng::Ref<GachaChestItem>, 4> Chests;

    CharacterUpgradeItem* Item(int32_t fighterId) const;

    static void RegisterTemplate();
    void OnAwake() override;
    void HandleSafeChoice() override;
};

}  // namespace menus
