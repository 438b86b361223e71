#pragma once
// What the pack screens and store cards share: the percent badge, the crossed-out price, the
// close button, the fighters standing in front of a pack's picture, and the small show/hide and
// price rules of the offers.
#include <array>
#include <cstdint>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuilder.h"
#include "services/IAPPackages.h"

namespace fighter {
class FighterPortrait;
}
namespace services {
class GameIAP;
}

namespace menus::packs {

// The game's purchase manager, or null before the boot scene has one.
services::GameIAP* IAP();

template <class T>
void Show(const eng::Ref<T>& r, bool on) {
    if (r) r->Owner().SetActive(on);
}
inline void Show(const eng::Ref<eng::SceneObject>& r, bool on) {
    if (r) r->SetActive(on);
}
// Shows or hides the object holding a text (its badge or row).
void ShowParent(const eng::Ref<eng::Text>& t, bool on);
inline void SetText(const eng::Ref<eng::Text>& t, const std::string& s) {
    if (t) t->SetText(s);
}

// A percent off is shown only for a real discount (a whole pack given away shows none).
inline bool ShowsPercent(int32_t p) { return p >= 1 && p < 100; }
// The advert price before the discount: the price divided by (100 - p) as floats, times 100,
// rounded half to even.
int32_t AdsPriceBefore(int32_t adsPrice, int32_t p);
// The remote advert price of a pack (0 when it has none).
int32_t AdsPackPrice(const std::string& packName);

// A red round "-50% OFF" badge (object "Promotion") at pos from the anchor; gives its text.
eng::Text* PercentBadge(const eng::ui::Node& parent, eng::Vec2 anchor, eng::Vec2 pos, float size);
// A price crossed out by a red line (object `name` holding the text).
eng::Text* StruckPrice(const eng::ui::Node& parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 pos,
                       eng::Vec2 size, float font);
// A grey "X" in a panel's top right corner.
eng::ui::Node CloseButton(const eng::ui::Node& panel);
// Three fighter portraits along the bottom of a pack picture (hidden until a pack shows them).
void FighterSlots(const eng::ui::Node& picture, eng::Vec2 size, std::array<eng::Ref<fighter::FighterPortrait>, 3>& out);
// The pack's fighters in the slots: one in the middle, two on either side, three side by side;
// none for a pack of more than three.
void ShowPackFighters(std::array<eng::Ref<fighter::FighterPortrait>, 3>& slots, const services::PackageInfo& pack);

}  // namespace menus::packs
