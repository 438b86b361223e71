#include "fighter/PlayerControl.h"

#include "battle/BattleInformation.h"
#include "battle/BattleManager.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Renderer.h"
#include "fighter/AIControl.h"
#include "fighter/AllStates.h"
#include "fighter/NpcControl.h"
#include "framework/CorvalisBaseAnimator.h"

namespace fighter {

// ---- the player's fighter -------------------------------------------------------------------

void PlayerControl::InitFighter(int id, battle::BattleInformation* ourInfo, battle::BattleInformation* enemyInfo,
                                CharacterLevels lvPowerInfo) {
    BaseCharacter::InitFighter(id, ourInfo, enemyInfo, std::move(lvPowerInfo));
    inputCtr = std::make_unique<PlayerInputManager>(this);
}

void PlayerControl::ChangeAnimationController(const std::string& animatorController) {
    BaseCharacter::ChangeAnimationController(animatorController);
    SetHigherOrderLayer();
}

void PlayerControl::OnWin() {
    BaseCharacter::OnWin();
    ChangeState(winState.get());
}

void PlayerControl::OnDead() {
    if (_isDead) return;
    ChangeState(deadState.get());
    if (!BattleInfo || BattleInfo->AliveCount() <= 1) {
        if (auto* bm = battle::BattleManager::I()) bm->BattleEnd(false);
        if (BaseCharacter* op = Opponent()) op->OnWin();
        BaseCharacter::OnDead();
    } else {
        BaseCharacter::OnDead();
        if (BaseCharacter* op = Opponent()) op->ChangeState(op->idleState.get());
        BattleInfo->SwitchCharacter(1, false);
    }
}

// ---- the computer's fighter -----------------------------------------------------------------

void NpcControl::InitFighter(int id, battle::BattleInformation* ourInfo, battle::BattleInformation* enemyInfo,
                             CharacterLevels lvPowerInfo) {
    aiControl = Owner().Get<AIControl>();
    if (aiControl) aiControl->InitData();
    BaseCharacter::InitFighter(id, ourInfo, enemyInfo, std::move(lvPowerInfo));
    inputCtr = std::make_unique<Controller>();
}

void NpcControl::MakeFSM() {
    CreateStates();
    LoadLevelPower();
    mStartState = std::make_unique<NullState>();
    currentState = mStartState.get();
}

void NpcControl::ChangeAnimationController(const std::string& animatorController) {
    BaseCharacter::ChangeAnimationController(animatorController);
    auto* a = animator.Get();
    if (!a) return;
    eng::SceneObject& rig = a->Owner();
    rig.SetActive(false);
    for (eng::Renderer* r : rig.GetAllInChildren<eng::Renderer>(true)) r->sortingOrder -= 100;
    rig.SetActive(true);
}

void NpcControl::OnWin() {
    BaseCharacter::OnWin();
    ChangeState(winState.get());
}

void NpcControl::OnDead() {
    if (_isDead) return;
    ChangeState(deadState.get());
    if (!BattleInfo || BattleInfo->AliveCount() <= 1) {
        if (BaseCharacter* op = Opponent()) op->OnWin();
        if (auto* bm = battle::BattleManager::I()) bm->BattleEnd(true);
        BaseCharacter::OnDead();
    } else {
        BaseCharacter::OnDead();
        if (BaseCharacter* op = Opponent()) op->ChangeState(op->idleState.get());
        BattleInfo->SwitchCharacter(1, false);
    }
}

}  // namespace fighter
