#pragma once
// The real game started headless on a fresh profile, for tests that play fights through the
// pre-battle screen and leave them through the real screens.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../core/ProfileWorld.h"
#include "battle/BattleManager.h"
#include "battle/BattleScene.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "app/GameSetup.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "fighter/AllStates.h"
#include "fighter/BaseCharacter.h"
#include "engine/core/Json.h"
#include "framework/CanvasManager.h"
#include "framework/SaveGameManager.h"
#include "menus/MessagePopup.h"
#include "modes/PreBattleMenu.h"
#include "modes/TutorialManager.h"

namespace battletest {

// The profile record in the save file on disk.
inline eng::Json SavedProfile() {
    framework::SaveGameManager::Bytes bytes;
    if (!framework::SaveGameManager::I().LoadFromFile(framework::SaveGameManager::MANDATORY_SAVE_NAME, bytes)) return {};
    auto container = framework::SaveGameManager::ParseContainer(std::string(bytes.begin(), bytes.end()));
    const std::string* record = container ? container->Find("SaveGameData") : nullptr;
    auto json = record ? eng::ParseJson(*record) : std::nullopt;
    return json ? *json : eng::Json{};
}

using battle::BattleManager;
using core::GameData;
using core::GameMode;
using framework::CanvasManager;
using modes::PreBattleMenu;

struct Game {
    profile_test::World world;
    // `beforeBoot` runs once the game is set up, before the boot scene loads (to put test
    // doubles of the boot scene's managers in first).
    explicit Game(const std::function<void()>& beforeBoot = {}) {
        app::SetupGame(*world.te->engine);
        if (beforeBoot) beforeBoot();
        app::LoadBootScene();
    }
    eng::Engine& E() { return *world.te->engine; }
    // Runs until the condition holds, for at most that many seconds of 30-frame steps.
    bool Until(const std::function<bool()>& cond, double seconds) {
        if (!settle) return E().RunUntil(cond, int(seconds * 30));
        return E().RunUntil([&] { settle(); return cond(); }, int(seconds * 30));
    }
    // Run before every check of Until: a test that puts an outside service in lets its worker
    // finish what the last frame handed it. Headless frames are not paced, so without it a
    // handful of game seconds can pass before a busy machine schedules the worker at all.
    std::function<void()> settle;
    double Now() { return eng::Time::GameTime(); }
    static BattleManager* Bm() { return BattleManager::I(); }
    static fighter::BaseCharacter* Player() { return Bm() ? Bm()->PlayerInfo.CurrentCharacter() : nullptr; }
    static fighter::BaseCharacter* Npc() { return Bm() ? Bm()->NPCInfo.CurrentCharacter() : nullptr; }
    static bool Released() {
        return Player() && Npc() && Player()->stateID() != fighter::StateID::NullStateID &&
               Npc()->stateID() != fighter::StateID::NullStateID;
    }
    bool RunUntilStarted(double seconds = 30) {
        return Until([] { return Bm() && Bm()->FightStarted(); }, seconds);
    }
    // The fresh profile's first story fight, from the splash through its tutorial to the fighters
    // released for the real fight.
    void FirstFight() {
        ASSERT_TRUE(RunUntilStarted(60));
        ASSERT_TRUE(Until([] { return Released(); }, 10));
        ASSERT_NO_FATAL_FAILURE(PlayTutorial());
    }
    // Presses a button of the touch controls for two frames, then lets go for `after` frames.
    void Press(const char* button, int after = 12) {
        auto& in = E().GetRuntime().input;
        in.SetButton(button, true);
        E().Frames(2);
        in.SetButton(button, false);
        E().Frames(after);
    }
    // The first fight's tutorial played as a player would: two energy shots, the ultimate, OK on
    // the closing message; returns once the fighters are released again for the real fight.
    void PlayTutorial() {
        modes::TutorialManager* t = modes::TutorialManager::I();
        ASSERT_TRUE(Until([t] { return t->CurrentStep() == modes::eTutorialStep::KI; }, 5));
        Press("KI");
        Press("KI");
        ASSERT_TRUE(Until([t] { return t->CurrentStep() == modes::eTutorialStep::SuperKI; }, 5));
        Press("ULTIMATE", 2);
        menus::MessagePopup* done = nullptr;
        ASSERT_TRUE(Until([&done] {
            done = dynamic_cast<menus::MessagePopup*>(CanvasManager::IsSpecificUIShown("Popup/MessagePopup"));
            return done != nullptr;
        }, 20));
        ASSERT_NE(done->ButtonOk.Get(), nullptr);
        done->ButtonOk->Press();
        ASSERT_TRUE(Until([] { return Bm() && Bm()->IntroCount() >= 2 && Released(); }, 10));
    }
    // After the first fight, a fight of these fighters in this mode, run until both are released.
    void ReleasedFight(std::vector<int32_t> p1, std::vector<int32_t> p2, GameMode mode) {
        ASSERT_NO_FATAL_FAILURE(FirstFight());
        ASSERT_NO_FATAL_FAILURE(NextFight(std::move(p1), std::move(p2), mode));
        ASSERT_TRUE(Until([] { return Released(); }, 10));
    }
    // Leaves the running fight and opens the next one through the pre-battle screen.
    void NextFight(std::vector<int32_t> p1, std::vector<int32_t> p2, GameMode mode, bool expectStart = true) {
        if (eng::Scenes::IsLoaded(battle::kBattleSceneIndex)) {
            eng::Scenes::Unload(battle::kBattleSceneIndex);
            E().Frames(2);
        }
        ASSERT_FALSE(BattleManager::IsInstanceValid());
        CanvasManager::PopAllLayer(framework::eUILayer::AlwaysOnTop);
        core::GameManager::I()->P1FighterID = std::move(p1);
        core::GameManager::I()->P2FighterID = std::move(p2);
        GameData::I().SetCurrentGameMode(mode);
        CanvasManager::Push(PreBattleMenu::Identifier);
        if (expectStart) {
            ASSERT_TRUE(RunUntilStarted());
        }
    }
};


}  // namespace battletest
