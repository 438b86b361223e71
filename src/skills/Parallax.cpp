/*
 * The offset is recomputed from the game clock, not accumulated: 3 s at speed 0.5 gives 1.5.
 */
#include "skills/Parallax.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"

namespace skills {

void Parallax::OnStart() { renderer = Owner().Get<eng::Renderer>(); }

void Parallax::OnFrame() {
    offset.x = float(eng::Time::GameTime() * double(speed));
    if (eng::Renderer* r = renderer.Get()) r->GetMaterial().textureOffset = offset;
}

}  // namespace skills
