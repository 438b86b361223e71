#pragma once
// Whole fights as regression tests: a recording is an input script for the player's touch
// controls (the engine's "FRAME ACTION ARGS" lines) whose header lines say how to set the fight
// up and which facts must hold at which frames. The harness plays it headless with a fixed seed
// and frame delta and reports every fact that did not hold.
//
//   # pins: the player's four-step combo knocks out a first-match opponent
//   # seed 7                      engine seed (default 1)
//   # delta 0.0222222             frame delta in seconds (default 1/45)
//   # arena test                  "test" (the plain test arena, default) or a template such as
//                                 "Map/RockyWastelandDusk" (fighters on its spawn points)
//   # player tovi_0               the player's levels, lowest first (default tovi_0)
//   # npc mara_0 mara_1           the opponent's levels (default mara_0)
//   # distance 40                 on the test arena, the fighters' distance (default 80)
//   # npc_ki 130                  the opponent's energy once the fight starts (player_ki: the player's)
//   # npc_ultimate 20             the opponent starts its ultimate at that frame (when it can)
//   # mode VERSUS                 game mode (default VERSUS); # matches 5 sets the match count
//   # difficulty HARD             the opponent's row is drawn among the rows of this difficulty
//   # ai_row 7                    or taken by id
//   # frames 2700                 frames to play at most (default: the script's last frame + 1)
//   # tail 90                     frames still played after the battle ended (default 90)
//   # expect 900 npc_hp < 500     a fact at frame 900 (checked after that frame)
//   # expect end battle_end_count == 1     a fact once the run is over
//
// Facts: player_hp, npc_hp, player_hp_lost and npc_hp_lost (full hit points minus the hit points
// left: they keep their meaning when a fighter's hit points are re-tuned), player_ki, npc_ki,
// player_dead, npc_dead, distance, battle_end_count, end_frame (the frame of the first battle end, 0 when none), player_ultimates and npc_ultimates
// (entries into the ultimate state so far) compare as numbers; player_state,
// npc_state, winner (PLAYER, NPC or NONE) and winner_state compare as names (== or !=). State
// names: NULL IDLE MOVE BLOCK CHARGE DASH ATK SUPER KI_SHOT COUNTER ULTIMATE HIT HIT_HARD
// JUMP_IN JUMP_OUT DEAD WIN. Frames count from 1; the fighters are built in frame 1 and start
// fighting in frame 4.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/InputScript.h"

namespace replay {

struct Expectation {
    bool atEnd = false;
    uint64_t frame = 0;
    std::string fact;
    std::string op;
    std::string value;
    int line = 0;
};

struct Recording {
    std::string name;
    std::string pins;
    uint64_t seed = 1;
    double delta = 1.0 / 45;
    std::string arena = "test";
    std::vector<std::string> player{"tovi_0"};
    std::vector<std::string> npc{"mara_0"};
    float distance = 80;
    // The sides' energy once the fight starts; below 0: as the fight gives it.
    float playerKi = -1, npcKi = -1;
    // The frame at which the opponent is put into its ultimate (0: its own choice only).
    uint64_t npcUltimateAt = 0;
    std::string mode = "VERSUS";
    int matches = 5;
    int difficulty = 0;
    int aiRow = -1;
    uint64_t frames = 0;
    uint64_t tail = 90;
    std::vector<Expectation> expects;
    std::string scriptText;
};

struct Result {
    bool passed = false;
    // One line per fact that failed, or the reason the fight could not be set up.
    std::vector<std::string> failures;
    uint64_t framesPlayed = 0;
    uint64_t endFrame = 0;  // the first battle end; 0 when none
    std::string Report() const;
};

// Parses a recording; nullopt and the reason on a bad header or script line.
std::optional<Recording> ParseRecording(const std::string& text, const std::string& name = "",
                                        std::string* error = nullptr);
std::optional<Recording> LoadRecording(const std::string& path, std::string* error = nullptr);

// Plays the recording in a fresh headless engine (none may be running).
Result Play(const Recording& recording);

}  // namespace replay
