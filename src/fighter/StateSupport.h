#pragma once
// Small helpers the fighter's state sources share: random picks, movement, the ghost trail, the
// effect spawner and the battle camera as the states use them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Math.h"

namespace eng {
class Transform;
}
namespace fighter {

class SkillObject;

class BaseCharacter;
class FighterPhysicController;

namespace states {

int RandomInt(int min, int max);
float RandomFloat(float min, float max);

// A random entry of an animation list.
template <size_t N>
uint32_t Pick(const std::array<uint32_t, N>& names) {
    return names[size_t(RandomInt(0, int(N)))];
}

bool Grounded(const BaseCharacter& f);
bool Rising(const FighterPhysicController& m);
void MoveBy(BaseCharacter& f, eng::Vec2 v);
eng::Vec2 AwayFromOpponent(const BaseCharacter& f);
inline eng::Vec3 Flat(eng::Vec2 v) { return {v.x, v.y, 0}; }

// Empties animation track 0 of every rig of the fighter at once (no mix).
void EmptyTrack0(BaseCharacter& f);

void RunGhost(BaseCharacter& f);
void StopGhost(BaseCharacter& f);
void GhostOrder(BaseCharacter& f, int order);

// Announces the templates a state will spawn to the fighter's effect spawner.
void Announce(BaseCharacter& f, const std::string& prefab);

// The landing sound, once, when the jump flag is still set.
void LandingSound(BaseCharacter& f);

// Spawns a record's template at the fighter's spawn point facing dir; null for no template.
SkillObject* SpawnAt(BaseCharacter& f, const std::string& prefab, eng::Vec3 offset, eng::Vec3 dir,
                           eng::Transform** out = nullptr);

// The short camera shake of a charge burst and a super's release.
void Shake();

}  // namespace states
}  // namespace fighter
