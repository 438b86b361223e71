#include "battle/BattleInformation.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "fighter/BaseCharacter.h"

namespace battle {

fighter::BaseCharacter* BattleInformation::CurrentCharacter() const {
    if (CurrentCharacterIndex < 0 || size_t(CurrentCharacterIndex) >= CharacterList.size()) return nullptr;
    return CharacterList[size_t(CurrentCharacterIndex)].Get();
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

void BattleInformation::AssistPerson() {
    if (auto* c = CurrentCharacter(); c && eventAssist) eventAssist(c->CharacterId);
}

void BattleInformation::RequestAssist() {
    if (!CanRequestAssist()) return;
}

void BattleInformation::AllPause() {
    for (const auto& c : CharacterList)
        if (c) c->OnPause();
}

void BattleInformation::AllResume() {
    for (const auto& c : CharacterList)
        if (c) c->OnResume();
}

void BattleInformation::AllReborn() {
    auto* c = CurrentCharacter();
    if (!c) return;
    c->Reborn(0.5f);
    if (UpdateHP && c->maxHP > 0)
        UpdateHP(std::clamp(float(c->HP()) / float(c->maxHP), 0.0f, 1.0f));
}

}  // namespace battle
