/*
 * Builds the shop screen in code and runs it. Build creates the node tree and stores the nodes in
 * the ShopMenu component's references. OnAwake then makes the fighter cards and the durable pack
 * cards and wires the buttons. Init picks a tab from the open parameters and hands it to
 * OnTabChange, which shows that tab's content and calls its refresher. While the menu is enabled,
 * the signals held in mConnections call the same refreshers, and most of these return early when
 * their tab is not in view. One tab index runs through the enum, the name and icon tables, the
 * buttons, the pictures and the contents.
 */
#include "menus/ShopMenu.h"

#include <algorithm>
#include <cstdio>

#include "core/ConfigDataManager.h"
#include "core/ConfigFighter.h"
#include "core/GameData.h"
#include "core/GlobalInfo.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuilder.h"
#include "framework/CanvasManager.h"
#include "framework/GameTheme.h"
#include "menus/IAPStore.h"
#include "menus/InterfaceEffects.h"
#include "menus/MainMenuArt.h"
#include "menus/MenuArt.h"
#include "menus/PopupLook.h"
#include "menus/ShopCharacterItem.h"
#include "menus/TopBar.h"
#include "services/GameIAP.h"
#include "services/GameRemoteConfig.h"

namespace menus {

namespace {

using core::CurrencyType;
using eng::ui::Node;
using framework::CanvasManager;
namespace pal = framework::palette;

// The order must match eShopMenuType, because a loop index into this table is cast straight to
// that enum. The names also become part of the node names, so "TabGOLD" comes from here.
constexpr const char* kTabNames[ShopMenu::kTabs] = {"HEROES", "GOLD", "DIAMOND", "PACKS"};
constexpr const char* kTabIcons[ShopMenu::kTabs] = {"reward_character", "coin", "diamond", "icon_chest"};
// Used for the gold video card only; the diamond one takes its amount from IAPStoreAdsItem.
constexpr int32_t kAdsGoldAmount = 50;

// A tab: its picture when not current ("Off") and when current ("On"), an icon and the caption.
Node Tab(const Node& parent, int i, ShopMenu* menu) {
    // Tabs start 300 apart and are 284 wide, which leaves a gap of 16; the fourth starts at 40 + 3
    // * 300 = 940.
    Node tab = AnchoredChild(parent, std::string("Tab") + kTabNames[i], {0, 1}, {40.0f + i * 300.0f, -162}, {284, 100});
    Node off = tab.Child("Off").Stretch();
    off.Panel("button_blue");
    // The negative insets let the current tab's picture stand out 6 beyond the tab on each side.
    Node on = tab.Child("On").Stretch(-6, -6, -6, -6);
    on.Panel("button_orange");
    tab.Child("Icon").Anchors({0, 0.5f}).Pos({54, 4}).Size({70, 70}).Img(kTabIcons[i], eng::Color::White(), true);
    BoldLabel(tab.Child("Caption").Stretch(96, 0, 10, 0), kTabNames[i], 38, pal::TextLight, 3, eng::TextAlign::MiddleLeft);
    auto* button = tab.Add<eng::Button>();
    button->targetGraphic = off.Get<eng::Image>();
    tab.Add<UIButtonScaleOnTouch>();
    menu->TabButton[size_t(i)] = button;
    // Each tab owns two neighbouring slots, "Off" at the even index and "On" at the odd one, so
    // tab 2 uses slots 4 and 5. OnTabChange switches them by the same arithmetic.
    menu->ImageTabButton[size_t(2 * i)] = off.Object();
    menu->ImageTabButton[size_t(2 * i + 1)] = on.Object();
    return tab;
}

// A horizontal scroll over a tab (room for `bottom` below it); gives its content, full height and
// growing to the right.
Node HorizontalScroll(const Node& tab, float bottom) {
    Node view = tab.Child("Scroll").Stretch(20, bottom, 20, 0);
    Node viewport = view.Child("Viewport").Stretch();
    viewport.Add<eng::RectMask>();
    Node cards = viewport.Child("Content").Anchors({0, 0}, {0, 1}).Pivot({0, 0.5f}).Size({100, 0});
    auto* scroll = view.Add<eng::ScrollView>();
    scroll->content = cards.Rect();
    scroll->viewport = viewport.Rect();
    scroll->horizontal = true;
    scroll->vertical = false;
    return cards;
}

constexpr eng::Vec2 kMoneyCard{360, 540};
constexpr eng::Vec2 kPackCard{1040, 320};
constexpr float kPackSpacing = 30;
// Both the height of the scroll content and the column count in LayoutPackGrid derive from this,
// so the two stay in step.
constexpr int kPackRows = 2;

// The offers standing before and after the durable packs on the Packs tab.
constexpr const char* kPacksBefore[] = {services::GameIAP::FirstPurchasePack};
constexpr const char* kPacksAfter[] = {services::GameIAP::RemoveAdsPack, services::GameIAP::x2GoldPack,
                                       services::GameIAP::x2DiamondPack, services::GameIAP::BoosterPack};

// A money tab: the free gift, the video card and the two packs of one currency, side by side.
void MoneyTab(const Node& content, ShopMenu* menu, bool gold) {
    // MoneyTab runs for gold first and then for diamond, so MoneyAdsPack holds the gold card
    // before the diamond one, and MoneyPack holds two gold packs followed by two diamond packs.
    content.Child("Glow").Anchors({0.5f, 0.5f}).Size({1500, 900}).Img("glow", eng::Color(1, 0.85f, 0.4f, 0.18f));
    // The row shrinks to its cards around the tab's centre.
    Node row = content.Child("Cards").Anchors({0.5f, 0.5f}).Pivot({0.5f, 0.5f}).Size({1800, kMoneyCard.y + 40});
    auto* layout = row.Add<eng::HorizontalLayoutGroup>();
    layout->spacing = {56, 0};
    layout->childAlign = eng::ChildAlign::Center;
    layout->fitWidth = true;
    const core::RewardType type = gold ? core::RewardType::GOLD : core::RewardType::DIAMOND;
    IAPStoreFreeItem::Build(row, type, kMoneyCard);
    menu->MoneyAdsPack.emplace_back(
        IAPStoreAdsItem::Build(row, type, gold ? kAdsGoldAmount : IAPStoreAdsItem::AdsDiamondReward, kMoneyCard));
    for (const char* pack : gold ? std::array{services::GameIAP::GoldPack01, services::GameIAP::GoldPack02}
                                 : std::array{services::GameIAP::DiamondPack01, services::GameIAP::DiamondPack02})
        menu->MoneyPack.emplace_back(IAPStoreItem::BuildCurrencyCard(row, pack, kMoneyCard));
}

// The Packs tab: a horizontal scroll of pack cards in two rows; the durable packs are copied from
// the template card at creation.
void PacksTab(const Node& content, ShopMenu* menu) {
    Node cards = HorizontalScroll(content, 10);
    // Replaces the full-height anchors from HorizontalScroll with a fixed height centred in the
    // tab. Two rows of 320, one gap of 30 and 30 for the padding above and below give 700.
    cards.Anchors({0, 0.5f}).Size({100, kPackRows * kPackCard.y + (kPackRows - 1) * kPackSpacing + 30});
    auto* grid = cards.Add<eng::GridLayoutGroup>();
    grid->cellSize = kPackCard;
    grid->spacing = {kPackSpacing, kPackSpacing};
    grid->padding = {24, 24, 15, 15};
    grid->fitWidth = true;
    for (const char* pack : kPacksBefore) IAPStoreItem::BuildPackCard(cards, pack, kPackCard);
    // The template has to be built between the two lists: OnAwake puts the durable packs at its
    // place, which is what sets them between the offers before and after.
    menu->PackItemPrefab = IAPStoreItem::BuildPackCard(cards, "Prefab", kPackCard);
    for (const char* pack : kPacksAfter) IAPStoreItem::BuildPackCard(cards, pack, kPackCard);
    // The first-purchase card leads to its offer.
    if (eng::Text* price = cards.Find(std::string("Pack_") + services::GameIAP::FirstPurchasePack + "/Buy/Text").Get<eng::Text>())
        price->SetText("GO");
}

void Build(Node root) {
    // The art is prepared first because the nodes below ask for their pictures by name.
    EnsureMenuArt();
    EnsureMainMenuArt();
    auto* menu = root.Add<ShopMenu>();
    menu->_UILayer = framework::eUILayer::Menu;
    root.Img("", pal::Navy);
    root.Child("Backdrop").Stretch().Img("mainmenu_backdrop", eng::Color(0.55f, 0.6f, 0.85f, 0.55f));

    Node back = AnchoredChild(root, "BackButton", {0, 1}, {30, -30}, {120, 112});
    back.ButtonLook("button_orange", "<", 64);
    back.Add<UIButtonScaleOnTouch>();
    menu->BackButton = back.Get<eng::Button>();
    BoldLabel(root.Child("Title").Anchors({0, 1}).Pivot({0, 1}).Pos({168, -34}).Size({160, 104}), "SHOP", 58, pal::Gold, 4,
              eng::TextAlign::MiddleLeft);
    for (int i = 0; i < ShopMenu::kTabs; ++i) Tab(root, i, menu);

    Node area = root.Child("Content").Stretch(0, 20, 0, 270);
    // The content nodes must exist before the builders below, which wrap TabContent. They carry
    // the same names as the tab buttons but sit under "Content", so a search by name has to start
    // from the right parent.
    for (int i = 0; i < ShopMenu::kTabs; ++i) {
        Node content = area.Child(std::string("Tab") + kTabNames[i]).Stretch();
        menu->TabContent[size_t(i)] = content.Object();
    }
    // The fighter cards in a horizontal scroll.
    Node heroes = Node::Wrap(menu->TabContent[0].Get());
    // The 60 left free at the bottom makes room for the collection count.
    Node cards = HorizontalScroll(heroes, 60);
    auto* row = cards.Add<eng::HorizontalLayoutGroup>();
    row->spacing = {24, 24};
    row->padding = {24, 24, 16, 16};
    row->childAlign = eng::ChildAlign::Center;
    row->fitWidth = true;
    menu->CardParent = cards.Object();
    Node count = heroes.Child("Collection").Anchors({1, 0}).Pivot({1, 0}).Pos({-40, 6}).Size({420, 60});
    count.Panel("pill", eng::Color(0, 0, 0, 0.45f));
    menu->CollectionNumber = BoldLabel(count.Child("Text").Stretch(16, 0, 16, 0), "", 34, pal::TextLight, 2);

    MoneyTab(Node::Wrap(menu->TabContent[1].Get()), menu, true);
    MoneyTab(Node::Wrap(menu->TabContent[2].Get()), menu, false);
    PacksTab(Node::Wrap(menu->TabContent[3].Get()), menu);

    TopBar::Build(root);
}

}  // namespace

void ShopMenu::RegisterTemplate() {
    eng::ui::RegisterScreen(Identifier, Build);
    eng::ui::RegisterScreen(OldIdentifier, Build);
}

// Turns a price type into an index into HeroBackgroundColor. A tournament card, for example, gets
// colour 2 at creation, but on a refresh its index stays -1 and the function returns false. `out`
// is written only when the result is true.
bool ShopMenu::CardColor(int32_t priceType, int32_t price, bool refresh, eng::Color& out) {
    const std::vector<eng::Color>& colors = core::GlobalInfo::I()->HeroBackgroundColor;
    int index = -1;
    // The type comes in as a plain number, so a value outside the listed cases falls to the
    // default and keeps index -1.
    switch (CurrencyType(priceType)) {
        case CurrencyType::GOLD: index = price == 0 ? 0 : 1; break;
        case CurrencyType::DIAMOND: index = 2; break;
        case CurrencyType::ADS: index = 3; break;
        case CurrencyType::REAL_MONEY: index = 4; break;
        case CurrencyType::CASINO: index = 3; break;
        case CurrencyType::TOURNAMENT: index = refresh ? -1 : 2; break;
        case CurrencyType::STORY_MAP: index = refresh ? -1 : 2; break;
        case CurrencyType::DAILY_GIFT: index = refresh ? -1 : (price == 0 ? 0 : 1); break;
        case CurrencyType::ADS_02: index = refresh ? -1 : 3; break;
        case CurrencyType::FREE_RANDOM_ADS: index = refresh ? -1 : 3; break;
        case CurrencyType::PERSONAL_HERO_PACK: index = 4; break;
        default: break;
    }
    // The palette may be shorter than the indices used above. With four colours, a REAL_MONEY card
    // (index 4) gets false instead of a read past the end.
    if (index < 0 || size_t(index) >= colors.size()) return false;
    out = colors[size_t(index)];
    return true;
}

// The name plate and owned mark follow the background even when CardColor gives no new colour;
// they then copy the colour the background already has. A card without a background image is left
// alone.
void ShopMenu::ColourCard(ShopCharacterItem& card, bool refresh) {
    eng::Color c;
    if (card.MaskImageBG && CardColor(int32_t(card.BoundPriceType()), card.BoundPrice(), refresh, c)) card.MaskImageBG->color = c;
    if (!card.MaskImageBG) return;
    if (card.NameBackground) card.NameBackground->color = card.MaskImageBG->color;
    if (card.UnlockedObject) card.UnlockedObject->color = card.MaskImageBG->color;
}

ShopCharacterItem* ShopMenu::CardOf(int32_t id) const {
    for (const auto& card : mShopItem)
        if (card && card->FighterId() == id) return card.Get();
    return nullptr;
}

// ---------------------------------------------------------------- creation

void ShopMenu::OnAwake() {
    BaseUIMenu::OnAwake();
    if (BackButton) BackButton->OnClick.Connect([this] { OnBack(); });
    const core::ConfigFighter* table = core::ConfigDataManager::configFighter();
    Node parent = Node::Wrap(CardParent.Get());
    // Without a table or a card parent no fighter cards are made, and the steps below work on an
    // empty list.
    if (table && parent)
        for (const core::ConfigFighterRecord& row : table->records) {
            ShopCharacterItem* card = ShopCharacterItem::Build(parent, "Card" + std::to_string(row.id));
            card->SetData(row, this);
            mShopItem.emplace_back(card);
            // Must follow SetData, since the colour is chosen from the price the card is bound to.
            ColourCard(*card, false);
        }
    SortShopItems();
    // The cards were created in table order, so their places on screen are set to follow the
    // sorted list.
    for (size_t i = 0; i < mShopItem.size(); ++i) mShopItem[i]->GetTransform().SetSiblingIndex(i);
    // Puts the second card in front at creation: sorted cards 0, 1, 2 stand as 1, 0, 2. Only the
    // order on screen changes, not mShopItem.
    if (mShopItem.size() > 1) mShopItem[1]->GetTransform().SetAsFirstSibling();
    for (auto& card : MoneyPack)
        if (card) card->SetParentMenu(this);
    // The pack cards: those of the template, then one copy of the template per durable pack,
    // standing where the template stands (which stays after them, hidden).
    if (IAPStoreItem* prefab = PackItemPrefab.Get()) {
        eng::Transform* packParent = prefab->GetTransform().Parent();
        // Collects the offers PacksTab built, before any durable copy exists; running it after the
        // loop below would list those copies twice. mPackItems therefore holds the fixed offers
        // first and the durable packs after them, which differs from the order on screen.
        for (eng::Transform* t : packParent->Children())
            if (auto* item = t->Object().Get<IAPStoreItem>(); item && item != prefab && t->Object().ActiveSelf())
                mPackItems.emplace_back(item);
        Node list = Node::Wrap(&packParent->Object());
        for (const char* name : IAPStoreMenu::DurablePacks) {
            // A new card starts as the last child and then takes the template's index, pushing the
            // template one place on. With the template at 1, the first copy lands at 1 and the
            // next at 2, so the copies keep the order of DurablePacks.
            IAPStoreItem* item = IAPStoreItem::BuildPackCard(list, name, kPackCard);
            // The name is wrapped in a std::string so that the text is compared and not the
            // pointers. The flag is true for the starter pack alone.
            item->SetPackName(name, this, std::string(name) == services::GameIAP::StarterPack);
            item->GetTransform().SetSiblingIndex(prefab->GetTransform().SiblingIndex());
            mPackItems.emplace_back(item);
        }
        for (auto& item : mPackItems) item->SetParentMenu(this);
        // Being inactive also keeps the template out of the card count in LayoutPackGrid. It is
        // switched off only after its place has served for the copies.
        prefab->Owner().SetActive(false);
    }
    // The index is captured by value, so each handler keeps its own tab after the loop has ended.
    for (int i = 0; i < kTabs; ++i)
        if (TabButton[size_t(i)])
            TabButton[size_t(i)]->OnClick.Connect([this, i] {
                PlayMenuSound(core::MenuSoundIndex::CLICK);
                OnTabChange(eShopMenuType(i));
            });
}

void ShopMenu::OnFrame() {
    BaseUIMenu::OnFrame();
    // A starter-pack card hides itself when its time is over: the grid closes the gap.
    if (TabShown(eShopMenuType::Packs)) LayoutPackGrid();
}

void ShopMenu::OnStart() {
    BaseUIMenu::OnStart();
    for (auto& card : MoneyAdsPack)
        if (card) card->ParentLocation = MoneyAdsLocation;
}

// Sorts in ascending order of the rows' current priority, with 0 for a card that has no row. The
// sort is stable, so cards of equal priority keep the order they had. Each entry must point to a
// live card, as none is checked here.
void ShopMenu::SortShopItems() {
    auto priority = [](const eng::Ref<ShopCharacterItem>& card) {
        const core::ConfigFighterRecord* row = card->Config();
        return row ? row->SortPriority() : 0;
    };
    std::stable_sort(mShopItem.begin(), mShopItem.end(),
                     [&](const auto& a, const auto& b) { return priority(a) < priority(b); });
}

void ShopMenu::OnEnable() {
    BaseUIMenu::OnEnable();
    // Dropping old connections first keeps a repeated enable from running each handler twice.
    mConnections.clear();
    mConnections.emplace_back(core::GameData::EventOnCharacterUnlocked(), [this] {
        UpdaetCollectionNumber();
        UpdateTabHeroes();
    });
    // The cards read OWNED first: the owned ones then move to the end.
    mConnections.emplace_back(core::GameData::EventOnPackOwnedUpdated(), [this] {
        // Runs whether or not the Packs tab is in view, since UpdatePackOnOwner reads the price
        // labels that are refreshed here.
        for (auto& card : mPackItems)
            if (card) card->UpdateUI();
        UpdatePackOnOwner();
    });
    // All three can be called blindly: each checks whether its own tab is in view, so only the
    // visible one does any work.
    mConnections.emplace_back(services::IAPManager::EventOnIAPPackRefreshed(), [this] {
        UpdateTabMoney();
        UpdateTabPack();
        UpdateTabHeroes();
    });
    mConnections.emplace_back(services::GameRemoteConfig::EventOnFighterPricesChanged(), [this] { RefreshHeroPrice(); });
    // Prices that changed while the shop was closed.
    if (PricesMoved()) RefreshHeroPrice();
}

void ShopMenu::OnDisable() {
    // The handlers capture this menu, so they are dropped as soon as it is disabled. Changes
    // missed until the next enable are caught there by PricesMoved or by the refresh of a tab when
    // it opens.
    mConnections.clear();
    BaseUIMenu::OnDisable();
}

// Compares the live table row with the price type and amount the card was last bound to; a
// difference in either is enough. Cards without a row are skipped.
bool ShopMenu::PricesMoved() const {
    for (const auto& card : mShopItem) {
        const core::ConfigFighterRecord* row = card ? card->Config() : nullptr;
        if (row && (row->price_type != card->BoundPriceType() || row->unlock_price != card->BoundPrice())) return true;
    }
    return false;
}

// ---------------------------------------------------------------- opening and tabs

bool ShopMenu::PacksOffered() {
    // Either the general store switch is on, or the ads pack feature is available while its
    // promotion runs. The feature without a running promotion is not enough.
    services::GameRemoteConfig* remote = services::GameRemoteConfig::I();
    return remote->ShowGameIAP || (remote->AdsPackFeatureAvailable && core::GameData::I().IsAdsPromoRunning());
}

void ShopMenu::Init(const framework::UIParams& initParams) {
    BaseUIMenu::Init(initParams);
    if (!initParams.empty() && initParams[0].has_value()) {
        // The tab may be passed as the enum or as a plain int: the int reading serves as the
        // fallback of the enum reading, so an int 2 opens Diamond.
        int tab = int(framework::UIParam<eShopMenuType>(initParams, 0, eShopMenuType(framework::UIParam<int>(initParams, 0, -1))));
        mCurrentMenu = eShopMenuType(tab);
        if (initParams.size() > 1 && initParams[1].has_value()) {
            // Clamped to 0..1, so a request of 1.5 scrolls to the far end.
            const float x = eng::Clamp01(framework::UIParam<float>(initParams, 1, 0));
            const int t = int(mCurrentMenu);
            // The tab number comes from a cast, so its range is tested before it indexes the
            // array. The Heroes and Packs tabs get their scroll view from HorizontalScroll.
            if (t >= 0 && t < kTabs && TabContent[size_t(t)])
                if (auto* scroll = TabContent[size_t(t)]->GetInChildren<eng::ScrollView>(true)) scroll->SetHorizontalNormalizedPosition(x);
        }
    }
    // The answer governs the Packs tab button and also the gold and diamond pack cards; the free
    // gift and the video cards stay either way.
    const bool packs = PacksOffered();
    if (TabButton[3]) TabButton[3]->Owner().SetActive(packs);
    for (auto& card : MoneyPack)
        if (card) card->Owner().SetActive(packs);
    // Packs may have been requested, or may be left over from the last visit after the offers
    // ended. The fallback has to come before OnTabChange, which would otherwise open a tab without
    // a button.
    if (!packs && mCurrentMenu == eShopMenuType::Packs) mCurrentMenu = eShopMenuType::Heroes;
    OnTabChange(mCurrentMenu);
}

// Shows one tab and hides the others. The button of the current tab stops being interactable, so
// it cannot be chosen again while it is open.
void ShopMenu::OnTabChange(eShopMenuType newTab) {
    mCurrentMenu = newTab;
    for (int i = 0; i < kTabs; ++i) {
        const bool current = i == int(newTab);
        if (TabButton[size_t(i)]) TabButton[size_t(i)]->SetInteractable(!current);
        if (TabContent[size_t(i)]) TabContent[size_t(i)]->SetActive(current);
        if (ImageTabButton[size_t(2 * i)]) ImageTabButton[size_t(2 * i)]->SetActive(!current);
        if (ImageTabButton[size_t(2 * i + 1)]) ImageTabButton[size_t(2 * i + 1)]->SetActive(current);
    }
    // The contents are switched before this point because the refreshers return early unless their
    // tab is already active.
    switch (newTab) {
        case eShopMenuType::Gold:
        case eShopMenuType::Diamond: UpdateTabMoney(newTab); break;
        case eShopMenuType::Packs: UpdateTabPack(); break;
        case eShopMenuType::Heroes: UpdateTabHeroes(); break;
        default: eng::Log::Error("TODO"); break;
    }
    UpdaetCollectionNumber();
}

// The range test comes first because the enum also has NUM, which has no content. The result is
// also false when the tab is selected but the shop itself is hidden.
bool ShopMenu::TabShown(eShopMenuType tab) const {
    const int t = int(tab);
    return t >= 0 && t < kTabs && TabContent[size_t(t)] && TabContent[size_t(t)]->ActiveInHierarchy();
}

// ---------------------------------------------------------------- refreshers

void ShopMenu::UpdateTabHeroes() {
    if (!TabShown(eShopMenuType::Heroes)) return;
    for (const auto& card : mShopItem)
        if (card) {
            card->UpdateProgress();
            card->UpdateUnlocked();
        }
}

void ShopMenu::UpdateTabMoney(eShopMenuType menuType) {
    // The pack cards of both currencies share one list, so either money tab refreshes them all,
    // while the video cards are filtered by visibility.
    if (!TabShown(menuType)) return;
    for (auto& card : MoneyPack)
        if (card) card->UpdateUI();
    // The video cards redraw too: their first-time bonus shows only once the tab is in view.
    for (auto& card : MoneyAdsPack)
        if (card && card->Owner().ActiveInHierarchy()) card->UpdateUI();
}

// At most one of the two calls does anything, since OnTabChange keeps a single tab active.
void ShopMenu::UpdateTabMoney() {
    UpdateTabMoney(eShopMenuType::Gold);
    UpdateTabMoney(eShopMenuType::Diamond);
}

void ShopMenu::UpdateTabPack() {
    if (!TabShown(eShopMenuType::Packs)) return;
    for (auto& card : mPackItems)
        if (card) card->UpdateUI();
    // Comes after the card updates, because a card that hides or shows itself changes the count.
    LayoutPackGrid();
}

void ShopMenu::LayoutPackGrid() {
    IAPStoreItem* prefab = PackItemPrefab.Get();
    eng::Transform* parent = prefab ? prefab->GetTransform().Parent() : nullptr;
    auto* grid = parent ? parent->Object().Get<eng::GridLayoutGroup>() : nullptr;
    if (!grid) return;
    // Counts the cards that are switched on and rounds up to full columns: 7 cards give (7 + 1) /
    // 2 = 4, and 8 also give 4. With none shown the division gives 0, which is raised to 1.
    int shown = 0;
    for (eng::Transform* t : parent->Children())
        if (t->Object().ActiveSelf()) ++shown;
    grid->constraintCount = std::max(1, (shown + kPackRows - 1) / kPackRows);
}

void ShopMenu::UpdatePackOnOwner() {
    // Ownership is read from the price label, so this depends on the exact word "OWNED". Cards
    // move to the end in list order and so keep their order among themselves.
    for (auto& card : mPackItems)
        if (card && card->PackPrice && card->PackPrice->GetText() == "OWNED") card->GetTransform().SetAsLastSibling();
}

void ShopMenu::UpdaetCollectionNumber() {
    if (!CollectionNumber) return;
    // The parent is the pill behind the text; it is switched first because the visibility test
    // below depends on it.
    if (eng::Transform* parent = CollectionNumber->GetTransform().Parent())
        parent->Object().SetActive(mCurrentMenu == eShopMenuType::Heroes);
    if (!CollectionNumber->Owner().ActiveInHierarchy()) return;
    const core::ConfigFighter* table = core::ConfigDataManager::configFighter();
    char text[64];
    // Shows unlocked fighters over table rows, with 0 as the total when there is no table. Two
    // numbers of 11 characters at most need 36 bytes, so the buffer has room to spare.
    std::snprintf(text, sizeof text, "Collection: %d/%d", int(core::GameData::I().GetUnlockedFighters().size()),
                  table ? int(table->records.size()) : 0);
    CollectionNumber->SetText(text);
}

// Applies new prices in a fixed order: sort by the live rows, bind each card to its row again,
// then place and recolour it. ColourCard reads the bound price and so must follow SetData.
// Afterwards PricesMoved finds no difference until the table changes again.
void ShopMenu::RefreshHeroPrice() {
    SortShopItems();
    for (size_t i = 0; i < mShopItem.size(); ++i) {
        ShopCharacterItem& card = *mShopItem[i];
        if (const core::ConfigFighterRecord* row = card.Config()) card.SetData(*row, this);
        card.GetTransform().SetSiblingIndex(i);
        ColourCard(card, true);
    }
}

// ---------------------------------------------------------------- leaving

void ShopMenu::OnBack() {
    PlayMenuSound(core::MenuSoundIndex::BACK);
    // A name of two characters or fewer counts as no back menu. Both tests avoid pushing a screen
    // that is already up.
    if (mBackMenuName.size() > 2 && !CanvasManager::IsSpecificUIShown(mBackMenuName))
        CanvasManager::Push(mBackMenuName);
    else if (!CanvasManager::IsSpecificUIShown("MainMenu"))
        CanvasManager::Push("MainMenu");
    // The target is good for one visit, so an opener has to call SetBackMenu each time it wants
    // something other than the main menu.
    mBackMenuName.clear();
    CanvasManager::PopSelf(this);
}

void ShopMenu::HandleSafeChoice() {
    // Leaves as the back button does, but only while isActiveBackButton is set; the button on
    // screen does not test that flag.
    if (core::GlobalInfo::isActiveBackButton) OnBack();
}

}  // namespace menus
