#pragma once
// The story result screen ("Popup/WinStoryPopup") after a won story mission: both sides' fighters,
// up to three stars, and the mission's reward, taken plainly or doubled after a rewarded video.
// Story progress and the mission's stars are recorded (and saved) as soon as the screen opens, so
// a game closed on the reward popup loses nothing; the claim buttons only pay. One claim per
// opening: the first claim disables every claim button. Then the battle is left (the story-result
// route) to the story map, or after the player's very first match to the main menu unless the
// remote switch "TutorialToStory" is on; a first win of mission 5 announces the tournament.
//
// The class also keeps the star rule of every win screen and the run's count of win screens.
#include <array>
#include <functional>
#include <string>

#include "core/RewardData.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "framework/BaseUIMenu.h"

namespace eng {
class Button;
class Image;
class SceneObject;
class Text;
}  // namespace eng

namespace fighter {
class BattleInformation;
class FighterPortrait;
}  // namespace fighter

namespace battle {

class WinStoryPopup : public framework::BaseUIMenu {
public:
    static constexpr const char* Identifier = "Popup/WinStoryPopup";
    static constexpr const char* TournamentTitle = "Tournament";
    static constexpr const char* TournamentText =
        "Tournament mode is unlocked. You can compete with other heroes to earn great reward!";
    static constexpr int kTournamentMission = 5;

    // ---- the stars and the run's win screens (per engine run) ----
    static int MissionStar();
    // Stars of a won fight from the player's side: one per fighter still standing, then one more
    // at 33 % and one more at 66 % of their summed hit points; at most 3.
    static int StarsFor(const fighter::BattleInformation& side);
    static int Stars(int standing, double hp, double maxHp);
    static void CalculateMissionStar();
    static int WinTime();
    static void CountWin();

    std::array<eng::Ref<eng::Image>, 3> StoryRankImage;
    eng::Ref<eng::Button> ExitButton;
    eng::Ref<eng::Button> ClaimButton;
    eng::Ref<eng::Button> AdsButton;
    // Avatar slots: the first half the player's side, the second half the opponent's.
    std::array<eng::Ref<fighter::FighterPortrait>, 2> HeroImage;
    std::array<eng::Ref<eng::Image>, 2> HeroBackground;
    std::array<eng::Ref<eng::SceneObject>, 2> DeadIcon;
    eng::Ref<eng::SceneObject> RewardArea;
    eng::Ref<eng::SceneObject> X2;
    eng::Ref<eng::Text> Get;
    std::array<eng::Ref<eng::Image>, 2> RewardImage;  // the gold and diamond icons
    // One decoration per kind of reward: gold, diamonds, a fighter, anything else.
    std::array<eng::Ref<eng::SceneObject>, 4> RewardTypeObject;
    eng::Ref<fighter::FighterPortrait> RewardFighter;
    eng::Ref<eng::Text> RewardAmount;  // the doubled amount with its currency sprite
    eng::Ref<eng::Text> Amount;        // the plain amount
    eng::Ref<eng::Text> RewardName;    // a booster's or fighter's name

    const core::RewardData& Reward() const { return mReward; }
    bool HasClaimed() const { return mClaimed; }
    bool ViewedAdsReward() const { return mViewAdsReward; }

    static void RegisterTemplate();

    void Init(const framework::UIParams& initParams) override;
    void OnAwake() override;

    void OnClaim();
    void OnDoubleClaim();

    // The icon tier of an amount: gold 0..3 at up to 50, 100, 250; diamonds at 20, 40, 60.
    static int IconTier(core::RewardType type, int32_t amount);

private:
    void ShowAvatars();
    void ShowButtons();
    void ShowReward(const core::RewardData& reward);
    void SaveProgress();
    void StoryMapStep();
    void LeaveToMap();
    bool BeginClaim();
    static eng::Routine CRExitCountdown(eng::Ref<WinStoryPopup> self);

    core::RewardData mReward;
    bool mHasReward = false;
    bool mViewAdsReward = false;
    bool mShowTournamentUnlocked = false;
    bool mClaimed = false;
    int32_t mMissionId = -1;
    int mOpening = 0;
};

}  // namespace battle
