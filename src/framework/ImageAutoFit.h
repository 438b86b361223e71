#pragma once
// Grows its object when it starts so that the image's picture covers the object's rectangle:
// the local scale is multiplied by the larger of the two aspect ratios over the smaller.
#include "engine/core/Component.h"

namespace framework {

class ImageAutoFit : public eng::Component {
public:
    // Removes the component once it has fitted the image.
    bool AutoDestroy = false;

    void OnStart() override;
};

}  // namespace framework
