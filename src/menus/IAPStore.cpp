/*
 * Builds and drives the store's cards: packs paid with money or with a number of videos, rewards
 * for a single video, and free gifts on a timer. The static builders create the widgets and leave
 * references on the component, OnAwake connects the buttons, and UpdateUI redraws a card from its
 * own fields and the shared profile in GameData. Claims change that profile first and the card is
 * redrawn afterwards. Videos answer through callbacks, which hold the card by reference and test
 * it because it may be gone by then. Countdown packs and waiting gifts also refresh themselves
 * frame by frame.
 */
#include "menus/IAPStore.h"

#include <cmath>

#include <fmt/format.h>

#include "core/AudioManager.h"
#include "core/GameData.h"
#include "core/GlobalInfo.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "fighter/FighterPortrait.h"
#include "framework/CanvasManager.h"
#include "framework/GameTheme.h"
#include "framework/Utility.h"
#include "menus/InterfaceEffects.h"
#include "menus/MainMenu.h"
#include "menus/MenuArt.h"
#include "menus/MessagePopup.h"
#include "menus/PackArt.h"
#include "menus/PackLook.h"
#include "menus/PopupLook.h"
#include "menus/RewardPopup.h"
#include "menus/TopBar.h"
#include "services/AdsManager.h"
#include "services/GameIAP.h"
#include "services/GameRemoteConfig.h"
#include "services/GameTracking.h"

namespace menus {

namespace {

using eng::ui::Node;
namespace pal = framework::palette;
using packs::AdsPriceBefore;
using packs::IAP;
using packs::SetText;
using packs::Show;
using packs::ShowParent;
using packs::ShowsPercent;

// Shared by the two video paths below, pack cards and advert cards, for when no reward video is
// ready.
constexpr const char* kNoAdsTitle = "No Reward Ads";
constexpr const char* kNoAdsText =
    "There is no reward ads available right now. Please check your internet connection or return later!";

// Changes the look alone; whether the button takes clicks is up to the caller. Clearing the grey
// also resets the tint to white, so a button picture tinted in another colour would lose that
// here. The comma keeps both assignments under the else.
void GreyButton(eng::Button* button, bool grey) {
    if (!button) return;
    if (auto* img = button->Owner().Get<eng::Image>()) {
        if (grey) core::GlobalInfo::I()->GreyMaterial.ApplyTo(*img);
        else img->grey = false, img->color = eng::Color::White();
    }
}

// Gives an empty string for a card without a parent menu, so the location names built from it
// still work.
std::string ParentId(const eng::Ref<framework::BaseUIMenu>& parent) { return parent ? parent->UIIdentifier() : ""; }

// A text with an outline inside a node stretched over its parent's rectangle part.
eng::Text* Label(const Node& n, const std::string& text, float size, eng::Color c, eng::TextAlign align = eng::TextAlign::MiddleCenter) {
    return BoldLabel(n, text, size, c, 3, align);
}

// The "x2 Bonus" ribbon across a card's corner; gives the object and its text.
std::pair<eng::SceneObject*, eng::Text*> BonusRibbon(const Node& card) {
    Node ribbon = card.Child("FirstTimeBonus").Anchors({0, 1}).Pivot({0, 0.5f}).Pos({-14, -112}).Size({250, 58}).Rotate(8);
    ribbon.Img("ribbon", pal::Green);
    if (auto* img = ribbon.Get<eng::Image>()) img->type = eng::ImageType::Sliced;
    Node text = ribbon.Child("Amount").Stretch(22, 10, 22, 4);
    eng::Text* t = Label(text, "", 26, pal::TextLight);
    t->wrap = false;
    return {ribbon.Object(), t};
}

// The card's plate: the dark rim, the pack-coloured inner panel (BGMask) and a soft top light.
eng::Image* CardPlate(const Node& card) {
    // The inner panel's image is returned so that the caller can colour it: pack cards do so on
    // each full refresh, advert and gift cards once when built.
    EnsureMenuArt();
    card.Child("Shadow").Stretch(-10, -18, -10, -2).Panel("shadow");
    card.Panel("panel");
    Node mask = card.Child("BGMask").Stretch(12, 12, 12, 12);
    mask.Panel("panel_light", eng::Color::White());
    auto* img = mask.Get<eng::Image>();
    // The inner panel and the light are decoration, so they are kept from catching touches.
    if (img) img->raycastTarget = false;
    Node light = card.Child("Light").Anchors({0, 0.55f}, {1, 1}).Stretch(16, 0, 16, 16);
    light.Panel("pill", eng::Color(1, 1, 1, 0.12f));
    if (auto* l = light.Get<eng::Image>()) l->raycastTarget = false;
    return img;
}

}  // namespace

// A started second counts as a whole one, so the text reaches zero when the time is really up:
// 3661.2 seconds become 3662 and read "01h:01:02". Zero and negative input give zeros. Hours
// aren't wrapped into days, so 100 hours show three digits.
std::string PackCountdownText(double seconds) {
    int64_t total = seconds > 0 ? int64_t(std::ceil(seconds)) : 0;
    return fmt::format("Timeleft: {:02}h:{:02}:{:02}", total / 3600, (total / 60) % 60, total % 60);
}

// Runs one video towards a pack that costs several. onWatched runs after a video watched to the
// end, onGranted when that watch also completed the claim; both may be empty. A video that was
// broken off changes nothing.
void ShowAdsPack(const std::string& packName, const std::string& location, std::function<void()> onWatched,
                 std::function<void()> onGranted) {
    PlayMenuSound(core::MenuSoundIndex::CLICK);
    // Tracked before the availability check, so requests that find no video are counted as well.
    if (services::GameTracking::IsInstanceValid()) services::GameTracking::I()->TrackAdsPackRequest(packName, location);
    services::AdsManager* ads = services::AdsManager::I();
    if (!ads->IsRewardAvailable(location, "", false)) {
        MessagePopup::Show({std::string(kNoAdsTitle), std::string(kNoAdsText), MessagePopup::Action()});
        return;
    }
    auto callback = [packName, location, onWatched, onGranted](bool watched) {
        if (!watched) return;
        core::GameData& profile = core::GameData::I();
        // The order matters: the watch is counted first so that the claim already includes it, and
        // onWatched runs in between so that the card can show the new count before the pack is
        // granted.
        profile.OnWatchAdsPromoPack(packName);
        if (onWatched) onWatched();
        if (profile.ClaimAdsPromoPack(packName, location) && onGranted) onGranted();
    };
    // The video call has to stay first in the condition: it starts the video, and the impression
    // is tracked when it reports success.
    if (ads->ShowRewardVideo(callback, location, "ads_pack", "", false) && services::GameTracking::IsInstanceValid())
        services::GameTracking::I()->TrackAdsPackImpression(packName, location);
}

// ---- pack entry ----

IAPStoreItem* IAPStoreItem::BuildPackCard(const Node& parent, const std::string& name, eng::Vec2 size) {
    // Builds the wide card: picture on the left, text in the middle, price on the right. The
    // picture is a square of the card's height less 48, and the text starts 10 past the height. At
    // a height of 300 the picture runs from 24 to 276 and the text begins at 310.
    Node card = parent.Child("Pack_" + name).Size(size);
    IAPStoreItem* item = card.Add<IAPStoreItem>();
    item->PackName = name;
    item->BGMask = CardPlate(card);
    const float h = size.y;
    Node icon = card.Child("Icon").Anchors({0, 0.5f}).Pivot({0, 0.5f}).Pos({24, 0}).Size({h - 48, h - 48});
    icon.Img("", eng::Color::White(), true);
    item->PackIcon = icon.Get<eng::Image>();
    // Up to three fighters stand in front of the picture.
    packs::FighterSlots(icon, {h - 48, h - 48}, item->Fighters);
    const float textLeft = h + 10;
    Node title = card.Child("Title").Anchors({0, 1}, {1, 1}).Pivot({0, 1}).Pos({textLeft, -22}).Size({-(textLeft + 150), 64});
    item->PackUIText = Label(title, "", 46, pal::Gold, eng::TextAlign::MiddleLeft);
    item->PackUIText->wrap = false;
    Node content = card.Child("Content").Anchors({0, 0}, {1, 1}).Stretch(textLeft, 110, 330, 90);
    item->ContentText = content.AddText("", 30, pal::TextLight, eng::TextAlign::UpperLeft);
    item->ContentText->shadowColor = eng::Color(0, 0, 0, 0.45f);
    Node count = card.Child("CountDown").Anchors({0, 0}).Pivot({0, 0}).Pos({textLeft, 26}).Size({360, 52});
    count.Panel("pill", eng::Color(0, 0, 0, 0.45f));
    item->CountDownText = Label(count.Child("Text").Stretch(10, 2, 10, 2), "", 30, pal::Gold);
    // Hidden until UpdateUI finds a countdown pack. The text sits in a child of this pill, so
    // ShowParent on the text switches the pill too.
    count.Active(false);
    item->PromoPercentText = packs::PercentBadge(card, {1, 1}, {-64, -56}, 124);
    item->FakePromoPriceText = packs::StruckPrice(card, "FakePrice", {1, 0}, {-175, 150}, {250, 48}, 34);
    Node buy = PopupButton(card, "Buy", "button_green", " ", {-175, 70}, {290, 104});
    buy.Anchors({1, 0});
    item->PackButton = buy.Get<eng::Button>();
    item->PackPrice = buy.Find("Text").Get<eng::Text>();
    // Takes the same place as the buy button and starts hidden; UpdateUI shows one of the two.
    Node ads = PopupButton(card, "AdsBuy", "button_orange", " ", {-175, 70}, {290, 104});
    ads.Anchors({1, 0});
    item->PackAdsButton = ads.Get<eng::Button>();
    item->AdsPriceText = ads.Find("Text").Get<eng::Text>();
    ads.Active(false);
    // A fighter pack's card has no first-time bonus or amount: its rewards are fighters.
    return item;
}

// Builds the upright card for an amount of currency. It sets the reward amount and bonus fields
// that the wide card leaves empty, and has no description, countdown, discount or video button.
// Without that last one UpdateUI keeps to the buy button even when the pack could be had for
// videos.
IAPStoreItem* IAPStoreItem::BuildCurrencyCard(const Node& parent, const std::string& name, eng::Vec2 size) {
    Node card = parent.Child("Pack_" + name).Size(size);
    IAPStoreItem* item = card.Add<IAPStoreItem>();
    item->PackName = name;
    item->BGMask = CardPlate(card);
    Node title = card.Child("Title").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -18}).Size({-24, 50});
    item->PackUIText = Label(title, "", 26, pal::TextLight);
    item->PackUIText->wrap = false;
    Node icon = card.Child("Icon").Anchors({0.5f, 0.5f}).Pos({0, 40}).Size({size.x * 0.72f, size.x * 0.72f});
    icon.Img("", eng::Color::White(), true);
    item->PackIcon = icon.Get<eng::Image>();
    Node amount = card.Child("Amount").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Pos({0, 118}).Size({-20, 60});
    item->RewardAmount = Label(amount, "", 46, pal::Gold);
    item->RewardAmount->wrap = false;
    Node buy = PopupButton(card, "Buy", "button_green", " ", {0, 62}, {size.x - 50, 92});
    buy.Anchors({0.5f, 0});
    item->PackButton = buy.Get<eng::Button>();
    item->PackPrice = buy.Find("Text").Get<eng::Text>();
    auto [bonus, bonusText] = BonusRibbon(card);
    item->FirstTimeBonus_Text = bonus;
    item->FirstTimeBonus_Amount = bonusText;
    // Off until UpdateUI finds that the pack hasn't been bought before.
    bonus->SetActive(false);
    return item;
}

// Connects the buttons once even if this runs again; a second connection would make one tap start
// two purchases.
void IAPStoreItem::OnAwake() {
    if (mWired) return;
    mWired = true;
    if (PackButton) PackButton->OnClick.Connect([this] { BuyPack(); });
    if (PackAdsButton) PackAdsButton->OnClick.Connect([this] { ShowAds(); });
}

// Binds the card to a pack and to the menu whose identifier is reported with purchases and videos.
// It leaves the drawing to UpdateUI, apart from the first-purchase pack: that one gets "GO" in
// place of a price and is hidden when its bonus is no longer offered or there is no store service.
void IAPStoreItem::SetPackName(const std::string& newPackName, framework::BaseUIMenu* parentMenu, bool isCountTimePack) {
    SetParentMenu(parentMenu);
    PackName = newPackName;
    mIsCountTimePack = isCountTimePack;
    // OnFrame picks its branch from the stored seconds before it reads the clock again, so they
    // need a real value from the start.
    if (mIsCountTimePack) mRemainSeconds = core::GlobalInfo::GetRemainSecondsStarterPack();
    if (PackName == services::GameIAP::FirstPurchasePack) {
        services::GameIAP* iap = IAP();
        if (iap && iap->FirstPurchaseBonus()) SetText(PackPrice, "GO");
        else Owner().SetActive(false);
    }
}

// Redraws the card from the package, the profile and the remote config, or returns early without a
// store service or a known package. The order matters: the buy button's interactable state is
// settled first, and the grey look, the choice between money and videos and the final hiding of
// discounts all read it.
void IAPStoreItem::UpdateUI() {
    services::GameIAP* iap = IAP();
    if (!iap) return;
    if (!mPackInfo) mPackInfo = iap->CurrentPackage(PackName);
    if (!mPackInfo) {
        eng::Log::Error("[IAPStoreItem] No pack named \"{}\"", PackName);
        return;
    }
    const services::PackageInfo& pack = *mPackInfo;
    if (PackIcon) {
        // An old pack takes its second custom picture, provided the list has at least two entries;
        // otherwise the normal icon is used.
        const std::string& picture = oldPack && pack.CustomIcon.size() > 1 ? pack.CustomIcon[1] : pack.Icon;
        PackIcon->SetSprite(PackSprite(picture));
    }
    const bool first = PackName == services::GameIAP::FirstPurchasePack;
    // The first-purchase pack is left out so that its "GO" label isn't overwritten by a price.
    if (!first && PackButton) {
        const bool owned = iap->IsPackOwned(PackName);
        PackButton->SetInteractable(!owned);
        SetText(PackPrice, owned ? "OWNED" : pack.DisplayPrice);
    }
    const bool interactable = PackButton && PackButton->Interactable();
    if (PackButton) GreyButton(PackButton.Get(), !interactable);
    // Mixes a quarter of black into the pack's colour.
    if (BGMask) BGMask->color = eng::Color::Lerp(PackColor(pack), eng::Color::Black(), 0.25f);
    SetText(ContentText, pack.Description);
    SetText(PackUIText, pack.Title);

    // The fighters of a fighter pack stand in front of its picture.
    packs::ShowPackFighters(Fighters, pack);

    // The currency amount is that of the first reward; a package without rewards gives 0 instead
    // of reading an empty list.
    const int32_t firstAmount = pack.Rewards.empty() ? 0 : pack.Rewards.front()->Amount;
    const bool bonus = core::GameData::I().GetPurchaseTime(PackName) < 1;
    Show(FirstTimeBonus_Text, bonus);
    if (FirstTimeBonus_Amount) FirstTimeBonus_Amount->Owner().SetActive(bonus);
    SetText(FirstTimeBonus_Amount, std::to_string(firstAmount) + "x2 Bonus");
    // Asks whether the bonus text is really on show, not just whether a bonus is due, so the
    // amount and the ribbon agree. A first reward of 100 reads "100x2 Bonus" with 200 below it;
    // once bought, the ribbon goes and 100 remains. A card built without a ribbon shows the plain
    // amount.
    const bool doubled = FirstTimeBonus_Amount && FirstTimeBonus_Amount->Owner().ActiveInHierarchy();
    // These two packs get the gold sign; other packs get the second one.
    const bool goldSign = PackName == services::GameIAP::GoldPack01 || PackName == services::GameIAP::GoldPack02;
    SetText(RewardAmount, std::to_string(doubled ? firstAmount * 2 : firstAmount) + (goldSign ? "<sprite=4>" : "<sprite=5>"));

    const int32_t p = iap->GetPackPercentOff(PackName);
    if (!ShowsPercent(p)) ShowParent(PromoPercentText, false);
    else {
        ShowParent(PromoPercentText, true);
        SetText(PromoPercentText, fmt::format("-{}%\nOFF", p));
    }
    if (CountDownText) ShowParent(CountDownText, mIsCountTimePack);

    services::GameRemoteConfig* remote = services::GameRemoteConfig::I();
    // Videos replace money when the pack can still be bought, the remote config offers it for
    // videos and this card was built with a video button. If one of these fails, the money button
    // is shown.
    if (interactable && remote->IsAdsPackAvailable(PackName) && PackAdsButton) {
        Show(PackButton, false);
        Show(PackAdsButton, true);
        if (ShowsPercent(p)) {
            SetText(PromoPercentText, fmt::format("-{}%", p));
            // In this branch the struck-out price is a number of videos, derived from the real
            // count and the discount, and the badge drops its "OFF" line.
            const int32_t adsPrice = packs::AdsPackPrice(PackName);
            SetText(FakePromoPriceText, fmt::format("{} Ads", AdsPriceBefore(adsPrice, p)));
            ShowParent(FakePromoPriceText, true);
        } else {
            ShowParent(FakePromoPriceText, false);
        }
        UpdateAdsPrice();
    } else {
        Show(PackButton, true);
        Show(PackAdsButton, false);
        if (!ShowsPercent(p)) ShowParent(FakePromoPriceText, false);
        else {
            ShowParent(FakePromoPriceText, true);
            SetText(FakePromoPriceText, fmt::format("{} {}", iap->GetFakePrice(PackName), pack.Currency));
        }
    }
    // Runs last because both branches above may have switched the discount on, and a pack that is
    // already owned shouldn't advertise one. The first-purchase pack is exempt, as its button
    // isn't tied to ownership here.
    if (!interactable && !first) {
        ShowParent(PromoPercentText, false);
        ShowParent(FakePromoPriceText, false);
    }
}

// One video watched out of three reads "Watch 1/3". It is separate from UpdateUI so that a single
// watch can refresh just this label.
void IAPStoreItem::UpdateAdsPrice() {
    const int32_t price = packs::AdsPackPrice(PackName);
    SetText(AdsPriceText, fmt::format("Watch {}/{}", core::GameData::I().GetAdsPromoPackWatched(PackName), price));
}

// Reads each reward's Amount as a fighter id and keeps the card while at least one of them is
// still locked. With rewards 4 and 7 and just 4 unlocked the card stays; once 7 is unlocked too it
// is hidden, and the cleared flag ends the countdown in OnFrame.
void IAPStoreItem::CheckOwnerPack() {
    if (!mPackInfo) return;
    // Without this case an empty list would pass for "all unlocked" in the loop below and hide the
    // card.
    if (mPackInfo->Rewards.empty()) {
        Owner().SetActive(mIsCountTimePack);
        return;
    }
    bool all = true;
    for (const auto& r : mPackInfo->Rewards)
        if (!core::GameData::I().IsUnlockedFighter(r->Amount)) all = false;
    mIsCountTimePack = !all;
    Owner().SetActive(mIsCountTimePack);
}

// Does nothing for packs without a countdown. While time is left it reads the remaining seconds
// again, writes them and checks ownership; once the stored seconds are below zero, or the pack is
// owned, it stops the countdown and hides the card.
void IAPStoreItem::OnFrame() {
    if (!mIsCountTimePack) return;
    if (mRemainSeconds > 0 && CountDownText) {
        mRemainSeconds = core::GlobalInfo::GetRemainSecondsStarterPack();
        CountDownText->SetText(PackCountdownText(mRemainSeconds));
        CheckOwnerPack();
    } else if ((mRemainSeconds < 0 && CountDownText) || (IAP() && IAP()->IsPackOwned(PackName))) {
        mIsCountTimePack = false;
        Owner().SetActive(false);
    }
}

// The flag is false while reward money is flying to the top bar, and taps are ignored for that
// time.
void IAPStoreItem::BuyPack() {
    if (!core::GlobalInfo::isActiveBackButton) return;
    PlayMenuSound(core::MenuSoundIndex::CLICK);
    // This entry has no direct purchase: it opens its own popup, and the return keeps the store
    // call below from running.
    if (PackName == services::GameIAP::FirstPurchasePack) {
        framework::CanvasManager::Push(core::GlobalInfo::UIPopupFirstPurchase);
        return;
    }
    if (services::IAPManager* iap = services::IAPManager::I()) iap->PurchaseItem(PackName, nullptr, ParentId(mParentMenu));
}

// A watch that doesn't complete the pack refreshes the count alone, while a granted pack redraws
// the whole card. Both callbacks test the reference, as the store may have been closed during the
// video.
void IAPStoreItem::ShowAds() {
    eng::Ref<IAPStoreItem> self(this);
    ShowAdsPack(PackName, "adspack_" + ParentId(mParentMenu), [self] {
        if (self) self->UpdateAdsPrice();
    }, [self] {
        if (self) self->UpdateUI();
    });
}

// ---- advert entry ----

IAPStoreAdsItem* IAPStoreAdsItem::Build(const Node& parent, core::RewardType type, int32_t amount, eng::Vec2 size) {
    // Builds a card paid with one video. The type and amount stored here decide the picture, the
    // label and later what OnWatched claims.
    Node card = parent.Child(std::string("Ads_") + core::EnumName(type)).Size(size);
    IAPStoreAdsItem* item = card.Add<IAPStoreAdsItem>();
    item->AdsRewardType = type;
    item->AdsRewardAmount = amount;
    if (eng::Image* mask = CardPlate(card)) mask->color = eng::Color::Hex(0x2D3F8F);
    Node title = card.Child("Title").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -18}).Size({-24, 50});
    Label(title, "FREE", 32, pal::Green)->wrap = false;
    Node icon = card.Child("Icon").Anchors({0.5f, 0.5f}).Pos({0, 40}).Size({size.x * 0.62f, size.x * 0.62f});
    icon.Img(type == core::RewardType::GOLD ? RewardPopup::GoldIconName(amount) : RewardPopup::DiamondIconName(amount),
             eng::Color::White(), true);
    // A small film badge: this one is paid with a video.
    Node film = icon.Child("Video").Anchors({1, 0}).Pos({-10, 16}).Size({78, 56});
    film.Panel("button_orange");
    Label(film.Child("Play").Stretch(), "\xE2\x96\xB6", 30, pal::TextLight);
    Node amountNode = card.Child("Amount").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Pos({0, 118}).Size({-20, 60});
    item->RewardAmount = Label(amountNode, "", 46, pal::Gold);
    item->RewardAmount->wrap = false;
    Node buy = PopupButton(card, "Watch", "button_orange", "WATCH VIDEO", {0, 62}, {size.x - 50, 92});
    buy.Anchors({0.5f, 0});
    if (auto* t = buy.Find("Text").Get<eng::Text>()) t->fontSize = 34;
    item->PackButton = buy.Get<eng::Button>();
    item->ButtonText = buy.Find("Text").Get<eng::Text>();
    auto [bonus, bonusText] = BonusRibbon(card);
    item->FirstTimeBonus_Text = bonus;
    item->FirstTimeBonus_Amount = bonusText;
    return item;
}

void IAPStoreAdsItem::OnAwake() {
    if (PackButton) PackButton->OnClick.Connect([this] {
            PlayMenuSound(core::MenuSoundIndex::CLICK);
            ShowAds();
        });
    // Diamond adverts pay the fixed AdsDiamondReward, which replaces the amount given to Build;
    // other types keep theirs.
    if (AdsRewardType == core::RewardType::DIAMOND) AdsRewardAmount = AdsDiamondReward;
}

// The profile may have changed while the card was off, so the bonus is worked out again when it
// comes back.
void IAPStoreAdsItem::OnEnable() { UpdateUI(); }

// The name under which the profile counts claims of this advert. It contains the reward type, so
// gold and diamonds use up their first-time bonus separately. UpdateUI and OnWatched must use the
// same name, or the ribbon and the payment would disagree.
std::string IAPStoreAdsItem::CountName() const { return std::string("AdsItemPack_") + core::EnumName(AdsRewardType); }

void IAPStoreAdsItem::UpdateUI(bool /*aaa*/) {
    if (PackButton) {
        PackButton->SetInteractable(true);
        GreyButton(PackButton.Get(), false);
    }
    SetText(ButtonText, "WATCH VIDEO");
    bool bonus = false;
    // A fighter reward has no bonus, because its amount is a fighter id and doubling it would name
    // another fighter.
    if (AdsRewardType != core::RewardType::CHARACTER) {
        bonus = core::GameData::I().GetPurchaseTime(CountName()) <= 0;
        SetText(FirstTimeBonus_Amount, std::to_string(AdsRewardAmount) + "x2 Bonus");
    }
    Show(FirstTimeBonus_Text, bonus);
    if (FirstTimeBonus_Amount) FirstTimeBonus_Amount->Owner().SetActive(bonus);
    const bool doubled = FirstTimeBonus_Amount && FirstTimeBonus_Amount->Owner().ActiveInHierarchy();
    SetText(RewardAmount, std::to_string(doubled ? AdsRewardAmount * 2 : AdsRewardAmount) +
                              (AdsRewardType == core::RewardType::GOLD ? "<sprite=4>" : "<sprite=5>"));
}

// Reports the menu and reward type as the location, and the item as "hero_7" for fighter 7 or as
// the type's name for currency. The reward itself is left to OnWatched.
void IAPStoreAdsItem::ShowAds() {
    const std::string location = ParentLocation + "_" + core::EnumName(AdsRewardType);
    services::AdsManager* ads = services::AdsManager::I();
    if (!ads->IsRewardAvailable(location, "", false)) {
        MessagePopup::Show({std::string(kNoAdsTitle), std::string(kNoAdsText), MessagePopup::Action()});
        return;
    }
    const std::string item = AdsRewardType == core::RewardType::CHARACTER ? "hero_" + std::to_string(AdsRewardAmount)
                                                                           : std::string(core::EnumName(AdsRewardType));
    eng::Ref<IAPStoreAdsItem> self(this);
    ads->ShowRewardVideo([self](bool watched) {
        if (self) self->OnWatched(watched);
    }, location, item, "", false);
}

// Pays the reward after a finished video. A broken-off one skips straight to the redraw.
void IAPStoreAdsItem::OnWatched(bool watched) {
    core::GameData& profile = core::GameData::I();
    if (watched) {
        // The first currency claim pays double and is then recorded as a purchase, which ends the
        // bonus: with an amount of 50 the first video pays 100 and later ones 50. The record has
        // to come after this test, or the first claim would already count as a repeat.
        if (AdsRewardType == core::RewardType::CHARACTER || profile.GetPurchaseTime(CountName()) > 0) {
            profile.ClaimReward(AdsRewardType, AdsRewardAmount, "shop_ads", ParentLocation, true, {});
        } else {
            profile.ClaimReward(AdsRewardType, AdsRewardAmount * 2, "shop_ads", ParentLocation, true, {});
            profile.PurchasePackage(CountName());
        }
        // The diamond advert also has a promo mark in the main menu. Its status is switched off
        // whether or not that menu is open; the cast gives null when it isn't, and then there is
        // nothing to redraw.
        if (AdsRewardType == core::RewardType::DIAMOND) {
            MainMenu::SetCurrentBonusPromoStatus(PromoBonusType::AdsDiamond, false);
            if (auto* menu = dynamic_cast<MainMenu*>(framework::CanvasManager::IsSpecificUIShown(MainMenu::Identifier)))
                menu->UpdatePromoBonus();
        }
        core::GameData::EventOnFirework().Emit();
    }
    // After a first claim this takes the ribbon away and puts the plain amount back.
    UpdateUI();
}

// ---- free entry ----

IAPStoreFreeItem* IAPStoreFreeItem::Build(const Node& parent, core::RewardType type, eng::Vec2 size) {
    // Builds the gift card. Its single button serves as claim button and as countdown, with the
    // small clock shown beside the waiting time.
    Node card = parent.Child(std::string("Free_") + core::EnumName(type)).Size(size);
    IAPStoreFreeItem* item = card.Add<IAPStoreFreeItem>();
    item->FreeRewardType = type;
    if (eng::Image* mask = CardPlate(card)) mask->color = eng::Color::Hex(0x2E7D4F);
    Node title = card.Child("Title").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -18}).Size({-24, 50});
    Label(title, "GIFT", 32, pal::TextLight)->wrap = false;
    Node icon = card.Child("Icon").Anchors({0.5f, 0.5f}).Pos({0, 40}).Size({size.x * 0.62f, size.x * 0.62f});
    icon.Img("gift_box", eng::Color::White(), true);
    Node amount = card.Child("Amount").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Pos({0, 118}).Size({-20, 60});
    item->RewardAmount = Label(amount, "", 46, pal::Gold);
    item->RewardAmount->wrap = false;
    Node buy = PopupButton(card, "Claim", "button_green", "CLAIM", {0, 62}, {size.x - 50, 92});
    buy.Anchors({0.5f, 0});
    item->PackButton = buy.Get<eng::Button>();
    item->ButtonText = buy.Find("Text").Get<eng::Text>();
    // The clock beside a waiting countdown.
    Node clock = buy.Child("Clock").Anchors({0, 0.5f}).Pos({34, 0}).Size({50, 50});
    clock.Img("circle", pal::TextLight);
    clock.Child("Rim").Stretch().Img("ring", pal::Navy);
    // Both hands have their pivot at the lower end, so they start from the clock's centre and turn
    // about it.
    clock.Child("Hour").Anchors({0.5f, 0.5f}).Pivot({0.5f, 0}).Size({6, 16}).Img("white", pal::Navy);
    clock.Child("Minute").Anchors({0.5f, 0.5f}).Pivot({0.5f, 0}).Size({5, 20}).Rotate(-100).Img("white", pal::Navy);
    item->ClockImage = clock.Object();
    return item;
}

// The gift amounts are fixed, so this label is written once and UpdateUI leaves it alone.
void IAPStoreFreeItem::OnAwake() {
    SetText(RewardAmount, FreeRewardType == core::RewardType::GOLD ? std::to_string(FreeGoldAmount) + "<sprite=4>"
                                                                   : std::to_string(FreeDiamondAmount) + "<sprite=5>");
    if (PackButton) PackButton->OnClick.Connect([this] { OnClaim(); });
}

void IAPStoreFreeItem::OnEnable() { UpdateUI(); }

// The disabled button doubles as the sign that the gift is still waiting. Until it is enabled the
// card is redrawn frame by frame, which moves the countdown and enables the button when the time
// comes; after that this costs nothing more.
void IAPStoreFreeItem::OnFrame() {
    if (PackButton && !PackButton->Interactable()) UpdateUI();
}

// A time equal to now counts as reached. Types other than diamonds and gold are unavailable, so a
// card of such a type can't be claimed.
bool IAPStoreFreeItem::IsAvailable() const {
    const core::GameData& profile = core::GameData::I();
    const framework::DateTime now = framework::Utility::GetCurrentTime();
    if (FreeRewardType == core::RewardType::DIAMOND) return profile.NextFreeDiamondTime() <= now;
    if (FreeRewardType == core::RewardType::GOLD) return profile.NextFreeGoldTime() <= now;
    return false;
}

void IAPStoreFreeItem::UpdateUI() {
    const bool available = IsAvailable();
    if (PackButton) {
        PackButton->SetInteractable(available);
        GreyButton(PackButton.Get(), !available);
    }
    if (available) {
        SetText(ButtonText, "CLAIM");
    } else {
        const core::GameData& profile = core::GameData::I();
        framework::DateTime next = 0;
        if (FreeRewardType == core::RewardType::DIAMOND) next = profile.NextFreeDiamondTime();
        else if (FreeRewardType == core::RewardType::GOLD) next = profile.NextFreeGoldTime();
        // The times are in milliseconds, so a difference of 90500 becomes 90.5 seconds. The clock
        // is read again after IsAvailable, and the time may have run out in between; the max on
        // the next line then shows zero instead of a negative time.
        const double seconds = next ? double(next - framework::Utility::GetCurrentTime()) / 1000.0 : 0;
        // The leading spaces make room for the clock picture on the left of the button.
        SetText(ButtonText, "      " + framework::Utility::TimeFormat(float(std::max(0.0, seconds))));
    }
    Show(ClockImage, !available);
}

// Checks the time again instead of relying on the button's state, which dates from the last
// redraw.
void IAPStoreFreeItem::OnClaim() {
    if (!IsAvailable()) return;
    core::GameData& profile = core::GameData::I();
    // The gift is credited as it is claimed; the reward popup shows it.
    if (FreeRewardType == core::RewardType::DIAMOND) {
        profile.UseFreeDiamond(FreeDiamondCooldownTime);
        profile.ClaimReward(core::RewardType::DIAMOND, FreeDiamondAmount, "shop_free", "shop_free", true, {});
    } else if (FreeRewardType == core::RewardType::GOLD) {
        profile.UseFreeGold(FreeGoldCooldownTime);
        profile.ClaimReward(core::RewardType::GOLD, FreeGoldAmount, "shop_free", "shop_free", true, {});
    }
    PlayMenuSound(core::MenuSoundIndex::CLICK);
    // Runs after the claim so that the button switches to the countdown at once; OnFrame takes
    // over from there.
    UpdateUI();
}

}  // namespace menus
