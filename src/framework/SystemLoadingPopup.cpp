/*
 * Builds the veil and the label in code on awake, then each frame keeps the popup in front of its
 * siblings and rewrites the label from the real-time clock.
 */
#include "framework/SystemLoadingPopup.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace framework {

std::string SystemLoadingPopup::WaitTextAt(double realTime) {
    double t = std::fmod(realTime, 3.0);
    // fmod keeps the sign of its input, so a time of -0.5 becomes 2.5 and stays within the cycle.
    if (t < 0) t += 3.0;
    std::string s = "Loading.";
    // At 7.5 seconds t is 1.5, giving two dots and a space; the padding keeps the string at ten
    // characters.
    s += t >= 1 ? '.' : ' ';
    s += t >= 2 ? '.' : ' ';
    return s;
}

void SystemLoadingPopup::OnAwake() {
    _UILayer = eUILayer::AlwaysOnTop;

    eng::RectTransform* bg = eng::RectTransform::Create("Background", &GetTransform());
    bg->Object().SetLayer(5);
    bg->SetLocalPosition({0, 0, 0});
    bg->SetLocalScale({1, 1, 1});
    // Corner anchors with a zero size delta stretch the veil over the whole parent.
    bg->SetAnchors({0, 0}, {1, 1});
    bg->SetAnchoredPosition({0, 0});
    bg->SetSizeDelta({0, 0});
    auto* veil = bg->Object().Add<eng::Image>();
    veil->color = eng::Color(0, 0, 0, 0.75f);  // also swallows every touch beneath

    eng::RectTransform* wait = eng::RectTransform::Create("WaitText", &GetTransform());
    wait->Object().SetLayer(5);
    wait->SetLocalPosition({0, 0, 0});
    wait->SetSize({900, 120});
    auto* text = wait->Object().Add<eng::Text>();
    text->color = eng::Color::White();
    text->wrap = false;
    text->fontSize = 56;
    text->SetText("Loading...");
    mWaitText = text;
}

void SystemLoadingPopup::OnFrame() {
    eng::Transform& t = GetTransform();
    // Reorders only when another sibling has come after this one.
    if (t.Parent() && t.SiblingIndex() + 1 != t.Parent()->ChildCount()) t.SetAsLastSibling();
    if (eng::Text* text = mWaitText.Get()) text->SetText(WaitTextAt(eng::Time::RealTime()));
}

}  // namespace framework
