#pragma once
// The drawing kit of the skill and effect templates: generated sprites, one-shot particle bursts
// and spark trails, all on the "SKILL" layer. Sizes are template units (1/20 of the world size).
#include "engine/core/Math.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/SpriteRenderer.h"

namespace eng {
class SceneObject;
}

namespace skills::art {

// The "SKILL" layer (registered on first use).
int SkillLayer();

// A child object on the skill layer.
eng::SceneObject* Child(eng::SceneObject& parent, const char* name);

eng::SpriteRenderer* Sprite(eng::SceneObject& o, eng::SpriteRenderer::Shape shape, eng::Vec2 size, eng::Color c,
                            int order, bool additive = true);

// A one-shot burst of `count` particles that shrink and fade.
eng::ParticleEmitter* Burst(eng::SceneObject& o, int count, eng::ParticleEmitter::Look look, eng::MinMax speed,
                            eng::MinMax size, eng::MinMax life, eng::Color a, eng::Color b, int order);

// The fading trail of sparks behind a flying object (a child "Trail", world-space particles).
eng::ParticleEmitter* ShotTrail(eng::SceneObject& root, float rate, eng::MinMax life, eng::MinMax speed,
                                eng::MinMax size, float spread, eng::Color glow);

}  // namespace skills::art

namespace fighter {
class BaseCharacter;
}

namespace skills::art {

// Tints the parts of a spawned object in two ki colours: sprites and emitters on objects named
// "Ki1" take the first colour, those on "Ki2" the second (alphas kept; an emitter's second start
// colour, when it has one, becomes a paler shade of the same colour).
void TintWithColours(eng::SceneObject& root, eng::Color first, eng::Color second);
// The same in the ki colours of the owner's current power level (nothing without an owner).
void TintWithKi(eng::SceneObject& root, const fighter::BaseCharacter* owner);

}  // namespace skills::art
