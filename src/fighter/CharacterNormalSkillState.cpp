/*
 * Runs the ki shot from payment to its end. CanEnterState has to be asked before ChangeState,
 * because EnterState subtracts the cost without testing it. ExcuseState then releases the particle
 * and the projectile on their own timers, and CheckNextState returns the fighter to idle.
 */
#include "fighter/CharacterNormalSkillState.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "fighter/AllStates.h"
#include "fighter/BaseCharacter.h"
#include "fighter/Fight.h"
#include "fighter/StateSupport.h"
#include "fighter/SkillObject.h"

namespace fighter {

using namespace states;

void CharacterNormalSkillState::LoadData() {
    const CharacterInfo* d = mParent->currentPowerData();
    if (!d) return;
    data = d->normalMoveData;
    Announce(*mParent, data.projectile.prefab);
    Announce(*mParent, data.particleFx.prefab);
}

// Having exactly the cost is enough: 30 energy for a cost of 30 enters and leaves 0. A refusal
// raises the notice, so ask only when the player or computer really wants the shot.
bool CharacterNormalSkillState::CanEnterState() {
    if (mParent->KI() >= data.kiCost) return true;
    if (Fight* fight = Fight::Current()) fight->NotEnoughKI(NoticeOnPlayerBar());
    return false;
}

void CharacterNormalSkillState::EnterState() {
    BaseCharacter& f = *mParent;
    StopWalkSound();
    f.KI(f.KI() - data.kiCost);
    f.ForceFacingEnemy();
    _runStateTime = 0;
    isSpawnParticle = isSpawnProjectile = false;
    // Clears any earlier report, which would otherwise end a bulletReturnBack shot at once.
    f.IsTakeShield(false);
    f.SetHigherOrderLayer();
    if (f.Owner().CompareTag("PLAYER"))
        if (FightStats* stats = FightStatsNow()) ++stats->Battle_Shot_skill;
}

void CharacterNormalSkillState::ExcuseState() {
    BaseCharacter& f = *mParent;
    _runStateTime += eng::Time::Delta();
    const eng::Vec3 dir = Flat(f.GetSpawnDirection());
    if (!isSpawnParticle && _runStateTime > data.particleFx.timeCreate) {
        // Set before spawning, so a template that yields nothing is not tried again every frame.
        isSpawnParticle = true;
        if (SkillObject* s = SpawnAt(f, data.particleFx.prefab, data.particleFx.offset, dir)) s->StartSkill(&f);
    }
    if (!isSpawnProjectile && _runStateTime > data.projectile.timeCreate) {
        isSpawnProjectile = true;
        if (SkillObject* s = SpawnAt(f, data.projectile.prefab, data.projectile.offset, dir)) s->StartSkill(&f);
    }
}

void CharacterNormalSkillState::CheckNextState() {
    BaseCharacter& f = *mParent;
    // A shot that reports back ends the state, and endTime ends it at the latest.
    if ((data.bulletReturnBack && f.IsTakeShield()) || _runStateTime > data.endTime) f.ChangeState(f.idleState.get());
}

}  // namespace fighter
