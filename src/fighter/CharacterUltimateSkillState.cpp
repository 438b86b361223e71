// The ultimate move: pays the energy, darkens the scene, plays the start animation and spawns
// the move's preparation effects, auras and projectiles on the timetable of its data; the
// spawned objects do the fighting and end the move with the end message of this use.
#include <limits>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/skeleton/GhostTrail.h"
#include "engine/skeleton/Rig.h"
#include "fighter/AllStates.h"
#include "fighter/BaseCharacter.h"
#include "fighter/Fight.h"
#include "fighter/FighterPhysicController.h"
#include "fighter/StateSupport.h"
#include "framework/CorvalisBaseAnimator.h"
#include "framework/SkeletonBoneFollow.h"
#include "framework/Utility.h"
#include "fighter/SkillObject.h"
#include "fighter/FighterEffectSpam.h"

namespace fighter {

namespace {

// What the ultimate asks of the battle: the darkened scene and the player's ultimate count.
void DarkenScene(bool on) {
    // With no fight installed nothing is darkened, so the state also runs for a fighter on its
    // own.
    if (Fight* fight = Fight::Current()) fight->DarkenScene(on);
}

void CountPlayerUltimate() {
    if (FightStats* stats = FightStatsNow()) ++stats->Battle_Ulti_skill;
}

// Destroys what a spawn list still holds. References whose object has already gone are skipped,
// and the cleared list makes a second release do nothing.
void Release(std::vector<eng::Ref<eng::SceneObject>>& list, BaseCharacter& f) {
    if (list.empty()) return;
    if (f.effectSpam) f.effectSpam->DespawnPrefabs(list);
    else
        for (auto& o : list)
            if (o) eng::Destroy(o.Get());
    list.clear();
}

// Undoes a freeze: normal animation speed, ghost trail off, body collider on. Each part is tested
// because a rig may lack it, and a null fighter is accepted since there may be no opponent.
void RestoreRig(BaseCharacter* f) {
    if (!f) return;
    if (framework::CorvalisBaseAnimator* a = f->Animator()) {
        a->SetTimeScale(1);
        if (auto* trail = a->Owner().Get<eng::GhostTrail>()) trail->ghostingEnabled = false;
    }
    if (eng::Collider2D* c = f->bodyCollider.Get(); c && !c->Enabled()) c->SetEnabled(true);
}

}  // namespace

// Keeps a copy of the level's ultimate data, so a change of power level takes effect here only
// after another LoadData. Without current power data the earlier copy stays.
void CharacterUltimateSkillState::LoadData() {
    const CharacterInfo* d = mParent->currentPowerData();
    if (!d) return;
    data = d->ultimateMoveData;
    for (const auto& p : data.projectiles) states::Announce(*mParent, p.prefab);
}

// Energy equal to the cost is enough. The test is not a silent query: a refusal for lack of energy
// also raises the notice on the bar chosen by NoticeOnPlayerBar, while a switched-off state
// refuses without one.
bool CharacterUltimateSkillState::CanEnterState() {
    if (!Playable) return false;
    if (mParent->KI() >= data.kiCost) return true;
    if (Fight* fight = Fight::Current()) fight->NotEnoughKI(NoticeOnPlayerBar());
    return false;
}

// Sets up one use of the move. It subtracts the cost without testing it again, so CanEnterState
// has to come first.
void CharacterUltimateSkillState::EnterState() {
    BaseCharacter& f = *mParent;
    StopWalkSound();
    // A fresh id for each use lets ReloadState drop messages that belong to an earlier one. It is
    // drawn before anything is spawned because the skill objects started in this use carry it.
    mSkillId = eng::Runtime::Current().rng.Range(std::numeric_limits<int32_t>::min(),
                                                 std::numeric_limits<int32_t>::max());
    f.ForceFacingEnemy();
    // An assisting fighter does not pay here.
    if (!f.IsAssist()) f.KI(f.KI() - data.kiCost);
    f.PlayAnimation(data.SkillAnimation, false, true);
    // Taken after the turn towards the enemy; the spawn methods use this direction for the rest of
    // the move.
    const eng::Vec2 d = f.GetSpawnDirection();
    mAtkDirection = {d.x, d.y, 0};
    mRunStateTime = 0;
    mSpawnPrepareFxIndex = mSpawnAuraFxIndex = 0;
    // One flag per projectile, sized anew because the number can differ between power levels.
    mIsSpawnProjectile.assign(data.projectiles.size(), false);
    mHitUltimateSkill = false;
    f.canBeTeleportAtk = data.chargeEnergyTime > 0;

    // A Nova shows its first projectile together with the first preparation effect and starts it
    // later. With the effect at 0.5 and the projectile at 1.2, it appears after 0.5 and its skill
    // starts 0.7 later, at 1.2. The flag is set at once so that ExcuseState does not spawn it a
    // second time.
    if (data.SkillType == UltimateSKillType::Nova && !data.projectiles.empty()) {
        mIsSpawnProjectile[0] = true;
        const float delay = data.prepareFx.empty() ? 0 : data.prepareFx[0].timeCreate;
        const float start = data.projectiles[0].timeCreate - delay;
        BaseCharacter* fighter = &f;
        f.StartRoutine(framework::Utility::CRDelayFunction(delay, [this, fighter, start] {
            // The fighter may have been knocked out of the move during the delay; then nothing is
            // spawned.
            if (fighter->stateID() == StateID::UltimateSkillStateID) SpawnProjectile(0, start);
        }));
    }
    if (OnUltimateUsed) OnUltimateUsed();
    f.SetHigherOrderLayer();
    DarkenScene(true);
    if (f.Owner().CompareTag("PLAYER")) CountPlayerUltimate();
}

// Returns null for an empty prefab name, a fighter without effectSpam or a prefab that cannot be
// created, and callers stop there. Facing comes from mAtkDirection, so EnterState must have run.
eng::Transform* CharacterUltimateSkillState::SpawnRecord(const std::string& prefab, eng::Vec3 position) {
    BaseCharacter& f = *mParent;
    if (prefab.empty() || !f.effectSpam) return nullptr;
    eng::Transform* t = f.effectSpam->SpawnPrefab(prefab);
    if (!t) return nullptr;
    t->SetPosition(position);
    SkillObject::FaceAlong(*t, mAtkDirection);
    return t;
}

void CharacterUltimateSkillState::SpawnEffect(const ParticleEffect& r, std::vector<eng::Ref<eng::SceneObject>>& kept,
                                              bool followBone) {
    BaseCharacter& f = *mParent;
    eng::Transform* t = SpawnRecord(r.prefab, f.CalculatorSpawnPosition(r.offset));
    if (!t) return;
    // Objects that do not remove themselves are listed, which is how Release finds them later.
    if (!r.isAutoDestroy) kept.emplace_back(&t->Object());
    if (followBone)
        if (auto* follow = t->Object().Get<framework::SkeletonBoneFollow>()) follow->Init(&f, f.Animator());
    // Started last, once the object is placed and bound to its bone.
    if (auto* s = t->Object().Get<SkillObject>()) s->StartSkill(&f);
}

void CharacterUltimateSkillState::SpawnProjectile(size_t i, float startDelay) {
    BaseCharacter& f = *mParent;
    if (i >= data.projectiles.size()) return;
    const Projectile& p = data.projectiles[i];
    eng::Vec3 at = f.CalculatorSpawnPosition(p.offset);
    // A trap is placed at the opponent instead of the caster: x is offset along the attack
    // direction and y is the offset's own height. With the opponent at x 4, an offset of 1.5 and
    // direction -1, it lands at 2.5. Without an opponent the caster's position is used.
    if (data.SkillType == UltimateSKillType::Trap)
        if (BaseCharacter* op = f.Opponent()) {
            const eng::Vec3 o = op->GetTransform().Position();
            at = {o.x + p.offset.x * mAtkDirection.x, p.offset.y, o.z + p.offset.z};
        }
    eng::Transform* t = SpawnRecord(p.prefab, at);
    if (!t) return;
    SkillObject* skill = t->Object().Get<SkillObject>();
    // Replaced by each new projectile, even by null when the prefab has no SkillObject; the push
    // in ExcuseState acts on this one.
    mSuperSkill = skill;
    // Kept projectiles share the aura list, so they last until ExitState releases it.
    if (!p.isAutoDestroy) mAuraFxSpawn.emplace_back(&t->Object());
    // The first projectile to appear ends the preparation effects.
    Release(mPrepareFxSpawn, f);
    if (!skill) return;
    if (startDelay <= 0) {
        skill->StartSkill(&f);
        return;
    }
    // The delayed start starts whatever the most recent projectile is by then.
    skill->ForceOwner(&f);
    f.StartRoutine(framework::Utility::CRDelayFunction(startDelay, [this, fighter = &f] {
        // The projectile can be gone, or marked for destruction, before the delay runs out.
        if (SkillObject* s = mSuperSkill.Get(); s && !s->Owner().DestroyRequested()) s->StartSkill(fighter);
    }));
}

// Runs the timetable. Time is advanced at the end and compared with a strict greater-than, so a
// record with timeCreate 0 is not spawned on the first call, when the time is still 0, but on the
// next.
void CharacterUltimateSkillState::ExcuseState() {
    BaseCharacter& f = *mParent;
    // The index counts the records already spawned, which relies on the list being in ascending
    // order of timeCreate. The aura loop below follows the same rule.
    for (size_t i = 0; i < data.prepareFx.size(); ++i)
        if (mRunStateTime > data.prepareFx[i].timeCreate && int32_t(i) >= mSpawnPrepareFxIndex) {
            SpawnEffect(data.prepareFx[i], mPrepareFxSpawn, true);
            ++mSpawnPrepareFxIndex;
        }
    for (size_t i = 0; i < data.auraFx.size(); ++i)
        if (mRunStateTime > data.auraFx[i].timeCreate && int32_t(i) >= mSpawnAuraFxIndex) {
            SpawnEffect(data.auraFx[i], mAuraFxSpawn, false);
            ++mSpawnAuraFxIndex;
        }
    // Projectiles have a flag each, so their order in time is free. The flags were sized on entry
    // while LoadData can replace the data, hence both bounds.
    for (size_t i = 0; i < data.projectiles.size() && i < mIsSpawnProjectile.size(); ++i)
        if (mRunStateTime > data.projectiles[i].timeCreate && !mIsSpawnProjectile[i]) {
            mIsSpawnProjectile[i] = true;
            SpawnProjectile(i, 0);
        }
    // Only after a confirmed hit does a screen tap push the projectile, once for each frame in
    // which the tap is reported.
    if (mHitUltimateSkill && f.inputCtr && f.inputCtr->screenTab)
        if (SkillObject* s = mSuperSkill.Get()) s->OwnerPushSpeed(data.pushSpeed);
    mRunStateTime += eng::Time::Delta();
    f.canBeTeleportAtk = mRunStateTime < data.chargeEnergyTime;
}

void CharacterUltimateSkillState::CheckNextState() {
    // The end time closes a move that has not hit. After a hit it no longer applies, and the state
    // waits for a message through ReloadState.
    if (mHitUltimateSkill || mRunStateTime <= data.endTime) return;
    BaseCharacter& f = *mParent;
    if (f.IsAssistUltimateSkillState()) f.IsAssistUltimateSkillState(false);
    f.ChangeState(f.idleState.get());
    // A sequencer may have frozen the opponent or switched bodies off: both rigs play again.
    RestoreRig(&f);
    RestoreRig(f.Opponent());
}

// Takes the messages of this use's skill objects. A null or foreign parameter fails the cast, and
// another use's id is ignored. Losing outranks the end, and the end outranks the hit.
void CharacterUltimateSkillState::ReloadState(const ReloadStateParam* reloadData) {
    auto* m = dynamic_cast<const SuperSkillReloadParam*>(reloadData);
    if (!m || m->skillId != mSkillId) return;
    BaseCharacter& f = *mParent;
    if (m->isLosehitFight) {
        if (const HitData* lose = f.GetHitData(HitDataIndexName::ULTIMATE_MOVE_LOSE)) {
            // Copied first, so the blow does not depend on the table behind the pointer while
            // OnGetHit runs.
            const HitData hit = *lose;
            f.OnGetHit(hit, {0, 0, 0});
        }
    } else if (m->isEndSkill) {
        f.ChangeState(f.idleState.get());
    } else if (m->isHitSuperSkill) {
        // From here on the end time is suspended and screen taps push the projectile.
        mHitUltimateSkill = true;
    }
}

// Undoes what entry and the timetable set up, however the state is left: kept objects go, the
// projectile is forgotten, the teleport window closes and the scene brightens.
void CharacterUltimateSkillState::ExitState() {
    BaseCharacter& f = *mParent;
    Release(mAuraFxSpawn, f);
    Release(mPrepareFxSpawn, f);
    mSuperSkill.Reset();
    f.canBeTeleportAtk = false;
    if (f.physicHandler) f.physicHandler->ForceUpdateCollision();
    // A dead fighter's collider is left as it is.
    if (!f.isDead())
        if (eng::Collider2D* c = f.bodyCollider.Get(); c && !c->Enabled()) c->SetEnabled(true);
    DarkenScene(false);
}

}  // namespace fighter
