/*
 * Holds the guard and plays out the slide from a guarded blow. SetForce stores the push,
 * ExcuseState spends it frame by frame, and CheckNextState leaves for idle or the counter stance.
 */
#include "fighter/CharacterBlockState.h"

#include "engine/core/Time.h"
#include "fighter/AllStates.h"
#include "fighter/AnimationIndex.h"
#include "fighter/BaseCharacter.h"
#include "fighter/Fight.h"
#include "fighter/NpcControl.h"
#include "fighter/StateSupport.h"
#include "fighter/FighterEffectSpam.h"

namespace fighter {

using namespace states;

void CharacterBlockState::EnterState() {
    StopWalkSound();
    // Entry clears any earlier push, so SetForce has to come after EnterState or its slide is
    // lost.
    hitTime = 0;
    hitSpeed = {};
    mParent->PlayAnimation(AnimationIndex::BLOCK_STANDING, false, true);
}

void CharacterBlockState::SetForce(eng::Vec2 hitForce, float time) {
    hitDirection = AwayFromOpponent(*mParent);
    hitSpeed = {hitForce.x * 0.5f, 0};
    hitTime = time * 0.5f;
    if (mParent->effectSpam) mParent->effectSpam->SpawnSmokeFX();
}

void CharacterBlockState::ReloadState(const ReloadStateParam* /*reloadData*/) {
    mParent->ForceFacingEnemy();
    // Only guards by computer fighters are counted.
    if (dynamic_cast<NpcControl*>(mParent))
        if (FightStats* stats = FightStatsNow()) ++stats->Battle_Enemy_Defend;
}

void CharacterBlockState::ExcuseState() {
    if (hitTime <= 0) return;
    BaseCharacter& f = *mParent;
    const float dt = eng::Time::Delta();
    MoveBy(f, eng::Vec2{hitDirection.x * hitSpeed.x, hitSpeed.y} * dt);
    if (hitSpeed.x > 0) {
        EmptyTrack0(f);
        f.PlayAnimation(AnimationIndex::BLOCK_ON_HIT, false, true);
        // The slide fades in proportion to its speed: at a frame time of 0.02 it loses 10 * 0.02 =
        // 20%, so 4 becomes 3.2.
        hitSpeed = hitSpeed - hitSpeed * (10 * dt);
    } else {
        hitSpeed = {};
    }
    hitTime -= dt;
}

void CharacterBlockState::CheckNextState() {
    BaseCharacter& f = *mParent;
    const Controller& in = *f.inputCtr;
    if (!in.blockHold) f.ChangeState(f.idleState.get());
    else if (in.moveY < 0) f.ChangeState(f.counterState.get());
}

}  // namespace fighter
