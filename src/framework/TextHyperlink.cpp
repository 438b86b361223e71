/*
 * Turns a click position into the label's link identifier, checks it and passes it to the browser.
 * Awake switches on the label's raycasts, without which no click would arrive.
 */
#include "framework/TextHyperlink.h"

#include <cctype>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

namespace framework {

namespace {
// The prefix must be lower case, as only the text is lowered. The cast matters because tolower is
// undefined for negative char values.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}
}  // namespace

void TextHyperlink::OnAwake() {
    if (eng::Text* label = Owner().Get<eng::Text>()) label->raycastTarget = true;
}

bool TextHyperlink::IsWebLink(std::string_view url) {
    size_t rest = StartsWithNoCase(url, "https://") ? 8 : StartsWithNoCase(url, "http://") ? 7 : 0;
    if (rest == 0 || url.size() <= rest) return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;  // no spaces or controls
    return true;
}

void TextHyperlink::OnPointerClick(const eng::PointerEvent& ev) {
    eng::Text* label = Owner().Get<eng::Text>();
    if (!label) return;
    std::string link = label->LinkAt(ev.position);
    if (link.empty()) return;
    if (!IsWebLink(link)) {
        eng::Log::Warn("[TextHyperlink] Not a web link, not opened: {}", link);
        return;
    }
    eng::App::OpenURL(link);
}

}  // namespace framework
