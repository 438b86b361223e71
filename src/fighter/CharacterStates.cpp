// Data loading and entry tests of the states whose frame work comes with the attack, skill and
// hit states.
#include "battle/BattleMenu.h"
#include "core/Enums.h"
#include "fighter/AllStates.h"
#include "fighter/BaseCharacter.h"
#include "skills/FighterEffectSpam.h"

namespace fighter {

namespace {

// Announces the templates a state will spawn to the fighter's effect spawner.
void Announce(BaseCharacter& f, const std::string& prefab) {
    // States without a template, and fighters without a spawner, simply announce nothing.
    if (!prefab.empty() && f.effectSpam) f.effectSpam->AddNewPrefab(prefab, 1, 10);
}

}  // namespace

void CharacterState::StopWalkSound() { _parent->StopSound(core::SoundIndex::WALK); }

// Each combo step copies its own record, chosen by mStep. A step beyond the list keeps its former
// data: step 3 needs at least four records. The hit effects of the whole table are announced
// either way.
void CharacterAtkComboState::LoadData() {
    const CharacterInfo* d = _parent->currentPowerData();
    if (d && size_t(mStep) < d->atkData.size()) data = d->atkData[size_t(mStep)];
    if (d)
        for (const HitData& h : d->hitDataList) Announce(*_parent, h.hitFx);
}

void CharacterDashState::LoadData() {
    if (const CharacterInfo* d = _parent->currentPowerData()) data = d->dashStateData;
}

void CharacterTeleportState::LoadData() {
    if (const CharacterInfo* d = _parent->currentPowerData()) data = d->teleportStateData;
}

// Copies the move, so the state keeps its own timetable until LoadData runs again. Without level
// data the previous copy stays in use.
void CharacterSuperSkillState::LoadData() {
    const CharacterInfo* d = _parent->currentPowerData();
    if (!d) return;
    data = d->superMoveData;
    for (const auto& p : data.Projectiles) Announce(*_parent, p.prefab);
}

void CharacterCounterState::LoadData() {
    const CharacterInfo* d = _parent->currentPowerData();
    if (!d) return;
    data = d->counterStateData;
    for (const auto& p : data.projectile) Announce(*_parent, p.prefab);
    for (const auto& p : data.particleFx) Announce(*_parent, p.prefab);
}

// kiCost is part of this copy, so CanEnterState judges by the level loaded last.
void CharacterNormalSkillState::LoadData() {
    const CharacterInfo* d = _parent->currentPowerData();
    if (!d) return;
    data = d->normalMoveData;
    Announce(*_parent, data.projectile.prefab);
    Announce(*_parent, data.particleFx.prefab);
}

// Has a visible effect on refusal, the notice, so it should not be polled just to learn whether
// the shot is affordable.
bool CharacterNormalSkillState::CanEnterState() {
    if (_parent->KI() >= data.kiCost) return true;
    battle::BattleMenu::RaiseNotEnoughKI(NoticeOnPlayerBar());
    return false;
}

void CharacterUltimateSkillState::LoadData() {
    const CharacterInfo* d = _parent->currentPowerData();
    if (!d) return;
    data = d->ultimateMoveData;
    for (const auto& p : data.projectiles) Announce(*_parent, p.prefab);
}

bool CharacterUltimateSkillState::CanEnterState() {
    // Comes before the energy test, so an ultimate that is not playable is refused without a
    // notice.
    if (!Playable) return false;
    if (_parent->KI() >= data.kiCost) return true;
    battle::BattleMenu::RaiseNotEnoughKI(NoticeOnPlayerBar());
    return false;
}

}  // namespace fighter
