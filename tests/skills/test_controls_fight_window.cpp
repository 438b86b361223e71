// Moves with controllers in a real fight in a window (run under xvfb-run): the game starts on a
// fresh profile, its first fight is left, and a versus fight of two chosen fighters is loaded
// through the pre-battle screen onto a real arena; there each fighter plays its super and its
// ultimate against the other. Set KICLASH_CONTROL_SHOTS to a folder to keep the screenshots.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../TestEngine.h"
#include "app/GameSetup.h"
#include "battle/BattleManager.h"
#include "battle/BattleScene.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "engine/core/Scene.h"
#include "engine/platform/Engine.h"
#include "engine/platform/Window.h"
#include "fighter/AllStates.h"
#include "fighter/BaseCharacter.h"
#include "fighter/CharacterUltimateSkillState.h"
#include "framework/CanvasManager.h"
#include "modes/PreBattleMenu.h"
#include "modes/TutorialManager.h"

namespace {

using fighter::BaseCharacter;
using fighter::StateID;

BaseCharacter* Side(bool player) {
    battle::BattleManager* bm = battle::BattleManager::I();
    if (!bm) return nullptr;
    return player ? bm->PlayerInfo.CurrentCharacter() : bm->NPCInfo.CurrentCharacter();
}

bool Released() {
    return Side(true) && Side(false) && Side(true)->stateID() != StateID::NullStateID &&
           Side(false)->stateID() != StateID::NullStateID;
}

}  // namespace

TEST(ControlFightWindow, SupersAndUltimatesPlayOnARealArena) {
    if (!testing_support::HasDisplay()) GTEST_SKIP() << "no display";
    std::string dir = testing_support::ShotFolder("KICLASH_CONTROL_SHOTS", "kiclash-controls");
    eng::EngineConfig cfg = testing_support::WindowConfig("Moves in a fight");
    std::vector<std::string> shots;
    bool ok = true;
    {
        testing_support::TestEngine te(testing_support::AsConfigured{}, cfg);
        eng::Engine& engine = *te;
        if (engine.IsHeadless()) GTEST_SKIP() << "no window";
        app::SetupGame(engine);
        app::LoadBootScene();
        auto started = [] { return battle::BattleManager::I() && battle::BattleManager::I()->FightStarted(); };
        ASSERT_TRUE(engine.RunUntil(started, 60 * 30));
        ASSERT_TRUE(engine.RunUntil(Released, 10 * 30));
        // The first fight teaches (and deals no damage meanwhile): the player skips it.
        if (modes::TutorialManager::IsOnTutorial()) modes::TutorialManager::I()->SkipTutorial();
        core::GameData::I().SetIsDoneTutorial(true);
        engine.Frames(5);
        // Leave the first fight for a versus fight of grub (catch) against mordecai (time break).
        eng::Scenes::Unload(battle::kBattleSceneIndex);
        engine.Frames(2);
        framework::CanvasManager::PopAllLayer(framework::eUILayer::AlwaysOnTop);
        core::GameManager::I()->P1FighterID = {15};
        core::GameManager::I()->P2FighterID = {23};
        core::GameData::I().SetCurrentGameMode(core::GameMode::VERSUS);
        framework::CanvasManager::Push(modes::PreBattleMenu::Identifier);
        ASSERT_TRUE(engine.RunUntil(started, 30 * 30));
        ASSERT_TRUE(engine.RunUntil(Released, 10 * 30));
        fighter::CharacterUltimateSkillState::Playable = true;

        // Each move: who plays it, which state, the screenshot times (frames after its start).
        struct Move {
            bool player;
            bool ultimate;
            const char* name;
        };
        const Move moves[] = {{true, false, "grub_super"},
                              {false, false, "mordecai_super"},
                              {true, true, "grub_ultimate"},
                              {false, true, "mordecai_ultimate"}};
        for (const Move& m : moves) {
            engine.Frames(30);
            BaseCharacter* f = Side(m.player);
            BaseCharacter* other = Side(!m.player);
            ASSERT_TRUE(f && other);
            if (f->isDead() || other->isDead()) break;
            f->HP(f->maxHP);
            other->HP(other->maxHP);
            fighter::BasicState* state = m.ultimate ? static_cast<fighter::BasicState*>(f->ultimateSkillState.get())
                                                    : f->superSkillState.get();
            if (m.ultimate) f->KI(f->maxKI());
            // The other side stands still meanwhile (its computer player could break in).
            other->ChangeState(other->nullState.get());
            const int hp = other->HP();
            f->ChangeState(state);
            int frame = 0;
            for (; frame < 45 * 8 && f->currentState == state; ++frame) {
                engine.Frame();
                if (frame == 12 || frame == 30 || frame == 55 || frame == 80) {
                    shots.push_back(dir + "/fight_" + m.name + "_" + std::to_string(frame) + ".png");
                    engine.GetWindow()->SaveScreenshot(shots.back());
                }
            }
            engine.Frames(30);
            if (other->stateID() == StateID::NullStateID) other->ChangeState(other->idleState.get());
            EXPECT_LT(other->HP(), hp) << m.name << " did not land";
            EXPECT_NE(f->currentState, state) << m.name << " never ended";
            ok = ok && other->HP() < hp;
        }
        fighter::CharacterUltimateSkillState::Playable = true;
    }
    EXPECT_TRUE(ok);
    for (const auto& shot : shots) EXPECT_TRUE(std::filesystem::exists(shot)) << shot;
}
