/*
 * A pulse is counted in the current Runtime's slot before a window is looked for, so the count
 * rises even without one to rumble.
 */
#include "engine/platform/Haptics.h"

#include "engine/core/Runtime.h"
#include "engine/platform/Window.h"

namespace eng {

namespace {
struct HapticCount {
    int count = 0;
};
}  // namespace

void Haptics::LightImpact() {
    ++Runtime::Current().Slot<HapticCount>().count;
    if (Window* w = Window::Current()) w->Rumble(0.25f, 40);
}

int Haptics::LightImpactCount() { return Runtime::Current().Slot<HapticCount>().count; }

}  // namespace eng
