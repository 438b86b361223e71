/*
 * Puts together the backdrop, header and labels of the mode screens as nodes under a root the
 * caller passes, and swaps one screen for another through CanvasManager.
 */
#include "modes/ModesLook.h"

#include "core/AudioManager.h"
#include "engine/core/Log.h"
#include "framework/CanvasManager.h"
#include "framework/GameTheme.h"

namespace modes::look {

using eng::Color;
using eng::ui::Node;

eng::Text* Bold(const Node& n, const std::string& text, float size, Color c, float outline, eng::TextAlign align) {
    eng::Text* t = n.AddText(text, size, c, align);
    t->bold = true;
    t->outlineColor = Color::Hex(0x0a0e24);
    t->outlineWidth = outline;
    return t;
}

void Backdrop(const Node& root, eng::Vec2 glowAt, Color glow) {
    root.Img("", Color::Hex(0x0c1030));
    root.Child("Glow").Anchors(glowAt).Size({1600, 1300}).Img("glow", glow);
}

Node Header(const Node& root, const std::string& title) {
    // The anchors span the parent's width, so the width of 0 adds nothing to it; the top pivot
    // hangs the bar down from the screen's edge.
    Node header = root.Child("Header").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Size({0, kHeaderHeight});
    header.Img("white", Color(0.03f, 0.04f, 0.12f, 0.82f));
    header.Child("Line").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Size({0, 5}).Img("white",
                                                                                   framework::palette::Gold.WithAlpha(0.8f));
    header.Child("BackButton").Anchors({0, 0.5f}).Pivot({0, 0.5f}).Pos({24, 0}).Size({130, 92}).ButtonLook("button_blue", "<", 60);
    Bold(header.Child("Title").Anchors({0.5f, 1}).Pivot({0.5f, 1}).Pos({0, -8}).Size({900, 66}), title, 56, Color::White(), 4);
    return header;
}

bool OpenInstead(framework::BaseUIMenu* self, const std::string& identifier) {
    using framework::CanvasManager;
    // When the open copy is `self` it stays for now; popping it here would leave no screen to
    // return to if the push fails.
    if (framework::BaseUIMenu* open = CanvasManager::IsSpecificUIShown(identifier); open && open != self)
        CanvasManager::PopSelf(open);
    if (!CanvasManager::Push(identifier)) {
        eng::Log::Error("[Modes] \"{}\" cannot open", identifier);
        return false;
    }
    // Only a successful push gets this far. A null `self` means there is nothing to replace, and
    // the new screen just opens.
    if (self) CanvasManager::PopSelf(self);
    return true;
}

void Sound(core::MenuSoundIndex index) {
    if (core::AudioManager::IsInstanceValid()) core::AudioManager::I()->PlaySound(index);
}

}  // namespace modes::look
