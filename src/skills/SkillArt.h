#pragma once
// The drawing kit of the skill and effect templates: generated sprites, one-shot particle bursts
// and spark trails, all on the "SKILL" layer. Sizes are template units (1/20 of the world size).
#include "engine/core/Math.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/SpriteRenderer.h"
#include "fighter/KiTint.h"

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

// The ki tint lives with the fighter, whose effect spawner tints what it spawns.
using fighter::TintWithColours;
using fighter::TintWithKi;

}  // namespace skills::art
