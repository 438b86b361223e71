/*
 * Runs the pack carousel, the pack and discount popups, the store with its purchase sheet and the
 * small currency popups against a PackWorld that each test builds anew. A test first arranges the
 * owned list, the profile, the remote settings or the adverts, then opens a menu, presses or calls
 * into it and reads back texts and balances. Screens that depend on time follow the world's clock,
 * so a test advances it and then runs frames before reading. Purchases finish later than the call
 * that starts them, so those tests pump the world until a condition holds.
 */
#include <gtest/gtest.h>

#include "PackWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/CanvasManager.h"
#include "menus/IAPStore.h"
#include "menus/PackPopups.h"
#include "services/GameAds.h"
#include "services/GameRemoteConfig.h"

using framework::CanvasManager;

namespace {

// Rewarded videos that are always there and always watched to the end.
struct WatchedAds : services::GameAds {
    // Lets a test prove that its rewards came through these videos.
    int shown = 0;
    bool IsRewardAvailable(const std::string&, const std::string&, bool) override { return true; }
    bool ShowRewardVideo(std::function<void(bool)> callback, const std::string&, const std::string&, const std::string&,
                         bool) override {
        // The callback is called before returning, so the reward is already credited when the
        // press that started the video comes back, and no frames are needed.
        ++shown;
        callback(true);
        return true;
    }
};

// Writes the owned list directly, without a purchase, so nothing is granted. Passing false makes a
// pack unowned again.
void Own(services::GameIAP& iap, std::initializer_list<const char*> packs, bool owned = true) {
    for (const char* p : packs) iap.IAPPackOwnedList.Set(p, owned);
}

// Covers every pack the carousel can stop at, which is the case where a step finds no pack to
// offer.
void OwnAllCarousel(services::GameIAP& iap) {
    for (const char* p : menus::kCarouselPacks) iap.IAPPackOwnedList.Set(p, true);
}

// Looks at the button's own switch only, not at its parents.
bool Shown(const eng::Ref<eng::Button>& b) { return b && b->Owner().ActiveSelf(); }
// The price and percent texts sit inside a badge, and it is the badge that gets switched off, so
// the parent is checked.
bool ParentShown(const eng::Ref<eng::Text>& t) { return t && t->Owner().GetTransform().Parent()->Object().ActiveSelf(); }

}  // namespace

// Stepping skips owned packs and, once its offer is over, the starter pack; with every pack owned
// the arrows hide and a step still lands on the next pack after nine skips.
TEST(PackCarousel, StepsSkipOwnedPacksAndAnExpiredStarterPack) {
    menus_test::PackWorld w;
    services::GameIAP& iap = *w.iap;
    core::GameData& p = w.Profile();
    // The starter pack counts as on offer while this time lies ahead; here it has an hour left.
    p.SetSpecialOfferTime(framework::Utility::GetCurrentTime() + 3600 * 1000LL);
    Own(iap, {"guardianpack", "universalpack"});
    EXPECT_EQ(menus::StepCarousel(0, true), 3) << "galaxypack, past two owned packs";
    EXPECT_EQ(menus::StepCarousel(3, false), 0) << "back to the running starter pack";
    // One second past the end is enough. Stepping back from 3 now passes 2 and 1, which are owned,
    // and 0, which has expired, and wraps to 9.
    p.SetSpecialOfferTime(framework::Utility::GetCurrentTime() - 1000);
    EXPECT_EQ(menus::StepCarousel(3, false), 9) << "the expired starter pack is skipped, wrapping to the end";

    auto* popup = CanvasManager::Push<menus::IAPPackPopup>(menus::IAPPackPopup::Identifier, {std::string("galaxypack")});
    ASSERT_TRUE(popup);
    EXPECT_TRUE(Shown(popup->NextPackButton));
    EXPECT_TRUE(Shown(popup->PreviousPackButton));
    // From galaxypack at 3 the next pack isn't owned, so this is a plain single step.
    popup->OnNext();
    EXPECT_EQ(popup->PackName(), "godpack");
    EXPECT_EQ(popup->TitleText->GetText(), "God Pack");
    popup->Pop();

    OwnAllCarousel(iap);
    popup = CanvasManager::Push<menus::IAPPackPopup>(menus::IAPPackPopup::Identifier, {std::string("superpack")});
    EXPECT_FALSE(Shown(popup->NextPackButton));
    EXPECT_FALSE(Shown(popup->PreviousPackButton));
    // Called directly although the arrow is hidden, to show that the search ends even when every
    // pack is owned.
    popup->OnNext();
    EXPECT_EQ(popup->PackName(), "darkcitypack");
    popup->Pop();

    // A pack outside the list is shown; the first step goes on from the index the popup had.
    Own(iap, {"godpack"}, false);
    popup = CanvasManager::Push<menus::IAPPackPopup>(menus::IAPPackPopup::Identifier, {std::string("x2gold")});
    // This pack has no place in the carousel, so showing it leaves the index alone. The index
    // outlives a closed popup: 8 comes from darkcitypack in the push before. From there the step
    // wraps past owned packs to godpack, the one just made unowned.
    EXPECT_EQ(popup->TitleText->GetText(), "Double Gold");
    EXPECT_EQ(popup->CurrentPackId(), 8) << "the index of the last pack it showed";
    popup->OnNext();
    EXPECT_EQ(popup->PackName(), "godpack");
}

TEST(PackPopups, PricesPercentsAndTheStarterCountdown) {
    menus_test::PackWorld w;
    // The offer has 5 h 3 min 9 s less 400 ms left, that is 18188.6 s. The countdown below still
    // reads 09 seconds, so a started second is shown as a whole one.
    w.Profile().SetSpecialOfferTime(framework::Utility::GetCurrentTime() + (5 * 3600 + 3 * 60 + 9) * 1000LL - 400);
    auto* popup = CanvasManager::Push<menus::IAPPackPopup>(menus::IAPPackPopup::Identifier, {std::string("starterpack")});
    ASSERT_TRUE(popup);
    // The crossed price is derived from the real one: at 50 percent off, 1.99 doubles to 3.98.
    EXPECT_EQ(popup->PriceAfterText->GetText(), "1.99 EUR");
    EXPECT_EQ(popup->PriceBeforeText->GetText(), "3.98 EUR");
    EXPECT_EQ(popup->PromoPercentText->GetText(), "50%\nOFF");
    w.Frames(1);
    EXPECT_EQ(popup->CountDownText->GetText(), "Timeleft: 05h:03:09");
    // The popup closes itself when the offer runs out.
    w.clock->Advance((5 * 3600 + 3 * 60 + 10) * 1000LL);
    // The clock has moved 18190 s, over a second beyond the end of the offer, and the popup
    // notices on its own while frames run.
    w.Frames(2);
    EXPECT_FALSE(CanvasManager::IsSpecificUIShown(menus::IAPPackPopup::Identifier));

    // Percentages come out whole: 2.00 off 4.99 is 40.08 and gives 40, and 2.00 off 3.99 is 50.13
    // and gives 50. A zero original price gives 0 instead of a division by zero, equal prices give
    // 0, and a free pack gives 100.
    struct Case {
        double origin, discounted;
        int32_t percent;
    } cases[] = {{4.99, 2.99, 40}, {3.99, 1.99, 50}, {0, 1.99, 0}, {1.99, 1.99, 0}, {1.0, 0, 100}};
    for (const Case& c : cases)
        EXPECT_EQ(menus::DiscountPackPopup::PercentOff(c.origin, c.discounted), c.percent) << c.origin << " " << c.discounted;
    // This popup compares two separate products, so both prices are real ones, 3.99 and 1.99, and
    // the percentage is worked out from them.
    auto* discount = CanvasManager::Push<menus::DiscountPackPopup>(menus::DiscountPackPopup::Identifier,
                                                                   {std::string("removeads2"), std::string("removeads")});
    ASSERT_TRUE(discount);
    EXPECT_EQ(discount->PromoPercentText->GetText(), "50%\nOFF");
    EXPECT_EQ(discount->PriceBeforeText->GetText(), "3.99 EUR");
    EXPECT_EQ(discount->PriceAfterText->GetText(), "1.99 EUR");
}

// The advert price before the discount: 10 adverts at 50 percent read 20; the older layout also
// shows the 10.
TEST(PackPopups, AnAdvertPaidPackShowsItsAdvertPrices) {
    menus_test::PackWorld w;
    services::GameRemoteConfig* remote = services::GameRemoteConfig::I();
    remote->AdsPackFeatureAvailable = true;
    remote->AdsPackPrice = eng::JsonMap<std::string, int32_t>{{"guardianpack", 10}};
    remote->AdsPackAvailableDay = -1;  // from before the first day played
    remote->AdsPackHourLimit = 24;
    // The profile is told to check again only after all the settings are in place; the assertion
    // below confirms that the pack is really payable with adverts before any text is read.
    w.Profile().RecheckAdPack();
    ASSERT_TRUE(remote->IsAdsPackAvailable("guardianpack"));
    // Both layouts share one class and differ by identifier, so the same checks run on each.
    for (const char* id : {menus::IAPPackPopup::Identifier, menus::IAPPackPopup::OldIdentifier}) {
        auto* popup = CanvasManager::Push<menus::IAPPackPopup>(id, {std::string("guardianpack")});
        ASSERT_TRUE(popup);
        EXPECT_EQ(popup->PriceBeforeText->GetText(), "20 Ads");
        // Adverts replace money for this pack, so the buy button gives way to the advert button.
        // Its text shows progress, none of ten watched so far.
        EXPECT_FALSE(Shown(popup->BuyButton));
        EXPECT_TRUE(Shown(popup->AdsButton));
        EXPECT_EQ(popup->AdsPriceText->GetText(), "Watch 0/10");
        if (popup->oldLayout) {
            EXPECT_EQ(popup->PriceAfterText->GetText(), "10 Ads");
        }
        popup->Pop();
    }
}

// A purchase from the pack popup goes through the store's sheet: cancel leaves the popup open,
// buy closes it; the back key on the sheet cancels.
TEST(PackPopups, TheStoreSheetAnswersThePurchase) {
    menus_test::PackWorld w;
    auto* popup = CanvasManager::Push<menus::IAPPackPopup>(menus::IAPPackPopup::Identifier, {std::string("commonpack")});
    ASSERT_TRUE(popup);
    // Searches on every call, because the sheet comes and goes during the test and a kept pointer
    // would go stale.
    auto sheet = [] {
        return dynamic_cast<menus::StoreSheetPopup*>(CanvasManager::IsSpecificUIShown(menus::StoreSheetPopup::Identifier));
    };
    popup->OnBuy();
    // The sheet isn't up yet when OnBuy returns, so the world is pumped until it appears.
    ASSERT_TRUE(w.Pump([&] { return sheet() != nullptr; }));
    EXPECT_EQ(sheet()->MessageText->GetText(), "Buy Common Pack for 2.99 EUR?");
    sheet()->HandleSafeChoice();
    // The cancel reaches the store later. Checking the popup before the purchase stops being
    // pending would prove nothing.
    ASSERT_TRUE(w.Pump([&] { return !w.iap->IsPurchasePending(); }));
    EXPECT_TRUE(CanvasManager::IsSpecificUIShown(menus::IAPPackPopup::Identifier)) << "a cancelled purchase keeps the popup";
    // Fighter 4 comes with this pack, so it must stay locked after a cancel and be unlocked after
    // the purchase below.
    EXPECT_FALSE(w.Profile().IsUnlockedFighter(4));

    popup->OnBuy();
    ASSERT_TRUE(w.Pump([&] { return sheet() != nullptr; }));
    sheet()->BuyButton->Press();
    // The popup closes once the purchase has gone through, so by then the fighter and the
    // ownership must both be in place.
    ASSERT_TRUE(w.Pump([&] { return !CanvasManager::IsSpecificUIShown(menus::IAPPackPopup::Identifier); }));
    EXPECT_TRUE(w.Profile().IsUnlockedFighter(4));
    EXPECT_TRUE(w.iap->IsPackOwned("commonpack"));

    // A sheet closed from outside cancels too.
    w.iap->PurchaseItem("goldpack1", nullptr, "test");
    ASSERT_TRUE(w.Pump([&] { return sheet() != nullptr; }));
    // Removes the sheet without using either of its answers. The purchase must still end, or it
    // would stay pending and the wait below would fail.
    CanvasManager::Pop(menus::StoreSheetPopup::Identifier);
    ASSERT_TRUE(w.Pump([&] { return !w.iap->IsPurchasePending(); }));
    // The balance was never touched in this test, so zero shows that the abandoned gold pack paid
    // nothing.
    EXPECT_EQ(w.Profile().GetSoftCurrency(), 0);
}

TEST(PackStore, OwnedPacksReadOwnedAndTheFirstRechargeReadsGo) {
    menus_test::PackWorld w;
    Own(*w.iap, {"godpack"});
    auto* store = CanvasManager::Push<menus::IAPStoreMenu>(menus::IAPStoreMenu::Identifier);
    ASSERT_TRUE(store);
    // The items are picked by position below, so the count and the name at position 4 are checked
    // before relying on them.
    ASSERT_EQ(store->DurableItems().size(), 10u);
    menus::IAPStoreItem* god = store->DurableItems()[4].Get();
    ASSERT_EQ(god->PackName, "godpack");
    // Ownership changes the whole card: the label replaces the price, the button no longer reacts,
    // and both discount badges disappear.
    EXPECT_EQ(god->PackPrice->GetText(), "OWNED");
    EXPECT_FALSE(god->PackButton->Interactable());
    EXPECT_FALSE(ParentShown(god->PromoPercentText));
    EXPECT_FALSE(ParentShown(god->FakePromoPriceText));
    // An unowned pack for contrast, with its crossed price at twice the real one: 8.49 becomes
    // 16.98.
    menus::IAPStoreItem* super = store->DurableItems()[7].Get();
    EXPECT_EQ(super->PackPrice->GetText(), "8.49 EUR");
    EXPECT_EQ(super->PromoPercentText->GetText(), "-50%\nOFF");
    EXPECT_EQ(super->FakePromoPriceText->GetText(), "16.98 EUR");
    EXPECT_TRUE(super->PackButton->Interactable());

    // The first-recharge card is built by hand under the store's own node, since the test needs it
    // alone and with a store as its owner.
    eng::ui::Node holder = eng::ui::Node::Wrap(&store->Owner()).Child("Test");
    menus::IAPStoreItem* first = menus::IAPStoreItem::BuildCurrencyCard(holder, "1st");
    first->SetPackName("1st", store, false);
    EXPECT_EQ(first->PackPrice->GetText(), "GO");
    // A refresh must not put a price in place of the label, because this card leads to another
    // popup and sells nothing itself.
    first->UpdateUI();
    EXPECT_EQ(first->PackPrice->GetText(), "GO");
    // Instead of starting a purchase, the card opens the first purchase popup.
    first->BuyPack();
    EXPECT_TRUE(CanvasManager::IsSpecificUIShown(menus::FirstPurchasePopup::Identifier));
}

TEST(PackStore, CurrencyPopupsShowTheirPacksOnlyWhereTheGameSellsThem) {
    menus_test::PackWorld w;
    services::GameRemoteConfig* remote = services::GameRemoteConfig::I();
    auto* gold = CanvasManager::Push<menus::MiniIAPPopup>(menus::MiniIAPPopup::GoldIdentifier);
    ASSERT_TRUE(gold);
    ASSERT_EQ(gold->Items().size(), 2u);
    EXPECT_TRUE(gold->Items()[0]->Owner().ActiveSelf());
    EXPECT_EQ(gold->Items()[0]->RewardAmount->GetText(), "6000<sprite=4>") << "first-time bonus doubles";
    EXPECT_EQ(gold->Items()[0]->FirstTimeBonus_Amount->GetText(), "3000x2 Bonus");
    gold->Pop();
    // Changed between the two pushes, so the gold popup opens with selling on and the diamond
    // popup with selling off.
    remote->ShowGameIAP = false;
    auto* diamond = CanvasManager::Push<menus::MiniIAPPopup>(menus::MiniIAPPopup::DiamondIdentifier);
    ASSERT_TRUE(diamond);
    // The pack cards still exist when selling is off; they are only inactive, so the list can be
    // walked as usual.
    for (const auto& item : diamond->Items()) EXPECT_FALSE(item->Owner().ActiveSelf());
    EXPECT_TRUE(diamond->Owner().GetInChildren<menus::IAPStoreAdsItem>()) << "the advert entry stays";
    EXPECT_TRUE(diamond->Owner().GetInChildren<menus::IAPStoreFreeItem>()) << "the free entry stays";
}

// Free gold at 12:00 waits until 22:00; the claim credits 10 gold.
TEST(PackStore, TheFreeGiftComesBackEveryTenHours) {
    menus_test::PackWorld w;
    auto* gold = CanvasManager::Push<menus::MiniIAPPopup>(menus::MiniIAPPopup::GoldIdentifier);
    menus::IAPStoreFreeItem* free = gold->Owner().GetInChildren<menus::IAPStoreFreeItem>();
    ASSERT_TRUE(free);
    ASSERT_TRUE(free->IsAvailable());
    EXPECT_EQ(free->ButtonText->GetText(), "CLAIM");
    // The claim pays at once and starts the wait in the same press, so the balance and the
    // countdown can be read without running a frame.
    free->PackButton->Press();
    EXPECT_EQ(w.Profile().GetSoftCurrency(), 10);
    EXPECT_FALSE(free->PackButton->Interactable());
    EXPECT_NE(free->ButtonText->GetText().find("10:00:00"), std::string::npos);
    // Pressed again while disabled: a second payment would bring the balance to 20.
    free->PackButton->Press();
    EXPECT_EQ(w.Profile().GetSoftCurrency(), 10) << "nothing while it waits";
    // Ten hours are 36000 s. Stopping one second short and then adding that second checks the
    // limit from both sides.
    w.clock->Advance((36000 - 1) * 1000LL);
    w.Frames(1);
    EXPECT_FALSE(free->IsAvailable());
    EXPECT_NE(free->ButtonText->GetText().find("00:00:01"), std::string::npos);
    w.clock->Advance(1000);
    // The card refreshes its text and button while frames run, so advancing the clock alone would
    // leave the old label.
    w.Frames(1);
    EXPECT_TRUE(free->PackButton->Interactable());
    EXPECT_EQ(free->ButtonText->GetText(), "CLAIM");
}

// The first advert for diamonds pays 10 and counts one "AdsItemPack_DIAMOND"; the second pays 5.
TEST(PackStore, TheFirstAdvertForDiamondsPaysDouble) {
    menus_test::PackWorld w;
    eng::Destroy(&services::AdsManager::I()->Owner());
    w.Frames(1);
    auto* ads = eng::SceneObject::Create("Ads")->Add<WatchedAds>();
    ASSERT_EQ(services::AdsManager::I(), ads);
    auto* diamond = CanvasManager::Push<menus::MiniIAPPopup>(menus::MiniIAPPopup::DiamondIdentifier);
    menus::IAPStoreAdsItem* item = diamond->Owner().GetInChildren<menus::IAPStoreAdsItem>();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->ParentLocation, menus::MiniIAPPopup::DiamondIdentifier);
    // The doubled amount is shown before the press, so the player sees what the first advert will
    // pay.
    EXPECT_EQ(item->RewardAmount->GetText(), "10<sprite=5>");
    item->PackButton->Press();
    EXPECT_EQ(w.Profile().GetHardCurrency(), 10);
    // This count is what separates the first advert from later ones: at 1 the label drops to 5.
    EXPECT_EQ(w.Profile().GetPurchaseTime("AdsItemPack_DIAMOND"), 1);
    EXPECT_EQ(item->RewardAmount->GetText(), "5<sprite=5>");
    item->PackButton->Press();
    // 10 from the first advert and 5 from the second.
    EXPECT_EQ(w.Profile().GetHardCurrency(), 15);
    EXPECT_EQ(ads->shown, 2);
}
