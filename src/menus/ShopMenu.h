#pragma once
// The shop (Menu layer), registered as "ShopMenu" and "ShopMenuOld" (core::GlobalInfo::UIMenuShop
// picks one by the remote switch "NewIAP"). Four tabs: Heroes (one card per fighter of the fighter
// table, sorted by the table's sort key, with the collection count), Gold, Diamond and Packs (the
// store's money and pack cards; the Packs tab only while packs are offered).
//
// Open parameters: [0] the tab to show (eShopMenuType), [1] a float, the normalised horizontal
// scroll position of that tab. Without parameters the shop shows the tab it showed last (Heroes
// the first time). The opener tells it where to go back to (SetBackMenu). New fighter prices
// from the remote configuration re-sort and recolour the cards (RefreshHeroPrice).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Signal.h"
#include "framework/BaseUIMenu.h"

namespace eng {
class Button;
class SceneObject;
class Text;
}  // namespace eng

namespace menus {

class IAPStoreAdsItem;
class IAPStoreItem;
class ShopCharacterItem;

class ShopMenu : public framework::BaseUIMenu {
public:
    static constexpr const char* Identifier = "ShopMenu";
    static constexpr const char* OldIdentifier = "ShopMenuOld";
    enum class eShopMenuType : int32_t { Heroes = 0, Gold = 1, Diamond = 2, Packs = 3, NUM = 4 };
    static constexpr int kTabs = 4;

    // ---- template references ----
    eng::Ref<eng::Text> CollectionNumber;
    eng::Ref<eng::Button> BackButton;
    std::array<eng::Ref<eng::Button>, kTabs> TabButton;
    std::array<eng::Ref<eng::SceneObject>, 2 * kTabs> ImageTabButton;
    std::array<eng::Ref<eng::SceneObject>, kTabs> TabContent;
    // Where the fighter cards go (the Heroes tab's scroll content).
    eng::Ref<eng::SceneObject> CardParent;
    // The money cards paid by a video, and the gold and diamond pack cards.
    std::vector<eng::Ref<IAPStoreAdsItem>> MoneyAdsPack;
    std::vector<eng::Ref<IAPStoreItem>> MoneyPack;
    // The pack card copied for each durable pack of the store.
    eng::Ref<IAPStoreItem> PackItemPrefab;
    // Where the money cards of video adverts say they were shown.
    static constexpr const char* MoneyAdsLocation = "Shop_Money";

    eShopMenuType CurrentMenu() const { return mCurrentMenu; }
    const std::string& BackMenuName() const { return mBackMenuName; }
    // The fighter cards in their sorted order.
    const std::vector<eng::Ref<ShopCharacterItem>>& ShopItems() const { return mShopItem; }
    // The card bound to fighter `id` (null when none).
    ShopCharacterItem* CardOf(int32_t id) const;
    // The cards of the Packs tab in the order they were made.
    const std::vector<eng::Ref<IAPStoreItem>>& PackItems() const { return mPackItems; }
    // The card colour by price type at creation (refresh false) or after new prices (refresh
    // true); false when that column leaves the card's colour as it is.
    static bool CardColor(int32_t priceType, int32_t price, bool refresh, eng::Color& out);
    // Colours a card by its bound price (CardColor) and copies the colour onto its name plate and
    // owned mark.
    static void ColourCard(ShopCharacterItem& card, bool refresh);

    static void RegisterTemplate();

    void Init(const framework::UIParams& initParams) override;
    void HandleSafeChoice() override;

    void SetBackMenu(const std::string& menuname) { mBackMenuName = menuname; }
    void OnTabChange(eShopMenuType newTab);
    void RefreshHeroPrice();
    void UpdateTabHeroes();
    void UpdateTabMoney(eShopMenuType menuType);
    void UpdateTabMoney();
    void UpdateTabPack();
    void UpdatePackOnOwner();
    void UpdaetCollectionNumber();
    void OnBack();

protected:
    void OnAwake() override;
    void OnStart() override;
    void OnFrame() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    static bool PacksOffered();
    bool TabShown(eShopMenuType tab) const;
    // Sorts the fighter cards by their rows' sort key.
    void SortShopItems();
    // Two rows of pack cards, as many columns as the shown cards need.
    void LayoutPackGrid();
    // Whether a row's price changed since its card was bound.
    bool PricesMoved() const;

    eShopMenuType mCurrentMenu = eShopMenuType::Heroes;
    std::string mBackMenuName;
    std::vector<eng::Ref<ShopCharacterItem>> mShopItem;
    std::vector<eng::Ref<IAPStoreItem>> mPackItems;
    std::vector<eng::ScopedConnection> mConnections;
};

}  // namespace menus
