/*
 * Builds the fighter screen as a tree of UI nodes and fills it from the fighter table and the
 * player's save. Build lays out four chest panels and one blank fighter card; the menu's OnAwake
 * then makes a bound card for each table row beside the blank one and hides it. Cards and chests
 * keep no progress of their own: their UpdateUI reads GameData again and switches prebuilt parts
 * on or off. Confirming an unlock, opening, watching and buying all end in the same notice, so
 * nothing here changes the save.
 */
#include "menus/CharacterUpgradeMenu.h"

#include <fmt/format.h>

#include "core/CharacterUpgradeInfo.h"
#include "core/ConfigDataManager.h"
#include "core/GameData.h"
#include "core/GlobalInfo.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuilder.h"
#include "fighter/FighterPortrait.h"
#include "framework/CanvasManager.h"
#include "framework/GameTheme.h"
#include "framework/Utility.h"
#include "menus/MainMenu.h"
#include "menus/MenuArt.h"
#include "menus/MessagePopup.h"
#include "menus/PopupLook.h"
#include "menus/TopBar.h"
#include "services/AdsManager.h"

namespace menus {

namespace {

using core::CharacterRarity;
using core::CharacterUpgradeInfo;
using eng::ui::Node;
namespace pal = framework::palette;

// Indexed by the numeric rarity, so the order must match CharacterRarity. Fighter cards and chest
// panels both take their tint from it.
constexpr std::array<eng::Color, 4> kRarityCards = {eng::Color::Hex(0x3E5C8A), eng::Color::Hex(0x2F7FD0),
                                                     eng::Color::Hex(0x8A3FC9), eng::Color::Hex(0xD99A1E)};
// Same index as kRarityCards. The names also become part of the chest node names, for example
// "ChestEPIC" for index 2.
const char* const kChestNames[4] = {"COMMON", "RARE", "EPIC", "LEGENDARY"};

void ShowComingSoon() {
    MessagePopup::Show({std::string("COMING SOON"), std::string("Unlocking, upgrades and chests open in a coming update!"),
                        std::function<void()>()});
}

// A pieces bar with its "{0}/{1}" label.
std::pair<eng::Image*, eng::Text*> PieceBar(const Node& parent, const char* name, float y) {
    // Anchored to the parent's bottom centre, so y is measured up from the bottom edge.
    Node track = parent.Child(name).Anchors({0.5f, 0}).Pos({0, y}).Size({200, 30});
    track.Panel("pill", eng::Color(0.04f, 0.05f, 0.18f, 1));
    eng::Image* fill = track.Child("Fill").Stretch(4, 4, 4, 4).AddImage("white", pal::Green);
    // A filled image lets UpdateUI show progress as a fraction from 0 to 1, without resizing the
    // node or disturbing its 4-unit border.
    fill->type = eng::ImageType::Filled;
    fill->fillMethod = eng::FillMethod::Horizontal;
    eng::Text* label = BoldLabel(track.Child("Text").Stretch(), "", 24, pal::TextLight, 2);
    return {fill, label};
}

// Makes both the blank template and the real cards. Texts stay empty and mBound stays false until
// SetData is called on the result.
CharacterUpgradeItem* BuildCard(const Node& content) {
    Node card = content.Child("Card").Size({236, 400});
    auto* item = card.Add<CharacterUpgradeItem>();
    item->BackgroundSprite = kRarityCards;
    item->Background = card.AddImage("panel_light");
    item->Background->type = eng::ImageType::Sliced;
    Node portrait = card.Child("Portrait").Stretch(10, 120, 10, 70);
    item->CharacterImage = portrait.Add<fighter::FighterPortrait>();
    Node name = card.Child("Name").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -8}).Size({-12, 40});
    item->CharacterName = BoldLabel(name, "", 28, pal::TextLight, 2);
    item->CharacterName->wrap = false;
    Node rarity = card.Child("Rarity").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -44}).Size({0, 30});
    item->RarityText = BoldLabel(rarity, "", 24, pal::TextLight, 2);
    // The rarity colours include dark ones: a light edge keeps them readable on any card.
    item->RarityText->outlineColor = eng::Color(1, 1, 1, 0.85f);
    Node power = card.Child("Power").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Pos({0, 96}).Size({0, 34});
    item->PowerText = BoldLabel(power, "", 26, pal::Gold, 2);
    // Both areas lie on the same spot at the bottom of the card. UpdateUI shows at most one of
    // them, so each needs its own bar, label and button.
    for (bool unlock : {true, false}) {
        Node area = card.Child(unlock ? "Unlock" : "Upgrade").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Pos({0, 6}).Size({0, 90});
        auto [fill, label] = PieceBar(area, "Pieces", 68);
        // UpdateUI finds the area by climbing two parents from the button, through this holder.
        // Adding or removing a level here would make it toggle the wrong node.
        Node holder = area.Child("ButtonArea").Anchors({0.5f, 0}).Pos({0, 26}).Size({200, 44});
        Node b = PopupButton(holder, "Button", unlock ? "button_green" : "button_orange", unlock ? "UNLOCK" : "UPGRADE", {0, 0}, {200, 44});
        if (eng::Text* t = b.Find("Text").Get<eng::Text>()) t->fontSize = 26;
        if (unlock) {
            item->UnlockButton = b.Get<eng::Button>();
            item->UnlockProgressImage = fill;
            item->UnlockProgressText = label;
        } else {
            item->UpgradeButton = b.Get<eng::Button>();
            item->UpgradeProgressImage = fill;
            item->UpgradeProgressText = label;
        }
    }
    // Starts hidden. UpdateUI shows it at the top level, and OnClicked reads its active state to
    // refuse further upgrades.
    Node max = card.Child("Max").Anchors({0.5f, 0}).Pos({0, 40}).Size({180, 64}).Active(false);
    max.Panel("pill", pal::Red);
    BoldLabel(max.Child("Text").Stretch(), "MAX", 38, pal::TextLight, 3);
    item->MaxObject = max.Object();
    return item;
}

// The rarity is used as an array index without a check, so callers must pass 0 to 3.
GachaChestItem* BuildChest(const Node& row, int rarity, float x) {
    Node card = row.Child(std::string("Chest") + kChestNames[rarity]).Pos({x, 0}).Size({340, 300});
    card.Panel("panel_light", kRarityCards[size_t(rarity)]);
    auto* chest = card.Add<GachaChestItem>();
    chest->ChestRarity = CharacterRarity(rarity);
    BoldLabel(card.Child("Name").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -8}).Size({0, 44}),
              std::string(kChestNames[rarity]) + " CHEST", 32, pal::TextLight, 3);
    card.Child("Icon").Pos({0, 24}).Size({150, 150}).Img("reward_gold_3", eng::Color::White(), true);
    Node remain = card.Child("Remain").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Pos({0, 72}).Size({0, 36});
    chest->FreeRemainText = BoldLabel(remain, "", 26, pal::TextLight, 2);
    // The free button, the video button and the buy pair overlap here, because UpdateUI shows one
    // of the three choices at a time.
    Node buttons = card.Child("Buttons").Anchors({0.5f, 0}).Pos({0, 40}).Size({320, 60});
    chest->FreeButton = PopupButton(buttons, "FreeButton", "button_green", "FREE", {0, 0}, {200, 58}).Get<eng::Button>();
    chest->AdsButton = PopupButton(buttons, "AdsButton", "button_blue", "VIDEO", {0, 0}, {200, 58}).Get<eng::Button>();
    Node buy = buttons.Child("Buy").Stretch();
    chest->BuyObject = buy.Object();
    chest->BuyButton_1x = PopupButton(buy, "Buy1", "button_orange", "", {-78, 0}, {150, 58}).Get<eng::Button>();
    chest->BuyButton_10x = PopupButton(buy, "Buy10", "button_orange", "", {78, 0}, {150, 58}).Get<eng::Button>();
    chest->PriceText_1x = buy.Find("Buy1/Text").Get<eng::Text>();
    chest->PriceText_10x = buy.Find("Buy10/Text").Get<eng::Text>();
    // The loop below dereferences both price labels, so a button that came without a "Text" child
    // gets one here first.
    if (!chest->PriceText_1x) chest->PriceText_1x = BoldLabel(buy.Find("Buy1").Child("Text").Stretch(), "", 26, pal::TextLight, 2);
    if (!chest->PriceText_10x) chest->PriceText_10x = BoldLabel(buy.Find("Buy10").Child("Text").Stretch(), "", 26, pal::TextLight, 2);
    for (eng::Text* t : {chest->PriceText_1x.Get(), chest->PriceText_10x.Get()}) {
        t->fontSize = 24;
        t->wrap = false;
    }
    return chest;
}

void Build(Node root) {
    EnsureMenuArt();
    auto* menu = root.Add<CharacterUpgradeMenu>();
    menu->_UILayer = framework::eUILayer::Menu;
    root.Child("Background").Stretch().Img("white", eng::Color::Hex(0x141B3D));
    Node ribbon = root.Child("TitleBar").Anchors({0, 1}).Pivot({0, 1}).Pos({170, -16}).Size({520, 112});
    ribbon.Img("ribbon");
    if (auto* img = ribbon.Get<eng::Image>()) img->type = eng::ImageType::Sliced;
    BoldLabel(ribbon.Child("Title").Stretch(60, 30, 60, 8), "FIGHTERS", 50, pal::TextLight, 4);
    Node corner = root.Child("Back").Anchors({0, 1}).Pos({86, -72}).Size({124, 104});
    menu->BackButton = PopupButton(corner, "BackButton", "button_blue", "<", {0, 0}, {124, 104}).Get<eng::Button>();
    TopBar::Build(root);

    Node chests = root.Child("Chests").Pos({0, 230}).Size({1500, 300});
    // Centres fall at -540, -180, 180 and 540. With panels 340 wide that leaves gaps of 20 and
    // keeps the row centred.
    for (int r = 0; r < 4; ++r) menu->Chests[size_t(r)] = BuildChest(chests, r, -540 + 360.0f * float(r));

    eng::ScrollView* list = eng::ui::MakeScrollList(root, "Fighters", {0, -230}, {1800, 440}, false, 16);
    if (auto* bg = list->Owner().Get<eng::Image>()) bg->color = eng::Color(0.1f, 0.13f, 0.3f, 0.9f);
    Node content = Node::Wrap(list->content->Object());
    // This card is never given a fighter. The menu's OnAwake uses it to find the list's content
    // node and then hides it.
    menu->CharacterUpgradeItemPrefab = BuildCard(content);
}

}  // namespace

// ---------------------------------------------------------------- the fighter cards

void CharacterUpgradeItem::OnAwake() {
    // Both buttons share one handler, which works out from the saved level whether this is an
    // unlock or an upgrade.
    if (UnlockButton) UnlockButton->OnClick.Connect([this] { OnClicked(); });
    if (UpgradeButton) UpgradeButton->OnClick.Connect([this] { OnClicked(); });
}

// Refreshes a card that is shown again, as the save may have changed meanwhile. Without mBound, a
// card with no row yet would look up progress for an unset fighter id.
void CharacterUpgradeItem::OnEnable() {
    if (mBound) UpdateUI();
}

// Keeps its own copy of the row, so later refreshes and clicks need no access to the table. The
// parts that depend only on the row are set here, and those that depend on the save are left to
// UpdateUI.
void CharacterUpgradeItem::SetData(const core::ConfigFighterRecord& row) {
    mConfig = row;
    mBound = true;
    // The clamp keeps the index inside the four-entry rarity arrays: a value of 7 in the data
    // would be treated as 3.
    const size_t r = size_t(std::clamp(int(row.rarity), 0, 3));
    if (Background) Background->color = BackgroundSprite[r];
    if (CharacterName) CharacterName->SetText(row.name);
    if (CharacterImage) CharacterImage->SetFighter(row.id, fighter::FighterPortrait::Framing::Full);
    if (RarityText) {
        RarityText->SetText(core::EnumName(row.rarity));
        RarityText->color = CharacterUpgradeInfo::RarityTextColor[r];
    }
    UpdateUI();
}

// Level 0 shows the unlock area, levels from 1 to below MaxLevel the upgrade area, and MaxLevel or
// more only the MAX badge. Power is HP plus ten times damage plus ki, so 100 HP, 12 damage and 50
// ki give 270; it comes from the config row and does not grow with the saved level.
void CharacterUpgradeItem::UpdateUI() {
    const core::CharacterSaveInfo& save = core::GameData::I().GetCharacterProgress(mConfig.id);
    const size_t r = size_t(std::clamp(int(mConfig.rarity), 0, 3));
    const int32_t cost = CharacterUpgradeInfo::RarityPieceCost[r];
    const bool top = save.CurrentLevel() >= CharacterUpgradeInfo::MaxLevel;
    const bool owned = save.CurrentLevel() > 0;
    if (MaxObject) MaxObject->SetActive(top);
    // Goes from the button to its holder and on to the area, so that the piece bar is hidden
    // together with the button. Returns null if any link is absent, and the callers then skip the
    // toggle.
    auto area = [](const eng::Ref<eng::Button>& b) -> eng::SceneObject* {
        eng::Transform* holder = b ? b->Owner().GetTransform().Parent() : nullptr;
        eng::Transform* areaT = holder ? holder->Parent() : nullptr;
        return areaT ? &areaT->Object() : nullptr;
    };
    if (eng::SceneObject* a = area(UnlockButton)) a->SetActive(!top && !owned);
    if (eng::SceneObject* a = area(UpgradeButton)) a->SetActive(!top && owned);
    // At the top level both areas are hidden, so their bars are left as they were.
    if (!top) {
        eng::Image* fill = (owned ? UpgradeProgressImage : UnlockProgressImage).Get();
        eng::Text* label = (owned ? UpgradeProgressText : UnlockProgressText).Get();
        if (label) label->SetText(fmt::format("{0}/{1}", save.CurrentPiece(), cost));
        // Pieces can exceed the cost: 15 of 10 reads "15/10" while the bar stops at 1. The cost
        // has to be above zero for this division to mean anything.
        if (fill) fill->SetFillAmount(eng::Clamp01(float(save.CurrentPiece()) / float(cost)));
    }
    // The fighter's strength on its first power level.
    if (PowerText) PowerText->SetText(fmt::format("Power: {}", mConfig.ConfigHp() + mConfig.ConfigDmg() * 10 + mConfig.ConfigKi()));
}

// Asks for confirmation only when the fighter is below the top level and has enough pieces;
// otherwise the click does nothing, without sound or message. The gold cost is only quoted in the
// text, and no balance is checked here.
void CharacterUpgradeItem::OnClicked() {
    if (MaxObject && MaxObject->ActiveSelf()) return;
    const core::CharacterSaveInfo& save = core::GameData::I().GetCharacterProgress(mConfig.id);
    const size_t r = size_t(std::clamp(int(mConfig.rarity), 0, 3));
    if (save.CurrentPiece() < CharacterUpgradeInfo::RarityPieceCost[r]) return;
    // The popup can still be open when this card is gone, so the callback holds a Ref and tests it
    // when called instead of capturing this.
    eng::Ref<CharacterUpgradeItem> self(this);
    MessagePopup::Show({std::string(save.CurrentLevel() <= 0 ? "UNLOCK" : "UPGRADE"),
                        fmt::format("It will cost {0} Gold", CharacterUpgradeInfo::RarityGoldCost[r]), std::function<void()>(),
                        std::function<void()>([self] {
                            if (CharacterUpgradeItem* item = self.Get()) item->OnConfirmUnlock();
                        })});
    PlayMenuSound(core::MenuSoundIndex::CLICK);
}

void CharacterUpgradeItem::OnConfirmUnlock() { ShowComingSoon(); }

// ---------------------------------------------------------------- the chests

void GachaChestItem::OnAwake() {
    // The price labels are written once, so ChestRarity must be set before this runs. Rarity index
    // 2 costs 20, which gives 20 on the single button and 200 on the x10 button.
    const int32_t price = ChestPrices[size_t(std::clamp(int(ChestRarity), 0, 3))];
    if (PriceText_1x) PriceText_1x->SetText(fmt::format("{} {}", price, core::GlobalInfo::IconGem5));
    if (PriceText_10x) PriceText_10x->SetText(fmt::format("x10 {} {}", price * 10, core::GlobalInfo::IconGem5));
    if (FreeButton) FreeButton->OnClick.Connect([this] { OpenFree(); });
    if (AdsButton) AdsButton->OnClick.Connect([this] { OnViewAds(); });
    if (BuyButton_1x) BuyButton_1x->OnClick.Connect([this] { BuyChest(); });
    if (BuyButton_10x) BuyButton_10x->OnClick.Connect([this] { BuyChest(); });
}

// Only the Common chest offers a video and a timed free chest, so the others go straight to the
// refresh. The countdown is started before UpdateUI, which leaves the label alone while it runs.
void GachaChestItem::OnEnable() {
    if (ChestRarity == CharacterRarity::Common) {
        OnAdsUpdate(services::AdsManager::I()->IsRewardAvailable("", "", false));
        // The running check prevents a second countdown from writing to the same label.
        if (core::GameData::I().GetFreeChestAmount(ChestRarity) <= 0 && !mFreeCountdownThread.IsRunning())
            mFreeCountdownThread = StartRoutine(CRFreeTimeCountdown());
    }
    UpdateUI();
}

// Ends the per-frame label updates while hidden. OnEnable decides afresh whether a countdown is
// still needed.
void GachaChestItem::OnDisable() { StopRoutine(mFreeCountdownThread); }

// A free chest takes priority over the other offers. With none left, Common falls back to the
// video button and the higher rarities to the buy pair.
void GachaChestItem::UpdateUI() {
    const int32_t a = core::GameData::I().GetFreeChestAmount(ChestRarity);
    // While the countdown runs it owns this label, and writing "x0 remain" here would flicker
    // against it.
    if (FreeRemainText && !mFreeCountdownThread.IsRunning()) FreeRemainText->SetText(fmt::format("x{0} remain", a));
    if (FreeButton) FreeButton->Owner().SetActive(a > 0);
    const bool freeShown = a > 0;
    switch (ChestRarity) {
        case CharacterRarity::Common:
            if (AdsButton) AdsButton->Owner().SetActive(!freeShown);
            if (BuyObject) BuyObject->SetActive(false);
            break;
        case CharacterRarity::Rare:
        case CharacterRarity::Epic:
        case CharacterRarity::Legendary:
            if (AdsButton) AdsButton->Owner().SetActive(false);
            if (BuyObject) BuyObject->SetActive(!freeShown);
            break;
        default:
            eng::Log::Error("Unknow rarity");
            return;
    }
}

// An unavailable video leaves the button visible but greyed and not clickable. The grey look comes
// from GlobalInfo, so without that instance only the clickable state changes.
void GachaChestItem::OnAdsUpdate(bool available) {
    if (!AdsButton) return;
    AdsButton->SetInteractable(available);
    if (auto* img = AdsButton->Owner().Get<eng::Image>()) {
        if (available) img->grey = false;
        else if (core::GlobalInfo::IsInstanceValid()) core::GlobalInfo::I()->GreyMaterial.ApplyTo(*img);
    }
}

void GachaChestItem::OpenFree() {
    // Opening grants nothing yet, so the free chest is kept for when it does.
    PlayMenuSound(core::MenuSoundIndex::CLICK);
    ShowComingSoon();
    UpdateUI();
}

void GachaChestItem::OnViewAds() {
    eng::Log::Info("TODO");
    ShowComingSoon();
}

void GachaChestItem::BuyChest() { ShowComingSoon(); }

// Rewrites the remaining time once per frame. The target time is read again on each pass, so a
// change to it takes effect at once, and a target already in the past skips the loop.
eng::Routine GachaChestItem::CRFreeTimeCountdown() {
    core::GameData& profile = core::GameData::I();
    while (profile.NextChestTime() > framework::Utility::GetCurrentTime()) {
        // Times are in milliseconds and TimeFormat is given seconds: 90500 ms left becomes 90.5.
        const double seconds = double(profile.NextChestTime() - framework::Utility::GetCurrentTime()) / 1000.0;
        if (FreeRemainText) FreeRemainText->SetText("Next free " + framework::Utility::TimeFormat(float(seconds)));
        co_await eng::NextFrame{};
    }
    // Has to come before UpdateUI, which would otherwise still see a running countdown and leave
    // the last "Next free" text in place.
    mFreeCountdownThread.Reset();
    UpdateUI();
}

// ---------------------------------------------------------------- the screen

void CharacterUpgradeMenu::RegisterTemplate() { eng::ui::RegisterScreen(Identifier, Build); }

void CharacterUpgradeMenu::OnAwake() {
    BaseUIMenu::OnAwake();
    if (BackButton) BackButton->OnClick.Connect([this] {
        PlayMenuSound(core::MenuSoundIndex::BACK);
        // The main menu is pushed before this screen is popped, so there is a screen to return to.
        // The check avoids stacking a second copy when it is already shown.
        if (!framework::CanvasManager::IsSpecificUIShown(MainMenu::Identifier)) framework::CanvasManager::Push(MainMenu::Identifier);
        framework::CanvasManager::PopSelf(this);
    });
    CharacterUpgradeItem* prefab = CharacterUpgradeItemPrefab.Get();
    core::ConfigFighter* table = core::ConfigDataManager::configFighter();
    // Without the template or the fighter table no cards can be made; mItemList stays empty and
    // Item then returns null for any id.
    if (!prefab || !table) return;
    Node content = Node::Wrap(prefab->Owner().GetTransform().Parent()->Object());
    for (const core::ConfigFighterRecord& row : table->records) {
        // Each card is built from scratch by BuildCard rather than copied from the template, so
        // changes made to the template at run time do not carry over.
        CharacterUpgradeItem* card = BuildCard(content);
        card->Owner().SetName("Card" + std::to_string(row.id));
        card->SetData(row);
        mItemList.push_back(card);
    }
    prefab->Owner().SetActive(false);
}

// Searches by fighter id, not by list position, and returns null when no card has that id.
CharacterUpgradeItem* CharacterUpgradeMenu::Item(int32_t fighterId) const {
    for (const auto& item : mItemList)
        if (item && item->mConfig.id == fighterId) return item.Get();
    return nullptr;
}

void CharacterUpgradeMenu::HandleSafeChoice() {
    // Pressing the real button keeps this on the same path as a click, including the sound and the
    // return to the main menu.
    if (BackButton) BackButton->Press();
}

}  // namespace menus
