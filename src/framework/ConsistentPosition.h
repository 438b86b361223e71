#pragma once
// Pins the chosen axes of its object's world position to Position, every frame.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace framework {

class ConsistentPosition : public eng::Component {
public:
    bool XConsistent = false;
    bool YConsistent = false;
    bool ZConsistent = false;
    eng::Vec3 Position{0, 0, 0};

    void OnFrame() override;
};

}  // namespace framework
