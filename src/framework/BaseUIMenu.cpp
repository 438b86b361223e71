/*
 * Supplies the default screen behaviour: only Pop acts, closing through the screen stack.
 */
#include "framework/BaseUIMenu.h"

#include "framework/CanvasManager.h"

namespace framework {

void BaseUIMenu::Init(const UIParams& /*initParams*/) {}

void BaseUIMenu::Pop() { CanvasManager::PopSelf(this, false); }

void BaseUIMenu::HandleSafeChoice() {}

}  // namespace framework
