#pragma once
// The knockout tournament and owner of the save module "tournament" (mandatory group). This
// holds the saved bracket and its loading rules; the bracket play itself belongs to the
// tournament screens.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Enums.h"
#include "engine/core/Json.h"
#include "framework/ISaveData.h"
#include "framework/Singleton.h"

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
    };

    eng::Json GetData() override;
    bool SetData(const std::string& data) override;
    void OnAllDataLoaded() override {}
    void RegisterSaveData() override;
    SaveGameData& Data() { return mData; }

    bool IsInTournament() const { return mData.PlayerFighterIds && !mData.PlayerFighterIds->empty(); }
    int32_t CurrentRound() const { return mData.CurrentRound; }
    core::GameDifficult GetCurrentDifficult() const { return mData.CurrentDifficult; }

private:
    friend class framework::Singleton<TournamentManager>;
    TournamentManager() = default;
    SaveGameData mData;
};

ENG_JSON_RECORD(TournamentManager::TournamentRoundResult, Data)
ENG_JSON_RECORD(TournamentManager::SaveGameData, SAVE_VERSION, PlayerFighterIds, CurrentRound, RoundResult,
                CurrentDifficult)

}  // namespace modes
