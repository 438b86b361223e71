// The battle screen's template: laid out on a 1920 x 1080 landscape reference that the canvas
// scales to phones and desktop windows.
#include "battle/BattleMenu.h"

#include "engine/core/NameHash.h"
#include "engine/core/SceneObject.h"
#include "engine/input/TouchControls.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIAnimator.h"
#include "engine/ui/UIBuilder.h"

namespace battle {

namespace {

using eng::ui::Node;
namespace pal = eng::ui::palette;

eng::Image* Bar(const Node& parent, const char* name, eng::Vec2 pos, eng::Vec2 size, eng::Color c, bool fromRight) {
    Node n = parent.Child(name).Anchors({fromRight ? 1.0f : 0.0f, 1}).Pivot({fromRight ? 1.0f : 0.0f, 1}).Pos(pos).Size(size);
    eng::Image* img = n.AddImage("", c);
    img->type = eng::ImageType::Filled;
    img->fillMethod = eng::FillMethod::Horizontal;
    img->fillOrigin = fromRight ? 1 : 0;
    return img;
}

void Side(const Node& root, const char* name, bool right) {
    const float sx = right ? -1.0f : 1.0f;
    Node s = root.Child(name).Anchors({right ? 1.0f : 0.0f, 1}).Pivot({right ? 1.0f : 0.0f, 1}).Pos({sx * 24, -20}).Size({820, 220});
    // Portrait frame.
    Node frame = s.Child("Frame").Anchors({right ? 1.0f : 0.0f, 1}).Pivot({right ? 1.0f : 0.0f, 1}).Size({170, 170}).Panel("panel", pal::PanelLight);
    frame.Child("Avatar").Stretch(10, 10, 10, 10).Img("", right ? eng::Color::Hex(0xc8324a) : eng::Color::Hex(0x2a8fd8));
    // Until the fighters have portrait pictures the frame shows the fighter's initial.
    frame.Child("Initial").Stretch(10, 10, 10, 10).Label("", 110, pal::TextLight);
    if (auto* t = frame.Find("Initial").Get<eng::Text>()) {
        t->bold = true;
        t->outlineColor = eng::Color::Hex(0x0b0f24);
        t->outlineWidth = 4;
    }
    // Hit points: a dark track, the delayed bar in warm white, the bar itself.
    const float bx = sx * 186;
    Bar(s, "HPTrack", {bx, -22}, {620, 46}, eng::Color::Hex(0x0b0f24), right);
    Bar(s, "HPDelay", {bx, -22}, {620, 46}, eng::Color::Hex(0xffe9a8), right);
    Bar(s, "HP", {bx, -22}, {620, 46}, right ? eng::Color::Hex(0xff6a3d) : pal::Green, right);
    s.Child("Name").Anchors({right ? 1.0f : 0.0f, 1}).Pivot({right ? 1.0f : 0.0f, 1}).Pos({bx, -74}).Size({420, 48})
        .Label("", 38, pal::TextLight, right ? eng::TextAlign::MiddleRight : eng::TextAlign::MiddleLeft);
    if (auto* t = s.Find("Name").Get<eng::Text>()) {
        t->bold = true;
        t->outlineColor = eng::Color::Hex(0x0b0f24);
    }
    // Energy: track, delayed bar, bar and the percentage.
    Bar(s, "KITrack", {bx, -128}, {460, 26}, eng::Color::Hex(0x0b0f24), right);
    Bar(s, "KIDelay", {bx, -128}, {460, 26}, eng::Color::Hex(0x9fdcff), right);
    Bar(s, "KI", {bx, -128}, {460, 26}, pal::Cyan, right);
    Node glow = s.Child("FullKI").Anchors({right ? 1.0f : 0.0f, 1}).Pivot({right ? 1.0f : 0.0f, 1}).Pos({bx - sx * 8, -120}).Size({476, 42});
    glow.Img("", eng::Color{1, 0.85f, 0.3f, 0.45f});
    glow.Active(false);
    s.Child("KiText").Anchors({right ? 1.0f : 0.0f, 1}).Pivot({right ? 1.0f : 0.0f, 1}).Pos({bx + sx * 470, -118}).Size({150, 44})
        .Label("0%", 36, pal::Gold, right ? eng::TextAlign::MiddleRight : eng::TextAlign::MiddleLeft);
    for (const char* fx : {"KIWarn", "KIPlus"})
        s.Child(fx).Anchors({right ? 1.0f : 0.0f, 1}).Pivot({right ? 1.0f : 0.0f, 1}).Pos({bx, -160}).Size({300, 40})
            .Label(std::string(fx) == "KIWarn" ? "NOT ENOUGH KI" : "+KI", 30, std::string(fx) == "KIWarn" ? pal::Red : pal::Gold)
            .Active(false);
    // The ultimate portrait that slides in below the bars.
    s.Child("Assist").Anchors({right ? 1.0f : 0.0f, 1}).Pivot({right ? 1.0f : 0.0f, 1}).Pos({0, -240}).Size({360, 420})
        .Panel("panel", eng::Color{1, 1, 1, 0.85f}).Active(false);
    // Hit counter.
    Node hits = root.Child(right ? "HitCount1" : "HitCount0").Anchors({right ? 1.0f : 0.0f, 0.62f}).Pivot({right ? 1.0f : 0.0f, 0.5f}).Pos({sx * 60, 0}).Size({320, 150});
    hits.Child("Number").Anchors({0.5f, 0.6f}).Size({320, 110}).Label("1", 96, pal::Gold);
    hits.Child("Word").Anchors({0.5f, 0.1f}).Size({320, 44}).Label("HITS", 40, pal::TextLight);
    for (const char* n : {"Number", "Word"})
        if (auto* t = hits.Find(n).Get<eng::Text>()) {
            t->bold = true;
            t->outlineColor = eng::Color::Hex(0x3a1300);
            t->outlineWidth = 4;
        }
    hits.Active(false);
}

// A bold full-screen word with a punch-in clip.
void Effect(const Node& fx, const char* clip, const char* word, eng::Color c, float length) {
    Node n = fx.Child(clip).Stretch();
    n.Child("Word").Anchors({0.5f, 0.64f}).Size({1600, 320}).Label(word, 230, c);
    if (auto* t = n.Find("Word").Get<eng::Text>()) {
        t->bold = true;
        t->outlineColor = eng::Color::Hex(0x1a0a00);
        t->outlineWidth = 8;
        t->shadowColor = eng::Color{0, 0, 0, 0.35f};
    }
    auto* a = n.Add<eng::UIAnimator>();
    a->unscaledTime = false;
    eng::UIAnimator::Clip cl;
    cl.name = clip;
    cl.length = length;
    eng::UIAnimator::Track scale{"Word", eng::UIAnimator::Track::Scale, {}};
    auto k = [](float t, float v) { return eng::UIAnimator::Key{t, {v, v}, ""}; };
    // Slams in from three times its size, overshoots, settles, and swells away.
    scale.keys = {k(0, 3), k(0.16f, 0.88f), k(0.28f, 1.08f), k(0.4f, 1), k(length - 0.25f, 1.04f), k(length, 1.5f)};
    eng::UIAnimator::Track alpha{"Word", eng::UIAnimator::Track::Alpha, {}};
    alpha.keys = {{0, {0, 0}, ""}, {0.12f, {1, 0}, ""}, {length - 0.25f, {1, 0}, ""}, {length, {0, 0}, ""}};
    cl.tracks = {scale, alpha};
    a->AddClip(cl);
    n.Active(false);
}

}  // namespace

void BattleMenu::RegisterTemplate() {
    eng::ui::RegisterScreen(Identifier, [](Node root) {
        root.Add<BattleMenu>()->_UILayer = framework::eUILayer::Menu;
        Side(root, "P1", false);
        Side(root, "P2", true);
        root.Child("X2").Anchors({0.5f, 1}).Pivot({0.5f, 1}).Pos({0, -150}).Size({420, 70}).Label("DAMAGE x2", 52, pal::Red).Active(false);
        if (auto* t = root.Find("X2").Get<eng::Text>()) t->bold = true;
        root.Child("Pause").Anchors({0.5f, 1}).Pivot({0.5f, 1}).Pos({0, -24}).Size({110, 110}).ButtonLook("button_blue", "II", 52);
        root.Child("Controls").Stretch();
        Node fx = root.Child("FX").Stretch();
        Effect(fx, FightClip, "FIGHT!", eng::Color::Hex(0xffc21f), 1.6f);
        Effect(fx, KOClip, "K.O.", eng::Color::Hex(0xff3b2f), 1.8f);
        Effect(fx, WinClip, "YOU WIN", eng::Color::Hex(0xffd84d), 2.2f);
        Effect(fx, LoseClip, "YOU LOSE", eng::Color::Hex(0x8fa8ff), 2.2f);
    });
}

void BattleMenu::BindWidgets() {
    Node root = Node::Wrap(Owner());
    for (int i = 0; i < 2; ++i) {
        Node h = root.Find(i == 0 ? "HitCount0" : "HitCount1");
        HitCounts[i].root = h.Object();
        HitCounts[i].number = h ? h.Find("Number").Get<eng::Text>() : nullptr;
    }
    if (Node p = root.Find("Pause"))
        if (auto* b = p.Get<eng::Button>()) b->OnClick.Connect([this] { OnPauseClicked(); });
    if (Node c = root.Find("Controls")) eng::TouchControls::Get().BuildPanel(&c.Object()->GetTransform());
}

void BattleMenu::DrawSide(const BattleSideView& s, const char* name) {
    Node side = Node::Wrap(Owner()).Find(name);
    if (!side) return;
    auto fill = [&](const char* n, float v) {
        if (auto* img = side.Find(n).Get<eng::Image>()) img->SetFillAmount(v);
    };
    fill("HP", s.currentHP);
    fill("HPDelay", s.delayHP);
    fill("KI", s.currentKI);
    fill("KIDelay", s.delayKI);
    if (auto* t = side.Find("Name").Get<eng::Text>()) t->SetText(s.name);
    if (auto* t = side.Find("Frame/Initial").Get<eng::Text>()) t->SetText(s.name.empty() ? "" : s.name.substr(0, 1));
    if (auto* t = side.Find("KiText").Get<eng::Text>()) t->SetText(s.kiText.empty() ? "0%" : s.kiText);
    if (Node g = side.Find("FullKI")) g.Object()->SetActive(s.fullKI);
    if (Node a = side.Find("Assist")) a.Object()->SetActive(s.assistShown);
    if (auto* img = side.Find("HP").Get<eng::Image>())
        img->color = s.currentHP <= 0.15f ? eng::Color::Hex(0xff2d2d) : (std::string(name) == "P1" ? pal::Green : eng::Color::Hex(0xff6a3d));
}

void BattleMenu::OnLateFrame() {
    DrawSide(P1, "P1");
    DrawSide(P2, "P2");
    if (Node x2 = Node::Wrap(Owner()).Find("X2")) x2.Object()->SetActive(mX2Shown);
}

}  // namespace battle
