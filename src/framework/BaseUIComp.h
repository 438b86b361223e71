#pragma once
// The common base of every interface component of the game: screens and popups (BaseUIMenu),
// list items, tiles, the top bar and the like. It adds nothing to a component.
#include "engine/core/Component.h"

namespace framework {

class BaseUIComp : public eng::Component {};

}  // namespace framework
