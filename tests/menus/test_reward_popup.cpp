// The reward and gift popups with the flying-coin layer: what each reward shows, that gold and
// diamonds are credited exactly once however the popups close, and what the top bar shows.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MenusWorld.h"
#include "core/GameData.h"
#include "core/GlobalInfo.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "fighter/FighterPortrait.h"
#include "framework/CanvasManager.h"
#include "menus/EffectMoneyJumps.h"
#include "menus/MenuArt.h"
#include "menus/RewardPopup.h"
#include "menus/TopBar.h"

using core::RewardType;
using framework::CanvasManager;
using menus::RewardGiftPopup;
using menus::RewardPopup;
using menus::TopBar;

namespace {

// Fetches the shown popup under id, or null when the manager shows none there or the screen is of
// another class, since dynamic_cast passes null through. The tests therefore use it both to reach
// an open popup and to prove that one has closed.
RewardPopup* Open(const char* id = RewardPopup::Identifier) {
    return dynamic_cast<RewardPopup*>(CanvasManager::IsSpecificUIShown(id));
}

// A screen with a top bar, as the main menu has.
TopBar* BarOnScreen() {
    // The builder has to be registered under the name before Push asks for that name. Each run
    // builds a recording screen on the Menu layer and then the top bar under the same root, which
    // is where the child search below finds it.
    eng::ui::RegisterScreen("TestMenu", [](eng::ui::Node root) {
        root.Add<menus_test::RecordingScreen>()->_UILayer = framework::eUILayer::Menu;
        TopBar::Build(root);
    });
    // A failed Push gives a null bar instead of a crash in here.
    framework::BaseUIMenu* m = CanvasManager::Push("TestMenu");
    return m ? m->Owner().GetInChildren<TopBar>() : nullptr;
}

// The pairs 100/101 and 250/251 fix the upper edges of gold tiers 1 and 2, and 20/21 and 60/61
// those of diamond tiers 0 and 2. The two scales differ: 61 is tier 1 in gold but tier 3 in
// diamonds.
TEST(RewardPopup, IconTiersByAmount) {
    struct Case {
        int amount, gold, diamond;
    };
    for (Case c : {Case{1, 0, 0}, Case{20, 0, 0}, Case{21, 0, 1}, Case{40, 0, 1}, Case{50, 0, 2}, Case{60, 1, 2},
                   Case{61, 1, 3}, Case{100, 1, 3}, Case{101, 2, 3}, Case{250, 2, 3}, Case{251, 3, 3}, Case{5000, 3, 3}}) {
        EXPECT_EQ(RewardPopup::GoldIconTier(c.amount), c.gold) << c.amount;
        EXPECT_EQ(RewardPopup::DiamondIconTier(c.amount), c.diamond) << c.amount;
    }
}

TEST(RewardPopup, GoldIsCreditedOnceAndTheBarCountsItUpWhenTheCoinsLand) {
    menus_test::World world;
    TopBar* bar = BarOnScreen();
    ASSERT_NE(bar, nullptr);
    // An opening balance makes the old and the new amount distinct: the bar must first settle at
    // 500, so that a later 500 means held back and 620 means counted up.
    world.Profile().AddSoftCurrency(500, "start");
    world.Seconds(1);
    ASSERT_EQ(bar->ShownSoft(), 500);
    int callbacks = 0;
    // The claim credits the profile at once, 500 + 120 = 620, and the popup only displays it. The
    // callback is counted to prove that it has run exactly once by the time the popup is closed.
    world.Profile().ClaimReward(RewardType::GOLD, 120, "story_normal", "story", true, [&] { ++callbacks; });
    EXPECT_EQ(world.Profile().GetSoftCurrency(), 620);
    RewardPopup* p = Open();
    ASSERT_NE(p, nullptr);
    // 120 lies in the 101 to 250 band, so the icon is tier 2.
    EXPECT_EQ(p->GoldBigIcon->sprite.Get(), menus::MenuSprite("reward_gold_2"));
    EXPECT_EQ(p->RewardAmount[0]->GetText(), "120<sprite=4>");
    EXPECT_TRUE(p->RewardTypeObject[0]->ActiveInHierarchy());
    EXPECT_FALSE(p->RewardTypeObject[1]->ActiveInHierarchy());
    // Behind the popup the bar still shows the balance before the grant.
    world.Seconds(1);
    EXPECT_EQ(bar->ShownSoft(), 500);

    std::vector<std::tuple<bool, int, std::string>> raised;
    // Connected only now, so it records what closing the popup raises and nothing from the claim
    // itself. The lambda writes into a local vector, so it is disconnected straight after the
    // press, before an ASSERT can leave the test.
    eng::Connection c = core::GameData::EventOnMoneyJumpsUpdated().Connect(
        [&](bool gold, int32_t n, std::string why) { raised.emplace_back(gold, n, why); });
    p->CloseButton->Press();
    core::GameData::EventOnMoneyJumpsUpdated().Disconnect(c);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0], std::make_tuple(true, 120, std::string("story_normal")));
    EXPECT_EQ(callbacks, 1);
    // The back button is locked while the coins of this close are in flight and comes free again
    // when the burst is over.
    EXPECT_FALSE(core::GlobalInfo::isActiveBackButton);
    EXPECT_EQ(world.effect->ActiveBursts(), 1);
    // Nothing lands before the pieces have flown (at least 0.3 + 0.55 s).
    world.Seconds(0.8);
    EXPECT_EQ(bar->ShownSoft(), 500);
    // 2.8 s after the close the bar has caught up with the profile. The balance is read again
    // because landing coins must change the display only: a second credit would give 740.
    world.Seconds(2);
    EXPECT_EQ(bar->ShownSoft(), 620);
    EXPECT_EQ(world.Profile().GetSoftCurrency(), 620);
    EXPECT_TRUE(core::GlobalInfo::isActiveBackButton);
    EXPECT_EQ(world.effect->ActiveBursts(), 0);
    EXPECT_EQ(world.effect->PieceCount(), 0);
}

TEST(RewardPopup, OverlappingBurstsAndAStoppedClockLoseNothing) {
    // With the scale at 0 the coins must still land and the amounts still appear, so the flight
    // may not depend on the scaled clock.
    for (float timeScale : {1.0f, 0.0f}) {
        SCOPED_TRACE(timeScale);
        menus_test::World world;
        TopBar* bar = BarOnScreen();
        world.Frames(2);
        eng::Time::SetScale(timeScale);
        // Three claims are made before any popup is closed. The profile already holds the full
        // sums, 120 + 500 = 620 gold and 30 diamonds, while the popups still wait to be closed in
        // turn.
        world.Profile().ClaimReward(RewardType::GOLD, 120, "a", "a", true, {});
        world.Profile().ClaimReward(RewardType::GOLD, 500, "b", "b", true, {});
        world.Profile().ClaimReward(RewardType::DIAMOND, 30, "c", "c", true, {});
        EXPECT_EQ(world.Profile().GetSoftCurrency(), 620);
        EXPECT_EQ(world.Profile().GetHardCurrency(), 30);
        // Closed one after the other while the earlier coins still fly.
        for (int i = 0; i < 3; ++i) {
            ASSERT_NE(Open(), nullptr);
            Open()->HandleSafeChoice();
            // Earlier coins may have locked the back button, so the flag is put back by hand and
            // the next close starts with it enabled.
            core::GlobalInfo::isActiveBackButton = true;
            world.Seconds(0.2);
        }
        // The closes are 0.2 s apart, so at most 0.6 s has passed since the first one, less than
        // the 0.85 s a piece needs to land. At least two bursts must therefore overlap here.
        EXPECT_GE(world.effect->ActiveBursts(), 2);
        world.Seconds(3);
        EXPECT_EQ(world.effect->ActiveBursts(), 0);
        EXPECT_EQ(bar->ShownSoft(), 620);
        EXPECT_EQ(bar->ShownHard(), 30);
        EXPECT_EQ(world.Profile().GetSoftCurrency(), 620);
        EXPECT_EQ(world.Profile().GetHardCurrency(), 30);
        // Nothing may stay held back after the last burst, or the bar would go on showing less
        // than the balance.
        EXPECT_EQ(TopBar::HeldDisplay(true), 0);
        EXPECT_TRUE(core::GlobalInfo::isActiveBackButton);
        // The second pass leaves the clock stopped, so the scale goes back to 1 before the world
        // is torn down.
        eng::Time::SetScale(1);
    }
}

TEST(RewardPopup, ACutShortBurstShowsItsAmountAndFreesTheButtons) {
    menus_test::World world;
    TopBar* bar = BarOnScreen();
    world.Profile().ClaimReward(RewardType::GOLD, 80, "x", "x", true, {});
    Open()->HandleSafeChoice();
    world.Seconds(0.2);
    EXPECT_FALSE(core::GlobalInfo::isActiveBackButton);
    // Switching the effect off 0.2 s into the flight means its pieces never land in the normal
    // way. The buttons must come free at once, checked without a frame in between, and the held 80
    // must still reach the bar.
    world.effect->Owner().SetActive(false);
    EXPECT_TRUE(core::GlobalInfo::isActiveBackButton);
    world.Seconds(1);
    EXPECT_EQ(bar->ShownSoft(), 80);
    EXPECT_EQ(world.Profile().GetSoftCurrency(), 80);
}

TEST(RewardPopup, TheBackButtonComesBackWithinThreeSeconds) {
    menus_test::World world;
    BarOnScreen();
    core::GlobalInfo::I()->lengthMoneyObject = 3;
    world.Profile().ClaimReward(RewardType::DIAMOND, 10, "x", "x", true, {});
    Open()->HandleSafeChoice();
    // A new burst every half second keeps the coins flying.
    double flying = 0;
    // Ten rounds of half a second make 5 s, and each round that ends with the button locked adds
    // 0.5, so at most six may. Bursts are still active at the end, which shows that the time limit
    // frees the button and not the last landing.
    for (int i = 0; i < 10; ++i) {
        world.effect->SpawnMoney(true, 1, "");
        world.Seconds(0.5);
        if (!core::GlobalInfo::isActiveBackButton) flying += 0.5;
    }
    EXPECT_LE(flying, 3.0);
    EXPECT_TRUE(core::GlobalInfo::isActiveBackButton);
    EXPECT_GT(world.effect->ActiveBursts(), 0);
}

TEST(RewardPopup, AFighterClosesItselfAfterTwoSecondsAndCreditsNothing) {
    menus_test::World world;
    bool done = false;
    // For a fighter the second parameter is the fighter's id, not an amount. The lambda is wrapped
    // explicitly so that the list receives a std::function<void()> and not the lambda's own type.
    CanvasManager::Push(RewardPopup::Identifier, {RewardType::CHARACTER, 7, std::function<void()>([&] { done = true; })});
    RewardPopup* p = Open();
    ASSERT_NE(p, nullptr);
    // The close button is hidden, so the popup has to go away by its own timer.
    EXPECT_FALSE(p->CloseButton->Owner().ActiveSelf());
    EXPECT_TRUE(p->RewardTypeObject[2]->ActiveInHierarchy());
    EXPECT_EQ(p->CharacterIcon->FighterId(), 7);
    EXPECT_FALSE(p->CharacterName->GetText().empty());
    int raised = 0;
    eng::Connection c = core::GameData::EventOnMoneyJumpsUpdated().Connect([&](bool, int32_t, std::string) { ++raised; });
    // 1.8 s and then 2.2 s bracket the two seconds from both sides.
    world.Seconds(1.8);
    EXPECT_NE(Open(), nullptr);
    world.Seconds(0.4);
    EXPECT_EQ(Open(), nullptr);
    EXPECT_TRUE(done);
    EXPECT_EQ(raised, 0);
    core::GameData::EventOnMoneyJumpsUpdated().Disconnect(c);
    EXPECT_EQ(world.Profile().GetSoftCurrency(), 0);
    EXPECT_EQ(world.Profile().GetHardCurrency(), 0);
}

TEST(RewardPopup, BoostersShowTheirCountAndRefusedRewardsClose) {
    menus_test::World world;
    for (RewardType t : {RewardType::HPBOOST, RewardType::DMGBOOST, RewardType::KIBOOST}) {
        CanvasManager::Push(RewardPopup::Identifier, {t, 3, std::function<void()>()});
        RewardPopup* p = Open();
        ASSERT_NE(p, nullptr);
        // The amount texts and the type objects are both indexed by the numeric value of the
        // reward type, so the enum order and the popup's arrays have to agree.
        EXPECT_EQ(p->RewardAmount[size_t(t)]->GetText(), "x3");
        EXPECT_TRUE(p->RewardTypeObject[size_t(t)]->ActiveInHierarchy());
        EXPECT_TRUE(p->CloseButton->Owner().ActiveSelf());
        p->HandleSafeChoice();
        EXPECT_EQ(Open(), nullptr);
    }
    bool ran = false;
    // A refused type closes the popup during Push but still runs the callback, so a caller waiting
    // for it is not left hanging.
    CanvasManager::Push(RewardPopup::Identifier, {RewardType::CUSTOM, 1, std::function<void()>([&] { ran = true; })});
    EXPECT_EQ(Open(), nullptr);
    EXPECT_TRUE(ran);
    // Gold pushed with a type and an amount but no callback is refused as well, and it must not
    // leave an amount held back from the bar.
    CanvasManager::Push(RewardPopup::Identifier, {RewardType::GOLD, 5});
    EXPECT_EQ(Open(), nullptr);
    EXPECT_EQ(TopBar::HeldDisplay(true), 0);
}

TEST(RewardGiftPopup, GrantsOnceWhenItOpensEvenWhenClosedAtOnce) {
    menus_test::World world;
    TopBar* bar = BarOnScreen();
    world.Frames(2);
    int raised = 0;
    // The listener stays connected through both gold gifts and must count nothing, because the
    // gift popup credits by itself and raises no coin event.
    eng::Connection c = core::GameData::EventOnMoneyJumpsUpdated().Connect([&](bool, int32_t, std::string) { ++raised; });
    CanvasManager::Push(RewardGiftPopup::Identifier, {RewardType::GOLD, 20, std::function<void()>()});
    auto* gift = dynamic_cast<RewardGiftPopup*>(Open(RewardGiftPopup::Identifier));
    ASSERT_NE(gift, nullptr);
    EXPECT_TRUE(gift->Granted());
    EXPECT_EQ(world.Profile().GetSoftCurrency(), 20);
    EXPECT_TRUE(gift->GiftBox->ActiveSelf());
    EXPECT_FALSE(gift->RewardArea->ActiveSelf());
    // The close button stays hidden until the box opens, yet HandleSafeChoice works at any moment.
    // That is why the grant has to happen on opening and not on closing.
    EXPECT_FALSE(gift->CloseButton->Owner().ActiveSelf());
    // The back key closes it before the box opens: nothing more is granted, no coins fly.
    gift->HandleSafeChoice();
    EXPECT_EQ(Open(RewardGiftPopup::Identifier), nullptr);
    world.Seconds(2);
    EXPECT_EQ(world.Profile().GetSoftCurrency(), 20);
    EXPECT_EQ(bar->ShownSoft(), 20);
    EXPECT_EQ(raised, 0);

    // Left to open, the box reveals the reward; closing grants nothing more.
    CanvasManager::Push(RewardGiftPopup::Identifier, {RewardType::GOLD, 20, std::function<void()>()});
    gift = dynamic_cast<RewardGiftPopup*>(Open(RewardGiftPopup::Identifier));
    // The profile already holds 40 at this point, while the bar must keep showing 20 so that it
    // does not give the gift away.
    world.Seconds(0.5);
    EXPECT_EQ(bar->ShownSoft(), 20);  // held back until the box opens
    world.Seconds(1.5);
    EXPECT_TRUE(gift->Opened());
    EXPECT_TRUE(gift->RewardArea->ActiveSelf());
    EXPECT_TRUE(gift->CloseButton->Owner().ActiveSelf());
    // Closing after the reveal leaves the total at 20 + 20 = 40; a grant on close would make it
    // 60.
    gift->CloseButton->Press();
    world.Seconds(1);
    EXPECT_EQ(world.Profile().GetSoftCurrency(), 40);
    EXPECT_EQ(bar->ShownSoft(), 40);
    EXPECT_EQ(raised, 0);
    core::GameData::EventOnMoneyJumpsUpdated().Disconnect(c);

    // A fighter gift unlocks the fighter at once.
    CanvasManager::Push(RewardGiftPopup::Identifier, {RewardType::CHARACTER, 7, std::function<void()>()});
    // Checked before any frame has run, so the unlock must happen inside Push.
    EXPECT_TRUE(world.Profile().IsUnlockedFighter(7));
    CanvasManager::GetCurrentMenu()->HandleSafeChoice();
    EXPECT_EQ(Open(RewardGiftPopup::Identifier), nullptr);
}

}  // namespace
