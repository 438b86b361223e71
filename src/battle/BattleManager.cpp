#include "battle/BattleManager.h"

#include "core/ConfigDataManager.h"
#include "core/ConfigFighter.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GlobalInfo.h"
#include "engine/core/App.h"
#include "engine/core/Runtime.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera2D.h"
#include "fighter/AnimationIndex.h"
#include "fighter/BaseCharacter.h"

namespace battle {

void BattleManager::OnAwake() {
    ManualSingletonMono<BattleManager>::OnAwake();
    ShowMenuCamera(false);
}

void BattleManager::OnDisable() { ShowMenuCamera(true); }

void BattleManager::OnDestroyed() { ManualSingletonMono<BattleManager>::OnDestroyed(); }

void BattleManager::ShowMenuCamera(bool show) {
    // Only an existing game manager: a fight loaded on its own makes none.
    core::GameManager* game =
        core::GameManager::IsInstanceValid() ? core::GameManager::I() : eng::FindFirstActive<core::GameManager>();
    if (!game) return;
    if (eng::Camera2D* camera = game->UICamera.Get()) camera->Owner().SetActive(show);
}

void BattleManager::BattleEnd(bool isWin) {
    if (isWin) {
        ++mDefeatCount;
        core::GameData::I().WinBattle();
    } else {
        core::GameData::I().LoseBattle();
    }
    eng::App::SetTargetFrameRate(core::GlobalInfo::MaxFPS_Menu);
}

bool BattleManager::LatchFightEnd() {
    if (mFightEnded) return false;
    mFightEnded = true;
    return true;
}

bool BattleManager::CheckEndSurvivalMode() const {
    const core::ConfigFighter* table = core::ConfigDataManager::configFighter();
    const int records = table ? int(table->records.size()) : 0;
    return records - int(EnemyPool.size()) > 3;
}

void BattleManager::ShowNewEnemy() {
    ++mDefeatCount;
    if (eventShowNewEnemy) eventShowNewEnemy();
}

eng::Routine BattleManager::PlayAnimVictory(fighter::BaseCharacter* f) {
    eng::Ref<fighter::BaseCharacter> fighter(f);
    if (auto* p = fighter.Get()) p->PlayAnimation(fighter::AnimationIndex::IDLE, true, false);
    co_await eng::WaitSeconds{3};
    if (auto* p = fighter.Get()) {
        const auto& v = fighter::AnimationIndex::VICTORY;
        p->PlayAnimation(v[size_t(eng::Runtime::Current().rng.Range(0, int(v.size())))], true, false);
    }
    co_await eng::WaitSeconds{4.665};
    if (auto* p = fighter.Get()) p->PlayAnimation(fighter::AnimationIndex::IDLE, true, false);
    co_await eng::NextFrame{};
}

}  // namespace battle
