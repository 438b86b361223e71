// The daily gift and daily task popups headless: what the calendar shows and pays (plain, tripled
// by a video, the fighter day and its substitute), the plain button's wait, the task list with its
// progress, doubled or declined claims, the refresh, the order of claimed tasks and the badge.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MenusWorld.h"
#include "core/ConfigDailyMission.h"
#include "core/ConfigDataManager.h"
#include "core/DailyTaskManager.h"
#include "core/GameData.h"
#include "core/RewardDoubling.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/CanvasManager.h"
#include "menus/DailyGiftPopup.h"
#include "menus/DailyTaskPopup.h"
#include "menus/RewardPopup.h"
#include "services/GameAds.h"
#include "services/GameTracking.h"

using core::RewardType;
using framework::CanvasManager;
using menus::DailyGiftPopup;
using menus::DailyTaskPopup;

namespace {

using menus_test::TestAds;

// A fresh world for each case, with controllable videos and the real gift, task and reward popups.
// Members are initialised in the order they are declared, after the World base has set up the
// engine, so the advert source exists before the task manager is asked for and before any popup
// can look for adverts.
struct Daily : menus_test::World {
    TestAds* ads = eng::SceneObject::Create("TestAds")->Add<TestAds>();
    core::DailyTaskManager* daily = core::DailyTaskManager::I();
    int fireworks = 0;
    Daily() {
        EXPECT_TRUE(daily->SetData(""));
        // Only the advert offer is replaced by a recording screen, so that a test can take the
        // callbacks out of its parameters and call them itself. The reward popup stays real
        // because Reward() reads its reason.
        for (const char* id : {"Popup/AdsMessagePopup"}) menus_test::RegisterRecordingScreen(id);
        core::GameData::EventOnFirework().Connect([this] { ++fireworks; });
        // Clearing comes last, so that events recorded during the set-up do not count in a test's
        // totals.
        Analytics().Clear();
    }
    services::RecordingAnalytics& Analytics() { return *services::GameTracking::I()->Recorder(); }
    // Gives null when the reward popup is not on show, so a test must check that before reading
    // the reason.
    menus::RewardPopup* Reward() {
        return dynamic_cast<menus::RewardPopup*>(CanvasManager::IsSpecificUIShown(menus::RewardPopup::Identifier));
    }
    // The frame run here already counts towards the plain button's wait: Seconds(1.9) after it
    // makes 58 frames since the push, not 57.
    DailyGiftPopup* OpenGift() {
        auto* p = CanvasManager::Push<DailyGiftPopup>(DailyGiftPopup::Identifier);
        Frames(1);
        return p;
    }
    DailyTaskPopup* OpenTasks() {
        auto* p = CanvasManager::Push<DailyTaskPopup>(DailyTaskPopup::Identifier);
        Frames(1);
        return p;
    }
    // A missing button counts as not shown. Only the button's own active flag is read, not those
    // of its parents.
    static bool Shown(const eng::Ref<eng::Button>& b) { return b && b->Owner().ActiveSelf(); }
};

// Doubles gold but not diamonds, so a 500 gold gift becomes 1000 before a video triples it.
struct Doubling : core::RewardDoubling {
    bool IsDoubleGold() const override { return true; }
    bool IsDoubleDiamond() const override { return false; }
};

}  // namespace

// Follows day 1 from opening to claim, then reopens the calendar to see the gift marked as taken.
// The amount on offer for a video is three times the plain one: 500 x 3 = 1500.
TEST(DailyGift, TheFirstDayShowsItsGiftAndPaysItPlainlyAfterTheWait) {
    Daily d;
    DailyGiftPopup* gift = d.OpenGift();
    ASSERT_NE(gift, nullptr);
    auto& day1 = *gift->DailyGift[0];
    EXPECT_TRUE(day1.ActiveBackground->Owner().ActiveSelf());
    EXPECT_TRUE(day1.Notice->ActiveSelf());
    EXPECT_FALSE(gift->DailyGift[1]->Notice->ActiveSelf());
    EXPECT_EQ(day1.ClaimText[0]->GetText(), "DAY 1");
    EXPECT_EQ(day1.RewardAmount[0]->GetText(), "500");
    EXPECT_TRUE(day1.RewardType[0]->ActiveSelf());
    EXPECT_EQ(gift->Amount->GetText(), "1500<sprite=4>");
    EXPECT_TRUE(Daily::Shown(gift->ButtonClaimAds));
    EXPECT_TRUE(gift->X3->ActiveSelf());
    EXPECT_FALSE(Daily::Shown(gift->ClaimCharButton));
    EXPECT_FALSE(Daily::Shown(gift->ButtonClaim));
    // Brackets a wait of about two seconds: 58 frames after the push (1.93 s) the plain button is
    // still hidden, and 6 more (2.13 s) bring it out.
    d.Seconds(1.9);
    EXPECT_FALSE(Daily::Shown(gift->ButtonClaim));
    d.Seconds(0.2);
    ASSERT_TRUE(Daily::Shown(gift->ButtonClaim));

    gift->ButtonClaim->Press();
    EXPECT_EQ(d.Profile().GetSoftCurrency(), 500);
    ASSERT_NE(d.Reward(), nullptr);
    EXPECT_EQ(d.Reward()->Reason(), "dailyreward_normal");
    // The claim closes the calendar, so the popup has to be opened anew before its buttons are
    // looked at again.
    EXPECT_EQ(CanvasManager::IsSpecificUIShown(DailyGiftPopup::Identifier), nullptr);
    auto events = d.Analytics().Named("DAILY_REWARD");
    ASSERT_EQ(events.size(), 1u);
    // The event counts days from 0, while the calendar's own text starts at "DAY 1".
    EXPECT_EQ(events[0].parameters["DailyReward_day"], 0);
    EXPECT_EQ(events[0].parameters["DailyReward_reward"], "GOLD");

    // Once taken: the tick, no pulse on the next day, and nothing to claim until tomorrow.
    gift = d.OpenGift();
    EXPECT_TRUE(gift->DailyGift[0]->CheckIcon->ActiveSelf());
    EXPECT_TRUE(gift->DailyGift[1]->ActiveBackground->Owner().ActiveSelf());
    EXPECT_FALSE(gift->DailyGift[1]->Notice->ActiveSelf());
    // Waits past the two seconds, so that a plain button started by mistake would have had time to
    // appear.
    d.Seconds(2.5);
    for (auto* b : {&gift->ButtonClaim, &gift->ButtonClaimAds, &gift->ClaimCharButton}) EXPECT_FALSE(Daily::Shown(*b));
}

TEST(DailyGift, AVideoTriplesTheGiftAndAFailedOnePaysItOnce) {
    // Each outcome gets its own world, so the balance starts from nothing both times. With doubled
    // gold the gift is 500 x 2 = 1000: a watched video pays 3000 and a failed one still pays the
    // plain 1000.
    for (bool watched : {true, false}) {
        Daily d;
        // Installed before the popup opens, because the amounts it shows already include the
        // doubling.
        core::RewardDoubling::Install(std::make_shared<Doubling>());
        d.ads->watch = watched;
        DailyGiftPopup* gift = d.OpenGift();
        EXPECT_EQ(gift->DailyGift[0]->RewardAmount[0]->GetText(), "1000");
        EXPECT_EQ(gift->Amount->GetText(), "3000<sprite=4>");
        // TestAds calls back inside ShowRewardVideo, so the payment, the reward popup and the
        // closing are all done when Press() returns and no frames are needed.
        gift->ButtonClaimAds->Press();
        EXPECT_EQ(d.Profile().GetSoftCurrency(), watched ? 3000 : 1000);
        ASSERT_EQ(d.ads->shown.size(), 1u);
        EXPECT_EQ(d.ads->shown[0], "Popup/DailyGiftPopup x2_GOLD");
        EXPECT_EQ(d.Reward()->Reason(), watched ? "dailyreward_ads" : "dailyreward_normal");
        EXPECT_EQ(d.fireworks, watched ? 1 : 0);
        EXPECT_EQ(CanvasManager::IsSpecificUIShown(DailyGiftPopup::Identifier), nullptr);
        // The day's gift is used up by a failed video as well, since that pays the plain amount.
        EXPECT_FALSE(d.daily->HasDailyReward());
        // The doubling is installed globally and would outlive this world, raising the amounts
        // other tests expect.
        core::RewardDoubling::Install(nullptr);
    }
    // No video to be had: the message, nothing claimed, the plain claim still there.
    Daily d;
    DailyGiftPopup* gift = d.OpenGift();
    // Withdrawn only after the popup has opened, so this covers a video that is gone by the time
    // the button is pressed.
    d.ads->available = false;
    gift->ButtonClaimAds->Press();
    EXPECT_NE(CanvasManager::IsSpecificUIShown("Popup/MessagePopup"), nullptr);
    EXPECT_TRUE(d.daily->HasDailyReward());
    EXPECT_NE(CanvasManager::IsSpecificUIShown(DailyGiftPopup::Identifier), nullptr);
}

// Six gifts taken makes the seventh, at index 6, the current one. It gives fighter 14, or diamonds
// to a player who already has that fighter. The inner block ends the first world before the second
// begins, so the unlock does not carry over.
TEST(DailyGift, TheFighterDayPaysTheFighterOnceOrItsSubstitute) {
    {
        Daily d;
        d.daily->Data().DailyRewardClaimedTime = 6;
        DailyGiftPopup* gift = d.OpenGift();
        ASSERT_TRUE(gift->CacheCurrentReward());
        EXPECT_EQ(gift->CacheCurrentReward()->Type(), RewardType::CHARACTER);
        // A fighter cannot be tripled, so its own claim button replaces both the video button and
        // the delayed plain one.
        EXPECT_TRUE(Daily::Shown(gift->ClaimCharButton));
        EXPECT_FALSE(Daily::Shown(gift->ButtonClaimAds));
        EXPECT_FALSE(gift->X3->ActiveSelf());
        d.Seconds(2.5);
        EXPECT_FALSE(Daily::Shown(gift->ButtonClaim));
        gift->ClaimCharButton->Press();
        EXPECT_TRUE(d.Profile().IsUnlockedFighter(14));
        EXPECT_EQ(d.ads->shown.size(), 0u);
        EXPECT_FALSE(d.daily->HasDailyReward());
    }
    Daily d;
    d.daily->Data().DailyRewardClaimedTime = 6;
    // The fighter must be owned before the popup opens, because the substitute is chosen by then.
    // It can be tripled like any currency gift: 50 diamonds x 3 = 150.
    d.Profile().UnlockFighter(14, core::FighterUnlockReason::FREE, "test");
    DailyGiftPopup* gift = d.OpenGift();
    EXPECT_EQ(gift->CacheCurrentReward()->Type(), RewardType::DIAMOND);
    EXPECT_TRUE(gift->DailyGift[6]->RewardType[size_t(RewardType::DIAMOND)]->ActiveSelf());
    EXPECT_EQ(gift->Amount->GetText(), "150<sprite=5>");
    gift->ButtonClaimAds->Press();
    EXPECT_EQ(d.Profile().GetHardCurrency(), 150);
}

// Closes the popup one second into its wait and opens it again. A timer left from the first
// opening would bring the button out about a second into the second one, so it must still be
// hidden at 1.5 s and appear only after the full wait.
TEST(DailyGift, APlainButtonWaitBelongsToItsOwnOpening) {
    Daily d;
    DailyGiftPopup* gift = d.OpenGift();
    d.Seconds(1);
    gift->BackButton->Press();
    d.Frames(1);
    gift = d.OpenGift();
    d.Seconds(1.5);
    EXPECT_FALSE(Daily::Shown(gift->ButtonClaim));
    d.Seconds(0.6);
    EXPECT_TRUE(Daily::Shown(gift->ButtonClaim));
}

// With all seven gifts taken there is no current reward, and the popup must still open, tick every
// day and offer no button even after the wait.
TEST(DailyGift, AllGiftsTakenShowsTheCalendarOnly) {
    Daily d;
    d.daily->Data().DailyRewardClaimedTime = 7;
    EXPECT_FALSE(d.daily->HasDailyReward());
    DailyGiftPopup* gift = d.OpenGift();
    d.Seconds(2.5);
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(gift->DailyGift[size_t(i)]->CheckIcon->ActiveSelf()) << i;
    for (auto* b : {&gift->ButtonClaim, &gift->ButtonClaimAds, &gift->ClaimCharButton}) EXPECT_FALSE(Daily::Shown(*b));
}

// Checks the progress shown, then claims task 1 three times, once for each answer to the video
// offer, and last a fighter reward that skips the offer. Progress is capped at the target: 7 steps
// on a task of 5 read "5/5" and fill the bar to 1.
TEST(DailyTask, ProgressClaimsAndTheirOffer) {
    Daily d;
    d.daily->UpdateMissionProgress(4, 7);
    DailyTaskPopup* tasks = d.OpenTasks();
    ASSERT_NE(tasks, nullptr);
    ASSERT_EQ(tasks->mItemList.size(), 5u);
    auto* spin = tasks->Item(4);
    EXPECT_EQ(spin->ProgressText->GetText(), "5/5");
    EXPECT_FLOAT_EQ(spin->ProgressBar->fillAmount, 1);
    EXPECT_TRUE(spin->NotificationImage->ActiveSelf());
    EXPECT_TRUE(spin->ClaimButton->Interactable());
    EXPECT_FALSE(tasks->Item(1)->ClaimButton->Interactable());
    EXPECT_EQ(tasks->Item(1)->ProgressText->GetText(), "0/3");
    EXPECT_EQ(tasks->Item(1)->PriceText->GetText(), "<sprite=4> 300");

    struct Case {
        bool accept, watched;
        int32_t paid;
        const char* reason;
    };
    int32_t total = 0;
    // Task 1 is worth 300 gold. A watched video doubles it to 600, while a failed video or a
    // declined offer pays 300. The balance is never reset, so the totals run 600, 900, 1200. In
    // the last case a video would succeed, which shows that declining does not play one.
    for (Case c : {Case{true, true, 600, "dailytask_ads"}, Case{true, false, 300, "dailytask_normal"},
                   Case{false, true, 300, "dailytask_normal"}}) {
        // Makes the task claimable again; without this the second round would find it already
        // claimed.
        d.daily->ResetDailyMission();
        d.daily->UpdateMissionProgress(1, 3);
        d.ads->watch = c.watched;
        tasks->Item(1)->ClaimButton->Press();
        auto* offer = menus_test::Recorded("Popup/AdsMessagePopup");
        ASSERT_NE(offer, nullptr);
        CanvasManager::Pop("Popup/AdsMessagePopup");
        // The recorded parameters remain readable after the pop. Parameter 3 is the accept
        // callback and parameter 2 the decline one; calling it stands for the player's press.
        framework::UIParam<std::function<void()>>(offer->opens.back(), c.accept ? 3 : 2)();
        total += c.paid;
        EXPECT_EQ(d.Profile().GetSoftCurrency(), total) << c.accept << c.watched;
        ASSERT_NE(d.Reward(), nullptr);
        EXPECT_EQ(d.Reward()->Reason(), c.reason);
        EXPECT_TRUE(tasks->Item(1)->ClaimedText->Owner().ActiveSelf());
        EXPECT_FALSE(tasks->Item(1)->UnClaimObject->ActiveSelf());
        // This removes the task list along with the reward popup, so the pointer is taken again
        // from a new opening.
        CanvasManager::PopAllLayer(framework::eUILayer::Popup);
        tasks = d.OpenTasks();
    }
    auto quests = d.Analytics().Named("DAILY_QUEST");
    ASSERT_EQ(quests.size(), 3u);
    EXPECT_EQ(quests[0].parameters["DailyQuest_quest_ID_finish"], 1);

    // A fighter reward is paid once, never offered for a video.
    auto& rows = core::ConfigDataManager::configDailyMission()->records;
    // Row 1 holds task 2, as rows count from 0 and tasks from 1. Videos are still available and
    // would succeed here, so the missing offer can only come from the kind of reward.
    rows[1].reward_info = core::RewardData(RewardType::CHARACTER, 7);
    d.daily->UpdateMissionProgress(2, 2);
    const size_t offers = menus_test::Recorded("Popup/AdsMessagePopup")->opens.size();
    tasks->Item(2)->ClaimButton->Press();
    EXPECT_EQ(menus_test::Recorded("Popup/AdsMessagePopup")->opens.size(), offers);
    EXPECT_TRUE(d.Profile().IsUnlockedFighter(7));
    EXPECT_TRUE(d.daily->IsMissionClaimed(2));
}

// Claims go straight to the manager and no frames run in between, so the open list has to follow
// the manager's changes at once, without being reopened.
TEST(DailyTask, ClaimedTasksSinkAndAllClaimedOffersTheRefresh) {
    Daily d;
    d.ads->available = false;  // plain claims
    DailyTaskPopup* tasks = d.OpenTasks();
    EXPECT_EQ(tasks->RowOf(2), 1);
    d.daily->UpdateMissionProgress(2, 2);
    d.daily->ClaimMisson(2, 1);
    // Task 2 moves from the second row to the last of the five.
    EXPECT_EQ(tasks->RowOf(2), 4);
    d.daily->UpdateMissionProgress(1, 3);
    d.daily->ClaimMisson(1, 1);
    EXPECT_EQ(tasks->RowOf(1), 0);
    for (int id : {3, 4, 5}) {
        d.daily->UpdateMissionProgress(id, 10);
        // Checked before each claim: the list must stay up as long as one task is unclaimed. The
        // row template's parent is the object that is shown or hidden as the list.
        EXPECT_NE(tasks->DailyTaskItemPrefab->Owner().GetTransform().Parent()->Object().ActiveSelf(), false);
        d.daily->ClaimMisson(id, 1);
    }
    // Confirms that the last claim was accepted, since the switch to the refresh button depends on
    // it.
    ASSERT_TRUE(d.daily->IsMissionClaimed(5));
    EXPECT_FALSE(tasks->DailyTaskItemPrefab->Owner().GetTransform().Parent()->Object().ActiveSelf());
    EXPECT_TRUE(tasks->RefreshTasks->Owner().GetTransform().Parent()->Object().ActiveSelf());

    // No video: the message and no refresh; a watched one starts every task over.
    tasks->RefreshTasks->Press();
    EXPECT_NE(CanvasManager::IsSpecificUIShown("Popup/MessagePopup"), nullptr);
    EXPECT_TRUE(d.daily->IsMissionClaimed(1));
    d.ads->available = true;
    tasks->RefreshTasks->Press();
    EXPECT_EQ(d.ads->shown.back(), "Popup/DailyTaskPopup refresh_dailytask");
    EXPECT_FALSE(d.daily->IsMissionClaimed(1));
    // The refresh clears progress as well as claims: task 5 had been given 10 steps and is back at
    // 0.
    EXPECT_EQ(d.daily->GetMissionProgress(5), 0);
    EXPECT_TRUE(tasks->DailyTaskItemPrefab->Owner().GetTransform().Parent()->Object().ActiveSelf());
    EXPECT_FALSE(tasks->RefreshTasks->Owner().GetTransform().Parent()->Object().ActiveSelf());
    EXPECT_EQ(tasks->Item(3)->ProgressText->GetText(), "0/3");
}

// The badge switches its own object off and on. No frame runs in this test, so each change must
// come directly from the manager's updates, even while the object is inactive.
TEST(DailyTask, TheBadgeShowsWhileATaskCanBeClaimed) {
    Daily d;
    eng::SceneObject* badge = eng::SceneObject::Create("Badge");
    badge->Add<menus::DailyTaskNotification>();
    EXPECT_FALSE(badge->ActiveSelf());
    d.daily->UpdateMissionProgress(1, 3);
    EXPECT_TRUE(badge->ActiveSelf());
    d.ads->available = false;
    // Claiming the only finished task hides the badge; finishing task 3 then brings it back
    // although task 1 stays claimed.
    d.daily->ClaimMisson(1, 1);
    EXPECT_FALSE(badge->ActiveSelf());
    d.daily->UpdateMissionProgress(3, 3);
    EXPECT_TRUE(badge->ActiveSelf());
}
