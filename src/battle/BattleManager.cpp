#include "battle/BattleManager.h"

#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GlobalInfo.h"
#include "engine/core/App.h"
#include "engine/render/Camera2D.h"

namespace battle {

void BattleManager::OnAwake() {
    ManualSingletonMono<BattleManager>::OnAwake();
    ShowMenuCamera(false);
}

void BattleManager::OnDisable() { ShowMenuCamera(true); }

void BattleManager::OnDestroyed() { ManualSingletonMono<BattleManager>::OnDestroyed(); }

void BattleManager::ShowMenuCamera(bool show) {
    if (!core::GameManager::IsInstanceValid()) return;
    if (eng::Camera2D* camera = core::GameManager::I()->UICamera.Get()) camera->Owner().SetActive(show);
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

}  // namespace battle
