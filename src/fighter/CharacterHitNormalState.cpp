#include "fighter/CharacterHitNormalState.h"

#include "engine/core/Time.h"
#include "fighter/AllStates.h"
#include "fighter/AnimationIndex.h"
#include "fighter/BaseCharacter.h"
#include "fighter/StateSupport.h"

namespace fighter {

using namespace states;

void CharacterHitNormalState::Begin() {
    BaseCharacter& f = *_parent;
    f.ForceFacingEnemy();
    if (hitData.index == HitDataIndexName::ULTIMATE_MOVE_2) {
        std::string name(AnimationIndex::STUN);
        if (BaseCharacter* op = f.Opponent())
            if (const CharacterInfo* od = op->currentPowerData(); od && od->hitDataList.size() > 13)
                if (!od->hitDataList[13].ChangeAnimStun.empty()) name = od->hitDataList[13].ChangeAnimStun;
        f.PlayAnimation(name, true, false);
    } else {
        EmptyTrack0(f);
        f.PlayAnimation(Pick(AnimationIndex::HIT_NORMAL_0), false, true);
    }
    hitDirection = AwayFromOpponent(f);
    _runStateTime = 0;
    _hitSpeed = hitData.pushVector;
    MoveBy(f, eng::Vec2{hitDirection.x * hitData.pushVector.x, hitData.pushVector.y} * eng::Time::Delta());
}

void CharacterHitNormalState::EnterState() {
    StopWalkSound();
    GhostOrder(*_parent, 0);
    Begin();
}

void CharacterHitNormalState::ReloadState(const ReloadStateParam* /*reloadData*/) {
    if (_parent->isDead()) return;
    Begin();
}

void CharacterHitNormalState::ExcuseState() {
    const float dt = eng::Time::Delta();
    if (_runStateTime < hitData.moveTime) {
        MoveBy(*_parent, eng::Vec2{hitDirection.x * _hitSpeed.x, _hitSpeed.y} * dt);
        if (_hitSpeed.x > 0) _hitSpeed = _hitSpeed - _hitSpeed * (hitData.friction * dt);
        else _hitSpeed = {};
    }
    _runStateTime += dt;
}

void CharacterHitNormalState::CheckNextState() {
    BaseCharacter& f = *_parent;
    if (f.isDead()) f.ChangeState(f.deadState.get());
    else if (_runStateTime > hitData.stunTime) f.ChangeState(f.idleState.get());
}

void CharacterHitNormalState::ExitState() { GhostOrder(*_parent, 2); }

}  // namespace fighter
