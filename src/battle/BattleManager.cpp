#include "battle/BattleManager.h"

#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GlobalInfo.h"
#include "engine/core/App.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera2D.h"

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

}  // namespace battle
