#include "skills/SkillArt.h"

#include "engine/render/RigRenderer.h"

#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "fighter/BaseCharacter.h"
#include "fighter/CharacterInfo.h"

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
    p->rateOverTime = 0;
    p->bursts = {{0, count}};
    p->look = look;
    p->startSpeed = speed;
    p->startSize = size;
    p->startLifetime = life;
    p->startColor = a;
    p->startColor2 = b;
    p->drag = 3;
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
    p->worldSpace = true;
    p->hierarchyScaling = true;
    p->rateOverTime = rate;
    p->startLifetime = life;
    p->startSpeed = speed;
    p->startSize = size;
    p->emitShape = ParticleEmitter::EmitShape::Cone;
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

namespace {
void TintOne(eng::SceneObject& o, Color c) {
    for (SpriteRenderer* s : o.GetAll<SpriteRenderer>()) s->color = Color(c.r, c.g, c.b, s->color.a);
    // A rig keeps some of its white-hot centre.
    const Color light = Color::Lerp(c, Color::White(), 0.35f);
    for (eng::RigRenderer* r : o.GetAll<eng::RigRenderer>()) r->color = Color(light.r, light.g, light.b, r->color.a);
    for (ParticleEmitter* p : o.GetAll<ParticleEmitter>()) {
        p->startColor = Color(c.r, c.g, c.b, p->startColor.a);
        if (p->startColor2.a > 0) {
            const Color w = Color::Lerp(c, Color::White(), 0.5f);
            p->startColor2 = Color(w.r, w.g, w.b, p->startColor2.a);
        }
    }
}
}  // namespace

void TintWithColours(eng::SceneObject& o, Color first, Color second) {
    if (o.Name() == "Ki1") TintOne(o, first);
    else if (o.Name() == "Ki2") TintOne(o, second);
    for (eng::Transform* t : o.GetTransform().Children()) TintWithColours(t->Object(), first, second);
}

void TintWithKi(eng::SceneObject& root, const fighter::BaseCharacter* owner) {
    const fighter::CharacterInfo* d = owner ? owner->currentPowerData() : nullptr;
    if (!d) return;
    TintWithColours(root, d->kiColor, d->kiColor2);
}

}  // namespace skills::art
