#include "modes/TournamentManager.h"

#include "framework/SaveGameManager.h"

namespace modes {

eng::Json TournamentManager::GetData() { return eng::ToJson(mData); }

void TournamentManager::RegisterSaveData() { framework::SaveGameManager::I().RegisterMandatoryData(SaveKey, this); }

bool TournamentManager::SetData(const std::string& data) {
    SaveGameData record;
    if (!data.empty() && !eng::FromJsonText(data, record)) return false;
    if (record.SAVE_VERSION <= 2) {
        // An older save starts with no tournament and a fresh bracket.
        record.PlayerFighterIds.reset();
        record.RoundResult.reset();
        record.SAVE_VERSION = CURRENT_SAVE_VERSION;
    }
    if (!record.RoundResult) {
        std::vector<TournamentRoundResult> rounds;
        for (int32_t r = 0; r < EndRound; ++r) rounds.push_back({std::vector<int32_t>(size_t(MaxParticipation >> r), 0)});
        record.RoundResult = std::move(rounds);
    }
    mData = std::move(record);
    SetDataChanged(true);
    return true;
}

}  // namespace modes
