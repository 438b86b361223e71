#pragma once
// Tints what a fighter puts into the arena in its ki colours: sprites and emitters on objects
// named "Ki1" take the first colour, those on "Ki2" the second (alphas kept; an emitter's second
// start colour, when it has one, becomes a paler shade of the same colour). The effect spawner
// tints every object it spawns; skill objects tint themselves when they start.
#include "engine/core/Math.h"

namespace eng {
class SceneObject;
}

namespace fighter {

class BaseCharacter;

void TintWithColours(eng::SceneObject& root, eng::Color first, eng::Color second);
// The same in the ki colours of the owner's current power level (nothing without an owner).
void TintWithKi(eng::SceneObject& root, const BaseCharacter* owner);

}  // namespace fighter
