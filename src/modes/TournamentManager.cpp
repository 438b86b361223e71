/*
 * Runs a knockout bracket for one player and keeps it in the save record. EnterTournament fills
 * the first round, fight results reach OnMatchResult, which fills the later rounds, and
 * ClaimReward pays a winning player and closes the run. The player's fighter holds slot 0 while it
 * is in, and an undecided slot holds -1. The constructor, SetData and EnterTournament each set
 * RoundResult, so the getters dereference it unchecked.
 */
#include "modes/TournamentManager.h"

#include <algorithm>

#include "battle/LeaveBattle.h"
#include "core/ConfigDataManager.h"
#include "core/ConfigFighter.h"
#include "core/GameData.h"
#include "core/GlobalInfo.h"
#include "engine/core/Log.h"
#include "engine/core/Rng.h"
#include "engine/core/Runtime.h"
#include "framework/Extensions.h"
#include "framework/SaveGameManager.h"

namespace modes {

namespace {
constexpr const char* kLocation = "TournamentMenu";
}

TournamentManager::TournamentManager() { mData.RoundResult = EmptyRounds(); }

// The shift halves the field, giving 16, 8, 4, 2 and 1 slots for rounds 0 to 4; the last slot is
// the champion's.
std::vector<TournamentManager::TournamentRoundResult> TournamentManager::EmptyRounds() {
    std::vector<TournamentRoundResult> rounds;
    for (int32_t r = 0; r < EndRound; ++r) rounds.push_back({std::vector<int32_t>(size_t(MaxParticipation >> r), -1)});
    return rounds;
}

eng::Json TournamentManager::GetData() { return eng::ToJson(mData); }

void TournamentManager::RegisterSaveData() { framework::SaveGameManager::I().RegisterMandatoryData(SaveKey, this); }

// Returns true even for unreadable data, after falling back to a new record. The shape check and
// the clamp come before the bracket is indexed. The raw text is parsed again because the filled
// record cannot tell a missing PlayerOut from a false one: at round 4 with champion 9 and player 3
// it becomes true.
bool TournamentManager::SetData(const std::string& data) {
    SaveGameData record;
    if (!data.empty() && !eng::FromJsonText(data, record)) {
        eng::Log::Error("[TournamentManager] The saved tournament could not be read; starting a new one");
        record = SaveGameData();
    }
    if (record.SAVE_VERSION <= 2) {
        // An older save starts with no tournament and a fresh bracket.
        record.PlayerFighterIds.reset();
        record.RoundResult.reset();
        record.SAVE_VERSION = CURRENT_SAVE_VERSION;
    }
    // A bracket of another shape than five rounds of 16, 8, 4, 2 and 1 is started afresh.
    bool shaped = record.RoundResult && record.RoundResult->size() == size_t(EndRound);
    for (int32_t r = 0; shaped && r < EndRound; ++r)
        shaped = (*record.RoundResult)[size_t(r)].Data.size() == size_t(MaxParticipation >> r);
    if (record.RoundResult && !shaped) {
        eng::Log::Error("[TournamentManager] The saved bracket has the wrong shape; starting a new one");
        record.PlayerFighterIds.reset();
    }
    if (!shaped) record.RoundResult = EmptyRounds();
    record.CurrentRound = std::clamp(record.CurrentRound, 0, EndRound - 1);
    // A record saved before the player's defeat was kept: a decided bracket tells it by the champion.
    if (const std::optional<eng::Json> json = data.empty() ? std::nullopt : eng::ParseJson(data);
        json && json->is_object() && !json->contains("PlayerOut") && record.PlayerFighterIds && !record.PlayerFighterIds->empty())
        record.PlayerOut = record.CurrentRound == EndRound - 1 &&
                           (*record.RoundResult)[size_t(EndRound - 1)].Data[0] != (*record.PlayerFighterIds)[0];
    mData = std::move(record);
    SetDataChanged(true);
    return true;
}

void TournamentManager::EnterTournament(const std::vector<int32_t>& playerIds) {
    if (playerIds.empty()) {
        eng::Log::Error("[TournamentManager] A tournament needs the player's fighter");
        return;
    }
    mData.RoundResult = EmptyRounds();
    std::vector<int32_t>& first = (*mData.RoundResult)[0].Data;
    first[0] = playerIds[0];
    const std::vector<int32_t>& available = core::ConfigDataManager::availableFighters();
    std::vector<int32_t> pool = available;
    if (auto it = std::find(pool.begin(), pool.end(), playerIds[0]); it != pool.end()) pool.erase(it);
    framework::Extensions::Shuffle(pool);
    for (int32_t slot = 1; slot < MaxParticipation; ++slot) {
        if (pool.empty()) {
            // A small roster is reused: with 10 fighters including the player's, slots 1 to 9 take
            // the other nine and slots 10 to 15 draw from all ten again. With no fighters these
            // slots stay -1.
            if (available.empty()) break;
            pool = available;
            framework::Extensions::Shuffle(pool);
        }
        first[size_t(slot)] = pool.back();
        pool.pop_back();
    }
    mData.CurrentRound = 0;
    mData.PlayerFighterIds = playerIds;
    mData.PlayerOut = false;
    // The difficulty is fixed at entry; ClaimReward later picks the reward by this stored value.
    mData.CurrentDifficult = core::GameData::I().GetDifficulty(core::GameMode::TOURNAMENT);
    SetDataChanged(true);
}

void TournamentManager::InstallBattleRecorder() {
    battle::SetTournamentResultRecorder([](bool win) { TournamentManager::I().OnMatchResult(win); });
}

// A win advances one round and stops. A loss plays on without the player until the champion is
// known, so losing in round 0 fills rounds 1 to 4 in one call.
void TournamentManager::OnMatchResult(bool win) {
    // Only a running tournament has a match to record.
    if (!IsInTournament()) {
        eng::Log::Warn("[TournamentManager] A match result without a running tournament is ignored");
        return;
    }
    while (mData.CurrentRound <= EndRound - 2) {
        std::vector<TournamentRoundResult>& rounds = *mData.RoundResult;
        const std::vector<int32_t>& cur = rounds[size_t(mData.CurrentRound)].Data;
        ++mData.CurrentRound;
        std::vector<int32_t>& next = rounds[size_t(mData.CurrentRound)].Data;
        size_t k = 0;
        // The player stands in slot 0 while it is in: its own match is decided by the fight.
        if (IsInTournament() && !mData.PlayerOut) {
            next[0] = win ? cur[0] : cur[1];
            mData.PlayerOut = !win;
            k = 1;
        }
        // Slot k is contested by slots 2k and 2k + 1 of the round before, so slot 3 comes from 6
        // or 7. Once PlayerOut is set, slot 0 is drawn this way too.
        for (; k < next.size(); ++k) next[k] = eng::Runtime::Current().rng.Range(0, 100) >= 50 ? cur[2 * k + 1] : cur[2 * k];
        SetDataChanged(true);
        if (win) break;
    }
}

// The player in slot 0 meets slot 1. The last round holds the champion alone, so it has no
// opponent.
std::optional<std::vector<int32_t>> TournamentManager::GetOpponent() const {
    if (!IsInTournament() || !!mData.PlayerOut || mData.CurrentRound > EndRound - 2) return std::nullopt;
    return std::vector<int32_t>{(*mData.RoundResult)[size_t(mData.CurrentRound)].Data[1]};
}

// Gives a writable reference into the live bracket. An out-of-range round gets a shared vector,
// emptied on each such call so that earlier changes do not carry over.
std::vector<int32_t>& TournamentManager::GetRoundFighters(int round) {
    static std::vector<int32_t> none;
    if (round < 0 || round >= EndRound) {
        none.clear();
        return none;
    }
    return (*mData.RoundResult)[size_t(round)].Data;
}

std::vector<int32_t> TournamentManager::GetWinTournamentCharacter() const {
    return {(*mData.RoundResult)[size_t(EndRound - 1)].Data[0]};
}

// ClaimReward leaves the bracket in place, so this stays true after a claim until the bracket is
// replaced.
bool TournamentManager::IsTournamentEnded() const { return GetWinTournamentCharacter()[0] >= 0; }

bool TournamentManager::CanClaimReward() const {
    // The champion is the player exactly when the player won its last match.
    return IsInTournament() && !mData.PlayerOut && mData.CurrentRound == EndRound - 1 && IsTournamentEnded();
}

// The player's fighters are cleared on each path, even when nothing is paid. `callback` is passed
// on only with a payment; otherwise it is not run and the result is false.
bool TournamentManager::ClaimReward(std::function<void()> callback) {
    bool paid = false;
    if (CanClaimReward()) {
        const core::GlobalInfo* info = core::GlobalInfo::I();
        const core::ConfigGameMode* config = info ? info->GetConfigGameMode(core::GameMode::TOURNAMENT) : nullptr;
        const size_t d = size_t(mData.CurrentDifficult);
        if (config && d < config->Rewards.size()) {
            const core::RewardData& reward = config->Rewards[d];
            core::GameData::I().ClaimReward(reward.Type(), reward.CurrentAmount(), "tournament_normal", kLocation, true,
                                            std::move(callback));
            paid = true;
        } else {
            eng::Log::Error("[TournamentManager] No tournament reward for difficulty {}", int(d));
        }
    }
    mData.PlayerFighterIds.reset();
    SetDataChanged(true);
    return paid;
}

// Takes the first matching row in table order. The pointer leads into the table, so the caller
// does not own it; null means no table or no such row.
const core::ConfigFighterRecord* TournamentManager::GetFighterReward() {
    const core::ConfigFighter* table = core::ConfigDataManager::configFighter();
    if (!table) return nullptr;
    for (const core::ConfigFighterRecord& row : table->records)
        if (row.price_type == core::CurrencyType::TOURNAMENT) return &row;
    return nullptr;
}

}  // namespace modes
