#pragma once
// What fighters ask of the game's tutorial and tell it. The tutorial (in the game modes)
// installs the hooks; unset, no tutorial runs.
#include <functional>

namespace fighter {

struct TutorialHooks {
    // A tutorial runs: fighters take no damage and the computer opponent holds still.
    static inline std::function<bool()> OnTutorial;
    // A fighter in its block state was hit while a tutorial runs.
    static inline std::function<void()> SetBlockSuccess;

    static bool Running() { return OnTutorial && OnTutorial(); }
};

}  // namespace fighter
