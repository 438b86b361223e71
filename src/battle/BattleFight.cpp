/*
 * Carries the fighters' calls to the battle's manager, screen and camera, so that fighter code
 * needs to know only the Fight interface. The adapter keeps no state: each call looks up the
 * singleton it needs, and most calls have a fallback for when it is absent. InstallFight makes the
 * adapter current when the battle camera awakes. BindSide covers the other route, filling one
 * side's callbacks so that its health, KI, roster and assist changes reach the left or right half
 * of the screen.
 */
#include "battle/BattleFight.h"

#include "battle/BattleCamera.h"
#include "battle/BattleManager.h"
#include "battle/BattleMenu.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera2D.h"
#include "fighter/BaseCharacter.h"
#include "fighter/BattleInformation.h"
#include "fighter/Fight.h"

namespace battle {

namespace {

class BattleFight final : public fighter::Fight {
public:
    bool IsFightOver() const override {
        const BattleManager* bm = BattleManager::I();
        return bm && bm->IsFightEnded();
    }
    float DamageModifier() const override {
        const BattleManager* bm = BattleManager::I();
        return bm ? bm->GlobalDamageModifier : 1;
    }
    void ClearFightOver() override {
        if (auto* bm = BattleManager::I()) bm->ClearFightEnd();
    }
    // Without a manager the answer is true, though IsFightOver then says false.
    bool LatchFightEnd() override {
        auto* bm = BattleManager::I();
        return !bm || bm->LatchFightEnd();
    }
    void EndFight(bool playerWon) override {
        if (auto* bm = BattleManager::I()) bm->BattleEnd(playerWon);
        if (auto* menu = BattleMenu::I()) menu->ActEndFight(playerWon);
    }
    // False means nobody follows, either because there is no manager or because
    // CheckEndSurvivalMode says the run is over. Only otherwise is the new enemy shown.
    bool BringNextSurvivalOpponent() override {
        auto* bm = BattleManager::I();
        if (!bm || bm->CheckEndSurvivalMode()) return false;
        bm->ShowNewEnemy();
        return true;
    }
    void StartVictoryPose(fighter::BaseCharacter& winner) override {
        // The routine is started on the manager, not on the winner.
        if (auto* bm = BattleManager::I()) bm->StartRoutine(bm->PlayAnimVictory(&winner));
    }
    fighter::BaseCharacter* PlayerFighter() const override {
        const BattleManager* bm = BattleManager::I();
        return bm ? bm->PlayerInfo.CurrentCharacter() : nullptr;
    }
    fighter::FightStats* Stats() override { return BattleManager::I(); }

    void CountHit(bool playerStruck) override {
        if (auto* menu = BattleMenu::I()) menu->OnHitCount(playerStruck);
    }
    void NotEnoughKI(bool playerBar) override { BattleMenu::RaiseNotEnoughKI(playerBar); }
    void PlusKI(bool leftBar) override {
        // The event may have no listener, so it is tested before the call.
        if (auto* menu = BattleMenu::I(); menu && menu->eventPlusKI) menu->eventPlusKI(leftBar);
    }

    // ShakeCamera and CriticalHitEffect use the camera without a check, so callers ask this first.
    bool HasCamera() const override { return BattleCamera::IsInstanceValid(); }
    void ShakeCamera(float amplitude, float duration) override { BattleCamera::I()->Shake(amplitude, duration); }
    void CriticalHitEffect() override {
        BattleCamera* cam = BattleCamera::I();
        // Slow motion comes first because BlackEffect scales its fades by the time scale it finds,
        // here 0.2.
        cam->StartSlowMotionFX(1, true);
        cam->BlackEffect(0.5f, 1, 0.3f);
    }
    void DarkenScene(bool on) override {
        if (!BattleCamera::IsInstanceValid()) return;
        if (on) BattleCamera::I()->StartBlackFX(220.0f / 255.0f, 0.3f);
        else BattleCamera::I()->EndBlackFX(0.3f);
    }
    // Turns the camera's offsets into world x: at x 30 with a reach of 92, the edges are -62 and
    // 122. On false, left and right are left untouched.
    bool ViewEdges(float& left, float& right) const override {
        if (!BattleCamera::IsInstanceValid()) return false;
        BattleCamera* cam = BattleCamera::I();
        eng::Camera2D* main = cam->MainCamera();
        if (!main) return false;
        const float x = main->GetTransform().Position().x;
        left = x + cam->GetLeft();
        right = x + cam->GetRight();
        return true;
    }
    float CameraRatio() const override {
        return BattleCamera::IsInstanceValid() ? BattleCamera::I()->CurrentCameraRatio() : 0;
    }
};

}  // namespace

void InstallFight() {
    // The static object outlives every battle scene, so the installed pointer stays valid between
    // battles. A different Fight that is current gets replaced.
    static BattleFight fight;
    if (fighter::Fight::Current() != &fight) fighter::Fight::Install(&fight);
}

// Without a screen the side keeps the callbacks it had.
void BindSide(fighter::BattleInformation& side, bool left) {
    BattleMenu* found = BattleMenu::I();
    if (!found) {
        eng::Log::Warn("[BattleInformation] No battle screen to bind the {} side to", left ? "left" : "right");
        return;
    }
    // The screen can go before the side does (the battle scene unloads): every callback checks.
    eng::Ref<BattleMenu> menu(found);
    side.UpdateHP = [menu, left](float amount) {
        if (BattleMenu* m = menu.Get()) left ? m->SetHPP1(amount) : m->SetHPP2(amount);
    };
    side.UpdateKI = [menu, left](float ki, float maxki) {
        if (BattleMenu* m = menu.Get()) left ? m->SetKIP1(ki, maxki) : m->SetKIP2(ki, maxki);
    };
    side.UpdateCharacterUI = [menu, left](const fighter::BattleInformation::Roster& roster, int index) {
        if (BattleMenu* m = menu.Get()) left ? m->ChangeCharacterP1(roster, index) : m->ChangeCharacterP2(roster, index);
    };
    side.NotifyAssist = [menu, left](int id) {
        if (BattleMenu* m = menu.Get()) left ? m->NotifyAssistP1(id) : m->NotifyAssistP2(id);
    };
    side.IsAssistReady = [menu, left] {
        BattleMenu* m = menu.Get();
        // A screen that is gone reads as an assist that is not ready.
        return m && (left ? m->IsAssistReadyP1() : m->IsAssistReadyP2());
    };
}

}  // namespace battle
