#pragma once
// Sets the attachments of the rig on its own object from text settings when it starts: every
// slot is cleared, then each "<unused>/<slot>/<attachment>" setting is applied in order
// (settings of fewer than three pieces are skipped).
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace framework {

class SkeletonAttachmentSetup : public eng::Component {
public:
    std::vector<std::string> AttachmentConfigs;

    void OnStart() override;
};

}  // namespace framework
