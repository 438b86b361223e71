#pragma once
// What the area, beam and ball objects of ultimates share in their hit tests: sorting one cast
// result (the object's own parts, another object of the same fighter, a small ki shot, a beam or
// ultimate bullet, a fighter's hit box, anything else), the messages to the owner's ultimate
// state, a blow with its camera shake and hit effect, and the per-fighter small-hit counters.
#include <cstdint>
#include <unordered_map>

#include "core/Enums.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/RaycastHit2D.h"

namespace eng {
class SceneObject;
}
namespace fighter {
class BaseCharacter;
struct HitData;
enum class HitDataIndexName : int32_t;
}  // namespace fighter

namespace skills {

class BaseSkill;

// Tag of the beams' and ultimate bullets' colliders, by which other objects recognise them.
inline constexpr const char* BeamTag = "KI_BEAM";

enum class HitKind {
    Skip,     // the object itself, one of its parts, or something of the same fighter
    KiBlast,  // a small ki shot ("KI_BLAST"): removed through its GetDestroy
    Beam,     // a beam or an ultimate bullet ("KI_BEAM" carrying a skill object)
    Fighter,  // a fighter's hit box (never the owner's own)
    Other,    // any other collider
};

struct SortedHit {
    HitKind kind = HitKind::Other;
    BaseSkill* skill = nullptr;               // KiBlast, Beam
    fighter::BaseCharacter* fighter = nullptr;  // Fighter
};

SortedHit SortHit(const BaseSkill& self, const eng::RaycastHit2D& hit);
// The fighter whose hit box the cast result is (never the owner); null for anything else.
fighter::BaseCharacter* HitboxFighter(const BaseSkill& self, const eng::RaycastHit2D& hit);

// The owner's ultimate state gets (skillId, end, struggle, lose) when the owner is in it; false
// when nothing was sent.
bool TellOwnerUltimate(BaseSkill& self, bool isEndSkill, bool isHitSuperSkill, bool isLosehitFight);
inline bool SendEndMessage(BaseSkill& self) { return TellOwnerUltimate(self, true, false, false); }

// `target` takes `hit` at `point` (z 0); the camera shakes and the owner's spawner shows the
// hit's effect there, with `sound` (None: silent).
void DealBlow(BaseSkill& self, fighter::BaseCharacter& target, const fighter::HitData& hit, eng::Vec2 point,
              float amplitude, float duration, core::SoundIndex sound);

// Per-fighter small-hit bookkeeping: at most two fighters in a battle.
struct HitCounters {
    struct Entry {
        int32_t hits = 0;
        double last = 0;
    };
    // The fighter's entry, made (0 hits, time 0) on its first contact.
    Entry& Of(const fighter::BaseCharacter* f) { return mMap[f]; }
    bool Has(const fighter::BaseCharacter* f) const { return mMap.count(f) != 0; }
    void Clear() { mMap.clear(); }

private:
    std::unordered_map<const fighter::BaseCharacter*, Entry> mMap;
};

// Copies the owner's hit entry `index` into `into` (kept when the owner or the entry is missing).
void TakeHitEntry(fighter::BaseCharacter* owner, fighter::HitDataIndexName index, fighter::HitData& into);
// Where a fighter's body is (its position without a body).
eng::Vec3 BodyPosition(const fighter::BaseCharacter* f);
// The owner is being struck (a normal or hard hit state).
bool OwnerStruck(const fighter::BaseCharacter* owner);

// Sets every particle emitter in the object and below to this simulation speed.
void SetParticleSpeed(eng::SceneObject& root, float speed);

// Whether an object with these world bounds has left the battle view sideways (false when no view
// is known).
bool LeftViewSideways(eng::Vec2 boundsMin, eng::Vec2 boundsMax);

}  // namespace skills
