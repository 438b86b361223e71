// The battle set-up, the running fight and the pre-battle screen, driven through the real
// start-up: a fresh profile's first play, then further fights opened through "PreBattle".
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "BattleGame.h"
#include "battle/BattleCamera.h"
#include "battle/BattleManager.h"
#include "battle/BattleMenu.h"
#include "battle/BattleScene.h"
#include "battle/MapInfo.h"
#include "core/ConfigBattleMap.h"
#include "core/ConfigDataManager.h"
#include "core/DailyTaskManager.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "app/GameSetup.h"
#include "core/GlobalInfo.h"
#include "modes/StoryModeMenu.h"
#include "engine/core/Log.h"
#include "engine/render/Camera2D.h"
#include "engine/ui/UIBuilder.h"
#include "engine/core/Rng.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "fighter/AllStates.h"
#include "fighter/BaseCharacter.h"
#include "fighter/CharacterIndicator.h"
#include "fighter/CharacterInfo.h"
#include "framework/CanvasManager.h"
#include "framework/SaveGameManager.h"
#include "menus/MainMenu.h"
#include "modes/ChooseFighterMenu.h"
#include "modes/PreBattleMenu.h"
#include "services/GameRemoteConfig.h"
#include "skills/ChangeColorOnHitCombo.h"
#include "skills/UltimateControlSkill.h"

namespace fs = std::filesystem;
using battle::BattleManager;
using core::GameData;
using core::GameMode;
using framework::CanvasManager;
using modes::PreBattleMenu;
using battletest::Game;

namespace {

// The profile record in the save file on disk.
eng::Json SavedProfile() {
    framework::SaveGameManager::Bytes bytes;
    if (!framework::SaveGameManager::I().LoadFromFile(framework::SaveGameManager::MANDATORY_SAVE_NAME, bytes)) return {};
    auto container = framework::SaveGameManager::ParseContainer(std::string(bytes.begin(), bytes.end()));
    const std::string* record = container ? container->Find("SaveGameData") : nullptr;
    auto json = record ? eng::ParseJson(*record) : std::nullopt;
    return json ? *json : eng::Json{};
}

}  // namespace

TEST(BattleFlow, AFreshProfilesFirstStoryFightRunsFromStartUpToAKnockOut) {
    Game g;
    ASSERT_TRUE(g.Until([] { return menus::MainMenu::HasVisitMainMenu(); }, 60));
    // The remote rate would always show the battle-start advert: the first match never does.
    services::GameRemoteConfig::I()->mPrebattleAdsRate = {100};
    int adverts = 0;
    BattleManager::SetInterstitialRequest([&](const std::string&, const std::string&, std::function<void(bool)> done) {
        ++adverts;
        done(true);
    });
    ASSERT_TRUE(g.Until([] { return CanvasManager::IsSpecificUIShown(PreBattleMenu::Identifier); }, 5));
    const double openedAt = g.Now();
    ASSERT_TRUE(g.RunUntilStarted(30));
    BattleManager* bm = Game::Bm();
    ASSERT_FALSE(bm->SetupFailed()) << bm->SetupError();

    // Counted before the battle, handed over no sooner than one second after the opening.
    EXPECT_EQ(GameData::I().GetMatchCount(), 1);
    EXPECT_GE(PreBattleMenu::LastHandOverTime() - openedAt, PreBattleMenu::kMinimumShowSeconds - 1e-6);
    EXPECT_EQ(eng::Scenes::Active(), eng::Scenes::Get(battle::kBattleSceneIndex));
    // Map index 2, whatever the first mission's map; player 0 against 19; no damage doubling.
    const auto& maps = core::ConfigDataManager::configBattleMap()->records;
    ASSERT_GT(maps.size(), 2u);
    ASSERT_NE(bm->currentMap(), nullptr);
    EXPECT_EQ(maps[2].prefab, "RockyWastelandDusk");
    EXPECT_NE(bm->currentMap()->Owner().Name().find(maps[2].prefab), std::string::npos)
        << bm->currentMap()->Owner().Name();
    EXPECT_EQ(Game::Player()->CharacterId, 0);
    EXPECT_EQ(Game::Npc()->CharacterId, 19);
    EXPECT_LT(bm->x2DamageTimeCount, 0);
    EXPECT_EQ(adverts, 0);
    EXPECT_EQ(bm->StartInterstitialCount(), 0);
    EXPECT_FALSE(GameData::I().IsDoneTutorial());

    // The intro, then the release: the tutorial flag is set and the profile saved at once.
    const fs::path save = fs::path(g.world.te->dataDir) / framework::SaveGameManager::MANDATORY_SAVE_NAME;
    std::error_code ec;
    fs::remove(save, ec);
    // The battle screen plays its "FIGHT" effect, and the pause button shows once the fighters go.
    battle::BattleMenu* menu = battle::BattleMenu::I();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->PauseButtonShown);
    ASSERT_TRUE(g.Until([menu] { return menu->ShownEffect() == battle::BattleMenu::FightClip; }, 3));
    ASSERT_TRUE(g.Until([] { return Game::Released(); }, 10));
    EXPECT_TRUE(GameData::I().IsDoneTutorial());
    EXPECT_TRUE(fs::exists(save));
    EXPECT_EQ(bm->IntroCount(), 1);
    // The tutorial teaches first: no pause meanwhile; after it the intro plays again.
    EXPECT_TRUE(modes::TutorialManager::IsOnTutorial());
    EXPECT_FALSE(menu->PauseButtonShown);
    ASSERT_NO_FATAL_FAILURE(g.PlayTutorial());
    EXPECT_FALSE(modes::TutorialManager::IsOnTutorial());
    EXPECT_TRUE(menu->PauseButtonShown);
    eng::SceneObject* pause = eng::ui::Node::Wrap(menu->Owner()).Find("Pause").Object();
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(pause->ActiveInHierarchy());
    EXPECT_EQ(bm->IntroCount(), 2);
    g.E().Frames(10);
    EXPECT_EQ(CanvasManager::IsSpecificUIShown(PreBattleMenu::Identifier), nullptr);
    // The first fight leaves fighter 13 (when owned) or the first owned fighter as the last pick.
    EXPECT_GE(GameData::I().LastSelectFighter().at(0), 0);
    EXPECT_LT(bm->x2DamageTimeCount, 0);

    // Knock-out: the opponent's hit points run out; the win is recorded once.
    g.E().Frames(30);
    Game::Npc()->HP(0);
    g.E().Frames(2);
    EXPECT_TRUE(Game::Npc()->isDead());
    EXPECT_TRUE(bm->IsFightEnded());
    EXPECT_EQ(GameData::I().GetWinCount(), 1);
    EXPECT_EQ(bm->GetDefeatNumber(), 1);
    // The result is on disk before any next screen (the battle is still loaded).
    ASSERT_TRUE(BattleManager::IsInstanceValid());
    EXPECT_FALSE(GameData::I().DataChanged());
    EXPECT_EQ(SavedProfile()["WinRecord"], 1);
    EXPECT_EQ(SavedProfile()["MatchCount"], 1);
    bm->BattleEnd(true);  // a second end is ignored
    bm->BattleEnd(false);
    EXPECT_EQ(GameData::I().GetWinCount(), 1);
    EXPECT_EQ(GameData::I().Data().LostRecord, 0);
    EXPECT_EQ(bm->GetDefeatNumber(), 1);
    BattleManager::SetInterstitialRequest({});
}

TEST(BattleFlow, TheDamageModifierStepsEveryTwentyUnpausedSecondsAndPausedTimeCountsNothing) {
    Game g;
    g.FirstFight();
    g.NextFight({0}, {19}, GameMode::VERSUS);
    BattleManager* bm = Game::Bm();
    EXPECT_GT(bm->x2DamageTimeCount, 19);
    // Neither side falls within the test: the fight (and its fight time) runs on.
    for (fighter::BaseCharacter* f : {Game::Player(), Game::Npc()}) {
        f->maxHP = 100000000;
        f->HP(100000000);
    }
    g.E().RunFor(19);
    EXPECT_FALSE(battle::BattleMenu::I()->X2NoticeShown());
    g.E().RunFor(1.5);
    EXPECT_TRUE(battle::BattleMenu::I()->X2NoticeShown());  // each step shows the notice
    g.E().RunFor(65 - 20.5);
    EXPECT_FLOAT_EQ(bm->GlobalDamageModifier, 4);
    // Paused time counts for nothing.
    const float left = bm->x2DamageTimeCount;
    const float fightTime = bm->FightTime();
    EXPECT_GT(fightTime, 60);
    eng::Time::SetScale(0);
    g.E().Frames(30 * 40);
    EXPECT_FLOAT_EQ(bm->GlobalDamageModifier, 4);
    EXPECT_FLOAT_EQ(bm->x2DamageTimeCount, left);
    EXPECT_FLOAT_EQ(bm->FightTime(), fightTime);
    eng::Time::SetScale(1);
    g.E().RunFor(left + 0.5);
    EXPECT_FLOAT_EQ(bm->GlobalDamageModifier, 5);

    // Nor does the fight time grow while a popup is open.
    profile_test::RegisterRecordingScreen("Popup/TestPopup", framework::eUILayer::Popup);
    CanvasManager::Push("Popup/TestPopup");
    const float withPopup = bm->FightTime();
    g.E().RunFor(2);
    EXPECT_FLOAT_EQ(bm->FightTime(), withPopup);
    CanvasManager::Pop("Popup/TestPopup");
    g.E().RunFor(1);
    EXPECT_NEAR(bm->FightTime(), withPopup + 1, 0.1);
    // With nobody left to draw, the survival run is over.
    ASSERT_FALSE(bm->remainFighters.empty());
    EXPECT_FALSE(bm->CheckEndSurvivalMode());
    bm->remainFighters.clear();
    EXPECT_TRUE(bm->CheckEndSurvivalMode());
}

TEST(BattleFlow, TheKiSplitTheContinueAndTheEndOfTheFightHappenOnce) {
    Game g;
    ASSERT_NO_FATAL_FAILURE(g.ReleasedFight({0}, {19}, GameMode::VERSUS));
    BattleManager* bm = Game::Bm();
    auto* p = Game::Player();
    auto* npc = Game::Npc();

    // Odd maxima keep the half without the remainder; the KI booster fills the player's side.
    p->currentPowerData()->maxKI = 101;
    npc->currentPowerData()->maxKI = 100.5f;  // to the even neighbour: 100
    bm->Init2ndTime(false);
    EXPECT_FLOAT_EQ(bm->PlayerInfo.TotalMaxKi, 101);
    EXPECT_FLOAT_EQ(p->KI(), 50);
    EXPECT_FLOAT_EQ(bm->NPCInfo.TotalMaxKi, 100);
    EXPECT_FLOAT_EQ(npc->KI(), 50);
    GameData::I().GainBooster(core::BoosterType::KI, 1);
    GameData::I().UseBooster(core::BoosterType::KI);
    bm->Init2ndTime(false);
    EXPECT_FLOAT_EQ(p->KI(), 101);
    p->KI(10);
    bm->Init2ndTime(true);  // the survival re-init leaves the player's energy alone
    EXPECT_FLOAT_EQ(p->KI(), 10);
    EXPECT_FLOAT_EQ(npc->KI(), 50);

    // The player falls: one loss, however often the end is reported.
    const int lossesBefore = GameData::I().Data().LostRecord;
    p->maxHP = 101;
    p->HP(0);
    g.E().Frames(2);
    ASSERT_TRUE(p->isDead());
    bm->BattleEnd(false);
    EXPECT_EQ(GameData::I().Data().LostRecord, lossesBefore + 1);
    EXPECT_TRUE(bm->CanReborn());

    // The continue: half of 101 is 50, both back at their spawn points, the intro again.
    bm->Reborn();
    EXPECT_FALSE(p->isDead());
    EXPECT_EQ(p->HP(), 50);
    EXPECT_FALSE(bm->CanReborn());
    EXPECT_FALSE(bm->IsFightEnded());
    EXPECT_FALSE(bm->ControlsShown());
    EXPECT_FLOAT_EQ(p->GetTransform().Position().x, bm->currentMap()->p1SpawmPoint->GetTransform().Position().x);
    EXPECT_FLOAT_EQ(npc->GetTransform().Position().x, bm->currentMap()->p2SpawmPoint->GetTransform().Position().x);
    g.E().Frames(5);
    EXPECT_TRUE(bm->ControlsShown());
    EXPECT_EQ(bm->IntroCount(), 2);
    ASSERT_TRUE(g.Until([&] { return p->currentState == p->idleState.get(); }, 5));  // released again
    // Twice acts once.
    p->HP(20);
    bm->Reborn();
    EXPECT_EQ(p->HP(), 20);
    EXPECT_EQ(bm->IntroCount(), 2);
    // After the continue a new end counts again, once.
    p->HP(0);
    g.E().Frames(2);
    bm->BattleEnd(false);
    EXPECT_EQ(GameData::I().Data().LostRecord, lossesBefore + 2);
}

TEST(BattleFlow, AMirrorMatchShowsBothIndicatorsAndANormalMatchNone) {
    Game g;
    g.FirstFight();
    for (bool mirror : {false, true}) {
        SCOPED_TRACE(mirror);
        g.NextFight({3}, {mirror ? 3 : 5}, GameMode::VERSUS);
        g.E().Frames(2);
        BattleManager* bm = Game::Bm();
        ASSERT_NE(bm->P1Indicator.Get(), nullptr);
        EXPECT_EQ(bm->P1Indicator->Owner().ActiveSelf(), mirror);
        EXPECT_EQ(bm->P2Indicator->Owner().ActiveSelf(), mirror);
        EXPECT_EQ(Game::Player()->CharacterId, 3);
    }
}

TEST(BattleFlow, TheBattleStartInterstitialGate) {
    // featureOn, draw, rate, canShow -> shown
    struct Case {
        bool feature;
        int draw, rate;
        bool canShow, shown;
    };
    for (const Case& c : {Case{true, 0, 0, true, false}, Case{true, 99999, 100000, true, true},
                          Case{true, 0, 100000, false, false}, Case{false, 0, 100000, true, false},
                          Case{true, 50000, 50000, true, false}, Case{true, 49999, 50000, true, true}})
        EXPECT_EQ(BattleManager::WantsStartInterstitial(c.feature, c.draw, c.rate, c.canShow), c.shown)
            << c.feature << " " << c.draw << " " << c.rate << " " << c.canShow;

    Game g;
    g.FirstFight();
    services::GameRemoteConfig* remote = services::GameRemoteConfig::I();
    std::vector<std::string> asked;
    bool answer = true;
    BattleManager::SetInterstitialRequest(
        [&](const std::string& reason, const std::string& placement, std::function<void(bool)> done) {
            asked.push_back(reason + "/" + placement);
            EXPECT_FLOAT_EQ(eng::Time::Scale(), 0);
            if (answer) done(false);
        });
    // Rate 0: never; rate 100000 with match count above 1: always, and the clock runs again.
    remote->mPrebattleAdsRate = {0};
    g.NextFight({0}, {19}, GameMode::VERSUS);
    EXPECT_TRUE(asked.empty());
    remote->mPrebattleAdsRate = {100};
    g.NextFight({0}, {19}, GameMode::VERSUS);
    EXPECT_EQ(asked, std::vector<std::string>{"start/start"});
    EXPECT_FLOAT_EQ(eng::Time::Scale(), 1);
    // The remote removal switch keeps it away.
    remote->RemoveInterstitial = true;
    g.NextFight({0}, {19}, GameMode::VERSUS);
    EXPECT_EQ(asked.size(), 1u);
    remote->RemoveInterstitial = false;
    // An advert that never reports back gives the clock back after ten real seconds.
    answer = false;
    g.NextFight({0}, {19}, GameMode::VERSUS, false);
    ASSERT_TRUE(g.Until([&] { return asked.size() == 2; }, 10));
    const double askedAt = eng::Time::RealTime();
    ASSERT_TRUE(g.RunUntilStarted(30));
    EXPECT_GE(eng::Time::RealTime() - askedAt, BattleManager::kInterstitialTimeout - 0.1);
    EXPECT_FLOAT_EQ(eng::Time::Scale(), 1);
    BattleManager::SetInterstitialRequest({});
}

TEST(PreBattle, TheOpponentDrawAndTheFreeTryRule) {
    eng::Rng rng(7);
    const std::vector<int32_t> pool = {1, 2, 3, 4, 5};
    for (int round = 0; round < 50; ++round) {
        std::vector<int32_t> p2 = {-1};
        ASSERT_TRUE(PreBattleMenu::DrawOpponents({3}, p2, pool, rng));
        EXPECT_NE(p2[0], 3);
        EXPECT_NE(std::find(pool.begin(), pool.end(), p2[0]), pool.end());
    }
    std::vector<int32_t> chosen = {4};
    ASSERT_TRUE(PreBattleMenu::DrawOpponents({3}, chosen, pool, rng));
    EXPECT_EQ(chosen, std::vector<int32_t>{4});  // a chosen opponent stays
    std::vector<int32_t> none = {-1};
    EXPECT_FALSE(PreBattleMenu::DrawOpponents({3}, none, {3}, rng));  // nobody left to draw
    EXPECT_EQ(none, std::vector<int32_t>{-1});
    std::vector<int32_t> noPlayer = {-1};
    EXPECT_TRUE(PreBattleMenu::DrawOpponents({-1}, noPlayer, pool, rng));
    EXPECT_EQ(noPlayer, std::vector<int32_t>{-1});

    profile_test::World world;
    world.LoadTables();
    GameData& profile = GameData::I();
    core::DailyTaskManager* daily = core::DailyTaskManager::I();
    ASSERT_TRUE(daily->CanFreeTry());
    const int32_t owned = 0, locked = 19;
    profile.UnlockFighter(owned, core::FighterUnlockReason::FREE, "test");
    ASSERT_FALSE(profile.IsUnlockedFighter(locked));
    // The very first fight of a new profile charges nothing.
    // A completed free-try video stays pending until a fight charges the try.
    modes::ChooseFighterMenu::FreeTryAdsActivated = true;
    profile.SetLastSelectFighter({-1});
    EXPECT_FALSE(PreBattleMenu::ChargeFreeTry({locked}));
    profile.SetLastSelectFighter({owned});
    EXPECT_FALSE(PreBattleMenu::ChargeFreeTry({owned}));
    EXPECT_TRUE(daily->CanFreeTry());
    EXPECT_TRUE(modes::ChooseFighterMenu::FreeTryAdsActivated);
    EXPECT_TRUE(PreBattleMenu::ChargeFreeTry({locked}));
    EXPECT_FALSE(modes::ChooseFighterMenu::FreeTryAdsActivated);
    EXPECT_EQ(daily->Data().FreeTryUsed, 1);
    EXPECT_FALSE(daily->CanFreeTry());
    // After the first fight the last pick is 13 when owned.
    profile.SetLastSelectFighter({-1});
    profile.UnlockFighter(13, core::FighterUnlockReason::FREE, "test");
    PreBattleMenu::UpdateLastSelectFighter({locked});
    EXPECT_EQ(profile.LastSelectFighter(), std::vector<int32_t>{13});
    PreBattleMenu::UpdateLastSelectFighter({owned});
    EXPECT_EQ(profile.LastSelectFighter(), std::vector<int32_t>{owned});
}

TEST(PreBattle, TrainingCountsNoMatchAndABadFighterIdReturnsToTheMenu) {
    Game g;
    g.FirstFight();
    const int matches = GameData::I().GetMatchCount();
    g.NextFight({0}, {19}, GameMode::TRAINING);
    EXPECT_EQ(GameData::I().GetMatchCount(), matches);
    EXPECT_LT(Game::Bm()->x2DamageTimeCount, 0);

    g.NextFight({9999}, {19}, GameMode::VERSUS, false);
    ASSERT_TRUE(g.Until([] { return !PreBattleMenu::LastFailure().empty(); }, 10));
    g.E().Frames(3);
    EXPECT_NE(PreBattleMenu::LastFailure().find("9999"), std::string::npos) << PreBattleMenu::LastFailure();
    EXPECT_FALSE(eng::Scenes::IsLoaded(battle::kBattleSceneIndex));
    EXPECT_FALSE(BattleManager::IsInstanceValid());
    EXPECT_EQ(CanvasManager::IsSpecificUIShown(PreBattleMenu::Identifier), nullptr);
    EXPECT_NE(CanvasManager::IsSpecificUIShown(menus::MainMenu::Identifier), nullptr);

    // A story mission naming a map the table does not have.
    core::StoryModeMission mission = core::GlobalInfo::I()->GetConfigStoryMode()->Data.at(0);
    mission.MapId = 99;
    modes::StoryModeMenu::SetNextMission(mission);
    g.NextFight({0}, {19}, GameMode::STORY, false);
    ASSERT_TRUE(g.Until([] { return !PreBattleMenu::LastFailure().empty(); }, 10));
    EXPECT_NE(PreBattleMenu::LastFailure().find("Map index 99"), std::string::npos) << PreBattleMenu::LastFailure();
    g.E().Frames(3);
    EXPECT_FALSE(eng::Scenes::IsLoaded(battle::kBattleSceneIndex));

    fighter::BattleInformation empty;
    EXPECT_EQ(empty.CurrentCharacter(), nullptr);
}

TEST(BattleSides, TheSidesDriveTheirHalvesOfTheBattleScreen) {
    Game g;
    ASSERT_NO_FATAL_FAILURE(g.ReleasedFight({0}, {19}, GameMode::VERSUS));
    BattleManager* bm = Game::Bm();
    battle::BattleMenu* menu = battle::BattleMenu::I();
    ASSERT_NE(menu, nullptr);
    auto* p = Game::Player();
    auto* npc = Game::Npc();
    g.E().Frames(2);

    // The warm-up copies of the battle's skill templates wait out of view, bound to the player.
    for (eng::SceneObject* copy : {bm->bullet01.Get(), bm->bullet02.Get(), bm->particleBulletCopy.Get()}) {
        ASSERT_NE(copy, nullptr);
        EXPECT_FLOAT_EQ(copy->GetTransform().Position().y, 1000);
    }
    EXPECT_NE(bm->bullet01.Get(), bm->bullet02.Get());
    EXPECT_EQ(bm->bullet01->Get<skills::UltimateControlSkill>()->owner.Get(), p);
    EXPECT_EQ(bm->particleBulletCopy->Get<skills::ChangeColorOnHitCombo>()->owner.Get(), p);

    // The set-up drew both rosters: names, full bars and half the energy.
    EXPECT_EQ(menu->P1.name, battle::BattleMenu::FighterName(0));
    EXPECT_EQ(menu->P2.name, battle::BattleMenu::FighterName(19));
    EXPECT_FLOAT_EQ(menu->P1.currentHP, 1);
    EXPECT_NEAR(menu->P1.currentKI, bm->PlayerInfo.TotalKI / bm->PlayerInfo.TotalMaxKi, 1e-4);
    EXPECT_GT(menu->P1.currentKI, 0.3f);
    EXPECT_NEAR(menu->P2.currentKI, 0.5f, 0.02f);

    // Hit points and energy of each side go to its own half.
    npc->HP(npc->maxHP / 4);
    EXPECT_NEAR(menu->P2.currentHP, 0.25f, 0.01f);
    EXPECT_FLOAT_EQ(menu->P1.currentHP, 1);
    p->KI(bm->PlayerInfo.TotalMaxKi);
    g.E().Frames(2);
    EXPECT_FLOAT_EQ(menu->P1.currentKI, 1);
    EXPECT_TRUE(menu->P1.fullKI);
    EXPECT_FALSE(menu->P2.fullKI);

    // The ultimate portrait: twice within its cool-down restarts it on that side only.
    EXPECT_TRUE(bm->PlayerInfo.IsAssistReady());
    bm->PlayerInfo.AssistPerson();
    EXPECT_FALSE(bm->PlayerInfo.IsAssistReady());
    EXPECT_TRUE(bm->NPCInfo.IsAssistReady());
    EXPECT_EQ(menu->P1.assistId, 0);
    g.E().RunFor(3);
    bm->PlayerInfo.AssistPerson();
    g.E().RunFor(3);
    EXPECT_FALSE(bm->PlayerInfo.IsAssistReady());  // 6 s after the first, 3 s after the second
    g.E().RunFor(2.5);
    EXPECT_TRUE(bm->PlayerInfo.IsAssistReady());

    // No partners: asking for one changes nothing.
    const float ki = bm->PlayerInfo.TotalKI;
    EXPECT_FALSE(bm->PlayerInfo.CanRequestAssist());
    bm->PlayerInfo.RequestAssist();
    EXPECT_FLOAT_EQ(bm->PlayerInfo.TotalKI, ki);

    // One fighter a side: no switch, and only an offset of 0 or more is an error.
    {
        eng::LogCapture log;
        bm->PlayerInfo.SwitchCharacter(-1, false);
        EXPECT_FALSE(log.Contains("Exceed MaxChar"));
        bm->PlayerInfo.SwitchCharacter(0, true);
        EXPECT_TRUE(log.Contains(eng::Log::Level::Error, "Exceed MaxChar"));
        EXPECT_EQ(bm->PlayerInfo.CurrentCharacter(), p);
        EXPECT_EQ(bm->PlayerInfo.LastCharacter(), nullptr);
        bm->Replay();
        EXPECT_TRUE(log.Contains(eng::Log::Level::Error, "TODO Replay"));
    }

    // A knock-out redraws the side; asked before it is recorded, the side still counts the fighter.
    EXPECT_EQ(bm->NPCInfo.AliveCount(), 1);
    npc->HP(0);
    g.E().Frames(2);
    EXPECT_EQ(bm->NPCInfo.AliveCount(), 0);
    EXPECT_FLOAT_EQ(menu->P2.currentHP, 0);
    bm->NPCInfo.OnDead(npc);
    EXPECT_FLOAT_EQ(menu->P2.currentHP, 0);

    // The screen gone first, the side's callbacks do nothing.
    framework::CanvasManager::Pop(battle::BattleMenu::Identifier);
    g.E().Frames(2);
    p->HP(p->maxHP / 2);
    bm->PlayerInfo.AssistPerson();
    bm->PlayerInfo.Reset();
    EXPECT_EQ(bm->PlayerInfo.CurrentCharacter(), nullptr);
    EXPECT_FLOAT_EQ(bm->PlayerInfo.TotalMaxKi, 0);
}

TEST(BattleSides, ASurvivalRunBringsInNewOpponentsUntilTheThirdKnockOut) {
    Game g;
    ASSERT_NO_FATAL_FAILURE(g.ReleasedFight({0}, {19}, GameMode::SURVIVAL));
    BattleManager* bm = Game::Bm();
    battle::BattleMenu* menu = battle::BattleMenu::I();
    ASSERT_NE(menu, nullptr);
    const size_t records = core::ConfigDataManager::configFighter()->records.size();
    const auto& available = core::ConfigDataManager::availableFighters();
    ASSERT_EQ(available.size(), records) << "the run's length assumes every fighter is available";
    EXPECT_EQ(bm->RemainFighter(), int(records) - 2);
    auto* p = Game::Player();
    p->maxHP = 100000000;
    p->HP(100000000);

    std::vector<int> seen = {19};
    for (int wave = 1; wave <= 3; ++wave) {
        SCOPED_TRACE(wave);
        fighter::BaseCharacter* old = Game::Npc();
        ASSERT_NE(old, nullptr);
        eng::Ref<eng::SceneObject> oldObject(&old->Owner());
        old->HP(0);
        g.E().Frames(2);
        EXPECT_EQ(bm->GetDefeatNumber(), wave);
        if (wave == 3) break;
        EXPECT_FALSE(bm->IsFightEnded());
        // A second later the next opponent comes in, mirrored across the view's middle.
        ASSERT_TRUE(g.Until([&] { return Game::Npc() != old; }, 2));
        fighter::BaseCharacter* next = Game::Npc();
        EXPECT_EQ(std::find(seen.begin(), seen.end(), next->CharacterId), seen.end());
        EXPECT_NE(next->CharacterId, 0);
        seen.push_back(next->CharacterId);
        EXPECT_EQ(core::GameManager::I()->P2FighterID, std::vector<int32_t>{next->CharacterId});
        const float cx = bm->BattleSceneCamera->GetTransform().Position().x;
        EXPECT_NEAR(next->GetTransform().Position().x - cx, cx - p->GetTransform().Position().x, 2.0f);
        EXPECT_EQ(menu->P2.name, battle::BattleMenu::FighterName(next->CharacterId));
        EXPECT_EQ(menu->P2.portraitId, next->CharacterId);
        EXPECT_FLOAT_EQ(menu->P2.currentHP, 1);
        EXPECT_FLOAT_EQ(bm->NPCInfo.TotalKI, float(int(bm->NPCInfo.TotalMaxKi) / 2));
        EXPECT_EQ(bm->NPCInfo.CharacterList.size(), 1u);
        ASSERT_TRUE(g.Until([&] { return next->stateID() != fighter::StateID::NullStateID; }, 1));
        // The beaten one lies there for 3 s more, then goes.
        EXPECT_TRUE(bool(oldObject));
        g.E().RunFor(3.2);
        EXPECT_FALSE(bool(oldObject));
    }
    // The third knock-out ends the run as a win.
    EXPECT_TRUE(bm->IsFightEnded());
    EXPECT_EQ(bm->GetDefeatNumber(), 3);
    EXPECT_EQ(int(records) - bm->RemainFighter(), 4);
}

TEST(BattleSides, ChangePlayerPutsANewFighterInThePlayersPlace) {
    Game g;
    ASSERT_NO_FATAL_FAILURE(g.ReleasedFight({0}, {19}, GameMode::VERSUS));
    BattleManager* bm = Game::Bm();
    fighter::BaseCharacter* old = Game::Player();
    bm->ChangePlayer(5);
    fighter::BaseCharacter* now = Game::Player();
    ASSERT_NE(now, old);
    EXPECT_EQ(now->CharacterId, 5);
    EXPECT_FALSE(old->Owner().ActiveSelf());
    EXPECT_EQ(bm->PlayerInfo.CharacterList.size(), 1u);
    EXPECT_EQ(std::find(bm->remainFighters.begin(), bm->remainFighters.end(), 5), bm->remainFighters.end());
    ASSERT_TRUE(g.Until([&] { return now->stateID() != fighter::StateID::NullStateID; }, 1));
    // An unknown id changes nothing.
    bm->ChangePlayer(100000);
    EXPECT_EQ(Game::Player(), now);
}

TEST(BattleFlow, TheFirstStoryFightIsWonByPressingAttackAndLostByStandingStill) {
    for (bool mash : {true, false}) {
        SCOPED_TRACE(mash ? "pressing attack" : "standing still");
        Game g;
        g.FirstFight();
        BattleManager* bm = Game::Bm();
        auto& in = g.E().GetRuntime().input;
        // Three minutes at most (the opponent also spends time on its ultimate): walk at the
        // opponent and press attack every few frames.
        for (int frame = 0; frame < 30 * 180 && !bm->IsFightEnded(); ++frame) {
            if (mash) {
                in.SetAxis("Horizontal", 1);
                in.SetButton("ATK", frame % 8 == 0);
            }
            g.E().Frame();
            if (getenv("DBG") && frame % 90 == 0) fprintf(stderr, "%d p %d st %d | n %d st %d ki %.0f\n", frame, Game::Player()->HP(), int(Game::Player()->stateID()), Game::Npc()->HP(), int(Game::Npc()->stateID()), double(Game::Npc()->KI()));
        }
        in.SetAxis("Horizontal", 0);
        in.SetButton("ATK", false);
        ASSERT_TRUE(bm->IsFightEnded());
        EXPECT_EQ(Game::Npc()->isDead(), mash);
        EXPECT_EQ(Game::Player()->isDead(), !mash);
    }
}
