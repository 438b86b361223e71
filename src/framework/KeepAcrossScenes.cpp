/*
 * Registers the owner as kept at awake, then destroys only this component.
 */
#include "framework/KeepAcrossScenes.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace framework {

void KeepAcrossScenes::OnAwake() {
    eng::Scenes::KeepAcrossScenes(&Owner());
    eng::Destroy(this);
}

}  // namespace framework
