#pragma once
// The pause popup the battle screen opens ("Popup/PausePopup"): sound and music volume, the
// vibration switch, resume, the controls help and leaving the fight. While it is open the game's
// clock stands still and the music is paused.
//
// Leaving: the player's very first fight goes to the main menu (the story map with the remote
// switch "TutorialToStory") and the mode becomes STORY; a tournament fight asks first ("Quit
// Tournament"); a story fight goes to the story map, any other to the fighter choice.
//
// The controls help ("Popup/ControlPopup") shows the on-screen controls and their keyboard and
// controller keys above the pause popup.
#include "engine/core/Ref.h"
#include "framework/BaseUIMenu.h"

namespace eng {
class Button;
class Slider;
class Text;
}  // namespace eng

namespace battle {

class PausePopup : public framework::BaseUIMenu {
public:
    static constexpr const char* Identifier = "Popup/PausePopup";
    static constexpr const char* QuitTournamentTitle = "Quit Tournament";
    static constexpr const char* QuitTournamentText = "You will lose if you quit now. Are you sure?";

    eng::Ref<eng::Slider> SoundSlider;
    eng::Ref<eng::Slider> MusicSlider;
    eng::Ref<eng::Button> VabrationButton;
    eng::Ref<eng::Slider> VabrationSlider;  // shows the switch: 1 on, 0 off
    eng::Ref<eng::Text> StatusVabText;
    eng::Ref<eng::Button> ButtonResume;
    eng::Ref<eng::Button> ButtonExit;
    eng::Ref<eng::Button> ButtonHelp;

    // True while an exit from the battle runs (shared by the pause and result popups).
    static bool sIsUnloadScene();

    static void RegisterTemplate();

    void Init(const framework::UIParams& initParams) override;
    // Resume, unless the battle is being left.
    void HandleSafeChoice() override;

    void OnSoundChanged(float value);
    void OnMusicChanged(float value);
    void OnVibrationClicked();
    void OnResume();
    void OnHelp();
    void OnExit();

    void OnAwake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowSettings();
    void ShowVibration(bool on);
};

class ControlPopup : public framework::BaseUIMenu {
public:
    static constexpr const char* Identifier = "Popup/ControlPopup";
    eng::Ref<eng::Button> BackButton;

    static void RegisterTemplate();

    void Pop() override;
    void HandleSafeChoice() override;
    void OnAwake() override;
};

}  // namespace battle
