// The battle tutorial of a fresh profile's first fight, played through the real game, and the
// menu tutorial's steps on stand-in screens.
#include <gtest/gtest.h>

#include <string>

#include "../battle/BattleGame.h"
#include "../menus/MenusWorld.h"
#include "battle/BattleMenu.h"
#include "battle/LeaveBattle.h"
#include "engine/core/SceneObject.h"
#include "engine/input/TouchControls.h"
#include "engine/ui/DimMask.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuilder.h"
#include "modes/StoryModeMenu.h"
#include "modes/TutorialButton.h"
#include "modes/TutorialCanvas.h"
#include "modes/TutorialManager.h"
#include "services/GameTracking.h"
#include "services/RecordingAnalytics.h"

using battletest::Game;
using core::GameData;
using framework::CanvasManager;
using modes::eTutorialStep;
using modes::eTutorialUIStep;
using modes::TutorialManager;

namespace {

// An empty result means either that the counter is absent or hidden, or that its text is empty, so
// a test comparing with "" asserts that the player sees no counter.
std::string Progress() {
    eng::Text* t = TutorialManager::I()->mTutorialCanvas->TutorialProgressText.Get();
    return t && t->Owner().ActiveInHierarchy() ? t->GetText() : std::string();
}

bool Shown(std::string_view id) { return CanvasManager::IsSpecificUIShown(id) != nullptr; }

// The fresh profile's first fight, released, with the tutorial at its energy-shot step.
void AtTheKIStep(Game& g) {
    // The waits follow the order of the fight's opening: started, released, then the tutorial's
    // own step. A failed ASSERT here leaves only this helper, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE; without that they would go on with a fight that never reached the
    // step.
    ASSERT_TRUE(g.RunUntilStarted(60));
    ASSERT_TRUE(g.Until([] { return Game::Released(); }, 10));
    ASSERT_TRUE(g.Until([] { return TutorialManager::I()->CurrentStep() == eTutorialStep::KI; }, 5));
    g.E().Frames(2);
}

TEST(BattleTutorial, EnergyShotsCountPressesAndNothingHurtsOrPauses) {
    Game g;
    ASSERT_NO_FATAL_FAILURE(AtTheKIStep(g));
    TutorialManager* t = TutorialManager::I();
    EXPECT_TRUE(t->OnTutorial);
    EXPECT_TRUE(t->OnTutorialInGame);
    EXPECT_EQ(Progress(), "Atk time: 0/2");
    // The energy-shot button is framed and the player's energy is full.
    modes::TutorialCanvas* c = t->mTutorialCanvas.Get();
    ASSERT_TRUE(c->Mask[0]->Owner().ActiveInHierarchy());
    eng::RectTransform* ki = eng::TouchControls::Get().FindControl("KI-Button");
    ASSERT_NE(ki, nullptr);
    // Only the button's centre has to lie inside the mask, so the frame may be larger or smaller
    // than the button without breaking the test.
    EXPECT_TRUE(eng::RectTransform::Of(c->Mask[0]->Owner())->WorldRect().Contains(ki->WorldRect().Center()));
    EXPECT_FLOAT_EQ(Game::Player()->KI(), Game::Player()->BattleInfo->TotalMaxKi);

    // The back key does not pause.
    battle::BattleMenu::I()->HandleSafeChoice();
    // The frames give a wrongly opened pause popup time to appear before its absence is checked.
    g.E().Frames(2);
    EXPECT_FALSE(Shown("Popup/PausePopup"));
    EXPECT_FALSE(battle::BattleMenu::I()->PauseButtonShown);

    // Holding the button for a second is one press.
    auto& in = g.E().GetRuntime().input;
    // Thirty held frames must add one to the count, which shows that the step counts presses and
    // not frames. The ten released frames then make the next press a separate one.
    in.SetButton("KI", true);
    g.E().Frames(30);
    in.SetButton("KI", false);
    g.E().Frames(10);
    EXPECT_EQ(t->mNumKI, 1);
    EXPECT_EQ(Progress(), "Atk time: 1/2");
    // The second press meets the target of 2. The counter disappears and the praise is shown at
    // once, while the change to the next step is waited for separately.
    g.Press("KI", 2);
    EXPECT_EQ(Progress(), "");
    EXPECT_EQ(c->TutorialText->GetText(), TutorialManager::Praise);
    ASSERT_TRUE(g.Until([t] { return t->CurrentStep() == eTutorialStep::SuperKI; }, 3));
    // The expected message is read from the configuration table, indexed by the step's enum value,
    // so rewording it there does not break the test.
    EXPECT_EQ(c->TutorialText->GetText(), TutorialManager::mConfig()[size_t(eTutorialStep::SuperKI)].Message);
}

// Takes the tutorial from the energy shots through the ultimate to the closing message, with an
// unrelated popup in the way, and on to the real start of the fight.
TEST(BattleTutorial, TheUltimateEndsItAndTheClosingMessageWaitsForOpenPopups) {
    Game g;
    ASSERT_NO_FATAL_FAILURE(AtTheKIStep(g));
    TutorialManager* t = TutorialManager::I();
    // Health is read before the first shot, so the later comparison covers the energy shots, the
    // normal attacks and the ultimate together.
    const int playerHp = Game::Player()->HP(), npcHp = Game::Npc()->HP();
    g.Press("KI");
    g.Press("KI");
    ASSERT_TRUE(g.Until([t] { return t->CurrentStep() == eTutorialStep::SuperKI; }, 3));
    // Only an ultimate ends the step.
    g.Press("ATK", 60);
    EXPECT_EQ(t->CurrentStep(), eTutorialStep::SuperKI);
    // A popup open when the step ends holds the closing message back.
    const uint64_t other = menus::MessagePopup::Show({std::string("Hello"), std::string("Another message"), std::function<void()>()});
    // The press only raises mPlaySuperKI; the step itself ends later, so the clock is read here
    // and the delay measured from it. With a tolerance of 0.2, anything from 3.8 to 4.2 passes.
    g.Press("ULTIMATE", 2);
    ASSERT_TRUE(t->mPlaySuperKI);
    const double usedAt = g.Now();
    ASSERT_TRUE(g.Until([t] { return t->CurrentStep() == eTutorialStep::None; }, 10));
    EXPECT_NEAR(g.Now() - usedAt, 4.0, 0.2);
    // Nobody lost health meanwhile.
    EXPECT_EQ(Game::Player()->HP(), playerHp);
    EXPECT_EQ(Game::Npc()->HP(), npcHp);
    // The step is already over, yet after thirty more frames the top popup must still be the
    // earlier one. Pressing its OK and finding the id in `other` closed proves which popup it was.
    g.E().Frames(30);
    auto* open = dynamic_cast<menus::MessagePopup*>(CanvasManager::GetCurrentMenu(framework::eUILayer::Popup));
    ASSERT_NE(open, nullptr);
    open->ButtonOk->Press();
    EXPECT_TRUE(menus::MessagePopup::IsClosed(other));
    // Now the closing message; the fight starts only after its OK.
    menus::MessagePopup* done = nullptr;
    // The cast gives null while no message popup is on top, so the wait ends on the first one that
    // appears after the other was closed.
    ASSERT_TRUE(g.Until([&done] {
        done = dynamic_cast<menus::MessagePopup*>(CanvasManager::GetCurrentMenu(framework::eUILayer::Popup));
        return done != nullptr;
    }, 2));
    EXPECT_EQ(done->PopupTitleText->GetText(), TutorialManager::DoneTitle);
    // Waiting with the message open shows that time alone does not start the fight: the intro
    // count stays at 1 and reaches 2 only after OK.
    g.E().Frames(60);
    EXPECT_EQ(Game::Bm()->IntroCount(), 1);
    EXPECT_TRUE(t->OnTutorial);
    done->ButtonOk->Press();
    // The flag must drop within the press itself, whereas the second intro and the release need
    // further frames and are waited for.
    EXPECT_FALSE(t->OnTutorial);
    ASSERT_TRUE(g.Until([] { return Game::Bm()->IntroCount() == 2 && Game::Released(); }, 10));
    EXPECT_TRUE(battle::BattleMenu::I()->PauseButtonShown);
}

// Each block owns its own Game, so the first is destroyed before the second is built and the
// leaving case begins from a new game instead of a skipped tutorial.
TEST(BattleTutorial, SkippingStartsTheFightAtOnceAndLeavingEndsIt) {
    {
        Game g;
        ASSERT_NO_FATAL_FAILURE(AtTheKIStep(g));
        TutorialManager* t = TutorialManager::I();
        auto& analytics = *services::GameTracking::I()->Recorder();
        // The skip button asks first; No goes back to the step.
        t->mTutorialCanvas->SkipButton->Press();
        auto* ask = dynamic_cast<menus::MessagePopup*>(CanvasManager::GetCurrentMenu(framework::eUILayer::Popup));
        ASSERT_NE(ask, nullptr);
        EXPECT_EQ(ask->PopupTitleText->GetText(), TutorialManager::SkipTitle);
        // The overlay is hidden while the question is open and must come back on No, with the step
        // unchanged.
        EXPECT_FALSE(t->mTutorialCanvas->Owner().ActiveSelf());
        ask->ButtonNo->Press();
        EXPECT_TRUE(t->mTutorialCanvas->Owner().ActiveSelf());
        EXPECT_EQ(t->CurrentStep(), eTutorialStep::KI);
        t->mTutorialCanvas->SkipButton->Press();
        // The popup is looked up again because No has already answered the first question; the
        // earlier pointer belongs to that one.
        ask = dynamic_cast<menus::MessagePopup*>(CanvasManager::GetCurrentMenu(framework::eUILayer::Popup));
        ASSERT_NE(ask, nullptr);
        ask->ButtonYes->Press();
        EXPECT_FALSE(t->OnTutorial);
        EXPECT_EQ(t->CurrentStep(), eTutorialStep::None);
        // Exactly one event is expected although the button was pressed twice, so asking and
        // answering No must record nothing.
        const auto skips = analytics.Named("TUTORIAL_SKIP");
        ASSERT_EQ(skips.size(), 1u);
        EXPECT_EQ(skips[0].parameters["type"], "battle");
        EXPECT_EQ(skips[0].parameters["current_step"], int(eTutorialStep::KI));
        ASSERT_TRUE(g.Until([] { return Game::Bm()->IntroCount() == 2 && Game::Released(); }, 10));
        // A skipped tutorial goes straight to the fight, without the closing message that a
        // completed one shows.
        EXPECT_FALSE(Shown("Popup/MessagePopup"));
    }
    {
        Game g;
        ASSERT_NO_FATAL_FAILURE(AtTheKIStep(g));
        battle::ExitRequest request;
        request.destination = battle::kMainMenu;
        ASSERT_TRUE(battle::StartUnloadBattleScene(battle::ExitRoute::Pause(), std::move(request)));
        // The tutorial has to be over as soon as leaving is requested, before the scene is
        // unloaded, so this check comes ahead of the wait for the main menu.
        EXPECT_FALSE(TutorialManager::IsOnTutorial());
        ASSERT_TRUE(g.Until([] { return Shown(battle::kMainMenu) && !battle::IsUnloadScene(); }, 15));
        EXPECT_FALSE(TutorialManager::I()->OnTutorialInGame);
        EXPECT_FALSE(TutorialManager::I()->mTutorialCanvas->SkipButton->Owner().ActiveInHierarchy());
        // Played once per profile: saved as done before it began.
        EXPECT_TRUE(GameData::I().IsDoneTutorial());
    }
}

// A stand-in main menu with the controls the menu tutorial points at.
void RegisterTutorialMenu(bool withStoryButton) {
    // The flag is captured by value because the builder is stored under the screen's name and used
    // when the screen is pushed, after this function has returned.
    eng::ui::RegisterScreen("TutorialTestMenu", [withStoryButton](eng::ui::Node root) {
        root.Add<profile_test::RecordingScreen>()->_UILayer = framework::eUILayer::Menu;
        // Leaving here gives a valid menu without the control, which is what the missing-control
        // test needs.
        if (!withStoryButton) return;
        eng::ui::Node b = root.Child("StoryButton").Anchors({0.5f, 0.5f}).Size({300, 120});
        b.ButtonLook("button_orange", "STORY").OnClick([] {
            CanvasManager::Push(core::GlobalInfo::UIMenuStoryMode());
        });
        b.Add<modes::TutorialButton>();
    });
}

// Follows the story step across two screens, then uses the same manager to check that steps
// exclude each other and that a skipped step is counted.
TEST(MenuTutorial, TheStoryStepPointsAtEachControlInTurn) {
    menus_test::World w;
    profile_test::RegisterRecordingScreen("ChooseFighter", framework::eUILayer::Menu);
    RegisterTutorialMenu(true);
    GameData::I().SetData("");
    GameData::I().CompleteTutorial(1, false);
    TutorialManager* t = TutorialManager::Create();
    CanvasManager::Push("TutorialTestMenu");
    t->StartUITutorial(eTutorialUIStep::Story);
    w.Frames(3);
    EXPECT_TRUE(t->OnTutorial);
    modes::TutorialCanvas* c = t->mTutorialCanvas.Get();
    EXPECT_EQ(c->TutorialText->GetText(), "Let's go to Story Mode!");
    modes::TutorialButton* story = TutorialManager::FindTutorialButton("StoryButton");
    ASSERT_NE(story, nullptr);
    EXPECT_TRUE(c->Mask[0]->Owner().ActiveInHierarchy());
    EXPECT_TRUE(eng::RectTransform::Of(c->Mask[0]->Owner())->WorldRect().Contains(eng::RectTransform::Of(story->Owner())->WorldRect().Center()));
    story->Owner().Get<eng::Button>()->Press();
    w.Frames(3);
    EXPECT_EQ(c->TutorialText->GetText(), "Go to Fight!");
    modes::TutorialButton* next = TutorialManager::FindTutorialButton("NextButton");
    ASSERT_NE(next, nullptr);
    // The click on the first control must not carry over to the next one.
    EXPECT_FALSE(next->Clicked);
    // The saved step is still 2 while the second control waits and becomes 3 only once it is
    // pressed.
    EXPECT_EQ(GameData::I().GetTutorialStep(), 2);
    next->Owner().Get<eng::Button>()->Press();
    w.Frames(3);
    EXPECT_FALSE(t->OnTutorial);
    EXPECT_EQ(GameData::I().GetTutorialStep(), 3);
    // The press must also do the button's own work, so the tutorial may not swallow it.
    EXPECT_TRUE(Shown("ChooseFighter"));
    // While one runs, another does not start.
    t->StartUITutorial(eTutorialUIStep::Tournament);
    // The second request arrives before any frame has run and must be dropped, neither replacing
    // the tournament step nor waiting behind it.
    t->StartUITutorial(eTutorialUIStep::Casino);
    w.Frames(3);
    EXPECT_EQ(t->mTutorialUIStep, eTutorialUIStep::Tournament);
    // Skipping the tournament step counts it and turns its reminder off.
    t->SkipTutorial();
    EXPECT_FALSE(t->OnTutorial);
    EXPECT_EQ(GameData::I().GetTutorialStep(), 4);
    EXPECT_FALSE(GameData::I().IsTournamentTutorial());
}

// A step whose control never appears must give up by itself, otherwise the player would be stuck
// under the overlay.
TEST(MenuTutorial, AMissingControlDoesNotHoldTheMenu) {
    menus_test::World w;
    RegisterTutorialMenu(false);
    GameData::I().SetData("");
    GameData::I().CompleteTutorial(1, false);
    TutorialManager* t = TutorialManager::Create();
    CanvasManager::Push("TutorialTestMenu");
    t->StartUITutorial(eTutorialUIStep::Story);
    // Five seconds is still within the allowed wait: the tutorial is running, but with no control
    // found nothing is framed.
    w.Seconds(5);
    EXPECT_TRUE(t->OnTutorial);
    EXPECT_FALSE(t->mTutorialCanvas->Mask[0]->Owner().ActiveInHierarchy());
    // Waiting the full limit on top of the five seconds already spent passes the deadline whatever
    // the constant is set to.
    w.Seconds(TutorialManager::kMissingControlSeconds);
    EXPECT_FALSE(t->OnTutorial);
    // Giving up still counts the step in the profile.
    EXPECT_EQ(GameData::I().GetTutorialStep(), 2);
    // The overlay lets go of the screen.
    w.Seconds(1);
    EXPECT_FALSE(t->mTutorialCanvas->FadeBG->Owner().ActiveInHierarchy());
    for (const auto& b : t->mTutorialCanvas->IgnoreImage) EXPECT_FALSE(b->Object().ActiveInHierarchy());
}

}  // namespace
