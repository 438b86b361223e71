#pragma once
// The balance run: computer-against-computer fights of every ordered pair of fighters at one power
// level, played headless at full speed with a fixed seed, counted into a win-rate matrix.
//
// One fight: both sides are steered by the computer opponent with the same ConfigAI row, on a real
// arena, with the damage-doubling steps of a real fight, for at most `maxSeconds` of game time.
// Each fight runs in a fresh engine, so fights are independent and a run repeats exactly.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace balance {

struct Fighter {
    int32_t id = 0;
    std::string name;
    std::vector<std::string> levels;  // the power levels' data names, lowest first
};

struct FightSetup {
    std::vector<std::string> left;   // levels of the fighter on the player's side
    std::vector<std::string> right;  // levels of the fighter on the opponent's side
    int aiRow = -1;                  // the ConfigAI row id both sides play by
    uint64_t seed = 1;
    double maxSeconds = 120;
    std::string arena = "Map/GrassPlain";
};

struct FightResult {
    // 0: the left fighter won, 1: the right one, -1: no knock-out within the time.
    int winner = -1;
    double seconds = 0;  // game time until the knock-out (or the time limit)
    std::string error;   // the fight could not be set up
};

struct Options {
    std::string assetsDir;
    int fightsPerPair = 6;
    int level = 0;  // the power level both fighters start at (fighters without it sit out)
    int aiRow = -1;  // -1: the middle row of the MEDIUM difficulty
    uint64_t seed = 1;
    double maxSeconds = 120;
    int jobs = 2;
    std::vector<std::string> only;  // fighter data base names to keep (empty: every fighter)
    int onlyFight = -1;  // >= 0: play only this fight (0 .. fightsPerPair - 1) of each pair, same seed
    std::string arena = "Map/GrassPlain";
};

// One fight of a run, as it ended.
struct PlayedFight {
    size_t a = 0, b = 0;  // the fighters' places in the matrix, a on the player's side
    int k = 0;            // which fight of the pair
    uint64_t seed = 0;
    FightResult result;
};

struct Matrix {
    std::vector<Fighter> fighters;
    // wins[a][b]: fights fighter a won against fighter b (a on either side); fights[a][b] played.
    std::vector<std::vector<int>> wins, fights;
    int aiRow = -1;
    int level = 0;             // the power level both sides started at
    int fightsPerPair = 0;     // fights of each ordered pair
    int unfinished = 0;        // fights without a knock-out (each also named in `errors`)
    double longestSeconds = 0;  // the longest fight
    std::vector<std::string> errors;
    std::vector<PlayedFight> played;  // every fight, by pair and fight number


    double WinRate(size_t a) const;  // over every opponent
    double PairRate(size_t a, size_t b) const;
};

// The fighters of the shipped fighter table that have power level `level`, in table order, and
// the ConfigAI row id the run uses (the middle MEDIUM row when `aiRow` is -1).
bool LoadRoster(const Options& options, std::vector<Fighter>& fighters, int& aiRow, std::string& error);

// Plays one fight in a fresh headless engine (none may be running in this process).
FightResult PlayFight(const FightSetup& setup, const std::string& assetsDir);

// Every ordered pair of different fighters, `fightsPerPair` fights each, on `jobs` worker
// processes. `progress` (may be empty) hears each finished pair.
Matrix RunMatrix(const Options& options, const std::vector<Fighter>& fighters, int aiRow,
                 const std::function<void(int done, int total)>& progress = {});

// The matrix as CSV: a header of opponent names, one row per fighter with its win rate against
// each opponent and its overall rate.
std::string MatrixCsv(const Matrix& m);
// Every fight of the run as CSV (fighters, fight number, seed, winner side, seconds): two runs
// of the same binary and data give the same file.
std::string FightsCsv(const Matrix& m);
// A heat map of the matrix (red: loses, green: wins), with names and the overall rates.
bool WriteHeatMap(const Matrix& m, const std::string& pngPath, std::string& error);

}  // namespace balance
