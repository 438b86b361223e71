/*
 * Builds and runs the purchase popups and the main menu's pack banners. Registered builders and
 * Build functions lay out the objects and store references to them in the component; OnAwake wires
 * the buttons, and texts and pictures are filled in from the catalogue by pack name. Buying goes
 * to the purchase manager with a callback that closes the popup on success. The pack popup and the
 * banner share one carousel list and its stepping rules. The store sheet differs: it reports the
 * player's choice to callbacks it was given.
 */
#include "menus/PackPopups.h"

#include <cmath>

#include <fmt/format.h>

#include "core/ConfigDataManager.h"
#include "core/GameData.h"
#include "core/GlobalInfo.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Rng.h"
#include "engine/core/Runtime.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PaintAhead.h"
#include "engine/ui/Text.h"
#include "fighter/FighterPortrait.h"
#include "framework/CanvasManager.h"
#include "framework/GameTheme.h"
#include "menus/IAPStore.h"
#include "menus/InterfaceEffects.h"
#include "menus/MenuArt.h"
#include "menus/PackArt.h"
#include "menus/PackLook.h"
#include "menus/PopupLook.h"
#include "services/GameIAP.h"
#include "services/GameRemoteConfig.h"

namespace menus {

namespace {

using eng::ui::Node;
namespace pal = framework::palette;
using packs::AdsPriceBefore;
using packs::CloseButton;
using packs::IAP;
using packs::PercentBadge;
using packs::SetText;
using packs::Show;
using packs::ShowParent;
using packs::ShowsPercent;

eng::Text* Label(const Node& n, const std::string& text, float size, eng::Color c) { return BoldLabel(n, text, size, c, 3); }

// The big picture of a pack with up to three of its fighters standing in front of it.
void PackPicture(const Node& parent, eng::Vec2 pos, eng::Vec2 size, eng::Ref<eng::Image>& image,
                 std::array<eng::Ref<fighter::FighterPortrait>, 3>& fighters) {
    // The image and portraits go back through the references, so that UpdateUI can change them
    // when the popup steps to another pack.
    Node pic = parent.Child("PackImage").Anchors({0.5f, 0.5f}).Pos(pos).Size(size);
    pic.Img("", eng::Color::White(), true);
    image = pic.Get<eng::Image>();
    packs::FighterSlots(pic, size, fighters);
}

eng::Text* Struck(const Node& parent, const std::string& name, eng::Vec2 pos, eng::Vec2 size, float font) {
    return packs::StruckPrice(parent, name, {0.5f, 0.5f}, pos, size, font);
}

// The two arrows mirror each other: anchored to opposite edges at mid height and shifted 10
// outwards.
Node Arrow(const Node& panel, const std::string& name, bool right) {
    Node b = panel.Child(name).Anchors({right ? 1.0f : 0.0f, 0.5f}).Pos({right ? 10.0f : -10.0f, 0}).Size({120, 150});
    b.ButtonLook("button_blue", right ? ">" : "<", 70);
    b.Add<UIButtonScaleOnTouch>();
    return b;
}

// Exactly 0 seconds left counts as over, so StepCarousel passes the starter pack by from then on
// even when it is not owned.
bool IsStarterOver() { return core::GlobalInfo::GetRemainSecondsStarterPack() <= 0; }

}  // namespace

// This is the order the arrows follow, and mCurrentPackId in both the popup and the banner is an
// index into it. The popup can show a pack that is not listed here, but stepping stays within the
// list.
const std::array<const char*, 10> kCarouselPacks = {
    "starterpack", "guardianpack", "universalpack", "galaxypack", "godpack",
    "commonpack",  "goldenpack",   "superpack",     "darkcitypack", "outcastpack"};

// Finds the next pack worth offering, wrapping at both ends. From 8 forward, with pack 9 owned and
// the starter pack (0) out of time, it passes both and returns 1 if that one is not owned. Without
// a purchase manager it is a plain step.
int32_t StepCarousel(int32_t from, bool forward) {
    services::GameIAP* iap = IAP();
    const int32_t n = int32_t(kCarouselPacks.size());
    // Adding n - 1 instead of subtracting 1 keeps the value from going negative: back from 0 gives
    // 9.
    auto step = [&](int32_t id) { return forward ? (id + 1) % n : (id + n - 1) % n; };
    int32_t id = step(from);
    // Nine packs may be skipped; when all of them are, the step lands on the next pack anyway.
    for (int skips = 0; iap && skips < n - 1; ++skips, id = step(id)) {
        const std::string name = kCarouselPacks[size_t(id)];
        const bool* owned = iap->IAPPackOwnedList.Find(name);
        // Find returns a pointer, so a pack with no entry can be told from one marked false. No
        // entry ends the search there, and the starter pack's time is not looked at in that case.
        if (!owned) return id;
        if (*owned) continue;
        if (name == services::GameIAP::StarterPack && IsStarterOver()) continue;
        return id;
    }
    return step(from);
}

// Counts only packs that have an entry marked as not owned; a name without an entry is not
// counted. Callers show the arrows for a result above 1, so the 0 returned without a manager keeps
// them hidden.
int CountBuyableCarouselPacks() {
    services::GameIAP* iap = IAP();
    if (!iap) return 0;
    int count = 0;
    for (const char* name : kCarouselPacks)
        if (const bool* owned = iap->IAPPackOwnedList.Find(name); owned && !*owned) ++count;
    return count;
}

// ---- the pack popup ----

void IAPPackPopup::RegisterTemplates() {
    // One builder serves both layouts, registered under two identifiers. The flag is captured by
    // value because the builder outlives the loop, and it is stored in the popup for UpdateUI and
    // HidePackSteps.
    for (bool old : {false, true}) {
        eng::ui::RegisterScreen(old ? OldIdentifier : Identifier, [old](Node root) {
            // Called inside the builder, so the pack pictures are asked for when a screen is built
            // rather than when it is registered.
            EnsurePackArt();
            auto* popup = root.Add<IAPPackPopup>();
            popup->_UILayer = framework::eUILayer::Popup;
            popup->oldLayout = old;
            Node panel = PopupPanel(root, {1560, 860});
            Node bg = panel.Child("PackBG").Stretch(30, 30, 30, 76);
            bg.Panel("panel_light", eng::Color::White());
            popup->PackBG = bg.Get<eng::Image>();
            // The background is decoration, so it is kept out of the raycasts.
            if (popup->PackBG) popup->PackBG->raycastTarget = false;
            bg.Child("Rays").Anchors({0.3f, 0.5f}).Size({1100, 1100}).Img("rays", eng::Color(1, 1, 1, 0.16f));
            Node ribbon = TitleRibbon(panel, "", 760);
            popup->TitleText = ribbon.Find("Title").Get<eng::Text>();
            popup->ButtonBack = CloseButton(panel).Get<eng::Button>();
            PackPicture(panel, {-330, -10}, {700, 560}, popup->PackImage, popup->Fighters);

            Node side = panel.Child("Offer").Anchors({1, 0.5f}).Pivot({1, 0.5f}).Pos({-70, -20}).Size({560, 660});
            Node desc = side.Child("Description").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -40}).Size({0, 180});
            popup->DescriptionText = desc.AddText("", 34, pal::TextLight);
            popup->DescriptionText->shadowColor = eng::Color(0, 0, 0, 0.5f);
            popup->PromoPercentText = PercentBadge(panel, {0, 1}, {150, -150}, 190);
            // PercentBadge returns the text, not the round badge, so the badge's object is found
            // again by its name.
            popup->PromotionHolder = panel.Find("Promotion").Object();
            popup->PriceBeforeText = Struck(side, "PriceBefore", {0, 70}, {420, 60}, 44);
            Node after = side.Child("PriceAfter").Anchors({0.5f, 0.5f}).Pos({0, -10}).Size({520, 96});
            popup->PriceAfterText = Label(after, "", 76, pal::Gold);
            popup->PriceAfterText->wrap = false;
            Node buy = PopupButton(side, "Buy", "button_green", "BUY NOW", {0, -150}, {420, 124});
            AddShine(buy);
            popup->BuyButton = buy.Get<eng::Button>();
            // Takes the same place and size as the buy button. UpdateUI shows one of the two and
            // hides the other, so they must change together.
            Node ads = PopupButton(side, "Ads", "button_orange", " ", {0, -150}, {420, 124});
            popup->AdsButton = ads.Get<eng::Button>();
            popup->AdsPriceText = ads.Find("Text").Get<eng::Text>();
            ads.Active(false);
            Node count = side.Child("CountDown").Anchors({0.5f, 0}).Pivot({0.5f, 0}).Pos({0, 20}).Size({460, 64});
            count.Panel("pill", eng::Color(0, 0, 0, 0.5f));
            // The text sits inside the pill, so ShowParent in UpdateUI hides both, and OnFrame
            // uses that visibility to know whether a countdown is running.
            popup->CountDownText = Label(count.Child("Text").Stretch(10, 2, 10, 2), "", 36, pal::Gold);
            popup->NextPackButton = Arrow(panel, "Next", true).Get<eng::Button>();
            popup->PreviousPackButton = Arrow(panel, "Previous", false).Get<eng::Button>();
        });
    }
}

// The handlers read mPackName when they are clicked, so the wiring stays valid while the arrows
// move the popup from pack to pack.
void IAPPackPopup::OnAwake() {
    if (ButtonBack) ButtonBack->OnClick.Connect([this] { Pop(); });
    if (BuyButton) BuyButton->OnClick.Connect([this] { OnBuy(); });
    if (NextPackButton) NextPackButton->OnClick.Connect([this] { OnNext(); });
    if (PreviousPackButton) PreviousPackButton->OnClick.Connect([this] { OnPrevious(); });
    if (AdsButton) AdsButton->OnClick.Connect([this] { OnAds(); });
}

// Parameters go by position: the pack name, then optionally the menu that opened the popup, then
// optionally a callback to run after closing. The opener's name is used in the advert location.
void IAPPackPopup::Init(const framework::UIParams& params) {
    BaseUIMenu::Init(params);
    mPackName = framework::UIParam<std::string>(params, 0);
    mParentMenu = params.size() >= 2 ? framework::UIParam<std::string>(params, 1) : "";
    // Finds the carousel position of the pack so that the arrows continue from it. A pack outside
    // the carousel leaves mCurrentPackId as it was.
    for (size_t i = 0; i < kCarouselPacks.size(); ++i)
        if (mPackName == kCarouselPacks[i]) mCurrentPackId = int32_t(i);
    const int count = CountBuyableCarouselPacks();
    UpdateUI();
    mNoCallback = params.size() >= 3 ? framework::UIParam<std::function<void()>>(params, 2) : nullptr;
    // With one buyable pack or none there is nothing to step to, so both arrows go.
    Show(NextPackButton, count > 1);
    Show(PreviousPackButton, count > 1);
}

// The old layout keeps its arrows. Call this after Init, which sets their visibility itself and
// would undo it.
void IAPPackPopup::HidePackSteps() {
    if (oldLayout) return;
    Show(NextPackButton, false);
    Show(PreviousPackButton, false);
}

// Listens only while enabled. The handler captures this, so the connection number is kept for
// OnDisable to remove it.
void IAPPackPopup::OnEnable() {
    mRefresh = services::IAPManager::EventOnIAPPackRefreshed().Connect([this] { UpdateUI(); });
}

void IAPPackPopup::OnDisable() {
    services::IAPManager::EventOnIAPPackRefreshed().Disconnect(mRefresh);
    mRefresh = 0;
}

void IAPPackPopup::UpdateUI() {
    services::GameIAP* iap = IAP();
    services::PackagePtr pack = iap ? iap->CurrentPackage(mPackName) : nullptr;
    // An unknown pack, or no manager, leaves what is on screen untouched.
    if (!pack) return;
    SetText(TitleText, pack->Title);
    SetText(DescriptionText, pack->Description);
    if (PackBG) PackBG->color = PackColor(*pack);
    if (PackImage) {
        // The old layout prefers the second custom picture, then the first, then Icon.
        const std::string& picture = oldLayout && pack->CustomIcon.size() > 1 ? pack->CustomIcon[1]
                                     : !pack->CustomIcon.empty()               ? pack->CustomIcon[0]
                                                                               : pack->Icon;
        // The new layout prefers Icon and falls back to the first custom picture. With Icon "a"
        // and custom pictures "b" and "c", the old layout shows "c" and the new one "a".
        PackImage->SetSprite(PackSprite(oldLayout ? picture : pack->Icon.empty() ? picture : pack->Icon));
    }
    packs::ShowPackFighters(Fighters, *pack);
    const int32_t p = iap->GetPackPercentOff(mPackName);
    SetText(PromoPercentText, fmt::format("{}%\nOFF", p));
    // A whole pack given away has no percent to show.
    ShowParent(PromoPercentText, p < 100);
    services::GameRemoteConfig* remote = services::GameRemoteConfig::I();
    // A pack can be paid for by watching adverts instead of with money. This branch swaps the
    // buttons and gives the prices in adverts; the other one must set both buttons back, because
    // the arrows can move between the two kinds.
    if (remote->IsAdsPackAvailable(mPackName)) {
        Show(BuyButton, false);
        Show(AdsButton, true);
        // A pack costing 5 adverts at 50 percent off shows 5 / 50 * 100, so "10 Ads" is struck
        // out.
        SetText(PriceBeforeText, fmt::format("{} Ads", AdsPriceBefore(packs::AdsPackPrice(mPackName), p)));
        if (oldLayout) SetText(PriceAfterText, fmt::format("{} Ads", packs::AdsPackPrice(mPackName)));
        UpdateAdsCount();
    } else {
        Show(BuyButton, true);
        Show(AdsButton, false);
        SetText(PriceBeforeText, fmt::format("{} {}", iap->GetFakePrice(mPackName), pack->Currency));
        SetText(PriceAfterText, pack->DisplayPrice);
    }
    // At 0 or 100 percent there is no earlier price worth striking out, so the whole row goes.
    ShowParent(PriceBeforeText, ShowsPercent(p));
    // Only the starter pack has a time limit. The text is written here as well as in OnFrame, so
    // the pill has its time as soon as it is shown.
    const bool countdown = mPackName == services::GameIAP::StarterPack && core::GlobalInfo::GetRemainSecondsStarterPack() > 0;
    ShowParent(CountDownText, countdown);
    if (countdown) SetText(CountDownText, PackCountdownText(core::GlobalInfo::GetRemainSecondsStarterPack()));
}

// Kept apart from UpdateUI so that OnAds can refresh the counter alone. Two views of a pack priced
// at five read "Watch 2/5".
void IAPPackPopup::UpdateAdsCount() {
    SetText(AdsPriceText,
            fmt::format("Watch {}/{}", core::GameData::I().GetAdsPromoPackWatched(mPackName), packs::AdsPackPrice(mPackName)));
}

void IAPPackPopup::OnFrame() {
    // A hidden pill means that the pack shown has no countdown, so nothing is timed and the popup
    // is not closed.
    if (!CountDownText || !CountDownText->Owner().ActiveInHierarchy()) return;
    const double remain = core::GlobalInfo::GetRemainSecondsStarterPack();
    CountDownText->SetText(PackCountdownText(remain));
    // Closes once the time is below zero; at exactly 0 the popup is still open for that frame.
    if (remain < 0) framework::CanvasManager::PopSelf(this);
}

// Copies the callback first, because closing may end the life of this object. It runs last, so
// whatever it opens comes after this popup has been told to close.
void IAPPackPopup::Pop() {
    PlayMenuSound(core::MenuSoundIndex::BACK);
    std::function<void()> after = mNoCallback;
    BaseUIMenu::Pop();
    if (after) after();
}

void IAPPackPopup::HandleSafeChoice() { Pop(); }

void IAPPackPopup::OnBuy() {
    PlayMenuSound(core::MenuSoundIndex::CLICK);
    services::GameIAP* iap = IAP();
    if (!iap) return;
    // The answer may come after the popup has gone, so the callback holds a Ref and tests it
    // instead of using this. A failed purchase leaves the popup open for another try.
    eng::Ref<IAPPackPopup> self(this);
    iap->PurchaseItem(mPackName, [self](bool ok, const std::string&) {
        if (ok && self) framework::CanvasManager::PopSelf(self.Get());
    }, UIIdentifier());
}

void IAPPackPopup::OnNext() {
    PlayMenuSound(core::MenuSoundIndex::CLICK);
    // The index moves first and the name is taken from it; UpdateUI reads only the name, so the
    // two must be kept in step.
    mCurrentPackId = StepCarousel(mCurrentPackId, true);
    mPackName = kCarouselPacks[size_t(mCurrentPackId)];
    UpdateUI();
}

void IAPPackPopup::OnPrevious() {
    PlayMenuSound(core::MenuSoundIndex::CLICK);
    mCurrentPackId = StepCarousel(mCurrentPackId, false);
    mPackName = kCarouselPacks[size_t(mCurrentPackId)];
    UpdateUI();
}

void IAPPackPopup::OnAds() {
    // The location names the menu that opened the popup, or the popup itself when none was given:
    // "MainMenu" gives "adspack_MainMenu".
    const std::string location = "adspack_" + (mParentMenu.empty() ? UIIdentifier() : mParentMenu);
    eng::Ref<IAPPackPopup> self(this);
    // The first callback rewrites the counter and the second closes the popup. Both test the Ref
    // because adverts run while the popup may be closed.
    ShowAdsPack(mPackName, location, [self] {
        if (self) self->UpdateAdsCount();
    }, [self] {
        if (self) framework::CanvasManager::PopSelf(self.Get());
    });
}

// ---- the discount popup ----

int32_t DiscountPackPopup::PercentOff(double originPrice, double discountedPrice) {
    // Written as negated comparisons so that a NaN price also ends here. A missing, zero or
    // negative original price, or a price that is not lower, counts as no discount.
    if (!(originPrice > 0) || !(discountedPrice < originPrice)) return 0;
    // From 9.99 down to 4.99 the ratio is about 0.4995, and 50.05 rounds to 50. A very small
    // reduction can round to 0, which Init treats as no discount.
    const float ratio = float(discountedPrice / originPrice);
    return int32_t(std::nearbyint((1.0f - ratio) * 100.0f));
}

void DiscountPackPopup::RegisterTemplate() {
    eng::ui::RegisterScreen(Identifier, [](Node root) {
        EnsurePackArt();
        auto* popup = root.Add<DiscountPackPopup>();
        popup->_UILayer = framework::eUILayer::Popup;
        Node panel = PopupPanel(root, {1300, 780});
        Node ribbon = TitleRibbon(panel, "", 700);
        popup->PackNameText = ribbon.Find("Title").Get<eng::Text>();
        popup->BackButton = CloseButton(panel).Get<eng::Button>();
        Node pic = panel.Child("PackImage").Anchors({0.5f, 0.5f}).Pos({-320, 20}).Size({440, 440});
        pic.Img("", eng::Color::White(), true);
        popup->PackImage = pic.Get<eng::Image>();
        popup->PromoPercentText = PercentBadge(panel, {0, 1}, {150, -150}, 180);
        Node desc = panel.Child("Description").Anchors({0.5f, 0.5f}).Pos({230, 190}).Size({640, 150});
        popup->PackDescriptionText = desc.AddText("", 36, pal::TextLight);
        // The same objects and names as in the pack popup, but placed on the panel itself instead
        // of in a side column.
        popup->PriceBeforeText = Struck(panel, "PriceBefore", {230, 50}, {400, 60}, 44);
        Node after = panel.Child("PriceAfter").Anchors({0.5f, 0.5f}).Pos({230, -50}).Size({560, 100});
        popup->PriceAfterText = Label(after, "", 80, pal::Gold);
        // The buy button carries the price.
        Node buy = PopupButton(panel, "Buy", "button_green", " ", {230, -220}, {420, 124});
        AddShine(buy);
        popup->BuyButton = buy.Get<eng::Button>();
        popup->PackPriceText = buy.Find("Text").Get<eng::Text>();
    });
}

// What is bought is the discounted pack; the original one serves only for comparison. The name is
// read at the click, so the wiring does not depend on Init having run.
void DiscountPackPopup::OnAwake() {
    if (BuyButton) BuyButton->OnClick.Connect([this] {
            PlayMenuSound(core::MenuSoundIndex::CLICK);
            services::GameIAP* iap = IAP();
            if (!iap) return;
            eng::Ref<DiscountPackPopup> self(this);
            iap->PurchaseItem(mDiscountPackName, [self](bool ok, const std::string&) {
                if (ok && self) framework::CanvasManager::PopSelf(self.Get());
            }, UIIdentifier());
        });
    if (BackButton) BackButton->OnClick.Connect([this] {
            PlayMenuSound(core::MenuSoundIndex::BACK);
            Pop();
        });
}

void DiscountPackPopup::Init(const framework::UIParams& params) {
    BaseUIMenu::Init(params);
    mOriginPackName = framework::UIParam<std::string>(params, 0);
    mDiscountPackName = framework::UIParam<std::string>(params, 1);
    services::GameIAP* iap = IAP();
    services::PackagePtr origin = iap ? iap->CurrentPackage(mOriginPackName) : nullptr;
    services::PackagePtr discounted = iap ? iap->CurrentPackage(mDiscountPackName) : nullptr;
    // Both packs are needed, one for its price and the other for everything else. If either is
    // missing, the popup logs the two names and closes before any text is set.
    if (!origin || !discounted) {
        eng::Log::Error("[DiscountPackPopup] No pack \"{}\" or \"{}\"", mOriginPackName, mDiscountPackName);
        framework::CanvasManager::PopSelf(this);
        return;
    }
    SetText(PackNameText, discounted->Title);
    SetText(PackDescriptionText, discounted->Description);
    // The percentage comes from the numeric prices, while the texts below use the display strings,
    // which are not parsed.
    const int32_t p = PercentOff(origin->Price, discounted->Price);
    SetText(PromoPercentText, fmt::format("{}%\nOFF", p));
    // Tests p > 0 instead of using ShowsPercent, so a discounted price of 0 does show 100%.
    ShowParent(PromoPercentText, p > 0);
    SetText(PackPriceText, discounted->DisplayPrice);
    SetText(PriceAfterText, discounted->DisplayPrice);
    SetText(PriceBeforeText, origin->DisplayPrice);
    ShowParent(PriceBeforeText, p > 0);
    if (PackImage) PackImage->SetSprite(PackSprite(discounted->Icon));
}

// ---- the first-purchase popup ----

void FirstPurchasePopup::RegisterTemplate() {
    eng::ui::RegisterScreen(Identifier, [](Node root) {
        EnsurePackArt();
        auto* popup = root.Add<FirstPurchasePopup>();
        popup->_UILayer = framework::eUILayer::Popup;
        Node panel = PopupPanel(root, {1300, 800});
        TitleRibbon(panel, "FIRST RECHARGE", 760);
        popup->ButtonBack = CloseButton(panel).Get<eng::Button>();
        panel.Child("Rays").Anchors({0.5f, 0.5f}).Pos({-330, 10}).Size({820, 820}).Img("rays", eng::Color(1, 0.9f, 0.5f, 0.35f));
        Node f = panel.Child("Fighter").Anchors({0.5f, 0.5f}).Pos({-330, 0}).Size({380, 560});
        popup->Fighter = f.Add<fighter::FighterPortrait>();
        Node gift = panel.Child("Gift").Anchors({0.5f, 0.5f}).Pos({300, 150}).Size({200, 200});
        // A fixed menu picture: the sprite does not depend on what the pack's first reward is.
        gift.Img("reward_diamond_2", eng::Color::White(), true);
        Node bonus = panel.Child("Bonus").Anchors({0.5f, 0.5f}).Pos({300, 20}).Size({400, 90});
        popup->BonusAmountText = Label(bonus, "", 72, pal::Gold);
        Node desc = panel.Child("Description").Anchors({0.5f, 0.5f}).Pos({240, -120}).Size({680, 160});
        popup->DescriptionText = desc.AddText("", 36, pal::TextLight);
        popup->DescriptionText->shadowColor = eng::Color(0, 0, 0, 0.5f);
        Node buy = PopupButton(panel, "Buy", "button_green", "GO", {240, -290}, {420, 124});
        AddShine(buy);
        popup->ButtonBuy = buy.Get<eng::Button>();
    });
}

// This popup takes no parameters, so its texts are filled in here. The buttons are connected
// before the pack is looked up, so they work even when the catalogue has no such pack.
void FirstPurchasePopup::OnAwake() {
    if (ButtonBack) ButtonBack->OnClick.Connect([this] { HandleSafeChoice(); });
    if (ButtonBuy) ButtonBuy->OnClick.Connect([this] { OnBuy(); });
    services::GameIAP* iap = IAP();
    services::PackagePtr pack = iap ? iap->CurrentPackage(services::GameIAP::FirstPurchasePack) : nullptr;
    // The pack must hold the bonus first and the fighter second. With fewer rewards the texts stay
    // empty and no fighter is set.
    if (!pack || pack->Rewards.size() < 2) return;
    SetText(BonusAmountText, "+" + std::to_string(pack->Rewards[0]->Amount) + "<sprite=5>");
    // The fighter the first recharge recruits, by the name the fighter table gives.
    const int32_t id = pack->Rewards[1]->Amount;
    std::string name = "A FIGHTER";
    if (core::ConfigFighter* table = core::ConfigDataManager::configFighter())
        if (const core::ConfigFighterRecord* record = table->GetRecord(id)) {
            // Keeps the first word: "Iron Fist" becomes "Iron". With no space, find gives npos and
            // substr returns the whole name.
            name = record->name.substr(0, record->name.find(' '));
            // toupper needs a value in the range of unsigned char; a negative char would be
            // undefined behaviour.
            for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
        }
    SetText(DescriptionText, "Recruit <color=yellow>" + name +
                                 "</color> for <color=yellow>FREE</color> on your first\nrecharge and claim fantastic rewards!");
    if (Fighter) Fighter->SetFighter(id, fighter::FighterPortrait::Framing::Full);
}

void FirstPurchasePopup::HandleSafeChoice() {
    PlayMenuSound(core::MenuSoundIndex::BACK);
    Pop();
}

// Buys nothing itself. It sends the player to one of the carousel packs still to be had, picked at
// random, or to the shop when they own them all, and then closes.
void FirstPurchasePopup::OnBuy() {
    PlayMenuSound(core::MenuSoundIndex::CLICK);
    services::GameIAP* iap = IAP();
    std::vector<std::string> open;
    // Without a manager ownership can't be checked, so the whole carousel counts as open.
    for (const char* name : kCarouselPacks)
        if (!iap || !iap->IsPackOwned(name)) open.push_back(name);
    if (!open.empty()) {
        // The drawn number is an index, so it must stay below open.size(). The test above keeps
        // the range from being empty.
        const std::string pack = open[size_t(eng::Runtime::Current().rng.Range(0, int(open.size())))];
        // This popup's identifier goes along as the opener, which the pack popup uses in its
        // advert location.
        framework::CanvasManager::Push(core::GlobalInfo::UIPopupIAPPack(), {pack, UIIdentifier()});
    } else {
        const std::string shop = core::GlobalInfo::UIMenuShop();
        // The shop is opened only if its asset exists; otherwise the popup just closes.
        if (eng::Assets::Exists(framework::CanvasManager::DefaultDataPath() + shop))
            framework::CanvasManager::Push(shop, {3, 0.0f});
    }
    // Names this popup explicitly, because the screen pushed above may already be on top of it.
    framework::CanvasManager::PopSelf(this);
}

// ---- the special-offer popup ----

void SpecialPackPopup::RegisterTemplate() {
    eng::ui::RegisterScreen(Identifier, [](Node root) {
        EnsurePackArt();
        auto* popup = root.Add<SpecialPackPopup>();
        popup->_UILayer = framework::eUILayer::Popup;
        Node panel = PopupPanel(root, {1200, 760});
        Node bg = panel.Child("PackBG").Stretch(30, 30, 30, 76);
        bg.Panel("panel_light", eng::Color::White());
        popup->PackBG = bg.Get<eng::Image>();
        if (popup->PackBG) popup->PackBG->raycastTarget = false;
        Node ribbon = TitleRibbon(panel, "", 700);
        popup->TitleText = ribbon.Find("Title").Get<eng::Text>();
        popup->ButtonBack = CloseButton(panel).Get<eng::Button>();
        // The order must follow the numeric values of eSpecialPackType, since Init shows the
        // picture whose index equals the type. All three lie in the same place.
        const char* pictures[3] = {"pack_removeads", "pack_x2gold", "pack_x2diamond"};
        for (size_t i = 0; i < 3; ++i) {
            Node pic = panel.Child(std::string("Promo") + std::to_string(i)).Anchors({0.5f, 0.5f}).Pos({-280, 10}).Size({420, 420});
            pic.Img(pictures[i], eng::Color::White(), true);
            popup->PromoImage[i] = pic.Object();
        }
        popup->PromoPercentText = PercentBadge(panel, {0, 1}, {150, -150}, 170);
        popup->FakePromoPriceText = Struck(panel, "FakePrice", {250, 110}, {400, 60}, 44);
        Node price = panel.Child("Price").Anchors({0.5f, 0.5f}).Pos({250, 10}).Size({520, 100});
        popup->PriceText = Label(price, "", 80, pal::Gold);
        Node buy = PopupButton(panel, "Buy", "button_green", "BUY NOW", {250, -170}, {420, 124});
        AddShine(buy);
        popup->ButtonBuy = buy.Get<eng::Button>();
    });
}

void SpecialPackPopup::OnAwake() {
    if (ButtonBack) ButtonBack->OnClick.Connect([this] { HandleSafeChoice(); });
    if (ButtonBuy) ButtonBuy->OnClick.Connect([this] {
            PlayMenuSound(core::MenuSoundIndex::CLICK);
            if (!services::IAPManager::I()) return;
            // Same pattern as in the pack popup: the Ref is tested when the answer arrives, and
            // only success closes the popup.
            eng::Ref<SpecialPackPopup> self(this);
            services::IAPManager::I()->PurchaseItem(mPackName, [self](bool ok, const std::string&) {
                if (ok && self) framework::CanvasManager::PopSelf(self.Get());
            }, UIIdentifier());
        });
}

void SpecialPackPopup::Init(const framework::UIParams& params) {
    BaseUIMenu::Init(params);
    // The type may be passed as the enum or as a plain int; the int is the fallback for the enum,
    // and 0 is the fallback for the int.
    mPackType = framework::UIParam<eSpecialPackType>(params, 0, eSpecialPackType(framework::UIParam<int>(params, 0, 0)));
    for (size_t i = 0; i < PromoImage.size(); ++i)
        if (PromoImage[i]) PromoImage[i]->SetActive(int32_t(i) == int32_t(mPackType));
    // A type outside the enum lands on the remove-adverts pack here, although no picture matches
    // it above.
    switch (mPackType) {
        case eSpecialPackType::x2Gold: mPackName = services::GameIAP::x2GoldPack; break;
        case eSpecialPackType::x2Diamond: mPackName = services::GameIAP::x2DiamondPack; break;
        default: mPackName = services::GameIAP::RemoveAdsPack; break;
    }
    services::GameIAP* iap = IAP();
    mPackageInfo = iap ? iap->CurrentPackage(mPackName) : nullptr;
    // The pack name is already set at this point, so the buy button has its target even when the
    // texts can't be filled.
    if (!mPackageInfo) return;
    SetText(TitleText, mPackageInfo->Title);
    SetText(PriceText, mPackageInfo->DisplayPrice);
    if (PackBG) PackBG->color = PackColor(*mPackageInfo);
    // The badge and the struck price appear together, for 1 to 99 percent. At 30 the badge reads
    // "-30%"; the texts are written only when they will be seen.
    if (PromoPercentText) {
        const int32_t p = iap->GetPackPercentOff(mPackName);
        ShowParent(PromoPercentText, ShowsPercent(p));
        ShowParent(FakePromoPriceText, ShowsPercent(p));
        if (ShowsPercent(p)) {
            SetText(PromoPercentText, fmt::format("-{}%", p));
            SetText(FakePromoPriceText, fmt::format("{} {}", iap->GetFakePrice(mPackName), mPackageInfo->Currency));
        }
    }
}

void SpecialPackPopup::HandleSafeChoice() {
    PlayMenuSound(core::MenuSoundIndex::BACK);
    Pop();
}

// ---- the store's sheet ----

void StoreSheetPopup::RegisterTemplate() {
    // The sheet shows no pack picture, so unlike the other builders this one does not call
    // EnsurePackArt.
    eng::ui::RegisterScreen(Identifier, [](Node root) {
        auto* sheet = root.Add<StoreSheetPopup>();
        // Placed above the Popup layer, because it opens while one of the purchase popups is still
        // showing.
        sheet->_UILayer = framework::eUILayer::AlwaysOnTop;
        root.Child("Dim").Stretch().Img("white", eng::Color(0, 0, 0, 0.6f));
        // A plain light sheet rising from the bottom edge, as a platform store draws it.
        Node card = root.Child("Sheet").Anchors({0.5f, 0}).Pivot({0.5f, 0}).Pos({0, 0}).Size({1180, 540});
        card.Child("Shadow").Stretch(-10, -10, -10, 6).Panel("shadow");
        card.Img("white", eng::Color::Hex(0xF2F4FA));
        card.Child("Accent").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Size({0, 10}).Img("white", eng::Color::Hex(0x3A7BD5));
        Node head = card.Child("Header").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -26}).Size({-60, 70});
        head.AddText("Local Store", 40, eng::Color::Hex(0x1B1F2E), eng::TextAlign::MiddleLeft)->bold = true;
        Node note = card.Child("Note").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -90}).Size({-60, 44});
        note.AddText("Test purchase: no money is charged", 28, eng::Color::Hex(0x6A7088), eng::TextAlign::MiddleLeft);
        Node line = card.Child("Line").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -146}).Size({-60, 3});
        line.Img("white", eng::Color::Hex(0xD3D7E3));
        Node msg = card.Child("Message").Anchors({0, 0}, {1, 1}).Stretch(40, 170, 40, 160);
        sheet->MessageText = msg.AddText("", 46, eng::Color::Hex(0x1B1F2E));
        Node buy = card.Child("Buy").Anchors({0.5f, 0}).Pos({260, 110}).Size({440, 110});
        buy.ButtonLook("button_blue", "Buy", 46);
        buy.Add<UIButtonScaleOnTouch>();
        sheet->BuyButton = buy.Get<eng::Button>();
        Node cancel = card.Child("Cancel").Anchors({0.5f, 0}).Pos({-260, 110}).Size({440, 110});
        cancel.ButtonLook("button_grey", "Cancel", 46);
        cancel.Add<UIButtonScaleOnTouch>();
        sheet->CancelButton = cancel.Get<eng::Button>();
    });
}

void StoreSheetPopup::OnAwake() {
    if (BuyButton) BuyButton->OnClick.Connect([this] { Answer(true); });
    if (CancelButton) CancelButton->OnClick.Connect([this] { Answer(false); });
}

// Parameters go by position: the message, what to do on buying, what to do on cancelling. Answer
// or OnDisable later uses up the two callbacks.
void StoreSheetPopup::Init(const framework::UIParams& params) {
    BaseUIMenu::Init(params);
    SetText(MessageText, framework::UIParam<std::string>(params, 0));
    mBuy = framework::UIParam<std::function<void()>>(params, 1);
    mCancel = framework::UIParam<std::function<void()>>(params, 2);
    // The store's own sheet stands in for the waiting overlay while the player decides.
    framework::CanvasManager::ShowSystemLoadingPopup(false);
}

// Reports the choice at most once. Tapping Buy takes mBuy into a local copy, clears both members,
// closes the sheet and then calls the copy. A second tap finds both members empty and reports
// nothing more.
void StoreSheetPopup::Answer(bool buy) {
    std::function<void()> answer = buy ? mBuy : mCancel;
    // Must come before PopSelf: closing can lead to OnDisable, which would still find mCancel and
    // report a cancel on top of the purchase.
    mBuy = mCancel = nullptr;
    PlayMenuSound(buy ? core::MenuSoundIndex::CLICK : core::MenuSoundIndex::BACK);
    framework::CanvasManager::PopSelf(this);
    if (answer) answer();
}

void StoreSheetPopup::HandleSafeChoice() { Answer(false); }

void StoreSheetPopup::OnDisable() {
    // Closed from outside: the purchase is cancelled, never left waiting.
    std::function<void()> cancel = mCancel;
    // Cleared before the call, so that a callback leading back here can't run twice. After Answer
    // both are already empty and nothing happens.
    mBuy = mCancel = nullptr;
    if (cancel) cancel();
}

// ---- the main menu's pack banner ----

eng::Signal<>& PromoPackMain::eventUpdateUIOwnerPack() {
    // The signal lives in a slot of the current Runtime, so engines do not share listeners. The
    // local type is what selects the slot.
    struct Events {
        eng::Signal<> owner;
    };
    return eng::Runtime::Current().Slot<Events>().owner;
}

// Lays out the banner and fills in the component's references. The click area covers the whole
// banner and carries the button that opens the pack; the arrow is a separate button made later, on
// top of it.
PromoPackMain* PromoPackMain::Build(const Node& parent, const std::string& name) {
    EnsurePackArt();
    Node banner = parent.Child(name).Size({600, 320});
    auto* promo = banner.Add<PromoPackMain>();
    Node click = banner.Child("Click").Stretch();
    click.Img("", eng::Color::White(), true);
    promo->PackImage = click.Get<eng::Image>();
    auto* button = click.Add<eng::Button>();
    promo->ClickPack = button;
    Node buy = banner.Child("Buy").Anchors({0.5f, 0}).Pos({0, 30}).Size({260, 80});
    buy.Img("button_green");
    // Buy is an image without a button of its own. Taking it out of the raycasts lets a tap on it
    // reach the click area beneath.
    if (auto* img = buy.Get<eng::Image>()) img->type = eng::ImageType::Sliced, img->raycastTarget = false;
    Label(buy.Child("Text").Stretch(), "BUY", 40, pal::TextLight);
    promo->ImageButtonBuy = buy.Get<eng::Image>();
    Node count = banner.Child("CountDown").Anchors({0.5f, 1}).Pivot({0.5f, 1}).Pos({0, -16}).Size({420, 56});
    count.Panel("pill", eng::Color(0, 0, 0, 0.5f));
    promo->CountDownText = Label(count.Child("Text").Stretch(8, 2, 8, 2), "", 32, pal::Gold);
    promo->PromoPercentText = PercentBadge(banner, {1, 1}, {-40, -40}, 120);
    Node next = banner.Child("Next").Anchors({1, 0.5f}).Pos({-4, 0}).Size({80, 110});
    next.ButtonLook("button_blue", ">", 54);
    promo->NextPackButton = next.Get<eng::Button>();
    // The banner opens on the starter pack: its picture is painted ahead in a window when the menu
    // is made before it is shown (the banner itself wakes only when the menu opens).
    services::GameIAP* iap = IAP();
    // The choice of picture must match the one in UpdateUI, or the work done ahead would go into a
    // sprite that is not the one shown.
    if (services::PackagePtr first = iap ? iap->CurrentPackage(services::GameIAP::StarterPack) : nullptr)
        eng::ui::PaintAhead(PackSprite(first->CustomIcon.empty() ? first->Icon : first->CustomIcon[0]));
    return promo;
}

// The starter pack is looked up once and kept, because OnCheckPackOwner judges by it whichever
// pack the banner is showing. The banner also starts on that pack.
void PromoPackMain::OnAwake() {
    services::GameIAP* iap = IAP();
    mPackageInfoStarter = iap ? iap->CurrentPackage(services::GameIAP::StarterPack) : nullptr;
    mPackName = services::GameIAP::StarterPack;
    if (ClickPack) ClickPack->OnClick.Connect([this] {
            PlayMenuSound(core::MenuSoundIndex::CLICK);
            // mPackName is read at the click, so the popup opens on the pack shown at that moment.
            // "MainMenu" becomes the opener in its advert location.
            framework::CanvasManager::Push(core::GlobalInfo::UIPopupIAPPack(), {mPackName, std::string("MainMenu")});
        });
    if (NextPackButton) NextPackButton->OnClick.Connect([this] { Step(); });
    mRemainSeconds = core::GlobalInfo::GetRemainSecondsStarterPack();
}

// Plays no sound, so the presses made by the NextPack routine are silent as well.
void PromoPackMain::Step() {
    mCurrentPackId = StepCarousel(mCurrentPackId, true);
    mPackName = kCarouselPacks[size_t(mCurrentPackId)];
    UpdateUI();
}

// Runs on each enabling: it listens for ownership changes, finds its place in the carousel again
// from the pack name, and starts the automatic stepping. UpdateUI ends in OnCheckPackOwner, which
// may switch this banner off again.
void PromoPackMain::OnEnable() {
    mOwner = eventUpdateUIOwnerPack().Connect([this] { OnCheckPackOwner(); });
    for (size_t i = 0; i < kCarouselPacks.size(); ++i)
        if (mPackName == kCarouselPacks[i]) mCurrentPackId = int32_t(i);
    Show(NextPackButton, CountBuyableCarouselPacks() > 1);
    mAuto = StartRoutine(NextPack(5));
    UpdateUI();
}

void PromoPackMain::OnDisable() {
    eventUpdateUIOwnerPack().Disconnect(mOwner);
    mOwner = 0;
}

// Loops for as long as the routine lives. The wait comes first, so a freshly opened banner keeps
// its pack for the full time, five seconds as started by OnEnable.
eng::Routine PromoPackMain::NextPack(float seconds) {
    while (true) {
        co_await eng::WaitSeconds{seconds};
        // Goes through the button, so it takes the same path as a tap. With one buyable pack or
        // none the arrow is hidden and the banner stays where it is.
        if (NextPackButton && NextPackButton->Owner().ActiveInHierarchy()) NextPackButton->Press();
    }
}

eng::Routine PromoPackMain::SetPack() {
    // Waits a frame before counting and stepping, so the check sees the state left by the whole
    // frame in which the change was announced.
    co_await eng::NextFrame{};
    for (size_t i = 0; i < kCarouselPacks.size(); ++i)
        if (mPackName == kCarouselPacks[i]) mCurrentPackId = int32_t(i);
    Show(NextPackButton, CountBuyableCarouselPacks() > 1);
    // The press moves on by one pack through Step. UpdateUI follows in any case, so the banner is
    // also redrawn when there is no arrow.
    if (NextPackButton) NextPackButton->Press();
    UpdateUI();
}

void PromoPackMain::EventUpdateUIPromoPackMain() { StartRoutine(SetPack()); }

void PromoPackMain::UpdateUI() {
    services::GameIAP* iap = IAP();
    services::PackagePtr pack = iap ? iap->CurrentPackage(mPackName) : nullptr;
    if (!pack) return;
    // The pill has two uses: for other packs it shows the title, while for the starter pack
    // OnFrame writes the remaining time into it.
    if (CountDownText && mPackName != services::GameIAP::StarterPack) CountDownText->SetText(pack->Title);
    if (PackImage) {
        PackImage->SetSprite(PackSprite(pack->CustomIcon.empty() ? pack->Icon : pack->CustomIcon[0]));
        // The picture and the buy image give a short bump together whenever the pack is redrawn,
        // shrinking from 1.1 to 1 in 0.2 seconds.
        for (eng::Image* img : {PackImage.Get(), ImageButtonBuy.Get()}) {
            if (!img) continue;
            eng::Transform& t = img->Owner().GetTransform();
            // Sets the start size outright, so a redraw in the middle of an earlier bump begins at
            // 1.1 again.
            t.SetLocalScale({1.1f, 1.1f, 1});
            eng::Tween::Scale(t, eng::Vec3{1, 1, 1}, 0.2f).SetEase(eng::Ease::InOutExpo).SetUpdate(true);
        }
    }
    if (PromoPercentText) {
        const int32_t p = iap->GetPackPercentOff(mPackName);
        ShowParent(PromoPercentText, ShowsPercent(p));
        // Written only when the badge is visible; at 0 or 100 percent the old text stays in the
        // hidden badge.
        if (ShowsPercent(p)) PromoPercentText->SetText(fmt::format("-{}%\nOFF", p));
    }
    OnCheckPackOwner();
}

// Only the starter pack has something to update per frame. Ownership is checked here too, so the
// banner goes once the last of its fighters is unlocked, even without the signal.
void PromoPackMain::OnFrame() {
    if (mPackName != services::GameIAP::StarterPack) return;
    mRemainSeconds = core::GlobalInfo::GetRemainSecondsStarterPack();
    SetText(CountDownText, PackCountdownText(mRemainSeconds));
    OnCheckPackOwner();
}

void PromoPackMain::OnCheckPackOwner() {
    // Without this case an empty reward list would leave all at true and hide the banner. Missing
    // data therefore means showing it.
    if (!mPackageInfoStarter || mPackageInfoStarter->Rewards.empty()) {
        Owner().SetActive(true);
        return;
    }
    bool all = true;
    // The Amount of each starter reward is read as a fighter id. With two of three unlocked the
    // banner stays; with all three it is switched off, whichever pack it shows.
    for (const auto& r : mPackageInfoStarter->Rewards)
        if (!core::GameData::I().IsUnlockedFighter(r->Amount)) all = false;
    Owner().SetActive(!all);
}

// ---- the big promotion ----

MainMenu_BigPromo* MainMenu_BigPromo::Build(const Node& parent, const std::string& packName, eng::Vec2 size) {
    EnsurePackArt();
    Node n = parent.Child("BigPromo_" + packName).Size(size);
    auto* promo = n.Add<MainMenu_BigPromo>();
    promo->PackName = packName;
    services::GameIAP* iap = IAP();
    services::PackagePtr pack = iap ? iap->CurrentPackage(packName) : nullptr;
    // An unknown pack gives an empty picture name; the object and its button are built all the
    // same.
    n.Img(pack ? pack->Icon : "", eng::Color::White(), true);
    n.Add<UIButtonScaleOnTouch>();
    // The whole picture is the button, so no separate buy button is made.
    promo->BuyButton = n.Add<eng::Button>();
    // The name plate is as wide as the picture, but no wider than 340: a picture of 300 gives 300,
    // one of 600 gives 340.
    Node name = n.Child("Name").Anchors({0.5f, 0}).Pivot({0.5f, 0}).Pos({0, 4}).Size({std::min(size.x, 340.0f), 54});
    name.Panel("pill", eng::Color(0, 0, 0, 0.55f));
    promo->PackNameUIText = Label(name.Child("Text").Stretch(10, 0, 10, 0), "", 34, pal::TextLight);
    promo->PromoPercentText = PercentBadge(n, {1, 1}, {-30, -30}, 110);
    promo->PromotionHolder = n.Find("Promotion").Object();
    return promo;
}

// Reads PackName, which Build sets after adding the component, so it must not run before Build has
// got that far. Title and discount are filled in once here and do not follow later catalogue
// changes.
void MainMenu_BigPromo::OnAwake() {
    if (BuyButton) BuyButton->OnClick.Connect([this] { OnBuy(); });
    services::GameIAP* iap = IAP();
    services::PackagePtr pack = iap ? iap->CurrentPackage(PackName) : nullptr;
    if (PackNameUIText && pack) PackNameUIText->SetText(pack->Title);
    if (PromotionHolder && PromoPercentText && iap) {
        const int32_t p = iap->GetPackPercentOff(PackName);
        // Outside 1 to 99 percent the badge is hidden and its text stays empty.
        PromotionHolder->SetActive(ShowsPercent(p));
        if (ShowsPercent(p)) PromoPercentText->SetText(fmt::format("-{}%", p));
    }
}

void MainMenu_BigPromo::OnBuy() {
    PlayMenuSound(core::MenuSoundIndex::CLICK);
    // The first-purchase pack has a popup of its own that takes no parameters. The others share
    // the pack popup, which needs the name and the opener.
    if (PackName == services::GameIAP::FirstPurchasePack) framework::CanvasManager::Push(FirstPurchasePopup::Identifier);
    else framework::CanvasManager::Push(core::GlobalInfo::UIPopupIAPPack(), {PackName, std::string("MainMenu")});
}

}  // namespace menus
