/*
 * Answers questions about one side's roster and passes changes on to the battle screen through
 * callbacks. Work on the active fighter goes through CurrentCharacter, whose result can be null,
 * and the callbacks are tested before use because they may be unset. Loops over the roster skip
 * empty references.
 */
#include "fighter/BattleInformation.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "fighter/BaseCharacter.h"
#include "fighter/CharacterIndicator.h"

namespace fighter {

BaseCharacter* BattleInformation::CurrentCharacter() const {
    // An empty roster fails the size test even at the default index 0, so callers get null.
    if (CurrentCharacterIndex < 0 || size_t(CurrentCharacterIndex) >= CharacterList.size()) return nullptr;
    return CharacterList[size_t(CurrentCharacterIndex)].Get();
}

// The callbacks and the indicator are kept, so a refilled side needs no new binding.
void BattleInformation::Reset() {
    CharacterList.clear();
    TotalKI = 0;
    TotalMaxKi = 0;
    CurrentCharacterIndex = 0;
    mLastAssistId = -1;
}

void BattleInformation::SetIndicator(CharacterIndicator* indicator) {
    mIndicator = indicator;
    UpdateIndicatorTarget();
}

void BattleInformation::UpdateIndicatorTarget() {
    CharacterIndicator* indicator = mIndicator.Get();
    if (!indicator) return;
    if (BaseCharacter* f = CurrentCharacter()) indicator->Follow(&f->Owner());
}

int BattleInformation::AliveCount() const {
    int n = 0;
    for (const auto& c : CharacterList)
        if (c && !c->isDead()) ++n;
    return n;
}

void BattleInformation::SwitchCharacter(int offset, bool /*force*/) {
    if (offset >= 0) eng::Log::Error("Exceed MaxChar");
}

void BattleInformation::RequestAssist() {
    if (!CanRequestAssist()) return;
}

void BattleInformation::AssistPerson() {
    if (auto* c = CurrentCharacter(); c && NotifyAssist) NotifyAssist(c->CharacterId);
}

void BattleInformation::AllPause() {
    for (const auto& c : CharacterList)
        if (c) c->OnPause();
}

void BattleInformation::AllResume() {
    for (const auto& c : CharacterList)
        if (c) c->OnResume();
}

void BattleInformation::RedrawRoster() {
    if (UpdateCharacterUI) UpdateCharacterUI(CharacterList, CurrentCharacterIndex);
}

void BattleInformation::AllReborn() {
    auto* c = CurrentCharacter();
    if (!c) return;
    c->Reborn(0.5f);
    RedrawRoster();
}

void BattleInformation::OnDead(BaseCharacter* deadChar) {
    int index = -1;
    for (size_t i = 0; i < CharacterList.size(); ++i)
        if (CharacterList[i].Get() == deadChar) {
            index = int(i);
            break;
        }
    // A fighter missing from the roster leaves index at -1, which can match only an unset
    // mLastAssistId and so changes nothing.
    if (index == mLastAssistId) mLastAssistId = -1;
    RedrawRoster();
}

}  // namespace fighter
