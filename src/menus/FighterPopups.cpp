/*
 * Builds and runs three popups that put fighters in front of the player: a question about
 * unlocking one fighter, a row of shop cards, and a message with a fighter card beside it. A
 * registered builder makes the widgets and leaves references to them on the component, and Init
 * fills those in for one opening. The buy popup keeps just the fighter's id between calls and
 * looks the config row up again whenever a handler needs it. A payment or a finished video changes
 * GameData first; then the popup closes and the reward popup is pushed.
 */
#include "menus/FighterPopups.h"

#include <cstdio>

#include "core/ConfigDataManager.h"
#include "core/ConfigFighter.h"
#include "core/GameData.h"
#include "core/GlobalInfo.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuilder.h"
#include "fighter/FighterPortrait.h"
#include "framework/CanvasManager.h"
#include "framework/GameTheme.h"
#include "menus/MainMenuArt.h"
#include "menus/PopupLook.h"
#include "menus/ShopMenu.h"
#include "services/AdsManager.h"

namespace menus {

namespace {

using core::CurrencyType;
using eng::ui::Node;
using framework::CanvasManager;
namespace pal = framework::palette;

// Gives null for a negative id or a missing table, so the -1 of a popup without a fighter can be
// passed in directly. The callers below test the result before reading the row.
const core::ConfigFighterRecord* RowOf(int32_t id) {
    const core::ConfigFighter* table = core::ConfigDataManager::configFighter();
    return table && id >= 0 ? table->GetRecord(id) : nullptr;
}

// The third parameter is an empty function, so the reward popup gets no follow-up action from
// here.
void ShowReward(int32_t id) {
    CanvasManager::Push(core::GlobalInfo::UIPopupReward, {core::RewardType::CHARACTER, int32_t(id), std::function<void()>()});
}

// A fighter standing on a glowing disc, full body, in `parent`'s rectangle.
fighter::FighterPortrait* Figure(const Node& parent, bool animated) {
    parent.Child("Platform").Anchors({0.5f, 0}).Pos({0, 26}).Size({360, 136}).Img("fighter_platform");
    Node figure = parent.Child("Figure").Stretch(0, 30, 0, 0);
    auto* portrait = figure.Add<fighter::FighterPortrait>();
    portrait->animated = animated;
    return portrait;
}

}  // namespace

// ---------------------------------------------------------------- BuyFighterPopup

void BuyFighterPopup::RegisterTemplate() {
    // The price button and the video button are built at the same position; UpdateButton later
    // leaves one of them active, depending on how the fighter is paid for.
    eng::ui::RegisterScreen(Identifier, [](Node root) {
        EnsureMainMenuArt();
        auto* popup = root.Add<BuyFighterPopup>();
        popup->_UILayer = framework::eUILayer::Popup;
        Node panel = PopupPanel(root, {1240, 720});
        TitleRibbon(panel, "NEW HERO", 600);
        Node left = panel.Child("Avatar").Anchors({0, 0}, {0, 1}).Pivot({0, 0.5f}).Pos({50, 40}).Size({420, -200});
        left.Child("Glow").Stretch(-40, -20, -40, -20).Img("glow", eng::Color(1, 0.85f, 0.4f, 0.55f));
        popup->CharacterAvatar = Figure(left, true);
        Node text = panel.Child("Text").Stretch(500, 220, 60, 130);
        popup->ContentText = BoldLabel(text, "", 52, pal::TextLight, 3);
        // Minus half the panel's height is its bottom edge, so the buttons sit 116 above that:
        // -360 + 116 = -244. The 720 has to match the panel height given to PopupPanel.
        const float y = -720 / 2.0f + 116;
        Node no = PopupButton(panel, "ButtonNo", "button_grey", "NO", {40, y}, {300, 116});
        Node yes = PopupButton(panel, "ButtonYes", "button_orange", " ", {380, y}, {340, 116});
        Node ads = PopupButton(panel, "AdsButtonYes", "button_green", " ", {380, y}, {340, 116});
        ads.Child("Video").Anchors({0, 0.5f}).Pos({48, 2}).Size({64, 64}).Img("icon_video");
        // Starts the label 90 in from the left, which keeps it clear of the video icon.
        if (Node t = ads.Find("Text")) t.Stretch(90, 14, 12, 8);
        AddShine(yes);
        popup->ButtonNo = no.Get<eng::Button>();
        popup->ButtonYes = yes.Get<eng::Button>();
        popup->AdsButtonYes = ads.Get<eng::Button>();
        popup->PriceText = yes.Find("Text").Get<eng::Text>();
        popup->AdsPriceText = ads.Find("Text").Get<eng::Text>();
    });
}

// The handlers read mId when clicked rather than when connected, so these connections also serve
// later openings with another fighter.
void BuyFighterPopup::OnAwake() {
    BaseUIMenu::OnAwake();
    if (ButtonNo) ButtonNo->OnClick.Connect([this] { OnNo(); });
    if (ButtonYes) ButtonYes->OnClick.Connect([this] { OnYes(); });
    if (AdsButtonYes) AdsButtonYes->OnClick.Connect([this] { ShowAds(); });
}

// The id and the decline action are cleared before the parameters are checked. An early return
// therefore can't leave the fighter or callback of a previous opening behind, and with an id of -1
// the buy handler finds no row and does nothing.
void BuyFighterPopup::Init(const framework::UIParams& p) {
    BaseUIMenu::Init(p);
    mNoCallback = nullptr;
    mId = -1;
    if (p.empty()) {
        eng::Log::Error("{}", NotEnoughParams);
        return;
    }
    mId = framework::UIParam<int>(p, 0, -1);
    const core::ConfigFighterRecord* row = RowOf(mId);
    if (!row) {
        eng::Log::Error("[BuyFighterPopup] No fighter {}", mId);
        return;
    }
    if (CharacterAvatar) CharacterAvatar->SetFighter(mId, fighter::FighterPortrait::Framing::Full);
    if (ContentText) ContentText->SetText("Do you want to unlock " + row->name + "?");
    UpdateButton();
    // Opened with the id alone, the popup keeps a null callback and declining simply closes it.
    if (p.size() >= 2) mNoCallback = framework::UIParam<std::function<void()>>(p, 1);
}

// For a video fighter the price button is hidden and UpdateAds writes the label. Otherwise a
// diamond price gets the gem icon and other types get the coin, which matches OnYes, where
// whatever isn't diamond is paid in soft currency.
void BuyFighterPopup::UpdateButton() {
    const core::ConfigFighterRecord* row = RowOf(mId);
    if (!row) return;
    const bool ads = row->price_type == CurrencyType::ADS;
    if (ButtonYes) ButtonYes->Owner().SetActive(!ads);
    if (AdsButtonYes) AdsButtonYes->Owner().SetActive(ads);
    if (ads) {
        UpdateAds();
        return;
    }
    const std::string icon(row->price_type == CurrencyType::DIAMOND ? core::GlobalInfo::IconGem5 : core::GlobalInfo::IconCoin4);
    if (PriceText) PriceText->SetText(std::to_string(row->unlock_price) + " " + icon);
    if (ButtonYes) {
        // The balance isn't looked at here: the button can be pressed even when the player is
        // short, and OnYes learns the outcome from the spending call.
        ButtonYes->SetInteractable(true);
        if (auto* img = ButtonYes->Owner().Get<eng::Image>()) img->grey = false;
    }
}

// A video fighter's unlock_price is a number of videos, so 2 watched out of 5 reads "2/5 Ads". The
// type check lets the video callback call this even if the popup has since been given a fighter
// with another price type.
void BuyFighterPopup::UpdateAds(bool /*refresh*/) {
    const core::ConfigFighterRecord* row = RowOf(mId);
    if (!row || row->price_type != CurrencyType::ADS) return;
    // Two 32-bit numbers of up to 11 characters plus the fixed text and the terminator need 28
    // bytes, so 48 can't be cut short.
    char text[48];
    std::snprintf(text, sizeof text, "%d/%d Ads", int(core::GameData::I().GetAdsUnlockProgress(mId)), int(row->unlock_price));
    if (AdsPriceText) AdsPriceText->SetText(text);
    if (AdsButtonYes) {
        AdsButtonYes->SetInteractable(true);
        if (auto* img = AdsButtonYes->Owner().Get<eng::Image>()) img->grey = false;
    }
}

// The callback is moved to a local and the member cleared before Pop, so it doesn't depend on the
// popup after closing and a repeated call can't run it twice. It runs after the close, which lets
// it open another screen.
void BuyFighterPopup::OnNo() {
    PlayMenuSound(core::MenuSoundIndex::BACK);
    std::function<void()> then = mNoCallback;
    mNoCallback = nullptr;
    Pop();
    if (then) then();
}

// Counts as declining, so the decline action runs here too.
void BuyFighterPopup::HandleSafeChoice() { OnNo(); }

// The spending call is both the balance check and the payment. When it returns false nothing has
// been unlocked and the popup stays open. For fighter 7 the spending reason is "hero_buy_7".
void BuyFighterPopup::OnYes() {
    PlayMenuSound(core::MenuSoundIndex::CLICK);
    const core::ConfigFighterRecord* row = RowOf(mId);
    if (!row) return;
    core::GameData& profile = core::GameData::I();
    const std::string reason = "hero_buy_" + std::to_string(mId);
    const bool diamond = row->price_type == CurrencyType::DIAMOND;
    const bool paid = diamond ? profile.UseHardCurrency(row->unlock_price, reason) : profile.UseSoftCurrency(row->unlock_price, reason);
    if (!paid) return;
    profile.UnlockFighter(mId, diamond ? core::FighterUnlockReason::DIAMOND : core::FighterUnlockReason::GOLD, UIIdentifier());
    // The id is copied because the reward is pushed after Pop, when the popup's members should no
    // longer be relied on. The decline action is dropped so that a purchase can't trigger it.
    const int32_t id = mId;
    mNoCallback = nullptr;
    Pop();
    ShowReward(id);
}

// Without a video ready, a message is shown and the progress stays untouched. Otherwise the rest
// happens in the callback, once the video has reported its result.
void BuyFighterPopup::ShowAds() {
    PlayMenuSound(core::MenuSoundIndex::CLICK);
    services::AdsManager* ads = services::AdsManager::I();
    const std::string location = UIIdentifier();
    if (!ads->IsRewardAvailable(location, "", false)) {
        MessagePopup::Show({std::string(core::GlobalInfo::NoAdsPopupTitle), std::string(core::GlobalInfo::NoAdsPopupDescription),
                            MessagePopup::Action()});
        return;
    }
    // The popup may be closed or showing another fighter by the time the video ends. The callback
    // therefore tests this reference before use and works with copies of the id and location, so
    // the watch counts for the fighter it was started for.
    eng::Ref<BuyFighterPopup> self(this);
    const int32_t id = mId;
    ads->ShowRewardVideo(
        [self, id, location](bool ok) {
            if (!ok) return;
            // The result tells whether this watch completed the unlock. The label is refreshed
            // before that is tested, so a watch that isn't the last one moves 2/5 to 3/5 and
            // leaves the popup open.
            const bool unlocked = core::GameData::I().AddAdsUnlockProgress(id, location);
            BuyFighterPopup* popup = self.Get();
            if (popup) popup->UpdateAds();
            if (!unlocked) return;
            // Closes the popup if it still shows the unlocked fighter. The reward popup and the
            // firework follow either way.
            if (popup && popup->FighterId() == id) {
                popup->mNoCallback = nullptr;
                popup->Pop();
            }
            ShowReward(id);
            core::GameData::EventOnFirework().Emit();
        },
        location, "hero_" + std::to_string(id), "", false);
}

// ---------------------------------------------------------------- SuggestCharacterPopup

void SuggestCharacterPopup::RegisterTemplate() {
    eng::ui::RegisterScreen(Identifier, [](Node root) {
        EnsureMainMenuArt();
        auto* popup = root.Add<SuggestCharacterPopup>();
        popup->_UILayer = framework::eUILayer::Popup;
        Node panel = PopupPanel(root, {1280, 900});
        TitleRibbon(panel, "GET A NEW HERO", 700);
        BoldLabel(panel.Child("Hint").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -90}).Size({-80, 60}),
                  "A stronger fighter can turn the next fight around!", 36, pal::TextDim, 2);
        for (int i = 0; i < kCards; ++i) {
            // The offsets come to -370, 0 and 370, a centred row with gaps of 40 between cards 330
            // wide. The (i - 1) centres it for three cards, so changing kCards means changing this
            // too.
            Node slot = panel.Child("Card" + std::to_string(i)).Anchors({0.5f, 0.5f}).Pos({(i - 1) * 370.0f, -40}).Size({330, 610});
            popup->PromoItem[size_t(i)] = ShopCharacterItem::Build(slot, "Item");
        }
        Node back = PopupButton(panel, "BackButton", "button_grey", "CLOSE", {0, -900 / 2.0f - 10}, {300, 100});
        popup->BackButton = back.Get<eng::Button>();
    });
}

void SuggestCharacterPopup::OnAwake() {
    BaseUIMenu::OnAwake();
    if (BackButton) BackButton->OnClick.Connect([this] { Pop(); });
}

// Fills the cards from the left and skips null rows: for the rows A, null, B the first two cards
// show A and B and the third is hidden. Rows beyond the number of cards are ignored, and an empty
// list returns before the cards are touched.
void SuggestCharacterPopup::Init(const framework::UIParams& p) {
    BaseUIMenu::Init(p);
    if (p.empty()) return;
    isPlayAnimButtonADS = false;
    size_t shown = 0;
    for (size_t i = 0; i < p.size() && shown < PromoItem.size(); ++i) {
        const core::ConfigFighterRecord* row = framework::UIParam<const core::ConfigFighterRecord*>(p, i, nullptr);
        ShopCharacterItem* card = PromoItem[shown].Get();
        if (!row || !card) continue;
        // An earlier opening with fewer fighters may have switched this slot off. The slot is the
        // card's parent, the same object that the loop below hides.
        if (eng::Transform* slot = card->GetTransform().Parent()) slot->Object().SetActive(true);
        card->SetData(*row, this);
        // The shop's colours after new prices.
        ShopMenu::ColourCard(*card, true);
        ++shown;
    }
    for (size_t i = shown; i < PromoItem.size(); ++i)
        if (ShopCharacterItem* card = PromoItem[i].Get())
            if (eng::Transform* slot = card->GetTransform().Parent()) slot->Object().SetActive(false);
}

// The sound lives here rather than in the click handler, so closing through this override sounds
// the same whatever started it.
void SuggestCharacterPopup::Pop() {
    PlayMenuSound(core::MenuSoundIndex::BACK);
    BaseUIMenu::Pop();
}

// Presses the button instead of calling Pop, so this takes the same path as a tap.
void SuggestCharacterPopup::HandleSafeChoice() {
    if (BackButton) BackButton->Press();
}

// ---------------------------------------------------------------- FighterMessagePopup

void FighterMessagePopup::RegisterTemplate() {
    eng::ui::RegisterScreen(Identifier, [](Node root) {
        EnsureMainMenuArt();
        auto* popup = root.Add<FighterMessagePopup>();
        Node panel = BuildInto(root, popup, {1400, 760});
        // The text moves right; the card takes the left.
        if (Node text = Node::Wrap(popup->TextArea.Get())) text.Stretch(520, 200, 60, 110);
        if (Node pictures = Node::Wrap(popup->ImageArea.Get())) pictures.Stretch(520, 190, 60, 100);
        // The card starts at 50 and is 440 wide, so it ends at 490, leaving 30 before the text
        // area at 520.
        Node card = panel.Child("CharacterArea").Anchors({0, 0}, {0, 1}).Pivot({0, 0.5f}).Pos({50, 30}).Size({440, -120});
        card.Panel("pill", eng::Color(0, 0, 0, 0.3f));
        Node figure = card.Child("Stage").Stretch(10, 190, 10, 60);
        popup->AnimCharacter = Figure(figure, true);
        Node name = card.Child("Name").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -8}).Size({-20, 52});
        popup->CharacterName = BoldLabel(name, "", 36, pal::Gold, 3);
        Node stats = card.Child("Stats").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Pos({0, 40}).Size({-40, 130});
        popup->Stats = BuildStatRows(stats, 400);
        popup->CharacterArea = card.Object();
    });
}

// Hides the card again for each opening, so SetCharacter has to come after Init; called earlier,
// its card would be switched off here.
void FighterMessagePopup::Init(const framework::UIParams& p) {
    MessagePopup::Init(p);
    if (CharacterArea) CharacterArea->SetActive(false);
}

// An unknown id returns before anything is changed, so after Init the popup stays a plain message.
void FighterMessagePopup::SetCharacter(int32_t id) {
    const core::ConfigFighterRecord* row = RowOf(id);
    if (!row) return;
    if (CharacterArea) CharacterArea->SetActive(true);
    if (AnimCharacter) AnimCharacter->SetFighter(id, fighter::FighterPortrait::Framing::Full);
    if (CharacterName) CharacterName->SetText(row->name);
    Stats.Show(*row);
}

}  // namespace menus
