// The shop: tabs under the remote switches, the fighter cards' labels per price type, their
// subscriptions across price refreshes, and the gold, diamond and video unlocks.
#include <gtest/gtest.h>

#include <string>

#include "MainMenuWorld.h"
#include "core/ConfigDataManager.h"
#include "core/ConfigFighter.h"
#include "core/GameData.h"
#include "core/GlobalInfo.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/CanvasManager.h"
#include "menus/MainMenu.h"
#include "menus/MessagePopup.h"
#include "menus/ShopCharacterItem.h"
#include "menus/ShopMenu.h"
#include "services/GameAds.h"
#include "services/GameRemoteConfig.h"

using core::CurrencyType;
using core::GameData;
using framework::CanvasManager;
using menus::ShopCharacterItem;
using menus::ShopMenu;
using menus_test::MainMenuWorld;
using Tab = ShopMenu::eShopMenuType;

namespace {

// Pushes the shop with the given parameters and gives two frames for it to settle before a test
// looks at it. The result is null when the screen pushed under that name is not a ShopMenu.
ShopMenu* OpenShop(MainMenuWorld& w, framework::UIParams params = {}) {
    auto* shop = dynamic_cast<ShopMenu*>(CanvasManager::Push(core::GlobalInfo::UIMenuShop(), std::move(params)));
    w.Frames(2);
    return shop;
}

// Gives write access to a row of the config table that the game itself reads, by casting away its
// const, so a test can change a price while the shop is open. It returns a reference and so cannot
// report a miss with null; an unknown id throws.
core::ConfigFighterRecord& Row(int32_t id) {
    auto* table = const_cast<core::ConfigFighter*>(core::ConfigDataManager::configFighter());
    for (auto& r : table->records)
        if (r.id == id) return r;
    throw std::runtime_error("no fighter row");
}

std::string Label(ShopCharacterItem* card) {
    eng::Button* b = card->ShownBuyButton();
    if (!b) return "<none>";
    eng::Text* t = card->PriceText[size_t(card->BoundPriceType())].Get();
    return t ? t->GetText() : "<no label>";
}

}  // namespace

TEST(Shop, TabsFollowThePackSwitches) {
    struct Case {
        bool showIAP;
        framework::UIParams params;
        Tab expected;
        bool packsTab;
    };
    const std::vector<Case> cases = {
        {false, {Tab::Packs, 0.0f}, Tab::Heroes, false},
        {true, {Tab::Packs, 0.0f}, Tab::Packs, true},
        {true, {Tab::Diamond}, Tab::Diamond, true},
        {true, {}, Tab::Heroes, true},
    };
    // Each case gets its own world. The last case expects Heroes although the one before it ended
    // on Diamond, so the remembered tab must not carry over from one world to the next.
    for (const Case& c : cases) {
        MainMenuWorld w;
        services::GameRemoteConfig::I()->ShowGameIAP = c.showIAP;
        // The other pack switch stays off in all cases, so the packs tab depends on ShowGameIAP
        // alone. With that off, asking for Packs must fall back to Heroes.
        services::GameRemoteConfig::I()->AdsPackFeatureAvailable = false;
        ShopMenu* shop = OpenShop(w, c.params);
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(shop->CurrentMenu(), c.expected);
        EXPECT_EQ(shop->TabButton[3]->Owner().ActiveSelf(), c.packsTab);
        for (int i = 0; i < ShopMenu::kTabs; ++i) {
            // Exactly one tab is current: its content shows and its button cannot be pressed
            // again. The button images come in pairs, with the one for the current state at 2 * i
            // + 1, so tab 2 uses image 5.
            const bool current = i == int(c.expected);
            EXPECT_EQ(shop->TabContent[size_t(i)]->ActiveSelf(), current);
            EXPECT_EQ(shop->TabButton[size_t(i)]->Interactable(), !current);
            EXPECT_EQ(shop->ImageTabButton[size_t(2 * i + 1)]->ActiveSelf(), current);
        }
        // The collection count shows on the fighter tab only.
        EXPECT_EQ(shop->CollectionNumber->Owner().ActiveInHierarchy(), c.expected == Tab::Heroes);
    }
    // Without parameters the shop shows the tab it showed last.
    MainMenuWorld w;
    ShopMenu* shop = OpenShop(w, {Tab::Gold});
    // The shop is closed and opened again within the same world, which is the case where the last
    // tab has to be remembered.
    CanvasManager::PopSelf(shop);
    EXPECT_EQ(OpenShop(w)->CurrentMenu(), Tab::Gold);
}

TEST(Shop, CardsReadTheirPriceByType) {
    MainMenuWorld w;
    GameData& p = w.Profile();
    // The 4 is a fighter id and not a count: this adds one video for fighter 4, whose card then
    // reads "1/3 Ads". The total-video card of fighter 15 counts separately and stays at 0/4.
    p.AddAdsUnlockProgress(4, "test");
    for (int i = 0; i < 3; ++i) p.WinBattle();
    // Story progress 2 against the required stage 5 gives the bar of fighter 9 a fill of 2/5 =
    // 0.4, checked below.
    p.Data().StoryModeProgress = 2;
    p.UnlockFighter(0, core::FighterUnlockReason::FREE, "test");
    ShopMenu* shop = OpenShop(w);
    ASSERT_NE(shop, nullptr);
    struct Case {
        int32_t id;
        const char* label;
    };
    // Tovi (0) is owned; the rest by the shipped table's price types.
    const std::vector<Case> cases = {
        {0, "<none>"},
        {1, "<sprite=4> 1500"},
        {6, "<sprite=5> 40"},
        {4, "1/3 Ads"},
        {8, "3/10 Wins"},
        {9, "Reward Lv.5"},
        {15, "Videos Watched 0/4"},
        {10, "LUCKY WHEEL"},
        {11, "TOURNAMENT"},
        {14, "DAILY GIFT"},
        {16, "RANDOM GIFT"},
    };
    for (const Case& c : cases) {
        ShopCharacterItem* card = shop->CardOf(c.id);
        ASSERT_NE(card, nullptr) << c.id;
        EXPECT_EQ(Label(card), c.label) << c.id;
        EXPECT_EQ(card->UnlockedObject->Owner().ActiveSelf(), std::string(c.label) == "<none>") << c.id;
    }
    EXPECT_FLOAT_EQ(shop->CardOf(9)->ProgressBarWin->fillAmount, 2.0f / 5);
    EXPECT_EQ(shop->CollectionNumber->GetText(),
              "Collection: " + std::to_string(p.GetUnlockedFighters().size()) + "/24");
    // Stat bars: clamp01((value - min) x 0.9 / range + 0.1).
    const core::ConfigFighterRecord& r = Row(1);
    // The lowest value and the range come from the whole table, so a stat bar compares a fighter
    // with the others and not with a fixed scale.
    const float expected = menus::StatFill(float(r.ConfigHp()), float(core::ConfigFighter::MinHp()), float(core::ConfigFighter::DeltaHp()));
    EXPECT_FLOAT_EQ(shop->CardOf(1)->Stats.StatHpBar->fillAmount, expected);
    // The lowest stat still fills a tenth of the bar and the highest fills it fully; halfway, 25 x
    // 0.9 / 50 + 0.1 = 0.55. A range of 0, where all fighters are equal, must give a full bar and
    // not the result of dividing 0 by 0.
    EXPECT_FLOAT_EQ(menus::StatFill(100, 100, 50), 0.1f);
    EXPECT_FLOAT_EQ(menus::StatFill(150, 100, 50), 1.0f);
    EXPECT_FLOAT_EQ(menus::StatFill(125, 100, 50), 0.55f);
    EXPECT_FLOAT_EQ(menus::StatFill(5, 5, 0), 1.0f);
}

TEST(Shop, NewPricesReSortAndRecolourWithoutMultiplyingHandlers) {
    MainMenuWorld w;
    ShopMenu* shop = OpenShop(w);
    ASSERT_NE(shop, nullptr);
    eng::Signal<>& gold = GameData::EventOnSoftCurrencyChanged();
    eng::Signal<>& videos = services::GameAds::UpdateProgressADS();
    // Taken with the shop already open, so the counts include its cards and other listeners, and
    // only the differences matter below.
    const size_t goldHandlers = gold.Count();
    const size_t videoHandlers = videos.Count();
    size_t cardConnections = 0;
    for (const auto& card : shop->ShopItems()) cardConnections += card->ConnectionCount();
    // A gold fighter becomes a total-video fighter: it keeps the gold colour.
    ShopCharacterItem* mara = shop->CardOf(1);
    // The colour is copied before the price type changes, because the refresh works on the same
    // image.
    const eng::Color goldColour = mara->MaskImageBG->color;
    Row(1).price_type = CurrencyType::ADS_02;
    Row(1).unlock_price = 9;
    // Refreshing twice is the point: a handler added on each refresh would make the video count
    // rise by two instead of one.
    for (int i = 0; i < 2; ++i) shop->RefreshHeroPrice();
    EXPECT_EQ(mara->BoundPriceType(), CurrencyType::ADS_02);
    EXPECT_EQ(Label(mara), "Videos Watched 0/9");
    EXPECT_EQ(mara->MaskImageBG->color, goldColour);
    // Its gold handler went and one video-count handler came, once whatever the refreshes.
    EXPECT_EQ(gold.Count(), goldHandlers - 1);
    EXPECT_EQ(videos.Count(), videoHandlers + 1);
    size_t after = 0;
    // The sum over all cards stays the same, because the one card that changed type swapped one
    // connection for another and the rest kept theirs.
    for (const auto& card : shop->ShopItems()) after += card->ConnectionCount();
    EXPECT_EQ(after, cardConnections);
    // Sorted order, nothing moved to the front.
    const auto& items = shop->ShopItems();
    for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i]->GetTransform().SiblingIndex(), i);
    // Equal priorities are allowed, so only a falling pair fails. The check before it makes sure
    // that the order on screen is the order of the list.
    for (size_t i = 1; i < items.size(); ++i) EXPECT_LE(items[i - 1]->Config()->SortPriority(), items[i]->Config()->SortPriority());
    // Closing the shop drops every card's handlers.
    CanvasManager::PopSelf(shop);
    // The list is read after the shop has closed, so closing must leave the menu and its cards
    // alive and only cut their connections. A card still connected would go on reacting to balance
    // changes while hidden.
    for (const auto& card : shop->ShopItems()) EXPECT_EQ(card->ConnectionCount(), 0u);
}

TEST(Shop, GoldAndDiamondBuysUnlockAndShowTheFighter) {
    MainMenuWorld w;
    MainMenuWorld::Stand("Popup/DiamondIAPPopup");
    MainMenuWorld::Stand("Popup/GoldIAPPopup");
    GameData& p = w.Profile();
    // One short of the price of 1500, so the first press must neither unlock the fighter nor take
    // any gold.
    p.AddSoftCurrency(1499, "test");
    ShopMenu* shop = OpenShop(w);
    ShopCharacterItem* mara = shop->CardOf(1);
    mara->ShownBuyButton()->Press();
    w.Frames(2);
    EXPECT_FALSE(p.IsUnlockedFighter(1));
    EXPECT_EQ(p.GetSoftCurrency(), 1499);
    CanvasManager::PopAllLayer(framework::eUILayer::Popup);
    // This brings the balance to exactly 1500. A balance equal to the price has to be enough and
    // leaves 0.
    p.AddSoftCurrency(1, "test");
    // The label follows the balance change (the card listens to gold).
    mara->ShownBuyButton()->Press();
    w.Frames(2);
    EXPECT_TRUE(p.IsUnlockedFighter(1));
    EXPECT_EQ(p.GetSoftCurrency(), 0);
    auto* reward = CanvasManager::IsSpecificUIShown(core::GlobalInfo::UIPopupReward);
    ASSERT_NE(reward, nullptr);
    // The card changes while the shop stays open: the buy button goes, the owned mark comes and
    // the collection count follows the profile.
    EXPECT_EQ(mara->ShownBuyButton(), nullptr);
    EXPECT_TRUE(mara->UnlockedObject->Owner().ActiveSelf());
    EXPECT_EQ(shop->CollectionNumber->GetText(), "Collection: " + std::to_string(p.GetUnlockedFighters().size()) + "/24");
    CanvasManager::PopAllLayer(framework::eUILayer::Popup);
    w.Seconds(3);

    // While coins fly a gold or diamond tap does nothing.
    p.AddHardCurrency(40, "test");
    // The flag that flying coins would clear is cleared by hand, so no burst is needed. The 40
    // diamonds match the price exactly, so the refused tap can only be due to the flag, and the
    // same tap succeeds once the flag is back.
    core::GlobalInfo::isActiveBackButton = false;
    shop->CardOf(6)->ShownBuyButton()->Press();
    EXPECT_FALSE(p.IsUnlockedFighter(6));
    core::GlobalInfo::isActiveBackButton = true;
    shop->CardOf(6)->ShownBuyButton()->Press();
    EXPECT_TRUE(p.IsUnlockedFighter(6));
    EXPECT_EQ(p.GetHardCurrency(), 0);
}

TEST(Shop, VideoFightersUnlockWithTheLastVideo) {
    MainMenuWorld w;
    GameData& p = w.Profile();
    ShopMenu* shop = OpenShop(w);
    ShopCharacterItem* oskar = shop->CardOf(4);
    // With no video to show, the press must explain itself with a message and not simply do
    // nothing.
    w.ads->videoAvailable = false;
    oskar->ShownBuyButton()->Press();
    w.Frames(2);
    auto* message = dynamic_cast<menus::MessagePopup*>(CanvasManager::IsSpecificUIShown(menus::MessagePopup::Identifier));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->PopupTitleText->GetText(), "No Reward Ads");
    CanvasManager::PopAllLayer(framework::eUILayer::Popup);
    w.ads->videoAvailable = true;
    // Videos one and two move the label to "1/3 Ads" and "2/3 Ads". The third unlocks the fighter,
    // which takes the buy button away, so the label is read only while i is below 3.
    for (int i = 1; i <= 3; ++i) {
        ASSERT_NE(oskar->ShownBuyButton(), nullptr) << i;
        oskar->ShownBuyButton()->Press();
        w.Seconds(0.3);
        // The ad request must name the fighter as "hero_" plus its id and the shop as the place it
        // was asked from.
        EXPECT_EQ(w.ads->items.back(), "hero_4");
        EXPECT_EQ(w.ads->locations.back(), core::GlobalInfo::UIMenuShop());
        if (i < 3) {
            EXPECT_EQ(Label(oskar), std::to_string(i) + "/3 Ads");
        }
    }
    EXPECT_TRUE(p.IsUnlockedFighter(4));
    EXPECT_NE(CanvasManager::IsSpecificUIShown(core::GlobalInfo::UIPopupReward), nullptr);
    // A failed video changes nothing.
    CanvasManager::PopAllLayer(framework::eUILayer::Popup);
    // This differs from having no video: one is available but does not succeed, so it must not
    // count towards the unlock.
    w.ads->videoSucceeds = false;
    shop->CardOf(5)->ShownBuyButton()->Press();
    w.Seconds(0.3);
    EXPECT_EQ(p.GetAdsUnlockProgress(5), 0);
}

TEST(Shop, TheStoryCardOffersTheWayToItsStage) {
    MainMenuWorld w;
    MainMenuWorld::Stand(core::GlobalInfo::UIMenuStoryMode(), framework::eUILayer::Menu);
    ShopMenu* shop = OpenShop(w);
    shop->CardOf(9)->ShownBuyButton()->Press();
    w.Frames(2);
    auto* message = dynamic_cast<menus::MessagePopup*>(CanvasManager::IsSpecificUIShown(menus::MessagePopup::Identifier));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->PopupTitleText->GetText(), "Story Mode Reward!");
    EXPECT_EQ(message->ContentText->GetText(), "Defeat Boss at Story Mode Stage 5 to get Super Hero.\n\nLet's play!");
    // Yes must lead from the message to the story map, passing the stage along and closing the
    // shop on the way.
    message->ButtonYes->Press();
    w.Frames(2);
    auto* map = menus_test::Recorded(core::GlobalInfo::UIMenuStoryMode());
    ASSERT_NE(map, nullptr);
    // The stage is the first opening parameter, and 0 is the fallback when it is missing, so a map
    // opened without a stage fails here. The 5 is the same stage that the card and the message
    // name.
    EXPECT_EQ(framework::UIParam<int>(map->opens.back(), 0), 5);
    // The game mode has to change together with the screen, since opening the map alone would not
    // show that story mode was chosen.
    EXPECT_EQ(w.Profile().CurrentGameMode(), core::GameMode::STORY);
    EXPECT_EQ(CanvasManager::IsSpecificUIShown(core::GlobalInfo::UIMenuShop()), nullptr);
}
