#include "fighter/CharacterAtkComboState.h"

#include "engine/core/Time.h"
#include "fighter/AllStates.h"
#include "fighter/AnimationIndex.h"
#include "fighter/BaseCharacter.h"
#include "fighter/Fight.h"
#include "fighter/PlayerControl.h"
#include "fighter/StateSupport.h"

namespace fighter {

using namespace states;

void CharacterAtkComboState::LoadData() {
    const CharacterInfo* d = _parent->currentPowerData();
    if (d && size_t(mStep) < d->atkData.size()) data = d->atkData[size_t(mStep)];
    if (d)
        for (const HitData& h : d->hitDataList) Announce(*_parent, h.hitFx);
}

void CharacterAtkComboState::EnterState() {
    BaseCharacter& f = *_parent;
    StopWalkSound();
    _runStateTime = 0;
    _atkSpeed = Grounded(f) ? data.spdMax : 0;
    _atkDirection = f.GetAtkDirection();
    _nextState = nullptr;
    _isHitOP = _isHitBlock = false;
    uint32_t anim = 0;
    switch (mStep) {
        case 1: anim = AnimationIndex::ATK_COMBO_KICK[0]; break;
        case 3: anim = AnimationIndex::ATK_COMBO_FINAL[0]; break;
        default: anim = Pick(AnimationIndex::ATK_COMBO_PUNCH); break;
    }
    f.PlayAnimation(anim, false, true);
    f.UpdateFacingEnemy();
    f.PlaySound(data.atkSound);
    f.SetHigherOrderLayer();
    if (dynamic_cast<PlayerControl*>(&f))
        if (FightStats* stats = FightStatsNow()) ++stats->Battle_Combo[size_t(mStep)];
}

void CharacterAtkComboState::ExcuseState() {
    BaseCharacter& f = *_parent;
    const float dt = eng::Time::Delta();
    if (!_isHitOP && !_isHitBlock && _runStateTime < data.moveTime) {
        MoveBy(f, {_atkDirection.x * _atkSpeed * dt * 0.4f, 0});
        if (_atkSpeed > 0) _atkSpeed -= data.friction * dt;
        else _atkSpeed = 0;
    } else {
        StopGhost(f);
    }
    _runStateTime += dt;
}

void CharacterAtkComboState::CheckNextState() {
    BaseCharacter& f = *_parent;
    const Controller& in = *f.inputCtr;
    if (_nextState || _runStateTime > data.endTime) {
        if (_nextState) {
            if (f.AnimatorNormalizedTime() >= 1) f.ChangeState(_nextState);
        } else if (in.moveX != 0 || in.moveY != 0) {
            f.ChangeState(f.moveState.get());
        } else {
            f.ChangeState(f.idleState.get());
        }
        return;
    }
    if (_runStateTime <= data.changeTime) return;
    if (mStep < 3) {
        if (in.attack) _nextState = f.atkComboState[size_t(mStep + 1)].get();
    } else if (in.blockHold) {
        _nextState = f.blockState.get();
    } else if (in.charge && Grounded(f)) {
        _nextState = f.chargeEnergyState.get();
    } else if (in.ki && f.normalSkillState->CanEnterState()) {
        _nextState = f.normalSkillState.get();
    }
}

void CharacterAtkComboState::ReloadState(const ReloadStateParam* reloadData) {
    const auto* p = dynamic_cast<const AtkReloadParam*>(reloadData);
    if (!p) return;
    _isHitOP = p->isHitOP;
    _isHitBlock = p->isHitBlock;
    _nextState = nullptr;
}

void CharacterAtkComboState::ExitState() {
    BaseCharacter& f = *_parent;
    if (_isHitOP && f.KI() < f.maxKI()) f.RecoveryKI();
    StopGhost(f);
}

}  // namespace fighter
