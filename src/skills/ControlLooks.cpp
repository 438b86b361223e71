// The pictures of the objects the move controllers put into the arena.
#include "skills/ControlKinds.h"

namespace skills::control {

void RegisterLooks() {}

}  // namespace skills::control
