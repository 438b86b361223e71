// The hit rules: the attacker's resolution of a landed melee blow, the struck fighter's
// reaction (guard, counter, light, hard and guard-breaking hits) and the damage rule.
#include <cmath>
#include <limits>

#include "core/GlobalInfo.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "fighter/AllStates.h"
#include "fighter/BaseCharacter.h"
#include "fighter/TutorialHooks.h"
#include "fighter/Fight.h"
#include "fighter/SkillObject.h"
#include "fighter/FighterEffectSpam.h"

namespace fighter {

namespace {

// Turns the player layer's index into a mask bit. A negative stored index is looked up by name,
// and a layer that is not found gives 0.
int PlayerLayerBit() {
    int layer = core::GlobalInfo::PlayerMask;
    if (layer < 0) layer = eng::Layers::NameToLayer("PLAYER");
    return layer >= 0 ? eng::Layers::Bit(layer) : 0;
}

// Relies on the four combo values being consecutive in the enum.
bool IsComboIndex(HitDataIndexName i) { return i >= HitDataIndexName::ATK_COMBO_1 && i <= HitDataIndexName::ATK_COMBO_4; }

}  // namespace

// ---- damage -----------------------------------------------------------------------------------

int32_t BaseCharacter::RoundToInt(double value) {
    // NaN fails both range tests below and would reach the integer cast, which is undefined for
    // it.
    if (std::isnan(value)) return 0;
    const double r = std::nearbyint(value);  // the default rounding mode: halves to even
    // Clamped while still a double, because casting an out-of-range value to int32_t is undefined.
    if (r >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (r <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return int32_t(r);
}

// Rounds once, after both factors. With multiplier 1.5 and modifier 1, damage 15 gives 22.5 and
// becomes 22, while 17 gives 25.5 and becomes 26.
int32_t BaseCharacter::ScaledDamage(int32_t dame, float multiplier, float modifier) {
    const float product = multiplier * float(dame) * modifier;
    return RoundToInt(double(product));
}

int32_t BaseCharacter::BoostedDamage(int32_t dame) { return RoundToInt(double(float(dame) * 1.3f)); }

bool BaseCharacter::IsFightOver() {
    const Fight* fight = Fight::Current();
    return fight && fight->IsFightOver();
}

// Returning early drops only the damage; the caller still plays the hit reaction, which is how
// tutorial blows stagger without hurting. A missing opponent or fight leaves its factor at 1.
void BaseCharacter::OnGetDame(int dame) {
    if (IsFightOver() || TutorialHooks::Running()) return;
    float m = 1;
    if (BaseCharacter* op = Opponent()) m = op->damageMultiplier();
    float g = 1;
    if (const Fight* fight = Fight::Current()) g = fight->DamageModifier();
    // Subtracts in 64 bits so a huge blow cannot wrap round to positive health. HP 100 hit by 30
    // at multiplier 1.2 leaves 64.
    const int64_t hp = int64_t(HP()) - int64_t(ScaledDamage(dame, m, g));
    HP(int32_t(std::max<int64_t>(hp, std::numeric_limits<int32_t>::min())));
}

// ---- the attacker -----------------------------------------------------------------------------

void BaseCharacter::hitOpponent(eng::Vec3 position) {
    BaseCharacter* op = Opponent();
    if (!op) return;
    const bool inCombo = stateID() == StateID::AtkComboStateID;
    // A super skill does not connect with an opponent in the middle of an attack combo.
    if (stateID() == StateID::SuperSkillStateID && op->stateID() == StateID::AtkComboStateID) return;

    const bool comboBlow = inCombo && IsComboIndex(currentHitDataIndex);
    if (comboBlow) {
        auto* step = static_cast<CharacterAtkComboState*>(currentState);
        // The combo's current step picks the entry, replacing the index stored so far: step 0
        // gives enum value 1. The cast above relies on the combo state ID belonging to that class.
        currentHitDataIndex = HitDataIndexName(step->Step() + 1);
    }
    const HitData* entry = GetHitData(currentHitDataIndex);
    if (!entry) {
        eng::Log::Error("fighter {}: no hit entry {} for a landed blow; the blow is dropped", CharacterId,
                        HitDataIndexNameText(currentHitDataIndex));
        return;
    }
    // A copy: what the blow sets off may change the hit table. It goes to a buffer kept between
    // blows, so a blow copies no strings; a blow landed while another is handled takes its own.
    HitData nestedCopy;
    // True when an outer call is still using mLandedHit, whose contents must not be overwritten.
    // The scope object restores the earlier flag, so a nested call ends with it still set for the
    // outer one.
    const bool nested = mLandingHit;
    HitData& slot = nested ? nestedCopy : mLandedHit;
    slot = *entry;
    const HitData& hit = slot;
    mLandingHit = true;
    struct LandingScope {
        bool& flag;
        bool was;
        ~LandingScope() { flag = was; }
    } landingScope{mLandingHit, nested};
    if (comboBlow) CountComboBlow();

    // Decided before the opponent reacts, since OnGetHit may change its state. A countered
    // attacker gets no hit effect, hit sound or combo reload.
    const bool countered = op->canCounterAtk && op->stateID() == StateID::CounterStateID && hit.canCounter;
    if (!countered) {
        if (op->stateID() == StateID::BlockStateID && !hit.canBreakBlock) {
            // Only a combo is told that its blow was guarded; other attacks get no block effect or
            // sound here.
            if (inCombo) {
                AtkReloadParam guarded(false, true);
                currentState->ReloadState(&guarded);
                if (effectSpam) effectSpam->SpawnBlockFX(position);
                PlaySound(core::SoundIndex::HIT_3);
            }
        } else {
            if (!hit.hitFx.empty() && effectSpam) {
                if (eng::Transform* fx = effectSpam->SpawnPrefab(hit.hitFx)) {
                    if (auto* skill = fx->Object().Get<SkillObject>()) skill->StartSkill(this);
                    // The colour must be set before the event is raised. Without the opponent's
                    // power data the previous colour is sent.
                    if (const CharacterInfo* od = op->currentPowerData()) CheckHitColor.hitColor = od->colorComboHit;
                    CheckOwnerEvent.eventCheckColorHitCombo.Raise(CheckHitColor);
                    const eng::Vec2 d = GetOpDirection();
                    const float dx = isFacingRight ? core::GlobalInfo::DistanceHitATK_X : -core::GlobalInfo::DistanceHitATK_X;
                    fx->SetPosition(position + eng::Vec3{d.x + dx, d.y + core::GlobalInfo::DistanceHitATK_Y, 0});
                }
            }
            PlaySound(hit.hitSound);
            if (inCombo) {
                AtkReloadParam landed(true, false);
                currentState->ReloadState(&landed);
            }
        }
    }
    // Runs whether the push landed, was guarded or was countered.
    if (currentHitDataIndex == HitDataIndexName::SUPER_ATK_PUSH && currentState) currentState->ReloadState(nullptr);
    // Comes last because a counter strikes this fighter back from inside the call and can change
    // its state.
    op->OnGetHit(hit, position);
}

// ---- the struck fighter -----------------------------------------------------------------------

void BaseCharacter::OnGetHit(const HitData& hit, eng::Vec3 position) {
    if (IsFightOver()) return;
    if (stateID() == StateID::AssitJumpOutID) return;
    CountHitTaken(hit);

    const bool blocking = stateID() == StateID::BlockStateID;
    if (blocking && TutorialHooks::Running() && TutorialHooks::SetBlockSuccess) TutorialHooks::SetBlockSuccess();
    // The incoming flag stops an answer from being countered in turn; two fighters both in the
    // stance would otherwise answer each other without end.
    const bool counters = canCounterAtk && stateID() == StateID::CounterStateID && hit.canCounter &&
                          !mCounterAnswerIncoming;
    // The slot is filled before the state starts, because entry and reload read their push and
    // times from it. A state that is already current is reloaded, skipping its exit and entry.
    auto damageAndState = [&](BasicState* state, HitData& slot) {
        OnGetDame(hit.dame);
        slot = hit;
        if (currentState == state) state->ReloadState(nullptr);
        else ChangeState(state);
    };

    // The order is the priority: a Broken hit passes both guard and counter, and a guard that
    // holds comes before the hit type is looked at. Guarded and countered blows cost this fighter
    // no health.
    if (hit.hitType == HitType::Broken) {
        damageAndState(hitNormalState.get(), hitNormalState->hitData);
    } else if (blocking && !hit.canBreakBlock) {
        blockState->SetForce(hit.pushVector, hit.moveTime);
        blockState->ReloadState(nullptr);
    } else if (counters) {
        const HitData* entry = GetHitData(HitDataIndexName::COUNTER);
        if (!entry) {
            eng::Log::Error("fighter {}: no COUNTER hit entry; the counter is dropped", CharacterId);
            // Leaves before the camera shake and hit count below.
            return;
        }
        // Copied because hitFx is still read after the opponent has reacted.
        const HitData answer = *entry;
        if (BaseCharacter* op = Opponent()) {
            // Raised only around this call, so later blows can be countered again.
            op->mCounterAnswerIncoming = true;
            op->OnGetHit(answer, {0, 0, 0});
            op->mCounterAnswerIncoming = false;
        }
        counterState->ReloadState(nullptr);
        if (hit.hitType == HitType::Normal && !answer.hitFx.empty() && effectSpam) {
            if (eng::Transform* fx = effectSpam->SpawnPrefab(answer.hitFx)) {
                fx->SetEulerZ(eng::Runtime::Current().rng.Range(0.0f, 360.0f));
                const eng::Vec2 d = GetOpDirection();
                fx->SetPosition(position + eng::Vec3{d.x, d.y, 0});
            }
        }
    } else if (hit.hitType == HitType::Hard) {
        damageAndState(hitHardState.get(), hitHardState->hitData);
    } else {
        damageAndState(hitNormalState.get(), hitNormalState->hitData);
    }

    Fight* fight = Fight::Current();
    if (fight && hit.hitDirection != HitDirection::None) fight->ShakeCamera(0.7f, 0.3f);
    // The flag passed is true when this fighter's opponent mask equals the player layer's bit.
    // Guarded blows are counted too.
    if (fight) fight->CountHit(opMask == PlayerLayerBit());
}

void BaseCharacter::CriticalHitCameraEffect() {
    if (Fight* fight = Fight::Current()) fight->CriticalHitEffect();
}

}  // namespace fighter
