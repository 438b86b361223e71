/*
 * Builds the parts that effect templates are put together from. Each drawing helper adds an object
 * or a render component, fills in its settings and returns it, so the caller can still adjust
 * them. Nothing is stored here.
 */
#include "skills/SkillArt.h"

#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"

namespace skills::art {

using eng::Color;
using eng::ParticleEmitter;
using eng::SpriteRenderer;

eng::SceneObject* Child(eng::SceneObject& parent, const char* name) {
    eng::SceneObject* o = parent.CreateChild(name);
    o->SetLayer(SkillLayer());
    return o;
}

int SkillLayer() {
    // A negative index means the name is not registered yet; registering it here lets templates be
    // built in any order.
    int l = eng::Layers::NameToLayer("SKILL");
    return l >= 0 ? l : eng::Layers::Register("SKILL");
}

SpriteRenderer* Sprite(eng::SceneObject& o, SpriteRenderer::Shape shape, eng::Vec2 size, Color c, int order,
                       bool additive) {
    auto* s = o.Add<SpriteRenderer>();
    s->SetShape(shape, size);
    s->color = c;
    s->additive = additive;
    s->sortingOrder = order;
    return s;
}

ParticleEmitter* Burst(eng::SceneObject& o, int count, ParticleEmitter::Look look, eng::MinMax speed,
                       eng::MinMax size, eng::MinMax life, Color a, Color b, int order) {
    auto* p = o.Add<ParticleEmitter>();
    p->hierarchyScaling = true;
    p->looping = false;
    p->duration = 0.1f;
    // With no steady rate, the single burst at time 0 is the whole output: `count` particles,
    // once, since looping is off.
    p->rateOverTime = 0;
    p->bursts = {{0, count}};
    p->look = look;
    p->startSpeed = speed;
    p->startSize = size;
    p->startLifetime = life;
    p->startColor = a;
    p->startColor2 = b;
    p->drag = 3;
    // Only sparks are drawn out along their flight; other looks keep their shape.
    p->stretch = look == ParticleEmitter::Look::Spark ? 0.06f : 0;
    p->sizeOverLifetimeEnabled = true;
    p->sizeStart = 1;
    p->sizeEnd = 0.1f;
    p->colorOverLifetimeEnabled = true;
    p->colorOverLifetime = eng::Gradient::Between(Color::White(), Color(1, 1, 1, 0));
    p->sortingOrder = order;
    return p;
}

// The fading trail of sparks behind a flying shot.
ParticleEmitter* ShotTrail(eng::SceneObject& root, float rate, eng::MinMax life, eng::MinMax speed, eng::MinMax size, float spread,
               Color glow) {
    eng::SceneObject* trail = root.CreateChild("Trail");
    trail->SetLayer(SkillLayer());
    auto* p = trail->Add<ParticleEmitter>();
    // Particles stay where they were emitted, so the moving shot leaves them behind it; local ones
    // would travel along with it.
    p->worldSpace = true;
    p->hierarchyScaling = true;
    p->rateOverTime = rate;
    p->startLifetime = life;
    p->startSpeed = speed;
    p->startSize = size;
    p->emitShape = ParticleEmitter::EmitShape::Cone;
    // Half a turn from the x axis, so sparks leave towards the back of a shot that flies along its
    // own x axis.
    p->direction = 180;
    p->spread = spread;
    p->startColor = glow;
    p->startColor2 = Color(1, 1, 0.85f, 0.9f);
    p->sizeOverLifetimeEnabled = true;
    p->sizeStart = 1;
    p->sizeEnd = 0.1f;
    p->colorOverLifetimeEnabled = true;
    p->colorOverLifetime = eng::Gradient::Between(Color::White(), Color(1, 1, 1, 0));
    p->sortingOrder = 39;
    return p;
}

}  // namespace skills::art
