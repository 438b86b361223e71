#pragma once
// Opens the link under a click on the rich-text label of its object: the identifier written in
// the label's <link=...> markup is opened in the browser when it is an http or https address;
// anything else (a click beside every link, another scheme) does nothing.
// The label must take pointer events (raycastTarget) for the click to reach it.
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/ui/EventSystem.h"

namespace framework {

class TextHyperlink : public eng::Component, public eng::IPointerClickHandler {
public:
    void OnAwake() override;
    void OnPointerClick(const eng::PointerEvent& ev) override;

    // Whether a link identifier is an address the game opens (http:// or https://, any case).
    static bool IsWebLink(std::string_view url);
};

}  // namespace framework
