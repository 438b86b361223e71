// The main menu: its buttons and the screens they open, the tournament gate, the promotion slot,
// the pack offer on visits, the first-visit session event and the quit question.
#include <gtest/gtest.h>

#include <string>

#include "MainMenuWorld.h"
#include "core/DailyTaskManager.h"
#include "core/GameData.h"
#include "core/GlobalInfo.h"
#include "engine/core/App.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/CanvasManager.h"
#include "menus/MainMenu.h"
#include "menus/MenuArt.h"
#include "menus/MessagePopup.h"
#include "menus/ShopMenu.h"
#include "modes/TournamentManager.h"
#include "services/GameIAP.h"
#include "services/GameRemoteConfig.h"
#include "services/GameTracking.h"
#include "services/RecordingAnalytics.h"

using core::GameData;
using framework::CanvasManager;
using menus::MainMenu;
using menus::PromoBonusType;
using menus_test::MainMenuWorld;

namespace {

// Pushes the main menu and runs two frames so its opening work is done. Each call is another
// showing of the menu, which matters to the tests that count visits and sessions. The result is
// null if the pushed screen is not a MainMenu.
MainMenu* OpenMenu(MainMenuWorld& w) {
    auto* menu = dynamic_cast<MainMenu*>(CanvasManager::Push(MainMenu::Identifier));
    w.Frames(2);
    return menu;
}

// Looks the message popup up afresh on each call, so no test keeps a pointer to one that has
// closed. Null means that no message is shown, and tests use that to see whether a button
// answered.
menus::MessagePopup* Message() {
    return dynamic_cast<menus::MessagePopup*>(CanvasManager::IsSpecificUIShown(menus::MessagePopup::Identifier));
}

// No free gift, daily reward or advert gift waits: the promotion rules start from nothing.
void NothingFree(MainMenuWorld& w) {
    GameData& p = w.Profile();
    // One hour ahead in milliseconds, 3600 * 1000 = 3,600,000, so neither free gift comes due
    // while a test runs.
    const auto later = framework::Utility::GetCurrentTime() + 3600 * 1000LL;
    p.SetNextFreeGoldTime(later);
    p.SetNextFreeDiamondTime(later);
    auto& daily = core::DailyTaskManager::I()->Data();
    // A daily reward counts as waiting when the checked day differs from the current day, so
    // making them equal marks today's as taken.
    daily.DailyRewardDayChecked = daily.CurrentDay;
    while (p.CanClaimAdsGift()) p.ClaimOneAdsGift();
    // Takes off exactly the time that is left, so no timed gift remains for the rules that apply
    // under the remote gift switch.
    p.UseTimeToRewardADSGift(p.GetTimeToRewardADSGift());
    w.ads->videoAvailable = false;
    // An entry set to false is a pack on sale and one set to true is a pack already owned. With no
    // entries there is no pack to offer, so tests that need one must add it after this call.
    services::GameIAP::I()->IAPPackOwnedList.Clear();
}

}  // namespace

// Headless, nothing is drawn: opening the menu paints none of its pictures. Each is promised at
// its size and paints a picture of that size when it is first needed (a wrong promise is clear).
TEST(MainMenu, HeadlessPaintsNoPictureAndEachPaintsWhenNeeded) {
    MainMenuWorld w;
    MainMenu* menu = OpenMenu(w);
    ASSERT_NE(menu, nullptr);
    // A set, because several images can share a sprite and each sprite needs checking once. Images
    // without a sprite are left out.
    std::set<eng::Sprite*> sprites;
    for (eng::Image* image : menu->Owner().GetAllInChildren<eng::Image>(true))
        if (eng::Sprite* s = image->sprite.Get()) sprites.insert(s);
    // These are fetched by name so that they are checked whether or not an image in the menu uses
    // them. Those already collected are not added twice.
    for (const char* name : {"reward_gold_0", "reward_gold_3", "reward_diamond_0", "reward_diamond_3", "booster_hp",
                             "booster_dmg", "booster_ki", "gift_box", "gift_lid", "rays", "shine", "spark", "ribbon"})
        sprites.insert(menus::MenuSprite(name));
    // Guards against a hollow pass: with few or no sprites collected, the check that follows would
    // prove nothing.
    ASSERT_GT(sprites.size(), 20u);
    menus_test::ExpectPaintedOnlyWhenNeeded(sprites);
    EXPECT_EQ(menus::MenuSprite("ribbon")->border[0], 70) << "the ribbon's tails are its nine-slice borders";
}

TEST(MainMenu, TheTournamentOpensFromTheSixthStoryWin) {
    // The two sides of the limit: five wins keep the tournament locked and six open it. Each pass
    // has a world of its own, so nothing set for one carries into the other.
    for (int progress : {5, 6}) {
        MainMenuWorld w;
        MainMenuWorld::Stand("ChooseFighter", framework::eUILayer::Menu);
        MainMenuWorld::Stand("TournamentMenu", framework::eUILayer::Menu);
        // Set before the menu opens, because the grey look of the button is checked right after
        // opening.
        w.Profile().Data().StoryModeProgress = progress;
        MainMenu* menu = OpenMenu(w);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->TournamentButtonImage->grey, progress == 5) << progress;
        // The locked button is only grey and still takes the press, so that it can answer with the
        // condition for unlocking it.
        menu->TournamentButton->Press();
        w.Frames(2);
        if (progress == 5) {
            ASSERT_NE(Message(), nullptr);
            EXPECT_EQ(Message()->textWithImage->GetText(), "Complete stage 6 story mode to unlock this mode!");
            EXPECT_TRUE(MainMenuWorld::Shown(MainMenu::Identifier));
            EXPECT_FALSE(MainMenuWorld::Shown("ChooseFighter"));
            continue;
        }
        EXPECT_TRUE(MainMenuWorld::Shown("ChooseFighter"));
        EXPECT_FALSE(MainMenuWorld::Shown(MainMenu::Identifier));
        // The button sets the mode and its difficulty before the player chooses a fighter, so both
        // must be in place once ChooseFighter is shown.
        EXPECT_EQ(w.Profile().CurrentGameMode(), core::GameMode::TOURNAMENT);
        EXPECT_EQ(w.Profile().GetDifficulty(core::GameMode::TOURNAMENT), core::GameDifficult::MEDIUM);
        // A running tournament goes to its bracket.
        CanvasManager::Pop("ChooseFighter");
        // A filled list of player fighters is what marks a tournament as running. The same button
        // then skips the fighter choice and goes to the bracket.
        modes::TournamentManager::I().Data().PlayerFighterIds = std::vector<int32_t>{3};
        OpenMenu(w)->TournamentButton->Press();
        w.Frames(2);
        EXPECT_TRUE(MainMenuWorld::Shown("TournamentMenu"));
    }
}

TEST(MainMenu, ButtonsOpenTheirScreensOrSayTheyAreComing) {
    MainMenuWorld w;
    MainMenu* menu = OpenMenu(w);
    ASSERT_NE(menu, nullptr);
    // A button whose screen is not part of the game yet carries its mark and answers; the menu
    // stays. (Whichever of these screens is still missing.)
    auto soon = [](const eng::Ref<eng::Button>& b) {
        eng::SceneObject* s = eng::ui::Node::Wrap(b->Owner()).Find("Soon").Object();
        return s && s->ActiveSelf();
    };
    EXPECT_FALSE(soon(menu->ShopButton));
    EXPECT_FALSE(soon(menu->StoryButton));
    // Each button is paired with the screen id it opens, so the loop can test both the answer
    // while the screen is absent and the opening mark once it exists.
    const std::pair<eng::Ref<eng::Button>, std::string> later[] = {
        {menu->CasinoButton, "CasinoMenu"}, {menu->DailyTask, "Popup/DailyTaskPopup"}, {menu->SettingButton, "Popup/SettingPopup"}};
    for (const auto& [button, id] : later) {
        // A screen that already exists has no mark to check, so its button is passed over and the
        // test stays valid as screens are added.
        if (MainMenu::ScreenExists(id)) continue;
        EXPECT_TRUE(soon(button)) << id;
        button->Press();
        w.Frames(2);
        ASSERT_NE(Message(), nullptr) << id;
        EXPECT_EQ(Message()->PopupTitleText->GetText(), MainMenu::SoonTitle);
        EXPECT_TRUE(MainMenuWorld::Shown(MainMenu::Identifier));
        // Closes the message, so the next button's answer cannot be mistaken for this one.
        CanvasManager::PopAllLayer(framework::eUILayer::Popup);
        // Once the screen exists the same button opens it.
        MainMenuWorld::Stand(id);
        // The marks are worked out in Init, so it is run again after the screen has been added.
        menu->Init({});
        EXPECT_FALSE(soon(button)) << id;
    }
    MainMenuWorld::Stand("Popup/SettingPopup");
    menu->SettingButton->Press();
    EXPECT_TRUE(MainMenuWorld::Shown("Popup/SettingPopup"));
    CanvasManager::PopAllLayer(framework::eUILayer::Popup);
    // Starts from a mode other than STORY, so the check at the end of this part proves that the
    // story button changed it.
    w.Profile().SetCurrentGameMode(core::GameMode::VERSUS);
    // While coins fly the story button does nothing.
    core::GlobalInfo::isActiveBackButton = false;
    menu->StoryButton->Press();
    EXPECT_TRUE(MainMenuWorld::Shown(MainMenu::Identifier));
    // The flag is static and would go on blocking the button, so it is restored before the press
    // that has to work.
    core::GlobalInfo::isActiveBackButton = true;
    menu->StoryButton->Press();
    w.Frames(2);
    EXPECT_TRUE(MainMenuWorld::Shown(core::GlobalInfo::UIMenuStoryMode()));
    EXPECT_FALSE(MainMenuWorld::Shown(MainMenu::Identifier));
    EXPECT_EQ(w.Profile().CurrentGameMode(), core::GameMode::STORY);

    // The shop goes back to the main menu.
    menu = OpenMenu(w);
    menu->ShopButton->Press();
    w.Frames(2);
    auto* shop = dynamic_cast<menus::ShopMenu*>(CanvasManager::IsSpecificUIShown(core::GlobalInfo::UIMenuShop()));
    ASSERT_NE(shop, nullptr);
    // The main menu hands over its own identifier as the place to return to. The shop's back
    // action uses it once and then clears it, which is why the name is empty at the end.
    EXPECT_EQ(shop->BackMenuName(), MainMenu::Identifier);
    EXPECT_FALSE(MainMenuWorld::Shown(MainMenu::Identifier));
    shop->HandleSafeChoice();
    w.Frames(2);
    EXPECT_TRUE(MainMenuWorld::Shown(MainMenu::Identifier));
    EXPECT_EQ(shop->BackMenuName(), "");
}

TEST(MainMenu, TheBonusPromoPicksTheMostUsefulOffer) {
    // The setup runs on a world where nothing is free, so whatever it switches on is the sole
    // reason for the expected offer. NUM stands for no offer at all.
    struct Case {
        const char* name;
        std::function<void(MainMenuWorld&)> set;
        PromoBonusType expected;
    };
    // A function and not a stored value, so the time is read when a case is set up and not when
    // the table is built.
    const auto now = [] { return framework::Utility::GetCurrentTime(); };
    const std::vector<Case> cases = {
        {"nothing", [](MainMenuWorld&) {}, PromoBonusType::NUM},
        {"daily reward first",
         [&](MainMenuWorld& w) {
             // The checked day no longer matches the current one, so the reward waits. Free gold
             // is due as well, and the daily reward has to win over it.
             core::DailyTaskManager::I()->Data().DailyRewardDayChecked = -7;
             w.Profile().SetNextFreeGoldTime(now());
         },
         PromoBonusType::DailyReward},
        {"free gold", [&](MainMenuWorld& w) { w.Profile().SetNextFreeGoldTime(now()); }, PromoBonusType::FreeCoin},
        {"free diamond", [&](MainMenuWorld& w) { w.Profile().SetNextFreeDiamondTime(now() - 1); }, PromoBonusType::FreeDiamond},
        {"video diamond", [](MainMenuWorld& w) { w.ads->videoAvailable = true; }, PromoBonusType::AdsDiamond},
        {"video diamond already taken",
         [](MainMenuWorld& w) {
             w.ads->videoAvailable = true;
             // The video is available, yet the offer's own status is off. Nothing else waits, so
             // no offer is left.
             MainMenu::SetCurrentBonusPromoStatus(PromoBonusType::AdsDiamond, false);
         },
         PromoBonusType::NUM},
        {"advert gift left", [](MainMenuWorld& w) { w.Profile().ResetClaimADSGift(); }, PromoBonusType::AdsGift},
        {"starter pack on sale",
         [](MainMenuWorld&) { services::GameIAP::I()->IAPPackOwnedList.Set("starterpack", false); },
         PromoBonusType::StarterPack},
        {"starter pack owned", [](MainMenuWorld&) { services::GameIAP::I()->IAPPackOwnedList.Set("starterpack", true); },
         PromoBonusType::NUM},
        {"starter pack while packs are off",
         [](MainMenuWorld&) {
             // The pack is on sale exactly as in the earlier case, but the remote setting for
             // packs is off, and that alone must hide it.
             services::GameIAP::I()->IAPPackOwnedList.Set("starterpack", false);
             services::GameRemoteConfig::I()->ShowGameIAP = false;
         },
         PromoBonusType::NUM},
        // With the remote gift switch only the daily reward, the timed gift and the pack count.
        {"gift switch skips free gold",
         [&](MainMenuWorld& w) {
             // Free gold and a timed gift are both ready. With the gift switch on, the gold is
             // passed over and the gift is shown.
             services::GameRemoteConfig::I()->AdsGift = true;
             w.Profile().SetNextFreeGoldTime(now());
             w.Profile().AddTimeToRewardADSGift(1);
         },
         PromoBonusType::AdsGift},
        {"gift switch without a timed gift",
         [&](MainMenuWorld& w) {
             // Free gold and the video diamond would each be offered without the switch. With it
             // on and no timed gift left, neither may appear.
             services::GameRemoteConfig::I()->AdsGift = true;
             w.Profile().SetNextFreeGoldTime(now());
             w.ads->videoAvailable = true;
         },
         PromoBonusType::NUM},
    };
    for (const Case& c : cases) {
        MainMenuWorld w;
        // The order matters: everything is emptied, then the case adds its own reason, and only
        // then does the menu open and choose. Emptying after the setup would wipe out the case.
        NothingFree(w);
        c.set(w);
        MainMenu* menu = OpenMenu(w);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->CurrentBonusPromoType(), c.expected) << c.name;
        EXPECT_EQ(menu->PromoBonusArea->ActiveSelf(), c.expected != PromoBonusType::NUM) << c.name;
        // NUM is the count of offer types and not a type, so it has no caption or picture to
        // check.
        if (c.expected == PromoBonusType::NUM) continue;
        // Video offers write their caption to a label of their own, so the label to check depends
        // on the kind of offer.
        const bool ads = MainMenu::IsAdsPromo(c.expected);
        eng::Text* label = ads ? menu->AdsPromoBonusText.Get() : menu->PromoBonusText.Get();
        EXPECT_TRUE(label->Owner().ActiveSelf()) << c.name;
        EXPECT_EQ(label->GetText(), MainMenu::PromoCaption(c.expected)) << c.name;
        // The offer's enum value is the index of its picture. Going through all of them proves
        // that the right one is on and that none is left on beside it.
        for (int i = 0; i < MainMenu::kPromoTypes; ++i)
            EXPECT_EQ(menu->PromoTypeImage[size_t(i)]->ActiveSelf(), i == int(c.expected)) << c.name;
    }
}

TEST(MainMenu, NoLockedOneVideoFighterSwitchesThatPromoOff) {
    MainMenuWorld w;
    // The shipped table has no advert fighter below two videos.
    EXPECT_EQ(MainMenu::HasPromoFreeChar(), -1);
    // The status is read after the lookup that returned -1 for no matching fighter, and no menu
    // has been opened, so the offer is already off without one.
    EXPECT_FALSE(MainMenu::CurrentBonusPromoStatus(PromoBonusType::AdsCharacter));
}

TEST(MainMenu, FreeGoldPromoOpensTheShopOnItsGoldTab) {
    MainMenuWorld w;
    // With all else emptied, free gold is the only offer that can be behind the promo button.
    NothingFree(w);
    w.Profile().SetNextFreeGoldTime(framework::Utility::GetCurrentTime());
    MainMenu* menu = OpenMenu(w);
    menu->PromoBonusButton->Press();
    w.Frames(2);
    auto* shop = dynamic_cast<menus::ShopMenu*>(CanvasManager::IsSpecificUIShown(core::GlobalInfo::UIMenuShop()));
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->CurrentMenu(), menus::ShopMenu::eShopMenuType::Gold);
    EXPECT_EQ(shop->BackMenuName(), MainMenu::Identifier);
}

TEST(MainMenu, APackIsOfferedOnTheFirstFourthAndSeventhVisit) {
    MainMenuWorld w;
    const std::string popup = core::GlobalInfo::UIPopupIAPPack();
    MainMenuWorld::Stand(popup);
    // A second popup with no part in the offer, used to keep the popup layer occupied.
    MainMenuWorld::Stand("Popup/Other");
    NothingFree(w);
    // Set after NothingFree, which empties the list. Only godpack is on sale, so it is the only
    // pack that can be offered.
    services::GameIAP::I()->IAPPackOwnedList.Set("godpack", false);
    services::GameIAP::I()->IAPPackOwnedList.Set("galaxypack", true);
    // One full visit: open the menu, give the offer time to appear, note whether it did, then
    // close the popups and the menu. The result is read before the closing, and the menu has to go
    // so that the next push counts as a new visit.
    auto visit = [&] {
        OpenMenu(w);
        w.Frames(3);
        const bool offered = MainMenuWorld::Shown(popup);
        CanvasManager::PopAllLayer(framework::eUILayer::Popup);
        CanvasManager::Pop(MainMenu::Identifier);
        return offered;
    };
    // A fresh profile: no fighter chosen yet, so never, but its visits count.
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(visit()) << i;
    // Visits are counted even when no offer is possible, so a player may be past the first offer
    // visit before choosing a fighter.
    EXPECT_EQ(MainMenu::VisitCount(), 4);

    // Back to zero, so the next visit is a first one again and only the unfinished tutorial can
    // hold the offer back.
    MainMenu::SetVisitCount(0);
    w.Profile().SetLastSelectFighter({2});
    // The offer waits for the menu tutorial's second step and for other popups to close.
    EXPECT_FALSE(visit());
    EXPECT_EQ(MainMenu::VisitCount(), 1);
    MainMenu::SetVisitCount(0);
    w.Profile().CompleteTutorial(1, false);
    // Pushed directly because OpenMenu would run two frames, in which the offer could appear
    // before the other popup is there to hold it back.
    CanvasManager::Push(MainMenu::Identifier);
    CanvasManager::Push("Popup/Other");
    w.Frames(3);
    EXPECT_FALSE(MainMenuWorld::Shown(popup));
    // The offer is delayed and not lost: once the other popup closes, it appears during the same
    // visit.
    CanvasManager::Pop("Popup/Other");
    w.Frames(2);
    ASSERT_TRUE(MainMenuWorld::Shown(popup));
    auto* rec = menus_test::Recorded(popup);
    ASSERT_NE(rec, nullptr);
    // The popup is opened with the pack on sale as its first parameter and the screen it was
    // opened from as its second.
    EXPECT_EQ(framework::UIParam<std::string>(rec->opens.back(), 0), "godpack");
    EXPECT_EQ(framework::UIParam<std::string>(rec->opens.back(), 1), MainMenu::Identifier);
    CanvasManager::PopAllLayer(framework::eUILayer::Popup);
    CanvasManager::Pop(MainMenu::Identifier);
    std::vector<bool> offers;
    // The first visit was made by hand above, so the loop starts at the second. The offers fall on
    // visits 4 and 7, the third and sixth entries of the list.
    for (int i = 2; i <= 7; ++i) offers.push_back(visit());
    EXPECT_EQ(offers, (std::vector<bool>{false, false, true, false, false, true}));

    // Without the pack area (remote switch off) visits are not counted.
    services::GameRemoteConfig::I()->MainMenuIAPPromo = false;
    // Compared with the count so far and not with a fixed number, so the check does not depend on
    // how many visits were made above.
    const int32_t before = MainMenu::VisitCount();
    EXPECT_FALSE(visit());
    EXPECT_EQ(MainMenu::VisitCount(), before);
}

TEST(MainMenu, TheFirstShowCountsOneSessionAndTheBackKeyAsksToQuit) {
    MainMenuWorld w;
    services::RecordingAnalytics& analytics = *services::GameTracking::I()->Recorder();
    EXPECT_FALSE(MainMenu::HasVisitMainMenu());
    MainMenu* menu = OpenMenu(w);
    EXPECT_TRUE(MainMenu::HasVisitMainMenu());
    // The menu is closed and shown a second time, and the event count must still be 1: a session
    // is counted on the first show only.
    CanvasManager::Pop(MainMenu::Identifier);
    menu = OpenMenu(w);
    EXPECT_EQ(analytics.Named("game_session").size(), 1u);

    menu->HandleSafeChoice();
    w.Frames(2);
    ASSERT_NE(Message(), nullptr);
    EXPECT_EQ(Message()->PopupTitleText->GetText(), "Quit Game");
    EXPECT_EQ(Message()->ContentText->GetText(), "Do you want to exit game?");
    // Declining must leave the quit request unset, and the back key has to be able to ask again
    // afterwards.
    Message()->ButtonNo->Press();
    EXPECT_FALSE(eng::App::QuitRequested());
    menu->HandleSafeChoice();
    Message()->ButtonYes->Press();
    EXPECT_TRUE(eng::App::QuitRequested());
}

// The time is rounded up before it is split: 3725.2 becomes 3726, which is 1 hour, 2 minutes and 6
// seconds. Rounding only the seconds part would turn 59.01 into 60 seconds instead of 1 minute.
// Hours go on past 24, so 90000 gives 25.
TEST(MainMenu, TimeFormatRoundsUpAndDoesNotWrapHours) {
    EXPECT_EQ(MainMenu::TimeFormat(0), "00h:00:00");
    EXPECT_EQ(MainMenu::TimeFormat(3725.2f), "01h:02:06");
    EXPECT_EQ(MainMenu::TimeFormat(90000), "25h:00:00");
    EXPECT_EQ(MainMenu::TimeFormat(59.01f), "00h:01:00");
}

// The press-and-grow buttons along the screen's edges stay in their places when the main menu and
// the shop open (a scale reset used to move an edge-anchored button by half the screen).
TEST(MainMenu, EdgeButtonsStayInTheirCorners) {
    MainMenuWorld w;
    // World rectangles are compared, so the offsets of all parents count. One unit of slack on
    // each side absorbs rounding for a button that lies right on the edge.
    auto inside = [](eng::Button* b, const eng::Rect& screen) {
        const eng::Rect r = eng::RectTransform::Of(b->Owner())->WorldRect();
        return r.x >= screen.x - 1 && r.y >= screen.y - 1 && r.x + r.w <= screen.x + screen.w + 1 &&
               r.y + r.h <= screen.y + screen.h + 1;
    };
    MainMenu* menu = OpenMenu(w);
    // Measured on the main menu and used for the shop as well, so the shop's buttons are held to
    // the same area.
    const eng::Rect screen = eng::RectTransform::Of(menu->Owner())->WorldRect();
    for (eng::Button* b : {menu->StoryButton.Get(), menu->TournamentButton.Get(), menu->CasinoButton.Get(),
                           menu->ShopButton.Get(), menu->DailyTask.Get(), menu->SettingButton.Get()})
        EXPECT_TRUE(inside(b, screen)) << b->Owner().Name();
    // The row along the bottom keeps its order and spacing.
    auto left = [](const eng::Ref<eng::Button>& b) { return eng::RectTransform::Of(b->Owner())->WorldRect().x; };
    EXPECT_LT(left(menu->CasinoButton), left(menu->ShopButton));
    EXPECT_LT(left(menu->ShopButton), left(menu->DailyTask));
    EXPECT_LT(left(menu->DailyTask), left(menu->SettingButton));
    menu->ShopButton->Press();
    w.Frames(2);
    // The shop replaces the main menu and must now be the current menu. Any other screen makes the
    // cast null and stops the test here.
    auto* shop = dynamic_cast<menus::ShopMenu*>(CanvasManager::GetCurrentMenu());
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(inside(shop->BackButton.Get(), screen));
    // The name of the tab's object is printed on failure, since the loop alone would not tell
    // which tab has moved.
    for (const auto& tab : shop->TabButton) EXPECT_TRUE(inside(tab.Get(), screen)) << tab->Owner().Name();
}
