// The end of a fight: the knocked-out fighter stays on the floor, shown and in its dead state,
// while the winner goes from idle into a victory animation under the closing effects.
#include <gtest/gtest.h>

#include <string>

#include "../fighter/FighterTestSupport.h"
#include "battle/BattleCamera.h"
#include "battle/BattleMenu.h"
#include "core/GameData.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/skeleton/Rig.h"
#include "fighter/AllStates.h"
#include "fighter/BaseCharacter.h"
#include "framework/CanvasManager.h"
#include "framework/CorvalisBaseAnimator.h"

namespace {

// Reads the name playing on track 0 of the rig that shares the animator's object. Any missing link
// gives an empty string, so a comparison fails with a readable message instead of a null access.
std::string Animation(const fighter::BaseCharacter* f) {
    auto* a = f->animator.Get();
    eng::Rig* rig = a ? a->Owner().Get<eng::Rig>() : nullptr;
    eng::TrackEntry* e = rig && rig->State() ? rig->State()->GetCurrent(0) : nullptr;
    return e ? e->AnimationName() : "";
}

// Being shown takes the whole chain: both objects active in the hierarchy, the renderer enabled,
// and a skeleton with alpha above 0.9. A fighter that is fading out therefore stops counting
// before it is fully transparent.
bool Shown(const fighter::BaseCharacter* f) {
    auto* a = f->animator.Get();
    if (!a || !f->Owner().ActiveInHierarchy() || !a->Owner().ActiveInHierarchy()) return false;
    eng::Renderer* r = a->Owner().Get<eng::Renderer>();
    eng::Rig* rig = a->Owner().Get<eng::Rig>();
    return r && r->Enabled() && rig && rig->GetSkeleton() && rig->GetSkeleton()->color.a > 0.9f;
}

}  // namespace

// Runs the same ending twice, once per winning side, each time in a new fight.
TEST(BattleClosing, TheLoserLiesKnockedOutAndTheWinnerCelebrates) {
    for (bool playerWins : {true, false}) {
        fightertest::Fight f;
        framework::CanvasManager::Create();
        battle::BattleMenu::RegisterTemplate();
        framework::CanvasManager::Push(battle::BattleMenu::Identifier);
        f.SpawnBoth();
        eng::SceneObject::Create("cam")->Add<battle::BattleCamera>();
        core::GameData::I().SetCurrentGameMode(core::GameMode::VERSUS);
        f.te->Frames(10);
        // The player and the computer have different pointer types, so one branch is cast to the
        // shared base to give the conditional a common type.
        fighter::BaseCharacter* loser = playerWins ? static_cast<fighter::BaseCharacter*>(f.npc) : f.player;
        fighter::BaseCharacter* winner = playerWins ? static_cast<fighter::BaseCharacter*>(f.player) : f.npc;
        loser->HP(0);
        bool victory = false;
        // The window is four seconds of game time, however many frames that takes.
        const double end = eng::Time::GameTime() + 4;
        while (eng::Time::GameTime() < end) {
            f.te->Frame();
            // Through the whole knock-out the loser is on screen, dead, in its knock-out fall.
            ASSERT_TRUE(Shown(loser)) << playerWins << " at " << eng::Time::GameTime();
            ASSERT_EQ(loser->currentState, loser->deadState.get()) << playerWins;
            ASSERT_EQ(Animation(loser), "basic_anim/die") << playerWins;
            ASSERT_TRUE(Shown(winner)) << playerWins;
            // The result is latched, since the winner may begin in idle and need not be
            // celebrating on the last frame. Searching backwards from position 0 is a prefix test,
            // so "basic_anim/victory_" with any ending matches.
            victory = victory || Animation(winner).rfind("basic_anim/victory_", 0) == 0;
        }
        EXPECT_TRUE(victory) << (playerWins ? "player" : "computer") << " never celebrated: " << Animation(winner);
        EXPECT_EQ(winner->currentState, winner->winState.get());
    }
}
