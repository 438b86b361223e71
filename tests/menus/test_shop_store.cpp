// The shop's Gold, Diamond and Packs tabs with the store's cards over the local store, and the
// signals the menus listen to: the total-video fighter cards, the video-diamond offer, the wheel's
// badge, the currency popups' close, the banner and the story map's single pack offer.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MainMenuWorld.h"
#include "PackWorld.h"
#include "core/GameData.h"
#include "core/GlobalInfo.h"
#include "engine/core/App.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/CanvasManager.h"
#include "framework/MainThreadDispatcher.h"
#include "menus/AdsOfferPopups.h"
#include "menus/CasinoItems.h"
#include "menus/IAPStore.h"
#include "menus/MainMenu.h"
#include "menus/PackPopups.h"
#include "menus/ShopCharacterItem.h"
#include "menus/ShopMenu.h"
#include "modes/StoryModeMenu.h"
#include "services/AdvertCard.h"
#include "services/GameIAP.h"
#include "services/GameRemoteConfig.h"
#include "services/GameTracking.h"
#include "services/LocalAdNetwork.h"

using core::GameData;
using framework::CanvasManager;
using menus::IAPStoreItem;
using menus::MainMenu;
using menus::ShopMenu;
using Tab = ShopMenu::eShopMenuType;

namespace {

// The store with its prices in, and adverts the test controls.
struct StoreWorld : menus_test::PackWorld {
    menus_test::FakeAds* ads;
    StoreWorld()
        : PackWorld(false, 1280, 720, [] { eng::SceneObject::Create("FakeAds")->Add<menus_test::FakeAds>(); }) {
        ads = dynamic_cast<menus_test::FakeAds*>(services::AdsManager::I());
        EXPECT_NE(ads, nullptr);
    }
    ShopMenu* Open(framework::UIParams params) {
        auto* shop = dynamic_cast<ShopMenu*>(CanvasManager::Push(core::GlobalInfo::UIMenuShop(), std::move(params)));
        Frames(2);
        return shop;
    }
};

template <class T>
std::vector<T*> CardsIn(ShopMenu* shop, Tab tab) {
    return shop->TabContent[size_t(tab)]->GetAllInChildren<T>(true);
}

std::string Text(const eng::Ref<eng::Text>& t) { return t ? t->GetText() : "<none>"; }

}  // namespace

// Each money tab: the free gift, the video card and (while packs are offered) the two packs of
// its currency, priced by the store.
TEST(ShopStore, TheMoneyTabsHoldTheGiftTheVideoAndThePacks) {
    struct Case {
        Tab tab;
        bool packsOffered;
        core::RewardType type;
        std::vector<std::string> packs;
        const char* firstVideoAmount;
    };
    const std::vector<Case> cases = {
        {Tab::Gold, true, core::RewardType::GOLD, {"goldpack1", "goldpack2"}, "100<sprite=4>"},
        {Tab::Diamond, true, core::RewardType::DIAMOND, {"diamondpack1", "diamondpack2"}, "10<sprite=5>"},
        {Tab::Gold, false, core::RewardType::GOLD, {"goldpack1", "goldpack2"}, "100<sprite=4>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(core::EnumName(c.type)) + (c.packsOffered ? " with packs" : " without packs"));
        StoreWorld w;
        services::GameRemoteConfig::I()->ShowGameIAP = c.packsOffered;
        ShopMenu* shop = w.Open({c.tab});
        ASSERT_NE(shop, nullptr);
        auto frees = CardsIn<menus::IAPStoreFreeItem>(shop, c.tab);
        ASSERT_EQ(frees.size(), 1u);
        EXPECT_EQ(frees[0]->FreeRewardType, c.type);
        EXPECT_EQ(Text(frees[0]->ButtonText), "CLAIM");
        auto videos = CardsIn<menus::IAPStoreAdsItem>(shop, c.tab);
        ASSERT_EQ(videos.size(), 1u);
        EXPECT_EQ(videos[0]->AdsRewardType, c.type);
        EXPECT_EQ(videos[0]->ParentLocation, ShopMenu::MoneyAdsLocation);
        EXPECT_EQ(Text(videos[0]->RewardAmount), c.firstVideoAmount) << "the first video pays twice";
        auto packs = CardsIn<IAPStoreItem>(shop, c.tab);
        ASSERT_EQ(packs.size(), c.packs.size());
        for (size_t i = 0; i < packs.size(); ++i) {
            EXPECT_EQ(packs[i]->PackName, c.packs[i]);
            EXPECT_EQ(packs[i]->Owner().ActiveSelf(), c.packsOffered);
            EXPECT_EQ(Text(packs[i]->PackPrice), w.iap->CurrentPackage(c.packs[i])->DisplayPrice);
        }
        // The video card pays through its own location.
        videos[0]->PackButton->Press();
        w.Seconds(0.3);
        ASSERT_FALSE(w.ads->locations.empty());
        EXPECT_EQ(w.ads->locations.back(), std::string("Shop_Money_") + core::EnumName(c.type));
    }
}

// The Packs tab: the first-purchase card, one card per durable pack in the store's order, then
// the other offers; a pack bought moves to the end and reads OWNED.
TEST(ShopStore, ThePacksTabListsThePacksAndMovesOwnedOnesLast) {
    StoreWorld w;
    w.Profile().SetSpecialOfferTime(framework::Utility::GetCurrentTime() + 3600 * 1000LL);
    ShopMenu* shop = w.Open({Tab::Packs, 0.0f});
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->CurrentMenu(), Tab::Packs);
    std::vector<std::string> expected = {"1st"};
    for (const char* name : menus::IAPStoreMenu::DurablePacks) expected.push_back(name);
    for (const char* name : {"removeads", "x2gold", "x2diamond", "boosterpack"}) expected.push_back(name);
    std::vector<std::string> shown;
    for (eng::Transform* t : shop->PackItemPrefab->GetTransform().Parent()->Children())
        if (auto* card = t->Object().Get<IAPStoreItem>(); card && t->Object().ActiveSelf()) shown.push_back(card->PackName);
    EXPECT_EQ(shown, expected);
    EXPECT_FALSE(shop->PackItemPrefab->Owner().ActiveSelf());
    ASSERT_EQ(shop->PackItems().size(), expected.size());
    IAPStoreItem* first = shop->PackItems()[0].Get();
    EXPECT_EQ(Text(first->PackPrice), "GO");
    for (const auto& card : shop->PackItems())
        EXPECT_EQ(card->IsCountTimePack(), card->PackName == "starterpack") << card->PackName;

    // Buying the guardian pack from its card: it reads OWNED and goes to the end.
    IAPStoreItem* guardian = nullptr;
    for (const auto& card : shop->PackItems())
        if (card->PackName == "guardianpack") guardian = card.Get();
    ASSERT_NE(guardian, nullptr);
    guardian->PackButton->Press();
    auto sheet = [] {
        return dynamic_cast<menus::StoreSheetPopup*>(CanvasManager::IsSpecificUIShown(menus::StoreSheetPopup::Identifier));
    };
    ASSERT_TRUE(w.Pump([&] { return sheet() != nullptr; }));
    sheet()->BuyButton->Press();
    ASSERT_TRUE(w.Pump([&] { return w.iap->IsPackOwned("guardianpack") && !w.iap->IsPurchasePending(); }));
    w.Frames(3);
    EXPECT_EQ(Text(guardian->PackPrice), "OWNED");
    EXPECT_FALSE(guardian->PackButton->Interactable());
    const auto& siblings = guardian->GetTransform().Parent()->Children();
    EXPECT_EQ(siblings.back(), &guardian->GetTransform());
}

// The menus' listeners: each case sets a state, raises the signal the menus listen to (or does
// what raises it) and checks what the player sees.
TEST(MenuSignals, TheMenusFollowTheirSignals) {
    // A total-video fighter's card follows the game's video count while it shows.
    {
        menus_test::MainMenuWorld w;
        auto* shop = dynamic_cast<ShopMenu*>(CanvasManager::Push(core::GlobalInfo::UIMenuShop()));
        w.Frames(2);
        menus::ShopCharacterItem* card = shop->CardOf(15);
        ASSERT_NE(card, nullptr);
        ASSERT_EQ(card->BoundPriceType(), core::CurrencyType::ADS_02);
        auto label = [&] { return card->PriceText[size_t(core::CurrencyType::ADS_02)]->GetText(); };
        EXPECT_EQ(label(), "Videos Watched 0/4");
        w.ads->ShowRewardVideo([](bool) {}, "test", "test", "", false);
        w.Seconds(0.3);
        EXPECT_EQ(label(), "Videos Watched 1/4");
    }
    // The video-diamond offer is over for the run once its video ran (watched or not).
    for (bool watched : {true, false}) {
        menus_test::MainMenuWorld w;
        w.Profile().SetNextFreeGoldTime(framework::Utility::GetCurrentTime() + 3600 * 1000LL);
        w.Profile().SetNextFreeDiamondTime(framework::Utility::GetCurrentTime() + 3600 * 1000LL);
        auto* menu = dynamic_cast<MainMenu*>(CanvasManager::Push(MainMenu::Identifier));
        w.Frames(2);
        menu->UpdatePromoBonus();
        ASSERT_EQ(menu->CurrentBonusPromoType(), menus::PromoBonusType::AdsDiamond);
        w.ads->videoSucceeds = watched;
        menu->PromoBonusButton->Press();
        w.Frames(2);
        auto* popup = dynamic_cast<menus::AdsDiamondPopup*>(CanvasManager::IsSpecificUIShown(menus::AdsDiamondPopup::Identifier));
        ASSERT_NE(popup, nullptr);
        popup->ButtonYes->Press();
        w.Seconds(0.3);
        EXPECT_FALSE(MainMenu::CurrentBonusPromoStatus(menus::PromoBonusType::AdsDiamond)) << watched;
        EXPECT_NE(menu->CurrentBonusPromoType(), menus::PromoBonusType::AdsDiamond) << watched;
    }
    // The wheel button's badge lights while a free spin is ready.
    {
        menus_test::MainMenuWorld w;
        auto* menu = dynamic_cast<MainMenu*>(CanvasManager::Push(MainMenu::Identifier));
        w.Frames(3);
        auto* badge = menu->CasinoButton->Owner().GetInChildren<menus::CasinoNotification>(true);
        ASSERT_NE(badge, nullptr);
        auto lit = [&] { return badge->mIcon->Enabled() && badge->GetTransform().Children()[0]->Object().ActiveSelf(); };
        EXPECT_TRUE(lit());
        w.Profile().UseFreeCasino(600);
        w.Seconds(0.2);
        EXPECT_FALSE(lit());
        EXPECT_FALSE(badge->GetTransform().Children()[0]->Object().ActiveSelf()) << "the mark goes with the badge";
    }
    // Closing a currency popup makes the main menu look at the daily tasks again, once it has
    // been shown in this run.
    for (bool visited : {false, true}) {
        menus_test::MainMenuWorld w;
        MainMenu::SetHasVisitMainMenu(visited);
        int raised = 0;
        eng::ScopedConnection c(MainMenu::EventUpdatePoupDailyTask(), [&] { ++raised; });
        for (const char* id : {menus::MiniIAPPopup::GoldIdentifier, menus::MiniIAPPopup::DiamondIdentifier}) {
            auto* popup = dynamic_cast<menus::MiniIAPPopup*>(CanvasManager::Push(id));
            ASSERT_NE(popup, nullptr);
            w.Frames(2);
            popup->BackButton->Press();
            w.Frames(2);
            EXPECT_FALSE(CanvasManager::IsSpecificUIShown(id));
        }
        EXPECT_EQ(raised, visited ? 2 : 0);
    }
}

// Opening the main menu takes the banner advert down.
TEST(MenuSignals, TheMainMenuHidesTheBanner) {
    menus_test::World w;
    eng::App::SetInternetReachable(true);
    framework::MainThreadDispatcher::Resolve();
    eng::SceneObject::Create("GameTracking")->Add<services::GameTracking>();
    services::AdScenario scenario;
    scenario.banner.loadDelay = 0.05;
    auto net = std::make_shared<services::LocalAdNetwork>(&scenario);
    services::SetAdMediationService(net);
    auto* ads = eng::SceneObject::Create("GameAds")->Add<services::GameAds>();
    ads->SetData("");
    ads->OnAllDataLoaded();
    auto until = [&](const std::function<bool()>& cond) {
        for (int i = 0; i < 600 && !cond(); ++i) {
            w.engine->Frame();
            net->WaitIdle();
        }
        return cond();
    };
    ASSERT_TRUE(until([&] {
        ads->ShowBanner();
        return services::AdvertCard::BannerShown();
    }));
    ASSERT_NE(CanvasManager::Push(MainMenu::Identifier), nullptr);
    w.Frames(2);
    EXPECT_FALSE(services::AdvertCard::BannerShown());
}

// The story map's pack offer after a doubled story reward: one pack only (the new pack popup hides
// its next and previous buttons, the older one keeps them), and the main menu's own visit offer
// comes two visits later.
TEST(MenuSignals, TheStoryMapsPackOfferShowsOnePackAndMovesTheVisitOffer) {
    for (bool newPopup : {true, false}) {
        SCOPED_TRACE(newPopup ? "new popup" : "old popup");
        menus_test::PackWorld w;
        services::GameRemoteConfig::I()->NewIAP = newPopup;
        w.Profile().SetSpecialOfferTime(framework::Utility::GetCurrentTime() + 3600 * 1000LL);
        w.Profile().CompleteTutorial(2, false);
        MainMenu::SetVisitCount(5);
        modes::StoryModeMenu::TimeToShowPack() = 1;
        modes::StoryModeMenu::IsShowPack() = true;
        ASSERT_NE(CanvasManager::Push(core::GlobalInfo::UIMenuStoryMode()), nullptr);
        ASSERT_TRUE(w.Pump([] { return CanvasManager::IsSpecificUIShown(core::GlobalInfo::UIPopupIAPPack()) != nullptr; }, 5));
        auto* popup = dynamic_cast<menus::IAPPackPopup*>(CanvasManager::IsSpecificUIShown(core::GlobalInfo::UIPopupIAPPack()));
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->PackName(), "starterpack");
        EXPECT_EQ(popup->NextPackButton->Owner().ActiveSelf(), !newPopup);
        EXPECT_EQ(popup->PreviousPackButton->Owner().ActiveSelf(), !newPopup);
        EXPECT_EQ(MainMenu::VisitCount(), 1);
    }
}

// The main menu's pack area: the rotating banner (the starter pack first) and the first-recharge
// offer, shown under the remote switches; each opens its popup.
TEST(MenuSignals, TheMainMenuAdvertisesPacks) {
    struct Case {
        bool menuPromo, showIAP;
        bool shown;
    };
    for (const Case& c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
        SCOPED_TRACE(std::to_string(c.menuPromo) + std::to_string(c.showIAP));
        menus_test::PackWorld w;
        services::GameRemoteConfig::I()->MainMenuIAPPromo = c.menuPromo;
        services::GameRemoteConfig::I()->ShowGameIAP = c.showIAP;
        w.Profile().SetSpecialOfferTime(framework::Utility::GetCurrentTime() + 3600 * 1000LL);
        auto* menu = dynamic_cast<MainMenu*>(CanvasManager::Push(MainMenu::Identifier));
        w.Frames(2);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->PromoPackArea->ActiveInHierarchy(), c.shown);
        if (!c.shown) continue;
        auto* banner = menu->PromoPackArea->GetInChildren<menus::PromoPackMain>(true);
        auto* first = menu->PromoPackArea->GetInChildren<menus::MainMenu_BigPromo>(true);
        ASSERT_NE(banner, nullptr);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(banner->PackName(), "starterpack");
        const std::string countdown = banner->CountDownText->GetText();
        EXPECT_TRUE(countdown == "Timeleft: 01h:00:00" || countdown.rfind("Timeleft: 00h:59:", 0) == 0) << countdown;
        EXPECT_EQ(first->PackName, "1st");
        EXPECT_EQ(first->PackNameUIText->GetText(), "First Recharge");
        first->BuyButton->Press();
        w.Frames(2);
        EXPECT_NE(CanvasManager::IsSpecificUIShown(menus::FirstPurchasePopup::Identifier), nullptr);
        CanvasManager::PopAllLayer(framework::eUILayer::Popup);
        w.Frames(2);
        banner->ClickPack->Press();
        w.Frames(2);
        auto* popup = dynamic_cast<menus::IAPPackPopup*>(CanvasManager::IsSpecificUIShown(core::GlobalInfo::UIPopupIAPPack()));
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->PackName(), "starterpack");
    }
}
