/*
 * Shows a row of daily gifts and lets the player claim the current one, either plainly or
 * multiplied by watching a video. Init and the daily reward event both lead to UpdateUI, which
 * redraws each day, caches the current gift and picks the buttons that fit it. Claims go through
 * DailyTaskManager, which is asked again before each one whether a reward is still open. mOpening
 * counts the openings, so that a delayed button or a late video result can tell whether it still
 * belongs to the popup on screen.
 */
#include "menus/DailyGiftPopup.h"

#include <fmt/format.h>

#include "core/ConfigDailyReward.h"
#include "core/DailyTaskManager.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GlobalInfo.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuilder.h"
#include "fighter/FighterPortrait.h"
#include "framework/CanvasManager.h"
#include "framework/GameTheme.h"
#include "framework/NotificationEffect.h"
#include "menus/CasinoArt.h"
#include "menus/MainMenu.h"
#include "menus/MenuArt.h"
#include "menus/PopupLook.h"
#include "services/AdsManager.h"

namespace menus {

namespace {

using core::RewardType;
using eng::ui::Node;
namespace pal = framework::palette;

// The title, the button row and the close button are placed from this size; the button row, for
// example, sits at -860 / 2 + 130 = -300.
constexpr eng::Vec2 kPanel{1560, 860};

// Limits the tier to the icons that exist: with three icons, tier 3 uses the last one. An empty
// list gives null.
eng::Sprite* Tier(const std::vector<eng::Ref<eng::Sprite>>& icons, int tier) {
    if (icons.empty()) return nullptr;
    return icons[size_t(std::clamp(tier, 0, int(icons.size()) - 1))].Get();
}

// The upper bounds are inclusive: 20 gold is tier 0, 21 is tier 1, 80 is tier 2 and 81 is tier 3.
int GoldTier(int32_t n) { return n <= 20 ? 0 : n <= 40 ? 1 : n <= 80 ? 2 : 3; }
// Works like GoldTier with lower bounds: 10 gems are tier 0, 11 are tier 1 and 41 are tier 3.
int DiamondTier(int32_t n) { return n <= 10 ? 0 : n <= 20 ? 1 : n <= 40 ? 2 : 3; }

// Boosters share one count label and are written as "x5" rather than as an amount with a currency
// icon.
bool IsBooster(RewardType t) {
    return t == RewardType::HPBOOST || t == RewardType::DMGBOOST || t == RewardType::KIBOOST;
}

// Builds a hidden picture for each supported reward type up front, so UpdateUI can turn a card
// into any of them by switching nodes. The day is zero-based here, while the node name counts from
// 1.
DailyGiftItem* BuildDay(const Node& row, int day, eng::Vec2 pos, eng::Vec2 size) {
    Node card = row.Child("Day" + std::to_string(day + 1)).Pos(pos).Size(size);
    auto* item = card.Add<DailyGiftItem>();
    // The last day gets a purple tint to set it apart from the others.
    card.Panel("panel_light", day == DailyGiftPopup::kDays - 1 ? eng::Color(0.85f, 0.6f, 1, 1) : eng::Color::White());
    // Negative insets push the frame 10 units beyond the card on each side, so it shows as an
    // outline around the current day.
    Node active = card.Child("Active").Stretch(-10, -10, -10, -10);
    active.Img("wheel_tile_line", pal::Gold);
    if (auto* img = active.Get<eng::Image>()) img->type = eng::ImageType::Sliced;
    item->ActiveBackground = active.Get<eng::Image>();
    Node caption = card.Child("Caption").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -10}).Size({0, 50});
    item->ClaimText.push_back(BoldLabel(caption, "", 34, pal::TextLight, 3));

    // Stores the node in the slot given by the enum value. UpdateUI looks it up with the same
    // value, so the array must have room for each type passed here.
    auto visual = [&](RewardType t, const char* name) {
        Node v = card.Child(name).Stretch(0, 0, 0, 60).Active(false);
        item->RewardType[size_t(t)] = v.Object();
        return v;
    };
    auto amount = [&](const Node& v, eng::Color c) {
        Node a = v.Child("Amount").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Pos({0, 12}).Size({0, 56});
        eng::Text* t = BoldLabel(a, "", 40, c, 3);
        t->wrap = false;
        return t;
    };
    // Slot 0 of RewardImage and RewardAmount is gold and slot 1 is gems; UpdateUI relies on the
    // same numbers.
    Node gold = visual(RewardType::GOLD, "Gold");
    gold.Child("Icon").Pos({0, 24}).Size({size.x - 40, size.x - 40}).Img("gold_pile_0", eng::Color::White(), true);
    item->RewardImage[0] = gold.Find("Icon").Get<eng::Image>();
    item->RewardAmount[0] = amount(gold, pal::Gold);
    Node gems = visual(RewardType::DIAMOND, "Diamond");
    gems.Child("Icon").Pos({0, 24}).Size({size.x - 40, size.x - 40}).Img("diamond_pile_0", eng::Color::White(), true);
    item->RewardImage[1] = gems.Find("Icon").Get<eng::Image>();
    item->RewardAmount[1] = amount(gems, pal::Cyan);
    Node fighter = visual(RewardType::CHARACTER, "Character");
    item->FighterRewardImage = fighter.Child("Portrait").Stretch(6, 6, 6, 0).Add<fighter::FighterPortrait>();
    // The sprite name doubles as the node name, so the names must differ within a card.
    const std::pair<RewardType, const char*> boosters[3] = {
        {RewardType::HPBOOST, "booster_hp"}, {RewardType::DMGBOOST, "booster_dmg"}, {RewardType::KIBOOST, "booster_ki"}};
    for (auto [type, sprite] : boosters) {
        Node b = visual(type, sprite);
        b.Child("Icon").Pos({0, 24}).Size({size.x - 60, size.x - 60}).Img(sprite, eng::Color::White(), true);
    }
    // One count label shared by the booster days, above their badge.
    Node boosterCount = card.Child("BoosterAmount").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Pos({0, 12}).Size({0, 56});
    item->BoosterAmount = BoldLabel(boosterCount, "", 40, pal::TextLight, 3);

    // CheckIcon refers to this whole overlay, so showing it both dims the card and puts the tick
    // on it.
    Node taken = card.Child("Taken").Stretch().Active(false);
    taken.Img("white", eng::Color(0.02f, 0.03f, 0.12f, 0.55f));
    taken.Child("Check").Size({110, 110}).Img("wheel_check");
    item->CheckIcon = taken.Object();
    Node notice = card.Child("Notice").Anchors({1, 1}).Pos({-16, -16}).Size({54, 54});
    notice.Img("circle", pal::Red);
    BoldLabel(notice.Child("Mark").Stretch(), "!", 38, pal::TextLight, 2);
    notice.Add<framework::NotificationEffect>();
    notice.Active(false);
    item->Notice = notice.Object();
    // The cards are display only, so their images should not catch pointer input. This has to come
    // last, because images added afterwards would keep their own setting.
    for (eng::Image* img : card.Object()->GetAllInChildren<eng::Image>(true)) img->raycastTarget = false;
    return item;
}

void Build(Node root) {
    EnsureMenuArt();
    EnsureCasinoArt();
    auto* popup = root.Add<DailyGiftPopup>();
    popup->_UILayer = framework::eUILayer::Popup;
    Node panel = PopupPanel(root, kPanel);
    TitleRibbon(panel, "DAILY GIFTS", 640);
    Node sub = panel.Child("Subtitle").Pos({0, kPanel.y / 2 - 150}).Size({1200, 56});
    BoldLabel(sub, "Come back every day for a bigger gift!", 36, pal::TextDim, 2);

    Node row = panel.Child("Days").Pos({0, 40}).Size({1440, 320});
    const eng::Vec2 card{186, 300};
    // Cards 186 wide at steps of 204 leave gaps of 18. The first centre is -612 and a seventh
    // would be at 612, so the row is centred for seven days.
    for (int i = 0; i < DailyGiftPopup::kDays; ++i)
        popup->DailyGift.push_back(BuildDay(row, i, {-612 + 204.0f * float(i), 0}, card));

    const float y = -kPanel.y / 2 + 130;
    // UpdateUI moves this button to the middle when no video can be offered. The fighter button
    // shares the same height because it never appears together with the other two.
    Node plain = PopupButton(panel, "ButtonClaim", "button_green", "CLAIM", {-250, y}, {340, 124});
    popup->ButtonClaim = plain.Get<eng::Button>();
    Node ads = PopupButton(panel, "ButtonClaimAds", "button_orange", "", {230, y}, {440, 124});
    AddShine(ads);
    popup->ButtonClaimAds = ads.Get<eng::Button>();
    // The large left inset leaves room for the x3 badge.
    Node amount = ads.Child("Amount").Stretch(110, 0, 20, 0);
    popup->Amount = BoldLabel(amount, "", 46, pal::TextLight, 3);
    Node x3 = ads.Child("X3").Anchors({0, 0.5f}).Pos({70, 0}).Size({104, 84});
    x3.Img("pill", pal::Red);
    BoldLabel(x3.Child("Text").Stretch(), "x3", 46, pal::TextLight, 3);
    popup->X3 = x3.Object();
    Node fighter = PopupButton(panel, "ClaimCharButton", "button_green", "CLAIM FIGHTER", {0, y}, {480, 124});
    AddShine(fighter);
    popup->ClaimCharButton = fighter.Get<eng::Button>();
    Node close = PopupButton(panel, "BackButton", "button_blue", "X", {kPanel.x / 2 - 40, kPanel.y / 2 - 40}, {100, 100});
    popup->BackButton = close.Get<eng::Button>();
}

}  // namespace

void DailyGiftPopup::RegisterTemplate() { eng::ui::RegisterScreen(Identifier, Build); }

void DailyGiftPopup::OnAwake() {
    BaseUIMenu::OnAwake();
    if (core::GlobalInfo::IsInstanceValid()) mConfig = core::GlobalInfo::I()->GetConfigDailyReward();
    if (ButtonClaim) ButtonClaim->OnClick.Connect([this] { OnClaim(); });
    if (ClaimCharButton) ClaimCharButton->OnClick.Connect([this] { OnClaim(); });
    if (ButtonClaimAds) ButtonClaimAds->OnClick.Connect([this] { ShowAdsTripleReward(); });
    if (BackButton) BackButton->OnClick.Connect([this] {
        // Leaving is blocked while a video result is pending. HandleSafeChoice presses this same
        // button, so it is held back too.
        if (mWaitingVideo) return;
        PlayMenuSound(core::MenuSoundIndex::BACK);
        Close();
    });
}

void DailyGiftPopup::OnEnable() {
    BaseUIMenu::OnEnable();
    // Only one connection handle is stored, so connecting twice would leave a listener that
    // OnDisable could not remove.
    if (!mConnected) {
        mConnected = true;
        mConnection = core::DailyTaskManager::EventDailyRewardUpdated().Connect([this] { UpdateUI(); });
    }
    core::GameManager::SetIsRewardPopup(false);
}

// The listener captures this, so it must not stay connected while the popup is disabled. The
// pending reveal of the plain button is stopped for the same reason.
void DailyGiftPopup::OnDisable() {
    if (mConnected) {
        core::DailyTaskManager::EventDailyRewardUpdated().Disconnect(mConnection);
        mConnected = false;
    }
    StopRoutine(mPlainClaim);
    BaseUIMenu::OnDisable();
}

// The new count makes waits and video callbacks from an earlier opening recognisable as old.
// Clearing mWaitingVideo keeps an unfinished video from that opening from locking the buttons now.
void DailyGiftPopup::Init(const framework::UIParams& params) {
    BaseUIMenu::Init(params);
    ++mOpening;
    mWaitingVideo = false;
    UpdateUI();
}

void DailyGiftPopup::HandleSafeChoice() {
    if (BackButton) BackButton->Press();
}

void DailyGiftPopup::Close() { framework::CanvasManager::PopSelf(this); }

// Safe to call repeatedly: each pass sets the full state of the cards and buttons from the config
// and the current claim count.
void DailyGiftPopup::UpdateUI() {
    // Tries again in case GlobalInfo did not exist yet when OnAwake ran.
    if (!mConfig && core::GlobalInfo::IsInstanceValid()) mConfig = core::GlobalInfo::I()->GetConfigDailyReward();
    core::DailyTaskManager* daily = core::DailyTaskManager::I();
    core::GameData& profile = core::GameData::I();
    core::GlobalInfo* info = core::GlobalInfo::IsInstanceValid() ? core::GlobalInfo::I() : nullptr;
    // The number of claimed days is also the zero-based index of the current one. With k = 2, days
    // 1 and 2 are ticked and day 3 is highlighted.
    const int k = daily->GetDailyRewardClaimedTime();
    const bool hasReward = daily->HasDailyReward();
    const size_t n = mConfig ? mConfig->OriginReward.size() : 0;
    // Stays empty when there is no config or when k is past the last gift, and the claim buttons
    // are then hidden further down.
    mCacheCurrentReward.reset();
    for (size_t i = 0; i < DailyGift.size(); ++i) {
        DailyGiftItem* item = DailyGift[i].Get();
        if (!item) continue;
        item->Owner().SetActive(i < n);
        if (i >= n) continue;
        // A copy, because the gift may be replaced for display without touching the config.
        core::RewardData gift = mConfig->OriginReward[i];
        // A fighter the player already owns is swapped for that day's alternative, if there is
        // one. Days already claimed keep the original, or their picture would change once the
        // fighter is owned.
        if (int(i) >= k && gift.Type() == RewardType::CHARACTER && profile.IsUnlockedFighter(gift.OriginAmount()) &&
            i < mConfig->AlternativeReward.size())
            gift = mConfig->AlternativeReward[i];
        // The card may have shown another type before, for example a fighter since replaced by its
        // alternative, so all pictures are hidden before one is shown.
        for (auto& v : item->RewardType)
            if (v) v->SetActive(false);
        if (size_t(gift.Type()) < item->RewardType.size())
            if (eng::SceneObject* v = item->RewardType[size_t(gift.Type())].Get()) v->SetActive(true);
        const int32_t amount = gift.CurrentAmount();
        // This label sits outside the per-type nodes, so hiding those does not clear an old
        // booster count.
        if (item->BoosterAmount) item->BoosterAmount->SetText("");
        switch (gift.Type()) {
            case RewardType::CHARACTER:
                if (item->FighterRewardImage) item->FighterRewardImage->SetFighter(amount, fighter::FighterPortrait::Framing::Full);
                break;
            case RewardType::DIAMOND:
                // 41 gems give tier 3. Without GlobalInfo the picture set by BuildDay remains and
                // only the number is updated.
                if (item->RewardImage[1] && info) item->RewardImage[1]->SetSprite(Tier(info->IconRewardDiamond, DiamondTier(amount)));
                if (item->RewardAmount[1]) item->RewardAmount[1]->SetText(std::to_string(amount));
                break;
            case RewardType::GOLD:
                if (item->RewardImage[0] && info) item->RewardImage[0]->SetSprite(Tier(info->IconRewardGold, GoldTier(amount)));
                if (item->RewardAmount[0]) item->RewardAmount[0]->SetText(std::to_string(amount));
                break;
            default:
                // Booster days show their badge and count; anything else has no picture.
                if (IsBooster(gift.Type())) {
                    if (item->BoosterAmount) item->BoosterAmount->SetText(fmt::format("x{}", amount));
                } else {
                    eng::Log::Error("DailyGiftPopup UNKNOW REWARD TYPE");
                }
                break;
        }
        // Cached after the swap above, so the buttons offer the same gift that the card shows.
        if (int(i) == k) mCacheCurrentReward = gift;
        if (item->CheckIcon) item->CheckIcon->SetActive(int(i) < k);
        if (item->ActiveBackground) item->ActiveBackground->Owner().SetActive(int(i) == k);
        // The highlight marks the current day even when nothing can be claimed yet; the notice
        // also needs an open reward.
        if (item->Notice) item->Notice->SetActive(int(i) == k && hasReward);
        for (auto& t : item->ClaimText)
            if (t) t->SetText(fmt::format("DAY {0}", i + 1));
    }

    // Any refresh cancels a pending reveal and hides the plain button again, so the delay starts
    // over below.
    StopRoutine(mPlainClaim);
    if (ButtonClaim) ButtonClaim->Owner().SetActive(false);
    if (!hasReward || !mCacheCurrentReward) {
        if (ButtonClaimAds) ButtonClaimAds->Owner().SetActive(false);
        if (ClaimCharButton) ClaimCharButton->Owner().SetActive(false);
        return;
    }
    const core::RewardData& today = *mCacheCurrentReward;
    const bool fighterGift = today.Type() == RewardType::CHARACTER;
    const bool adverts = AdvertsPossible();
    if (X3) X3->SetActive(!fighterGift);
    if (ClaimCharButton) ClaimCharButton->Owner().SetActive(fighterGift);
    if (ButtonClaimAds) ButtonClaimAds->Owner().SetActive(!fighterGift && adverts);
    if (Amount) {
        // Widened before multiplying, since 800000000 times 3 would not fit in 32 bits.
        const int64_t tripled = int64_t(today.CurrentAmount()) * core::GlobalInfo::ADSTripleReward;
        if (IsBooster(today.Type())) Amount->SetText(fmt::format("x{}", tripled));
        else
            Amount->SetText(fmt::format("{}{}", tripled,
                                        today.Type() == RewardType::DIAMOND ? core::GlobalInfo::IconGem5 : core::GlobalInfo::IconCoin4));
    }
    // Beside the video offer, or alone in the middle where no video can be offered.
    if (ButtonClaim)
        if (auto* rt = eng::RectTransform::Of(ButtonClaim->Owner())) rt->SetAnchoredPosition({adverts ? -250.0f : 0.0f, rt->AnchoredPosition().y});
    // A fighter has its own claim button and is never multiplied. For other gifts the plain claim
    // appears at once without adverts, or after a delay that first leaves the video offer on its
    // own.
    if (!fighterGift) {
        if (adverts) mPlainClaim = StartRoutine(CRShowPlainClaim(mOpening));
        else if (ButtonClaim) ButtonClaim->Owner().SetActive(true);
    }
}

// The opening number is passed by value, so it keeps the count from the start of the wait. The
// reward is checked again afterwards, as it may have been claimed in the meantime.
eng::Routine DailyGiftPopup::CRShowPlainClaim(uint64_t opening) {
    co_await eng::WaitRealSeconds{kPlainClaimDelay};
    // Only for the opening that started the wait.
    if (opening == mOpening && ButtonClaim && core::DailyTaskManager::I()->HasDailyReward()) ButtonClaim->Owner().SetActive(true);
}

// Serves both the plain and the fighter button, with a factor of 1. A second click after the claim
// stops at the HasDailyReward check.
void DailyGiftPopup::OnClaim() {
    if (mWaitingVideo || !core::DailyTaskManager::I()->HasDailyReward()) return;
    PlayMenuSound(core::MenuSoundIndex::CLICK);
    core::DailyTaskManager::I()->ClaimDailyReward(1);
    // The main menu is only told to refresh if it has been visited.
    if (MainMenu::HasVisitMainMenu()) MainMenu::EventUpdatePoupDailyTask().Emit();
    Close();
}

void DailyGiftPopup::ShowAdsTripleReward() {
    // The cached gift is required because its type goes into the string passed along with the
    // video request.
    if (mWaitingVideo || !mCacheCurrentReward || !core::DailyTaskManager::I()->HasDailyReward()) return;
    PlayMenuSound(core::MenuSoundIndex::CLICK);
    services::AdsManager* ads = services::AdsManager::I();
    // Availability can change after the button was drawn, so it is checked at the click. The popup
    // then stays open and the reward unclaimed.
    if (!ads->IsRewardAvailable(Identifier, "", false)) {
        ShowNoRewardAds();
        return;
    }
    // The popup may be closed or opened again before the video ends, so the callback keeps a Ref
    // and the opening number instead of relying on this.
    eng::Ref<DailyGiftPopup> self(this);
    const uint64_t opening = mOpening;
    // Takes the return value, so if the video does not start the flag stays false and the buttons
    // keep working.
    mWaitingVideo = ads->ShowRewardVideo(
        [self, opening](bool watched) {
            core::DailyTaskManager* daily = core::DailyTaskManager::I();
            DailyGiftPopup* popup = self.Get();
            if (popup) popup->mWaitingVideo = false;
            // Prevents a second grant if the reward was claimed by another route while the video
            // played. The claim itself does not need the popup to exist.
            if (!daily->HasDailyReward()) return;
            // A video that was not watched to the end still gives the normal amount, so the player
            // does not lose the day's gift.
            daily->ClaimDailyReward(watched ? core::GlobalInfo::ADSTripleReward : 1);
            if (watched) {
                if (MainMenu::HasVisitMainMenu()) MainMenu::EventUpdatePoupDailyTask().Emit();
                core::GameData::EventOnFirework().Emit();
            }
            if (popup && popup->mOpening == opening) popup->Close();
        },
        Identifier, "x2_" + core::EnumName(mCacheCurrentReward->Type()), "", false);
}

}  // namespace menus
