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
    const CharacterInfo* d = _parent->currentPowerData();
    if (!d) return;
    data = d->counterStateData;
    for (const auto& p : data.projectile) Announce(*_parent, p.prefab);
    for (const auto& p : data.particleFx) Announce(*_parent, p.prefab);
}

void CharacterCounterState::EnterState() {
    BaseCharacter& f = *_parent;
    StopWalkSound();
    f.canCounterAtk = true;
    f.PlayAnimation(AnimationIndex::COUNTER_PREPARE, false, true);
    RunGhost(f);
    f.PlaySound(core::SoundIndex::COUNTER);
    _runStateTime = 0;
    counterActive = false;
    spawnProjectileIndex = spawnFXIndex = 0;
}

void CharacterCounterState::ReloadState(const ReloadStateParam* /*reloadData*/) {
    BaseCharacter& f = *_parent;
    _runStateTime = 0;
    counterActive = true;
    f.PlayAnimation(AnimationIndex::COUNTER, false, true);
    StopGhost(f);
    f.ForceFacingEnemy();
    f.SetHigherOrderLayer();
}

void CharacterCounterState::ExcuseState() {
    if (counterActive) {
        for (size_t i = 0; i < data.projectile.size(); ++i)
            if (_runStateTime > data.projectile[i].timeCreate && int32_t(i) >= spawnProjectileIndex) {
                SpawnProjectile(int(i));
                ++spawnProjectileIndex;
            }
        for (size_t i = 0; i < data.particleFx.size(); ++i)
            if (_runStateTime > data.particleFx[i].timeCreate && int32_t(i) >= spawnFXIndex) {
                SpawnFX(int(i));
                ++spawnFXIndex;
            }
    }
    _runStateTime += eng::Time::Delta();
}

namespace {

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
    if (eng::Transform* t = SpawnCounterRecord(*_parent, p.prefab, p.offset))
        if (auto* skill = t->Object().Get<SkillObject>()) skill->StartSkill(_parent);
}

void CharacterCounterState::SpawnFX(int index) {
    if (index < 0 || size_t(index) >= data.particleFx.size()) return;
    const ParticleEffect& p = data.particleFx[size_t(index)];
    SpawnCounterRecord(*_parent, p.prefab, p.offset);
}

void CharacterCounterState::CheckNextState() {
    BaseCharacter& f = *_parent;
    if (counterActive) {
        if (_runStateTime > data.counterTime) f.ChangeState(f.idleState.get());
    } else if (_runStateTime > data.endTime) {
        f.ChangeState(f.inputCtr->blockHold ? static_cast<BasicState*>(f.blockState.get()) : f.idleState.get());
    }
}

void CharacterCounterState::ExitState() {
    _parent->canCounterAtk = false;
    StopGhost(*_parent);
}

}  // namespace fighter
