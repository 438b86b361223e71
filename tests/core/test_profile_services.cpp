// What the profile and the daily tasks ask of the outside services, seen from core: the
// advert-paid pack claim against a stand-in for the packs and switches, and the defaults of an
// engine where no services are installed.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ProfileWorld.h"
#include "core/DailyTaskManager.h"
#include "core/GameData.h"
#include "core/ProfileServices.h"

using core::BoosterType;
using core::GameData;
using core::ProfileServices;
using core::PromoPack;

namespace {

// Packs on offer and their advert prices; records what the profile asks for.
struct FakeServices : ProfileServices {
    // Keyed by the name the profile asks with. The pack inside carries its own name, as
    // "goldpack_small_v2" does under "goldpack_small".
    std::map<std::string, PromoPack> offers;
    std::map<std::string, int32_t> prices;
    // One list for all the services, so a test can compare the order of calls across them and not
    // just their number.
    std::vector<std::string> calls;

    std::optional<PromoPack> UnownedActivePack(const std::string& packName) const override {
        auto it = offers.find(packName);
        return it == offers.end() ? std::nullopt : std::optional<PromoPack>(it->second);
    }
    std::optional<int32_t> AdsPackPrice(const std::string& packName) const override {
        auto it = prices.find(packName);
        return it == prices.end() ? std::nullopt : std::optional<int32_t>(it->second);
    }
    void RemoveAds() override { calls.push_back("removeads"); }
    void GrantDoubleGold() override { calls.push_back("doublegold"); }
    void GrantDoubleDiamond() override { calls.push_back("doublediamond"); }
    void ClaimedAdsPack(const std::string& packName) override { calls.push_back("claimed " + packName); }
    void RefreshOwnedPacks() override { calls.push_back("refresh"); }
};

class ProfileServicesTest : public ::testing::Test {
protected:
    profile_test::World world;
    GameData& profile = GameData::I();
    // The test keeps its own handle on the installed object, so packs and prices filled in after
    // SetUp are what the profile finds.
    std::shared_ptr<FakeServices> services = std::make_shared<FakeServices>();
    void SetUp() override {
        world.LoadTables();
        ASSERT_TRUE(profile.SetData(""));
        ProfileServices::Install(services);
    }
    void Watch(const std::string& packName, int times) {
        for (int i = 0; i < times; ++i) profile.OnWatchAdsPromoPack(packName);
    }
};

TEST_F(ProfileServicesTest, AnAdvertPaidPackIsHandedOutOnceItsVideosAreWatched) {
    constexpr int32_t kFighter = 5;
    ASSERT_FALSE(profile.IsUnlockedFighter(kFighter));
    services->offers["goldpack_small"] = {"goldpack_small_v2",
                                          {{"gold", 100}, {"doublegold", 1}, {"removeads", 1}, {"character", kFighter}, {"boosterpack", 1}}};
    services->offers["unpriced"] = {"unpriced_v1", {{"gold", 100}}};
    services->prices["goldpack_small"] = 3;
    services->prices["notoffered"] = 1;

    // Each row leaves out one condition of a claim: a video too few (2 of 3), no advert price, or
    // no pack on offer.
    struct Refusal {
        const char* pack;
        int watched;
    };
    for (const Refusal& r : {Refusal{"goldpack_small", 2}, Refusal{"unpriced", 5}, Refusal{"notoffered", 5}}) {
        SCOPED_TRACE(r.pack);
        // Tops the count up to the wanted figure, so a row states the total watched and not how
        // many more to watch.
        Watch(r.pack, r.watched - profile.GetAdsPromoPackWatched(r.pack));
        EXPECT_FALSE(profile.ClaimAdsPromoPack(r.pack, "shop"));
        EXPECT_EQ(profile.GetPurchaseTime(r.pack), 0);
    }
    // A refused claim must leave nothing behind: no gold, no call to a service and, above, no
    // purchase counted.
    EXPECT_EQ(profile.GetSoftCurrency(), 0);
    EXPECT_TRUE(services->calls.empty());

    // The third video pays: a first gold pack pays its gold twice.
    Watch("goldpack_small", 1);
    ASSERT_TRUE(profile.ClaimAdsPromoPack("goldpack_small", "shop"));
    // 100 gold in the pack, paid twice on the first purchase, gives 200.
    EXPECT_EQ(profile.GetSoftCurrency(), 200);
    EXPECT_TRUE(profile.IsUnlockedFighter(kFighter));
    EXPECT_TRUE(profile.IsPermanentBooster(BoosterType::HP));
    EXPECT_EQ(profile.GetPurchaseTime("goldpack_small"), 1);
    // The claim uses up the videos, which is why the second claim below needs three more.
    EXPECT_EQ(profile.GetAdsPromoPackWatched("goldpack_small"), 0);
    // The switches follow the order of the pack's contents. The gold, the fighter and the booster
    // stay inside the profile and reach no service. The claim is reported under the name asked
    // for, not the "_v2" one, and the refresh comes last.
    EXPECT_EQ(services->calls,
              (std::vector<std::string>{"doublegold", "removeads", "claimed goldpack_small", "refresh"}));

    // Bought once already: the gold is paid as it stands.
    Watch("goldpack_small", 3);
    ASSERT_TRUE(profile.ClaimAdsPromoPack("goldpack_small", "shop"));
    // 200 from the first claim plus a single 100.
    EXPECT_EQ(profile.GetSoftCurrency(), 300);
}

TEST_F(ProfileServicesTest, WithoutServicesTheSwitchesKeepTheirDefaultsAndNoPackIsOnOffer) {
    ProfileServices::Install(nullptr);
    core::DailyTaskManager* daily = core::DailyTaskManager::I();
    ASSERT_TRUE(daily->SetData(""));
    EXPECT_TRUE(daily->CanFreeTry());
    daily->UseFreeTry();
    EXPECT_FALSE(daily->CanFreeTry()) << "one free try a day";

    profile.AddSoftCurrency(50, "test");
    EXPECT_TRUE(profile.UseSoftCurrency(20, "test"));
    EXPECT_EQ(profile.GetSoftCurrency(), 30);

    // More videos than the priced pack above needed, so the refusal comes from there being no
    // offer and not from too low a count.
    Watch("goldpack_small", 10);
    EXPECT_FALSE(profile.ClaimAdsPromoPack("goldpack_small", "shop"));
    profile.RecheckAdPack();
    // With no pack on offer, the recheck must not start a progress record.
    EXPECT_FALSE(profile.Data().PromoAdsPackProgress.started);
}

}  // namespace
