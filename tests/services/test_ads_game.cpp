/*
 * Plays the game's own uses of adverts from start to finish: fighters unlocked by watching videos,
 * the offer popups and the idle interstitial. Each test builds an AdsWorld with the shipped
 * tables, acts through a popup or the facade, and runs frames until the profile, the popups or the
 * analytics show the outcome. Game hooks stand in for the fight state; they capture local
 * variables by reference, so tests that set them clear them before returning.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "AdsTestSupport.h"
#include "core/ConfigDataManager.h"
#include "core/ConfigFighter.h"
#include "core/GameData.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "fighter/FighterPortrait.h"
#include "framework/CanvasManager.h"
#include "menus/AdsOfferPopups.h"
#include "menus/MessagePopup.h"
#include "services/GameRemoteConfig.h"

using ads_test::AdsWorld;
using core::RewardType;
using framework::CanvasManager;

namespace {

// Points into the loaded table itself, so a test can change a price in place. An unknown id gives
// null, which the callers here don't expect.
core::ConfigFighterRecord* Fighter(int id) {
    for (auto& r : core::ConfigDataManager::configFighter()->records)
        if (r.id == id) return &r;
    return nullptr;
}

// Zero as well when no recording screen exists for the popup.
size_t RewardPopupsOpened() {
    profile_test::RecordingScreen* s = profile_test::Screen("Popup/RewardPopup");
    return s ? s->opens.size() : 0;
}

bool Shown(std::string_view id) { return CanvasManager::IsSpecificUIShown(id) != nullptr; }

std::string TextOf(const eng::Ref<eng::Text>& t) { return t ? t->GetText() : std::string("<none>"); }

// Takes the parents into account: an active object under an inactive parent is not shown. A
// missing reference also reads as hidden.
bool ActiveObject(const eng::Ref<eng::SceneObject>& o) { return o && o->ActiveInHierarchy(); }

}  // namespace

// Every completed video counts; the fighters priced in videos unlock when the count reaches their
// price, all at once, and only the dearest of them gets the reward popup, after the fight.
TEST(GameAdsVideos, TheLifetimeCountUnlocksAdvertFightersAfterTheFight) {
    AdsWorld w;
    // Prices 2 and 4 against a count going from 3 to 4: fighter 15 is reached exactly and fighter
    // 4 was passed before. Both have to unlock, so the test must be "reached or passed", not
    // equality.
    Fighter(4)->price_type = core::CurrencyType::ADS_02;
    Fighter(4)->unlock_price = 2;
    ASSERT_EQ(Fighter(15)->price_type, core::CurrencyType::ADS_02);
    ASSERT_EQ(Fighter(15)->unlock_price, 4);
    bool fight = true;
    services::GameAds::SetGameHooks({[&] { return fight; }, [] { return false; }, {}, {}});
    int progressEvents = 0;
    services::GameAds::UpdateProgressADS().Connect([&] { ++progressEvents; });
    core::GameData& profile = core::GameData::I();
    w.ads->Data().RewardAdsViewed = 3;

    // Calls the completion step directly with a failed video; the count stays at 3.
    w.ads->OnRewardAdsViewed(false);
    EXPECT_EQ(w.ads->GetRewardAdsViewNumber(), 3) << "a video cut short counts nothing";
    ASSERT_TRUE(w.UntilRewardReady());
    bool result = false;
    ASSERT_TRUE(w.ads->ShowRewardVideo([&](bool ok) { result = ok; }, "Popup/WinPopup", "x2_GOLD"));
    ASSERT_TRUE(w.Until([&] { return result; }));
    EXPECT_EQ(w.ads->GetRewardAdsViewNumber(), 4);
    EXPECT_TRUE(profile.IsUnlockedFighter(4));
    EXPECT_TRUE(profile.IsUnlockedFighter(15));
    // Two fighters unlocked, yet one progress event.
    EXPECT_EQ(progressEvents, 1);
    // Sixty frames with the fight still on show that the popup is held back, not merely slow.
    w.Step(60);
    EXPECT_EQ(RewardPopupsOpened(), 0u) << "not during the fight";
    fight = false;
    w.Step(3);
    ASSERT_EQ(RewardPopupsOpened(), 1u);
    const framework::UIParams& p = profile_test::Screen("Popup/RewardPopup")->opens[0];
    EXPECT_EQ(std::any_cast<RewardType>(p[0]), RewardType::CHARACTER);
    // Of the two, fighter 15 costs more (4 against 2), so the popup carries its id.
    EXPECT_EQ(std::any_cast<int32_t>(p[1]), 15);
    EXPECT_EQ(progressEvents, 2) << "raised again a frame after the popup";
    // The hook refers to the local fight flag, so it has to go before the flag does.
    services::GameAds::SetGameHooks({});
}

// The doubled-reward offer shows the reward doubled by tier; its answers run the caller's actions.
TEST(AdsOfferPopups, TheDoubledRewardOfferShowsItsReward) {
    AdsWorld w;
    int no = 0, yes = 0;
    // The parameters are the title, the message, the action for No and the action for Yes, in this
    // order.
    auto* popup = CanvasManager::Push<menus::AdsMessagePopup>(
        menus::AdsMessagePopup::Identifier,
        {std::string("ADS"), std::string("Watch Ads Video to x2 reward!"), std::function<void()>([&] { ++no; }),
         std::function<void()>([&] { ++yes; })});
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(ActiveObject(popup->RewardArea)) << "hidden until SetReward";
    struct Case {
        RewardType type;
        int32_t amount;
        const char* icon;
        std::string doubled, plain, caption;
        bool x2;
    };
    const std::string gem = "<sprite=5>", coin = "<sprite=4>";
    // Currency is doubled: 15 diamonds show as 30 with 15 as the plain amount, and 51 gold as 102.
    // The two gold amounts use different icons. For a character the amount is the fighter's id, so
    // nothing is doubled, the x2 mark is hidden and the caption becomes CLAIM.
    for (const Case& c : {Case{RewardType::DIAMOND, 15, "reward_diamond_1", "30" + gem, "15", "GET", true},
                          Case{RewardType::GOLD, 51, "reward_gold_3", "102" + coin, "51", "GET", true},
                          Case{RewardType::GOLD, 10, "reward_gold_0", "20" + coin, "10", "GET", true},
                          Case{RewardType::CHARACTER, 3, "", "", "", "CLAIM", false}}) {
        SCOPED_TRACE(c.doubled + c.caption);
        popup->SetReward(c.type, c.amount);
        EXPECT_TRUE(ActiveObject(popup->RewardArea));
        // The images are indexed by the numeric value of the reward type, while Amount holds gold
        // at 0 and diamonds at 1.
        EXPECT_TRUE(ActiveObject(popup->AdsRewardImage[size_t(c.type)]));
        EXPECT_EQ(TextOf(popup->RewardAmount), c.doubled);
        EXPECT_EQ(TextOf(popup->Get), c.caption);
        EXPECT_EQ(ActiveObject(popup->X2), c.x2);
        if (c.type == RewardType::GOLD) {
            EXPECT_EQ(popup->IconGold->sprite.Get(), eng::Sprite::Find(c.icon));
            EXPECT_EQ(TextOf(popup->Amount[0]), c.plain);
        } else if (c.type == RewardType::DIAMOND) {
            EXPECT_EQ(popup->IconDiamond->sprite.Get(), eng::Sprite::Find(c.icon));
            EXPECT_EQ(TextOf(popup->Amount[1]), c.plain);
        } else {
            EXPECT_EQ(popup->CharacterImage->FighterId(), 3);
        }
    }
    // A type the offer can't picture hides the area again after it was visible.
    popup->SetReward(RewardType::CUSTOM, 1);
    EXPECT_FALSE(ActiveObject(popup->RewardArea));
    // The decline shows two seconds late; Yes runs one frame after the press.
    EXPECT_FALSE(popup->ButtonNo->Owner().ActiveInHierarchy());
    // 65 frames are a little over two seconds at thirty a second.
    w.Step(65);
    EXPECT_TRUE(popup->ButtonNo->Owner().ActiveInHierarchy());
    popup->OnYes();
    // The caller's action doesn't run inside the press itself but in a later frame.
    EXPECT_EQ(yes, 0);
    w.Step(2);
    EXPECT_EQ(yes, 1);
    EXPECT_FALSE(Shown(menus::AdsMessagePopup::Identifier));
    // With no action given for Yes, the safe choice has to take the No path: no goes up to 1 and
    // yes keeps the 1 from before.
    CanvasManager::Push(menus::AdsMessagePopup::Identifier, {std::string("ADS"), std::string("x"), std::function<void()>([&] { ++no; }), {}});
    CanvasManager::GetCurrentMenu()->HandleSafeChoice();
    EXPECT_EQ(no, 1);
    EXPECT_EQ(yes, 1);
}

// Diamonds for a video: 15 the first time (with the bonus line), 5 afterwards; no video: the
// "No Reward Ads" message and the offer stays.
TEST(AdsOfferPopups, TheDiamondOfferPaysFifteenThenFive) {
    AdsWorld w;
    core::GameData& profile = core::GameData::I();
    const int32_t before = profile.GetHardCurrency();
    int offers = 0;
    menus::AdsDiamondPopup::EventOnOfferDone().Connect([&](bool) { ++offers; });
    auto* popup = CanvasManager::Push<menus::AdsDiamondPopup>(menus::AdsDiamondPopup::Identifier);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(TextOf(popup->FirstTimeBonus_Amount), "First Time Bonus + 10<sprite=5>");
    EXPECT_EQ(TextOf(popup->YesButtonText), "15<sprite=5>");
    EXPECT_TRUE(ActiveObject(popup->X3));
    // No frame has run since the world was built, so no video can have loaded.
    popup->OnYes();
    EXPECT_TRUE(Shown(menus::MessagePopup::Identifier)) << "no video loaded yet";
    EXPECT_TRUE(Shown(menus::AdsDiamondPopup::Identifier));
    // Takes the message off again, leaving the offer in place for another try.
    CanvasManager::Pop(menus::MessagePopup::Identifier);

    ASSERT_TRUE(w.UntilRewardReady());
    popup->OnYes();
    // The offer's own event marks the end of the payment, so the balance is read after it.
    ASSERT_TRUE(w.Until([&] { return offers == 1; }));
    EXPECT_EQ(profile.GetHardCurrency(), before + 15);
    EXPECT_FALSE(Shown(menus::AdsDiamondPopup::Identifier));

    // The first offer has closed, so the pointer is replaced by the newly pushed popup's.
    popup = CanvasManager::Push<menus::AdsDiamondPopup>(menus::AdsDiamondPopup::Identifier);
    EXPECT_FALSE(popup->FirstTimeBonus_Amount->Owner().ActiveInHierarchy());
    EXPECT_EQ(TextOf(popup->YesButtonText), "5<sprite=5>");
    EXPECT_FALSE(ActiveObject(popup->X3));
    ASSERT_TRUE(w.UntilRewardReady());
    popup->OnYes();
    ASSERT_TRUE(w.Until([&] { return offers == 2; }));
    // 15 and then 5 make 20 over the starting balance.
    EXPECT_EQ(profile.GetHardCurrency(), before + 20);
}

// Three gifts in order, one video each; with the remote switch on and charges left, the row
// starts again after the third.
TEST(AdsOfferPopups, TheGiftsAreClaimedInOrder) {
    AdsWorld w;
    core::GameData& profile = core::GameData::I();
    auto* popup = CanvasManager::Push<menus::AdsGiftPopup>(menus::AdsGiftPopup::Identifier);
    ASSERT_NE(popup, nullptr);
    // Sums up the row as one string: "use" for a pressable gift, else its status text, or "?" when
    // neither shows.
    auto states = [&] {
        std::string s;
        for (int i = 0; i < 3; ++i) {
            const bool live = popup->UseButton[size_t(i)]->Interactable();
            const bool status = popup->StatusText[size_t(i)]->Owner().ActiveInHierarchy();
            s += live ? "use " : status ? TextOf(popup->StatusText[size_t(i)]) + " " : "? ";
        }
        return s;
    };
    EXPECT_EQ(states(), "use LOCK LOCK ");
    EXPECT_EQ(TextOf(popup->RewardAmountText[1]), "5 <sprite=5>");
    const int32_t gold = profile.GetSoftCurrency();
    for (int gift = 0; gift < 3; ++gift) {
        ASSERT_TRUE(w.UntilRewardReady());
        popup->OnUse(gift);
        // The claim counter rises by one per gift, so it tells when this gift has been paid.
        ASSERT_TRUE(w.Until([&] { return profile.GetAdsGiftClaimed() == gift + 1; }));
        // Lets the popup refresh, so the next gift is unlocked before it is pressed.
        w.Step(2);
    }
    EXPECT_EQ(states(), "CLAIMED CLAIMED CLAIMED ");
    // The 400 is the gold of the whole row; the second gift is labelled as 5 diamonds and isn't
    // part of it.
    EXPECT_EQ(profile.GetSoftCurrency(), gold + 400);
    // With the remote switch still off the popup shows no daily limit.
    EXPECT_FALSE(popup->LimitRewardTime->Owner().ActiveInHierarchy());

    // The daily charges: the row starts again.
    services::GameRemoteConfig::I()->AdsGift = true;
    // Opens the row again in the profile alone; the popup shows it after UpdateUI.
    profile.ResetClaimADSGift();
    popup->UpdateUI();
    EXPECT_EQ(TextOf(popup->LimitRewardTime), fmt::format("Today's left : {}", profile.GetTimeToRewardADSGift()));
    // Read after the reset, so the later comparison measures just the row that follows.
    const int32_t charges = profile.GetTimeToRewardADSGift();
    for (int gift = 0; gift < 3; ++gift) {
        ASSERT_TRUE(w.UntilRewardReady());
        popup->OnUse(gift);
        // The claim counter can't end this wait, because it returns to 0 after the third gift. The
        // loop follows the advert instead: first its card appears, then the facade reports that
        // nothing is showing.
        ASSERT_TRUE(w.Until([&] { return services::AdvertCard::Current() != nullptr; }));
        ASSERT_TRUE(w.Until([&] { return !w.ads->IsFullscreenAdShowing(); }));
        w.Step(2);
    }
    EXPECT_EQ(profile.GetAdsGiftClaimed(), 0);
    // A whole row of three videos costs one charge.
    EXPECT_EQ(profile.GetTimeToRewardADSGift(), charges - 1);
    EXPECT_EQ(states(), "use LOCK LOCK ");
}

// The idle interstitial: requested at the 31st second without touches; a touch starts the count
// again; never during a fight without a popup; honours the removal switch and the match count.
TEST(IdleInterstitial, ComesAfterThirtyIdleSecondsOutsideAFight) {
    AdsWorld w;
    // Two battles are started first, because the idle advert takes the number of matches into
    // account.
    core::GameData::I().StartBattle();
    core::GameData::I().StartBattle();
    bool fight = false;
    services::GameAds::SetGameHooks({[&] { return fight; }, [] { return false; }, {}, {}});
    services::GameRemoteConfig* remote = services::GameRemoteConfig::I();
    services::RecordingAnalytics* rec = services::TrackingManager::I()->Recorder();
    auto requests = [&] { return rec->Named("ADS_INTERSTITIAL_REQUEST").size(); };
    ASSERT_TRUE(w.UntilInterstitialReady());
    remote->InactiveAdsTime = 30;
    // The test starts the idle routine itself, after an interstitial is ready, so a missing advert
    // can't delay the request.
    remote->StartRoutine(remote->CRInactiveAdsThread());
    // Fifteen seconds, half of the idle time. If the touch didn't restart the count, the request
    // would come about 16 seconds after it, far outside the window checked below.
    w.Step(30 * 15);
    auto& input = eng::Runtime::Current().input;
    input.PointerDown(0, {100, 100});
    // Frames between press and release let the routine see the pointer held down.
    w.Step(2);
    input.PointerUp(0);
    const double touchedAt = eng::Time::RealTime();
    EXPECT_TRUE(w.Until([&] { return requests() > 0; }, 40 * 30));
    EXPECT_NEAR(eng::Time::RealTime() - touchedAt, 31, 1.05);
    ASSERT_EQ(rec->Named("ADS_INTERSTITIAL_REQUEST")[0].parameters.value("location", ""), "background");
    ASSERT_TRUE(w.Until([&] { return !w.ads->IsFullscreenAdShowing() && services::AdvertCard::Current() == nullptr; }));

    // In a fight nothing comes; with a popup over the fight the count runs.
    fight = true;
    // Seventy seconds are more than two idle periods, so one skipped request wouldn't be enough to
    // pass.
    w.Step(70 * 30);
    EXPECT_EQ(requests(), 1u);
    menus::MessagePopup::Show({std::string("Pause"), std::string("paused"), std::function<void()>()});
    // The fight flag is still set; the popup alone lets the count run. 35 seconds leave a few to
    // spare over the 31 needed.
    EXPECT_TRUE(w.Until([&] { return requests() == 2; }, 35 * 30));
    ASSERT_TRUE(w.Until([&] { return !w.ads->IsFullscreenAdShowing(); }));
    CanvasManager::Pop(menus::MessagePopup::Identifier);
    fight = false;

    // The fight is over and the popup gone, so the switch is what holds the advert back for these
    // seventy seconds.
    remote->RemoveInterstitial = true;
    w.Step(70 * 30);
    EXPECT_EQ(requests(), 2u) << "the removal switch holds";
    remote->RemoveInterstitial = false;
    services::GameAds::SetGameHooks({});
}
