// The battle screen's template: laid out on a 1920 x 1080 landscape reference that the canvas
// scales to phones and desktop windows.
#include "battle/BattleMenu.h"
#include "battle/BeamStruggleCue.h"

#include <string>
#include <vector>

#include "engine/core/NameHash.h"
#include "engine/core/SceneObject.h"
#include "engine/input/TouchControls.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIAnimator.h"
#include "engine/ui/UIBuilder.h"
#include "core/GlobalInfo.h"
#include "fighter/AnimationIndex.h"
#include "fighter/BaseCharacter.h"
#include "fighter/CharacterUltimateSkillState.h"
#include "fighter/ControlMoves.h"
#include "fighter/FighterPortrait.h"
#include "framework/GameTheme.h"
#include "services/AnimX2Icon.h"

namespace battle {

namespace {

using eng::ui::Node;
namespace pal = framework::palette;
using Anim = eng::UIAnimator;
using fighter::FighterPortrait;

// Gives both components the same value, so a Scale key grows width and height alike.
Anim::Key K(float t, float v) { return Anim::Key{t, {v, v}, ""}; }
// For keys whose two components differ, such as positions or a stretch along one axis.
Anim::Key K2(float t, float x, float y) { return Anim::Key{t, {x, y}, ""}; }

// A clip on the animator of `n`, stored under the name whose hash the screen plays.
Anim::Clip& AddClip(const Node& n, const char* name, float length, bool loop, std::vector<Anim::Track> tracks) {
    // Reuses the node's animator if it has one, so several clips, such as the two hit clips, can
    // live on the same node.
    auto* a = n.Get<Anim>() ? n.Get<Anim>() : n.Add<Anim>();
    a->unscaledTime = false;
    Anim::Clip c;
    c.name = name;
    c.length = length;
    c.loop = loop;
    c.tracks = std::move(tracks);
    a->AddClip(c);
    // Returns the animator's stored clip, not the local copy, so a caller can still change it, as
    // the damage notice does to chain its loop. The result of the lookup is used unchecked: the
    // name's hash has to find the clip just added.
    return const_cast<Anim::Clip&>(*a->FindClip(eng::NameHash(name)));
}

eng::Image* Bar(const Node& parent, const char* name, eng::Vec2 pos, eng::Vec2 size, eng::Color c, bool fromRight) {
    // Anchor, pivot and fill origin all follow the same side, so the right player's bars are a
    // mirror image and one fill amount works for both.
    Node n = parent.Child(name).Anchors({fromRight ? 1.0f : 0.0f, 1}).Pivot({fromRight ? 1.0f : 0.0f, 1}).Pos(pos).Size(size);
    eng::Image* img = n.AddImage("", c);
    img->type = eng::ImageType::Filled;
    img->fillMethod = eng::FillMethod::Horizontal;
    img->fillOrigin = fromRight ? 1 : 0;
    return img;
}

void Side(const Node& root, const char* name, bool right) {
    // Multiplying horizontal offsets by this sign mirrors the layout: the same 24 units of margin
    // push the left side rightwards and the right side leftwards.
    const float sx = right ? -1.0f : 1.0f;
    Node s = root.Child(name).Anchors({right ? 1.0f : 0.0f, 1}).Pivot({right ? 1.0f : 0.0f, 1}).Pos({sx * 24, -20}).Size({820, 220});
    // Portrait frame.
    Node frame = s.Child("Frame").Anchors({right ? 1.0f : 0.0f, 1}).Pivot({right ? 1.0f : 0.0f, 1}).Size({170, 170}).Panel("panel", pal::PanelLight);
    frame.Child("Avatar").Stretch(10, 10, 10, 10).Img("", right ? eng::Color::Hex(0xc8324a) : eng::Color::Hex(0x2a8fd8));
    // A lighter disc behind the head, then the fighter's own head and shoulders.
    frame.Child("Halo").Stretch(22, 30, 22, 14).Img("circle", right ? eng::Color{1, 0.78f, 0.74f, 0.35f} : eng::Color{0.75f, 0.9f, 1, 0.35f});
    auto* portrait = frame.Child("Portrait").Stretch(10, 10, 10, 10).Add<FighterPortrait>();
    // The right fighter's portrait is mirrored like the rest of its side.
    portrait->mirror = right;
    // The fighter's initial shows only when no portrait can be drawn.
    frame.Child("Initial").Stretch(10, 10, 10, 10).Label("", 110, pal::TextLight);
    if (auto* t = frame.Find("Initial").Get<eng::Text>()) {
        t->bold = true;
        t->outlineColor = eng::Color::Hex(0x0b0f24);
        t->outlineWidth = 4;
    }
    // Hit points: a dark track, the delayed bar in warm white, the bar itself.
    const float bx = sx * 186;
    // These three share one rectangle and are built from back to front. The part of HPDelay that
    // sticks out beyond HP is the health just lost.
    Bar(s, "HPTrack", {bx, -22}, {620, 46}, eng::Color::Hex(0x0b0f24), right);
    Bar(s, "HPDelay", {bx, -22}, {620, 46}, eng::Color::Hex(0xffe9a8), right);
    Bar(s, "HP", {bx, -22}, {620, 46}, right ? eng::Color::Hex(0xff6a3d) : pal::Green, right);
    s.Child("Name").Anchors({right ? 1.0f : 0.0f, 1}).Pivot({right ? 1.0f : 0.0f, 1}).Pos({bx, -74}).Size({420, 48})
        .Label("", 38, pal::TextLight, right ? eng::TextAlign::MiddleRight : eng::TextAlign::MiddleLeft);
    if (auto* t = s.Find("Name").Get<eng::Text>()) {
        t->bold = true;
        t->outlineColor = eng::Color::Hex(0x0b0f24);
    }
    // Energy: the full glow, track, delayed bar, bar and the percentage.
    // The full-energy glow is a golden halo behind the bar.
    Node glow = s.Child("FullKI").Anchors({right ? 1.0f : 0.0f, 1}).Pivot({right ? 1.0f : 0.0f, 1}).Pos({bx - sx * 8, -120}).Size({476, 42});
    glow.Img("", eng::Color{1, 0.78f, 0.18f, 0.85f});
    // A slow pulse while the bar is full.
    AddClip(glow, "AnimFullKiBar", 0.9f, true,
            {{"", Anim::Track::Alpha, {K(0, 0.25f), K(0.45f, 0.8f), K(0.9f, 0.25f)}},
             {"", Anim::Track::Scale, {K2(0, 1, 1), K2(0.45f, 1.02f, 1.25f), K2(0.9f, 1, 1)}}});
    glow.Active(false);
    Bar(s, "KITrack", {bx, -128}, {460, 26}, eng::Color::Hex(0x0b0f24), right);
    Bar(s, "KIDelay", {bx, -128}, {460, 26}, eng::Color::Hex(0x9fdcff), right);
    Bar(s, "KI", {bx, -128}, {460, 26}, pal::Cyan, right);
    // The percentage starts 10 units after the end of the 460 wide bar and, at 150 wide, ends
    // level with the health bar at 806.
    s.Child("KiText").Anchors({right ? 1.0f : 0.0f, 1}).Pivot({right ? 1.0f : 0.0f, 1}).Pos({bx + sx * 470, -118}).Size({150, 44})
        .Label("0%", 36, pal::Gold, right ? eng::TextAlign::MiddleRight : eng::TextAlign::MiddleLeft);
    // Both notices sit at the same place under the energy bar. PlayNotice finds them by these
    // names below the side's node, so a renamed node would silently stop showing.
    for (const char* fx : {"KIWarn", "KIPlus"}) {
        const bool warn = std::string(fx) == "KIWarn";
        Node n = s.Child(fx).Anchors({right ? 1.0f : 0.0f, 1}).Pivot({right ? 1.0f : 0.0f, 1}).Pos({bx, -160}).Size({320, 44});
        n.Child("Text").Stretch().Label(warn ? "NOT ENOUGH KI" : "+KI", warn ? 30 : 36, warn ? eng::Color::Hex(0xff4a3a) : pal::Gold,
                                         right ? eng::TextAlign::MiddleRight : eng::TextAlign::MiddleLeft);
        if (auto* t = n.Find("Text").Get<eng::Text>()) {
            t->bold = true;
            t->outlineColor = eng::Color::Hex(0x1a0a00);
            t->outlineWidth = 3;
        }
        if (warn) {
            // Shakes side to side, then fades.
            AddClip(n, "AnimNotEnoughKiBar", 0.9f, false,
                    {{"Text", Anim::Track::Pos, {K2(0, 0, 0), K2(0.05f, -10, 0), K2(0.1f, 10, 0), K2(0.15f, -8, 0), K2(0.2f, 8, 0), K2(0.25f, -4, 0), K2(0.3f, 0, 0)}},
                     {"Text", Anim::Track::Alpha, {K(0, 1), K(0.65f, 1), K(0.9f, 0)}}});
        } else {
            // Pops up over the bar, rises and fades.
            AddClip(n, "PlusKI", 0.8f, false,
                    {{"Text", Anim::Track::Scale, {K(0, 0.4f), K(0.12f, 1.35f), K(0.24f, 1)}},
                     {"Text", Anim::Track::Pos, {K2(0, 0, -6), K2(0.8f, 0, 26)}},
                     {"Text", Anim::Track::Alpha, {K(0, 0), K(0.08f, 1), K(0.55f, 1), K(0.8f, 0)}}});
        }
        n.Active(false);
    }
    // The ultimate portrait that slides in below the bars.
    Node assist = s.Child("Assist").Anchors({right ? 1.0f : 0.0f, 1}).Pivot({right ? 1.0f : 0.0f, 1}).Pos({0, -240}).Size({380, 460});
    assist.Panel("panel", right ? eng::Color{0.62f, 0.12f, 0.18f, 0.92f} : eng::Color{0.1f, 0.32f, 0.66f, 0.92f});
    assist.Child("Shine").Stretch(14, 70, 14, 14).Img("", eng::Color{1, 1, 1, 0.12f});
    auto* full = assist.Child("Avatar").Stretch(20, 64, 20, 14).Add<FighterPortrait>();
    full->mirror = right;
    assist.Child("Title").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Pos({0, 10}).Size({0, 50}).Label("ULTIMATE!", 40, pal::Gold);
    if (auto* t = assist.Find("Title").Get<eng::Text>()) {
        t->bold = true;
        t->outlineColor = eng::Color::Hex(0x1a0a00);
        t->outlineWidth = 4;
    }
    assist.Active(false);
    // Hit counter.
    Node hits = root.Child(right ? "HitCount1" : "HitCount0").Anchors({right ? 1.0f : 0.0f, 0.62f}).Pivot({right ? 1.0f : 0.0f, 0.5f}).Pos({sx * 60, 0}).Size({320, 150});
    // Two numbers roll the count; the word reads HIT or HITS (its picture is set per hit).
    for (const char* n : {"NUMBER_01", "NUMBER_02"}) {
        Node num = hits.Child(n).Anchors({0.5f, 0.62f}).Size({320, 110}).Label("1", 96, pal::Gold);
        if (auto* t = num.Get<eng::Text>()) {
            t->bold = true;
            t->outlineColor = eng::Color::Hex(0x3a1300);
            t->outlineWidth = 4;
        }
        // The labels stay off until a clip's Active track shows them, which matches SetHit
        // switching both off before each play.
        num.Active(false);
    }
    Node word = hits.Child("Word").Anchors({0.5f, 0.12f}).Size({200, 62});
    word.AddImage()->preserveAspect = true;
    // A first hit punches its number in; a further one lifts the old number away as the new
    // one lands.
    AddClip(hits, "anim_01", 0.2f, false,
            {{"NUMBER_01", Anim::Track::Active, {K(0, 1)}},
             {"NUMBER_01", Anim::Track::Pos, {K2(0, 0, 0)}},
             {"NUMBER_01", Anim::Track::Alpha, {K(0, 1)}},
             {"NUMBER_01", Anim::Track::Scale, {K(0, 1.8f), K(0.12f, 0.92f), K(0.2f, 1)}},
             {"Word", Anim::Track::Scale, {K(0, 1.3f), K(0.15f, 1)}}});
    // The old number has faded by 0.15 and is switched off at 0.16. Its constant scale key undoes
    // a punch-in that a quick second hit cut short.
    AddClip(hits, "anim_02", 0.2f, false,
            {{"NUMBER_01", Anim::Track::Active, {K(0, 1), K(0.16f, 0)}},
             {"NUMBER_01", Anim::Track::Scale, {K(0, 1)}},
             {"NUMBER_01", Anim::Track::Pos, {K2(0, 0, 0), K2(0.15f, 0, 70)}},
             {"NUMBER_01", Anim::Track::Alpha, {K(0, 1), K(0.15f, 0)}},
             {"NUMBER_02", Anim::Track::Active, {K(0, 1)}},
             {"NUMBER_02", Anim::Track::Pos, {K2(0, 0, -50), K2(0.1f, 0, 0)}},
             {"NUMBER_02", Anim::Track::Scale, {K(0, 1.7f), K(0.12f, 0.92f), K(0.2f, 1)}},
             {"Word", Anim::Track::Scale, {K(0, 1.15f), K(0.12f, 1)}}});
    hits.Active(false);
}

// A bold full-screen word with a punch-in clip.
void Effect(const Node& fx, const char* clip, const char* word, eng::Color c, float length) {
    // The node takes the clip's own name, since ShowEffect and EffectClipLength use one string for
    // the path under FX and for the clip.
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
    // Fades in over 0.12 s and out over the last 0.25 s, in step with the closing swell.
    alpha.keys = {{0, {0, 0}, ""}, {0.12f, {1, 0}, ""}, {length - 0.25f, {1, 0}, ""}, {length, {0, 0}, ""}};
    cl.tracks = {scale, alpha};
    a->AddClip(cl);
    n.Active(false);
}

}  // namespace

void BattleMenu::RegisterTemplate() {
    // The node names given in this builder are what BindWidgets, DrawSide and FindPath search for.
    // Lookups that fail are mostly skipped quietly, so a rename has to be made in both places.
    eng::ui::RegisterScreen(Identifier, [](Node root) {
        root.Add<BattleMenu>()->_UILayer = framework::eUILayer::Menu;
        Side(root, "P1", false);
        Side(root, "P2", true);
        // Hangs 150 units below the top edge, just under the pause button, which ends at 24 + 110
        // = 134.
        Node x2 = root.Child("X2").Anchors({0.5f, 1}).Pivot({0.5f, 1}).Pos({0, -150}).Size({460, 80});
        x2.Child("Text").Stretch().Label("DAMAGE x2", 56, eng::Color::Hex(0xff3b2f));
        if (auto* t = x2.Find("Text").Get<eng::Text>()) {
            t->bold = true;
            t->outlineColor = eng::Color::Hex(0x2a0600);
            t->outlineWidth = 5;
        }
        // Slams in, then throbs while the doubled damage lasts.
        AddClip(x2, "vfx_x2_damage_loop", 0.8f, true, {{"Text", Anim::Track::Scale, {K(0, 1), K(0.4f, 1.08f), K(0.8f, 1)}}});
        // Ends at scale 1, the value the loop begins with, so the handover through next shows no
        // jump.
        AddClip(x2, "vfx_x2_damage", 0.45f, false,
                {{"Text", Anim::Track::Scale, {K(0, 2.6f), K(0.16f, 0.9f), K(0.3f, 1.1f), K(0.45f, 1)}},
                 {"Text", Anim::Track::Alpha, {K(0, 0), K(0.1f, 1)}}})
            .next = eng::NameHash("vfx_x2_damage_loop");
        x2.Active(false);
        // Red heat along both screen edges while the damage is doubled.
        for (const char* side : {"X2EdgeLeft", "X2EdgeRight"}) {
            const bool right = std::string(side) == "X2EdgeRight";
            // Stretches over the full height and is centred on the screen's edge, so half of its
            // 260 units lie outside and the glow is strongest at the border.
            Node edge = root.Child(side).Anchors({right ? 1.0f : 0.0f, 0}, {right ? 1.0f : 0.0f, 1}).Pivot({0.5f, 0.5f}).Size({260, 0});
            // The glow is decoration and must not take the touches meant for the controls.
            edge.AddImage("glow", eng::Color(1, 0.18f, 0.08f, 0.5f))->raycastTarget = false;
            AddClip(edge, "x2_edge_pulse", 1.2f, true, {{"", Anim::Track::Alpha, {K(0, 0.55f), K(0.6f, 0.25f), K(1.2f, 0.55f)}}});
            edge.Active(false);
        }
        // The doubled-damage badge that pops out beside the notice.
        Node icon = root.Child("X2Icon").Anchors({0.5f, 1}).Pivot({0.5f, 0.5f}).Pos({290, -190}).Size({110, 110});
        icon.Img("circle", eng::Color::Hex(0xd8261a));
        icon.Child("Ring").Stretch().Img("ring", eng::Color::Hex(0xffd34d));
        icon.Child("Text").Stretch().Label("x2", 54, eng::Color::Hex(0xfff6d0));
        if (auto* t = icon.Find("Text").Get<eng::Text>()) {
            t->bold = true;
            t->outlineColor = eng::Color::Hex(0x3a0600);
            t->outlineWidth = 4;
        }
        auto* x2Icon = icon.Add<services::AnimX2Icon>();
        x2Icon->endScale = 1;
        root.Child("Pause").Anchors({0.5f, 1}).Pivot({0.5f, 1}).Pos({0, -24}).Size({110, 110}).ButtonLook("button_blue", "II", 52);
        // An empty holder: BindWidgets has the touch panel built into it, and ShowControls checks
        // for it as the panel's parent.
        root.Child("Controls").Stretch();
        BeamStruggleCue::Build(root);
        Node fx = root.Child("FX").Stretch();
        // The closing and opening routines take their waits from these lengths, so changing one
        // also shifts the sound, the popup or the start of the fight.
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
        // A missing counter node leaves these references null, and SetHit then skips the parts it
        // can't find.
        HitCounts[i].NUMBER_01 = h ? h.Find("NUMBER_01").Get<eng::Text>() : nullptr;
        HitCounts[i].NUMBER_02 = h ? h.Find("NUMBER_02").Get<eng::Text>() : nullptr;
        // Emptied first so that binding again doesn't add the same image twice.
        HitCounts[i].HitcountImage.clear();
        if (auto* img = h ? h.Find("Word").Get<eng::Image>() : nullptr) HitCounts[i].HitcountImage.emplace_back(img);
        HitCounts[i].EffectAnimator = h ? h.Get<eng::UIAnimator>() : nullptr;
        const core::GlobalInfo* info = core::GlobalInfo::I();
        // With fewer than two pictures the rest are null, and SetHit then leaves the word image as
        // it is.
        for (size_t w = 0; w < 2; ++w) HitCounts[i].words[w] = w < info->Hits.size() ? info->Hits[w] : nullptr;
    }
    EffectX2Dame.clear();
    for (const char* n : {"X2EdgeLeft", "X2EdgeRight"})
        if (Node d = root.Find(n)) EffectX2Dame.emplace_back(d.Object());
    if (Node p = root.Find("Pause"))
        if (auto* b = p.Get<eng::Button>()) b->OnClick.Connect([this] { OnPauseClicked(); });
    // The panel has to exist before the loop below, which looks up its buttons to read their
    // colours.
    if (Node c = root.Find("Controls")) eng::TouchControls::Get().BuildPanel(&c.Object()->GetTransform());
    mControlColours.clear();
    for (const char* button : eng::TouchControls::kButtons) {
        eng::RectTransform* rt = eng::TouchControls::Get().FindControl(std::string(button) + "-Button");
        if (!rt) continue;
        Node b = Node::Wrap(rt->Object());
        auto* img = b.Get<eng::Image>();
        auto* label = b.Find("Label").Get<eng::Text>();
        // The colours are kept before RefreshControls greys anything, because greying overwrites
        // them on the widgets. A button that isn't found gets no entry and is later skipped by
        // SetControlAvailable.
        mControlColours[button] = {img ? img->color : eng::Color(), label ? label->color : eng::Color()};
    }
    // No fighter is known yet, so the partner buttons begin greyed. The first fighter that
    // OnEnable or OnFrame finds differs from null and triggers a proper refresh.
    RefreshControls(nullptr);
}

void BattleMenu::RefreshControls(const fighter::BaseCharacter* player) {
    // Remembered for comparison alone: OnFrame calls this again once either pointer differs from
    // the player's current one.
    mControlsFighter = player;
    mControlsLevel = player ? player->currentPowerData() : nullptr;
    for (const char* button : eng::TouchControls::kButtons) {
        // A view makes the comparisons below go by the text; comparing the raw pointers would
        // depend on where the literals are stored.
        const std::string_view b = button;
        bool available = true;
        if (player) available = fighter::ControlHasMove(*player, b);
        else if (b == "TELEPORT" || b == "ASSIST-ULTIMATE") available = false;
        else if (b == "ULTIMATE") available = fighter::CharacterUltimateSkillState::Playable;
        SetControlAvailable(button, available);
    }
}

void BattleMenu::SetControlAvailable(const std::string& button, bool available) {
    eng::RectTransform* rt = eng::TouchControls::Get().FindControl(button + "-Button");
    auto own = mControlColours.find(button);
    // Without kept colours there is nothing to restore from later, so such a button is not greyed
    // in the first place.
    if (!rt || own == mControlColours.end()) return;
    Node b = Node::Wrap(rt->Object());
    if (auto* img = b.Get<eng::Image>()) {
        // ControlUnavailable reads this flag back, so it must change together with the colour.
        img->grey = !available;
        img->color = available ? own->second.first : eng::Color(0.42f, 0.42f, 0.46f, 0.5f);
    }
    if (auto* t = b.Find("Label").Get<eng::Text>())
        t->color = available ? own->second.second : eng::Color(0.8f, 0.8f, 0.82f, 0.5f);
}

bool BattleMenu::ControlUnavailable(const std::string& button) {
    eng::RectTransform* rt = eng::TouchControls::Get().FindControl(button + "-Button");
    auto* img = rt ? rt->Object().Get<eng::Image>() : nullptr;
    // A button that doesn't exist, or has no image, is reported as available.
    return img && img->grey;
}

// Copies one side's view to its widgets and keeps no state of its own, so a changed view shows at
// the next late frame. Widgets that are missing are skipped one by one.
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
    bool drawn = false;
    if (auto* p = side.Find("Frame/Portrait").Get<FighterPortrait>()) {
        drawn = p->SetFighter(s.portraitId, FighterPortrait::Framing::Head);
        p->knockedOut = s.knockedOut;
    }
    // The initial stands in when SetFighter reports that nothing was drawn: "Kai" would show "K".
    // A drawn portrait or an empty name clears it.
    if (auto* t = side.Find("Frame/Initial").Get<eng::Text>()) t->SetText(drawn || s.name.empty() ? "" : s.name.substr(0, 1));
    if (auto* t = side.Find("KiText").Get<eng::Text>()) t->SetText(s.kiText.empty() ? "0%" : s.kiText);
    if (Node g = side.Find("FullKI")) {
        // The pulse is started only on the change from hidden to shown. Playing it in each frame
        // would hold it at its first key.
        if (s.fullKI && !g.Object()->ActiveSelf())
            if (auto* a = g.Get<eng::UIAnimator>()) a->Play(fighter::AnimationIndex::AnimFullKi);
        g.Object()->SetActive(s.fullKI);
    }
    if (Node a = side.Find("Assist")) {
        a.Object()->SetActive(s.assistShown);
        if (auto* p = a.Find("Avatar").Get<FighterPortrait>()) p->SetFighter(s.assistId, FighterPortrait::Framing::Full);
        // Slides in from beyond the screen's edge, holds, and slides back out.
        if (auto* rt = eng::RectTransform::Of(*a.Object())) {
            const bool right = std::string(name) == "P2";
            // The width of 380 plus 40 gives a travel of 420. That also covers the side's own
            // margin of 24, so the portrait ends 16 units beyond the screen's edge.
            const float w = rt->SizeDelta().x + 40;
            const float t = s.assistTime;
            float out = 0;  // 1: fully outside
            // At time 0 the portrait is fully outside. OutBack runs past its target before it
            // settles, so out dips below 0 and the portrait swings slightly too far in before it
            // rests.
            if (t < AssistSlideIn) out = 1 - eng::EaseValue(eng::Ease::OutBack, t / AssistSlideIn);
            else if (t > AssistSlideIn + AssistHold) out = eng::Clamp01((t - AssistSlideIn - AssistHold) / AssistSlideOut);
            rt->SetAnchoredPosition({(right ? w : -w) * out, rt->AnchoredPosition().y});
        }
    }
    if (auto* img = side.Find("HP").Get<eng::Image>())
        img->color = s.currentHP <= 0.15f ? eng::Color::Hex(0xff2d2d) : (std::string(name) == "P1" ? pal::Green : eng::Color::Hex(0xff6a3d));
}

void BattleMenu::OnLateFrame() {
    DrawSide(P1, "P1");
    DrawSide(P2, "P2");
    // The flag decides whether the notice shows, so ActEndFight only has to clear mX2Shown to take
    // it down.
    if (Node x2 = Node::Wrap(Owner()).Find("X2")) x2.Object()->SetActive(mX2Shown);
}

}  // namespace battle
