/*
 * Runs the in-app purchase manager against a scripted local store and checks what each outcome
 * leaves in the profile, the saved purchase record, the reward popups and the analytics. A
 * purchase test sets a JSON scenario, starts a purchase by short pack name and runs frames until
 * the callback has its answer, since results are handed over inside the frame loop. Where the
 * script stays silent, the test plays the store itself from a second thread. The other tests call
 * the catalogue, the reward handler, the save module and the price functions directly.
 */
#include <gtest/gtest.h>

#include <thread>

#include "PurchaseWorld.h"
#include "engine/core/Log.h"
#include "framework/CanvasManager.h"
#include "framework/SaveGameManager.h"
#include "services/AdsManager.h"

using purchase_test::Answer;
using purchase_test::PurchaseWorld;

namespace {

// Turns a short pack name into the store's full identifier. The manager uses both forms:
// CurrentPackage, Buy and IsPackOwned are given the short name here, while IsBoughtPackage,
// UpdatePrice and the receipts are given the full one.
std::string Id(const std::string& pack) { return "com.kiclash.game." + pack; }

// The amount of the reward popup's n-th opening (each opening stays open: a new instance).
int RewardPopupAmount(size_t n) {
    // Joins the recorded openings of the reward popups still open into one list, so n counts
    // openings across instances: in the reward test below, 0 is the gold popup and 1 the diamond
    // popup.
    std::vector<framework::UIParams> opens;
    for (framework::BaseUIMenu* menu : framework::CanvasManager::GetOpenedUI(framework::eUILayer::Popup))
        if (auto* r = dynamic_cast<profile_test::RecordingScreen*>(menu); r && menu->UIIdentifier() == "Popup/RewardPopup")
            opens.insert(opens.end(), r->opens.begin(), r->opens.end());
    // An opening that has not happened gives -1, which matches no expected amount, so the caller's
    // check fails without an out-of-range read.
    if (opens.size() <= n) return -1;
    // EXPECT is needed here, as gtest's ASSERT macros return without a value and do not compile in
    // a function that returns int. Parameter 3 carries the source and parameter 1 the amount.
    EXPECT_EQ(framework::UIParam<std::string>(opens[n], 3), "iap");
    return framework::UIParam<int32_t>(opens[n], 1, -1);
}

}  // namespace

// The catalogue's working copies take the store's localised prices; the default copies keep the
// catalogue's; identifiers of one length make one group per record.
TEST(PurchaseCatalogue, PricesFollowTheStoreAndEveryRecordIsItsOwnGroup) {
    PurchaseWorld w;
    services::PackagePtr starter = w.iap->CurrentPackage("starterpack");
    ASSERT_TRUE(starter);
    EXPECT_EQ(starter->DisplayPrice, "1.99 EUR");
    // With true the lookup returns the default copy, still at the catalogue's USD price; the
    // working copy read above already holds the store's EUR price.
    EXPECT_EQ(w.iap->PackageIdentifierToPackageInfo(Id("starterpack"), true)->DisplayPrice, "1.99 USD");
    EXPECT_EQ(w.iap->CurrentPackage("universalpack")->DisplayPrice, "21.99 EUR");
    EXPECT_EQ(w.iap->ActivePackages().Size(), 21u);
    // A group's name need not be the last part of the identifier: "first" belongs to the group
    // "1st".
    EXPECT_EQ(w.iap->PackageIdentifierToGroupName(Id("first")), "1st");
    EXPECT_TRUE(dynamic_cast<services::PackageInfoCustom*>(starter.get()));
    // The amount is written without padding: 2 has no decimals and 0.1 keeps one.
    EXPECT_EQ(services::FormatDisplayPrice(2, "EUR"), "2 EUR");
    EXPECT_EQ(services::FormatDisplayPrice(0.1, "USD"), "0.1 USD");
}

// a.b.c.d and a.b.c.d.x share the first record's group.
TEST(PurchaseCatalogue, ALongerIdentifierJoinsTheGroupOfItsDefaultVariant) {
    PurchaseWorld w(false);
    eng::Json catalogue = {{"_CustomData",
                            {{{"PackageName", "gold"}, {"PackageIdentifier", "a.b.c.gold"}, {"Price", 1.0}, {"Currency", "USD"},
                              {"Rewards", {{{"Name", "gold"}, {"Amount", 10}}}}},
                             {{"PackageName", "goldsale"}, {"PackageIdentifier", "a.b.c.gold.sale"}, {"Price", 0.5},
                              {"Currency", "USD"}, {"Rewards", {{{"Name", "gold"}, {"Amount", 20}}}}}}}};
    eng::Assets::Add("DataTable/TestIAP", services::IAPPackagesCustom::FromJson(catalogue, "test"));
    eng::SceneObject* obj = eng::SceneObject::Create("IAP");
    // The object stays inactive while the manager is added and set up, so the catalogue path and
    // billing type are in place when it is switched on.
    obj->SetActive(false);
    auto* iap = obj->Add<services::IAPManager>();
    iap->CataloguePath = "DataTable/TestIAP";
    iap->BillingSystemType = services::eBillingSystem::AltStore;
    obj->SetActive(true);
    // Two records make one group: the five-part identifier extends the four-part one and is filed
    // under its name, with the plain pack as the current one.
    ASSERT_EQ(iap->ActivePackages().Size(), 1u);
    const services::ActivePackageInfo* group = iap->ActivePackages().Find("gold");
    ASSERT_TRUE(group);
    EXPECT_EQ(group->CurrentActivePackage()->PackageName, "gold");
    EXPECT_EQ(iap->PackageIdentifierToActivePackage("a.b.c.gold.sale"), group);
    EXPECT_EQ(iap->PackageIdentifierToGroupName("a.b.c.gold.sale"), "gold");
    // The amount 20 shows that the lookup returns the sale record itself and not the group's
    // default, which grants 10.
    EXPECT_EQ(iap->PackageIdentifierToPackageInfo("a.b.c.gold.sale", false)->Rewards[0]->Amount, 20);
    EXPECT_FALSE(iap->IsBoughtPackage("a.b.c.gold")) << "a store-less wrapper knows of no purchase";
}

// Every answer of the store comes from its worker and reaches the caller on the main thread.
TEST(Purchases, SuccessFailureCancelAndSilenceAsTheScenarioSays) {
    PurchaseWorld w;
    // When answers is false, the callback is expected to stay silent, and ok and text of that row
    // are not compared.
    struct Case {
        const char* scenario;
        bool answers;
        bool ok;
        const char* text;
    } cases[] = {
        {R"({"sheet": false, "purchase": "fail", "message": "Card declined"})", true, false, "Card declined"},
        {R"({"sheet": false, "purchase": "cancel"})", true, false, "Purchase cancelled"},
        {R"({"sheet": false, "purchase": "never"})", false, false, ""},
        {R"({"sheet": false})", true, true, "starterpack"},
    };
    // The rows share one world, so their order counts. The success comes last because fighter 13
    // must still be locked after the refusals, and the silent row has to end its pending purchase
    // before the next row can buy.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        w.Scenario(c.scenario);
        // A row with an answer may take up to 10 seconds, while silence is accepted after half a
        // second.
        std::optional<Answer> answer = w.Buy("starterpack", "ShopMenu", c.answers ? 10 : 0.5);
        ASSERT_EQ(answer.has_value(), c.answers);
        if (!answer) {
            EXPECT_TRUE(w.iap->IsPurchasePending());
            // The store's late answer still reaches the pending caller.
            std::optional<Answer> late;
            // A second purchase during a pending one is turned down inside the call: no frame runs
            // between the call and the check for "busy".
            w.iap->PurchaseItem("goldpack1", [&](bool ok, const std::string& t) { late = Answer{ok, t, {}}; }, "ShopMenu");
            ASSERT_TRUE(late);
            EXPECT_EQ(late->text, "busy");
            // The thread is joined first and the frames run afterwards, so the failure is already
            // waiting when the main thread comes to handle it.
            std::thread([&] { w.iap->BillingSystem()->PurchaseFailed("Timed out"); }).join();
            w.Frames(3);
            EXPECT_FALSE(w.iap->IsPurchasePending());
            continue;
        }
        EXPECT_EQ(answer->ok, c.ok);
        EXPECT_EQ(answer->text, c.text);
        // The callback recorded its thread. It must be the one running this test, because that is
        // the thread that runs the frames.
        EXPECT_EQ(answer->thread, std::this_thread::get_id());
        EXPECT_EQ(w.Profile().IsUnlockedFighter(13), c.ok) << "only a success grants";
    }
    EXPECT_TRUE(w.Profile().IsUnlockedFighter(6));
    EXPECT_TRUE(w.iap->IsPackOwned("starterpack"));
    // Of all the attempts above, refused, cancelled, timed out and busy included, only the one
    // success is counted.
    EXPECT_EQ(w.iap->Data().PurchaseTime, 1);
    EXPECT_EQ(w.Profile().GetPurchaseTime("starterpack"), 1);
    EXPECT_EQ(w.iap->LastIAPPack(), Id("starterpack"));
    EXPECT_TRUE(w.iap->IsBoughtPackage(Id("starterpack")));
}

TEST(Purchases, EachRewardNameGrantsItsOwnThing) {
    PurchaseWorld w;
    core::GameData& p = w.Profile();
    // The "singlefighter" reward takes its fighter from this stored choice, which is why its row
    // passes an amount of 0 and still expects fighter 9.
    p.SetLastBuySingleFighter(9);
    // The meaning of amount depends on the name: a currency sum for "gold" and "diamond", but a
    // fighter's id for "character" and "universalpack".
    struct Case {
        const char* name;
        int32_t amount;
        std::function<bool()> granted;
    } cases[] = {
        {"removeads", 1, [] { return services::AdsManager::I()->IsAdsRemoved(); }},
        {"doublegold", 1, [&] { return w.iap->IsDoubleGold(); }},
        {"doublediamond", 1, [&] { return w.iap->IsDoubleDiamond(); }},
        {"character", 12, [&] { return p.IsUnlockedFighter(12); }},
        {"universalpack", 5, [&] { return p.IsUnlockedFighter(5); }},
        {"singlefighter", 0, [&] { return p.IsUnlockedFighter(9); }},
        {"boosterpack", 1, [&] { return p.GetBoosterNum(core::BoosterType::KI) == 999999; }},
        {"gold", 250, [&] { return p.GetSoftCurrency() == 250 && RewardPopupAmount(0) == 250; }},
        {"diamond", 30, [&] { return p.GetHardCurrency() == 30 && RewardPopupAmount(1) == 30; }},
    };
    // The rows build on one profile in order: gold must open the first reward popup and diamond
    // the second. Checking granted before the call as well proves that this row made the change
    // and not an earlier one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.granted());
        w.iap->HandleReward(c.name, c.amount);
        EXPECT_TRUE(c.granted());
    }
    EXPECT_TRUE(w.iap->IsRewardClaimed("boosterpack", 0));
    // The capture starts after the loop, so the error it finds belongs to the unknown name.
    eng::LogCapture log;
    w.iap->HandleReward("ruby", 5);
    EXPECT_TRUE(log.Contains(eng::Log::Level::Error, "[IAPManager] UnHandle Reward"));
}

// A first gold pack pays double and the second plain; both are credited at once and held by
// the save written after the purchase.
TEST(Purchases, TheFirstGoldPackIsDoubledAndSaved) {
    PurchaseWorld w;
    // Both modules are registered before the first purchase, so that the save after it and the
    // Load further down include the profile and the purchase record.
    w.Profile().RegisterSaveData();
    w.iap->RegisterSaveData();
    w.Scenario(R"({"sheet": false})");
    ASSERT_TRUE(w.Buy("goldpack1")->ok);
    // The pack's plain value is 3000: the first purchase pays 2 x 3000 = 6000, and the second adds
    // 3000 to reach 9000.
    EXPECT_EQ(w.Profile().GetSoftCurrency(), 6000);
    EXPECT_EQ(RewardPopupAmount(0), 6000);
    ASSERT_TRUE(w.Buy("goldpack1")->ok);
    EXPECT_EQ(w.Profile().GetSoftCurrency(), 9000);
    EXPECT_EQ(RewardPopupAmount(1), 3000);
    EXPECT_EQ(w.iap->Data().PurchaseTime, 2) << "a consumable is never owned, so each purchase counts";
    EXPECT_FALSE(w.iap->IsPackOwned("goldpack1"));

    // What was saved is what a new run reads.
    ASSERT_TRUE(w.Profile().UseSoftCurrency(1000, "test"));
    // Memory now differs from the save, with 8000 gold and a count of 0, so 9000 and 2 can come
    // back only through Load.
    w.iap->Data().PurchaseTime = 0;
    framework::SaveGameManager::I().Load(true, false, false);
    EXPECT_EQ(w.Profile().GetSoftCurrency(), 9000);
    EXPECT_EQ(w.iap->Data().PurchaseTime, 2);
}

// A receipt the store did not sign for this product and device grants nothing.
TEST(Purchases, AForgedOrAlteredReceiptIsRefused) {
    PurchaseWorld w;
    w.Scenario(R"({"sheet": false, "receipt": "tampered"})");
    eng::LogCapture log;
    std::optional<Answer> answer = w.Buy("commonpack");
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->ok);
    // The caller gets the manager's fixed message for a bad receipt, while the detail goes to the
    // error log.
    EXPECT_EQ(answer->text, services::IAPManager::InvalidReceiptMessage);
    EXPECT_FALSE(w.Profile().IsUnlockedFighter(4));
    EXPECT_EQ(w.iap->Data().PurchaseTime, 0);
    EXPECT_TRUE(log.Contains(eng::Log::Level::Error, "did not validate"));

    services::LocalStore& store = w.Store();
    const std::string good = w.SignedReceipt(Id("commonpack"));
    // The untouched receipt has to pass first; otherwise the refusals below would prove nothing
    // about the single thing each of them changes.
    EXPECT_TRUE(store.ValidateReceipt(Id("commonpack"), good));
    EXPECT_FALSE(store.ValidateReceipt(Id("godpack"), good)) << "another product";
    EXPECT_FALSE(store.ValidateReceipt(Id("commonpack"), w.SignedReceipt(Id("commonpack"), eng::Bytes(32, 7))))
        << "another key";
    std::string altered = good;
    // One letter changes case and the length stays the same, so the receipt is still well formed
    // but no longer fits its signature. If the marker were absent, replace would throw on npos.
    altered.replace(altered.find("LS-test"), 7, "LS-tesT");
    EXPECT_FALSE(store.ValidateReceipt(Id("commonpack"), altered));
    EXPECT_FALSE(store.ValidateReceipt(Id("commonpack"), "not a receipt"));
}

// A signed success for a product outside the catalogue answers the pending purchase with a
// failure, grants nothing, and leaves the manager ready for the next purchase.
TEST(Purchases, AnUnknownProductIsAnsweredAndStaysRetryable) {
    PurchaseWorld w;
    // The scenario keeps the purchase open, which lets the test deliver an answer of its own.
    w.Scenario(R"({"sheet": false, "purchase": "never"})");
    std::optional<Answer> answer;
    w.iap->PurchaseItem("goldpack1", [&](bool ok, const std::string& t) { answer = Answer{ok, t, {}}; }, "ShopMenu");
    const std::string stranger = "com.other.game.gems";
    const std::string receipt = w.SignedReceipt(stranger);
    // The receipt is correctly signed for this product, so the refusal is due to the missing
    // catalogue entry and not to validation.
    std::thread([&] { w.iap->BillingSystem()->PurchaseSucceeded(stranger, receipt, true); }).join();
    ASSERT_TRUE(w.Pump([&] { return answer.has_value(); }));
    EXPECT_FALSE(answer->ok);
    EXPECT_EQ(answer->text, services::IAPManager::UnknownPackageMessage);
    EXPECT_EQ(w.Profile().GetSoftCurrency(), 0);
    // If the purchase stayed pending here, the next Buy would be answered with "busy".
    EXPECT_FALSE(w.iap->IsPurchasePending());
    w.Scenario(R"({"sheet": false})");
    EXPECT_TRUE(w.Buy("goldpack1")->ok);

    std::optional<Answer> unknown;
    // A name that the catalogue lacks is refused within the call, without a frame being run.
    w.iap->PurchaseItem("rubypack", [&](bool ok, const std::string& t) { unknown = Answer{ok, t, {}}; }, "ShopMenu");
    ASSERT_TRUE(unknown);
    EXPECT_FALSE(unknown->ok);
}

// A restore after a reinstall gives back the fighters and flags, and no currency, purchase count
// or purchase analytics.
TEST(Purchases, RestoreGivesBackWhatCanBeRestoredAndNothingMore) {
    // Both worlds use this folder one after the other. It stands for what outlives a reinstall:
    // the store's record of purchases, but not the player's profile.
    const std::string dir = testing_support::MakeTempDir("kiclash-restore");
    {
        PurchaseWorld w(true, dir);
        w.Scenario(R"({"sheet": false})");
        ASSERT_TRUE(w.Buy("galaxypack")->ok);
        ASSERT_TRUE(w.Buy("goldpack2")->ok);
        // The first world is pointed at another folder before it ends, so the purchases in the
        // shared one are still there for the second world.
        w.world.te->dataDir = testing_support::MakeTempDir("kiclash-restore-gone");  // keep `dir`
    }
    PurchaseWorld w(true, dir);
    core::GameData& p = w.Profile();
    ASSERT_FALSE(p.IsUnlockedFighter(17)) << "a new profile";
    auto& full = w.Backend("social");
    auto& limited = w.Backend("attribution");
    // Emptied before the restore, so the event checks below see only what the restore itself
    // sends.
    full.Clear();
    limited.Clear();
    std::optional<Answer> answer;
    ASSERT_TRUE(w.iap->RestorePurchase([&](bool ok, const std::string& m) { answer = Answer{ok, m, {}}; }));
    ASSERT_TRUE(w.Pump([&] { return answer.has_value(); }));
    EXPECT_TRUE(answer->ok);
    EXPECT_TRUE(p.IsUnlockedFighter(17));
    EXPECT_TRUE(p.IsUnlockedFighter(19));
    EXPECT_TRUE(w.iap->IsDoubleDiamond());
    EXPECT_TRUE(w.iap->IsPackOwned("galaxypack"));
    // "goldpack2" was bought as well, but it is a consumable and the restore does not pay it out
    // again.
    EXPECT_EQ(p.GetSoftCurrency(), 0);
    EXPECT_EQ(w.iap->Data().PurchaseTime, 0);
    EXPECT_EQ(p.GetPurchaseTime("galaxypack"), 0);
    EXPECT_TRUE(full.Named("IAP_BOUGHT").empty());
    EXPECT_TRUE(full.Named("IAP").empty());
    EXPECT_TRUE(limited.Named("af_purchase").empty());

    w.Scenario(R"({"restore": "fail", "message": "No connection"})");
    // Without the reset, Pump would return at once on the answer of the first restore.
    answer.reset();
    w.iap->RestorePurchase([&](bool ok, const std::string& m) { answer = Answer{ok, m, {}}; });
    ASSERT_TRUE(w.Pump([&] { return answer.has_value(); }));
    EXPECT_FALSE(answer->ok);
    EXPECT_EQ(answer->text, "No connection");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

TEST(Purchases, ClickBoughtAttributionAndProgressEvents) {
    PurchaseWorld w;
    w.Scenario(R"({"sheet": false})");
    auto& full = w.Backend("social");
    auto& limited = w.Backend("attribution");
    full.Clear();
    limited.Clear();
    // A balance other than 0 makes the IAP_gold_remain check below meaningful.
    w.Profile().AddSoftCurrency(40, "test");
    ASSERT_TRUE(w.Buy("superpack", "Popup/IAPPackPopup")->ok);
    auto clicks = full.Named("IAP_CLICKED");
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].parameters["pack"], Id("superpack"));
    EXPECT_EQ(clicks[0].parameters["screen"], "Popup/IAPPackPopup");
    auto progress = full.Named("IAP");
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_EQ(progress[0].parameters["IAP_pack_ID"], Id("superpack"));
    EXPECT_EQ(progress[0].parameters["IAP_purchase_time"], 0) << "the count before this purchase";
    EXPECT_EQ(progress[0].parameters["IAP_gold_remain"], 40);
    auto bought = full.Named("IAP_BOUGHT");
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(bought[0].parameters["pack"], Id("superpack"));
    // The attribution backend receives the store's localised price as plain text, with the
    // currency in a field of its own.
    auto af = limited.Named("af_purchase");
    ASSERT_EQ(af.size(), 1u);
    EXPECT_EQ(af[0].parameters["af_currency"], "EUR");
    EXPECT_EQ(af[0].parameters["af_price"], "8.49");
    EXPECT_EQ(af[0].parameters["af_content_type"], "NonConsumable");

    // An owned pack bought again is not tracked as a purchase.
    full.Clear();
    // The store answers with success, yet the manager sees that the pack is owned: no event is
    // sent and the count stays at 1.
    ASSERT_TRUE(w.Buy("superpack")->ok);
    EXPECT_TRUE(full.Named("IAP_BOUGHT").empty());
    EXPECT_EQ(w.iap->Data().PurchaseTime, 1);
}

TEST(PurchaseSave, TheModuleRoundTripsAndStartsWithTheBonusOn) {
    PurchaseWorld w(false);
    services::GameIAP fresh;
    ASSERT_TRUE(fresh.SetData(""));
    EXPECT_TRUE(fresh.FirstPurchaseBonus());
    EXPECT_FALSE(fresh.IsDoubleGold());
    EXPECT_FALSE(fresh.IsDoubleDiamond());
    EXPECT_EQ(fresh.Data().PurchaseTime, 0);
    fresh.Data().DoubleGold = true;
    fresh.Data().PurchaseTime = 7;
    // A second object reads the text written by the first, so its values cannot be left over from
    // memory.
    services::GameIAP again;
    ASSERT_TRUE(again.SetData(eng::DumpJson(fresh.GetData())));
    EXPECT_TRUE(again.IsDoubleGold());
    EXPECT_FALSE(again.IsDoubleDiamond());
    EXPECT_EQ(again.Data().PurchaseTime, 7);
    // Text that does not parse is reported by the return value and not by an exception.
    EXPECT_FALSE(again.SetData("{not json"));
}

TEST(PackPrices, PercentOffTablesAndThePriceBeforeTheDiscount) {
    PurchaseWorld w;
    services::GameIAP& iap = *w.iap;
    EXPECT_EQ(iap.GetPackPercentOff("shadowpack"), 25);
    EXPECT_EQ(iap.GetPackPercentOff("starterpack"), 50);
    EXPECT_EQ(iap.GetPackPercentOff("goldpack1"), 0);
    // 5.99 EUR at 50 percent.
    EXPECT_FLOAT_EQ(iap.GetFakePrice("darkcitypack"), 12.98f);
    // Switches to a second discount table: "shadowpack" goes from 25 to 35 and "starterpack" from
    // 50 to 75. A name in neither table still gives 0.
    iap.UseAdsPackPercentOff();
    EXPECT_EQ(iap.GetPackPercentOff("shadowpack"), 35);
    EXPECT_EQ(iap.GetPackPercentOff("starterpack"), 75);
    EXPECT_EQ(iap.GetPackPercentOff("nopack"), 0);
    // The price before the discount is 4.99 / (1 - 0.20) = 6.2375, cut to 6.23 and not rounded to
    // 6.24.
    iap.UpdatePrice(Id("commonpack"), 4.99, "EUR");
    EXPECT_FLOAT_EQ(iap.GetFakePrice("commonpack"), 6.23f) << "4.99 at 20 percent";
    iap.UpdatePrice(Id("goldpack1"), 1.999, "EUR");
    EXPECT_FLOAT_EQ(iap.GetFakePrice("goldpack1"), 1.99f) << "no discount: truncated to whole cents";
}
