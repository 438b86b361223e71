#pragma once
// The mode menu ("GameModeMenu", Menu layer): four mode cards (story, versus, tournament,
// training), the chosen mode's description, its difficulty switch and its reward, and Next, which
// stores the mode and the difficulties in the profile and goes on to the mode's next screen. The
// tournament opens only after six story missions are won.
//
// Every opening reads the profile's mode and difficulties afresh, so Next never writes back values
// another screen has changed meanwhile; a stored mode without a card (SURVIVAL) shows STORY.
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "core/Enums.h"
#include "engine/core/Ref.h"
#include "framework/BaseUIMenu.h"

namespace eng {
class Button;
class Image;
class SceneObject;
class Text;
}  // namespace eng

namespace core {
class ConfigFighterRecord;
}

namespace fighter {
class FighterPortrait;
}

namespace modes {

class GameModeMenu : public framework::BaseUIMenu {
public:
    static constexpr const char* Identifier = "GameModeMenu";
    static constexpr int kTournamentStoryGate = 6;
    // The cards, by button index.
    static constexpr std::array<core::GameMode, 4> kModes = {core::GameMode::STORY, core::GameMode::VERSUS,
                                                             core::GameMode::TOURNAMENT, core::GameMode::TRAINING};

    std::vector<eng::Ref<eng::Button>> ModeButton;
    std::vector<eng::Ref<eng::SceneObject>> ModeButtonImageOff, ModeButtonImageOn;
    std::vector<eng::Ref<eng::SceneObject>> ModeReward;
    eng::Ref<eng::Button> DifficultButton;
    eng::Ref<eng::Text> ModeName, DifficultButtonText, ModeDescription, ModeRewardText, FighterNameText, TextRewardTitle;
    eng::Ref<eng::Image> ModeRewardImage;
    eng::Ref<fighter::FighterPortrait> ModeRewardImageChar;
    eng::Ref<eng::Button> BackButton, NextButton;
    // The reward panel (shown when the mode pays something).
    eng::Ref<eng::SceneObject> RewardPanel;

    core::GameMode mCurrentGameMode = core::GameMode::STORY;
    std::array<core::GameDifficult, 5> mCurrentDifficult{};
    std::map<core::GameMode, int> mModeUIIndex;
    int32_t storyFighterID = -1;
    const core::ConfigFighterRecord* storyFighterReward = nullptr;

    static void RegisterTemplate();

    void Init(const framework::UIParams& initParams) override;
    void HandleSafeChoice() override;

    void OnSelectMode(core::GameMode newMode);
    void OnSelectDifficult(core::GameDifficult newDifficulty);
    void OnDifficultClicked();
    void OnNext();
    void OnBack();

protected:
    void OnAwake() override;

private:
    void LookOfButton(core::GameMode mode, bool selected);
    bool mSelectedOnce = false;
};

}  // namespace modes
