#pragma once
// The shared look of the game's popups, laid out on the 1080-unit-high reference canvas: a dim
// backdrop that takes every touch, a navy panel that pops in, an orange title ribbon, and
// buttons that grow while held.
#include <cstdint>
#include <functional>
#include <string>

#include "core/Enums.h"
#include "engine/core/Math.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuilder.h"

namespace fighter {
class FighterPortrait;
}

namespace menus {

// The dim backdrop over the whole screen (it swallows touches) and a centred panel of `size`
// that pops in with a slight overshoot; gives the panel.
eng::ui::Node PopupPanel(const eng::ui::Node& root, eng::Vec2 size);
// The ribbon across the panel's top edge with its title label (child "Title").
eng::ui::Node TitleRibbon(const eng::ui::Node& panel, const std::string& text, float width = 620);
// A themed button with the press-and-grow feedback.
eng::ui::Node PopupButton(const eng::ui::Node& parent, const std::string& name, const std::string& sprite,
                          const std::string& caption, eng::Vec2 pos, eng::Vec2 size = {300, 112});
// A child anchored at `anchor` with the pivot there too, `pos` from it.
eng::ui::Node AnchoredChild(const eng::ui::Node& parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 pos,
                            eng::Vec2 size);
// A bold label with a dark outline that reads on any background.
eng::Text* BoldLabel(const eng::ui::Node& n, const std::string& text, float size, eng::Color c,
                     float outline = 3, eng::TextAlign align = eng::TextAlign::MiddleCenter);
// Plays a menu sound when the audio manager runs (silent in bare test engines).
void PlayMenuSound(core::MenuSoundIndex index);
// Whether this build can play adverts at all (an advert source is installed). Screens hide their
// video offers while it cannot, so no button leads nowhere.
bool AdvertsPossible();
// The "No Reward Ads" message (no action); the message's ticket.
uint64_t ShowNoRewardAds();
// The doubled-reward offer ("Popup/AdsMessagePopup": "ADS", "Watch Ads Video to x2 reward!")
// showing the reward; false when it cannot open (the caller then pays plainly).
bool OpenDoubleRewardOffer(core::RewardType type, int32_t amount, std::function<void()> decline,
                           std::function<void()> accept);
// Shows fighter `id` full length on the portrait and its name on the label (either may be null);
// an id without a record clears both.
void ShowFighter(fighter::FighterPortrait* portrait, eng::Text* name, int32_t id);
// A shine sweep over a button (the child "UIFlashFX" clipped to the button).
void AddShine(const eng::ui::Node& button, float interval = 2.2f);

}  // namespace menus
