/*
 * Builds the settings, rating and privacy popups and connects their controls to the player's
 * profile, the audio manager, the store and outside pages. For each popup a Build function makes
 * the nodes and stores references on the component, OnAwake connects the buttons, and Init, where
 * there is one, loads the current state on opening. Changed settings go to the profile first and
 * are read back from it before they reach the volume or the controls. Outside addresses pass
 * through OpenChecked. The back key presses a button of the popup, so it takes the same path as a
 * tap.
 */
#include "menus/SettingPopup.h"

#include <cctype>

#include <fmt/format.h>

#include "core/AudioManager.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GlobalInfo.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Haptics.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuilder.h"
#include "framework/CanvasManager.h"
#include "framework/GameTheme.h"
#include "framework/SaveGameManager.h"
#include "framework/Utility.h"
#include "kiclash/ServiceSettings.h"
#include "menus/MenuArt.h"
#include "menus/MessagePopup.h"
#include "menus/PopupLook.h"
#include "services/CloudInstance.h"
#include "services/GameTracking.h"
#include "services/IAPManager.h"

namespace menus {

namespace {

using eng::ui::Node;
namespace pal = framework::palette;

// Only web pages and mail addresses are handed to the platform: a build setting that is anything
// else is refused (logged), never run.
void OpenChecked(const std::string& address) {
    for (const char* scheme : {"https://", "http://", "mailto:"})
        if (address.rfind(scheme, 0) == 0 && address.size() > std::string(scheme).size()) {
            eng::App::OpenURL(address);
            return;
        }
    eng::Log::Error("[SettingPopup] Refused to open \"{}\": not a web page or mail address", address);
}

// Starts as closed, so code that asks before the privacy popup was ever opened is not kept
// waiting.
struct PolicyState {
    bool closed = true;
};
// The state lives in a slot of the current runtime instead of a static, so it belongs to that
// runtime and not to one popup object.
PolicyState& Policy() { return eng::Runtime::Current().Slot<PolicyState>(); }

// Waits for the cloud, then reports; runs on the game manager, which outlives the popup.
eng::Routine CRTrackPolicy(bool enter) {
    // There is no time limit: the event is sent only once the cloud instance exists, which may be
    // long after the popup has closed.
    eng::WaitUntil ready{[] { return services::CloudInstance::HasInstance(); }};
    co_await ready;
    if (enter) services::GameTracking::EnterPolicy();
    else services::GameTracking::ExitPolicy();
}

// On the game manager (the screen stack where a bare engine has none, rather than starting one).
void StartOnGameManager(eng::Routine routine) {
    if (core::GameManager::IsInstanceValid()) core::GameManager::I()->StartRoutine(std::move(routine));
    else framework::CanvasManager::I()->StartRoutine(std::move(routine));
}

// A row of the settings: its caption on the left, the control on the right.
Node Row(const Node& panel, const char* name, const char* caption, float y) {
    Node row = panel.Child(name).Pos({0, y}).Size({900, 100});
    Node label = row.Child("Label").Anchors({0, 0.5f}).Pivot({0, 0.5f}).Pos({20, 0}).Size({300, 80});
    BoldLabel(label, caption, 44, pal::TextLight, 3, eng::TextAlign::MiddleLeft);
    return row;
}

// A popup of this file: its component on the root, the dim backdrop, the panel and its title.
template <class T>
std::pair<T*, Node> Popup(Node root, eng::Vec2 size, const char* title, float ribbon) {
    // Comes first because the panel, ribbon and buttons built afterwards use the menu art. The
    // caller gets the new component back to store its references on, and the panel to add its
    // controls to.
    EnsureMenuArt();
    auto* popup = root.Add<T>();
    popup->_UILayer = framework::eUILayer::Popup;
    Node panel = PopupPanel(root, size);
    TitleRibbon(panel, title, ribbon);
    return {popup, panel};
}

void BuildSettings(Node root) {
    auto [popup, panel] = Popup<SettingPopup>(root, {1080, 900}, "SETTINGS", 560);
    Node sound = Row(panel, "Sound", "SOUND", 250);
    popup->SoundSlider = eng::ui::MakeSlider(sound, "Slider", {150, 0}, {520, 46});
    Node music = Row(panel, "Music", "MUSIC", 140);
    popup->MusicSlider = eng::ui::MakeSlider(music, "Slider", {150, 0}, {520, 46});
    Node vib = Row(panel, "Vibration", "VIBRATION", 30);
    Node sw = vib.Child("Switch").Pos({150, 0}).Size({240, 84});
    sw.Panel("pill", pal::Navy);
    popup->VabrationButton = sw.Add<eng::Button>();
    eng::Slider* knob = eng::ui::MakeSlider(sw, "Slider", {-46, 0}, {110, 38});
    // The slider only displays the state. Taps belong to the button on the whole switch, and
    // ShowVibration moves the knob.
    knob->interactable = false;
    popup->VabrationSlider = knob;
    Node status = sw.Child("Status").Anchors({1, 0.5f}).Pivot({1, 0.5f}).Pos({-18, 0}).Size({90, 60});
    popup->StatusVabText = BoldLabel(status, "ON", 38, pal::Gold, 3);

    const eng::Vec2 small{320, 104};
    // The y of -110 is repeated in SettingPopup::Init, which places this button and FEEDBACK again
    // on each opening. Change both places together.
    popup->FanpageButton = PopupButton(panel, "FanpageButton", "button_blue", "COMMUNITY", {-350, -110}, small).Get<eng::Button>();
    popup->FeedbackButton = PopupButton(panel, "FeedbackButton", "button_blue", "FEEDBACK", {0, -110}, small).Get<eng::Button>();
    for (const eng::Ref<eng::Button>& b : {popup->FanpageButton, popup->FeedbackButton})
        if (eng::Text* t = Node::Wrap(b->Owner()).Find("Text").Get<eng::Text>()) t->fontSize = 40;
    popup->RestorePurchaseButton =
        PopupButton(panel, "RestorePurchaseButton", "button_green", "RESTORE", {350, -110}, small).Get<eng::Button>();
    popup->PrivatePolicyButton = PopupButton(panel, "PrivatePolicyButton", "button_grey", "PRIVACY", {-170, -230}, small).Get<eng::Button>();
    popup->TermButton = PopupButton(panel, "TermButton", "button_grey", "TERMS", {170, -230}, small).Get<eng::Button>();
    Node version = panel.Child("Version").Pos({0, -330}).Size({800, 50});
    // Without a version string the node stays empty, so no bare "Version" is shown.
    if (!eng::App::Version().empty()) BoldLabel(version, fmt::format("Version {}", eng::App::Version()), 30, pal::TextDim, 2);
    popup->BackButton = PopupButton(panel, "BackButton", "button_blue", "X", {500, 410}, {100, 100}).Get<eng::Button>();
}

void BuildRate(Node root) {
    auto [popup, panel] = Popup<RatePopup>(root, {960, 700}, "RATE US", 520);
    Node stars = panel.Child("Stars").Pos({0, 120}).Size({700, 140});
    // Five stars 130 apart, at x -260, -130, 0, 130 and 260, with the middle one raised by 14.
    for (int i = 0; i < 5; ++i) stars.Child("Star" + std::to_string(i)).Pos({-260 + 130.0f * float(i), i == 2 ? 14.0f : 0.0f}).Size({120, 120}).Img("star");
    Node text = panel.Child("Text").Pos({0, -40}).Size({820, 150});
    BoldLabel(text, "Enjoying Ki Clash?\nTell us with a rating on the store!", 42, pal::TextLight, 3)->lineSpacing = 1.1f;
    popup->ButtonNo = PopupButton(panel, "ButtonNo", "button_grey", "LATER", {-210, -230}, {320, 116}).Get<eng::Button>();
    Node yes = PopupButton(panel, "ButtonYes", "button_orange", "RATE NOW", {210, -230}, {360, 116});
    AddShine(yes);
    popup->ButtonYes = yes.Get<eng::Button>();
}

void BuildPolicy(Node root) {
    auto [popup, panel] = Popup<PolicyPopup>(root, {1100, 760}, "PRIVACY", 520);
    Node text = panel.Child("Text").Pos({0, 40}).Size({940, 420});
    eng::Text* t = BoldLabel(text,
                             "We keep your progress on this device. To improve the game we record how it is played "
                             "(screens, fights and rewards) without your name. Read the whole policy on our privacy page "
                             "in the settings.",
                             38, pal::TextLight, 2);
    t->lineSpacing = 1.1f;
    popup->ButtonOk = PopupButton(panel, "ButtonOk", "button_orange", "OK", {0, -270}, {320, 116}).Get<eng::Button>();
}

}  // namespace

// ---------------------------------------------------------------- the outside pages

std::string OutsidePages::SocialPage() { return KICLASH_SOCIAL_URL; }
std::string OutsidePages::PrivacyPolicy() { return KICLASH_PRIVACY_URL; }
std::string OutsidePages::TermsOfUse() { return KICLASH_TERMS_URL; }
std::string OutsidePages::FeedbackMail() { return KICLASH_FEEDBACK_MAIL; }
// The app id is appended directly, so the page setting must end exactly where the id belongs. The
// std::string makes the + a string join, which two plain C strings would not allow.
std::string OutsidePages::StorePage() { return std::string(KICLASH_STORE_PAGE_URL) + KICLASH_APP_ID; }

// ---------------------------------------------------------------- settings

void SettingPopup::RegisterTemplate() { eng::ui::RegisterScreen(Identifier, BuildSettings); }

// Percent-encodes every byte except letters, digits and - _ . ~, so "a b" becomes "a%20b" and a
// line break becomes "%0A". The unsigned char matters: isalnum must not be given negative values,
// and bytes above 127 have to print as two hex digits. A multi-byte UTF-8 character becomes one
// escape per byte.
std::string SettingPopup::EscapeUrl(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') out += char(c);
        else out += fmt::format("%{:02X}", c);
    }
    return out;
}

std::string SettingPopup::FeedbackMailto() {
    const std::string udid = framework::Utility::GetUDID();
    std::string body = "Feedback Version " + eng::App::Version() + "...\n\n\n\n";
    body += "-------------------------------\n";
    body += fmt::format("We'd love to know how we make {0} better.\n\n", ProductName);
    body += "-------------------------------\n";
    body += "Sent from " + eng::Runtime::Current().device.Model() + "\n";
    // Only the first six characters of the device id are sent; a shorter id goes in whole.
    body += "Id: " + udid.substr(0, std::min<size_t>(6, udid.size()));
    // The separators stay unescaped and only the values are encoded. Otherwise an & or a line
    // break in the body could cut the mail short or start a new field.
    return "mailto:" + EscapeUrl(OutsidePages::FeedbackMail()) + "?subject=" + EscapeUrl("[FB] Feedback User") +
           "&body=" + EscapeUrl(body);
}

// Connects the controls, while Init loads their values. Connecting in Init instead would add
// another handler on each opening, and one tap would then act several times.
void SettingPopup::OnAwake() {
    BaseUIMenu::OnAwake();
    if (BackButton) BackButton->OnClick.Connect([this] { Pop(); });
    if (SoundSlider) SoundSlider->OnValueChanged.Connect([this](float v) { ChangeSound(v); });
    if (MusicSlider) MusicSlider->OnValueChanged.Connect([this](float v) { ChangeMusic(v); });
    if (VabrationButton) VabrationButton->OnClick.Connect([this] { ChangeVibration(); });
    // Takes a function, not a string, so the address is made at the tap and the feedback mail is
    // only put together when it is wanted. The inner lambda copies address, because it lives on
    // after this helper is gone.
    auto page = [this](const eng::Ref<eng::Button>& button, std::string (*address)()) {
        if (button) button->OnClick.Connect([this, address] {
            PlayMenuSound(core::MenuSoundIndex::CLICK);
            StartRoutine(ClickSoundULR(address()));
        });
    };
    page(FanpageButton, &OutsidePages::SocialPage);
    page(PrivatePolicyButton, &OutsidePages::PrivacyPolicy);
    page(TermButton, &OutsidePages::TermsOfUse);
    page(FeedbackButton, &SettingPopup::FeedbackMailto);
    if (RestorePurchaseButton) RestorePurchaseButton->OnClick.Connect([this] { RestorePurchase(); });
}

// Waits a frame so that the click sound is started before the platform is asked to open the page.
// The address is taken by value because the routine continues after the caller's temporary string
// is gone.
eng::Routine SettingPopup::ClickSoundULR(std::string address) {
    co_await eng::NextFrame{};
    OpenChecked(address);
}

void SettingPopup::Init(const framework::UIParams& params) {
    BaseUIMenu::Init(params);
    core::GameData& profile = core::GameData::I();
    // Set without notifying, so loading the stored values doesn't come back through ChangeSound
    // and ChangeMusic as if the player had moved the sliders.
    if (SoundSlider) SoundSlider->SetValueWithoutNotify(profile.GetSoundStatus());
    if (MusicSlider) MusicSlider->SetValueWithoutNotify(profile.GetMusicStatus());
    ShowVibration(profile.GetVibrationStatus());
    // Restoring needs a store to ask.
    if (RestorePurchaseButton) {
        services::IAPManager* store = services::IAPManager::I();
        const bool canRestore = store && store->BillingSystem();
        RestorePurchaseButton->Owner().SetActive(canRestore);
        // The row of three closes up to two when there is nothing to restore.
        const float offsets[2] = {canRestore ? -350.0f : -180.0f, canRestore ? 0.0f : 180.0f};
        const eng::Ref<eng::Button>* row[2] = {&FanpageButton, &FeedbackButton};
        for (int i = 0; i < 2; ++i)
            if (*row[i])
                if (auto* rt = eng::RectTransform::Of((*row[i])->Owner())) rt->SetAnchoredPosition({offsets[i], -110});
    }
}

void SettingPopup::ChangeSound(float value) {
    core::GameData& profile = core::GameData::I();
    profile.SetSoundStatus(value);
    // Uses the value read back from the profile, so volume and slider agree with what was stored
    // even if that differs from the value passed in.
    core::AudioManager::I()->SetVolumeSound(profile.GetSoundStatus());
    if (SoundSlider) SoundSlider->SetValueWithoutNotify(profile.GetSoundStatus());
}

void SettingPopup::ChangeMusic(float value) {
    core::GameData& profile = core::GameData::I();
    profile.SetMusicStatus(value);
    core::AudioManager::I()->SetVolumeMusic(profile.GetMusicStatus());
    // Notifying here would call ChangeMusic again from within itself.
    if (MusicSlider) MusicSlider->SetValueWithoutNotify(profile.GetMusicStatus());
}

void SettingPopup::ChangeVibration() {
    PlayMenuSound(core::MenuSoundIndex::CLICK);
    core::GameData& profile = core::GameData::I();
    profile.SetVibrationStatus(!profile.GetVibrationStatus());
    // Tested after the flip, so switching on gives a short sample of the vibration and switching
    // off stays still.
    if (profile.GetVibrationStatus()) eng::Haptics::LightImpact();
    ShowVibration(profile.GetVibrationStatus());
}

void SettingPopup::ShowVibration(bool on) {
    if (eng::Slider* s = VabrationSlider.Get()) {
        // The text changes at once while the knob takes 0.25 s to slide. Both lambdas hold a raw
        // slider pointer, so the tween is linked to the slider's owner to end with it.
        eng::Tween::To([s] { return s->Value(); }, [s](float v) { s->SetValueWithoutNotify(v); }, on ? 1.0f : 0.0f, 0.25f)
            .SetEase(eng::Ease::InOutQuad)
            .SetUpdate(true)
            .SetLink(s->Owner());
    }
    if (StatusVabText) StatusVabText->SetText(on ? "ON" : "OFF");
}

void SettingPopup::RestorePurchase() {
    PlayMenuSound(core::MenuSoundIndex::CLICK);
    // Captures nothing, so the store can answer after this popup has closed. On success the game
    // is saved before the message appears.
    auto answer = [](bool ok) {
        if (ok) {
            framework::SaveGameManager::I().Save(true, true, true);
            MessagePopup::Show({std::string("Restore Purchase Success!!"),
                                std::string("Restore Purchase Success! Please check your fighters!"), std::function<void()>()});
        } else {
            MessagePopup::Show({std::string("Restore Purchase Fail!!"),
                                std::string("Please check your internet connection! Or you don't buy anything before!"),
                                std::function<void()>()});
        }
    };
    services::IAPManager* store = services::IAPManager::I();
    // The message waits for the store's own answer.
    if (!store || !store->RestorePurchase([answer](bool ok, const std::string&) { answer(ok); })) answer(false);
}

void SettingPopup::Pop() {
    BaseUIMenu::Pop();
    PlayMenuSound(core::MenuSoundIndex::BACK);
}

void SettingPopup::HandleSafeChoice() {
    if (BackButton) BackButton->Press();
}

// ---------------------------------------------------------------- rate

void RatePopup::RegisterTemplate() { eng::ui::RegisterScreen(Identifier, BuildRate); }

void RatePopup::OnAwake() {
    BaseUIMenu::OnAwake();
    if (ButtonNo) ButtonNo->OnClick.Connect([this] { Pop(); });
    if (ButtonYes) ButtonYes->OnClick.Connect([this] { RateGame(); });
}

void RatePopup::RateGame() {
    // Recorded when the button is pressed; whether a rating is really left on the store page is
    // not known here.
    core::GameData::I().SetRateStatus(true);
    PlayMenuSound(core::MenuSoundIndex::CLICK);
    // Skips RatePopup::Pop, which would play the back sound on top of the click.
    BaseUIMenu::Pop();
    OpenChecked(OutsidePages::StorePage());
}

void RatePopup::Pop() {
    PlayMenuSound(core::MenuSoundIndex::BACK);
    BaseUIMenu::Pop();
}

void RatePopup::HandleSafeChoice() {
    // The back key counts as LATER, so the rate status stays unchanged.
    if (ButtonNo) ButtonNo->Press();
}

// ---------------------------------------------------------------- policy

bool PolicyPopup::IsClosedPolicyPopup() { return Policy().closed; }

void PolicyPopup::RegisterTemplate() { eng::ui::RegisterScreen(Identifier, BuildPolicy); }

void PolicyPopup::OnAwake() {
    BaseUIMenu::OnAwake();
    if (ButtonOk) ButtonOk->OnClick.Connect([this] { Pop(); });
}

void PolicyPopup::Init(const framework::UIParams& params) {
    // Set before the base Init so that IsClosedPolicyPopup already answers false while the popup
    // is being set up.
    Policy().closed = false;
    BaseUIMenu::Init(params);
    StartOnGameManager(CRTrackPolicy(true));
}

void PolicyPopup::Pop() {
    BaseUIMenu::Pop();
    // Set only after the pop, so code waiting on IsClosedPolicyPopup doesn't go ahead while the
    // popup is still on the stack. The exit event gets its own routine and doesn't hold up the
    // closing.
    Policy().closed = true;
    StartOnGameManager(CRTrackPolicy(false));
}

void PolicyPopup::HandleSafeChoice() {
    // Leaving by the back key runs Pop through the button, so the closed flag and the exit event
    // are handled as for a tap on OK.
    if (ButtonOk) ButtonOk->Press();
}

}  // namespace menus
