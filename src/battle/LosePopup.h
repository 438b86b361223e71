#pragma once
// The defeat popup ("Popup/LosePopup"): one continue per fight. While a five-second countdown
// runs the player may watch a rewarded video ("reborn") to get back up and fight on; the give-up
// button shows when less than two seconds remain. Giving up leaves the battle (the defeat route):
// to the main menu or story map after the very first fight, to the win screen in survival after
// at least one beaten opponent, to the tournament, the story map or the fighter choice; then
// fighters the player can afford may be suggested.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "framework/BaseUIMenu.h"

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng

namespace core {
struct ConfigFighterRecord;
}

namespace battle {

class LosePopup : public framework::BaseUIMenu {
public:
    static constexpr const char* Identifier = "Popup/LosePopup";
    static constexpr float kCountdown = 5;
    static constexpr const char* NoAdsTitle = "No Reward Ads";
    static constexpr const char* NoAdsText =
        "There is no reward ads available right now. Please check your internet connection or return later!";

    eng::Ref<eng::Text> AdsWaitTimeText;
    eng::Ref<eng::Image> AdsWaitTimeImage;
    eng::Ref<eng::Button> ButtonMenu;
    eng::Ref<eng::Button> ButtonReborn;
    eng::Ref<eng::Button> ButtonReborn02;
    eng::Ref<eng::Button> ButtonButtonFastForward;

    // The caption of a countdown with this much time left: "CONTINUE ?\n{n}s", n rounded up.
    static std::string CountdownCaption(float remain);
    // The fighters offered after giving up: the first unowned gold fighter the player can afford,
    // then the first unowned diamond one, then unowned advert fighters until there are three.
    static std::vector<int32_t> SuggestedFighters();
    static void ShowSuggestCharacter();

    static void RegisterTemplate();

    void Init(const framework::UIParams& initParams) override;
    void HandleSafeChoice() override;
    void OnAwake() override;
    void OnFrame() override;

    void OnGiveUp();
    void OnContinue();
    void OnFastForward() { mRemainTime -= 1; }

    float RemainTime() const { return mRemainTime; }
    bool IsReborn() const { return mIsReborn; }

private:
    eng::Routine CRRebornCheck();
    void StopCountdownRoutine();

    eng::RoutineHandle mRebornCheckThread;
    float mRemainTime = -1;
    bool mVibrate = false;
    bool mIsReborn = false;
};

}  // namespace battle
