#pragma once
// The shared look and small helpers of the modes' full screens (fighter choice, tournament, mode
// menu): the night-blue backdrop with its glow, the header bar with the back button and the title,
// bold outlined labels, and showing or hiding a referenced widget.
#include <string>
#include <type_traits>

#include "core/Enums.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuilder.h"

namespace framework {
class BaseUIMenu;
}

namespace modes::look {

inline constexpr float kHeaderHeight = 118;

// A bold label with a dark outline that reads on any background.
eng::Text* Bold(const eng::ui::Node& n, const std::string& text, float size, eng::Color c, float outline = 3,
                eng::TextAlign align = eng::TextAlign::MiddleCenter);
// The backdrop over the whole screen, with a soft glow centred at `glowAt` (anchor).
void Backdrop(const eng::ui::Node& root, eng::Vec2 glowAt, eng::Color glow);
// The header along the top: a dark bar with a gold line, the back button at the left (child
// "BackButton") and the title; gives the header.
eng::ui::Node Header(const eng::ui::Node& root, const std::string& title);
// Opens a screen in place of `self`: an instance of it already open below is closed first (so the
// screen opens once, freshly), then `self` closes. A screen that cannot open leaves the player on
// `self` (logged), so the game never ends up without a screen; false then.
bool OpenInstead(framework::BaseUIMenu* self, const std::string& identifier);
// Plays a menu sound when the audio manager runs.
void Sound(core::MenuSoundIndex index);

// Shows or hides the object of a referenced object or component.
template <class T>
void SetShown(const eng::Ref<T>& ref, bool on) {
    if (T* c = ref.Get()) {
        if constexpr (std::is_same_v<T, eng::SceneObject>) c->SetActive(on);
        else c->Owner().SetActive(on);
    }
}
// Whether that object is set to show (its own switch, whatever its parents).
template <class T>
bool IsShown(const eng::Ref<T>& ref) {
    if (T* c = ref.Get()) {
        if constexpr (std::is_same_v<T, eng::SceneObject>) return c->ActiveSelf();
        else return c->Owner().ActiveSelf();
    }
    return false;
}
inline void SetText(const eng::Ref<eng::Text>& t, const std::string& s) {
    if (eng::Text* text = t.Get()) text->SetText(s);
}

}  // namespace modes::look
