/*
 * Builds the booster popup's screen and keeps its rows in step with the player's profile. The
 * template fills the reference arrays row by row, OnAwake binds the presses and Init draws the
 * first state. A press on a row goes through CRUse to UseBooster, which uses an owned booster or
 * hands over to ShowAds; a used booster and a finished video both lead back to UpdateUI. The row
 * index is what ties a button, its look and its BoosterType together, so those orders must agree.
 */
#include "menus/BoosterPopup.h"

#include "core/GameData.h"
#include "core/GlobalInfo.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIAnimator.h"
#include "engine/ui/UIBuilder.h"
#include "framework/CanvasManager.h"
#include "framework/GameTheme.h"
#include "menus/MainMenuArt.h"
#include "menus/MenuArt.h"
#include "menus/MessagePopup.h"
#include "menus/PopupLook.h"
#include "services/AdsManager.h"

namespace menus {

namespace {

using core::BoosterType;
using eng::ui::Node;
namespace pal = framework::palette;

struct RowLook {
    const char* icon;
    const char* title;
    const char* text;
    eng::Color color;
};
// Row i shows entry i and acts on BoosterType(i), so moving an entry would put one booster's name
// on another booster's button.
const RowLook kRowLooks[BoosterPopup::kRows] = {
    {"booster_dmg", "POWER", "Hit harder in the next fight", pal::Red},
    {"booster_hp", "HP", "More health in the next fight", pal::Green},
    {"booster_ki", "KI", "More ki in the next fight", pal::Cyan},
};

}  // namespace

void BoosterPopup::RegisterTemplate() {
    eng::ui::RegisterScreen(Identifier, [](Node root) {
        EnsureMenuArt();
        EnsureMainMenuArt();
        auto* popup = root.Add<BoosterPopup>();
        popup->_UILayer = framework::eUILayer::Popup;
        Node panel = PopupPanel(root, {1300, 860});
        TitleRibbon(panel, "BOOSTERS", 600);
        for (int i = 0; i < kRows; ++i) {
            const RowLook& look = kRowLooks[i];
            // Rows are laid out from the panel's top edge at a pitch of 172: their tops lie at
            // -140, -312 and -484, and the height of 152 leaves 20 between them.
            Node row = panel.Child(look.title).Anchors({0.5f, 1}).Pivot({0.5f, 1}).Pos({0, -140 - i * 172.0f}).Size({1160, 152});
            row.Panel("pill", eng::Color(0, 0, 0, 0.35f));
            row.Child("Icon").Anchors({0, 0.5f}).Pos({90, 0}).Size({130, 130}).Img(look.icon, eng::Color::White(), true);
            BoldLabel(row.Child("Title").Anchors({0, 0.5f}).Pivot({0, 0}).Pos({180, 0}).Size({420, 64}), look.title, 50, look.color, 3,
                      eng::TextAlign::MiddleLeft);
            BoldLabel(row.Child("Text").Anchors({0, 0.5f}).Pivot({0, 1}).Pos({180, 0}).Size({460, 50}), look.text, 27, pal::TextDim, 2,
                      eng::TextAlign::MiddleLeft);
            // The text starts empty; UpdateUI writes the count when Init runs.
            popup->RemainText[size_t(i)] =
                BoldLabel(row.Child("Remain").Anchors({1, 0.5f}).Pivot({1, 0.5f}).Pos({-370, 0}).Size({200, 60}), "", 36,
                          pal::TextLight, 2, eng::TextAlign::MiddleRight);
            Node slot = row.Child("UseSlot").Anchors({1, 0.5f}).Pivot({1, 0.5f}).Pos({-30, 0}).Size({320, 116});
            Node use = PopupButton(slot, "UseButton", "button_orange", "USE", {0, 0}, {320, 116});
            use.Anchors({0.5f, 0.5f});
            popup->UseButton[size_t(i)] = use.Get<eng::Button>();
            popup->ButtonText[size_t(i)] = use.Find("Text").Get<eng::Text>();
            if (eng::Text* t = popup->ButtonText[size_t(i)].Get()) t->fontSize = 38;
            Node video = use.Child("Video").Anchors({1, 0.5f}).Pos({-52, 2}).Size({62, 62});
            video.Img("icon_video");
            popup->ImageADS[size_t(i)] = video.Get<eng::Image>();
            auto* pulse = slot.Add<eng::UIAnimator>();
            eng::UIAnimator::Clip clip;
            clip.name = "Pulse";
            clip.length = 1;
            clip.loop = true;
            // The track finds its target by name below the slot that holds the animator, so the
            // button made above must keep the name "UseButton".
            clip.tracks = {{"UseButton", eng::UIAnimator::Track::Scale, {{0, {1, 1}, ""}, {0.5f, {1.06f, 1.06f}, ""}, {1, {1, 1}, ""}}}};
            pulse->AddClip(clip);
            popup->ImageButton[size_t(i)] = pulse;
        }
        // Measured from the panel's middle: -430 is its lower edge and 100 back up gives -330. The
        // 860 repeats the panel height above, so the two must change together.
        const float y = -860 / 2.0f + 100;
        Node back = PopupButton(panel, "BackButton", "button_grey", "BACK", {-220, y}, {320, 116});
        Node next = PopupButton(panel, "NextButton", "button_green", "FIGHT!", {220, y}, {360, 116});
        AddShine(next);
        popup->BackButton = back.Get<eng::Button>();
        popup->NextButton = next.Get<eng::Button>();
    });
}

// The row handlers capture i by value, because the loop is long over when a press arrives. Empty
// button references are skipped.
void BoosterPopup::OnAwake() {
    BaseUIMenu::OnAwake();
    for (int i = 0; i < kRows; ++i)
        if (UseButton[size_t(i)])
            UseButton[size_t(i)]->OnClick.Connect([this, i] {
                PlayMenuSound(core::MenuSoundIndex::CLICK);
                StartRoutine(CRUse(BoosterType(i)));
            });
    if (BackButton)
        BackButton->OnClick.Connect([this] {
            PlayMenuSound(core::MenuSoundIndex::BACK);
            Pop();
        });
    if (NextButton)
        NextButton->OnClick.Connect([this] {
            PlayMenuSound(core::MenuSoundIndex::CLICK);
            // The popup closes before the next screen is pushed. Push gets a constant, so nothing
            // is read from this popup after Pop.
            Pop();
            framework::CanvasManager::Push(PreBattleIdentifier);
        });
}

// Waits a frame so that the booster is used, or the video started, outside the button's own click
// callback. The type is passed by value because the coroutine outlives the call that started it.
eng::Routine BoosterPopup::CRUse(BoosterType type) {
    co_await eng::NextFrame{};
    UseBooster(type);
}

void BoosterPopup::Init(const framework::UIParams& initParams) {
    BaseUIMenu::Init(initParams);
    UpdateUI();
}

// Pressing the button instead of calling Pop gives the back key the same sound and the same way
// out as a tap.
void BoosterPopup::HandleSafeChoice() {
    if (BackButton) BackButton->Press();
}

// Redraws all rows from the profile and keeps no copy of the counts, so it must be called after a
// change to them. The parameter is ignored.
void BoosterPopup::UpdateUI(bool /*refresh*/) {
    core::GameData& profile = core::GameData::I();
    for (int i = 0; i < kRows; ++i) {
        const BoosterType type = BoosterType(i);
        if (eng::Text* remain = RemainText[size_t(i)].Get())
            remain->SetText(profile.IsPermanentBooster(type) ? std::string() : "Remain:" + std::to_string(profile.GetBoosterNum(type)));
        const bool enabled = profile.IsBoosterEnabled(type);
        if (eng::Button* b = UseButton[size_t(i)].Get()) {
            b->SetInteractable(!enabled);
            if (auto* img = b->Owner().Get<eng::Image>()) img->grey = enabled;
        }
        // Enabled wins over ownership, so a booster already switched on says "Enabled" even when
        // none are left. When it is off, owning some gives "Use" and owning none gives "Free
        // Boost", the one case where free is true.
        const char* caption = enabled ? "Enabled" : profile.HasBooster(type) ? "Use" : "Free Boost";
        const bool free = !enabled && !profile.HasBooster(type);
        if (eng::Text* t = ButtonText[size_t(i)].Get()) {
            t->SetText(caption);
            // The caption shifts 40 to the left to make room for the video icon and returns to the
            // middle when the icon is hidden.
            if (auto* rt = eng::RectTransform::Of(t->Owner())) rt->SetAnchoredPosition({free ? -40.0f : 0.0f, 0});
        }
        if (eng::Image* ads = ImageADS[size_t(i)].Get()) ads->Owner().SetActive(free);
    }
    for (auto& a : ImageButton)
        if (a) a->SetEnabled(false);
}

// Ownership is read again here rather than taken from the caption, since CRUse arrives a frame
// after the press.
void BoosterPopup::UseBooster(BoosterType type) {
    core::GameData& profile = core::GameData::I();
    if (!profile.HasBooster(type)) {
        ShowAds(type);
        return;
    }
    profile.UseBooster(type);
    UpdateUI();
}

void BoosterPopup::ShowAds(BoosterType type) {
    services::AdsManager* ads = services::AdsManager::I();
    const std::string location = UIIdentifier();
    if (!ads->IsRewardAvailable(location, "", false)) {
        MessagePopup::Show({std::string(core::GlobalInfo::NoAdsPopupTitle), std::string(core::GlobalInfo::NoAdsPopupDescription),
                            MessagePopup::Action()});
        return;
    }
    // The popup may be gone when the video ends, so the callback tests this Ref before redrawing.
    // The payment does not depend on it: a watched video pays even without the popup, and an
    // unwatched one pays nothing.
    eng::Ref<BoosterPopup> self(this);
    ads->ShowRewardVideo(
        [self, type](bool ok) {
            if (ok) {
                core::GameData& profile = core::GameData::I();
                // The gain has to come before the use, because UseBooster takes this path only
                // when the player owns none.
                profile.GainBooster(type, kVideoBoosters);
                profile.UseBooster(type);
            }
            if (BoosterPopup* popup = self.Get()) popup->UpdateUI();
        },
        location, "booster_" + core::EnumName(type), "", false);
}

}  // namespace menus
