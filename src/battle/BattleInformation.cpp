/*
 * Keeps one side's fighters and energy totals and turns changes into calls on the battle screen.
 * SetSide fills the display callbacks for the left or right half of the screen; the other methods
 * reach the screen only through those callbacks. CurrentCharacter is the common way to the active
 * fighter, so its null result decides whether revival, assist and indicator calls do anything.
 */
#include "battle/BattleInformation.h"

#include <algorithm>

#include "battle/BattleMenu.h"
#include "engine/core/Log.h"
#include "fighter/BaseCharacter.h"
#include "fighter/CharacterIndicator.h"

namespace battle {

// The negative test comes before the cast: -1 as size_t would be a huge index. A reference whose
// fighter is gone can also give null.
fighter::BaseCharacter* BattleInformation::CurrentCharacter() const {
    if (CurrentCharacterIndex < 0 || size_t(CurrentCharacterIndex) >= CharacterList.size()) return nullptr;
    return CharacterList[size_t(CurrentCharacterIndex)].Get();
}

// Leaves the callbacks and the indicator bound, so a side can be refilled without calling SetSide
// again.
void BattleInformation::Reset() {
    CharacterList.clear();
    TotalKI = 0;
    TotalMaxKi = 0;
    CurrentCharacterIndex = 0;
    mLastAssistId = -1;
}

// Without a screen the callbacks keep their earlier values. The bound ones hold a reference, not a
// raw pointer, and become no-ops once the screen is gone.
void BattleInformation::SetSide(bool left) {
    BattleMenu* found = BattleMenu::I();
    if (!found) {
        eng::Log::Warn("[BattleInformation] No battle screen to bind the {} side to", left ? "left" : "right");
        return;
    }
    // The screen can go before the side does (the battle scene unloads): every callback checks.
    eng::Ref<BattleMenu> menu(found);
    UpdateHP = [menu, left](float amount) {
        if (BattleMenu* m = menu.Get()) left ? m->SetHPP1(amount) : m->SetHPP2(amount);
    };
    UpdateKI = [menu, left](float ki, float maxki) {
        if (BattleMenu* m = menu.Get()) left ? m->SetKIP1(ki, maxki) : m->SetKIP2(ki, maxki);
    };
    UpdateCharacterUI = [menu, left](const Roster& roster, int index) {
        if (BattleMenu* m = menu.Get()) left ? m->ChangeCharacterP1(roster, index) : m->ChangeCharacterP2(roster, index);
    };
    NotifyAssist = [menu, left](int id) {
        if (BattleMenu* m = menu.Get()) left ? m->NotifyAssistP1(id) : m->NotifyAssistP2(id);
    };
    // Answers false when the screen is gone.
    IsAssistReady = [menu, left] {
        BattleMenu* m = menu.Get();
        return m && (left ? m->IsAssistReadyP1() : m->IsAssistReadyP2());
    };
}

void BattleInformation::SetIndicator(fighter::CharacterIndicator* indicator) {
    mIndicator = indicator;
    UpdateIndicatorTarget();
}

void BattleInformation::UpdateIndicatorTarget() {
    fighter::CharacterIndicator* indicator = mIndicator.Get();
    if (!indicator) return;
    if (fighter::BaseCharacter* f = CurrentCharacter()) indicator->Follow(&f->Owner());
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

// The dead fighter stays in the list, so positions do not shift. mLastAssistId is compared with a
// list position here; an unknown fighter gives -1, which changes nothing.
void BattleInformation::OnDead(fighter::BaseCharacter* deadChar) {
    int index = -1;
    for (size_t i = 0; i < CharacterList.size(); ++i)
        if (CharacterList[i].Get() == deadChar) {
            index = int(i);
            break;
        }
    if (index == mLastAssistId) mLastAssistId = -1;
    RedrawRoster();
}

}  // namespace battle
