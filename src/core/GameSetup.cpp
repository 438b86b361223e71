#include "core/GameSetup.h"

#include "engine/core/Layers.h"
#include "engine/platform/Engine.h"
#include "framework/RigCipher.h"

namespace core {

void SetupGame(eng::Engine& /*engine*/) {
    // Arena floors, arena walls and the two sides' fighters.
    for (const char* layer : {"MAP", "WALL", "PLAYER", "NPC"}) eng::Layers::Register(layer);
    framework::InstallRigCipher();
}

}  // namespace core
