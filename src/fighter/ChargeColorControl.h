#pragma once
// Sits on the energy-charge effects inside a fighter's rig and tints them with the fighter's two
// energy colours when the rig is built.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace eng {
class ParticleEmitter;
}

namespace fighter {

class ChargeColorControl : public eng::Component {
public:
    eng::Ref<eng::ParticleEmitter> Effect1;  // "_EmisColor" = the first colour
    eng::Ref<eng::ParticleEmitter> Effect2;  // "_EmisColor" = the second colour
    eng::Ref<eng::ParticleEmitter> Effect3;  // last colour key of its lifetime gradient = the second

    void SetColor(eng::Color color1, eng::Color color2);
};

}  // namespace fighter
