/*
 * Draws one card per mission and repaints those cards from the daily-task manager, which alone
 * holds progress and claims. Build lays out the template, OnAwake makes the cards from the mission
 * table, and UpdateUI refreshes them from Init and on the manager's update event while the popup
 * is enabled. A press on a card goes to Claim, which pays at once or opens an offer; the offer's
 * answers, the video's result and the message after a failed video lead back to the manager's
 * claim with a multiplier. The badge component listens to the same event on its own, with no link
 * to the popup.
 */
#include "menus/DailyTaskPopup.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/ConfigDailyMission.h"
#include "core/ConfigDataManager.h"
#include "core/DailyTaskManager.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GlobalInfo.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuilder.h"
#include "framework/CanvasManager.h"
#include "framework/GameTheme.h"
#include "framework/NotificationEffect.h"
#include "menus/MenuArt.h"
#include "menus/MessagePopup.h"
#include "menus/PopupLook.h"
#include "services/AdsManager.h"

namespace menus {

namespace {

using core::RewardType;
using eng::ui::Node;
namespace pal = framework::palette;

constexpr eng::Vec2 kPanel{1400, 900};
// Height of the top row. Lower rows step down by kRowHeight, so with 250 and 128 they stand at
// 250, 122, -6 and so on.
constexpr float kListTop = 250;

// Null both when the table is absent and when the id is unknown, so a caller needs just one check.
const core::ConfigDailyMissionRecord* Mission(int32_t id) {
    core::ConfigDailyMission* table = core::ConfigDataManager::configDailyMission();
    return table ? table->GetRecord(id) : nullptr;
}

// "<sprite=4> 300" for gold, "<sprite=5> 5" for diamonds; boosters say which they are.
std::string PriceCaption(const core::RewardData& reward) {
    const int32_t n = reward.CurrentAmount();
    switch (reward.Type()) {
        case RewardType::GOLD: return fmt::format("{} {}", core::GlobalInfo::IconCoin4, n);
        case RewardType::DIAMOND: return fmt::format("{} {}", core::GlobalInfo::IconGem5, n);
        case RewardType::HPBOOST: return fmt::format("HP BOOST x{}", n);
        case RewardType::DMGBOOST: return fmt::format("POWER BOOST x{}", n);
        case RewardType::KIBOOST: return fmt::format("KI BOOST x{}", n);
        // A type without a case above, CHARACTER among them, shows its bare number.
        default: return std::to_string(n);
    }
}

// Both the template card and the mission cards come from here, so a layout change reaches them
// all. Texts that depend on the mission start empty: OnAwake fills in the description and price,
// UpdateUI the progress.
DailyTaskPopup_Item* BuildItem(const Node& list) {
    // The card is 12 units shorter than the row step, 116 against 128, which leaves the gap
    // between neighbours.
    Node card = list.Child("Task").Pos({0, kListTop}).Size({1280, DailyTaskPopup::kRowHeight - 12});
    auto* item = card.Add<DailyTaskPopup_Item>();
    card.Panel("panel_light");
    Node desc = card.Child("Description").Anchors({0, 0.5f}).Pivot({0, 0.5f}).Pos({36, 20}).Size({640, 50});
    item->TaskDescription = BoldLabel(desc, "", 36, pal::TextLight, 2, eng::TextAlign::MiddleLeft);
    Node track = card.Child("Progress").Anchors({0, 0.5f}).Pivot({0, 0.5f}).Pos({36, -26}).Size({520, 34});
    track.Panel("pill", eng::Color(0.04f, 0.05f, 0.18f, 1));
    Node fill = track.Child("Fill").Stretch(4, 4, 4, 4);
    eng::Image* bar = fill.AddImage("white", pal::Green);
    // A horizontally filled image lets UpdateUI show progress by setting a single fraction from 0
    // to 1, with no resizing.
    bar->type = eng::ImageType::Filled;
    bar->fillMethod = eng::FillMethod::Horizontal;
    item->ProgressBar = bar;
    item->ProgressText = BoldLabel(track.Child("Text").Stretch(), "", 28, pal::TextLight, 2);
    Node price = card.Child("Price").Anchors({1, 0.5f}).Pivot({1, 0.5f}).Pos({-310, 0}).Size({360, 70});
    item->PriceText = BoldLabel(price, "", 40, pal::Gold, 3, eng::TextAlign::MiddleRight);
    item->PriceText->wrap = false;

    // The claimed label and the claim button's holder share the right end of the card; UpdateUI
    // keeps exactly one of them active.
    Node claimed = card.Child("Claimed").Anchors({1, 0.5f}).Pivot({1, 0.5f}).Pos({-40, 0}).Size({240, 80});
    item->ClaimedText = BoldLabel(claimed, "CLAIMED", 38, pal::Green, 3);
    // The claim button sits centred in its own holder (its press-and-grow keeps a centred place).
    Node unclaimed = card.Child("UnClaim").Anchors({1, 0.5f}).Pivot({1, 0.5f}).Pos({-30, 0}).Size({250, 96});
    item->UnClaimObject = unclaimed.Object();
    Node button = PopupButton(unclaimed, "ClaimButton", "button_green", "CLAIM", {0, 0}, {240, 92});
    item->ClaimButton = button.Get<eng::Button>();
    Node notice = button.Child("Notice").Pos({108, 34}).Size({40, 40});
    notice.Img("circle", pal::Red);
    notice.Add<framework::NotificationEffect>();
    item->NotificationImage = notice.Object();
    return item;
}

void Build(Node root) {
    EnsureMenuArt();
    auto* popup = root.Add<DailyTaskPopup>();
    popup->_UILayer = framework::eUILayer::Popup;
    Node panel = PopupPanel(root, kPanel);
    TitleRibbon(panel, "DAILY TASKS", 640);
    Node list = panel.Child("List").Stretch();
    // The template's parent is how the list is found later: OnAwake adds the cards to it and
    // UpdateUI hides it, so the template must stay a direct child of the list.
    popup->DailyTaskItemPrefab = BuildItem(list);

    // Starts hidden. UpdateUI reaches this block as the parent of the refresh button, so that
    // button has to remain its direct child.
    Node done = panel.Child("AllDone").Pos({0, 60}).Size({1200, 300}).Active(false);
    done.Child("Check").Pos({0, 110}).Size({150, 150}).Img("reward_diamond_1", eng::Color::White(), true);
    BoldLabel(done.Child("Text").Pos({0, -30}).Size({1200, 110}), "Every task is done!\nNew tasks come tomorrow.", 44,
              pal::TextLight, 3)->lineSpacing = 1.05f;
    Node refresh = PopupButton(done, "RefreshTasks", "button_orange", "NEW TASKS NOW", {0, -170}, {520, 120});
    AddShine(refresh);
    popup->RefreshTasks = refresh.Get<eng::Button>();
    Node close = PopupButton(panel, "BackButton", "button_blue", "X", {kPanel.x / 2 - 40, kPanel.y / 2 - 40}, {100, 100});
    popup->BackButton = close.Get<eng::Button>();
}

}  // namespace

void DailyTaskPopup::RegisterTemplate() { eng::ui::RegisterScreen(Identifier, Build); }

void DailyTaskPopup::OnAwake() {
    BaseUIMenu::OnAwake();
    DailyTaskPopup_Item* prefab = DailyTaskItemPrefab.Get();
    core::ConfigDailyMission* table = core::ConfigDataManager::configDailyMission();
    if (prefab && table) {
        // One item per mission, made like the template's own item, in table order.
        Node list = Node::Wrap(prefab->Owner().GetTransform().Parent()->Object());
        for (const core::ConfigDailyMissionRecord& row : table->records) {
            DailyTaskPopup_Item* item = BuildItem(list);
            item->Owner().SetName("Task" + std::to_string(row.id));
            item->MissionId = row.id;
            if (item->TaskDescription) item->TaskDescription->SetText(row.desciption);
            if (item->PriceText) item->PriceText->SetText(PriceCaption(row.reward_info));
            // The click handler keeps a copy of the id, so it holds no reference into the table's
            // row.
            const int32_t id = row.id;
            if (item->ClaimButton) item->ClaimButton->OnClick.Connect([this, id] { Claim(id); });
            mItemList.push_back(item);
            // mItemList stays in table order for good; mOrder starts the same and is the one
            // UpdateUI rearranges.
            mOrder.push_back(id);
            item->Owner().GetTransform().SetAsLastSibling();
        }
        // The template is hidden and not destroyed, because UpdateUI still goes through it to
        // reach the list.
        prefab->Owner().SetActive(false);
    }
    if (BackButton) BackButton->OnClick.Connect([this] { Pop(); });
    if (RefreshTasks) RefreshTasks->OnClick.Connect([this] { ShowAdsRefreshTask(); });
}

void DailyTaskPopup::OnEnable() {
    BaseUIMenu::OnEnable();
    core::GameManager::SetIsRewardPopup(false);
    // The flag keeps a repeated enable from connecting twice, which would repaint twice per event
    // and leave one connection that OnDisable no longer knows.
    if (!mConnected) {
        mConnected = true;
        mConnection = core::DailyTaskManager::EventOnDailyMissionUpdated().Connect([this] { UpdateUI(); });
    }
}

void DailyTaskPopup::OnDisable() {
    if (mConnected) {
        core::DailyTaskManager::EventOnDailyMissionUpdated().Disconnect(mConnection);
        mConnected = false;
    }
    BaseUIMenu::OnDisable();
}

void DailyTaskPopup::Init(const framework::UIParams& params) {
    BaseUIMenu::Init(params);
    // Puts the refresh button back to its usable look before the repaint decides whether it is
    // shown at all.
    if (RefreshTasks) {
        RefreshTasks->SetInteractable(true);
        if (auto* img = RefreshTasks->Owner().Get<eng::Image>()) img->grey = false;
    }
    UpdateUI();
}

void DailyTaskPopup::Pop() {
    framework::CanvasManager::PopSelf(this);
    PlayMenuSound(core::MenuSoundIndex::BACK);
}

void DailyTaskPopup::HandleSafeChoice() {
    // Pressing the button, and not calling Pop directly, sends this choice down the same path as a
    // click.
    if (BackButton) BackButton->Press();
}

DailyTaskPopup_Item* DailyTaskPopup::Item(int32_t missionId) const {
    for (const auto& item : mItemList)
        if (item && item->MissionId == missionId) return item.Get();
    return nullptr;
}

// Gives -1 for a mission without a row. The answer follows the current order, so it changes when a
// claimed task sinks.
int DailyTaskPopup::RowOf(int32_t missionId) const {
    auto it = std::find(mOrder.begin(), mOrder.end(), missionId);
    return it == mOrder.end() ? -1 : int(it - mOrder.begin());
}

// Turns mOrder into positions: the fourth entry, row 3, goes to 250 - 3 * 128 = -134. Any change
// to mOrder shows only after this has run.
void DailyTaskPopup::PlaceRows() {
    for (size_t row = 0; row < mOrder.size(); ++row)
        if (DailyTaskPopup_Item* item = Item(mOrder[row]))
            if (auto* rt = eng::RectTransform::Of(item->Owner())) rt->SetAnchoredPosition({0, kListTop - kRowHeight * float(row)});
}

void DailyTaskPopup::UpdateUI() {
    core::DailyTaskManager* daily = core::DailyTaskManager::I();
    core::ConfigDailyMission* table = core::ConfigDataManager::configDailyMission();
    if (!table) return;
    bool allClaimed = true;
    const core::InterfaceMaterial* grey = core::GlobalInfo::IsInstanceValid() ? &core::GlobalInfo::I()->GreyMaterial : nullptr;
    // The loop walks the table and not mOrder, so moving ids inside mOrder on the way is harmless.
    // With missions 1 to 5 and 2 and 4 claimed, the order becomes 1, 3, 4, 5, 2 and then 1, 3, 5,
    // 2, 4; another pass ends with the same order.
    for (size_t i = 0; i < table->records.size(); ++i) {
        const core::ConfigDailyMissionRecord& row = table->records[i];
        DailyTaskPopup_Item* item = Item(row.id);
        if (!item) continue;
        const int32_t progress = daily->GetMissionProgress(row.id);
        // A target of zero or less counts as full and avoids the division. Otherwise 3 of 4 fills
        // 0.75, and progress beyond the target is held at 1.
        if (item->ProgressBar)
            item->ProgressBar->SetFillAmount(row.target > 0 ? eng::Clamp01(float(progress) / float(row.target)) : 1.0f);
        // The count is capped as well: 12 of 10 reads "10/10".
        if (item->ProgressText) item->ProgressText->SetText(fmt::format("{0}/{1}", std::min(progress, row.target), row.target));
        const bool claimed = daily->IsMissionClaimed(row.id);
        if (item->ClaimedText) item->ClaimedText->Owner().SetActive(claimed);
        if (item->UnClaimObject) item->UnClaimObject->SetActive(!claimed);
        const bool claimable = daily->CanClaimMission(row.id);
        if (eng::Button* b = item->ClaimButton.Get()) {
            b->SetInteractable(claimable);
            // The same button may have been greyed on an earlier pass, so a claimable one gets
            // both its grey flag and its colour put back.
            if (auto* img = b->Owner().Get<eng::Image>()) {
                if (claimable) img->grey = false;
                else if (grey) grey->ApplyTo(*img);
                if (claimable) img->color = eng::Color::White();
            }
        }
        if (item->NotificationImage) item->NotificationImage->SetActive(claimable);
        if (i > 0 && claimed) {
            // A claimed task sinks to the bottom; the first task keeps its row.
            mOrder.erase(std::remove(mOrder.begin(), mOrder.end(), row.id), mOrder.end());
            mOrder.push_back(row.id);
            item->Owner().GetTransform().SetAsLastSibling();
        }
        // Stays true until some unclaimed mission is met, so an empty table also counts as all
        // done.
        allClaimed = allClaimed && claimed;
    }
    PlaceRows();
    // The "all done" block follows the claims alone, while its button also needs adverts to be
    // possible; without them the message stands by itself.
    if (RefreshTasks) {
        RefreshTasks->Owner().SetActive(allClaimed && AdvertsPossible());
        if (eng::Transform* done = RefreshTasks->Owner().GetTransform().Parent()) done->Object().SetActive(allClaimed);
    }
    if (DailyTaskItemPrefab)
        if (eng::Transform* list = DailyTaskItemPrefab->Owner().GetTransform().Parent()) list->Object().SetActive(!allClaimed);
}

void DailyTaskPopup::Claim(int32_t missionId) {
    PlayMenuSound(core::MenuSoundIndex::CHOOSE);
    core::DailyTaskManager* daily = core::DailyTaskManager::I();
    const core::ConfigDailyMissionRecord* row = Mission(missionId);
    // The state is asked again at the moment of the click, so a press on a mission that has
    // stopped being claimable pays nothing.
    if (!row || !daily->CanClaimMission(missionId)) return;
    // With no video ready there is nothing to offer, so the single reward is paid without a
    // question; a fighter skips the offer even when a video is ready.
    if (row->reward_info.Type() == RewardType::CHARACTER || !services::AdsManager::I()->IsRewardAvailable("", "", false)) {
        daily->ClaimMisson(missionId, 1);
        return;
    }
    // The answer may come after this popup is gone. The reference then reads as null and accepting
    // still pays the single reward through the manager.
    eng::Ref<DailyTaskPopup> self(this);
    auto decline = [missionId] { core::DailyTaskManager::I()->ClaimMisson(missionId, 1); };
    auto accept = [self, missionId] {
        if (DailyTaskPopup* p = self.Get()) p->ShowAdsDoubleReward(missionId);
        else core::DailyTaskManager::I()->ClaimMisson(missionId, 1);
    };
    // An offer that could not be opened is treated as declined, so the player still gets the plain
    // reward.
    if (!OpenDoubleRewardOffer(row->reward_info.Type(), row->reward_info.CurrentAmount(), decline, accept)) decline();
}

void DailyTaskPopup::ShowAdsDoubleReward(int32_t missionId) {
    services::AdsManager* ads = services::AdsManager::I();
    // Time has passed since Claim looked, so availability is checked again. If the video is gone,
    // the single reward waits until the message has been closed.
    if (!ads->IsRewardAvailable(Identifier, "", false)) {
        StartRoutine(CRAfterMessage(ShowNoRewardAds(), missionId));
        return;
    }
    const core::ConfigDailyMissionRecord* row = Mission(missionId);
    const std::string item = "x2_" + (row ? core::EnumName(row->reward_info.Type()) : std::string("GOLD"));
    // The callback holds only the mission id, so payment does not depend on the popup living
    // through the video. A video broken off still pays once.
    const bool started = ads->ShowRewardVideo(
        [missionId](bool watched) {
            core::DailyTaskManager::I()->ClaimMisson(missionId, watched ? core::GlobalInfo::ADSDoubleReward : 1);
            core::GameData::EventOnFirework().Emit();
        },
        Identifier, item, "", false);
    // A video that did not start falls back to the single reward here.
    if (!started) core::DailyTaskManager::I()->ClaimMisson(missionId, 1);
}

// The ticket names the message to wait for; the claim is made only after that message reports
// itself closed.
eng::Routine DailyTaskPopup::CRAfterMessage(uint64_t ticket, int32_t missionId) {
    eng::WaitUntil answered{[ticket] { return MessagePopup::IsClosed(ticket); }};
    co_await answered;
    core::DailyTaskManager::I()->ClaimMisson(missionId, 1);
    core::GameManager::SetIsRewardPopup(false);
}

void DailyTaskPopup::ShowAdsRefreshTask() {
    services::AdsManager* ads = services::AdsManager::I();
    // Nothing is owed to the player here, so the message is shown without waiting for it, and a
    // video not watched to the end leaves the tasks as they are.
    if (!ads->IsRewardAvailable(Identifier, "", false)) {
        ShowNoRewardAds();
        return;
    }
    ads->ShowRewardVideo(
        [](bool watched) {
            if (watched) core::DailyTaskManager::I()->ResetDailyMission();
        },
        Identifier, "refresh_dailytask", "", false);
}

// ---------------------------------------------------------------- the main menu's badge

void DailyTaskNotification::OnAwake() {
    UpdateStatus();
    // The connection lasts until the object is destroyed, not until it is disabled: UpdateStatus
    // switches off its own object, and a hidden badge must still hear the event that brings it
    // back.
    mConnection = core::DailyTaskManager::EventOnDailyMissionUpdated().Connect([this] { UpdateStatus(); });
    mConnected = true;
}

void DailyTaskNotification::OnDestroyed() {
    // During shutdown there may be no runtime left; the manager's event is then left alone.
    if (mConnected && eng::Runtime::CurrentOrNull()) core::DailyTaskManager::EventOnDailyMissionUpdated().Disconnect(mConnection);
    mConnected = false;
}

void DailyTaskNotification::UpdateStatus() {
    core::ConfigDailyMission* table = core::ConfigDataManager::configDailyMission();
    core::DailyTaskManager* daily = core::DailyTaskManager::I();
    // One claimable mission is enough, so the search stops at the first. Without a table the badge
    // stays hidden.
    bool any = false;
    if (table)
        for (const core::ConfigDailyMissionRecord& row : table->records)
            if (daily->CanClaimMission(row.id)) {
                any = true;
                break;
            }
    Owner().SetActive(any);
}

}  // namespace menus
