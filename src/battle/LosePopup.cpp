/*
 * Runs the countdown after a defeat and turns the player's choice into a revival or an exit from
 * the fight. Init checks whether a continue is left: if so, CRRebornCheck sets up the countdown
 * and OnFrame counts it down and updates the buttons; otherwise OnGiveUp runs at once. OnContinue
 * revives the fighter only after a rewarded video reports success. OnGiveUp picks a destination by
 * match count and game mode and, except when survival goes to its win screen, hands it to
 * StartUnloadBattleScene.
 */
#include "battle/LosePopup.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "battle/BattleManager.h"
#include "battle/LeaveBattle.h"
#include "battle/PopupWidgets.h"
#include "battle/PausePopup.h"
#include "core/AudioManager.h"
#include "core/ConfigDataManager.h"
#include "core/ConfigFighter.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GlobalInfo.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuilder.h"
#include "framework/CanvasManager.h"
#include "services/AdsManager.h"
#include "services/GameTracking.h"

namespace battle {

using popup::Bind;
using popup::SetActive;

namespace {

void SetScaleX1(const eng::Ref<eng::Button>& b, float s) {
    if (eng::Button* button = b.Get()) button->GetTransform().SetLocalScale({s, s, 1});
}

core::GameManager* Game() { return core::GameManager::IsInstanceValid() ? core::GameManager::I() : nullptr; }

}  // namespace

std::string LosePopup::CountdownCaption(float remain) {
    // Rounding up keeps "1s" on screen until the time is gone: 4.2 gives "5s", 0.3 gives "1s", and
    // anything below zero is held at "0s".
    return "CONTINUE ?\n" + std::to_string(int(std::ceil(std::max(0.0f, remain)))) + "s";
}

void LosePopup::OnAwake() {
    AdsWaitTimeText = Bind<eng::Text>(Owner(), "Panel/Gauge/Caption");
    AdsWaitTimeImage = Bind<eng::Image>(Owner(), "Panel/Gauge/Fill");
    ButtonMenu = Bind<eng::Button>(Owner(), "Panel/GiveUp");
    ButtonReborn = Bind<eng::Button>(Owner(), "Panel/Continue");
    ButtonReborn02 = Bind<eng::Button>(Owner(), "Panel/Gauge");
    ButtonButtonFastForward = Bind<eng::Button>(Owner(), "Panel/FastForward");
    if (auto* b = ButtonMenu.Get()) b->OnClick.Connect([this] { OnGiveUp(); });
    if (auto* b = ButtonReborn.Get()) b->OnClick.Connect([this] { OnContinue(); });
    if (auto* b = ButtonReborn02.Get()) b->OnClick.Connect([this] { OnContinue(); });
    if (auto* b = ButtonButtonFastForward.Get()) b->OnClick.Connect([this] { OnFastForward(); });
}

// Ends only the waiting routine; mRemainTime is left alone, so OnFrame goes on lowering it while
// it is above zero.
void LosePopup::StopCountdownRoutine() {
    if (core::GameManager* game = Game()) game->StopRoutine(mRebornCheckThread);
    mRebornCheckThread.Reset();
}

void LosePopup::Init(const framework::UIParams& initParams) {
    BaseUIMenu::Init(initParams);
    // OnGiveUp hides these two, so a popup shown again has to bring them back.
    SetActive(ButtonButtonFastForward, true);
    SetActive(ButtonReborn02, true);
    StopCountdownRoutine();
    // Must come before the check below, which reads Interactable.
    if (auto* b = ButtonReborn.Get()) b->SetInteractable(true);
    const BattleManager* bm = BattleManager::I();
    const bool canContinue = bm && bm->CanReborn() && ButtonReborn && ButtonReborn->Interactable();
    SetActive(ButtonReborn, canContinue);
    core::GameManager* game = Game();
    if (canContinue && game) {
        mRebornCheckThread = game->StartRoutine(CRRebornCheck());
    } else {
        // The continue is spent: straight on to giving up.
        SetScaleX1(ButtonMenu, 1);
        OnGiveUp();
    }
}

// Keeps no clock of its own: it sets the starting values and waits for mRemainTime to reach zero.
// When the time runs out it does not give up for the player. self turns empty if the popup goes
// away, which also ends the wait.
eng::Routine LosePopup::CRRebornCheck() {
    SetScaleX1(ButtonMenu, 0);
    // Stops a shake that may be left from an earlier countdown.
    if (auto* b = ButtonReborn.Get()) eng::Tweens::Kill(&b->GetTransform());
    mRemainTime = kCountdown;
    mVibrate = false;
    mIsReborn = true;
    eng::Ref<LosePopup> self(this);
    eng::WaitUntil countdownOver{[self] { return !self || self->mRemainTime <= 0; }};
    co_await countdownOver;
    if (self) self->mRebornCheckThread.Reset();
}

void LosePopup::OnFrame() {
    if (mRemainTime <= 0) return;
    // A frame that takes the time below zero still runs to the end, so the caption reads "0s" and
    // the gauge is empty; later frames return at once.
    mRemainTime -= eng::Time::Delta();
    if (mIsReborn) {
        SetActive(ButtonReborn02, mRemainTime > 0);
        // While the continue is open, the give-up button is active only when the gauge is not.
        SetActive(ButtonMenu, !popup::ActiveInHierarchy(ButtonReborn02));
    }
    if (mRemainTime < 2) {
        SetScaleX1(ButtonMenu, 1);
        if (!mVibrate) {
            mVibrate = true;
            if (auto* b = ButtonReborn.Get())
                eng::Tween::ShakePosition(b->GetTransform(), 5, {8, 8, 0}, 80, 90, true).SetEase(eng::Ease::Linear);
        }
    }
    if (auto* t = AdsWaitTimeText.Get()) t->SetText(CountdownCaption(mRemainTime));
    if (auto* img = AdsWaitTimeImage.Get()) img->fillAmount = std::clamp(mRemainTime / kCountdown, 0.0f, 1.0f);
}

void LosePopup::OnContinue() {
    if (IsUnloadScene()) return;
    services::AdsManager* ads = services::AdsManager::I();
    if (!ads || !ads->IsRewardAvailable(Identifier, "", false)) {
        framework::CanvasManager::Push(core::GlobalInfo::UIPopupMessage,
                                       {std::string(NoAdsTitle), std::string(NoAdsText), std::function<void()>()});
        return;
    }
    StopCountdownRoutine();
    eng::Ref<LosePopup> self(this);
    ads->ShowRewardVideo(
        [self](bool ok) {
            // The battle may be gone or being left by the time the video reports back.
            if (!ok || !self || IsUnloadScene() || !BattleManager::IsInstanceValid()) return;
            self->mIsReborn = false;
            BattleManager::I()->Reborn();
            self->Pop();
        },
        Identifier, services::GameTracking::REBORD_PARAM, "", false);
}

void LosePopup::OnGiveUp() {
    if (IsUnloadScene()) return;
    if (auto* audio = core::AudioManager::I()) audio->PlaySound(core::MenuSoundIndex::CLICK);
    StopCountdownRoutine();
    // Stops OnFrame at its first line, so it cannot switch the buttons hidden here back on.
    mRemainTime = -1;
    SetActive(ButtonButtonFastForward, false);
    SetActive(ButtonReborn, false);
    core::GameData& profile = core::GameData::I();
    const core::GameMode mode = profile.CurrentGameMode();
    const BattleManager* bm = BattleManager::I();
    ExitRequest request;
    request.ownPopup = Identifier;
    // Captures nothing, because the popup has been closed by the time the routine calls it.
    request.closing = [] { ShowSuggestCharacter(); };
    // Tested before the mode, so the first match goes this way whatever mode it was played in.
    if (profile.GetMatchCount() == 1) {
        profile.SetCurrentGameMode(core::GameMode::STORY);
        request.destination = FirstMatchDestination();
        StartUnloadBattleScene(ExitRoute::Lose(), std::move(request));
    } else if (mode == core::GameMode::SURVIVAL && bm && bm->GetDefeatNumber() > 0) {
        // No exit starts here: the battle scene stays loaded and the win popup takes over.
        Pop();
        framework::CanvasManager::Push(core::GlobalInfo::UIPopupWin);
    } else {
        if (mode == core::GameMode::TOURNAMENT) RecordTournamentResult(false);
        request.destination = mode == core::GameMode::TOURNAMENT ? kTournamentMenu
                              : mode == core::GameMode::STORY    ? StoryMapIdentifier()
                                                                 : kChooseFighter;
        StartUnloadBattleScene(ExitRoute::Lose(), std::move(request));
    }
    SetActive(ButtonMenu, false);
    SetActive(ButtonReborn02, false);
    mIsReborn = false;
}

void LosePopup::HandleSafeChoice() {
    if (IsUnloadScene()) return;
    // An active button can still be at scale 0 from CRRebornCheck, so both are tested before it is
    // pressed.
    if (eng::Button* b = ButtonMenu.Get(); b && b->Owner().ActiveInHierarchy() &&
                                          b->GetTransform().LocalScale().x > 0.9f)
        b->Press();
}

std::vector<int32_t> LosePopup::SuggestedFighters() {
    std::vector<int32_t> list;
    const core::ConfigFighter* table = core::ConfigDataManager::configFighter();
    if (!table) return list;
    core::GameData& profile = core::GameData::I();
    // Looks only at the first unowned fighter of a currency: if that one costs too much, a cheaper
    // one further down is not offered.
    auto firstUnowned = [&](core::CurrencyType type) -> const core::ConfigFighterRecord* {
        for (const auto& r : table->records)
            if (r.price_type == type && !profile.IsUnlockedFighter(r.id)) return &r;
        return nullptr;
    };
    // Both go to the front, gold last, so gold leads. With gold fighter 4 and diamond fighter 9
    // affordable the list is 4, 9, and the first unowned advert fighter makes three.
    if (const auto* d = firstUnowned(core::CurrencyType::DIAMOND); d && profile.GetHardCurrency() >= d->unlock_price)
        list.insert(list.begin(), d->id);
    if (const auto* g = firstUnowned(core::CurrencyType::GOLD); g && profile.GetSoftCurrency() >= g->unlock_price)
        list.insert(list.begin(), g->id);
    if (list.size() <= 2)
        for (const auto& r : table->records) {
            if (list.size() > 2) break;
            if (r.price_type == core::CurrencyType::ADS && !profile.IsUnlockedFighter(r.id)) list.push_back(r.id);
        }
    return list;
}

// Passes pointers to the config table's records in the order of the list; with no fighter to
// offer, nothing opens.
void LosePopup::ShowSuggestCharacter() {
    const std::vector<int32_t> ids = SuggestedFighters();
    if (ids.empty()) return;
    const core::ConfigFighter* table = core::ConfigDataManager::configFighter();
    framework::UIParams params;
    for (int32_t id : ids)
        if (const core::ConfigFighterRecord* r = table ? table->GetRecord(id) : nullptr) params.emplace_back(r);
    framework::CanvasManager::Push(core::GlobalInfo::UIPopupSuggestCharacter, std::move(params));
}

}  // namespace battle
