#pragma once
// The pack store's building blocks and the screens made of them.
//
// IAPStoreItem shows one pack: picture, title, price, percent off and the crossed-out price
// before it, the first-time bonus, the starter pack's countdown, and (where the remote
// configuration allows) the advert-paid alternative. IAPStoreAdsItem grants gold, diamonds or a
// fighter for a rewarded advert (twice the amount the first time); IAPStoreFreeItem gives 10 gold
// or 5 diamonds every ten hours.
//
// Each has a Build function that makes a finished card inside any parent node (the shop's tabs
// place them too):
//
//   menus::IAPStoreItem* card = menus::IAPStoreItem::BuildPackCard(listNode, "superpack");
//   card->SetPackName("superpack", this, false);
//   card->UpdateUI();
//
// Screens: "IAPStoreMenu" (every durable pack, the advert entries) and the two currency popups
// "Popup/GoldIAPPopup" and "Popup/DiamondIAPPopup" (MiniIAPPopup), opened from the top bar's buy
// buttons and when gold or diamonds run short.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Enums.h"
#include "engine/core/Ref.h"
#include "engine/core/Signal.h"
#include "engine/ui/UIBuilder.h"
#include "framework/BaseUIComp.h"
#include "framework/BaseUIMenu.h"
#include "services/IAPPackages.h"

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

// "Timeleft: 05h:03:09" with the seconds rounded up.
std::string PackCountdownText(double seconds);
// The advert-paid pack: counts a watched advert toward the pack and grants it once enough were
// watched (the profile decides); onGranted runs after a grant. The message popup says so when no
// advert is available.
void ShowAdsPack(const std::string& packName, const std::string& location, std::function<void()> onWatched,
                 std::function<void()> onGranted);

class IAPStoreItem : public framework::BaseUIComp {
public:
    // ---- template references (any but PackButton may be missing) ----
    eng::Ref<eng::Text> PackUIText;
    eng::Ref<eng::Image> BGMask;
    eng::Ref<eng::Image> PackIcon;
    eng::Ref<eng::Text> PackPrice;
    eng::Ref<eng::Button> PackButton;
    std::string PackName;
    eng::Ref<eng::Text> RewardAmount;
    eng::Ref<eng::SceneObject> FirstTimeBonus_Text;
    eng::Ref<eng::Text> FirstTimeBonus_Amount;
    eng::Ref<eng::Text> PromoPercentText;
    eng::Ref<eng::Text> FakePromoPriceText;
    eng::Ref<eng::Text> ContentText;
    eng::Ref<eng::Text> CountDownText;
    eng::Ref<eng::Button> PackAdsButton;
    eng::Ref<eng::Text> AdsPriceText;
    // The fighters of the pack, shown over the picture (when the card has room for them).
    std::array<eng::Ref<fighter::FighterPortrait>, 3> Fighters;
    bool oldPack = false;

    // A wide card for a fighter or offer pack, and a tall one for a gold or diamond pack.
    static IAPStoreItem* BuildPackCard(const eng::ui::Node& parent, const std::string& name, eng::Vec2 size = {900, 300});
    static IAPStoreItem* BuildCurrencyCard(const eng::ui::Node& parent, const std::string& name, eng::Vec2 size = {300, 400});

    void SetParentMenu(framework::BaseUIMenu* parentMenu) { mParentMenu = eng::Ref<framework::BaseUIMenu>(parentMenu); }
    void SetPackName(const std::string& newPackName, framework::BaseUIMenu* parentMenu, bool isCountTimePack);
    void UpdateUI();
    void UpdateAdsPrice();
    void CheckOwnerPack();
    void BuyPack();
    void ShowAds();

    bool IsCountTimePack() const { return mIsCountTimePack; }
    const services::PackagePtr& PackInfo() const { return mPackInfo; }

protected:
    void OnAwake() override;
    void OnFrame() override;

private:
    eng::Ref<framework::BaseUIMenu> mParentMenu;
    double mRemainSeconds = 0;
    bool mIsCountTimePack = false;
    services::PackagePtr mPackInfo;
    bool mWired = false;
};

class IAPStoreAdsItem : public framework::BaseUIComp {
public:
    static constexpr int32_t AdsDiamondReward = 5;

    core::RewardType AdsRewardType = core::RewardType::GOLD;
    int32_t AdsRewardAmount = 50;
    eng::Ref<eng::Text> ButtonText;
    eng::Ref<eng::Button> PackButton;
    eng::Ref<eng::Text> RewardAmount;
    eng::Ref<eng::SceneObject> FirstTimeBonus_Text;
    eng::Ref<eng::Text> FirstTimeBonus_Amount;
    std::string ParentLocation;

    static IAPStoreAdsItem* Build(const eng::ui::Node& parent, core::RewardType type, int32_t amount,
                                  eng::Vec2 size = {300, 400});

    void UpdateUI(bool aaa = false);
    void ShowAds();
    // The purchase-count name of this reward type ("AdsItemPack_DIAMOND").
    std::string CountName() const;

protected:
    void OnAwake() override;
    void OnEnable() override;

private:
    void OnWatched(bool watched);
};

class IAPStoreFreeItem : public framework::BaseUIComp {
public:
    static constexpr int32_t FreeGoldAmount = 10;
    static constexpr int32_t FreeDiamondAmount = 5;
    static constexpr int32_t FreeGoldCooldownTime = 36000;
    static constexpr int32_t FreeDiamondCooldownTime = 36000;

    core::RewardType FreeRewardType = core::RewardType::GOLD;
    eng::Ref<eng::Text> ButtonText;
    eng::Ref<eng::Button> PackButton;
    eng::Ref<eng::Text> RewardAmount;
    eng::Ref<eng::SceneObject> ClockImage;

    static IAPStoreFreeItem* Build(const eng::ui::Node& parent, core::RewardType type, eng::Vec2 size = {300, 400});

    void UpdateUI();
    void OnClaim();
    bool IsAvailable() const;

protected:
    void OnAwake() override;
    void OnEnable() override;
    void OnFrame() override;
};

// A screen made of pack and advert entries: the advert entries take the screen's identifier as
// their location, and the pack entries update on every open and every pack refresh while shown.
// The back key presses BackButton.
class PackEntriesMenu : public framework::BaseUIMenu {
public:
    eng::Ref<eng::Button> BackButton;

    void HandleSafeChoice() override;
    void Refresh();

protected:
    // Init's part for the entries.
    void InitEntries();
    void OnEnable() override;
    void OnDisable() override;

    std::vector<eng::Ref<IAPStoreItem>> mItems;
    std::vector<eng::Ref<IAPStoreAdsItem>> mAdsItems;

private:
    eng::Connection mRefresh = 0;
};

class IAPStoreMenu : public PackEntriesMenu {
public:
    static constexpr const char* Identifier = "IAPStoreMenu";
    static const std::array<const char*, 10> DurablePacks;

    eng::Ref<IAPStoreItem> DurableItemPrefab;

    static void RegisterTemplate();

    const std::vector<eng::Ref<IAPStoreItem>>& DurableItems() const { return mItems; }
    void Init(const framework::UIParams& params) override;

protected:
    void OnAwake() override;
};

class MiniIAPPopup : public PackEntriesMenu {
public:
    static constexpr const char* GoldIdentifier = "Popup/GoldIAPPopup";
    static constexpr const char* DiamondIdentifier = "Popup/DiamondIAPPopup";

    static void RegisterTemplates();

    const std::vector<eng::Ref<IAPStoreItem>>& Items() const { return mItems; }
    void Init(const framework::UIParams& params) override;
    void Pop() override;

protected:
    void OnAwake() override;
};

}  // namespace menus
