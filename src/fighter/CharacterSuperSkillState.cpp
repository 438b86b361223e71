/*
 * Plays the super attack from dash to idle. EnterState fixes the aim and clears the spawn flags,
 * ExcuseState works through the projectile list by time, and ExitState stops the trail and removes
 * the last object. The state ends through CheckNextState when time is up, or through ReloadState
 * when an end message arrives.
 */
#include "fighter/CharacterSuperSkillState.h"

#include "core/Enums.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "fighter/AllStates.h"
#include "fighter/AnimationIndex.h"
#include "fighter/BaseCharacter.h"
#include "fighter/StateSupport.h"
#include "fighter/SkillObject.h"
#include "fighter/FighterEffectSpam.h"
#include "fighter/GhostEffectSkeleton.h"

namespace fighter {

using namespace states;

void CharacterSuperSkillState::LoadData() {
    const CharacterInfo* d = mParent->currentPowerData();
    if (!d) return;
    data = d->superMoveData;
    for (const auto& p : data.Projectiles) Announce(*mParent, p.prefab);
}

void CharacterSuperSkillState::EnterState() {
    BaseCharacter& f = *mParent;
    StopWalkSound();
    _runStateTime = 0;
    atkDirection = Flat(f.GetSpawnDirection());
    f.PlayAnimation(AnimationIndex::SUPER_ATK_DASH, false, true);
    // Without level data there is no colour for the trail, so it is left out while the attack goes
    // on.
    if (auto* g = f.ghostEffect.Get())
        if (const CharacterInfo* d = f.currentPowerData()) g->RunGhostFx(d->ghostColor);
    isSpawnProjectile.assign(data.Projectiles.size(), false);
    f.SetHigherOrderLayer();
    Shake();
}

void CharacterSuperSkillState::SpawnProjectile(size_t i, float startDelay) {
    BaseCharacter& f = *mParent;
    const Projectile& p = data.Projectiles[i];
    SkillObject* s = SpawnAt(f, p.prefab, p.offset, atkDirection);
    // Holds just the newest object; a spawn that fails clears it.
    mSuperSkill = s;
    if (!s) return;
    // ExcuseState always passes 0, so its projectiles start at once with the launch sound and the
    // two super hit entries.
    if (startDelay <= 0) {
        f.PlaySound(core::SoundIndex::FINAL_SKILL_LAUNCH);
        s->StartSkill(&f);
        s->SetHitDataIndex(HitDataIndexName::SUPER_ATK_PUSH, HitDataIndexName::SUPER_ATK_2);
    } else {
        SkillObject::StartSkillDelayed(s, &f, startDelay);
    }
}

void CharacterSuperSkillState::ExcuseState() {
    for (size_t i = 0; i < data.Projectiles.size() && i < isSpawnProjectile.size(); ++i) {
        if (!isSpawnProjectile[i] && _runStateTime > data.Projectiles[i].timeCreate) {
            isSpawnProjectile[i] = true;
            SpawnProjectile(i, 0);
        }
    }
    // Counting after the checks means a projectile timed at 0 appears on the second call, not the
    // first.
    _runStateTime += eng::Time::Delta();
}

void CharacterSuperSkillState::CheckNextState() {
    // Strictly greater, so the state lasts at least EndTime unless a message ends it.
    if (_runStateTime > data.EndTime) mParent->ChangeState(mParent->idleState.get());
}

void CharacterSuperSkillState::ReloadState(const ReloadStateParam* reloadData) {
    auto* m = dynamic_cast<const SuperSkillReloadParam*>(reloadData);
    if (m && m->isEndSkill) mParent->ChangeState(mParent->idleState.get());
}

void CharacterSuperSkillState::ExitState() {
    BaseCharacter& f = *mParent;
    if (auto* g = f.ghostEffect.Get()) g->StopGhostFx();
    // Nothing to remove if the last spawn gave no object.
    if (SkillObject* s = mSuperSkill.Get())
        if (f.effectSpam) f.effectSpam->DespawnPrefab(&s->Owner());
    mSuperSkill.Reset();
}

}  // namespace fighter
