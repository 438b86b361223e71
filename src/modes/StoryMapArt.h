#pragma once
// The generated pictures of the story map and the tutorial overlay, drawn from shapes once per
// engine and registered as interface sprites ("UI/Sprites/<name>"):
//   the mission medallion ("story_node_base", "story_node_face"), the boss crest
//   ("story_boss_frame"), the player's map pin ("story_pin"), the owned check ("story_check"),
//   the unclaimed badge ("story_notice"), the landscape pieces tinted per region ("map_sky",
//   "map_ground", "map_hill", "map_mountain", "map_tree", "map_rock", "map_cloud", "map_lake",
//   "map_temple"), the tutorial's pointing hand ("tutorial_hand"), its highlight frame
//   ("tutorial_frame") and its speech bubble ("tutorial_bubble").
#include <array>

#include "engine/core/Math.h"

namespace modes {

void EnsureStoryArt();

// The colours of one painted region of the story map.
struct MapTheme {
    eng::Color skyTop, skyBottom, mountain, hill, ground, tree, water, cloud;
    bool snowCaps = false;
    bool temple = true;
};
// The regions in map order: meadow, dusk bamboo forest, canyon, snow peaks, volcano, night ruins,
// the sky temple.
const std::array<MapTheme, 7>& MapThemes();

}  // namespace modes
