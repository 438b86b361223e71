// The lucky wheel headless: its tables and draws, the rewrite of used-up prizes, where a spin
// stops, what each kind of spin costs, counts and pays, the ten-spin, the doubled prize after a
// video, a prize that outlives the game closing mid-spin, and the milestones.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MenusWorld.h"
#include "core/DailyTaskManager.h"
#include "core/GameData.h"
#include "core/GlobalInfo.h"
#include "core/RewardDoubling.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/CanvasManager.h"
#include "menus/Casino10XSpinPopup.h"
#include "menus/CasinoItems.h"
#include "menus/CasinoMenu.h"
#include "menus/RewardPopup.h"
#include "menus/TopBar.h"
#include "services/GameAds.h"
#include "services/GameRemoteConfig.h"
#include "services/GameTracking.h"

using core::RewardType;
using framework::CanvasManager;
using menus::CasinoMenu;
using menus::TopBar;
using SpinType = CasinoMenu::SpinType;

namespace {

using menus_test::TestAds;

// Spins the lucky wheel with rigged or seeded draws and checks what it costs, where it stops and
// what it pays. A press on a spin button takes the price, counts the spin and records the prizes
// as pending in the profile; the credit follows when the wheel stops, when a doubling offer is
// answered, when the screen closes, or when a saved profile is loaded again. The prize tables are
// static and shared by the menu and the tests, and prizes that are used up rewrite them. A test
// that needs a known prize therefore rigs the table before the press that draws.
struct Wheel : menus_test::World {
    TestAds* ads = nullptr;
    CasinoMenu* menu = nullptr;
    // Adverts are added on request, so tests without them see no doubling offer they would have to
    // answer. The three popups are recorders, which lets a test read the parameters they were
    // opened with.
    explicit Wheel(bool withAds = false) {
        if (withAds) ads = eng::SceneObject::Create("TestAds")->Add<TestAds>();
        for (const char* id : {"Popup/GoldIAPPopup", "Popup/DiamondIAPPopup", "Popup/AdsMessagePopup"})
            menus_test::RegisterRecordingScreen(id);
        // The mission progress and the recorded events start empty, so later counts come from the
        // test's own spins.
        core::DailyTaskManager::I()->ResetDailyMission();
        Analytics().Clear();
    }
    CasinoMenu* Open() {
        menu = CanvasManager::Push<CasinoMenu>(CasinoMenu::Identifier);
        Frames(2);
        return menu;
    }
    // Every draw lands on this slot of the wheel's own table.
    static void Rig(int slot) {
        // Seven zeros and one full share add up to kChanceTotal, so every draw value falls in the
        // chosen slot. The rates go to the wheel's own table; the free-random and currency tables
        // keep theirs.
        std::vector<int32_t> rates(8, 0);
        rates[size_t(slot)] = CasinoMenu::kChanceTotal;
        CasinoMenu::UpdatePercentage(rates);
    }
    services::RecordingAnalytics& Analytics() { return *services::GameTracking::I()->Recorder(); }
    // Null when the reward popup is not on screen, which callers use to tell whether there is a
    // prize to close.
    menus::RewardPopup* Reward() { return dynamic_cast<menus::RewardPopup*>(CanvasManager::IsSpecificUIShown(menus::RewardPopup::Identifier)); }
    int32_t SpinMission() { return core::DailyTaskManager::I()->GetMissionProgress(CasinoMenu::kSpinMissionId); }
};

// Fixed answers for the two doubling packs, so a test can double gold while diamonds stay as they
// are.
struct Doubling : core::RewardDoubling {
    bool gold, diamond;
    Doubling(bool g, bool d) : gold(g), diamond(d) {}
    bool IsDoubleGold() const override { return gold; }
    bool IsDoubleDiamond() const override { return diamond; }
};

}  // namespace

TEST(WheelTables, DrawsWalkTheChancesAndRatesReplaceOnlyTheWheelsOwn) {
    menus_test::World world;
    struct Case {
        const char* table;
        int32_t r;
        int slot;
    };
    auto& wheel = CasinoMenu::sCharacterCasino();
    auto& currency = CasinoMenu::sCurrencyCasino();
    // The values sit on the edges of the running totals. Slot 0 weighs 2000 and slot 1 weighs
    // 33000, so 1999 is the last draw for slot 0, 2000 the first for slot 1 and 34999 its last.
    // Slot 2 weighs nothing, so 35000 goes on to slot 3. The fighter in slot 6 has just 100
    // values, starting at 53900.
    for (Case c : {Case{"wheel", 0, 0}, Case{"wheel", 1999, 0}, Case{"wheel", 2000, 1}, Case{"wheel", 34999, 1},
                   Case{"wheel", 35000, 3}, Case{"wheel", 53899, 5}, Case{"wheel", 53900, 6}, Case{"wheel", 99999, 7}, Case{"currency", 35000, 2},
                   Case{"currency", 99549, 7}, Case{"currency", 99999, 7}}) {
        const auto& t = std::string(c.table) == "wheel" ? wheel : currency;
        EXPECT_EQ(CasinoMenu::PickSlot(t, c.r), c.slot) << c.table << " " << c.r;
    }
    // Remove-ads (slot 2) has no weight on the built-in wheel: no draw reaches it.
    for (int32_t r = 0; r < CasinoMenu::kChanceTotal; r += 7) ASSERT_NE(CasinoMenu::PickSlot(wheel, r), 2) << r;

    // These rates do add up to 100000, so it is the -1 that gets them refused. A refused list
    // changes nothing: slot 1 keeps its 33000.
    EXPECT_FALSE(CasinoMenu::UpdatePercentage({10000, -1, 90000, 0, 0, 0, 0, 1}));
    EXPECT_EQ(wheel[1].chance, 33000);
    EXPECT_TRUE(CasinoMenu::UpdatePercentage({10000, 10000, 10000, 10000, 10000, 10000, 20000, 20000}));
    // With the new rates slot 2 covers 20000 to 29999, so remove-ads can now be drawn.
    EXPECT_EQ(CasinoMenu::PickSlot(wheel, 25000), 2);
    EXPECT_EQ(CasinoMenu::sCharacterFreeRandom()[2].chance, 0);
    EXPECT_EQ(currency[6].chance, 500);

    // Fetched rates reach the wheel through the remote configuration's signal.
    services::GameRemoteConfig::EventOnCasinoRatesChanged().Emit({0, 0, 0, 0, 0, 0, 0, 100000});
    EXPECT_EQ(wheel[7].chance, 100000);
    // All the weight is on slot 7, so the result is certain whatever the generator gives.
    EXPECT_EQ(CasinoMenu::RandomReward(), 7);
}

TEST(WheelTables, SeededRunsDrawTheSamePrizes) {
    auto draws = [](uint64_t seed) {
        menus_test::World world;
        // Each run gets a new world, and the seed is set after it is built, so both the tables and
        // the random sequence start from the same point. The ten-spin follows the 40 single draws
        // on that same sequence.
        eng::Runtime::Current().rng.Seed(seed);
        std::vector<int> out;
        for (int i = 0; i < 40; ++i) out.push_back(CasinoMenu::RandomReward());
        for (int s : CasinoMenu::Spin10X()) out.push_back(s);
        return out;
    };
    EXPECT_EQ(draws(77), draws(77));
    EXPECT_NE(draws(77), draws(78));
}

TEST(WheelTables, UsedUpPrizesAreRewrittenThenTheWheelSwitches) {
    Wheel w;
    // Gold is doubled and diamonds are not, which is why the rewritten slot 6 below still reads
    // 50.
    core::RewardDoubling::Install(std::make_shared<Doubling>(true, false));
    // Fighter 5 is the prize in slot 6. Owning it before the screen opens makes opening rewrite
    // that slot to 50 diamonds, with its chance of 100 kept.
    w.Profile().UnlockFighter(5, core::FighterUnlockReason::FREE, "test");
    CasinoMenu* menu = w.Open();
    auto& wheel = CasinoMenu::sCharacterCasino();
    EXPECT_EQ(CasinoMenu::sCurrentRewards(), &wheel);
    EXPECT_EQ(wheel[6].type, RewardType::DIAMOND);
    EXPECT_EQ(wheel[6].amount(), 50);
    EXPECT_EQ(wheel[6].chance, 100);
    EXPECT_EQ(CasinoMenu::sCharacterFreeRandom()[6].type, RewardType::CHARACTER);
    EXPECT_EQ(CasinoMenu::sCharacterFreeRandom()[6].amount(), 19);
    // The double-gold pack doubles gold as it is shown, never a fighter id.
    EXPECT_EQ(wheel[4].amount(), 200);
    EXPECT_EQ(menu->RewardItem[4]->CacheRewardAmount, 200);
    EXPECT_EQ(menu->RewardItem[4]->RewardAmount[0]->GetText(), "200");
    EXPECT_EQ(CasinoMenu::sCharacterFreeRandom()[6].amount(), 19);

    // Remove-ads is the second of the two one-time prizes. With the fighter already owned both are
    // used up, and the next UpdateReward moves the wheel to the currency table.
    services::AdsManager::I()->PurchaseRemoveAds();
    menu->UpdateReward();
    EXPECT_EQ(CasinoMenu::sCurrentRewards(), &CasinoMenu::sCurrencyCasino());
    EXPECT_EQ(menu->RewardItem[2]->CacheRewardType, RewardType::DIAMOND);
    EXPECT_EQ(menu->RewardItem[2]->CacheRewardAmount, 100);
    // New rates still go to the wheel's own table while the currency table is in use.
    CasinoMenu::UpdatePercentage({0, 0, 0, 0, 0, 0, 0, 100000});
    EXPECT_EQ(wheel[7].chance, 100000);
    EXPECT_EQ(CasinoMenu::sCurrencyCasino()[7].chance, 46000);
    // The doubling is installed through a static call, so it is taken down here to keep gold plain
    // for whatever runs next.
    core::RewardDoubling::Install(nullptr);
}

TEST(WheelSpin, StopsInsideTheDrawnSlotsSector) {
    for (float jitter : {-12.0f, 12.0f, 0.0f}) {
        // Each sector is 45 degrees wide, so slot 0 has its middle at 22.5 and slot 7 at 7 * 45 +
        // 22.5 = 337.5. The jitter moves the stop by up to 12 degrees either way, which leaves
        // 10.5 degrees to the sector's edge. The last argument, 12 or 17, does not change the stop
        // position.
        EXPECT_NEAR(CasinoMenu::StopPosition(CasinoMenu::TargetAngle(0, jitter, 12)), 22.5f - jitter, 1e-3f);
        EXPECT_NEAR(CasinoMenu::StopPosition(CasinoMenu::TargetAngle(7, jitter, 17)), 337.5f - jitter, 1e-3f);
    }
    Wheel w;
    CasinoMenu* menu = w.Open();
    // The same menu is used for all four slots, so each spin after the first starts from where the
    // last one stopped and must still land right.
    for (int slot : {0, 3, 7, 5}) {
        Wheel::Rig(slot);
        const float start = menu->WheelAngle();
        menu->FreeButton->Press();
        w.engine->RunUntil([&] { return !menu->IsSpinning(); }, 400);
        ASSERT_FALSE(menu->IsSpinning());
        const float stop = CasinoMenu::StopPosition(menu->WheelAngle());
        // The allowed stop is the sector's middle plus or minus the 12 degrees of jitter: 145.5 to
        // 169.5 for slot 3. The extra 0.01 takes up float rounding.
        EXPECT_GE(stop, 45.0f * slot + 10.5f - 0.01f) << slot;
        EXPECT_LE(stop, 45.0f * slot + 34.5f + 0.01f) << slot;
        EXPECT_EQ(CasinoMenu::SlotAt(menu->WheelAngle()), slot);
        (void)start;
        if (auto* reward = w.Reward()) reward->Pop();
        w.Seconds(3);
        // Clearing the free spin's time and refreshing the buttons brings the free button back for
        // the next slot.
        w.Profile().SetNextCasinoTime(0);
        menu->UpdateButtons();
    }
}

TEST(WheelSpin, EachKindCostsCountsAndPaysWithItsReason) {
    struct Case {
        SpinType kind;
        int32_t gold, diamonds;          // balance before
        int32_t goldAfter, diamondsAfter;  // after the 20-gold prize (ten-spin: ten of them)
        int32_t counted;
        const char* reason;
    };
    // Gold after is gold before, less the price, plus the prize: the coin spin gives 35 - 30 + 20
    // = 25. The ten-spin takes 60 of the 61 diamonds and pays 4 * 20 + 6 * 10 = 140 gold, and it
    // counts as ten spins.
    for (Case c : {Case{SpinType::FreeSpin, 0, 0, 20, 0, 1, "casino_free"},
                   Case{SpinType::ZenniSpin, 35, 0, 25, 0, 1, "casino_coin"},
                   Case{SpinType::VideoSpin, 0, 0, 20, 0, 1, "casino_ads"},
                   Case{SpinType::DiamondSpin, 0, 61, 140, 1, 10, "casino_diamond"}}) {
        const std::string name = CasinoMenu::SpinTypeName(c.kind);
        Wheel w(true);
        w.ads->watch = true;
        w.ads->available = true;
        Wheel::Rig(1);  // GOLD 20; the ten-spin's cascade keeps four and makes the rest 10s
        CasinoMenu* menu = w.Open();
        w.Profile().AddSoftCurrency(c.gold, "test");
        w.Profile().AddHardCurrency(c.diamonds, "test");
        w.ads->available = c.kind == SpinType::VideoSpin;  // no doubled offer for the plain kinds
        switch (c.kind) {
            case SpinType::FreeSpin: menu->FreeButton->Press(); break;
            case SpinType::ZenniSpin: menu->SoftCurrencyButton->Press(); break;
            case SpinType::VideoSpin: menu->AdsButton->Press(); break;
            case SpinType::DiamondSpin: menu->HardCurrencyButton->Press(); break;
        }
        ASSERT_TRUE(menu->IsSpinning()) << name;
        EXPECT_TRUE(TopBar::IsWheelSpinning()) << name;
        // The profile's counter and the daily mission move at the press, before the wheel has
        // stopped.
        EXPECT_EQ(w.Profile().CasinoSpinTime(), c.counted) << name;
        EXPECT_EQ(w.SpinMission(), c.counted) << name;
        // Paid for and recorded; not credited before the wheel stops.
        EXPECT_EQ(w.Profile().PendingCasinoPrizes().size(), c.kind == SpinType::DiamondSpin ? 10u : 1u) << name;
        // The price is already gone and the prize is not yet in: the coin spin shows 35 - 30 = 5
        // here.
        EXPECT_EQ(w.Profile().GetSoftCurrency(), c.gold - (c.kind == SpinType::ZenniSpin ? 30 : 0)) << name;
        // The video spin needed an advert to start. Turning adverts off before the wheel stops
        // keeps the doubling offer away, so all four kinds pay plainly.
        w.ads->available = false;
        w.Seconds(CasinoMenu::kSpinSeconds + 1);
        EXPECT_FALSE(menu->IsSpinning()) << name;
        EXPECT_FALSE(TopBar::IsWheelSpinning()) << name;
        EXPECT_TRUE(w.Profile().PendingCasinoPrizes().empty()) << name;
        EXPECT_EQ(w.Profile().GetSoftCurrency(), c.goldAfter) << name;
        EXPECT_EQ(w.Profile().GetHardCurrency(), c.diamondsAfter) << name;
        auto casino = w.Analytics().Named("CASINO");
        // A ten-spin sends ten events, one for each prize, and the last one carries 10 as its
        // number for the day.
        ASSERT_EQ(casino.size(), size_t(c.counted)) << name;
        EXPECT_EQ(casino.back().parameters["Casino_type"], name);
        EXPECT_EQ(casino.back().parameters["Casino_times_in_day"], c.counted);
        EXPECT_EQ(casino.back().parameters["Casino_reward"], "GOLD");
        EXPECT_EQ(core::DailyTaskManager::I()->CasinoSpinPerDay(), c.counted) << name;
        auto earned = w.Analytics().Named("earn_virtual_currency");
        ASSERT_FALSE(earned.empty()) << name;
        // The reason is searched for in the whole dump, so the check does not depend on the name
        // of the parameter that holds it.
        EXPECT_EQ(earned.back().parameters.dump().find(c.reason) != std::string::npos, true) << earned.back().parameters.dump();
        if (c.kind == SpinType::DiamondSpin) {
            auto* popup = dynamic_cast<menus::Casino10XSpinPopup*>(CanvasManager::IsSpecificUIShown(menus::Casino10XSpinPopup::Identifier));
            ASSERT_NE(popup, nullptr);
            ASSERT_EQ(popup->Prizes().size(), 10u);
            // Prizes keep the order of the draws: slot 1 is kept four times, so the first prize is
            // 20 gold and the last one is 10.
            EXPECT_EQ(popup->Prizes()[0].amount, 20);
            EXPECT_EQ(popup->Prizes()[9].amount, 10);
        } else {
            ASSERT_NE(w.Reward(), nullptr) << name;
            EXPECT_EQ(w.Reward()->Reason(), c.reason);
        }
    }
}

TEST(WheelSpin, NothingStartsWhileTurningOrWhenThePriceIsShort) {
    Wheel w;
    CasinoMenu* menu = w.Open();
    // Moving the free spin a minute ahead makes the next spin a paid one.
    w.Profile().SetNextCasinoTime(framework::Utility::GetCurrentTime() + 60000);
    menu->UpdateButtons();
    // One short of the price of 30, so the press opens the gold popup and counts no spin.
    w.Profile().AddSoftCurrency(29, "test");
    menu->SoftCurrencyButton->Press();
    EXPECT_FALSE(menu->IsSpinning());
    EXPECT_EQ(w.Profile().CasinoSpinTime(), 0);
    EXPECT_NE(CanvasManager::IsSpecificUIShown("Popup/GoldIAPPopup"), nullptr);
    menu->HardCurrencyButton->Press();
    EXPECT_NE(CanvasManager::IsSpecificUIShown("Popup/DiamondIAPPopup"), nullptr);
    EXPECT_FALSE(menu->IsSpinning());
    CanvasManager::PopAllLayer(framework::eUILayer::Popup);

    w.Profile().AddSoftCurrency(100, "test");
    w.Profile().AddHardCurrency(100, "test");
    menu->SoftCurrencyButton->Press();
    ASSERT_TRUE(menu->IsSpinning());
    const float angle = menu->WheelAngle();
    // One second in, the wheel is still turning. Every button and the back action are tried at
    // once, and none may charge, count or close the screen.
    w.Seconds(1);
    for (eng::Button* b : {menu->SoftCurrencyButton.Get(), menu->HardCurrencyButton.Get(), menu->FreeButton.Get(),
                           menu->AdsButton.Get(), menu->BackButton.Get()})
        b->Press();
    menu->HandleSafeChoice();
    // 29 + 100 - 30 = 99, so the price was taken once.
    EXPECT_EQ(w.Profile().GetSoftCurrency(), 99);
    EXPECT_EQ(w.Profile().GetHardCurrency(), 100);
    EXPECT_EQ(w.Profile().CasinoSpinTime(), 1);
    EXPECT_NE(CanvasManager::IsSpecificUIShown(CasinoMenu::Identifier), nullptr);
    EXPECT_NE(menu->WheelAngle(), angle);
}

TEST(WheelSpin, TheFreeSpinComesBackAfterTenMinutes) {
    Wheel w;
    CasinoMenu* menu = w.Open();
    ASSERT_TRUE(menu->FreeButton->Owner().ActiveSelf());
    EXPECT_FALSE(menu->SoftCurrencyButton->Owner().ActiveSelf());
    menu->FreeButton->Press();
    EXPECT_FALSE(menu->FreeButton->Owner().ActiveSelf());
    EXPECT_TRUE(menu->SoftCurrencyButton->Owner().ActiveSelf());
    // A tenth of a second is gone, and the countdown still reads the full ten minutes because it
    // rounds up to whole seconds. After another 65 s, 534.9 s are left and it reads 00:08:55.
    w.clock->Advance(100);
    w.Frames(1);
    EXPECT_EQ(menu->FreeCountdown->GetText(), "Free on 00:10:00");
    w.clock->Advance(65 * 1000);
    w.Frames(1);
    EXPECT_EQ(menu->FreeCountdown->GetText(), "Free on 00:08:55");
    w.Seconds(10);
    if (auto* reward = w.Reward()) reward->Pop();
    // 535 s is more than what was left, so the free spin is due and the free button takes the coin
    // button's place again.
    w.clock->Advance(535 * 1000);
    w.Frames(2);
    EXPECT_TRUE(menu->FreeButton->Owner().ActiveSelf());
    EXPECT_FALSE(menu->SoftCurrencyButton->Owner().ActiveSelf());
}

TEST(WheelPayout, FightersAndRemoveAdsArePaidAtOnceAndRewriteTheirSlot) {
    Wheel w(true);
    // Slot 6 holds fighter 5 on a wheel where nothing has been used up.
    Wheel::Rig(6);
    CasinoMenu* menu = w.Open();
    menu->FreeButton->Press();
    w.Seconds(CasinoMenu::kSpinSeconds + 1);
    EXPECT_TRUE(w.Profile().IsUnlockedFighter(5));
    // A fighter has no doubling offer even though adverts are there, so the spin ends without
    // waiting for an answer.
    EXPECT_EQ(CanvasManager::IsSpecificUIShown("Popup/AdsMessagePopup"), nullptr);
    // Paying the fighter rewrites its slot in the table and on the open screen, so it cannot be
    // won twice.
    EXPECT_EQ(CasinoMenu::sCharacterCasino()[6].type, RewardType::DIAMOND);
    EXPECT_EQ(menu->RewardItem[6]->CacheRewardAmount, 50);
    EXPECT_FALSE(menu->IsSpinning());
}

TEST(WheelPayout, GoldIsDoubledAfterTheVideoOrPaidPlainly) {
    struct Case {
        bool accept, videoThere, watched;
        int32_t paid;
        const char* reason;
        size_t videos;
    };
    // Only an accepted offer with a video watched to the end pays 2 * 20 = 40. A video broken off,
    // an offer declined and a video that is no longer there each pay the plain 20, and the last
    // two show no video.
    for (Case c : {Case{true, true, true, 40, "casino_coin", 1}, Case{true, true, false, 20, "casino_coin", 1},
                   Case{false, true, true, 20, "casino_coin", 0}, Case{true, false, true, 20, "casino_coin", 0}}) {
        Wheel w(true);
        Wheel::Rig(1);
        CasinoMenu* menu = w.Open();
        w.Profile().SetNextCasinoTime(framework::Utility::GetCurrentTime() + 60000);
        menu->UpdateButtons();
        // Exactly the price, so the balance is 0 until the prize is paid and the final amount is
        // the prize alone.
        w.Profile().AddSoftCurrency(30, "test");
        menu->SoftCurrencyButton->Press();
        w.Seconds(CasinoMenu::kSpinSeconds + 0.5);
        auto* offer = menus_test::Recorded("Popup/AdsMessagePopup");
        ASSERT_NE(offer, nullptr);
        ASSERT_EQ(offer->opens.size(), 1u);
        EXPECT_EQ(framework::UIParam<std::string>(offer->opens[0], 0), "ADS");
        EXPECT_EQ(framework::UIParam<std::string>(offer->opens[0], 1), "Watch Ads Video to x2 reward!");
        // The wheel has stopped but the offer is unanswered: the spin still counts as running, and
        // nothing is credited.
        EXPECT_TRUE(menu->IsSpinning());
        EXPECT_EQ(w.Profile().GetSoftCurrency(), 0);
        // Set after the offer is on screen, so a video can be gone between the offer and the
        // answer.
        w.ads->available = c.videoThere;
        w.ads->watch = c.watched;
        CanvasManager::Pop("Popup/AdsMessagePopup");
        // The recorder has no buttons of its own, so the test closes it and calls the handler from
        // its parameters: 3 is yes and 2 is no.
        framework::UIParam<std::function<void()>>(offer->opens[0], c.accept ? 3 : 2)();
        if (!c.videoThere) {
            // "No Reward Ads" first; the plain prize once it is closed.
            EXPECT_EQ(w.Profile().GetSoftCurrency(), 0);
            w.Frames(2);
            ASSERT_NE(CanvasManager::IsSpecificUIShown("Popup/MessagePopup"), nullptr);
            CanvasManager::GetCurrentMenu()->HandleSafeChoice();
            w.Frames(2);
        }
        EXPECT_EQ(w.Profile().GetSoftCurrency(), c.paid);
        EXPECT_EQ(w.ads->shown.size(), c.videos);
        if (c.videos) {
            EXPECT_EQ(w.ads->shown[0], "CasinoMenu_x2 GOLD");
        }
        ASSERT_NE(w.Reward(), nullptr);
        EXPECT_EQ(w.Reward()->Reason(), c.reason);
        EXPECT_FALSE(menu->IsSpinning());
        EXPECT_TRUE(w.Profile().PendingCasinoPrizes().empty());
    }
}

TEST(WheelPayout, APrizeOutlivesTheGameClosingMidSpin) {
    std::string saved;
    {
        Wheel w;
        Wheel::Rig(5);  // DIAMOND 5
        CasinoMenu* menu = w.Open();
        w.Profile().AddSoftCurrency(30, "test");
        w.Profile().SetNextCasinoTime(framework::Utility::GetCurrentTime() + 60000);
        menu->UpdateButtons();
        menu->SoftCurrencyButton->Press();
        w.Seconds(3);
        // Saved with the price paid and the prize still pending, as if the game stopped here.
        saved = eng::DumpJson(w.Profile().GetData());
    }
    Wheel next;
    ASSERT_TRUE(next.Profile().SetData(saved));
    // Loading a profile settles its pending prizes. The 30 gold stay spent, and the 5 diamonds
    // arrive without a wheel on screen.
    next.Profile().OnAllDataLoaded();
    EXPECT_EQ(next.Profile().GetSoftCurrency(), 0);
    EXPECT_EQ(next.Profile().GetHardCurrency(), 5);
    EXPECT_TRUE(next.Profile().PendingCasinoPrizes().empty());

    // A ten-spin cut short by the screen closing pays all ten at once.
    Wheel::Rig(1);
    CasinoMenu* menu = next.Open();
    // With the 5 diamonds just paid this makes 60, exactly the price of a ten-spin.
    next.Profile().AddHardCurrency(55, "test");
    menu->HardCurrencyButton->Press();
    next.Seconds(2);
    ASSERT_TRUE(CanvasManager::Pop(CasinoMenu::Identifier));
    EXPECT_EQ(next.Profile().GetSoftCurrency(), 4 * 20 + 6 * 10);
    EXPECT_FALSE(TopBar::IsWheelSpinning());
    // The time the spin would have needed goes by, to show that the closed screen neither pays a
    // second time nor opens the ten-spin popup.
    next.Seconds(CasinoMenu::kSpinSeconds);
    EXPECT_EQ(next.Profile().GetSoftCurrency(), 140);
    EXPECT_EQ(CanvasManager::IsSpecificUIShown(menus::Casino10XSpinPopup::Identifier), nullptr);
}

TEST(WheelTenSpin, LimitsCascadeAndPrizesFollowTheRewrites) {
    struct Case {
        std::vector<int> draws, kept;
    };
    // A slot over its limit passes the draw on to another slot, which may be full as well. Ten
    // draws of slot 4 keep one, then two go to slot 3, four to slot 1 and the last three to slot
    // 7. Ten draws of slot 6 keep one, then two go to slot 0 and seven to slot 5. In the first
    // case the second 6 and the second 2 fill slot 0, so its three own draws all become 5.
    for (const Case& c : {Case{{6, 6, 2, 2, 0, 0, 0, 4, 4, 3}, {6, 0, 2, 0, 5, 5, 5, 4, 3, 3}},
                          Case{{4, 4, 4, 4, 4, 4, 4, 4, 4, 4}, {4, 3, 3, 1, 1, 1, 1, 7, 7, 7}},
                          Case{{6, 6, 6, 6, 6, 6, 6, 6, 6, 6}, {6, 0, 0, 5, 5, 5, 5, 5, 5, 5}},
                          Case{{7, 7, 7, 5, 5, 1, 1, 1, 1, 1}, {7, 7, 7, 5, 5, 1, 1, 1, 1, 7}}})
        EXPECT_EQ(CasinoMenu::ApplyLimits(c.draws), c.kept);

    Wheel w;
    w.Open();
    // Raw slots as if no limit applied: the second fighter reads as its rewrite.
    auto prizes = CasinoMenu::ResolvePrizes({6, 2, 6, 2, 4}, CasinoMenu::TenSpinReason, CasinoMenu::Identifier);
    ASSERT_EQ(prizes.size(), 5u);
    EXPECT_EQ(prizes[0].type, RewardType::CHARACTER);
    EXPECT_EQ(prizes[1].type, RewardType::CUSTOM);
    EXPECT_EQ(prizes[2].type, RewardType::DIAMOND);
    EXPECT_EQ(prizes[2].amount, 50);
    // The second remove-ads reads as its rewrite too, worth 100. The 100 after it is slot 4's
    // plain gold, since no doubling is installed here.
    EXPECT_EQ(prizes[3].amount, 100);
    EXPECT_EQ(prizes[4].amount, 100);
    EXPECT_EQ(prizes[4].reason, "casino_diamond");
    EXPECT_EQ(prizes[4].location, "CasinoMenu");
    // Resolving changes nothing: the table is rewritten only as prizes are paid.
    EXPECT_EQ(CasinoMenu::sCharacterCasino()[6].type, RewardType::CHARACTER);
}

TEST(WheelTenSpin, YesSpinsAgainAndNeedsTheDiamonds) {
    Wheel w;
    // Slot 7 pays 10 gold and has no limit in a ten-spin, so all ten prizes stay there and make
    // 100.
    Wheel::Rig(7);
    CasinoMenu* menu = w.Open();
    w.Profile().AddHardCurrency(100, "test");
    menu->HardCurrencyButton->Press();
    w.Seconds(CasinoMenu::kSpinSeconds + 1);
    auto* popup = dynamic_cast<menus::Casino10XSpinPopup*>(CanvasManager::IsSpecificUIShown(menus::Casino10XSpinPopup::Identifier));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(w.Profile().GetSoftCurrency(), 100);
    EXPECT_EQ(popup->RewardObject[9]->CacheRewardAmount, 10);
    // 100 - 60 leaves 40 diamonds, too few for another ten-spin. The popup closes, the diamond
    // popup opens and the 40 stay untouched.
    popup->ButtonYes->Press();
    EXPECT_EQ(CanvasManager::IsSpecificUIShown(menus::Casino10XSpinPopup::Identifier), nullptr);
    EXPECT_NE(CanvasManager::IsSpecificUIShown("Popup/DiamondIAPPopup"), nullptr);
    EXPECT_FALSE(menu->IsSpinning());
    EXPECT_EQ(w.Profile().GetHardCurrency(), 40);
}

TEST(WheelMilestones, ProgressFillAndClaims) {
    {
        Wheel w;
        CasinoMenu* menu = w.Open();
        struct Case {
            int32_t spins, claimed;
            float fill;
            bool claim;
            const char* text;
        };
        // The steps share the bar equally. 20 spins are halfway between the steps at 10 and 30:
        // 0.25 + 0.125 = 0.375, with 10 spins to go as the text says. 35 spins are past the step
        // at 30 and 5 of the 50 towards the next: 0.5 + 0.025 = 0.525. That step can be claimed
        // because just one has been.
        for (Case c : {Case{20, 1, 0.375f, false, "SPIN 10 TIMES\nTO GET REWARD"}, Case{35, 1, 0.525f, true, nullptr},
                       Case{0, 0, 0.0f, false, "SPIN 10 TIMES\nTO GET REWARD"}, Case{150, 3, 1.0f, true, nullptr}}) {
            w.Profile().Data().CasinoSpinTime = c.spins;
            w.Profile().Data().CasinoSpecialStepClaim = c.claimed;
            // The counters are written straight into the profile's data, so the screen has to be
            // told to read them again.
            menu->UpdateSpecialRewardProgressOld();
            EXPECT_NEAR(menu->SpecialFill(), c.fill, 1e-4f) << c.spins;
            EXPECT_EQ(menu->SpecialRewardClaimButton->Owner().ActiveSelf(), c.claim) << c.spins;
            if (c.text) {
                EXPECT_EQ(menu->SpecialRewardProgressText->GetText(), c.text);
            }
        }
        // The last step with the fighter already owned pays 200 diamonds instead.
        w.Profile().UnlockFighter(CasinoMenu::kSpecialFighterId, core::FighterUnlockReason::FREE, "test");
        // The last case left 150 spins and three claims, so this press claims the fourth and last
        // step.
        menu->SpecialRewardClaimButton->Press();
        EXPECT_EQ(w.Profile().GetHardCurrency(), 200);
        ASSERT_NE(w.Reward(), nullptr);
        EXPECT_EQ(w.Reward()->Reason(), "Alternative Fighter Is unlock");
        EXPECT_EQ(CasinoMenu::NextRewardCondition(), CasinoMenu::kNoNextCondition);
        // With no step left the whole milestone area is hidden, two levels above the claim button.
        EXPECT_FALSE(menu->SpecialRewardClaimButton->Owner().GetTransform().Parent()->Parent()->Object().ActiveSelf());
    }
    // Before it: 20 diamonds, and the fighter itself when not owned.
    Wheel fresh;
    CasinoMenu* m = fresh.Open();
    fresh.Profile().Data().CasinoSpinTime = 150;
    fresh.Profile().Data().CasinoSpecialStepClaim = 0;
    m->UpdateSpecialRewardProgressOld();
    m->SpecialRewardClaimButton->Press();
    // No step is claimed yet, so although 150 spins reach them all, one press pays the first step
    // alone.
    EXPECT_EQ(fresh.Profile().GetHardCurrency(), 20);
    // Jumps to the last step; the press reads the claim count from the profile, so no refresh is
    // needed in between.
    fresh.Profile().Data().CasinoSpecialStepClaim = 3;
    m->SpecialRewardClaimButton->Press();
    EXPECT_TRUE(fresh.Profile().IsUnlockedFighter(CasinoMenu::kSpecialFighterId));
}

TEST(WheelBadge, LightsWhileAFreeSpinIsReady) {
    menus_test::World w;
    eng::ui::Node root = eng::ui::Node::Wrap(eng::SceneObject::Create("Badge"));
    root.AddImage("circle");
    auto* badge = root.Add<menus::CasinoNotification>();
    w.Frames(3);
    EXPECT_TRUE(badge->mIcon->Enabled());
    w.Profile().UseFreeCasino(600);
    w.Seconds(0.2);
    EXPECT_FALSE(badge->mIcon->Enabled());
    // One second past the 600 s wait. The short run after each change gives the badge time to
    // check again.
    w.clock->Advance(601 * 1000);
    w.Seconds(0.2);
    EXPECT_TRUE(badge->mIcon->Enabled());
}
