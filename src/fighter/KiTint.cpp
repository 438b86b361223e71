/*
 * Recolours an object tree by object name. TintWithKi takes the two colours from the owner's
 * current power data and hands them to TintWithColours, which walks the tree and lets TintOne
 * recolour the matching objects. Without an owner or power data nothing changes.
 */
#include "fighter/KiTint.h"

#include "engine/core/SceneObject.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RigRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "fighter/BaseCharacter.h"
#include "fighter/CharacterInfo.h"

namespace fighter {

using eng::Color;
using eng::ParticleEmitter;
using eng::SpriteRenderer;

namespace {
void TintOne(eng::SceneObject& o, Color c) {
    o.ForEach<SpriteRenderer>([&](SpriteRenderer& s) { s.color = Color(c.r, c.g, c.b, s.color.a); });
    // A rig keeps some of its white-hot centre.
    const Color light = Color::Lerp(c, Color::White(), 0.35f);
    // A red of 0.2 becomes 0.2 + 0.35 * 0.8 = 0.48.
    o.ForEach<eng::RigRenderer>([&](eng::RigRenderer& r) { r.color = Color(light.r, light.g, light.b, r.color.a); });
    o.ForEach<ParticleEmitter>([&](ParticleEmitter& p) {
        p.startColor = Color(c.r, c.g, c.b, p.startColor.a);
        // An alpha of 0 marks the second colour as unused, so it stays untouched.
        if (p.startColor2.a > 0) {
            const Color w = Color::Lerp(c, Color::White(), 0.5f);
            p.startColor2 = Color(w.r, w.g, w.b, p.startColor2.a);
        }
    });
}
}  // namespace

void TintWithColours(eng::SceneObject& o, Color first, Color second) {
    if (o.Name() == "Ki1") TintOne(o, first);
    else if (o.Name() == "Ki2") TintOne(o, second);
    // Children are visited whatever the parent's name, so a "Ki2" below a "Ki1" still gets its own
    // colour.
    for (eng::Transform* t : o.GetTransform().Children()) TintWithColours(t->Object(), first, second);
}

void TintWithKi(eng::SceneObject& root, const BaseCharacter* owner) {
    const CharacterInfo* d = owner ? owner->currentPowerData() : nullptr;
    if (!d) return;
    TintWithColours(root, d->kiColor, d->kiColor2);
}

}  // namespace fighter
