/*
 * Builds and runs three popups: a diamond offer, a row of gifts claimed in order, and a message
 * with an optional doubled reward. For each, a builder lays out the nodes, stores references to
 * them in the popup component and connects the buttons; RegisterTemplate hands that builder to the
 * screen registry. The diamond and gift popups check that a rewarded video is available, show it,
 * and pay out in OnVideoResult once it reports success. The message popup shows no video itself:
 * it runs the yes and no actions given to Init. Claim state lives in core::GameData, and the
 * UpdateUI methods read it again on each refresh.
 */
#include "menus/AdsOfferPopups.h"

#include <fmt/format.h>

#include "core/GameData.h"
#include "core/GlobalInfo.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuilder.h"
#include "fighter/FighterPortrait.h"
#include "framework/CanvasManager.h"
#include "framework/GameTheme.h"
#include "menus/MainMenu.h"
#include "menus/MenuArt.h"
#include "menus/MessagePopup.h"
#include "menus/PopupLook.h"
#include "menus/RewardPopup.h"
#include "services/AdsManager.h"
#include "services/GameRemoteConfig.h"

namespace menus {

namespace {

using core::RewardType;
using eng::ui::Node;
namespace pal = framework::palette;

constexpr const char* kNoAdsTitle = "No Reward Ads";
constexpr const char* kNoAdsText =
    "There is no reward ads available right now. Please check your internet connection or return later!";

// Held in a slot of the running engine, so listeners belong to that engine and not to the whole
// process.
struct OfferEvents {
    eng::Signal<bool> diamondDone;
};

services::AdsManager* Ads() { return services::AdsManager::I(); }

// Shared answer of the diamond and gift popups when no video is ready. The empty action means that
// nothing follows when the message is closed.
void NoRewardAds() { MessagePopup::Show({std::string(kNoAdsTitle), std::string(kNoAdsText), MessagePopup::Action()}); }

// A picture that is no raycast target does not catch taps meant for a button. A node without an
// image is left as it is.
void Decor(const Node& n) {
    if (auto* img = n.Get<eng::Image>()) img->raycastTarget = false;
}

Node Picture(const Node& parent, const std::string& name, const std::string& sprite, eng::Vec2 pos, eng::Vec2 size) {
    Node n = parent.Child(name).Pos(pos).Size(size);
    n.Img(sprite, eng::Color::White(), true);
    // Comes after Img because Decor looks up the image on the node.
    Decor(n);
    return n;
}

// The "x2"/"x3" badge of an offer.
Node Badge(const Node& parent, const std::string& text, eng::Vec2 pos) {
    Node b = parent.Child("Badge" + text).Pos(pos).Size({150, 150}).Rotate(-12);
    b.Img("circle", pal::Red);
    Decor(b);
    BoldLabel(b, text, 64, pal::TextLight, 4);
    return b;
}

// Sets both whether the button reacts and how it looks. A missing button is skipped, so callers
// need not check their references.
void SetButtonLive(const eng::Ref<eng::Button>& button, bool live) {
    eng::Button* b = button.Get();
    if (!b) return;
    b->SetInteractable(live);
    if (auto* img = b->Owner().Get<eng::Image>()) {
        // Greying prefers the shared material of GlobalInfo and falls back to the image's own flag
        // when there is no such instance.
        if (live) img->grey = false;
        else if (core::GlobalInfo::IsInstanceValid()) core::GlobalInfo::I()->GreyMaterial.ApplyTo(*img);
        else img->grey = true;
    }
}

// ---------------------------------------------------------------- templates

void BuildDiamond(Node root) {
    // The component is added before the nodes so that its fields can be filled as they are built
    // and the click handlers can capture it.
    auto* popup = root.Add<AdsDiamondPopup>();
    popup->_UILayer = framework::eUILayer::Popup;
    Node panel = PopupPanel(root, {980, 760});
    TitleRibbon(panel, "FREE DIAMONDS", 640);
    Node area = panel.Child("Area").Stretch(40, 190, 40, 110);
    Node rays = area.Child("Rays").Pos({0, 60}).Size({620, 620});
    rays.Img("rays", eng::Color(0.45f, 0.9f, 1, 0.45f));
    Decor(rays);
    Picture(area, "Gems", "reward_diamond_2", {0, 70}, {340, 340});
    // Anchored to the full width of the area's bottom edge, so the 0 in the size means no extra
    // width. It spans heights 60 to 150, directly above the bonus line at 0 to 60.
    Node amount = area.Child("RewardAmount").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Size({0, 90}).Pos({0, 60});
    popup->RewardAmount = BoldLabel(amount, "", 72, pal::Cyan, 5);
    Node bonus = area.Child("FirstTimeBonus").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Size({0, 60}).Pos({0, 0});
    popup->FirstTimeBonus_Amount = BoldLabel(bonus, "", 44, pal::Gold, 3);
    popup->X3 = Badge(area, "x3", {250, 200}).Object();

    // Half the panel's height of 760 down from its middle, then 110 up again: the button centres
    // lie at -270.
    const float y = -380 + 110;
    Node no = PopupButton(panel, "ButtonNo", "button_grey", "NO THANKS", {-220, y}, {360, 116});
    // The "15" is just a first label; UpdateUI writes the amount that applies when the popup is
    // enabled.
    Node yes = PopupButton(panel, "ButtonYes", "button_green", "15", {220, y}, {380, 120});
    AddShine(yes);
    // Relies on PopupButton naming its label node "Text".
    popup->YesButtonText = yes.Find("Text").Get<eng::Text>();
    popup->ButtonYes = yes.Get<eng::Button>();
    popup->ButtonNo = no.Get<eng::Button>();
    yes.OnClick([popup] { popup->OnYes(); });
    no.OnClick([popup] {
        PlayMenuSound(core::MenuSoundIndex::BACK);
        popup->Pop();
    });
}

void BuildGift(Node root) {
    auto* popup = root.Add<AdsGiftPopup>();
    popup->_UILayer = framework::eUILayer::Popup;
    // Has to be set before the loop, which reads it to choose icons and colours, and needs at
    // least kGiftCount entries. Its order is also the order in which the gifts can be claimed.
    popup->RewardConfig = {core::RewardData(RewardType::GOLD, 100), core::RewardData(RewardType::DIAMOND, 5),
                           core::RewardData(RewardType::GOLD, 300)};
    Node panel = PopupPanel(root, {1400, 800});
    TitleRibbon(panel, "VIDEO GIFTS", 640);
    Node limit = panel.Child("Limit").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Size({0, 60}).Pos({0, -96});
    popup->LimitRewardTime = BoldLabel(limit, "", 40, pal::TextDim, 2);
    for (int i = 0; i < AdsGiftPopup::kGiftCount; ++i) {
        // Gives -420, 0 and 420 for the first three cards; with a card width of 380 that leaves
        // gaps of 40.
        const float x = -420.0f + 420 * i;
        Node card = panel.Child("Gift" + std::to_string(i)).Pos({x, 10}).Size({380, 520});
        card.Panel("panel_light");
        Decor(card);
        Node head = card.Child("Head").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Size({0, 70}).Pos({0, -14});
        BoldLabel(head, fmt::format("GIFT {}", i + 1), 44, pal::Gold, 3);
        const core::RewardData& r = popup->RewardConfig[size_t(i)];
        const bool gold = r.Type() == RewardType::GOLD;
        // Takes the same rectangle of the card as Status below. UpdateUI shows one of the two by
        // switching the parent of each text, so putting another node between text and holder would
        // change what is hidden.
        Node reward = card.Child("Reward").Stretch(0, 150, 0, 90);
        Picture(reward, "Icon", gold ? RewardPopup::GoldIconName(r.CurrentAmount()) : RewardPopup::DiamondIconName(r.CurrentAmount()),
                {0, 40}, {220, 220});
        Node text = reward.Child("Text").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Size({0, 70}).Pos({0, -10});
        popup->RewardAmountText[size_t(i)] = BoldLabel(text, "", 52, gold ? pal::Gold : pal::Cyan, 4);
        // This node stays inactive. Init writes the bare number into it, without the icon tag that
        // the visible amount carries.
        Node plain = reward.Child("Amount").Anchors({0, 0}).Pivot({0, 0}).Size({10, 10}).Active(false);
        popup->Amount[size_t(i)] = plain.AddText("", 10);
        Node status = card.Child("Status").Stretch(0, 150, 0, 90);
        Node statusText = status.Child("Text").Stretch();
        popup->StatusText[size_t(i)] = BoldLabel(statusText, "", 56, pal::TextDim, 4);
        Node use = PopupButton(card, "Use", "button_green", "WATCH", {0, -190}, {300, 104});
        popup->UseButton[size_t(i)] = use.Get<eng::Button>();
        // The index is captured by value, because the loop variable no longer exists when the
        // button is clicked.
        use.OnClick([popup, i] { popup->OnUse(i); });
    }
    Node back = PopupButton(panel, "BackButton", "button_grey", "CLOSE", {0, -400 + 90}, {320, 104});
    popup->BackButton = back.Get<eng::Button>();
    back.OnClick([popup] {
        PlayMenuSound(core::MenuSoundIndex::BACK);
        popup->Pop();
    });
}

// Lays out the parts for every kind of reward at once and leaves the choice to SetReward. Texts
// that depend on the message start empty and are filled by Init or SetReward.
void BuildMessage(Node root) {
    auto* popup = root.Add<AdsMessagePopup>();
    popup->_UILayer = framework::eUILayer::Popup;
    Node panel = PopupPanel(root, {1120, 800});
    Node bar = TitleRibbon(panel, "", 640);
    // Relies on TitleRibbon naming its text node "Title". Init later hides that text's parent when
    // there is no real title.
    popup->PopupTitleText = bar.Find("Title").Get<eng::Text>();
    Node text = panel.Child("Content").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Size({-140, 120}).Pos({0, -110});
    popup->ContentText = text.AddText("", 46, pal::TextLight);

    Node area = panel.Child("RewardArea").Stretch(60, 200, 60, 240);
    popup->RewardArea = area.Object();
    Node rays = area.Child("Rays").Size({560, 560});
    rays.Img("rays", eng::Color(1, 0.86f, 0.45f, 0.45f));
    Decor(rays);
    // The position in this list is the numeric value of the RewardType, since SetReward compares
    // the two. The names are also used by the Find calls below, so list, enumeration and lookups
    // have to change together.
    const char* names[7] = {"Gold", "Diamond", "Character", "Custom", "HP", "Damage", "Ki"};
    for (int t = 0; t < 7; ++t) {
        Node v = area.Child(names[t]).Stretch();
        popup->AdsRewardImage[size_t(t)] = v.Object();
        // All kinds start hidden; SetReward turns on the one it needs.
        v.Active(false);
    }
    Node gold = area.Find("Gold");
    Node goldIcon = Picture(gold, "Icon", "reward_gold_0", {-170, 0}, {240, 240});
    popup->IconGold = goldIcon.Get<eng::Image>();
    Node goldAmount = gold.Child("Amount").Pos({-170, -140}).Size({260, 60});
    // Slot 0 belongs to gold and slot 1 to diamonds. SetReward uses these fixed numbers to write
    // the undoubled amount.
    popup->Amount[0] = BoldLabel(goldAmount, "", 44, pal::Gold, 3);
    Node gems = area.Find("Diamond");
    Node gemIcon = Picture(gems, "Icon", "reward_diamond_0", {-170, 0}, {240, 240});
    popup->IconDiamond = gemIcon.Get<eng::Image>();
    Node gemAmount = gems.Child("Amount").Pos({-170, -140}).Size({260, 60});
    popup->Amount[1] = BoldLabel(gemAmount, "", 44, pal::Cyan, 3);
    Node fighter = area.Find("Character");
    Node portrait = fighter.Child("Portrait").Size({260, 340}).Pos({0, 0});
    // Has no amount label: for a fighter the amount passed to SetReward selects who is portrayed.
    popup->CharacterImage = portrait.Add<fighter::FighterPortrait>();
    Picture(area.Find("HP"), "Icon", "booster_hp", {-170, 0}, {220, 220});
    Picture(area.Find("Damage"), "Icon", "booster_dmg", {-170, 0}, {220, 220});
    Picture(area.Find("Ki"), "Icon", "booster_ki", {-170, 0}, {220, 220});
    // The doubled amount beside the picture.
    Node doubled = area.Child("Doubled").Pos({190, 10}).Size({420, 120});
    popup->RewardAmount = BoldLabel(doubled, "", 84, pal::Gold, 5);
    popup->X2 = Badge(area, "x2", {330, 150}).Object();

    const float y = -400 + 110;
    // The decline shows a moment late.
    Node noHolder = panel.Child("NoThanks").Stretch();
    Node no = PopupButton(noHolder, "ButtonNo", "button_grey", "NO THANKS", {-230, y}, {360, 116});
    Node yes = PopupButton(panel, "ButtonYes", "button_green", "GET", {230, y}, {380, 120});
    AddShine(yes);
    popup->Get = yes.Find("Text").Get<eng::Text>();
    popup->ButtonYes = yes.Get<eng::Button>();
    popup->ButtonNo = no.Get<eng::Button>();
    // The button already exists below the holder at this point, so even if OnEnable runs before
    // this assignment, its search of the children has a button to find.
    noHolder.Add<ActiveNoThanksButton>()->ButtonNo = popup->ButtonNo;
    yes.OnClick([popup] { popup->OnYes(); });
    no.OnClick([popup] { popup->OnNo(); });
}

}  // namespace

// ---------------------------------------------------------------- AdsDiamondPopup

eng::Signal<bool>& AdsDiamondPopup::EventOnOfferDone() { return eng::Runtime::Current().Slot<OfferEvents>().diamondDone; }

void AdsDiamondPopup::RegisterTemplate() { eng::ui::RegisterScreen(Identifier, BuildDiamond); }

// Refreshing on each enable picks up a first-time bonus that was used since the popup was last
// shown.
void AdsDiamondPopup::OnEnable() {
    BaseUIMenu::OnEnable();
    UpdateUI();
}

void AdsDiamondPopup::UpdateUI() {
    // No recorded purchase under PurchaseKey means that the bonus is still open. Then the bonus
    // line and the "x3" badge show and the yes button names FirstTimeAmount; afterwards both are
    // hidden and the button names Amount. The large figure in the middle is Amount in either case.
    const bool first = core::GameData::I().GetPurchaseTime(PurchaseKey) <= 0;
    const std::string gem(core::GlobalInfo::IconGem5);
    if (eng::Text* bonus = FirstTimeBonus_Amount.Get()) {
        bonus->Owner().SetActive(first);
        if (first) bonus->SetText(fmt::format("First Time Bonus + {}{}", FirstTimeBonus, gem));
        if (YesButtonText) YesButtonText->SetText(fmt::format("{}{}", first ? FirstTimeAmount : Amount, gem));
        if (X3) X3->SetActive(first);
    }
    if (RewardAmount) RewardAmount->SetText(fmt::format("{}{}", Amount, gem));
}

void AdsDiamondPopup::OnYes() {
    PlayMenuSound(core::MenuSoundIndex::CLICK);
    services::AdsManager* ads = Ads();
    if (!ads->IsRewardAvailable(UIIdentifier())) {
        NoRewardAds();
        return;
    }
    // The video outlasts this call and the popup may be gone when it ends. The callback therefore
    // holds a reference that it checks, and ignores the result if the popup no longer exists.
    eng::Ref<AdsDiamondPopup> self(this);
    ads->ShowRewardVideo(
        [self](bool ok) {
            if (AdsDiamondPopup* popup = self.Get()) popup->OnVideoResult(ok);
        },
        UIIdentifier(), "DIAMOND");
}

// Runs for completed and for failed or aborted videos. Only a watched one pays, but both outcomes
// are announced and close the popup.
void AdsDiamondPopup::OnVideoResult(bool watched) {
    core::GameData& profile = core::GameData::I();
    if (watched) {
        // Read before PurchasePackage is called with the same key below. Asking afterwards could
        // miss the first time and pay Amount in place of FirstTimeAmount.
        const bool first = profile.GetPurchaseTime(PurchaseKey) <= 0;
        profile.ClaimReward(RewardType::DIAMOND, first ? FirstTimeAmount : Amount, "shop_ads", UIIdentifier(), true, nullptr);
        if (first) {
            profile.PurchasePackage(PurchaseKey);
            // The daily task event is sent only once the main menu has been visited.
            if (MainMenu::HasVisitMainMenu()) MainMenu::EventUpdatePoupDailyTask().Emit();
        }
        core::GameData::EventOnFirework().Emit();
    }
    // Sent before the popup is closed, so listeners run while it is still open. The value tells
    // them whether the video was watched.
    EventOnOfferDone().Emit(watched);
    framework::CanvasManager::PopSelf(this);
    UpdateUI();
}

// Does the same as the NO THANKS button: back sound, then close. No result is emitted from here,
// since no video was started.
void AdsDiamondPopup::HandleSafeChoice() {
    PlayMenuSound(core::MenuSoundIndex::BACK);
    Pop();
}

// ---------------------------------------------------------------- AdsGiftPopup

void AdsGiftPopup::RegisterTemplate() { eng::ui::RegisterScreen(Identifier, BuildGift); }

// The amounts are written once here because they do not depend on what has been claimed; UpdateUI
// handles everything that does.
void AdsGiftPopup::Init(const framework::UIParams& params) {
    BaseUIMenu::Init(params);
    for (int i = 0; i < kGiftCount; ++i) {
        const core::RewardData& r = RewardConfig[size_t(i)];
        // Chooses the inline icon by type, so 100 gold reads "100 <sprite=4>" and 5 diamonds "5
        // <sprite=5>". Other types show the number alone.
        const char* tag = r.Type() == RewardType::DIAMOND ? " <sprite=5>" : r.Type() == RewardType::GOLD ? " <sprite=4>" : "";
        if (eng::Text* t = RewardAmountText[size_t(i)].Get()) t->SetText(fmt::format("{}{}", r.CurrentAmount(), tag));
        if (eng::Text* t = Amount[size_t(i)].Get()) t->SetText(std::to_string(r.CurrentAmount()));
    }
    UpdateUI();
}

void AdsGiftPopup::OnEnable() {
    BaseUIMenu::OnEnable();
    // A repeated enable must not connect twice: the second connection would overwrite
    // mRewardConnection and the first could no longer be disconnected.
    if (mListening) return;
    mListening = true;
    eng::Ref<AdsGiftPopup> self(this);
    // The signal's value is ignored, as UpdateUI reads the whole state again anyway.
    mRewardConnection = services::AdsManager::EventOnRewardAdsChanged().Connect([self](bool) {
        if (AdsGiftPopup* popup = self.Get()) popup->UpdateUI();
    });
}

void AdsGiftPopup::OnDisable() {
    // Disconnects only while an engine is running. During shutdown there may be none left, and
    // then just the flag is cleared.
    if (mListening && eng::Runtime::CurrentOrNull()) services::AdsManager::EventOnRewardAdsChanged().Disconnect(mRewardConnection);
    mListening = false;
    BaseUIMenu::OnDisable();
}

void AdsGiftPopup::Pop() { BaseUIMenu::Pop(); }

void AdsGiftPopup::HandleSafeChoice() {
    PlayMenuSound(core::MenuSoundIndex::BACK);
    Pop();
}

// The number of claimed gifts is also the index of the next one. With 1 claimed, gift 0 reads
// CLAIMED, gift 1 shows its reward and a live button, and gift 2 reads LOCK. Once all are claimed,
// no card is live.
void AdsGiftPopup::UpdateUI() {
    core::GameData& profile = core::GameData::I();
    const services::GameRemoteConfig* remote = services::GameRemoteConfig::I();
    // Without a remote configuration, or with its AdsGift off, the line with today's remaining
    // rounds is hidden. OnVideoResult takes that line's visibility as its condition for starting a
    // new round.
    const bool limited = remote && remote->AdsGift;
    if (eng::Text* limit = LimitRewardTime.Get()) {
        limit->Owner().SetActive(limited);
        if (limited) limit->SetText(fmt::format("Today's left : {}", profile.GetTimeToRewardADSGift()));
    }
    const int claimed = profile.GetAdsGiftClaimed();
    for (int i = 0; i < kGiftCount; ++i) {
        const bool claimable = i == claimed;
        SetButtonLive(UseButton[size_t(i)], claimable);
        if (eng::Text* t = RewardAmountText[size_t(i)].Get())
            if (eng::Transform* holder = t->GetTransform().Parent()) holder->Object().SetActive(claimable);
        if (eng::Text* status = StatusText[size_t(i)].Get()) {
            if (eng::Transform* holder = status->GetTransform().Parent()) holder->Object().SetActive(!claimable);
            status->SetText(i < claimed ? "CLAIMED" : "LOCK");
        }
    }
}

void AdsGiftPopup::OnUse(int gift) {
    PlayMenuSound(core::MenuSoundIndex::CLICK);
    services::AdsManager* ads = Ads();
    if (!ads->IsRewardAvailable(UIIdentifier())) {
        NoRewardAds();
        return;
    }
    const int claimed = core::GameData::I().GetAdsGiftClaimed();
    // Only the next gift in order may start a video. The upper bound also protects the lookup in
    // RewardConfig below when everything has been claimed.
    if (gift != claimed || claimed >= kGiftCount) return;
    eng::Ref<AdsGiftPopup> self(this);
    // The index is captured now, so the payout matches the gift the player chose even if the
    // counter changes while the video plays.
    ads->ShowRewardVideo(
        [self, claimed](bool ok) {
            if (AdsGiftPopup* popup = self.Get()) popup->OnVideoResult(claimed, ok);
        },
        UIIdentifier(), std::string(core::EnumName(RewardConfig[size_t(claimed)].Type())));
}

// Pays the gift, then moves the counter on, and may open a new round. An unwatched video or an
// index out of range changes nothing and only refreshes the cards.
void AdsGiftPopup::OnVideoResult(int gift, bool watched) {
    core::GameData& profile = core::GameData::I();
    if (watched && gift >= 0 && gift < kGiftCount) {
        const core::RewardData& r = RewardConfig[size_t(gift)];
        profile.ClaimReward(r.Type(), r.CurrentAmount(), "adsgift", UIIdentifier(), true, nullptr);
        profile.ClaimOneAdsGift();
        core::GameData::EventOnFirework().Emit();
        // True only when the label exists and is really visible, which is why the text can be set
        // below without another check.
        const bool limitShown = LimitRewardTime && LimitRewardTime->Owner().ActiveInHierarchy();
        const int claimed = profile.GetAdsGiftClaimed();
        // Holds when a round has just been completed: with three gifts, the third claim makes the
        // counter 3 and 3 % 3 is 0. If the profile still allows a round, the claims are reset, one
        // round is used up, and UpdateUI then shows the first gift as claimable again.
        if (limitShown && claimed > 0 && claimed % kGiftCount == 0 && profile.CanClaimTimeAdsGift()) {
            profile.ResetClaimADSGift();
            profile.UseTimeToRewardADSGift(1);
            LimitRewardTime->SetText(fmt::format("Today's left : {}", profile.GetTimeToRewardADSGift()));
        }
    }
    UpdateUI();
}

// ---------------------------------------------------------------- AdsMessagePopup

int AdsMessagePopup::GoldTier(int32_t amount) { return amount <= 10 ? 0 : amount <= 20 ? 1 : amount <= 50 ? 2 : 3; }
// The bounds are inclusive: 5 is tier 0, 6 and 15 are tier 1, 50 is tier 2 and 51 is tier 3. The
// tier becomes the ending of the sprite name.
int AdsMessagePopup::DiamondTier(int32_t amount) { return amount <= 5 ? 0 : amount <= 15 ? 1 : amount <= 50 ? 2 : 3; }

void AdsMessagePopup::RegisterTemplate() { eng::ui::RegisterScreen(Identifier, BuildMessage); }

// Expects title, text, no action and yes action, in that order. Too few are logged, but setup goes
// on.
void AdsMessagePopup::Init(const framework::UIParams& params) {
    BaseUIMenu::Init(params);
    mNoCallback = mYesCallback = nullptr;
    if (params.size() < 4) eng::Log::Error("[AdsMessagePopup] Not enough params");
    const std::string title = framework::UIParam<std::string>(params, 0);
    if (PopupTitleText) {
        PopupTitleText->SetText(title);
        // A title of one character or none hides the whole ribbon, so a single blank works as "no
        // title".
        if (eng::Transform* bar = PopupTitleText->GetTransform().Parent()) bar->Object().SetActive(title.size() > 1);
    }
    if (ContentText) ContentText->SetText(framework::UIParam<std::string>(params, 1));
    mNoCallback = framework::UIParam<Action>(params, 2);
    mYesCallback = framework::UIParam<Action>(params, 3);
    // A plain message shows no reward. SetReward turns the area on again, so it has to be called
    // after Init.
    if (RewardArea) RewardArea->SetActive(false);
}

// For a CHARACTER reward, amount is passed on as the fighter to portray and is not a quantity. For
// the others it is the single amount, shown doubled in the large label.
void AdsMessagePopup::SetReward(RewardType type, int32_t amount) {
    if (RewardArea) RewardArea->SetActive(true);
    // Compares the list position with the type's number, so at most one picture is on and the one
    // from an earlier call is switched off.
    for (size_t i = 0; i < AdsRewardImage.size(); ++i)
        if (AdsRewardImage[i]) AdsRewardImage[i]->SetActive(int(i) == int(type));
    // Not offered here: the area turned on above is hidden again and the remaining labels keep
    // their state.
    if (type == RewardType::CUSTOM) {
        eng::Log::Error("Not support");
        if (RewardArea) RewardArea->SetActive(false);
        return;
    }
    const bool fighterReward = type == RewardType::CHARACTER;
    if (fighterReward && CharacterImage) CharacterImage->SetFighter(amount, fighter::FighterPortrait::Framing::Full);
    if (Get) {
        Get->SetText(fighterReward ? "CLAIM" : "GET");
        Get->fontSize = fighterReward ? 85.0f : 35.0f;
    }
    if (X2) X2->SetActive(!fighterReward);
    // A reward of 50 diamonds reads 100 with the gem icon here, while the label under the picture
    // keeps 50. A fighter cannot be doubled, so its text is emptied and the "x2" badge is hidden.
    if (RewardAmount) {
        if (type == RewardType::DIAMOND) RewardAmount->SetText(fmt::format("{}{}", 2 * amount, core::GlobalInfo::IconGem5));
        else if (fighterReward) RewardAmount->SetText("");
        else RewardAmount->SetText(fmt::format("{}{}", 2 * amount, core::GlobalInfo::IconCoin4));
    }
    EnsureMenuArt();
    // The undoubled amount picks the picture: 20 gold is tier 1 and gives "reward_gold_1".
    if (type == RewardType::GOLD) {
        if (IconGold) IconGold->SetSprite("reward_gold_" + std::to_string(GoldTier(amount)));
        if (Amount[0]) Amount[0]->SetText(std::to_string(amount));
    } else if (type == RewardType::DIAMOND) {
        if (IconDiamond) IconDiamond->SetSprite("reward_diamond_" + std::to_string(DiamondTier(amount)));
        if (Amount[1]) Amount[1]->SetText(std::to_string(amount));
    }
}

void AdsMessagePopup::OnNo() {
    PlayMenuSound(core::MenuSoundIndex::BACK);
    // Works on a copy, so an action that sets up this popup again through Init does not replace
    // the function while it is running. The popup closes after the action has returned.
    Action no = mNoCallback;
    if (no) no();
    Pop();
}

void AdsMessagePopup::OnYes() {
    PlayMenuSound(core::MenuSoundIndex::CLICK);
    StartRoutine(CRYes());
}

// Waits one frame after the click before acting. The yes action is read after the wait, so it is
// the one set at that moment, and it runs before the popup closes.
eng::Routine AdsMessagePopup::CRYes() {
    co_await eng::NextFrame{};
    Action yes = mYesCallback;
    if (yes) yes();
    Pop();
}

// Leaving this way counts as declining, so the no action runs here as well.
void AdsMessagePopup::HandleSafeChoice() { OnNo(); }

// ---------------------------------------------------------------- ActiveNoThanksButton

void ActiveNoThanksButton::OnEnable() {
    // Uses a button from the children when none was assigned.
    if (!ButtonNo) ButtonNo = Owner().GetInChildren<eng::Button>(true);
    // A button on this very object is left visible: hiding it would switch off the object that has
    // to run the routine.
    if (!ButtonNo || &ButtonNo->Owner() == &Owner()) return;
    ButtonNo->Owner().SetActive(false);
    StartRoutine(CRShowLater());
}

// The button is checked again because it may have been removed during the wait.
eng::Routine ActiveNoThanksButton::CRShowLater() {
    co_await eng::WaitSeconds{kDelay};
    if (ButtonNo) ButtonNo->Owner().SetActive(true);
}

}  // namespace menus
