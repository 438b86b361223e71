#pragma once
// The knockout tournament and owner of the save module "tournament" (mandatory group): sixteen
// fighters in a single-elimination bracket of four match rounds, the player always in slot 0 of
// every round it reaches (so its opponent is slot 1 of the current round). Round 4's single slot
// is the champion. After a loss every later match is decided by a coin at once, so a lost
// tournament is complete when the defeat screen returns to the bracket.
//
// A fresh or reset bracket holds -1 in every slot: nothing is decided and no tournament is ended.
// The player is told apart by slot 0, never by fighter id (a computer entrant may share it).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Enums.h"
#include "engine/core/Json.h"
#include "framework/ISaveData.h"
#include "framework/Singleton.h"

namespace core {
class ConfigFighterRecord;
}

namespace modes {

class TournamentManager : public framework::Singleton<TournamentManager>, public framework::ISaveData {
public:
    static constexpr const char* SaveKey = "tournament";
    static constexpr int32_t CURRENT_SAVE_VERSION = 3;
    static constexpr int32_t EndRound = 5;
    static constexpr int32_t MaxParticipation = 16;

    struct TournamentRoundResult {
        std::vector<int32_t> Data;
    };
    struct SaveGameData {
        int32_t SAVE_VERSION = CURRENT_SAVE_VERSION;
        std::optional<std::vector<int32_t>> PlayerFighterIds;
        int32_t CurrentRound = 0;
        std::optional<std::vector<TournamentRoundResult>> RoundResult;
        core::GameDifficult CurrentDifficult = core::GameDifficult::MEDIUM;
        // The player lost a match of the running tournament (the player is told apart by its
        // slot, so a computer entrant with the same fighter is never taken for it).
        bool PlayerOut = false;
    };

    eng::Json GetData() override;
    bool SetData(const std::string& data) override;
    void OnAllDataLoaded() override {}
    void RegisterSaveData() override;
    SaveGameData& Data() { return mData; }

    bool IsInTournament() const { return mData.PlayerFighterIds && !mData.PlayerFighterIds->empty(); }
    int32_t CurrentRound() const { return mData.CurrentRound; }
    core::GameDifficult GetCurrentDifficult() const { return mData.CurrentDifficult; }
    const std::vector<int32_t> GetPlayerIds() const { return mData.PlayerFighterIds.value_or(std::vector<int32_t>{}); }
    const std::vector<TournamentRoundResult>& GetAllResult() const { return *mData.RoundResult; }

    // Starts a new tournament: the player's fighter in slot 0 of round 0 and fifteen opponents
    // drawn from the available fighters (the pool refills when it runs out).
    void EnterTournament(const std::vector<int32_t>& playerIds);
    // The player's result in the current round; the other matches are decided by coin.
    void OnMatchResult(bool win);
    // The player's next opponent; nothing unless a tournament runs and the player has a match.
    std::optional<std::vector<int32_t>> GetOpponent() const;
    // That round's slots (the live array); rounds outside 0..4 give an empty list.
    std::vector<int32_t>& GetRoundFighters(int round);
    // The champion slot (negative while undecided).
    std::vector<int32_t> GetWinTournamentCharacter() const;
    bool IsTournamentEnded() const;
    // The player is the champion of the running tournament.
    bool CanClaimReward() const;
    // Pays a won tournament (through the reward popup, which runs `callback` when it closes) and
    // ends the tournament in every case; false when nothing was paid (`callback` not passed on).
    bool ClaimReward(std::function<void()> callback);
    // Lets the battle's exits record the player's match in this bracket (once per engine).
    static void InstallBattleRecorder();
    // The fighter a tournament pays (the first priced TOURNAMENT); null when none.
    static const core::ConfigFighterRecord* GetFighterReward();

private:
    friend class framework::Singleton<TournamentManager>;
    TournamentManager();
    static std::vector<TournamentRoundResult> EmptyRounds();
    SaveGameData mData;
};

ENG_JSON_RECORD(TournamentManager::TournamentRoundResult, Data)
ENG_JSON_RECORD(TournamentManager::SaveGameData, SAVE_VERSION, PlayerFighterIds, CurrentRound, RoundResult,
                CurrentDifficult, PlayerOut)

}  // namespace modes
