/*
 * Gives the pack popups and store cards their common building blocks and price arithmetic. The
 * builders add named child objects under a Node and return the text or node for the caller to
 * fill. FighterSlots creates three hidden portraits, and ShowPackFighters, run later on the same
 * array, picks which of them a pack uses.
 */
#include "menus/PackLook.h"

#include <cmath>

#include "fighter/FighterPortrait.h"
#include "framework/GameTheme.h"
#include "menus/InterfaceEffects.h"
#include "menus/PackArt.h"
#include "menus/PopupLook.h"
#include "services/GameIAP.h"
#include "services/GameRemoteConfig.h"

namespace menus::packs {

using eng::ui::Node;
namespace pal = framework::palette;

services::GameIAP* IAP() { return services::IAPManager::I() ? services::GameIAP::I() : nullptr; }

void ShowParent(const eng::Ref<eng::Text>& t, bool on) {
    if (!t) return;
    // A text whose object has no parent is left as it is.
    if (eng::Transform* parent = t->Owner().GetTransform().Parent()) parent->Object().SetActive(on);
}

int32_t AdsPriceBefore(int32_t adsPrice, int32_t p) {
    // A discount of 100 would divide by zero, so the price comes back unchanged.
    if (p >= 100) return adsPrice;
    // An advert price of 5 at 60 percent off gives 5 / 40 * 100 = 12.5, which rounds to 12.
    return int32_t(std::nearbyint(float(adsPrice) / float(100 - p) * 100.0f));
}

int32_t AdsPackPrice(const std::string& packName) {
    services::GameRemoteConfig* remote = services::GameRemoteConfig::I();
    return remote->AdsPackPrice ? remote->AdsPackPrice->Get(packName, 0) : 0;
}

eng::Text* PercentBadge(const Node& parent, eng::Vec2 anchor, eng::Vec2 pos, float size) {
    // The popups look this object up by the name "Promotion".
    Node badge = parent.Child("Promotion").Anchors(anchor).Pos(pos).Size({size, size});
    badge.Img("circle", pal::Red);
    badge.Rotate(-12);
    badge.Child("Ring").Stretch(-4, -4, -4, -4).Img("ring", pal::Gold);
    eng::Text* t = BoldLabel(badge.Child("PromoPercent").Stretch(6, 6, 6, 6), "", size * 0.26f, pal::TextLight);
    t->lineSpacing = 0.9f;
    return t;
}

eng::Text* StruckPrice(const Node& parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size,
                       float font) {
    // The text is a child of the row, so ShowParent hides the price together with its strike.
    Node row = parent.Child(name).Anchors(anchor).Pos(pos).Size(size);
    eng::Text* t = BoldLabel(row.Child("Text").Stretch(), "", font, pal::TextDim);
    t->wrap = false;
    row.Child("Strike").Anchors({0.12f, 0.5f}, {0.88f, 0.5f}).Size({0, 5}).Rotate(-5).Img("white", pal::Red);
    return t;
}

Node CloseButton(const Node& panel) {
    Node close = panel.Child("Close").Anchors({1, 1}).Pos({-20, -20}).Size({110, 110});
    close.ButtonLook("button_grey", "X", 54);
    close.Add<UIButtonScaleOnTouch>();
    return close;
}

void FighterSlots(const Node& picture, eng::Vec2 size, std::array<eng::Ref<fighter::FighterPortrait>, 3>& out) {
    // Slots are w wide but 0.72 w apart, so neighbours overlap: a picture 560 high gives 280 and
    // 201.6.
    const float w = size.y * 0.5f;
    for (size_t i = 0; i < out.size(); ++i) {
        Node f = picture.Child("Fighter" + std::to_string(i)).Anchors({0.5f, 0}).Pivot({0.5f, 0})
                     .Pos({(float(i) - 1) * w * 0.72f, size.y * 0.04f}).Size({w, size.y * 0.78f});
        out[i] = f.Add<fighter::FighterPortrait>();
        f.Active(false);
    }
    // The middle fighter stands in front.
    if (out[1]) out[1]->Owner().GetTransform().SetAsLastSibling();
}

void ShowPackFighters(std::array<eng::Ref<fighter::FighterPortrait>, 3>& slots, const services::PackageInfo& pack) {
    const std::vector<int32_t> ids = PackFighters(pack);
    // Entries are indices into ids, or -1 for a hidden slot. With no fighters, or more than three,
    // the -1s stay and no portrait shows.
    std::array<int, 3> slot{-1, -1, -1};
    if (ids.size() == 1) slot = {-1, 0, -1};
    else if (ids.size() == 2) slot = {0, -1, 1};
    else if (ids.size() == 3) slot = {0, 1, 2};
    for (size_t i = 0; i < slots.size(); ++i) {
        if (!slots[i]) continue;
        slots[i]->Owner().SetActive(slot[i] >= 0);
        if (slot[i] >= 0) slots[i]->SetFighter(ids[size_t(slot[i])], fighter::FighterPortrait::Framing::Full);
    }
}

}  // namespace menus::packs
