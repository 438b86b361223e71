#pragma once
// The tournament screen ("TournamentMenu", Menu layer): the sixteen-fighter bracket with every
// entrant's picture, the path each one has won through, who is out, the trophy and the champion.
// From it the player starts the next match (through the booster popup), collects the prize of a
// won tournament, or leaves a lost one.
//
// Each entrant's way to the trophy is cut into one segment per round: the lines of that round's
// arm and, last, the node of its match. An entrant lights the segments of the matches it won; the
// node of the match it lost turns to the lost mark.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "framework/BaseUIComp.h"
#include "framework/BaseUIMenu.h"

namespace eng {
class Button;
class Image;
class SceneObject;
class Text;
}  // namespace eng

namespace fighter {
class FighterPortrait;
}

namespace modes {

class TournamentCharacterItem : public framework::BaseUIComp {
public:
    std::vector<eng::Ref<eng::Image>> AvatarBackground;
    std::vector<eng::Ref<fighter::FighterPortrait>> FighterAvatar;
    std::vector<eng::Ref<eng::SceneObject>> LostImage;
    eng::Ref<eng::Image> StartLine;
    // The player's own slot wears a ring and a tag.
    eng::Ref<eng::SceneObject> PlayerMark;
    std::vector<int32_t> CharacterIds{-1};
    int32_t WinCount = 0;
    // The way to the trophy, one segment per round; each segment ends with its match's node.
    std::vector<std::vector<eng::Ref<eng::Image>>> mLinkLine;

    // Redraws the entrant from its fighter and its wins.
    void UpdateUI();
    bool Alive() const;
};

class TournamentMenu : public framework::BaseUIMenu {
public:
    static constexpr const char* Identifier = "TournamentMenu";
    static constexpr const char* BoosterPopup = "Popup/BoosterPopup";

    std::vector<eng::Ref<TournamentCharacterItem>> FighterItems;
    std::vector<eng::Ref<eng::Image>> ProgressLine;
    std::vector<eng::Ref<eng::Image>> MatchStatusIcon;
    eng::Ref<eng::Button> BackButton, NextButton, ClaimButton, QuitButton;
    eng::Ref<eng::Image> GoldCup;
    std::vector<eng::Ref<eng::Image>> ChampionBackgroundAvatar;
    std::vector<eng::Ref<fighter::FighterPortrait>> ChampionAvatar;
    eng::Ref<eng::Text> RoundText;
    eng::Ref<eng::Text> PrizeText;

    static void RegisterTemplate();

    void Init(const framework::UIParams& initParams) override;
    void HandleSafeChoice() override;
    // Redraws the whole bracket from the tournament's record.
    void UpdateUI();
    void UpdateButtons();

    void OnNext();
    void OnClaimOrQuit();
    void OnBack();

protected:
    void OnAwake() override;

private:
    void GoHome();
    void UpdateTexts();
};

}  // namespace modes
