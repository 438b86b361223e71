#include "core/ConfigStoryMode.h"

namespace core {

void ConfigStoryMode::SetID() {
    for (size_t i = 0; i < Data.size(); ++i) Data[i].MissionID = int32_t(i);
}

}  // namespace core
