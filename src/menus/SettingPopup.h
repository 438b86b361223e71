#pragma once
// The settings, rate and policy popups.
//
// "Popup/SettingPopup": the sound and music volumes (every menu sound and music follows its
// slider, and the profile keeps them), the vibration switch (turning it on gives one light haptic
// pulse), the game's social, privacy-policy and terms pages, a feedback e-mail, and restoring
// purchases (shown where a store is there: the message tells the store's real answer).
//
// "Popup/RatePopup": asks the player to rate the game; YES remembers it and opens the store page.
//
// "Popup/PolicyPopup": the privacy notice. Entering and leaving it are reported once the cloud is
// ready, from the game manager, even when the popup has closed meanwhile.
//
// The five outside addresses are settings of the build (KICLASH_SOCIAL_URL, KICLASH_PRIVACY_URL,
// KICLASH_TERMS_URL, KICLASH_FEEDBACK_MAIL, KICLASH_STORE_PAGE_URL) and are opened through the
// application's link opener (recorded in headless runs).
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "framework/BaseUIMenu.h"

namespace eng {
class Button;
class Slider;
class Text;
}  // namespace eng

namespace menus {

struct OutsidePages {
    static std::string SocialPage();
    static std::string PrivacyPolicy();
    static std::string TermsOfUse();
    static std::string FeedbackMail();
    // The store's app page of this game: the store address followed by the application identifier.
    static std::string StorePage();
};

class SettingPopup : public framework::BaseUIMenu {
public:
    static constexpr const char* Identifier = "Popup/SettingPopup";
    static constexpr const char* ProductName = "Ki Clash";

    eng::Ref<eng::Button> BackButton;
    eng::Ref<eng::Slider> SoundSlider, MusicSlider;
    eng::Ref<eng::Button> VabrationButton;
    eng::Ref<eng::Slider> VabrationSlider;
    eng::Ref<eng::Text> StatusVabText;
    eng::Ref<eng::Button> FanpageButton, FeedbackButton, PrivatePolicyButton, TermButton;
    eng::Ref<eng::Button> RestorePurchaseButton;
    bool isPlaySound = true;

    // The "mailto:" address of the feedback e-mail: escaped subject and body ("%20" for spaces).
    static std::string FeedbackMailto();
    // Text escaped for a URL: letters, digits and "-_.~" stay, everything else is %XX.
    static std::string EscapeUrl(const std::string& text);

    static void RegisterTemplate();

    void ChangeSound(float value);
    void ChangeMusic(float value);
    void ChangeVibration();
    void RestorePurchase();

    void Init(const framework::UIParams& params) override;
    void Pop() override;
    void HandleSafeChoice() override;
    void OnAwake() override;

private:
    void ShowVibration(bool on);
    eng::Routine ClickSoundULR(std::string address);
};

class RatePopup : public framework::BaseUIMenu {
public:
    static constexpr const char* Identifier = "Popup/RatePopup";
    eng::Ref<eng::Button> ButtonNo, ButtonYes;

    static void RegisterTemplate();
    void RateGame();
    void Pop() override;
    void HandleSafeChoice() override;
    void OnAwake() override;
};

class PolicyPopup : public framework::BaseUIMenu {
public:
    static constexpr const char* Identifier = "Popup/PolicyPopup";
    eng::Ref<eng::Button> ButtonOk;

    // False while the popup is open (per engine).
    static bool IsClosedPolicyPopup();

    static void RegisterTemplate();
    void Init(const framework::UIParams& params) override;
    void Pop() override;
    void HandleSafeChoice() override;
    void OnAwake() override;
};

}  // namespace menus
