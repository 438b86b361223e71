#pragma once
// One node of the story map: a medallion button with the mission number, the boss crest with the
// boss fighter's face on boss missions, up to three stars, the replay-reward icon and a notice
// while a boss fighter won here is still unclaimed. The node after the last mission is the
// coming-soon node: once every mission is won its button says new content will come and leads
// back to the main menu.
//
// The map fills a node once (SetData) and refreshes its look at each opening (UpdateStatus). A
// locked node keeps its look from creation (greyed, a lock, no stars); since story progress never
// goes down, nothing turns a node back to locked.
#include <cstdint>
#include <optional>
#include <vector>

#include "core/ConfigStoryMode.h"
#include "engine/core/Ref.h"
#include "framework/BaseUIComp.h"

namespace eng {
class Button;
class Image;
class SceneObject;
class Text;
namespace ui {
class Node;
}
}  // namespace eng

namespace fighter {
class FighterPortrait;
}

namespace modes {

class StoryModeMissionItem : public framework::BaseUIComp {
public:
    eng::Ref<eng::Text> CommingSoonText;
    eng::Ref<eng::Button> ClickButton;
    eng::Ref<eng::SceneObject> UnclaimedNotice;
    eng::Ref<eng::SceneObject> StarImageHolder;
    std::vector<eng::Ref<eng::Image>> ProgressStarImage;
    eng::Ref<eng::Text> LevelText;
    std::vector<eng::Ref<eng::Image>> NormalImage;
    eng::Ref<eng::SceneObject> BossHolder;
    // [0] the crest, tinted green once unlocked; [1] the boss fighter's face (the button's
    // target graphic on boss nodes); [2] the owned check on a passed mission.
    eng::Ref<eng::Image> BossCrest;
    eng::Ref<fighter::FighterPortrait> BossAvatar;
    eng::Ref<eng::Image> BossOwned;
    eng::Ref<eng::Image> IconDiamond;
    // The padlock of a locked node.
    eng::Ref<eng::SceneObject> LockIcon;

    int32_t MissionLevel = 0;
    std::optional<core::StoryModeMission> Data;
    bool isClickDataNull = true;

    // Builds the node's look under `node` (a 180 x 180 rectangle) and returns its component.
    static StoryModeMissionItem* Build(const eng::ui::Node& node);

    void SetData(int32_t level, const std::optional<core::StoryModeMission>& data);
    void UpdateStatus(int32_t currentProgress);

    // The fighter whose face a boss node shows: the mission's reward fighter, or the mission's
    // own opponent when the reward is not a fighter; -1 for none.
    static int32_t BossFighter(const core::StoryModeMission& mission);
    // The replay-reward icon's size step by the amount: 0 below 11, 1 below 21, 2 below 41, else 3.
    static int DiamondIconIndex(int32_t amount);
    // What the coming-soon node's button does (opens the message).
    static void CommingSoonAction();

    bool IsLockedLook() const { return mLockedLook; }

private:
    void SetNormalLook(bool normal);
    std::vector<eng::Color> mNormalColors;
    bool mLockedLook = true;
};

}  // namespace modes
