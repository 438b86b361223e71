#pragma once
// The story map ("StoryModeMenu", or "StoryModeMenu02" for the second story set-up; Menu layer):
// a horizontally scrolling painted map with one node per story mission, a dotted path between
// them, map regions that come out of the clouds every six missions, a pin on the mission to play
// next and a Next button that plays it.
//
// Choosing an open mission makes it the current mission and opens the fighter choice; a passed
// boss mission whose fighter is still locked offers the fighter for a video instead; a locked
// boss explains how to win its fighter; the node after the last mission says more will come.
//
// Which set-up runs is latched at start-up (GlobalInfo::UIMenuStoryMode / GetConfigStoryMode
// follow it together). The current mission is kept in the profile's class so that the lower
// layers read it (core::GameData::CurrentStoryMission); it changes only when a mission is
// confirmed, never to a locked mission or to nothing.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/ConfigStoryMode.h"
#include "core/RewardData.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/Routine.h"
#include "framework/BaseUIMenu.h"

namespace eng {
class Button;
class Image;
class SceneObject;
class ScrollView;
class Text;
}  // namespace eng

namespace modes {

class StoryModeMissionItem;

class StoryModeMenu : public framework::BaseUIMenu {
public:
    static constexpr const char* Identifier = "StoryModeMenu";
    static constexpr const char* Identifier02 = "StoryModeMenu02";
    static constexpr const char* ChooseFighterIdentifier = "ChooseFighter";
    static constexpr const char* AdsMessageIdentifier = "Popup/AdsMessagePopup";
    static constexpr int kScrollTargets = 6;

    // ---- run-wide story state (per engine) ----
    // The story mission of the next fight; nothing before one is chosen.
    static const std::optional<core::StoryModeMission>& CurrentMission();
    static void SetNextMission(const core::StoryModeMission& nextConfig);
    // Node index of the mission last clicked on the map (the fighter choice shows index + 1).
    static int32_t cacheMapIndex();
    static void SetCacheMapIndex(int32_t index);
    // The pack-offer counter and flag (kept in core::GameData::StoryPackOffer for the result screen).
    static int32_t& TimeToShowPack();
    static bool& IsShowPack();
    // Run after the map offered a pack (the menus install it: the main menu's own visit offer then
    // comes two visits later).
    static void SetOnPackOffered(std::function<void()> hook);
    // The reward the mission pays now (the mission's own progress decides, see core::MissionReward).
    static core::RewardData GetMissionReward(const core::StoryModeMission& mission);

    static void RegisterTemplate();

    // ---- template values ----
    std::vector<eng::Ref<eng::SceneObject>> DotObjs;
    eng::RectRef MapScrollContent;
    eng::Ref<StoryModeMissionItem> PrefabStoryMission;
    std::vector<eng::Ref<StoryModeMissionItem>> StoryMission;
    std::vector<eng::Ref<eng::SceneObject>> UnlockedMapImage;
    eng::Ref<eng::ScrollView> scrollRect;
    eng::Ref<eng::Button> BackButton;
    eng::Ref<eng::Button> NextButton;
    std::vector<eng::RectRef> PosMap;
    eng::Ref<eng::SceneObject> CurrentMissionIndicatorObj;
    eng::Ref<eng::Text> StarCountText;
    // Whether this template is the second set-up's (its scroll targets step every 12 missions).
    bool secondSetup = false;

    int32_t mLastDotCheck = -1;
    std::string forcePack;

    void Init(const framework::UIParams& initParams) override;
    void HandleSafeChoice() override;

    void OnBack();
    void OnMissionClick(int32_t index);
    void OnProgressClick();
    // The pack this opening offers (may change the counter and forcePack); empty for none.
    std::string ChoosePack();
    // The number of missions of the active story set-up.
    static int32_t MissionCount();
    // The scroll target index for progress p.
    int32_t ScrollTargetIndex(int32_t progress) const;
    // The pack offer routine started by the last opening is waiting.
    bool PackOfferPending() const { return mPackPending; }

protected:
    void OnAwake() override;

private:
    void FirstCreation();
    void Confirm(const core::StoryModeMission& mission);
    void MapAdsReward(core::RewardType type, int32_t amount, int32_t node);
    void UpdateDots(int32_t progress);
    void PlaceIndicator(int32_t progress);
    eng::Routine CRShowPack(std::string pack);

    std::vector<std::vector<eng::Ref<eng::Image>>> mDotLineDict;
    bool mCreated = false;
    bool mPackPending = false;
};

}  // namespace modes
