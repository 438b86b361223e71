#pragma once
// The first fight's tutorial as the battle sees it. The game modes' tutorial manager installs the
// hooks; unset, the first fight has no tutorial.
#include <functional>

namespace fighter {
class PlayerControl;
class NpcControl;
}  // namespace fighter

namespace battle {

struct BattleTutorial {
    // Hands the two fighters to the tutorial, then starts its first step.
    static inline std::function<void(fighter::PlayerControl*, fighter::NpcControl*)> SetupBattleTutorial;
    static inline std::function<void()> StartTutorialKI;
    // A tutorial runs (the battle screen does not pause meanwhile).
    static inline std::function<bool()> OnTutorial;
    // Leaving the battle: a running battle tutorial ends without starting the fight.
    static inline std::function<void()> EndOnLeave;

    static bool Running() { return OnTutorial && OnTutorial(); }
};

}  // namespace battle
