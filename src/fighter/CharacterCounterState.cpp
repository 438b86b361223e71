/*
 * Holds a fighter in a waiting stance and, once a blow triggers the counter, plays the answer and
 * releases its timed spawns. EnterState opens the stance with mCounterActive false; ReloadState
 * sets it and restarts the clock that ExcuseState advances and CheckNextState compares. LoadData
 * has to fill data first, since the spawn lists and both time limits come from it.
 */
#include "fighter/CharacterCounterState.h"

#include "core/Enums.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "fighter/AllStates.h"
#include "fighter/AnimationIndex.h"
#include "fighter/BaseCharacter.h"
#include "fighter/StateSupport.h"
#include "fighter/SkillObject.h"
#include "fighter/FighterEffectSpam.h"

namespace fighter {

using namespace states;

void CharacterCounterState::LoadData() {
    const CharacterInfo* d = mParent->currentPowerData();
    if (!d) return;
    data = d->counterStateData;
    for (const auto& p : data.projectile) Announce(*mParent, p.prefab);
    for (const auto& p : data.particleFx) Announce(*mParent, p.prefab);
}

void CharacterCounterState::EnterState() {
    BaseCharacter& f = *mParent;
    StopWalkSound();
    // The hit rules accept a counter only while this flag and the counter state ID hold together,
    // so ExitState must clear it.
    f.canCounterAtk = true;
    f.PlayAnimation(AnimationIndex::COUNTER_PREPARE, false, true);
    RunGhost(f);
    f.PlaySound(core::SoundIndex::COUNTER);
    mRunStateTime = 0;
    mCounterActive = false;
    mSpawnProjectileIndex = mSpawnFXIndex = 0;
}

void CharacterCounterState::ReloadState(const ReloadStateParam* /*reloadData*/) {
    BaseCharacter& f = *mParent;
    mRunStateTime = 0;
    mCounterActive = true;
    f.PlayAnimation(AnimationIndex::COUNTER, false, true);
    StopGhost(f);
    f.ForceFacingEnemy();
    f.SetHigherOrderLayer();
}

void CharacterCounterState::ExcuseState() {
    if (mCounterActive) {
        // The index counts the entries already spawned. With times 0.1 and 0.3, entry 0 comes out
        // at 0.12 and the index becomes 1; at 0.32 entry 0 is skipped because 0 < 1, and entry 1
        // comes out.
        for (size_t i = 0; i < data.projectile.size(); ++i)
            if (mRunStateTime > data.projectile[i].timeCreate && int32_t(i) >= mSpawnProjectileIndex) {
                SpawnProjectile(int(i));
                ++mSpawnProjectileIndex;
            }
        for (size_t i = 0; i < data.particleFx.size(); ++i)
            if (mRunStateTime > data.particleFx[i].timeCreate && int32_t(i) >= mSpawnFXIndex) {
                SpawnFX(int(i));
                ++mSpawnFXIndex;
            }
    }
    // Advanced after the checks, so the first frame compares against 0 and an entry timed at 0
    // waits one frame.
    mRunStateTime += eng::Time::Delta();
}

namespace {

// Returns null when there is no effect spawner or no spawned object, so callers must test the
// result before using it.
eng::Transform* SpawnCounterRecord(BaseCharacter& f, const std::string& prefab, eng::Vec3 offset) {
    if (!f.effectSpam) return nullptr;
    eng::Transform* t = f.effectSpam->SpawnPrefab(prefab);
    if (!t) return nullptr;
    t->SetPosition(f.CalculatorSpawnPosition(offset));
    const eng::Vec2 d = f.GetAtkDirection();
    t->SetRight({d.x, d.y, 0});
    return t;
}

}  // namespace

void CharacterCounterState::SpawnProjectile(int index) {
    if (index < 0 || size_t(index) >= data.projectile.size()) return;
    const Projectile& p = data.projectile[size_t(index)];
    if (eng::Transform* t = SpawnCounterRecord(*mParent, p.prefab, p.offset))
        if (auto* skill = t->Object().Get<SkillObject>()) skill->StartSkill(mParent);
}

void CharacterCounterState::SpawnFX(int index) {
    if (index < 0 || size_t(index) >= data.particleFx.size()) return;
    const ParticleEffect& p = data.particleFx[size_t(index)];
    SpawnCounterRecord(*mParent, p.prefab, p.offset);
}

void CharacterCounterState::CheckNextState() {
    BaseCharacter& f = *mParent;
    if (mCounterActive) {
        if (mRunStateTime > data.counterTime) f.ChangeState(f.idleState.get());
    } else if (mRunStateTime > data.endTime) {
        // An unanswered stance passes straight into the guard if block is still held.
        f.ChangeState(f.inputCtr->blockHold ? static_cast<BasicState*>(f.blockState.get()) : f.idleState.get());
    }
}

void CharacterCounterState::ExitState() {
    mParent->canCounterAtk = false;
    // Needed for a stance that ends unanswered, because otherwise only ReloadState stops the
    // ghost.
    StopGhost(*mParent);
}

}  // namespace fighter
