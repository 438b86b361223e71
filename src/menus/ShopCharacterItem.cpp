/*
 * Builds a fighter's shop card, binds it to one config row and keeps its owned mark and buy button
 * in step with the player's profile. Build lays out the node tree with one hidden button per price
 * type, OnAwake connects the taps, and SetData copies the row's id, price type and price, which
 * the later methods work from. Ownership is refreshed before the price label, because
 * UpdateProgress reads the owned mark that UpdateUnlocked sets. A tap runs through OnClicked,
 * which branches on the bound price type to spend currency, start a purchase, show a video or open
 * another screen. Answers that come later reach the card through a weak reference that is checked
 * first.
 */
#include "menus/ShopCharacterItem.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "core/ConfigDataManager.h"
#include "core/ConfigFighter.h"
#include "core/GameData.h"
#include "core/GlobalInfo.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "fighter/FighterPortrait.h"
#include "framework/BaseUIMenu.h"
#include "framework/CanvasManager.h"
#include "framework/GameTheme.h"
#include "menus/InterfaceEffects.h"
#include "menus/MainMenu.h"
#include "menus/MainMenuArt.h"
#include "menus/MessagePopup.h"
#include "menus/PopupLook.h"
#include "modes/ChooseFighterMenu.h"
#include "services/AdsManager.h"
#include "services/GameAds.h"
#include "services/GameIAP.h"

namespace menus {

namespace {

using core::CurrencyType;
using eng::ui::Node;
using framework::CanvasManager;
namespace pal = framework::palette;

// The stat rows are given this width less 36, the same total inset as the Stats node in Build, so
// a change of width carries through to the bars.
constexpr eng::Vec2 kCardSize{330, 610};

// Both arguments are long long, so a pattern must use %lld for each number. A pattern with a
// single placeholder simply ignores the second argument, as the story label does by passing 0.
// Text longer than 95 characters is cut off.
std::string Format(const char* pattern, long long a, long long b) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

// The caption a button of each price type carries; the types whose label the card never
// rewrites keep these.
const char* TemplateCaption(CurrencyType type) {
    // Types without a caption here return an empty string, never null, so the result can be handed
    // straight to SetText and std::string.
    switch (type) {
        case CurrencyType::CASINO: return "LUCKY WHEEL";
        case CurrencyType::TOURNAMENT: return "TOURNAMENT";
        case CurrencyType::DAILY_GIFT: return "DAILY GIFT";
        case CurrencyType::FREE_RANDOM_ADS: return "RANDOM GIFT";
        case CurrencyType::PERSONAL_HERO_PACK: return "HERO PACK";
        default: return "";
    }
}

const char* ButtonSprite(CurrencyType type) {
    switch (type) {
        case CurrencyType::GOLD:
        case CurrencyType::DAILY_GIFT: return "button_orange";
        case CurrencyType::DIAMOND:
        case CurrencyType::CASINO:
        case CurrencyType::TOURNAMENT:
        case CurrencyType::STORY_MAP: return "button_blue";
        case CurrencyType::WIN: return "button_grey";
        default: return "button_green";
    }
}

// Marks the buttons that get the video icon. ADS_02 is left out: its button carries a progress bar
// instead, and the two layouts place the caption differently.
bool VideoType(CurrencyType type) {
    return type == CurrencyType::ADS || type == CurrencyType::FREE_RANDOM_ADS;
}

void NoRewardAds() {
    MessagePopup::Show({std::string(core::GlobalInfo::NoAdsPopupTitle), std::string(core::GlobalInfo::NoAdsPopupDescription),
                        MessagePopup::Action()});
}

// A bar: a dark track and a fill image.
eng::Image* Bar(const Node& parent, const std::string& name, eng::Vec2 pos, eng::Vec2 size, eng::Color fill) {
    // The track is anchored and pivoted at the middle of the parent's left edge, so pos.x is the
    // gap from that edge and pos.y is an offset from the vertical centre.
    Node track = parent.Child(name).Anchors({0, 0.5f}).Pivot({0, 0.5f}).Pos(pos).Size(size);
    track.Panel("pill", eng::Color(0, 0, 0, 0.45f));
    Node f = track.Child("Fill").Stretch(3, 3, 3, 3);
    eng::Image* img = f.AddImage("white", fill);
    // Filled with a horizontal method lets SetFillAmount show a share of the image from 0 to 1
    // without resizing the node.
    img->type = eng::ImageType::Filled;
    img->fillMethod = eng::FillMethod::Horizontal;
    // The fill takes no touches itself, which matters for the progress bars that lie inside a buy
    // button.
    img->raycastTarget = false;
    return img;
}

// The fighter's own single-fighter package (named as the fighter), when the store sells one.
services::PackagePtr SinglePackage(const std::string& fighterName) {
    // The singleton is fetched only after IsInstanceValid, and the package only after the active
    // list contains the name. The result is null when either check fails, so callers can use it as
    // a test for a single-fighter offer.
    services::GameIAP* iap = services::GameIAP::IsInstanceValid() ? services::GameIAP::I() : nullptr;
    if (!iap || !iap->ActivePackages().Contains(fighterName)) return nullptr;
    return iap->CurrentPackage(fighterName);
}

}  // namespace

float StatFill(float value, float minimum, float range) {
    // Avoids dividing by zero when every fighter in the table has the same value. Otherwise the
    // weakest fighter still shows a tenth of the bar and the strongest a full one: with minimum
    // 100 and range 200, a value of 100 gives 0.1, 200 gives 0.55 and 300 gives 1.
    if (range <= 0) return 1;
    return eng::Clamp01((value - minimum) * 0.9f / range + 0.1f);
}

// The labels show the row's own numbers, while the bars place them between the lowest value and
// the spread of the whole fighter table. A bar therefore compares fighters and is not a share of
// some fixed maximum.
void FighterStatWidgets::Show(const core::ConfigFighterRecord& row) const {
    using core::ConfigFighter;
    if (StateHpText) StateHpText->SetText(std::to_string(row.ConfigHp()));
    if (StateDmgText) StateDmgText->SetText(std::to_string(row.ConfigDmg()));
    if (StateKiText) StateKiText->SetText(std::to_string(row.ConfigKi()));
    if (StatHpBar) StatHpBar->SetFillAmount(StatFill(float(row.ConfigHp()), float(ConfigFighter::MinHp()), float(ConfigFighter::DeltaHp())));
    if (StatDmgBar)
        StatDmgBar->SetFillAmount(StatFill(float(row.ConfigDmg()), float(ConfigFighter::MinDmg()), float(ConfigFighter::DeltaDmg())));
    if (StatKiBar) StatKiBar->SetFillAmount(StatFill(float(row.ConfigKi()), float(ConfigFighter::MinKi()), float(ConfigFighter::DeltaKi())));
}

FighterStatWidgets BuildStatRows(const Node& parent, float width) {
    FighterStatWidgets w;
    struct Row {
        const char* name;
        const char* label;
        eng::Color color;
    };
    const Row rows[] = {{"Hp", "HP", pal::Green}, {"Dmg", "DMG", pal::Red}, {"Ki", "KI", pal::Cyan}};
    for (int i = 0; i < 3; ++i) {
        // Rows hang from the top edge at 0, -42 and -84, each 38 high, so the last one ends at 122
        // and fits the 130 high Stats node of the card.
        Node row = parent.Child(rows[i].name).Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -i * 42.0f}).Size({0, 38});
        BoldLabel(row.Child("Label").Anchors({0, 0.5f}).Pivot({0, 0.5f}).Size({70, 38}), rows[i].label, 26, rows[i].color, 2,
                  eng::TextAlign::MiddleLeft);
        // The 170 taken off the width is the 70 of the label, the 96 of the value and a gap of 4.
        // On the card the width is 294, so the bar is 124 wide and runs from 70 to 194, and the
        // value starts at 198.
        eng::Image* bar = Bar(row, "Bar", {70, 0}, {width - 170, 22}, rows[i].color);
        eng::Text* value = BoldLabel(row.Child("Value").Anchors({1, 0.5f}).Pivot({1, 0.5f}).Size({96, 38}), "", 26,
                                     pal::TextLight, 2, eng::TextAlign::MiddleRight);
        // The row index decides which pair of references is filled, so the order of the rows array
        // and these three lines must stay the same.
        if (i == 0) w.StatHpBar = bar, w.StateHpText = value;
        if (i == 1) w.StatDmgBar = bar, w.StateDmgText = value;
        if (i == 2) w.StatKiBar = bar, w.StateKiText = value;
    }
    return w;
}

// ---------------------------------------------------------------- the card's template

ShopCharacterItem* ShopCharacterItem::Build(const Node& parent, const std::string& name) {
    EnsureMainMenuArt();
    Node card = parent.Child(name).Size(kCardSize);
    auto* item = card.Add<ShopCharacterItem>();
    Node holder = card.Child("ContentHolder").Stretch();
    // ContentHolder is the root of everything visible on the card, while the component itself sits
    // on the card node above it.
    item->ContentHolder = holder.Object();
    holder.Child("Shadow").Stretch(-10, -18, -10, -4).Panel("shadow");
    Node bg = holder.Child("MaskImageBG").Stretch();
    bg.Panel("button_grey");
    item->MaskImageBG = bg.Get<eng::Image>();
    // A dark wash over the lower half so the stats read on any colour.
    Node wash = holder.Child("Wash").Anchors({0, 0}, {1, 0.44f}).Stretch(10, 10, 10, 0);
    wash.Panel("pill", eng::Color(0.03f, 0.05f, 0.14f, 0.4f));
    holder.Child("Glow").Anchors({0.5f, 1}).Pivot({0.5f, 1}).Pos({0, -50}).Size({300, 300}).Img("glow", eng::Color(1, 1, 0.9f, 0.45f));

    Node nameBg = holder.Child("NameBackground").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -10}).Size({-20, 58});
    nameBg.Panel("pill");
    item->NameBackground = nameBg.Get<eng::Image>();
    nameBg.Child("Shade").Stretch(4, 4, 4, 4).Panel("pill", eng::Color(0, 0, 0, 0.35f));
    item->CharacterName = BoldLabel(nameBg.Child("Name").Stretch(12, 0, 12, 0), "", 32, pal::TextLight, 3);

    Node figure = holder.Child("CharacterImage").Anchors({0.5f, 1}).Pivot({0.5f, 1}).Pos({0, -74}).Size({230, 280});
    auto* portrait = figure.Add<fighter::FighterPortrait>();
    portrait->animated = true;
    item->CharacterImage = portrait;

    Node stats = holder.Child("Stats").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Pos({0, 118}).Size({-36, 130});
    // 36 matches the -36 in the Stats node's size, so the bars are computed for the width the rows
    // really have.
    item->Stats = BuildStatRows(stats, kCardSize.x - 36);

    // The owned mark.
    Node owned = holder.Child("UnlockedObject").Anchors({0.5f, 0}).Pivot({0.5f, 0}).Pos({0, 22}).Size({250, 80});
    owned.Panel("pill");
    item->UnlockedObject = owned.Get<eng::Image>();
    owned.Child("Shade").Stretch(4, 4, 4, 4).Panel("pill", eng::Color(0, 0, 0, 0.3f));
    BoldLabel(owned.Child("Text").Stretch(), "OWNED", 36, pal::Gold, 3);

    // The buy area: one button per price type, only one shown.
    Node area = holder.Child("BuyArea").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Pos({0, 18}).Size({0, 92});
    Node buttons = area.Child("Buttons").Stretch();
    // The loop runs over the whole enum and uses its value as the index, so BuyButton and
    // PriceText can be addressed directly with the price type.
    for (int t = 0; t < kTypes; ++t) {
        const CurrencyType type = CurrencyType(t);
        Node b = buttons.Child("Buy" + core::EnumName(type)).Anchors({0.5f, 0.5f}).Size({280, 88});
        b.ButtonLook(ButtonSprite(type), " ", 30);
        if (auto* t0 = b.Find("Text").Get<eng::Text>()) {
            t0->SetText(TemplateCaption(type));
            // Captions over 10 characters get the smaller font: LUCKY WHEEL and RANDOM GIFT have
            // 11 and drop to 26, while TOURNAMENT and DAILY GIFT have exactly 10 and keep 30.
            if (std::string(TemplateCaption(type)).size() > 10) t0->fontSize = 26;
        }
        b.Add<UIButtonScaleOnTouch>();
        eng::Text* caption = b.Find("Text").Get<eng::Text>();
        if (VideoType(type)) {
            b.Child("Video").Anchors({0, 0.5f}).Pos({36, 2}).Size({50, 50}).Img("icon_video");
            // The caption starts 60 from the left so that it does not run under the video icon.
            if (Node t2 = b.Find("Text")) t2.Stretch(60, 0, 10, 0);
        }
        if (type == CurrencyType::ADS_02 || type == CurrencyType::STORY_MAP) {
            eng::Image* bar = Bar(b, "Progress", {24, -28}, {232, 14}, pal::Gold);
            if (type == CurrencyType::ADS_02) item->ProgressBarADS = bar;
            else item->ProgressBarWin = bar;
            // The caption gives up 14 units of height to make room for the progress bar, and the
            // smaller font below goes with that.
            if (Node t2 = b.Find("Text")) t2.Stretch(10, 14, 10, 0);
            if (caption) caption->fontSize = 26;
        }
        item->BuyButton[size_t(t)] = b.Get<eng::Button>();
        item->PriceText[size_t(t)] = caption;
        // Every button starts hidden; UpdateUnlocked later shows the one that matches the bound
        // price type.
        b.Active(false);
    }
    return item;
}

// ---------------------------------------------------------------- binding

const core::ConfigFighterRecord* ShopCharacterItem::Config() const {
    // The row is looked up again on each call instead of being kept as a pointer, so the card
    // holds nothing that depends on the table staying loaded. Callers have to handle null.
    const core::ConfigFighter* table = core::ConfigDataManager::configFighter();
    return table && mId >= 0 ? table->GetRecord(mId) : nullptr;
}

// Gives an empty string when the card has no parent screen or that screen is gone.
std::string ShopCharacterItem::Location() const { return mParentMenu ? mParentMenu->UIIdentifier() : std::string(); }

eng::Button* ShopCharacterItem::ShownBuyButton() const {
    if (mId < 0) return nullptr;
    const int t = int(mPriceType);
    if (t < 0 || t >= kTypes) return nullptr;
    eng::Button* b = BuyButton[size_t(t)].Get();
    // Only the button's own active flag is tested, so a card on a hidden screen still reports its
    // button.
    return b && b->Owner().ActiveSelf() ? b : nullptr;
}

void ShopCharacterItem::OnAwake() {
    for (auto& b : BuyButton) {
        if (!b) continue;
        // All buttons share one handler. OnClicked decides by the bound price type, not by which
        // button sent the tap.
        b->OnClick.Connect([this] { OnClicked(); });
        b->Owner().SetActive(false);
    }
}

void ShopCharacterItem::SetData(const core::ConfigFighterRecord& row, framework::BaseUIMenu* parentMenu) {
    // The old subscriptions belong to the previous fighter's price type, so they go before the new
    // values are stored.
    mConnections.clear();
    mParentMenu = parentMenu;
    mId = row.id;
    mPriceType = row.price_type;
    mPrice = row.unlock_price;
    // A card can be bound again with another price type. UpdateUnlocked touches only the button of
    // the current type, so the previous one would stay visible without this.
    for (auto& b : BuyButton)
        if (b) b->Owner().SetActive(false);
    if (CharacterName) CharacterName->SetText(row.name);
    if (CharacterImage) {
        CharacterImage->Clear();
        CharacterImage->SetFighter(row.id, fighter::FighterPortrait::Framing::Full);
    }
    // This must come before UpdateProgress, which returns early while the owned mark is active and
    // would otherwise judge by the previous fighter's mark.
    UpdateUnlocked();
    UpdateProgress();
    Stats.Show(row);
    // An inactive card does not subscribe here; OnEnable does it once the card is shown.
    if (IsActiveAndEnabled()) Subscribe();
}

void ShopCharacterItem::OnEnable() {
    mHasCallbackAttached = false;
    // A card enabled before its first SetData has no fighter yet, so there is nothing to refresh
    // or listen to.
    if (mId < 0 || !UnlockedObject) return;
    UpdateUnlocked();
    UpdateProgress();
    Subscribe();
}

void ShopCharacterItem::OnDisable() {
    // A hidden card gets no events. Whatever changes meanwhile is picked up by the two refreshes
    // in OnEnable.
    mConnections.clear();
    mHasCallbackAttached = false;
}

void ShopCharacterItem::Subscribe() {
    // SetData on an active card and OnEnable both end here, so clearing first keeps a second call
    // from adding the same handlers again.
    mConnections.clear();
    mHasCallbackAttached = true;
    // An owned fighter has no price label to refresh, so its card listens to nothing.
    if (core::GameData::I().IsUnlockedFighter(mId)) return;
    switch (mPriceType) {
        case CurrencyType::GOLD:
            mConnections.emplace_back(core::GameData::EventOnSoftCurrencyChanged(), [this] { UpdateProgress(); });
            break;
        case CurrencyType::DIAMOND:
            mConnections.emplace_back(core::GameData::EventOnHardCurrencyChanged(), [this] { UpdateProgress(); });
            break;
        case CurrencyType::ADS_02:
            mConnections.emplace_back(services::GameAds::UpdateProgressADS(), [this] { UpdateProgressADS02(); });
            break;
        case CurrencyType::CASINO:
            // The unlock event is needed as well as the spin event, because OnClicked never grants
            // a wheel fighter itself: the card learns of it only from the profile.
            mConnections.emplace_back(core::GameData::EventOnCharacterUnlocked(), [this] { UpdateUnlocked(); });
            mConnections.emplace_back(core::GameData::EventOnCasinoSpinUpdated(), [this] { UpdateProgress(); });
            break;
        // The remaining types have no event of their own here. Their labels change when the card
        // is bound or enabled, or when a video callback refreshes it.
        default: break;
    }
}

// ---------------------------------------------------------------- refreshers

void ShopCharacterItem::UpdateUnlocked() {
    if (mId < 0 || !UnlockedObject) return;
    const bool owned = core::GameData::I().IsUnlockedFighter(mId);
    // The owned mark doubles as state: UpdateProgress reads its active flag instead of asking the
    // profile again.
    UnlockedObject->Owner().SetActive(owned);
    const int t = int(mPriceType);
    if (t < 0 || t >= kTypes) return;
    if (eng::Button* b = BuyButton[size_t(t)].Get()) {
        b->Owner().SetActive(!owned);
        // Two steps up from the button is BuyArea. It is shown for a fighter not owned and hidden
        // for an owned one, together with all the buttons inside.
        if (eng::Transform* p = b->GetTransform().Parent())
            if (eng::Transform* area = p->Parent()) area->Object().SetActive(!UnlockedObject->Owner().ActiveInHierarchy() && !owned);
    }
}

void ShopCharacterItem::UpdateProgress() {
    // Stops for an unbound card and for an owned fighter, whose price no longer matters.
    if (mId < 0 || !UnlockedObject || UnlockedObject->Owner().ActiveSelf()) return;
    const int t = int(mPriceType);
    // The type is used as an array index below, so a value outside the enum's range is logged and
    // dropped first.
    if (t < 0 || t >= kTypes) {
        eng::Log::Error("{}", UnhandledPriceType);
        return;
    }
    eng::Text* label = PriceText[size_t(t)].Get();
    eng::Button* button = BuyButton[size_t(t)].Get();
    auto set = [label](const std::string& s) {
        if (label) label->SetText(s);
    };
    // Stays true for every known price type. Only the default branch clears it, and then the
    // button keeps whatever interactable state it had.
    bool pressable = true;
    core::GameData& profile = core::GameData::I();
    switch (mPriceType) {
        case CurrencyType::GOLD: set(std::string(core::GlobalInfo::IconCoin4) + " " + std::to_string(mPrice)); break;
        case CurrencyType::DIAMOND: set(std::string(core::GlobalInfo::IconGem5) + " " + std::to_string(mPrice)); break;
        case CurrencyType::ADS: set(Format("%lld/%lld Ads", profile.GetAdsUnlockProgress(mId), mPrice)); break;
        case CurrencyType::WIN: set(Format("%lld/%lld Wins", profile.GetWinCount(), mPrice)); break;
        // A single-fighter package wins over a pack and shows its price; a pack shows its title,
        // or its identifier when the package cannot be found. OnClicked tries them in the same
        // order, so the label and the purchase agree.
        case CurrencyType::REAL_MONEY: {
            const core::ConfigFighterRecord* row = Config();
            if (services::PackagePtr single = row ? SinglePackage(row->name) : nullptr) {
                set(single->DisplayPrice);
            } else if (std::optional<std::string> pack = modes::ChooseFighterMenu::FindFighterPack(mId)) {
                const services::PackagePtr package = services::GameIAP::I()->CurrentPackage(*pack);
                set(package ? package->Title : *pack);
            } else {
                eng::Log::Error("{}", NoPackError);
            }
            break;
        }
        case CurrencyType::STORY_MAP:
            set(Format("Reward Lv.%lld", mPrice, 0));
            // The fill is story progress over the required stage: progress 3 with a price of 12
            // gives 0.25. A price of zero or less shows a full bar instead of dividing by it.
            if (ProgressBarWin) ProgressBarWin->SetFillAmount(mPrice > 0 ? float(profile.GetStoryModeProgress()) / float(mPrice) : 1);
            break;
        case CurrencyType::ADS_02: {
            const int32_t videos = services::AdsManager::I()->GetRewardAdsViewNumber();
            set(Format("Videos Watched %lld/%lld", videos, mPrice));
            // With 4 videos watched and a price of 10 the label reads "Videos Watched 4/10" and
            // the bar stands at 0.4.
            if (ProgressBarADS) ProgressBarADS->SetFillAmount(mPrice > 0 ? float(videos) / float(mPrice) : 1);
            break;
        }
        // These types keep the caption Build gave them, so there is no text to set; the button is
        // still made pressable below.
        case CurrencyType::CASINO:
        case CurrencyType::DAILY_GIFT:
        case CurrencyType::FREE_RANDOM_ADS:
        case CurrencyType::TOURNAMENT: break;
        default:
            eng::Log::Error("{}", UnhandledPriceType);
            pressable = false;
            break;
    }
    if (button && pressable) button->SetInteractable(true);
    // The grey look follows the button's real interactable state, also when the branch above left
    // that state alone.
    if (button)
        if (auto* img = button->Owner().Get<eng::Image>()) img->grey = !button->Interactable();
}

void ShopCharacterItem::UpdateProgressADS02() {
    // Ownership first: if the fighter is owned by now, the mark goes up and UpdateProgress leaves
    // the label alone.
    UpdateUnlocked();
    UpdateProgress();
}

// ---------------------------------------------------------------- the tap

void ShopCharacterItem::UnlockWith(core::FighterUnlockReason reason) {
    // The profile is changed before the popup opens and before the refresh, since UpdateUnlocked
    // reads ownership back from the profile.
    core::GameData::I().UnlockFighter(mId, reason, Location());
    CanvasManager::Push(core::GlobalInfo::UIPopupReward, {core::RewardType::CHARACTER, int32_t(mId), std::function<void()>()});
    UpdateUnlocked();
}

void ShopCharacterItem::OnClicked() {
    core::GameData& profile = core::GameData::I();
    // An owned fighter is never charged for again, even if a tap still arrives while its button is
    // on screen.
    if (mId < 0 || profile.IsUnlockedFighter(mId)) return;
    PlayMenuSound(core::MenuSoundIndex::CLICK);
    const std::string reason = "hero_buy_" + std::to_string(mId);
    switch (mPriceType) {
        case CurrencyType::GOLD:
            // The flag is tested first, so no coins are taken while it is false. The fighter is
            // unlocked only when the profile reports the payment as made; the diamond case works
            // the same way.
            if (core::GlobalInfo::isActiveBackButton && profile.UseSoftCurrency(mPrice, reason))
                UnlockWith(core::FighterUnlockReason::GOLD);
            break;
        case CurrencyType::DIAMOND:
            if (core::GlobalInfo::isActiveBackButton && profile.UseHardCurrency(mPrice, reason))
                UnlockWith(core::FighterUnlockReason::DIAMOND);
            break;
        case CurrencyType::ADS: ShowAds(); break;
        case CurrencyType::REAL_MONEY: {
            const core::ConfigFighterRecord* row = Config();
            if (row && SinglePackage(row->name)) {
                // The fighter is noted in the profile before the purchase starts, so the note is
                // in place whenever the store answers.
                profile.SetLastBuySingleFighter(mId);
                // The store may answer after the card is gone. The callback holds a Ref and does
                // nothing when it no longer resolves.
                eng::Ref<ShopCharacterItem> self(this);
                services::GameIAP::I()->PurchaseItem(row->name, [self](bool ok, const std::string& message) {
                    if (auto* card = self.Get()) card->OnPurchaseCallback(ok, message);
                }, Location());
                break;
            }
            // The pack the label names (one search for both).
            std::optional<std::string> pack = modes::ChooseFighterMenu::FindFighterPack(mId);
            if (!pack) {
                eng::Log::Error("{}", NoPackError);
                break;
            }
            const std::string popup = core::GlobalInfo::UIPopupIAPPack();
            if (MainMenu::ScreenExists(popup)) CanvasManager::Push(popup, {*pack, Location()});
            break;
        }
        case CurrencyType::CASINO:
            PlayMenuSound(core::MenuSoundIndex::CLICK);
            if (MainMenu::ScreenExists(std::string(core::GlobalInfo::UIMenuCasino)))
                CanvasManager::Push(core::GlobalInfo::UIMenuCasino);
            else
                MessagePopup::Show({std::string(MainMenu::SoonTitle), std::string(MainMenu::SoonText), MessagePopup::Action()});
            break;
        case CurrencyType::TOURNAMENT:
            PlayMenuSound(core::MenuSoundIndex::CLICK);
            MessagePopup::Show({std::string("Tournament Reward!"),
                                std::string("Defeat tournament hard mode to get amazing Super Hero!"), MessagePopup::Action()});
            break;
        case CurrencyType::STORY_MAP: {
            PlayMenuSound(core::MenuSoundIndex::CLICK);
            char text[160];
            std::snprintf(text, sizeof text, "Defeat Boss at Story Mode Stage %d to get Super Hero.\n\nLet's play!", int(mPrice));
            const int32_t stage = mPrice;
            // The message can outlive the card, so the action captures the stage by value and the
            // parent screen as a Ref instead of using this.
            eng::Ref<framework::BaseUIMenu> parent = mParentMenu;
            MessagePopup::Action go = [stage, parent] {
                const std::string map = core::GlobalInfo::UIMenuStoryMode();
                if (!MainMenu::ScreenExists(map)) return;
                // The game mode is set before the map is pushed, so the map opens in story mode.
                // The parent screen is closed last, once the map is above it.
                core::GameData::I().SetCurrentGameMode(core::GameMode::STORY);
                CanvasManager::Push(map, {int(stage)});
                if (auto* p = parent.Get()) CanvasManager::PopSelf(p);
            };
            MessagePopup::Show({std::string("Story Mode Reward!"), std::string(text), MessagePopup::Action(), go});
            break;
        }
        case CurrencyType::DAILY_GIFT:
            if (!core::GlobalInfo::isActiveBackButton) break;
            PlayMenuSound(core::MenuSoundIndex::CLICK);
            if (MainMenu::ScreenExists(std::string(core::GlobalInfo::UIPopupDailyGift)))
                CanvasManager::Push(core::GlobalInfo::UIPopupDailyGift);
            else
                MessagePopup::Show({std::string(MainMenu::SoonTitle), std::string(MainMenu::SoonText), MessagePopup::Action()});
            break;
        // Tapping this type only explains the goal and shows the count so far; no video is started
        // from here.
        case CurrencyType::ADS_02: {
            char text[200];
            std::snprintf(text, sizeof text, "Watch a total of %d video to get Super Hero!\n Current progress: %d/%d", int(mPrice),
                          int(services::AdsManager::I()->GetRewardAdsViewNumber()), int(mPrice));
            MessagePopup::Show({std::string("Total Video Reward!"), std::string(text), MessagePopup::Action()});
            break;
        }
        case CurrencyType::FREE_RANDOM_ADS: ShowAdsRandomGift(); break;
        // A WIN card ends here: the tap gives the click sound and nothing more, as its label
        // already shows the wins needed.
        default: break;
    }
}

void ShopCharacterItem::ShowAds() {
    services::AdsManager* ads = services::AdsManager::I();
    const std::string location = Location();
    // Availability is asked before anything is shown, so the player gets a message instead of a
    // button that seems dead.
    if (!ads->IsRewardAvailable(location, "", false)) {
        NoRewardAds();
        return;
    }
    eng::Ref<ShopCharacterItem> self(this);
    // The id and location are copied so that the video is credited to the fighter that was tapped,
    // even if the card is bound to another one or destroyed while the video plays.
    const int32_t id = mId;
    ads->ShowRewardVideo(
        [self, id, location](bool ok) {
            if (!ok) return;
            // A true result means this video completed the count, and only then does the reward
            // popup open. Earlier videos just move the label, for example from 1/3 to 2/3.
            if (core::GameData::I().AddAdsUnlockProgress(id, location))
                CanvasManager::Push(core::GlobalInfo::UIPopupReward, {core::RewardType::CHARACTER, int32_t(id), std::function<void()>()});
            if (auto* card = self.Get()) {
                card->UpdateUnlocked();
                card->UpdateProgress();
            }
        },
        location, "hero_" + std::to_string(id), "", false);
}

void ShopCharacterItem::ShowAdsRandomGift() {
    modes::ChooseFighterMenu::LoadFreeRandomTable();
    // Checked before the video, so nobody watches one when there is nothing to draw from.
    if (modes::ChooseFighterMenu::sCurrentRewards().empty()) {
        // The random gift draws from the lucky wheel's free table, which comes with the wheel.
        MessagePopup::Show({std::string(MainMenu::SoonTitle), std::string(MainMenu::SoonText), MessagePopup::Action()});
        return;
    }
    services::AdsManager* ads = services::AdsManager::I();
    const std::string location = Location();
    if (!ads->IsRewardAvailable(location, "", false)) {
        NoRewardAds();
        return;
    }
    eng::Ref<ShopCharacterItem> self(this);
    ads->ShowRewardVideo(
        [self](bool ok) {
            if (!ok) return;
            const int i = modes::ChooseFighterMenu::RandomReward();
            // A negative index means that no reward was drawn, and it must not reach the lookup
            // below.
            if (i < 0) return;
            // The slot is copied, so it stays valid whatever the popup pushed next does to the
            // reward list.
            const modes::FreeRandomReward slot = modes::ChooseFighterMenu::sCurrentRewards()[size_t(i)];
            CanvasManager::Push(core::GlobalInfo::UIPopupRewardGift, {slot.type, int(slot.amount), std::function<void()>()});
            // Only a gifted fighter can change this card. The refresh runs as a routine on the
            // card, so it is skipped if the card no longer exists.
            if (slot.type == core::RewardType::CHARACTER)
                if (auto* card = self.Get()) card->StartRoutine(card->UpdateProgressLate());
        },
        location, "", "", false);
}

eng::Routine ShopCharacterItem::UpdateProgressLate() {
    // The fighter is not granted in this class, so ownership is read only after the pause; reading
    // it at once could still find the old state.
    co_await eng::WaitSeconds{kGiftRefreshSeconds};
    UpdateUnlocked();
    UpdateProgress();
}

void ShopCharacterItem::OnPurchaseCallback(bool result, const std::string& /*message*/) {
    // Nothing is written to the profile here. A successful purchase opens the reward popup, and
    // the refresh below takes ownership from the profile whether the purchase succeeded or not.
    if (result) CanvasManager::Push(core::GlobalInfo::UIPopupReward, {core::RewardType::CHARACTER, int32_t(mId), std::function<void()>()});
    UpdateUnlocked();
}

}  // namespace menus
