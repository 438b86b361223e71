/*
 * Builds the common parts of popup screens and holds small helpers for sound, adverts and fighter
 * display. A screen starts with PopupPanel, which lays the dim layer, shadow, panel and inner
 * plate in that order, then hangs the ribbon, buttons and labels on the node it returns. The
 * builders keep no state: each adds children to the node it is given and hands back what the
 * caller may still adjust. The advert helpers open popups and pass on the caller's actions without
 * running them.
 */
#include "menus/PopupLook.h"

#include <functional>

#include "core/AudioManager.h"
#include "core/ConfigDataManager.h"
#include "core/ConfigFighter.h"
#include "fighter/FighterPortrait.h"
#include "core/GlobalInfo.h"
#include "engine/ui/CanvasGroup.h"
#include "framework/CanvasManager.h"
#include "engine/ui/Image.h"
#include "framework/GameTheme.h"
#include "menus/InterfaceEffects.h"
#include "menus/MenuArt.h"
#include "menus/MessagePopup.h"
#include "modes/PopupHooks.h"
#include "services/AdsManager.h"

namespace menus {

namespace pal = framework::palette;
using eng::ui::Node;

void PlayMenuSound(core::MenuSoundIndex index) {
    if (core::AudioManager::IsInstanceValid()) core::AudioManager::I()->PlaySound(index);
}

bool AdvertsPossible() {
    services::AdsManager* ads = services::AdsManager::I();
    return ads->HasAdapter() || ads->IsRewardAvailable();
}

uint64_t ShowNoRewardAds() {
    return MessagePopup::Show({std::string(core::GlobalInfo::NoAdsPopupTitle), std::string(core::GlobalInfo::NoAdsPopupDescription),
                               std::function<void()>()});
}

bool OpenDoubleRewardOffer(core::RewardType type, int32_t amount, std::function<void()> decline,
                           std::function<void()> accept) {
    // The parameters are positional: title, text, decline, then accept. Both actions are moved
    // into the list, so this function no longer holds them when the push gives null, and it runs
    // neither.
    framework::BaseUIMenu* popup = framework::CanvasManager::Push(
        core::GlobalInfo::UIPopupAdsMessage,
        {std::string("ADS"), std::string("Watch Ads Video to x2 reward!"), std::move(decline), std::move(accept)});
    // The offer shows what the video doubles.
    if (auto* shows = dynamic_cast<modes::IRewardDisplayPopup*>(popup)) shows->SetReward(type, amount);
    return popup != nullptr;
}

void ShowFighter(fighter::FighterPortrait* portrait, eng::Text* name, int32_t id) {
    // Stays null both for an unknown id and when the fighter table is not there, so the two cases
    // end the same way below.
    const core::ConfigFighterRecord* record = nullptr;
    if (core::ConfigFighter* table = core::ConfigDataManager::configFighter()) record = table->GetRecord(id);
    if (portrait) {
        if (record) portrait->SetFighter(id, fighter::FighterPortrait::Framing::Full);
        else portrait->Clear();
    }
    if (name) name->SetText(record ? record->name : "");
}

Node PopupPanel(const Node& root, eng::Vec2 size) {
    EnsureMenuArt();
    Node dim = root.Child("Dim").Stretch();
    dim.Img("white", eng::Color(0.02f, 0.03f, 0.1f, 0.72f));
    Node panel = root.Child("Panel").Size(size);
    // The negative insets let the shadow reach past the panel's edges.
    panel.Child("Shadow").Stretch(-12, -22, -12, -4).Panel("shadow");
    panel.Panel("panel");
    // A lighter inner plate behind the content.
    Node plate = panel.Child("Plate").Stretch(26, 26, 26, 70);
    plate.Panel("pill", eng::Color(1, 1, 1, 0.55f));
    // The plate is decoration only and must not catch touches.
    if (auto* img = plate.Get<eng::Image>()) img->raycastTarget = false;
    auto* pop = panel.Add<EffectScalePopup>();
    pop->ease = eng::Ease::OutBack;
    pop->isChangeDuration = true;
    pop->changeDuration = 0.28f;
    pop->backupScale = 0.6f;
    return panel;
}

Node AnchoredChild(const Node& parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size) {
    // With anchor {1, 1} and pos {-20, -20}, the child's top right corner sits 20 units inside the
    // parent's top right corner.
    return parent.Child(name).Anchors(anchor).Pivot(anchor).Pos(pos).Size(size);
}

eng::Text* BoldLabel(const Node& n, const std::string& text, float size, eng::Color c, float outline, eng::TextAlign align) {
    eng::Text* t = n.AddText(text, size, c, align);
    t->bold = true;
    t->outlineColor = eng::Color::Hex(0x0B0F24, 0.9f);
    t->outlineWidth = outline;
    t->shadowColor = eng::Color(0, 0, 0, 0.35f);
    return t;
}

Node TitleRibbon(const Node& panel, const std::string& text, float width) {
    // The bar's centre lies 6 below the panel's top edge, so of its 124 units 56 stand above the
    // edge and 68 hang below it.
    Node bar = panel.Child("TitleBar").Anchors({0.5f, 1}).Pivot({0.5f, 0.5f}).Pos({0, -6}).Size({width, 124});
    bar.Img("ribbon");
    if (auto* img = bar.Get<eng::Image>()) {
        img->type = eng::ImageType::Sliced;
        img->raycastTarget = false;
    }
    Node title = bar.Child("Title").Stretch(80, 34, 80, 10);
    eng::Text* t = BoldLabel(title, text, 54, pal::TextLight, 4);
    t->wrap = false;
    // Must follow BoldLabel, which sets its own navy outline.
    t->outlineColor = eng::Color::Hex(0x5A1A00);
    return bar;
}

Node PopupButton(const Node& parent, const std::string& name, const std::string& sprite, const std::string& caption,
                 eng::Vec2 pos, eng::Vec2 size) {
    Node b = parent.Child(name).Pos(pos).Size(size);
    b.ButtonLook(sprite, caption, 48);
    b.Add<UIButtonScaleOnTouch>();
    return b;
}

void AddShine(const Node& button, float interval) {
    EnsureMenuArt();
    button.Add<eng::RectMask>();
    // Read from the size delta, so give the button its size before calling this; 300 x 112 is used
    // only when it has no rect.
    eng::Vec2 size = button.Rect() ? button.Rect()->SizeDelta() : eng::Vec2{300, 112};
    // The band rests outside the button, where the mask hides it. For 300 x 112 its centre is 225
    // left of the middle and it is 61.6 wide, so its right edge is at -194.2, beyond the button's
    // edge at -150.
    Node band = button.Child("UIFlashFX").Pos({-size.x * 0.75f, 0}).Size({size.y * 0.55f, size.y * 1.5f});
    band.Img("shine", eng::Color(1, 1, 1, 0));
    if (auto* img = band.Get<eng::Image>()) img->raycastTarget = false;
    // Drawn under the caption.
    band.Object()->GetTransform().SetSiblingIndex(0);
    auto* fx = button.Add<UIFlashFX>();
    fx->Duration = 0.7f;
    fx->Interval = interval;
    fx->ScaleSize = 1.06f;
}

}  // namespace menus
