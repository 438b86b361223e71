#pragma once
// Everything the game registers with the engine before the first frame.
namespace eng {
class Engine;
}

namespace core {

// The game's named layers, scenes and stored templates.
void SetupGame(eng::Engine& engine);

}  // namespace core
