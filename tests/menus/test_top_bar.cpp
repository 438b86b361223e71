// The top bar's count-up, its buy buttons and the wheel, and the free-money badge.
#include <gtest/gtest.h>

#include <string>

#include "MenusWorld.h"
#include "core/GameData.h"
#include "core/GlobalInfo.h"
#include "engine/core/Clock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "framework/CanvasManager.h"
#include "menus/TopBar.h"

using framework::CanvasManager;
using menus::FreeMoneyNotification;
using menus::TopBar;

namespace {

// Builds a top bar inside a bare test menu and checks the balances it counts to, the currency
// popups its buy buttons open and the badge on its gold button. The profile's balances and
// free-gift times drive the bar, while the wheel's spinning state reaches it through a static
// call. Most of the tests here use recording screens under both popup ids, so openings can be
// counted. Screens are registered before the menu is pushed, and the bar is looked up once the
// push has built it.
struct BarWorld : menus_test::World {
    TopBar* bar = nullptr;
    BarWorld() {
        menus_test::RegisterRecordingScreen(std::string(core::GlobalInfo::UIPopupGoldIAP));
        menus_test::RegisterRecordingScreen(std::string(core::GlobalInfo::UIPopupDiamondIAP));
        eng::ui::RegisterScreen("TestMenu", [](eng::ui::Node root) {
            root.Add<menus_test::RecordingScreen>()->_UILayer = framework::eUILayer::Menu;
            TopBar::Build(root);
        });
        framework::BaseUIMenu* menu = CanvasManager::Push("TestMenu");
        bar = menu->Owner().GetInChildren<TopBar>();
    }
    // Gives 0 when the popup has no recorder yet, so a test can ask before the first opening. The
    // openings add up over the whole test; closing the popup does not reset them.
    int StoreOpens(std::string_view id) {
        auto* s = menus_test::Recorded(std::string(id));
        return s ? int(s->opens.size()) : 0;
    }
};

TEST(TopBar, CountsFromTheOldToTheNewBalance) {
    BarWorld w;
    // At speed 2 a count takes about half a second: from 100 to 130 it passes about 115 after 0.25
    // s and has arrived after 0.5 s.
    core::GlobalInfo::I()->speedAddCurrent = 2;
    w.Profile().AddSoftCurrency(100, "start");
    w.Seconds(1);
    ASSERT_EQ(w.bar->ShownSoft(), 100);
    EXPECT_EQ(w.bar->SoftCurrencyText->GetText(), "100");
    w.Profile().AddSoftCurrency(30, "gift");
    w.Seconds(0.25);
    int half = w.bar->ShownSoft();
    EXPECT_GT(half, 105);
    EXPECT_LT(half, 125);
    w.Seconds(0.25);
    EXPECT_EQ(w.bar->ShownSoft(), 130);
    w.Seconds(0.5);
    EXPECT_EQ(w.bar->SoftCurrencyText->GetText(), "130");

    // A second change mid-count restarts from the balance just before it.
    w.Profile().AddSoftCurrency(70, "a");
    w.Seconds(0.1);
    w.Profile().AddSoftCurrency(1000, "b");
    w.Frames(1);
    // The second gift must start from 200, the full balance after the first one. Carrying on from
    // the number on screen, about 144 after 0.1 s, would fail the lower bound, and jumping
    // straight to 1200 would fail the upper one.
    EXPECT_LT(w.bar->ShownSoft(), 300);
    EXPECT_GE(w.bar->ShownSoft(), 200);
    w.Seconds(0.6);
    EXPECT_EQ(w.bar->ShownSoft(), 1200);

    // Spending counts down the same way; diamonds have their own count.
    w.Profile().AddHardCurrency(40, "x");
    EXPECT_TRUE(w.Profile().UseSoftCurrency(200, "y"));
    w.Seconds(0.6);
    EXPECT_EQ(w.bar->ShownSoft(), 1000);
    EXPECT_EQ(w.bar->ShownHard(), 40);
    EXPECT_EQ(w.bar->HardCurrencyText->GetText(), "40");
}

TEST(TopBar, BuyButtonsWaitForTheWheelAndTheCoins) {
    BarWorld w;
    ASSERT_TRUE(w.bar->BuySoftCurrencyButton->Owner().ActiveInHierarchy());
    TopBar::RaiseSpinning(true);
    w.bar->BuySoftCurrencyButton->Press();
    w.bar->BuyHardCurrencyButton->Press();
    EXPECT_EQ(w.StoreOpens(core::GlobalInfo::UIPopupGoldIAP), 0);
    EXPECT_EQ(w.StoreOpens(core::GlobalInfo::UIPopupDiamondIAP), 0);
    // A bar enabled mid-spin reads the wheel's state.
    w.bar->Owner().SetActive(false);
    w.bar->Owner().SetActive(true);
    EXPECT_TRUE(w.bar->IsSpinning());
    // Raised twice with false, the state stays set (not toggled).
    TopBar::RaiseSpinning(false);
    TopBar::RaiseSpinning(false);
    EXPECT_FALSE(w.bar->IsSpinning());
    w.bar->BuySoftCurrencyButton->Press();
    // Exactly one opening also shows that the press made during the spin was dropped and not kept
    // for later.
    EXPECT_EQ(w.StoreOpens(core::GlobalInfo::UIPopupGoldIAP), 1);
    CanvasManager::PopAllLayer(framework::eUILayer::Popup);
    w.bar->BuyHardCurrencyButton->Press();
    EXPECT_EQ(w.StoreOpens(core::GlobalInfo::UIPopupDiamondIAP), 1);
    CanvasManager::PopAllLayer(framework::eUILayer::Popup);
    core::GlobalInfo::isActiveBackButton = false;
    w.bar->BuySoftCurrencyButton->Press();
    // The 1 is the opening from before; with the back button flag down the press adds none.
    EXPECT_EQ(w.StoreOpens(core::GlobalInfo::UIPopupGoldIAP), 1);
}

// The buy buttons show because the gold and diamond popups exist, and open them.
TEST(TopBar, BuyButtonsOpenTheCurrencyPopups) {
    // A plain world, because BarWorld puts recording screens under both popup ids and this test
    // needs the popups themselves.
    menus_test::World w;
    eng::ui::RegisterScreen("TestMenu", [](eng::ui::Node root) {
        root.Add<menus_test::RecordingScreen>()->_UILayer = framework::eUILayer::Menu;
        TopBar::Build(root);
    });
    TopBar* bar = CanvasManager::Push("TestMenu")->Owner().GetInChildren<TopBar>();
    ASSERT_TRUE(bar->BuySoftCurrencyButton->Owner().ActiveSelf());
    ASSERT_TRUE(bar->BuyHardCurrencyButton->Owner().ActiveSelf());
    bar->BuySoftCurrencyButton->Press();
    EXPECT_TRUE(CanvasManager::IsSpecificUIShown(core::GlobalInfo::UIPopupGoldIAP));
    CanvasManager::PopTop(framework::eUILayer::Popup);
    bar->BuyHardCurrencyButton->Press();
    EXPECT_TRUE(CanvasManager::IsSpecificUIShown(core::GlobalInfo::UIPopupDiamondIAP));
}

TEST(FreeMoneyNotification, LightsWhileAWatchedGiftIsReady) {
    BarWorld w;
    const framework::DateTime now = framework::Utility::GetCurrentTime();
    // Times are in milliseconds, so this is one hour ahead.
    const framework::DateTime later = now + framework::DateTime(3600) * 1000;
    struct Case {
        bool goldNotice, diamondNotice, goldReady, diamondReady, lit;
    };
    // A ready gift lights the badge when its own notice is on: in the third case gold is ready but
    // diamonds are watched, so it stays dark.
    for (Case c : {Case{true, true, false, false, false}, Case{false, true, false, true, true}, Case{false, true, true, false, false},
                   Case{true, false, true, false, true}, Case{true, true, true, true, true}}) {
        w.Profile().SetNextFreeGoldTime(c.goldReady ? now : later);
        w.Profile().SetNextFreeDiamondTime(c.diamondReady ? now : later);
        EXPECT_EQ(FreeMoneyNotification::Ready(c.goldNotice, c.diamondNotice), c.lit);
    }
    // The badge on the gold button follows within a second.
    auto* badge = w.bar->BuySoftCurrencyButton->Owner().GetInChildren<FreeMoneyNotification>();
    ASSERT_NE(badge, nullptr);
    // The last case left the diamond gift ready, so the badge going dark also shows that the one
    // on the gold button does not watch diamonds.
    w.Profile().SetNextFreeGoldTime(later);
    w.Seconds(1.1);
    EXPECT_FALSE(badge->mIcon->Enabled());
    w.Profile().SetNextFreeGoldTime(now);
    w.Seconds(1.1);
    EXPECT_TRUE(badge->mIcon->Enabled());
}

}  // namespace
