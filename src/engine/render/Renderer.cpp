/*
 * Registers a renderer while it is enabled; disabling uses Find, so it creates no world.
 */
#include "engine/render/Renderer.h"

#include "engine/render/RenderWorld.h"

namespace eng {

void Renderer::OnEnable() { RenderWorld::Get().Add(this); }

void Renderer::OnDisable() {
    if (RenderWorld* w = RenderWorld::Find()) w->Remove(this);
}

}  // namespace eng
