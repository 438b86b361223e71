// The settings, rate and policy popups and the upgrade screen headless: saved volumes shown and set,
// the vibration pulse, the outside pages and the feedback mail as built, rating, restoring purchases
// only on the store's answer, the policy events, the fighter cards and the chests.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../RealTimeWait.h"
#include "MenusWorld.h"
#include "core/AudioManager.h"
#include "core/GameData.h"
#include "engine/core/App.h"
#include "engine/platform/Haptics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/CanvasManager.h"
#include "menus/CharacterUpgradeMenu.h"
#include "menus/MessagePopup.h"
#include "menus/SettingPopup.h"
#include "services/CloudInstance.h"
#include "services/GameTracking.h"

using framework::CanvasManager;
using menus::SettingPopup;

namespace {

// Gives an empty string for an empty list, since back() on an empty vector is undefined. A missing
// page then shows up as a failed comparison.
std::string Last(const std::vector<std::string>& v) { return v.empty() ? std::string() : v.back(); }

// Title of the message popup now shown, or an empty string when none is open or it has no title
// text. Comparing it with an expected title thus checks in one step that the popup is open and
// says the right thing.
std::string MessageTitle() {
    auto* m = dynamic_cast<menus::MessagePopup*>(CanvasManager::IsSpecificUIShown(menus::MessagePopup::Identifier));
    return m && m->PopupTitleText ? m->PopupTitleText->GetText() : std::string();
}

}  // namespace

TEST(SettingPopup, ShowsTheSavedVolumesAndSlidersSetEverySound) {
    menus_test::World w;
    core::AudioManager* audio = core::AudioManager::I();
    // The loops further down check each entry of sounds and musics and would pass without checking
    // anything on empty lists, so the clips are loaded first.
    audio->LoadDefaultClips();
    // Two different values, so sliders wired to each other's setting would be noticed.
    w.Profile().SetSoundStatus(0.3f);
    w.Profile().SetMusicStatus(0.8f);
    auto* popup = CanvasManager::Push<SettingPopup>(SettingPopup::Identifier);
    ASSERT_NE(popup, nullptr);
    EXPECT_FLOAT_EQ(popup->SoundSlider->Value(), 0.3f);
    EXPECT_FLOAT_EQ(popup->MusicSlider->Value(), 0.8f);
    // Setting the volumes above may already have marked the profile as changed. Clearing the mark
    // makes the later check prove that moving the slider marks it for saving.
    w.Profile().SetDataChanged(false);
    // Moving the slider is the only action here; its handler must carry the value both to the
    // profile and to the volume of each loaded sound.
    popup->SoundSlider->SetValue(0.6f);
    EXPECT_FLOAT_EQ(w.Profile().GetSoundStatus(), 0.6f);
    EXPECT_TRUE(w.Profile().DataChanged());
    for (const core::MenuSound& s : audio->sounds) EXPECT_FLOAT_EQ(s.volume, 0.6f);
    // 0.1 differs from the 0.6 given to the sounds, so music taking its volume from the wrong
    // slider would fail.
    popup->MusicSlider->SetValue(0.1f);
    for (const core::Music& m : audio->musics) EXPECT_FLOAT_EQ(m.volume, 0.1f);
    EXPECT_FLOAT_EQ(w.Profile().GetMusicStatus(), 0.1f);
}

TEST(SettingPopup, VibrationOnGivesOnePulse) {
    menus_test::World w;
    // Starts from off, so that the first press is the one that switches vibration on.
    w.Profile().SetVibrationStatus(false);
    auto* popup = CanvasManager::Push<SettingPopup>(SettingPopup::Identifier);
    EXPECT_EQ(popup->StatusVabText->GetText(), "OFF");
    // The pulse counter keeps running, so the test compares against its value before the press and
    // not against a fixed number.
    const int before = eng::Haptics::LightImpactCount();
    popup->VabrationButton->Press();
    EXPECT_TRUE(w.Profile().GetVibrationStatus());
    EXPECT_EQ(eng::Haptics::LightImpactCount(), before + 1);
    EXPECT_EQ(popup->StatusVabText->GetText(), "ON");
    // The text changes with the press, but the slider is given 0.4 s to reach its end position.
    w.Seconds(0.4);
    EXPECT_FLOAT_EQ(popup->VabrationSlider->Value(), 1);
    // Switching off must not pulse, so the count stays at before + 1.
    popup->VabrationButton->Press();
    EXPECT_EQ(eng::Haptics::LightImpactCount(), before + 1);
    EXPECT_EQ(popup->StatusVabText->GetText(), "OFF");
}

TEST(SettingPopup, OutsidePagesAndTheFeedbackMailAsBuilt) {
    menus_test::World w;
    auto* popup = CanvasManager::Push<SettingPopup>(SettingPopup::Identifier);
    struct Case {
        eng::Button* button;
        std::string address;
    };
    // Each case pairs a button with the address its press must open. Only the newest opened
    // address is compared, so one press has to be finished before the next begins.
    for (Case c : {Case{popup->FanpageButton.Get(), menus::OutsidePages::SocialPage()},
                   Case{popup->PrivatePolicyButton.Get(), menus::OutsidePages::PrivacyPolicy()},
                   Case{popup->TermButton.Get(), menus::OutsidePages::TermsOfUse()}}) {
        c.button->Press();
        // The address is read two frames after the press, so the page need not open within the
        // press itself.
        w.Frames(2);
        EXPECT_EQ(Last(eng::App::OpenedURLs()), c.address);
    }
    popup->FeedbackButton->Press();
    w.Frames(2);
    const std::string mail = Last(eng::App::OpenedURLs());
    EXPECT_EQ(mail, SettingPopup::FeedbackMailto());
    // Only the first six characters of the device id go into the mail.
    const std::string udid = framework::Utility::GetUDID().substr(0, 6);
    // The expected mail is spelled out with its escapes instead of being taken from
    // FeedbackMailto, so a change in wording or escaping is caught. %20 is a space, %0A a line
    // break and %27 an apostrophe, so the subject reads "[FB] Feedback User". The address, version
    // and device model vary and pass through EscapeUrl.
    const std::string expected = "mailto:" + SettingPopup::EscapeUrl(menus::OutsidePages::FeedbackMail()) +
                                 "?subject=%5BFB%5D%20Feedback%20User&body=Feedback%20Version%20" +
                                 SettingPopup::EscapeUrl(eng::App::Version()) +
                                 "...%0A%0A%0A%0A-------------------------------%0AWe%27d%20love%20to%20know%20how%20we%20make%20Ki%20"
                                 "Clash%20better.%0A%0A-------------------------------%0ASent%20from%20" +
                                 SettingPopup::EscapeUrl(eng::Runtime::Current().device.Model()) + "%0AId%3A%20" + udid;
    EXPECT_EQ(mail, expected);
    // A mailto link takes a plus sign literally, so spaces written in the form style would show up
    // as pluses in the mail. EscapeUrl therefore writes a space as %20 and a real plus as %2B, as
    // the next check shows.
    EXPECT_EQ(mail.find('+'), std::string::npos);
    EXPECT_EQ(SettingPopup::EscapeUrl("a+b c"), "a%2Bb%20c");
}

TEST(RatePopup, RatingRemembersItAndOpensTheStorePage) {
    menus_test::World w;
    auto* rate = CanvasManager::Push<menus::RatePopup>(menus::RatePopup::Identifier);
    ASSERT_NE(rate, nullptr);
    // One press has to do three things before any frame runs: store that the player rated, open
    // the store page and close the popup.
    rate->ButtonYes->Press();
    EXPECT_TRUE(w.Profile().RateStatus());
    EXPECT_EQ(Last(eng::App::OpenedURLs()), menus::OutsidePages::StorePage());
    EXPECT_NE(menus::OutsidePages::StorePage().find("com.kiclash.game"), std::string::npos);
    EXPECT_EQ(CanvasManager::IsSpecificUIShown(menus::RatePopup::Identifier), nullptr);
    rate = CanvasManager::Push<menus::RatePopup>(menus::RatePopup::Identifier);
    // The list still holds the page opened by the first half, so its size is compared and not its
    // last entry. Leaving by the back key must close the popup without adding a page.
    const size_t opened = eng::App::OpenedURLs().size();
    rate->HandleSafeChoice();
    EXPECT_EQ(eng::App::OpenedURLs().size(), opened);
    EXPECT_EQ(CanvasManager::IsSpecificUIShown(menus::RatePopup::Identifier), nullptr);
}

TEST(SettingPopup, RestoreReportsOnlyTheStoresAnswer) {
    menus_test::World w;
    auto* popup = CanvasManager::Push<SettingPopup>(SettingPopup::Identifier);
    // Without a store nothing can be restored: the button hides, and the action says it failed.
    EXPECT_FALSE(popup->RestorePurchaseButton->Owner().ActiveSelf());
    // The action is called directly because its button is inactive. The failure must be reported
    // by a message and not pass in silence.
    popup->RestorePurchase();
    EXPECT_EQ(MessageTitle(), "Restore Purchase Fail!!");
}

TEST(PolicyPopup, BothEventsAreSentOnceTheCloudIsReady) {
    menus_test::World w;
    // Events recorded before this point would be counted too, so the recorder starts empty.
    services::GameTracking::I()->Recorder()->Clear();
    auto* policy = CanvasManager::Push<menus::PolicyPopup>(menus::PolicyPopup::Identifier);
    ASSERT_NE(policy, nullptr);
    EXPECT_FALSE(menus::PolicyPopup::IsClosedPolicyPopup());
    policy->HandleSafeChoice();
    EXPECT_TRUE(menus::PolicyPopup::IsClosedPolicyPopup());
    w.Frames(3);
    // Collects the recorded event names that contain POLICY or policy. The search is
    // case-sensitive, so a name spelled "Policy" would not be counted.
    auto sent = [] {
        std::vector<std::string> names;
        for (const auto& e : services::GameTracking::I()->Recorder()->Events())
            if (e.name.find("POLICY") != std::string::npos || e.name.find("policy") != std::string::npos) names.push_back(e.name);
        return names;
    };
    // The cloud instance may already exist when this test starts. If it does, the three frames
    // above were enough to send both events; if not, nothing may have been sent yet and the
    // instance is started here. Both ways must end with two events.
    if (!services::CloudInstance::HasInstance()) {
        EXPECT_TRUE(sent().empty());
        services::CloudInstance::ChecAndTryInit([] {});
        // The check runs on a worker thread: its pace is the machine's, not the frames'.
        ASSERT_TRUE(testing_support::RunUntilReal(*w.engine, [] { return services::CloudInstance::HasInstance(); }));
        // The instance existing is not yet the sending, so a few frames run before the events are
        // counted.
        w.Frames(3);
    }
    EXPECT_EQ(sent().size(), 2u);
}

TEST(UpgradeScreen, CardsShowPiecesAndTheTopMark) {
    menus_test::World w;
    // Fighter 0 is a free Common fighter (owned), 1 a Common one not owned; 17 is Legendary.
    auto& locked = w.Profile().GetCharacterProgress(1);
    // Progress is written straight into the profile before the menu is pushed, so the cards find
    // it when they are built. Level 0 with 10 pieces stands for a fighter ready to unlock.
    locked._CurrentLevel = 0;
    locked._CurrentPiece = 10;
    auto& top = w.Profile().GetCharacterProgress(17);
    top._CurrentLevel = 30;
    auto* menu = CanvasManager::Push<menus::CharacterUpgradeMenu>(menus::CharacterUpgradeMenu::Identifier);
    ASSERT_NE(menu, nullptr);
    w.Frames(2);
    menus::CharacterUpgradeItem* card = menu->Item(1);
    ASSERT_NE(card, nullptr);
    // 10 pieces of the 10 needed give a fill of exactly 1. At level 0 the card offers the unlock
    // button and not the upgrade button.
    EXPECT_EQ(card->UnlockProgressText->GetText(), "10/10");
    EXPECT_FLOAT_EQ(card->UnlockProgressImage->fillAmount, 1);
    EXPECT_TRUE(card->UnlockButton->Owner().ActiveInHierarchy());
    EXPECT_FALSE(card->UpgradeButton->Owner().ActiveInHierarchy());
    EXPECT_EQ(card->RarityText->GetText(), "Common");
    const int32_t gold = w.Profile().GetSoftCurrency();
    card->UnlockButton->Press();
    EXPECT_EQ(MessageTitle(), "UNLOCK");
    auto* message = dynamic_cast<menus::MessagePopup*>(CanvasManager::IsSpecificUIShown(menus::MessagePopup::Identifier));
    EXPECT_EQ(message->ContentText->GetText(), "It will cost 1000 Gold");
    // Confirming must leave the profile as it was: the same gold, still level 0 and still 10
    // pieces.
    message->OnYes();
    EXPECT_EQ(w.Profile().GetSoftCurrency(), gold);
    EXPECT_EQ(w.Profile().GetCharacterProgress(1).CurrentLevel(), 0);
    EXPECT_EQ(w.Profile().GetCharacterProgress(1).CurrentPiece(), 10);
    // The checks below expect no message popup, so the one from this card has to be gone first.
    CanvasManager::PopAllLayer(framework::eUILayer::Popup);

    menus::CharacterUpgradeItem* legend = menu->Item(17);
    EXPECT_TRUE(legend->MaxObject->ActiveSelf());
    EXPECT_FALSE(legend->UnlockButton->Owner().ActiveInHierarchy());
    EXPECT_FALSE(legend->UpgradeButton->Owner().ActiveInHierarchy());
    // Both buttons are inactive on a card with the top mark, so the click handler is called
    // directly to prove that it opens nothing.
    legend->OnClicked();
    EXPECT_EQ(CanvasManager::IsSpecificUIShown(menus::MessagePopup::Identifier), nullptr);
    // Too few pieces: the tap does nothing either.
    menu->Item(0)->OnClicked();
    EXPECT_EQ(CanvasManager::IsSpecificUIShown(menus::MessagePopup::Identifier), nullptr);
}

TEST(UpgradeScreen, AFreeChestThatGrantsNothingIsNotSpent) {
    menus_test::World w;
    ASSERT_TRUE(w.Profile().SetData(""));
    auto* menu = CanvasManager::Push<menus::CharacterUpgradeMenu>(menus::CharacterUpgradeMenu::Identifier);
    w.Frames(2);
    menus::GachaChestItem* common = menu->Chests[0].Get();
    ASSERT_EQ(w.Profile().GetFreeChestAmount(core::CharacterRarity::Common), 1);
    EXPECT_EQ(common->FreeRemainText->GetText(), "x1 remain");
    EXPECT_TRUE(common->FreeButton->Owner().ActiveSelf());
    EXPECT_FALSE(common->AdsButton->Owner().ActiveSelf());
    // The time is taken before the press because a chest that gives nothing must leave both the
    // free count and the countdown alone.
    const auto next = w.Profile().NextChestTime();
    common->FreeButton->Press();
    EXPECT_EQ(w.Profile().GetFreeChestAmount(core::CharacterRarity::Common), 1);
    EXPECT_EQ(w.Profile().NextChestTime(), next);
    EXPECT_EQ(MessageTitle(), "COMING SOON");
    // Rare and up sell chests once no free one is left.
    EXPECT_TRUE(menu->Chests[1]->BuyObject->ActiveSelf());
    // The button for ten shows the quantity and the price in a single label: ten chests for 400.
    EXPECT_EQ(menu->Chests[3]->PriceText_10x->GetText(), "x10 400 <sprite=5>");

    // A Common chest used up (by a later version) counts down to the next free one.
    CanvasManager::PopAllLayer(framework::eUILayer::Popup);
    // The free chest is used up in the profile directly, since pressing the button does not spend
    // it.
    w.Profile().UseFreeChest(core::CharacterRarity::Common);
    // Switching the card off and on again makes it read the profile afresh and start its
    // countdown.
    common->Owner().SetActive(false);
    common->Owner().SetActive(true);
    w.Frames(2);
    EXPECT_TRUE(common->IsCountingDown());
    // Only two frames have passed, so the label must still show the full day and not 23:59:59.
    EXPECT_EQ(common->FreeRemainText->GetText(), "Next free 24:00:00");
    EXPECT_TRUE(common->AdsButton->Owner().ActiveSelf());
    EXPECT_FALSE(common->FreeButton->Owner().ActiveSelf());
}
