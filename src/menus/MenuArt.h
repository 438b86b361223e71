#pragma once
// The generated pictures of the reward popups, the top bar and the interface effects, drawn from
// primitives once per engine (no image files ship with the game):
//
//   "reward_gold_0".."reward_gold_3"        a few coins, a stack, a heap, a chest of gold
//   "reward_diamond_0".."reward_diamond_3"  one gem, a pair, a cluster, a chest of gems
//   "booster_hp", "booster_dmg", "booster_ki"  heart, fist-and-flame, energy orb badges
//   "gift_box", "gift_lid"                   the closed gift box and its lid with the bow
//   "rays"                                   a soft sunburst to turn behind a reward
//   "shine"                                  a slanted light band for the shine sweep
//   "spark"                                  a four-pointed sparkle (firework, glitter)
//   "ribbon"                                 the title ribbon of the reward popups
#include <string>

namespace eng {
class Sprite;
}

namespace menus {

void EnsureMenuArt();
eng::Sprite* MenuSprite(const std::string& name);

}  // namespace menus
