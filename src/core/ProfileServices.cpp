/*
 * Keeps the installed services in a slot of the running engine; with no engine or nothing
 * installed, callers share one default object.
 */
#include "core/ProfileServices.h"

#include "engine/core/Runtime.h"

namespace core {

namespace {

struct ServicesSlot {
    std::shared_ptr<ProfileServices> services;
};

}  // namespace

ProfileServices& ProfileServices::Current() {
    static ProfileServices defaults;
    eng::Runtime* rt = eng::Runtime::CurrentOrNull();
    ServicesSlot* slot = rt ? rt->FindSlot<ServicesSlot>() : nullptr;
    if (slot && slot->services) return *slot->services;
    return defaults;
}

// The slot gives up its share of the previous object, so call Current() again afterwards.
void ProfileServices::Install(std::shared_ptr<ProfileServices> services) {
    eng::Runtime::Current().Slot<ServicesSlot>().services = std::move(services);
}

}  // namespace core
