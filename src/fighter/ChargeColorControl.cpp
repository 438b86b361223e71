/*
 * Writes the two colours into the linked emitters; an unset reference is skipped, and an empty
 * gradient stays empty because it has no last key.
 */
#include "fighter/ChargeColorControl.h"

#include "engine/render/ParticleEmitter.h"

namespace fighter {

void ChargeColorControl::SetColor(eng::Color color1, eng::Color color2) {
    if (auto* e = Effect1.Get()) e->GetMaterial().SetColor("_EmisColor", color1);
    if (auto* e = Effect2.Get()) e->GetMaterial().SetColor("_EmisColor", color2);
    if (auto* e = Effect3.Get()) {
        auto& keys = e->colorOverLifetime.colorKeys;
        if (!keys.empty()) keys.back().second = color2;
    }
}

}  // namespace fighter
