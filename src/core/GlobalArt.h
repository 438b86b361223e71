#pragma once
// The pictures that GlobalInfo hands to the menus, popups, result screens and the battle screen,
// drawn from shapes once per engine and registered as interface sprites ("UI/Sprites/<name>"):
//   reward icons by RewardType ("reward_gold" ... "reward_ki_boost"), gold and diamond piles of
//   four sizes ("gold_pile_0..3", "diamond_pile_0..3"), tournament node looks ("node_locked",
//   "node_open", "node_won", "node_lost"), the tournament trophy ("tournament_trophy"), the
//   hit-counter words ("hits_word_1" reads HIT, "hits_word_2" reads HITS) and one thumbnail per
//   arena of the map table ("minimap_<index>", cycling five palettes), and the marks of how a
//   fighter is earned ("status_video", "status_win", "status_pack", "status_wheel", "status_map",
//   "status_gift", "status_dice", "status_owned"; gold, diamond and the trophy serve too), and a
//   plain rounded frame to tint ("tile_frame").
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/SdfCanvas.h"
#include "engine/ui/Sprite.h"

namespace core {

// Drawing steps the game's generated pictures share.
namespace art {
// A shape with a dark rim of rimW pixels and a vertical gradient body.
void Solid(eng::ui::SdfCanvas& p, const eng::ui::SdfCanvas::Sdf& sdf, eng::Color top, eng::Color bottom,
           eng::Color rim, float rimW = 4);
// A soft white gloss spot of opacity a at its centre.
void Gloss(eng::ui::SdfCanvas& p, float cx, float cy, float r, float a = 0.5f);
}  // namespace art

struct GlobalArt {
    // Makes every picture once per engine (cheap to call again).
    static void Ensure(int mapCount);
    static std::vector<eng::Sprite*> RewardIcons();
    static std::vector<eng::Sprite*> GoldPiles();
    static std::vector<eng::Sprite*> DiamondPiles();
    static std::vector<eng::Sprite*> TournamentNodes();
    static eng::Sprite* TournamentTrophy();
    static std::vector<eng::Sprite*> HitWords();
    static std::vector<eng::Sprite*> MiniMaps(int mapCount);
    // One mark per CurrencyType value in order, then the mark of an owned fighter.
    static std::vector<eng::Sprite*> FighterStatusMarks();
};

}  // namespace core
