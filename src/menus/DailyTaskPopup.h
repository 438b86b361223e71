#pragma once
// The daily tasks ("Popup/DailyTaskPopup"): every mission of the day with its progress bar, its
// reward and its claim button. A finished mission is paid once, doubled after a rewarded video
// (never a fighter); claimed missions sink to the bottom (the first keeps its place). Once every
// mission is claimed the list gives way to a button that restarts them all for another video.
// Progress, claims and the daily reset are the daily-task manager's.
//
// DailyTaskNotification is the main menu's badge on the daily-task button: it shows its own
// object while some mission can be claimed.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Signal.h"
#include "framework/BaseUIComp.h"
#include "framework/BaseUIMenu.h"

namespace eng {
class Button;
class Image;
class Text;
class SceneObject;
}  // namespace eng

namespace menus {

class DailyTaskPopup_Item : public framework::BaseUIComp {
public:
    eng::Ref<eng::Text> ClaimedText;
    eng::Ref<eng::SceneObject> UnClaimObject;
    eng::Ref<eng::Button> ClaimButton;
    eng::Ref<eng::Text> PriceText;
    eng::Ref<eng::Image> ProgressBar;
    eng::Ref<eng::SceneObject> NotificationImage;
    eng::Ref<eng::Text> ProgressText;
    eng::Ref<eng::Text> TaskDescription;
    int32_t MissionId = 0;
};

class DailyTaskPopup : public framework::BaseUIMenu {
public:
    static constexpr const char* Identifier = "Popup/DailyTaskPopup";
    static constexpr float kRowHeight = 128;

    eng::Ref<DailyTaskPopup_Item> DailyTaskItemPrefab;
    eng::Ref<eng::Button> RefreshTasks;
    eng::Ref<eng::Button> BackButton;
    std::vector<eng::Ref<DailyTaskPopup_Item>> mItemList;

    static void RegisterTemplate();

    void UpdateUI();
    void ShowAdsDoubleReward(int32_t missionId);
    void ShowAdsRefreshTask();
    // The item of a mission, and its row from the top (0 first).
    DailyTaskPopup_Item* Item(int32_t missionId) const;
    int RowOf(int32_t missionId) const;

    void Init(const framework::UIParams& params) override;
    void Pop() override;
    void HandleSafeChoice() override;
    void OnAwake() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Claim(int32_t missionId);
    void PlaceRows();
    eng::Routine CRAfterMessage(uint64_t ticket, int32_t missionId);

    std::vector<int32_t> mOrder;  // mission ids from the top row down
    eng::Connection mConnection = 0;
    bool mConnected = false;
};

class DailyTaskNotification : public eng::Component {
public:
    void UpdateStatus();
    void OnAwake() override;
    void OnDestroyed() override;

private:
    eng::Connection mConnection = 0;
    bool mConnected = false;
};

}  // namespace menus
