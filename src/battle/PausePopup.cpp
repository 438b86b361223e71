/*
 * Runs the pause popup and the controls help above it. OnAwake binds the widgets and connects
 * their events, and Init stops the clock and shows the stored settings. Each change goes to the
 * GameData profile first and is then read back for the audio and the widgets, so the profile is
 * the one source of truth. Resuming and leaving both give way to an exit that is already running,
 * which IsUnloadScene reports.
 */
#include "battle/PausePopup.h"

#include <functional>

#include "battle/BattleManager.h"
#include "battle/LeaveBattle.h"
#include "battle/PopupWidgets.h"
#include "core/AudioManager.h"
#include "core/Enums.h"
#include "core/GameData.h"
#include "core/GlobalInfo.h"
#include "engine/core/Time.h"
#include "engine/platform/Haptics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuilder.h"
#include "framework/CanvasManager.h"

namespace battle {

using popup::Bind;

namespace {

void PlayMenuSound(core::MenuSoundIndex index) {
    if (core::AudioManager* audio = core::AudioManager::I()) audio->PlaySound(index);
}

}  // namespace

bool PausePopup::sIsUnloadScene() { return IsUnloadScene(); }

void PausePopup::OnAwake() {
    // Bind gives an empty Ref for a missing path, so each connection below is guarded and a
    // template without some widget still works.
    SoundSlider = Bind<eng::Slider>(Owner(), "Panel/Sound/Slider");
    MusicSlider = Bind<eng::Slider>(Owner(), "Panel/Music/Slider");
    VabrationButton = Bind<eng::Button>(Owner(), "Panel/Vibration/Switch");
    VabrationSlider = Bind<eng::Slider>(Owner(), "Panel/Vibration/Switch/Slider");
    StatusVabText = Bind<eng::Text>(Owner(), "Panel/Vibration/Switch/Status");
    ButtonResume = Bind<eng::Button>(Owner(), "Panel/Resume");
    ButtonExit = Bind<eng::Button>(Owner(), "Panel/Exit");
    ButtonHelp = Bind<eng::Button>(Owner(), "Panel/Help");
    if (auto* s = SoundSlider.Get()) s->OnValueChanged.Connect([this](float v) { OnSoundChanged(v); });
    if (auto* s = MusicSlider.Get()) s->OnValueChanged.Connect([this](float v) { OnMusicChanged(v); });
    if (auto* b = VabrationButton.Get()) b->OnClick.Connect([this] { OnVibrationClicked(); });
    if (auto* b = ButtonResume.Get()) b->OnClick.Connect([this] { OnResume(); });
    if (auto* b = ButtonExit.Get()) b->OnClick.Connect([this] { OnExit(); });
    if (auto* b = ButtonHelp.Get()) b->OnClick.Connect([this] { OnHelp(); });
}

void PausePopup::Init(const framework::UIParams& initParams) {
    BaseUIMenu::Init(initParams);
    // Stays at 0 until OnResume sets it back to 1.
    eng::Time::SetScale(0);
    ShowSettings();
}

// Paired with OnDisable, so the music comes back whenever the popup is disabled, not just through
// the resume button.
void PausePopup::OnEnable() {
    if (core::AudioManager* audio = core::AudioManager::I()) audio->PauseMusic();
}

void PausePopup::OnDisable() {
    if (core::AudioManager* audio = core::AudioManager::I()) audio->UnPauseMusic();
}

void PausePopup::ShowSettings() {
    core::GameData& profile = core::GameData::I();
    // Set without notifying, otherwise merely showing the stored values would run OnSoundChanged
    // and OnMusicChanged and write the profile again.
    if (auto* s = SoundSlider.Get()) s->SetValueWithoutNotify(profile.GetSoundStatus());
    if (auto* s = MusicSlider.Get()) s->SetValueWithoutNotify(profile.GetMusicStatus());
    ShowVibration(profile.GetVibrationStatus());
}

void PausePopup::ShowVibration(bool on) {
    if (auto* s = VabrationSlider.Get()) s->SetValueWithoutNotify(on ? 1.f : 0.f);
    if (auto* t = StatusVabText.Get()) t->SetText(on ? "ON" : "OFF");
}

void PausePopup::OnSoundChanged(float value) {
    core::GameData& profile = core::GameData::I();
    profile.SetSoundStatus(value);
    if (core::AudioManager* audio = core::AudioManager::I()) audio->SetVolumeSound(profile.GetSoundStatus());
    // Shows the value the profile kept, in case it differs from the one dragged to. Notifying here
    // would call this handler again from within itself.
    if (auto* s = SoundSlider.Get()) s->SetValueWithoutNotify(profile.GetSoundStatus());
}

void PausePopup::OnMusicChanged(float value) {
    core::GameData& profile = core::GameData::I();
    profile.SetMusicStatus(value);
    if (core::AudioManager* audio = core::AudioManager::I()) audio->SetVolumeMusic(profile.GetMusicStatus());
    if (auto* s = MusicSlider.Get()) s->SetValueWithoutNotify(profile.GetMusicStatus());
}

void PausePopup::OnVibrationClicked() {
    PlayMenuSound(core::MenuSoundIndex::CLICK);
    core::GameData& profile = core::GameData::I();
    profile.SetVibrationStatus(!profile.GetVibrationStatus());
    // Read after the switch was flipped: the player feels a pulse on turning vibration on and
    // nothing on turning it off.
    if (profile.GetVibrationStatus()) {
        eng::Haptics::LightImpact();
        eng::Haptics::LightImpact();
    }
    ShowVibration(profile.GetVibrationStatus());
}

void PausePopup::OnResume() {
    // Once an exit has begun, resuming would restart the clock and the fight underneath it.
    if (IsUnloadScene()) return;
    PlayMenuSound(core::MenuSoundIndex::BACK);
    eng::Time::SetScale(1);
    Pop();
    if (BattleManager* bm = BattleManager::I()) bm->OnResume();
}

void PausePopup::OnHelp() {
    PlayMenuSound(core::MenuSoundIndex::CLICK);
    framework::CanvasManager::Push(ControlPopup::Identifier);
}

// Picks the destination in a fixed order: the first match overrides the mode, a tournament asks
// before leaving, and the other modes leave at once.
void PausePopup::OnExit() {
    if (IsUnloadScene()) return;
    PlayMenuSound(core::MenuSoundIndex::CLICK);
    core::GameData& profile = core::GameData::I();
    ExitRequest request;
    if (profile.GetMatchCount() == 1) {
        request.destination = FirstMatchDestination();
        // The routine's first step (the exit event) runs now, before the mode changes.
        StartUnloadBattleScene(ExitRoute::Pause(), std::move(request));
        profile.SetCurrentGameMode(core::GameMode::STORY);
        return;
    }
    if (profile.CurrentGameMode() == core::GameMode::TOURNAMENT) {
        // Left empty on purpose of the call: declining has no action of its own, and the popup
        // takes the callbacks in the order no, yes.
        std::function<void()> no;
        std::function<void()> yes = [] {
            // Checked again because the answer comes later, when another exit may have started.
            // The lambda captures nothing, so it does not depend on this popup still existing.
            if (IsUnloadScene()) return;
            // Quitting a tournament match loses it.
            RecordTournamentResult(false);
            ExitRequest quit;
            quit.destination = kTournamentMenu;
            StartUnloadBattleScene(ExitRoute::Pause(), std::move(quit));
        };
        framework::CanvasManager::Push(core::GlobalInfo::UIPopupMessage,
                                       {std::string(QuitTournamentTitle), std::string(QuitTournamentText), no, yes});
        return;
    }
    request.destination = profile.CurrentGameMode() == core::GameMode::STORY ? StoryMapIdentifier() : kChooseFighter;
    StartUnloadBattleScene(ExitRoute::Pause(), std::move(request));
}

void PausePopup::HandleSafeChoice() {
    if (IsUnloadScene()) return;
    OnResume();
}

// ---- the controls help ----

void ControlPopup::OnAwake() {
    BackButton = Bind<eng::Button>(Owner(), "Panel/Back");
    if (auto* b = BackButton.Get()) b->OnClick.Connect([this] { Pop(); });
}

// The sound sits in the override rather than in the button's handler, so a close that comes
// through Pop by another way is heard as well.
void ControlPopup::Pop() {
    BaseUIMenu::Pop();
    PlayMenuSound(core::MenuSoundIndex::BACK);
}

void ControlPopup::HandleSafeChoice() {
    // Goes through the button, so this choice and a click share the handler connected in OnAwake.
    if (auto* b = BackButton.Get()) b->Press();
}

}  // namespace battle
