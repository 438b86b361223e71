#pragma once
// Moves its object (made a root when it is not one) into the scene that is never unloaded when
// created, then removes itself.
#include "engine/core/Component.h"

namespace framework {

class KeepAcrossScenes : public eng::Component {
public:
    void OnAwake() override;
};

}  // namespace framework
