// The charge, ki-shot and super states: energy into power.
#include "battle/BattleCamera.h"
#include "battle/BattleInformation.h"
#include "battle/BattleManager.h"
#include "core/Enums.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "fighter/AllStates.h"
#include "fighter/AnimationIndex.h"
#include "fighter/BaseCharacter.h"
#include "fighter/FighterPhysicController.h"
#include "skills/BaseSkill.h"
#include "skills/FighterEffectSpam.h"
#include "skills/GhostEffectSkeleton.h"

namespace fighter {

namespace {

const eng::Color kWhite = eng::Color::White();

void Shake() { battle::BattleCamera::I()->Shake(0.7f, 0.3f); }

// A fighter without a physics handler counts as off the ground.
bool Grounded(const BaseCharacter& f) { return f.physicHandler && f.physicHandler->IsGrounded(); }

eng::Vec3 Flat(eng::Vec2 v) { return {v.x, v.y, 0}; }

// Spawns a record's template at the fighter's spawn point facing dir; null for no template.
skills::BaseSkill* SpawnAt(BaseCharacter& f, const std::string& prefab, eng::Vec3 offset, eng::Vec3 dir,
                           eng::Transform** out = nullptr) {
    // Leaves early without writing to out, so the caller's pointer keeps its former value in this
    // case.
    if (prefab.empty() || !f.effectSpam) return nullptr;
    eng::Transform* t = f.effectSpam->SpawnPrefab(prefab);
    if (out) *out = t;
    if (!t) return nullptr;
    t->SetPosition(f.CalculatorSpawnPosition(offset));
    skills::BaseSkill::FaceAlong(*t, dir);
    // Null when the template carries no BaseSkill, even though the object now exists; out still
    // gives the caller its transform.
    return t->Object().Get<skills::BaseSkill>();
}

}  // namespace

// ---- charge -----------------------------------------------------------------------------------

void CharacterChargeEnergyState::EnterState() {
    // Entering with full energy below the top level spends energy on a transformation, and at the
    // top level it only idles. With less than full energy it starts the ordinary wait before
    // charging. Filling up during a charge does not transform; that takes a new entry into this
    // state.
    BaseCharacter& f = *_parent;
    StopWalkSound();
    isMaxKi = false;
    if (f.IsMaxKi()) {
        if (f.isMaxPowerLevel()) {
            isMaxKi = true;
            f.PlayAnimation(AnimationIndex::IDLE, true, false);
            return;
        }
        f.KI(f.KI() - 100);
        f.PowerUpLevel();
        // Fetched after PowerUpLevel, so the aura colour and tranformTime follow the level the
        // fighter has now.
        const CharacterInfo* d = f.currentPowerData();
        if (f.effectSpam) f.effectSpam->ShowAuraTranform(true, d ? d->kiColor : kWhite);
        f.PlayAnimation(AnimationIndex::TRANSFORM, false, true);
        f.PlaySound(core::SoundIndex::TRANSFORM);
        if (f.effectSpam) f.effectSpam->ActiveSuperAuraFX();
        waitTime = d ? d->chargeEnergyData.tranformTime : 0;
    } else {
        const CharacterInfo* d = f.currentPowerData();
        waitTime = d ? d->chargeEnergyData.waitTime : 0;
    }
    isActiveCharge = false;
}

// Runs one of three phases per frame: waiting, charging, or full. isMaxKi is tested first and so
// overrides isActiveCharge.
void CharacterChargeEnergyState::ExcuseState() {
    BaseCharacter& f = *_parent;
    const CharacterInfo* d = f.currentPowerData();
    const float dt = eng::Time::Delta();
    if (isMaxKi) {
        if (f.BattleInfo && f.BattleInfo->UpdateKI) f.BattleInfo->UpdateKI(f.KI(), f.maxKI());
        waitTime -= dt;
    } else if (isActiveCharge) {
        if (f.KI() < f.maxKI()) {
            // Reaching the maximum does not end the phase in the same frame: 98 of 100 with a gain
            // of 3 stops at 100, and the next frame takes the branch below, which drops the aura.
            f.KI(f.KI() + dt * (d ? d->chargeEnergyData.recoverySpd : 0));  // clamped at the maximum
        } else {
            isMaxKi = true;
            if (f.effectSpam) f.effectSpam->ShowAura(false, true, kWhite, kWhite);
            f.PlayAnimation(AnimationIndex::IDLE, true, false);
        }
    } else {
        // Tested before the subtraction and strictly below zero: a wait of 0.5 with 0.25 s frames
        // goes 0.25, 0, -0.25, and charging starts on the fourth frame.
        if (waitTime < 0) {
            isActiveCharge = true;
            Shake();
            if (f.effectSpam) {
                f.effectSpam->ShowAuraTranform(false, kWhite);
                f.effectSpam->ShowAura(true, Grounded(f), d ? d->kiColor : kWhite, d ? d->kiColor2 : kWhite);
            }
        }
        waitTime -= dt;
    }
    f.UpdateFacingEnemy();
}

void CharacterChargeEnergyState::CheckNextState() {
    BaseCharacter& f = *_parent;
    const Controller& in = *f.inputCtr;
    battle::BattleInformation* side = f.BattleInfo;
    // Inputs are ranked: ultimate, super, holding the charge, then release. A refused ultimate
    // still returns here, so holding ki or ultimate blocks the choices below, including the return
    // to idle.
    if (in.ki || in.ultimate) {
        if (f.ultimateSkillState->CanEnterState()) {
            f.ChangeState(f.ultimateSkillState.get());
            if (side) side->AssistPerson();
        }
        return;
    }
    if (in.attack) {
        // Unlike the ultimate, the super is entered without asking CanEnterState.
        f.ChangeState(f.superSkillState.get());
        return;
    }
    if (in.charge) {
        if ((in.teleport || in.assist_ultimate) && side) side->RequestAssist();
        return;
    }
    // Releasing the button during the wait does not cancel it; the fighter is held until waitTime
    // has run out. While charging, waitTime is already negative, so release ends the state at
    // once.
    if (waitTime <= 0) f.ChangeState(f.idleState.get());
}

void CharacterChargeEnergyState::ExitState() {
    // Switches both auras off whatever the phase, since the state can be left in the middle of a
    // transformation or a charge.
    BaseCharacter& f = *_parent;
    if (!f.effectSpam) return;
    f.effectSpam->ShowAuraTranform(false, kWhite);
    f.effectSpam->ShowAura(false, true, kWhite, kWhite);
}

// ---- ki shot ----------------------------------------------------------------------------------

void CharacterNormalSkillState::EnterState() {
    BaseCharacter& f = *_parent;
    StopWalkSound();
    // Paid without a test here; CanEnterState must have passed first.
    f.KI(f.KI() - data.kiCost);
    f.ForceFacingEnemy();
    _runStateTime = 0;
    isSpawnParticle = isSpawnProjectile = false;
    // A report left over from an earlier shot would end this one immediately when bulletReturnBack
    // is set.
    f.IsTakeShield(false);
    f.SetHigherOrderLayer();
    if (f.Owner().CompareTag("PLAYER"))
        if (auto* bm = battle::BattleManager::I()) ++bm->Battle_Shot_skill;
}

void CharacterNormalSkillState::ExcuseState() {
    BaseCharacter& f = *_parent;
    // Time advances before the comparisons, so a timeCreate of 0 spawns in the first frame that
    // has any duration.
    _runStateTime += eng::Time::Delta();
    const eng::Vec3 dir = Flat(f.GetSpawnDirection());
    if (!isSpawnParticle && _runStateTime > data.particleFx.timeCreate) {
        isSpawnParticle = true;
        if (skills::BaseSkill* s = SpawnAt(f, data.particleFx.prefab, data.particleFx.offset, dir)) s->StartSkill(&f);
    }
    if (!isSpawnProjectile && _runStateTime > data.projectile.timeCreate) {
        isSpawnProjectile = true;
        if (skills::BaseSkill* s = SpawnAt(f, data.projectile.prefab, data.projectile.offset, dir)) s->StartSkill(&f);
    }
}

void CharacterNormalSkillState::CheckNextState() {
    BaseCharacter& f = *_parent;
    // A shot that reports back ends the state, and endTime ends it at the latest.
    if ((data.bulletReturnBack && f.IsTakeShield()) || _runStateTime > data.endTime) f.ChangeState(f.idleState.get());
}

// ---- super ------------------------------------------------------------------------------------

void CharacterSuperSkillState::EnterState() {
    BaseCharacter& f = *_parent;
    StopWalkSound();
    _runStateTime = 0;
    // The aim is taken once on entry, so every projectile of this attack flies the same way even
    // if the opponent moves. The ki shot reads its direction anew each frame.
    atkDirection = Flat(f.GetSpawnDirection());
    f.PlayAnimation(AnimationIndex::SUPER_ATK_DASH, false, true);
    if (auto* g = f.ghostEffect.Get())
        if (const CharacterInfo* d = f.currentPowerData()) g->RunGhostFx(d->ghostColor);
    // One flag per projectile, all reset, so that a repeated super fires its whole list again.
    isSpawnProjectile.assign(data.Projectiles.size(), false);
    f.SetHigherOrderLayer();
    Shake();
}

void CharacterSuperSkillState::SpawnProjectile(size_t i, float startDelay) {
    BaseCharacter& f = *_parent;
    const Projectile& p = data.Projectiles[i];
    skills::BaseSkill* s = SpawnAt(f, p.prefab, p.offset, atkDirection);
    // Each spawn replaces the reference, even with null, so ExitState can remove only the latest
    // object; earlier ones are left to end by themselves.
    mSuperSkill = s;
    if (!s) return;
    if (startDelay <= 0) {
        f.PlaySound(core::SoundIndex::FINAL_SKILL_LAUNCH);
        s->StartSkill(&f);
        s->SetHitDataIndex(HitDataIndexName::SUPER_ATK_PUSH, HitDataIndexName::SUPER_ATK_2);
    } else {
        skills::BaseSkill::StartSkillDelayed(s, &f, startDelay);
    }
}

void CharacterSuperSkillState::ExcuseState() {
    // The second bound matters if LoadData swaps in a longer list while the state runs: the flags
    // keep the size they got on entry.
    for (size_t i = 0; i < data.Projectiles.size() && i < isSpawnProjectile.size(); ++i) {
        if (!isSpawnProjectile[i] && _runStateTime > data.Projectiles[i].timeCreate) {
            isSpawnProjectile[i] = true;
            SpawnProjectile(i, 0);
        }
    }
    // Advanced after the loop, so the first call compares against 0 and a timeCreate of 0 spawns
    // on the second call.
    _runStateTime += eng::Time::Delta();
}

void CharacterSuperSkillState::CheckNextState() {
    if (_runStateTime > data.EndTime) _parent->ChangeState(_parent->idleState.get());
}

void CharacterSuperSkillState::ReloadState(const ReloadStateParam* reloadData) {
    // The cast gives null for a null message or one of another kind, and both are ignored. Only
    // isEndSkill cuts the attack short before EndTime.
    auto* m = dynamic_cast<const SuperSkillReloadParam*>(reloadData);
    if (m && m->isEndSkill) _parent->ChangeState(_parent->idleState.get());
}

void CharacterSuperSkillState::ExitState() {
    BaseCharacter& f = *_parent;
    if (auto* g = f.ghostEffect.Get()) g->StopGhostFx();
    if (skills::BaseSkill* s = mSuperSkill.Get())
        if (f.effectSpam) f.effectSpam->DespawnPrefab(&s->Owner());
    // Dropped so that a later exit cannot despawn the same object again.
    mSuperSkill.Reset();
}

}  // namespace fighter
