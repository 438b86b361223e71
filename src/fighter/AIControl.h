#pragma once
// The computer opponent's decision component on the "Characters/NPC" template. Its decisions
// come with the opponent's states; the fighter calls InitData when it is built.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace fighter {

class NpcControl;

class AIControl : public eng::Component {
public:
    void InitData() { mInitialised = true; }
    bool Initialised() const { return mInitialised; }

private:
    bool mInitialised = false;
};

}  // namespace fighter
