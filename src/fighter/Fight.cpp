/*
 * Keeps the fight pointer in a slot of the running engine; Current gives null without an engine or
 * before Install, and the pointer is not owned.
 */
#include "fighter/Fight.h"

#include "engine/core/Runtime.h"

namespace fighter {

namespace {
struct FightSlot {
    Fight* fight = nullptr;
};
}  // namespace

Fight* Fight::Current() {
    eng::Runtime* rt = eng::Runtime::CurrentOrNull();
    if (!rt) return nullptr;
    FightSlot* slot = rt->FindSlot<FightSlot>();
    return slot ? slot->fight : nullptr;
}

void Fight::Install(Fight* fight) { eng::Runtime::Current().Slot<FightSlot>().fight = fight; }

}  // namespace fighter
