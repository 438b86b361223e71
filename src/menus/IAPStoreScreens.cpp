/*
 * Builds the pack store and the two currency popups, and drives the pack and advert cards on them.
 * The register functions supply builders that lay out each screen's nodes; OnAwake then collects
 * the cards into the lists of PackEntriesMenu and connects the back button, and Init fills the
 * cards in. While a screen is enabled, a pack refresh from the purchase service updates its pack
 * cards again. OnAwake must have filled the lists before Init or a refresh can reach a card.
 */
#include <cmath>

#include "core/AudioManager.h"
#include "core/GameData.h"
#include "core/GlobalInfo.h"
#include "engine/core/Assets.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "framework/CanvasManager.h"
#include "framework/GameTheme.h"
#include "menus/IAPStore.h"
#include "menus/InterfaceEffects.h"
#include "menus/MainMenu.h"
#include "menus/PackArt.h"
#include "menus/PackLook.h"
#include "menus/PopupLook.h"
#include "menus/TopBar.h"
#include "services/GameIAP.h"
#include "services/GameRemoteConfig.h"

namespace menus {

namespace {

using eng::ui::Node;
namespace pal = framework::palette;

// Shared by the template card and its copies, so they line up; the width fits the 1560-wide list
// and matches the advert row.
constexpr eng::Vec2 kCardSize{1480, 300};

// Lets the back button test whether the shop screen's data is present before pushing it.
bool ScreenExists(const std::string& id) {
    return eng::Assets::Exists(framework::CanvasManager::DefaultDataPath() + id);
}

}  // namespace

// The order here is the order in the list, because OnAwake places the cards one after another from
// this array.
const std::array<const char*, 10> IAPStoreMenu::DurablePacks = {
    "starterpack", "guardianpack", "universalpack", "galaxypack", "godpack",
    "commonpack",  "goldenpack",   "superpack",     "darkcitypack", "outcastpack"};

// ---- the pack store ----

void IAPStoreMenu::RegisterTemplate() {
    eng::ui::RegisterScreen(Identifier, [](Node root) {
        EnsurePackArt();
        auto* menu = root.Add<IAPStoreMenu>();
        menu->_UILayer = framework::eUILayer::Menu;
        root.Img("", eng::Color::Hex(0x1d2445));
        root.Child("Rays").Anchors({0.5f, 0.5f}).Size({1800, 1800}).Img("rays", eng::Color(1, 1, 1, 0.08f));
        // In a corner holder of its own size: the button's rectangle then never depends on the screen's.
        Node corner = root.Child("BackCorner").Anchors({0, 1}).Pivot({0, 1}).Pos({24, -24}).Size({140, 110});
        Node back = corner.Child("BackButton").Stretch();
        back.ButtonLook("button_blue", "<", 60);
        back.Add<UIButtonScaleOnTouch>();
        menu->BackButton = back.Get<eng::Button>();

        Node title = root.Child("Title").Anchors({0.5f, 1}).Pivot({0.5f, 1}).Pos({0, -150}).Size({700, 124});
        title.Img("ribbon");
        // Slicing keeps the ribbon's ends in shape while its middle stretches to the 700 width.
        if (auto* img = title.Get<eng::Image>()) img->type = eng::ImageType::Sliced;
        BoldLabel(title.Child("Text").Stretch(80, 34, 80, 10), "PACKS", 58, pal::TextLight, 4);
        TopBar::Build(root);

        eng::ScrollView* list = eng::ui::MakeScrollList(root, "List", {0, -90}, {1560, 760}, true, 26);
        if (auto* bg = list->Owner().Get<eng::Image>()) bg->color = eng::Color(0.05f, 0.07f, 0.18f, 0.75f);
        Node content = Node::Wrap(&list->content->Object());
        // The template's entry, copied for each durable pack below and then hidden.
        menu->DurableItemPrefab = IAPStoreItem::BuildPackCard(content, "Prefab", kCardSize);
        // Two advert entries, side by side at the end of the list.
        Node ads = content.Child("AdsRow").Size({1480, 420});
        // Two default cards of 300 with a 40 gap take 640 of the row's 1480, so they sit centred
        // with room on both sides.
        auto* row = ads.Add<eng::HorizontalLayoutGroup>();
        row->spacing = {40, 0};
        row->childAlign = eng::ChildAlign::Center;
        IAPStoreAdsItem::Build(ads, core::RewardType::GOLD, 50);
        IAPStoreAdsItem::Build(ads, core::RewardType::DIAMOND, IAPStoreAdsItem::AdsDiamondReward);
    });
}

void IAPStoreMenu::OnAwake() {
    // Connected before the prefab check below, so the button works even on a screen without a
    // template card. When the shop screen doesn't exist, the main menu is pushed in its place.
    if (BackButton) BackButton->OnClick.Connect([this] {
            PlayMenuSound(core::MenuSoundIndex::BACK);
            const std::string shop = core::GlobalInfo::UIMenuShop();
            framework::CanvasManager::Push(ScreenExists(shop) ? shop : std::string(MainMenu::Identifier));
            framework::CanvasManager::PopSelf(this);
        });
    IAPStoreItem* prefab = DurableItemPrefab.Get();
    if (!prefab) return;
    eng::Transform* parent = prefab->Owner().GetTransform().Parent();
    // Picks up pack cards already beside the prefab. This has to come before the build loop:
    // afterwards, the new cards would be found here too and enter mItems twice. The prefab is left
    // out because it stays hidden and stands for no pack.
    for (eng::Transform* t : parent->Children())
        if (auto* item = t->Object().Get<IAPStoreItem>(); item && item != prefab) mItems.emplace_back(item);
    for (IAPStoreAdsItem* ads : Owner().GetAllInChildren<IAPStoreAdsItem>(true)) mAdsItems.emplace_back(ads);
    Node list = Node::Wrap(&parent->Object());
    const size_t at = prefab->Owner().GetTransform().SiblingIndex();
    size_t i = 0;
    for (const char* name : DurablePacks) {
        IAPStoreItem* item = IAPStoreItem::BuildPackCard(list, name, kCardSize);
        // Wrapping the name in a string compares the text rather than a pointer. The starter pack
        // alone gets the countdown.
        item->SetPackName(name, nullptr, std::string(name) == services::GameIAP::StarterPack);
        // A new card starts at the end of the list and is moved to the prefab's old place plus its
        // number. With the prefab at 0 and the advert row at 1, the ten cards take 0 to 9, pushing
        // the prefab to 10 and the adverts to 11.
        item->Owner().GetTransform().SetSiblingIndex(at + i++);
        mItems.emplace_back(item);
    }
    prefab->Owner().SetActive(false);
}

void IAPStoreMenu::Init(const framework::UIParams& params) {
    BaseUIMenu::Init(params);
    InitEntries();
}

// ---- screens of entries ----

void PackEntriesMenu::InitEntries() {
    // The location is set before UpdateUI, so a card never draws or reports with the location of
    // an earlier open. Adverts are updated here and not in Refresh, which covers pack cards.
    for (auto& ads : mAdsItems)
        if (ads) {
            ads->ParentLocation = UIIdentifier();
            ads->UpdateUI();
        }
    Refresh();
}

void PackEntriesMenu::Refresh() {
    for (auto& item : mItems)
        if (item) item->UpdateUI();
}

void PackEntriesMenu::OnEnable() {
    // The handler captures this, so the connection must not outlive the enabled state; OnDisable
    // uses the stored handle to end it.
    mRefresh = services::IAPManager::EventOnIAPPackRefreshed().Connect([this] { Refresh(); });
}

void PackEntriesMenu::OnDisable() {
    services::IAPManager::EventOnIAPPackRefreshed().Disconnect(mRefresh);
    mRefresh = 0;
}

// Pressing the button instead of closing directly sends the back key through the handler each
// screen connected: the store goes to the shop or main menu, the popups call Pop.
void PackEntriesMenu::HandleSafeChoice() {
    if (BackButton) BackButton->Press();
}

// ---- the currency popups ----

void MiniIAPPopup::RegisterTemplates() {
    for (bool gold : {true, false}) {
        // The currency is captured by value because the loop variable is gone once the iteration
        // ends; each builder keeps its own.
        eng::ui::RegisterScreen(gold ? GoldIdentifier : DiamondIdentifier, [gold](Node root) {
            EnsurePackArt();
            auto* popup = root.Add<MiniIAPPopup>();
            popup->_UILayer = framework::eUILayer::Popup;
            Node panel = PopupPanel(root, {1480, 660});
            TitleRibbon(panel, gold ? "GOLD" : "DIAMONDS", 620);
            popup->BackButton = packs::CloseButton(panel).Get<eng::Button>();
            // Four cards of 300 and three gaps of 36 make 1308, which fits the panel's 1480. A
            // further card would not.
            Node row = panel.Child("Row").Stretch(40, 30, 40, 100);
            auto* layout = row.Add<eng::HorizontalLayoutGroup>();
            layout->spacing = {36, 0};
            layout->childAlign = eng::ChildAlign::Center;
            const char* first = gold ? services::GameIAP::GoldPack01 : services::GameIAP::DiamondPack01;
            const char* second = gold ? services::GameIAP::GoldPack02 : services::GameIAP::DiamondPack02;
            const core::RewardType type = gold ? core::RewardType::GOLD : core::RewardType::DIAMOND;
            IAPStoreFreeItem::Build(row, type, {300, 440});
            IAPStoreAdsItem::Build(row, type, gold ? 50 : IAPStoreAdsItem::AdsDiamondReward, {300, 440});
            IAPStoreItem::BuildCurrencyCard(row, first, {300, 440});
            IAPStoreItem::BuildCurrencyCard(row, second, {300, 440});
        });
    }
}

// Pack cards learn their parent popup here, unlike the store's cards, which get a null parent.
// Their pack names were already given when they were built.
void MiniIAPPopup::OnAwake() {
    for (IAPStoreItem* item : Owner().GetAllInChildren<IAPStoreItem>(true)) {
        item->SetParentMenu(this);
        mItems.emplace_back(item);
    }
    for (IAPStoreAdsItem* ads : Owner().GetAllInChildren<IAPStoreAdsItem>(true)) mAdsItems.emplace_back(ads);
    if (BackButton) BackButton->OnClick.Connect([this] { Pop(); });
}

void MiniIAPPopup::Init(const framework::UIParams& params) {
    BaseUIMenu::Init(params);
    InitEntries();
    services::GameRemoteConfig* remote = services::GameRemoteConfig::I();
    // Pack cards show when purchases are on, or when the advert-paid packs are available and their
    // promotion is running. With purchases off and no promotion, the free and advert cards remain,
    // since they aren't in mItems. This is decided again on each Init, so a card hidden at one
    // open can return at the next.
    const bool packs = remote->ShowGameIAP || (remote->AdsPackFeatureAvailable && core::GameData::I().IsAdsPromoRunning());
    for (auto& item : mItems)
        if (item) item->Owner().SetActive(packs);
}

// Reached from both the back button and the back key. The daily task event is emitted before the
// base class closes the popup, and skipped if the main menu has not been visited.
void MiniIAPPopup::Pop() {
    PlayMenuSound(core::MenuSoundIndex::BACK);
    if (MainMenu::HasVisitMainMenu()) MainMenu::EventUpdatePoupDailyTask().Emit();
    BaseUIMenu::Pop();
}

}  // namespace menus
