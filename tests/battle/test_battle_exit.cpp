// The ways out of a fight, played through the real game: the pause popup and its routes, the
// continue after a defeat, the win screen and the story result screen, each leaving the battle
// through the one exit procedure.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "BattleGame.h"
#include "battle/BattleMenu.h"
#include "battle/LeaveBattle.h"
#include "battle/LosePopup.h"
#include "battle/PausePopup.h"
#include "battle/WinPopup.h"
#include "battle/WinStoryPopup.h"
#include "core/ConfigStoryMode.h"
#include "core/GlobalInfo.h"
#include "engine/core/App.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Haptics.h"
#include "engine/tween/Tween.h"
#include "menus/MainMenu.h"
#include "modes/StoryModeMenu.h"
#include "core/ConfigDataManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuilder.h"
#include "framework/SaveGameManager.h"
#include "services/GameAds.h"
#include "services/GameRemoteConfig.h"
#include "services/GameTracking.h"

using battle::ExitRoute;
using battle::LosePopup;
using battle::PausePopup;
using battle::WinPopup;
using battle::WinStoryPopup;
using battletest::Game;
using core::GameData;
using core::GameMode;
using core::RewardData;
using core::RewardType;
using framework::CanvasManager;

namespace {

// An advert network that always has a video and reports it watched in the next frames.
class FakeAds : public services::GameAds {
public:
    bool videoAvailable = true;
    bool videoSucceeds = true;
    int videos = 0;
    std::vector<std::string> videoItems;
    bool IsRewardAvailable(const std::string&, const std::string&, bool) override { return videoAvailable; }
    bool ShowRewardVideo(std::function<void(bool)> callback, const std::string&, const std::string& item,
                         const std::string&, bool) override {
        ++videos;
        videoItems.push_back(item);
        const bool ok = videoSucceeds;
        eng::Tween::DelayedCall(0.1f, [callback, ok] { callback(ok); }).SetUpdate(true);
        return true;
    }
};

// Interstitials asked by the game: their reasons; each one is shown.
struct AdvertLog {
    std::vector<std::string> reasons;
    AdvertLog() {
        battle::BattleManager::SetInterstitialRequest(
            [this](const std::string& reason, const std::string&, std::function<void(bool)> done) {
                reasons.push_back(reason);
                done(true);
            });
    }
    ~AdvertLog() { battle::BattleManager::SetInterstitialRequest({}); }
};

// The fake is made, and found as the advert facade, before the boot scene makes its own.
std::function<void()> WithFakeAds(FakeAds*& ads) {
    return [&ads] {
        eng::SceneObject* obj = eng::SceneObject::Create("FakeAds");
        eng::Scenes::KeepAcrossScenes(obj);
        ads = obj->Add<FakeAds>();
        services::AdsManager::I();
        services::GameAds::I();
    };
}

bool Shown(std::string_view id) { return CanvasManager::IsSpecificUIShown(id) != nullptr; }
bool Visible(const eng::Ref<eng::Button>& b) { return b && b->Owner().ActiveInHierarchy(); }

// A fight after the first one, released, in this mode.
void SecondFight(Game& g, GameMode mode, std::vector<int32_t> p1 = {0}, std::vector<int32_t> p2 = {19}) {
    ASSERT_NO_FATAL_FAILURE(g.ReleasedFight(std::move(p1), std::move(p2), mode));
    CanvasManager::PopAllLayer(framework::eUILayer::Popup);
}

// Knocks out the loser and waits for the result popup.
void EndFight(Game& g, bool playerWins, std::string_view popup) {
    (playerWins ? Game::Npc() : Game::Player())->HP(0);
    ASSERT_TRUE(g.Until([popup] { return Shown(popup); }, 15)) << popup;
}

bool Left(Game& g, std::string_view destination, double seconds = 15) {
    return g.Until([destination] { return !battle::IsUnloadScene() && Shown(destination); }, seconds);
}

}  // namespace

// The pause popup: stored settings, vibration, resume, and each exit destination by mode.
TEST(BattleExit, PauseShowsTheSettingsResumesAndQuitsToTheModesScreen) {
    Game g;
    ASSERT_NO_FATAL_FAILURE(SecondFight(g, GameMode::VERSUS));
    AdvertLog adverts;
    GameData::I().SetSoundStatus(0.25f);
    battle::BattleMenu::I()->OnPauseClicked();
    auto* pause = CanvasManager::GetMenu(PausePopup::Identifier, false);
    ASSERT_TRUE(Shown(PausePopup::Identifier));
    auto* popup = dynamic_cast<PausePopup*>(pause);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(eng::Time::Scale(), 0);
    EXPECT_FLOAT_EQ(popup->SoundSlider->Value(), 0.25f);
    // Vibration off then on: one pair of pulses, and the label follows the flag.
    const bool wasOn = GameData::I().GetVibrationStatus();
    const int pulses = eng::Haptics::LightImpactCount();
    popup->VabrationButton->Press();
    popup->VabrationButton->Press();
    EXPECT_EQ(GameData::I().GetVibrationStatus(), wasOn);
    EXPECT_EQ(eng::Haptics::LightImpactCount(), pulses + 2);
    EXPECT_EQ(popup->StatusVabText->GetText(), wasOn ? "ON" : "OFF");
    popup->SoundSlider->SetValue(0.8f);
    EXPECT_FLOAT_EQ(GameData::I().GetSoundStatus(), 0.8f);
    // The help opens above and closes back to the pause popup; the back key there resumes.
    popup->ButtonHelp->Press();
    ASSERT_TRUE(Shown(battle::ControlPopup::Identifier));
    CanvasManager::GetCurrentMenu()->HandleSafeChoice();
    EXPECT_FALSE(Shown(battle::ControlPopup::Identifier));
    EXPECT_TRUE(Shown(PausePopup::Identifier));
    popup->HandleSafeChoice();
    EXPECT_FALSE(Shown(PausePopup::Identifier));
    EXPECT_EQ(eng::Time::Scale(), 1);

    // Quitting a versus fight: the fighter choice (the main menu while that screen is not
    // there), frame rate 30, time scale 1, the battle gone, the "exit" interstitial.
    battle::BattleMenu::I()->OnPauseClicked();
    popup->ButtonExit->Press();
    EXPECT_TRUE(battle::IsUnloadScene());
    popup->ButtonExit->Press();  // a second tap while leaving is absorbed
    popup->HandleSafeChoice();
    ASSERT_TRUE(g.Until([] { return !battle::IsUnloadScene(); }, 15));
    EXPECT_FALSE(battle::BattleManager::IsInstanceValid());
    EXPECT_FALSE(Shown(battle::BattleMenu::Identifier));
    EXPECT_EQ(CanvasManager::GetUIStackCount(framework::eUILayer::Popup), 0);
    EXPECT_TRUE(Shown(battle::kChooseFighter) || Shown(battle::kMainMenu));
    EXPECT_EQ(eng::App::TargetFrameRate(), 30);
    EXPECT_EQ(eng::Time::Scale(), 1);
    EXPECT_EQ(adverts.reasons, std::vector<std::string>{"exit"});
}

// The first fight's quit goes to the main menu in story mode and asks no advert.
TEST(BattleExit, QuittingTheVeryFirstFightLandsOnTheMainMenuInStoryMode) {
    for (bool toStory : {false, true}) {
        Game g;
        ASSERT_NO_FATAL_FAILURE(g.FirstFight());
        AdvertLog adverts;
        services::GameRemoteConfig::I()->TutorialToStory = toStory;
        GameData::I().SetCurrentGameMode(GameMode::VERSUS);
        battle::BattleMenu::I()->OnPauseClicked();
        dynamic_cast<PausePopup*>(CanvasManager::GetCurrentMenu())->ButtonExit->Press();
        EXPECT_EQ(GameData::I().CurrentGameMode(), GameMode::STORY);
        ASSERT_TRUE(Left(g, toStory ? battle::StoryMapIdentifier() : std::string(battle::kMainMenu))) << toStory;
        EXPECT_TRUE(adverts.reasons.empty());
    }
}

// The continue popup: countdown caption and gauge, fast-forward, the video continue, and giving up.
TEST(BattleExit, TheContinueCountsDownAndAVideoRevivesThePlayerOnce) {
    struct Caption {
        float remain;
        const char* text;
    };
    for (Caption c : {Caption{5, "CONTINUE ?\n5s"}, Caption{1.2f, "CONTINUE ?\n2s"}, Caption{0.01f, "CONTINUE ?\n1s"},
                      Caption{-0.3f, "CONTINUE ?\n0s"}})
        EXPECT_EQ(LosePopup::CountdownCaption(c.remain), c.text);

    FakeAds* ads = nullptr;
    Game g(WithFakeAds(ads));
    ASSERT_NO_FATAL_FAILURE(SecondFight(g, GameMode::VERSUS));
    ASSERT_EQ(services::AdsManager::I(), ads);
    const int losses = GameData::I().Data().LostRecord;
    ASSERT_NO_FATAL_FAILURE(EndFight(g, false, LosePopup::Identifier));
    EXPECT_EQ(GameData::I().Data().LostRecord, losses + 1);  // counted when the fighter fell
    auto* lose = dynamic_cast<LosePopup*>(CanvasManager::GetMenu(LosePopup::Identifier, false));
    ASSERT_NE(lose, nullptr);
    g.E().Frames(1);
    EXPECT_GT(lose->RemainTime(), 4.5f);
    EXPECT_FALSE(Visible(lose->ButtonMenu) && lose->ButtonMenu->GetTransform().LocalScale().x > 0.9f);
    lose->ButtonButtonFastForward->Press();
    lose->ButtonButtonFastForward->Press();
    lose->ButtonButtonFastForward->Press();
    g.E().Frames(1);
    EXPECT_LT(lose->RemainTime(), 2);
    EXPECT_GT(lose->ButtonMenu->GetTransform().LocalScale().x, 0.9f);  // give-up visible below 2 s
    // The video continue: the player is back up, the popup closed, the fight goes on.
    lose->ButtonReborn->Press();
    ASSERT_TRUE(g.Until([] { return !Shown(LosePopup::Identifier); }, 5));
    EXPECT_EQ(ads->videoItems, std::vector<std::string>{"reborn"});
    ASSERT_TRUE(g.Until([] { return Game::Released(); }, 10));
    EXPECT_FALSE(Game::Player()->isDead());
    EXPECT_FALSE(Game::Bm()->CanReborn());
    // A second defeat: the continue is spent, so the popup gives up at once: the choice screen.
    ASSERT_NO_FATAL_FAILURE(EndFight(g, false, LosePopup::Identifier));
    EXPECT_TRUE(battle::IsUnloadScene());
    ASSERT_TRUE(Left(g, battle::kMainMenu, 20) || Shown(battle::kChooseFighter));
    EXPECT_FALSE(battle::BattleManager::IsInstanceValid());
}

// No video: the message popup, the countdown runs on, the continue is not spent.
TEST(BattleExit, WithoutAVideoTheContinueSaysSoAndChangesNothing) {
    Game g;
    ASSERT_NO_FATAL_FAILURE(SecondFight(g, GameMode::STORY));
    ASSERT_NO_FATAL_FAILURE(EndFight(g, false, LosePopup::Identifier));
    auto* lose = dynamic_cast<LosePopup*>(CanvasManager::GetMenu(LosePopup::Identifier, false));
    lose->ButtonReborn->Press();
    EXPECT_TRUE(Game::Bm()->CanReborn());
    EXPECT_TRUE(Shown(LosePopup::Identifier));
}

// The fighters suggested after giving up.
TEST(BattleExit, GivingUpSuggestsAffordableFightersGoldFirst) {
    Game g;
    ASSERT_TRUE(g.Until([] { return core::ConfigDataManager::configFighter() != nullptr; }, 30));
    GameData& profile = GameData::I();
    profile.AddSoftCurrency(1000000, "test");
    profile.AddHardCurrency(1000000, "test");
    const std::vector<int32_t> rich = LosePopup::SuggestedFighters();
    ASSERT_GE(rich.size(), 2u);
    const auto* table = core::ConfigDataManager::configFighter();
    EXPECT_EQ(table->GetRecord(rich[0])->price_type, core::CurrencyType::GOLD);
    EXPECT_EQ(table->GetRecord(rich[1])->price_type, core::CurrencyType::DIAMOND);
    EXPECT_LE(rich.size(), 3u);
    for (const auto& r : table->records) profile.UnlockFighter(r.id, core::FighterUnlockReason::FREE, "test");
    EXPECT_TRUE(LosePopup::SuggestedFighters().empty());
}

TEST(BattleExit, SurvivalPayoutTable) {
    struct Row {
        RewardType type;
        int32_t a;
        int d, k;
        int32_t pay;
    };
    for (Row r : {Row{RewardType::GOLD, 100, 1, 1, 100}, Row{RewardType::GOLD, 100, 4, 1, 600},
                  Row{RewardType::GOLD, 100, 3, 0, 400}, Row{RewardType::GOLD, 100, 2, 1, 400},
                  Row{RewardType::GOLD, 100, 2, 0, 200}, Row{RewardType::GOLD, 101, 1, 0, 50},
                  Row{RewardType::GOLD, 101, 0, 1, 50}, Row{RewardType::GOLD, 1, 1, 1, 0},
                  Row{RewardType::DIAMOND, 100, 4, 1, 0}})
        EXPECT_EQ(WinPopup::SurvivalPayout(r.type, r.a, r.d, r.k), r.pay) << r.a << " d=" << r.d << " k=" << r.k;
}

TEST(BattleExit, StarAndIconTables) {
    struct Row {
        int standing;
        double hp, maxHp;
        int stars;
    };
    for (Row r : {Row{1, 66, 100, 3}, Row{1, 100, 100, 3}, Row{1, 65, 100, 2}, Row{1, 33, 100, 2},
                  Row{1, 32, 100, 1}, Row{1, 1, 100, 1}, Row{0, 0, 100, 0}})
        EXPECT_EQ(WinStoryPopup::Stars(r.standing, r.hp, r.maxHp), r.stars) << r.hp;
    EXPECT_EQ(WinStoryPopup::IconTier(RewardType::GOLD, 50), 0);
    EXPECT_EQ(WinStoryPopup::IconTier(RewardType::GOLD, 300), 3);
    EXPECT_EQ(WinStoryPopup::IconTier(RewardType::DIAMOND, 40), 1);
    EXPECT_EQ(WinStoryPopup::IconTier(RewardType::DIAMOND, 60), 2);
}

// The win screen of a versus fight: doubled text, the plain take after 2 s, one claim, the
// reward popup's credit once, then the fighter choice with the "end" interstitial.
TEST(BattleExit, AVersusWinPaysOnceAndLeavesForTheFighterChoice) {
    Game g;
    ASSERT_NO_FATAL_FAILURE(SecondFight(g, GameMode::VERSUS));
    AdvertLog adverts;
    const int32_t gold = GameData::I().GetSoftCurrency();
    ASSERT_NO_FATAL_FAILURE(EndFight(g, true, WinPopup::Identifier));
    auto* win = dynamic_cast<WinPopup*>(CanvasManager::GetMenu(WinPopup::Identifier, false));
    ASSERT_NE(win, nullptr);
    const int32_t amount = win->RewardAmount();
    ASSERT_GT(amount, 0);
    EXPECT_EQ(win->TitleText->GetText(), "X2 REWARDS");
    EXPECT_EQ(win->AdsRewardText->GetText(), std::to_string(amount * 2) + " <sprite=4>");
    EXPECT_FALSE(Visible(win->ButtonNormal));
    ASSERT_TRUE(g.Until([win] { return Visible(win->ButtonNormal); }, 3));  // the way out appears
    win->ButtonNormal->Press();
    win->ButtonNormal->Press();  // one claim per opening
    EXPECT_EQ(GameData::I().GetSoftCurrency(), gold + amount);
    // Whatever follows the reward (its popup, or none), the battle is left for the choice screen.
    CanvasManager::PopAllLayer(framework::eUILayer::Popup);
    ASSERT_TRUE(g.Until([] { return !battle::BattleManager::IsInstanceValid() && !battle::IsUnloadScene(); }, 15));
    EXPECT_EQ(GameData::I().GetSoftCurrency(), gold + amount);
    EXPECT_EQ(adverts.reasons, std::vector<std::string>{"end"});
}

// The doubled claim after a video pays twice, skips the interstitial, and the reason says so.
TEST(BattleExit, TheDoubledWinPaysTwiceWithoutAnInterstitial) {
    FakeAds* ads = nullptr;
    Game g(WithFakeAds(ads));
    ASSERT_NO_FATAL_FAILURE(SecondFight(g, GameMode::VERSUS));
    ASSERT_EQ(services::AdsManager::I(), ads);
    AdvertLog adverts;
    const int32_t gold = GameData::I().GetSoftCurrency();
    ASSERT_NO_FATAL_FAILURE(EndFight(g, true, WinPopup::Identifier));
    auto* win = dynamic_cast<WinPopup*>(CanvasManager::GetMenu(WinPopup::Identifier, false));
    const int32_t amount = win->RewardAmount();
    win->ButtonAds->Press();
    win->ButtonAds->Press();
    ASSERT_TRUE(g.Until([&] { return GameData::I().GetSoftCurrency() != gold; }, 5));
    EXPECT_EQ(GameData::I().GetSoftCurrency(), gold + 2 * amount);
    EXPECT_EQ(ads->videoItems, std::vector<std::string>{"x2_GOLD"});
    CanvasManager::PopAllLayer(framework::eUILayer::Popup);
    ASSERT_TRUE(g.Until([] { return !battle::BattleManager::IsInstanceValid() && !battle::IsUnloadScene(); }, 15));
    EXPECT_TRUE(adverts.reasons.empty());
}

// The story result's buttons by mission, reward kind and match count.
TEST(BattleExit, StoryResultButtonsFollowTheRewardAndTheMission) {
    struct Row {
        RewardType type;
        int mission;
        bool firstMatch;
        bool ads, claim, countdown;
    };
    const Row rows[] = {
        {RewardType::GOLD, 0, true, false, true, false},        {RewardType::GOLD, 4, false, true, false, true},
        {RewardType::DIAMOND, 4, false, true, false, true},     {RewardType::CHARACTER, 3, false, false, true, false},
        {RewardType::CHARACTER, 12, false, true, false, true},  {RewardType::HPBOOST, 12, false, true, false, true},
    };
    Game g;
    ASSERT_NO_FATAL_FAILURE(g.FirstFight());
    for (const Row& r : rows) {
        GameData::I().Data().MatchCount = r.firstMatch ? 1 : 4;
        core::StoryModeMission mission = core::GlobalInfo::I()->GetConfigStoryMode()->Data.at(size_t(r.mission));
        mission.Reward = RewardData(r.type, r.type == RewardType::CHARACTER ? 23 : 150);
        modes::StoryModeMenu::SetNextMission(mission);
        CanvasManager::Pop(WinStoryPopup::Identifier);
        auto* story = dynamic_cast<WinStoryPopup*>(CanvasManager::Push(WinStoryPopup::Identifier));
        ASSERT_NE(story, nullptr);
        EXPECT_EQ(Visible(story->AdsButton), r.ads) << int(r.type) << " m" << r.mission;
        EXPECT_EQ(Visible(story->ClaimButton), r.claim) << int(r.type) << " m" << r.mission;
        EXPECT_FALSE(Visible(story->ExitButton));
        g.E().RunUntil([] { return false; }, 75);
        EXPECT_EQ(Visible(story->ExitButton), r.countdown) << int(r.type) << " m" << r.mission;
    }
}

// The road of a first story fight: won, the result screen, progress and stars saved before the
// reward is taken, the claim paid once, then the main menu.
TEST(BattleExit, TheFirstStoryWinIsSavedAtOnceAndEndsOnTheMainMenu) {
    Game g;
    ASSERT_NO_FATAL_FAILURE(g.FirstFight());
    AdvertLog adverts;
    ASSERT_EQ(GameData::I().GetStoryModeProgress(), 0);
    const int32_t diamonds = GameData::I().GetHardCurrency(), gold = GameData::I().GetSoftCurrency();
    const std::filesystem::path save =
        std::filesystem::path(g.world.te->dataDir) / framework::SaveGameManager::MANDATORY_SAVE_NAME;
    std::error_code ec;
    std::filesystem::remove(save, ec);
    ASSERT_NO_FATAL_FAILURE(EndFight(g, true, WinStoryPopup::Identifier));
    auto* story = dynamic_cast<WinStoryPopup*>(CanvasManager::GetMenu(WinStoryPopup::Identifier, false));
    ASSERT_NE(story, nullptr);
    EXPECT_GE(WinStoryPopup::MissionStar(), 1);
    EXPECT_FALSE(Visible(story->AdsButton));  // no doubling in the very first match
    ASSERT_TRUE(Visible(story->ClaimButton));
    // Already recorded and written: progress 1 and the stars, before any button.
    EXPECT_EQ(GameData::I().GetStoryModeProgress(), 1);
    EXPECT_EQ(GameData::I().GetStoryMissionRank(0), WinStoryPopup::MissionStar());
    EXPECT_TRUE(std::filesystem::exists(save));
    story->ClaimButton->Press();
    story->ClaimButton->Press();
    const RewardData reward = story->Reward();
    const int32_t paid = (GameData::I().GetHardCurrency() - diamonds) + (GameData::I().GetSoftCurrency() - gold);
    EXPECT_EQ(paid, reward.CurrentAmount());
    CanvasManager::PopAllLayer(framework::eUILayer::Popup);
    ASSERT_TRUE(Left(g, battle::kMainMenu));
    EXPECT_FALSE(battle::BattleManager::IsInstanceValid());
    EXPECT_TRUE(adverts.reasons.empty());  // never in the first match
    // The end-of-fight events, once: a win with its stars, then the fight's counters.
    const auto* recorder = services::GameTracking::I()->Recorder();
    const auto ends = recorder->Named("END_PLAY");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].parameters.at("EndPlay_result"), "win");
    EXPECT_EQ(ends[0].parameters.at("EndPlay_stars"), WinStoryPopup::MissionStar());
    EXPECT_EQ(recorder->Named("BATTLE_ACTIONS").size(), 1u);
}

// A CUSTOM story reward is granted through its own handling and the screen leaves at once.
TEST(BattleExit, ACustomStoryRewardLeavesAtOnce) {
    Game g;
    ASSERT_NO_FATAL_FAILURE(SecondFight(g, GameMode::STORY));
    core::StoryModeMission mission = core::GlobalInfo::I()->GetConfigStoryMode()->Data.at(2);
    mission.Reward = RewardData(RewardType::CUSTOM, 1);
    modes::StoryModeMenu::SetNextMission(mission);
    Game::Npc()->HP(0);
    ASSERT_TRUE(g.Until([] { return services::AdsManager::I()->IsAdsRemoved(); }, 15));
    ASSERT_TRUE(g.Until([] { return !battle::BattleManager::IsInstanceValid() && !battle::IsUnloadScene(); }, 15));
    EXPECT_FALSE(Shown(WinStoryPopup::Identifier));
}

// The guard clears whatever happens: a destination that cannot open and no battle to unload.
TEST(BattleExit, TheExitGuardClearsWhenNothingCanBeUnloadedOrOpened) {
    Game g;
    ASSERT_TRUE(g.Until([] { return menus::MainMenu::HasVisitMainMenu(); }, 60));
    battle::ExitRequest request;
    request.destination = "NoSuchScreen";
    bool closed = false;
    request.closing = [&closed] { closed = true; };
    ASSERT_TRUE(battle::StartUnloadBattleScene(ExitRoute::Win(), std::move(request)));
    EXPECT_FALSE(battle::StartUnloadBattleScene(ExitRoute::Win(), {}));  // one exit at a time
    ASSERT_TRUE(g.Until([] { return !battle::IsUnloadScene(); }, 5));
    EXPECT_TRUE(closed);
    EXPECT_TRUE(Shown(battle::kMainMenu));
}

// The mission reward rule.
TEST(BattleExit, MissionRewardTable) {
    core::ConfigStoryMode story;
    story.Data.resize(6);
    story.Data[1].Reward = RewardData(RewardType::DIAMOND, 20);
    story.Data[3].Reward = RewardData(RewardType::GOLD, 70);
    story.Data[4].Reward = RewardData(RewardType::CHARACTER, 7);
    story.Data[4].AlternativeReward = RewardData(RewardType::GOLD, 30);
    story.Data[5].Reward = RewardData(RewardType::GOLD, 90);
    story.Data[5].AlternativeReward = RewardData(RewardType::GOLD, 45);
    story.SetID();
    auto owns = [](bool owned) { return [owned](int32_t) { return owned; }; };
    EXPECT_EQ(core::MissionReward(story, story.Data[4], 2, owns(false)), story.Data[4].Reward);
    EXPECT_EQ(core::MissionReward(story, story.Data[4], 9, owns(false)), story.Data[4].Reward);
    EXPECT_EQ(core::MissionReward(story, story.Data[4], 2, owns(true)), story.Data[1].Reward);
    EXPECT_EQ(core::MissionReward(story, story.Data[4], 9, owns(true)), story.Data[4].AlternativeReward);
    EXPECT_EQ(core::MissionReward(story, story.Data[5], 2, owns(true)), story.Data[5].Reward);
    EXPECT_EQ(core::MissionReward(story, story.Data[5], 6, owns(true)), story.Data[5].AlternativeReward);
}
