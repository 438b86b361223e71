/*
 * Builds the splash screen as a tree of named nodes and animates it from the time since it was
 * opened. Build is the registered template; OnAwake then finds the moving nodes by their paths and
 * keeps references to them, so a name changed in Build must change in OnAwake too. OnEnable starts
 * the clock, and OnFrame passes the elapsed real seconds to Animate. Animate computes each value
 * from that time alone, so uneven frame rates cause no drift.
 */
#include "core/FlashScreen.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/GlobalInfo.h"
#include "engine/core/App.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Theme.h"
#include "engine/ui/UIBuilder.h"
#include "framework/CanvasManager.h"
#include "framework/GameTheme.h"

namespace core {

namespace {

using eng::Color;
using eng::ui::Node;
namespace palette = framework::palette;

constexpr float kTwoPi = 6.2831853f;
constexpr float kBarWidth = 760;
constexpr float kBarHeight = 30;
// Build creates this many sparks and OnAwake looks up the same number by index.
constexpr int kSparkCount = 28;
constexpr Color kKiOrange = Color::Hex(0xFF8A1F);
constexpr Color kKiGold = Color::Hex(0xFFD34D);
constexpr Color kKiCyan = Color::Hex(0x4FE3FF);

// Images of the backdrop only decorate: they let touches through.
void Decor(const Node& n) {
    if (auto* img = n.Get<eng::Image>()) img->raycastTarget = false;
}

Node Glow(const Node& parent, const std::string& name, eng::Vec2 pos, eng::Vec2 size, Color c) {
    Node g = parent.Child(name);
    g.Pos(pos).Size(size).Img("glow", c);
    Decor(g);
    return g;
}

// An arc of the theme's ring: a radial fill that shows as a turning arc.
Node Arc(const Node& parent, const std::string& name, float size, float amount, Color c) {
    // With Radial360, the amount is the share of the full circle that is drawn: 0.68 leaves a gap
    // of about 115 degrees, and that gap makes the turning visible.
    Node a = parent.Child(name);
    a.Size({size, size}).Img("ring", c);
    auto* img = a.Get<eng::Image>();
    img->type = eng::ImageType::Filled;
    img->fillMethod = eng::FillMethod::Radial360;
    img->fillAmount = amount;
    img->raycastTarget = false;
    return a;
}

// Returns the text so that the caller can add to it, as the main word does with its shadow.
eng::Text* TitleText(const Node& n, const std::string& text, Color c, Color outline, float outlineWidth) {
    auto* t = n.AddText(text, 200, c);
    t->bold = true;
    t->wrap = false;
    t->outlineColor = outline;
    t->outlineWidth = outlineWidth;
    return t;
}

void Build(Node root) {
    eng::ui::EnsureTheme();
    root.Add<FlashScreen>()->_UILayer = framework::eUILayer::Popup;
    root.Add<eng::CanvasGroup>();

    // Backdrop: deep night, a warm aura and a cool core behind the title, a glowing horizon.
    Node bg = root.Child("Backdrop");
    bg.Stretch().Img("white", Color::Hex(0x070B22));  // also keeps touches off the menus beneath
    Glow(bg, "Dusk", {0, -420}, {2600, 900}, Color(0.16f, 0.2f, 0.55f, 0.55f));
    // A small holder without an image: Animate scales this one node, and the three glows inside
    // swell together around the title's centre.
    Node aura = bg.Child("Aura");
    aura.Pos({0, 130});
    aura.Size({10, 10});
    Glow(aura, "Warm", {0, 0}, {1800, 1250}, Color(1.0f, 0.45f, 0.1f, 0.30f));
    Glow(aura, "Core", {0, 0}, {1050, 760}, Color(1.0f, 0.78f, 0.3f, 0.22f));
    Glow(aura, "Cool", {0, 0}, {620, 460}, Color(0.35f, 0.9f, 1.0f, 0.22f));
    Glow(bg, "HorizonGlow", {0, -190}, {2400, 150}, Color(0.3f, 0.85f, 1.0f, 0.35f));
    Node horizon = bg.Child("Horizon");
    horizon.Pos({0, -190}).Size({1700, 3}).Img("white", Color(0.75f, 0.95f, 1.0f, 0.75f));
    Decor(horizon);

    // Energy rings turning around the title.
    Node rings = root.Child("Rings");
    // Same centre as the title, at y 130, so the arcs turn around the word.
    rings.Pos({0, 130}).Size({10, 10});
    Arc(rings, "Ring0", 540, 0.68f, Color(kKiCyan.r, kKiCyan.g, kKiCyan.b, 0.26f));
    Arc(rings, "Ring1", 780, 0.55f, Color(kKiOrange.r, kKiOrange.g, kKiOrange.b, 0.20f));
    Arc(rings, "Ring2", 1060, 0.38f, Color(1.0f, 0.95f, 0.8f, 0.07f));

    // Sparks of ki drifting up.
    Node sparks = root.Child("Sparks");
    sparks.Stretch();
    for (int i = 0; i < kSparkCount; ++i) {
        // Every third spark is cyan: indices 0, 3, up to 27, which makes 10 cyan and 18 gold.
        Color c = (i % 3 == 0) ? Color(kKiCyan.r, kKiCyan.g, kKiCyan.b, 0.8f) : Color(kKiGold.r, kKiGold.g, kKiGold.b, 0.85f);
        Node s = sparks.Child(fmt::format("Spark{}", i));
        // Anchored to the middle of the bottom edge, from which Animate measures the height of the
        // rise. The size and alpha set here last only until the first Animate call.
        s.Anchors({0.5f, 0}).Size({40, 40}).Img("glow", c);
        Decor(s);
    }

    // The title: two soft halos under a gold-and-white word with a burnt outline.
    Node title = root.Child("Title");
    title.Pos({0, 130}).Size({1500, 260});
    Glow(title, "Bloom", {0, -6}, {1600, 480}, Color(1.0f, 0.55f, 0.12f, 0.42f));
    Glow(title, "Flare", {0, -10}, {900, 200}, Color(1.0f, 0.86f, 0.55f, 0.30f));
    Node wide = title.Child("GlowWide");
    wide.Stretch();
    TitleText(wide, FlashScreen::kTitle, Color(1.0f, 0.55f, 0.1f, 0.2f), Color(1.0f, 0.5f, 0.08f, 0.2f), 18);
    Node tight = title.Child("GlowTight");
    tight.Stretch();
    TitleText(tight, FlashScreen::kTitle, Color(1.0f, 0.8f, 0.35f, 0.45f), Color(1.0f, 0.72f, 0.22f, 0.45f), 8);
    Node word = title.Child("Word");
    word.Stretch();
    // The word is spelled out again here because its two halves have their own colour tags. A
    // change to kTitle reaches only the two halos, so this text must be changed with it.
    eng::Text* main = TitleText(word, "<color=#FFD34D>KI</color> <color=#FFF6E0>CLASH</color>", Color::White(),
                                Color(0.32f, 0.08f, 0.0f, 1.0f), 4);
    main->shadowColor = Color(0, 0, 0, 0.55f);
    main->shadowOffset = {0, -10};

    // A blade of light under the title, and the tagline.
    Node blade = root.Child("Blade");
    blade.Pos({0, -6}).Size({10, 10});
    Glow(blade, "Halo", {0, 0}, {1300, 70}, Color(1.0f, 0.62f, 0.15f, 0.55f));
    Node edge = blade.Child("Edge");
    edge.Size({980, 4}).Img("white", Color(1.0f, 0.93f, 0.75f, 0.95f));
    Decor(edge);
    // The tips sit at the ends of the edge: 490 is half of its width of 980.
    Glow(blade, "TipL", {-490, 0}, {70, 70}, Color(1.0f, 0.9f, 0.6f, 0.9f));
    Glow(blade, "TipR", {490, 0}, {70, 70}, Color(1.0f, 0.9f, 0.6f, 0.9f));
    Node tagline = root.Child("Tagline");
    tagline.Pos({0, -70}).Size({1400, 60});
    auto* tag = tagline.AddText(FlashScreen::kTagline, 38, Color::Hex(0xBFD8FF));
    tag->bold = true;
    tag->wrap = false;
    tag->shadowColor = Color(0, 0, 0, 0.6f);

    // Loading: a spinner, a status line, a bar with a shining front, the percentage.
    Node loading = root.Child("Loading");
    loading.Anchors({0.5f, 0}).Pos({0, 150}).Size({kBarWidth, 120});
    Node bar = loading.Child("Bar");
    bar.Anchors({0.5f, 0}).Pivot({0.5f, 0}).Pos({0, 0}).Size({kBarWidth, kBarHeight}).Panel("pill");
    bar.Get<eng::Image>()->borderScale = 0.34f;
    Node fill = bar.Child("Fill");
    // The right anchor is the fill level, which Animate moves; the left one stays at 0. At level
    // 0.5 the fill is 380 - 8 = 372 wide and runs from 4 to 376.
    fill.Anchors({0, 0}, {0.02f, 1}).Pivot({0, 0.5f}).Pos({4, 0}).Img("button_orange");
    fill.Rect()->SetSizeDelta({-8, -8});  // inset 4 inside the track
    auto* fillImg = fill.Get<eng::Image>();
    fillImg->type = eng::ImageType::Sliced;
    fillImg->borderScale = 0.22f;
    fillImg->raycastTarget = false;
    Node shine = bar.Child("Shine");
    shine.Anchors({0.02f, 0.5f}).Size({90, 90}).Img("glow", Color(1.0f, 0.9f, 0.55f, 0.9f));
    Decor(shine);
    Node spinner = loading.Child("Spinner");
    spinner.Anchors({0, 0}).Pivot({0.5f, 0.5f}).Pos({22, 70}).Size({10, 10});
    Arc(spinner, "Arc", 44, 0.7f, kKiCyan);
    Node status = loading.Child("Status");
    status.Anchors({0, 0}).Pivot({0, 0.5f}).Pos({56, 70}).Size({500, 44});
    // Animate rewrites this text with its dots, so the wording stands in both places.
    auto* st = status.AddText("POWERING UP", 28, palette::TextDim, eng::TextAlign::MiddleLeft);
    st->bold = true;
    st->wrap = false;
    Node percent = loading.Child("Percent");
    percent.Anchors({1, 0}).Pivot({1, 0.5f}).Pos({0, 70}).Size({200, 44});
    auto* pc = percent.AddText("0%", 30, kKiGold, eng::TextAlign::MiddleRight);
    pc->bold = true;
    pc->wrap = false;

    Node version = root.Child("Version");
    version.Anchors({1, 0}).Pivot({1, 0}).Pos({-30, 22}).Size({400, 36});
    auto* vt = version.AddText("v" + eng::App::Version(), 24, Color(0.66f, 0.71f, 0.9f, 0.6f), eng::TextAlign::MiddleRight);
    vt->wrap = false;
}

// A sine between -1 and 1 that repeats every `period` seconds and is 0 at t = 0.
float Wave(float t, float period) { return std::sin(t * kTwoPi / period); }

}  // namespace

float FlashScreen::ProgressAt(float seconds) {
    if (seconds <= 0) return 0;
    // The curve depends on time alone and measures no loading work. It gives about 0.63 after 1.3
    // s and 0.90 after 3 s, then creeps towards 1.
    return std::clamp(1.0f - std::exp(-seconds / 1.3f), 0.0f, 1.0f);
}

void FlashScreen::Pop() { framework::CanvasManager::PopSelf(this, true); }

void FlashScreen::OnAwake() {
    Node root = Node::Wrap(Owner());
    mGroup = Owner().Get<eng::CanvasGroup>();
    mTitle = root.Find("Title").Object();
    mBloom = root.Find("Title/Bloom").Get<eng::Image>();
    mAura = root.Find("Backdrop/Aura").Object();
    mSpinner = root.Find("Loading/Spinner").Object();
    for (size_t i = 0; i < mRings.size(); ++i) mRings[i] = root.Find(fmt::format("Rings/Ring{}", i)).Object();
    mTitleGlow[0] = root.Find("Title/GlowWide").Get<eng::Text>();
    mTitleGlow[1] = root.Find("Title/GlowTight").Get<eng::Text>();
    mFill = root.Find("Loading/Bar/Fill").Object();
    mShine = root.Find("Loading/Bar/Shine").Object();
    mPercent = root.Find("Loading/Percent").Get<eng::Text>();
    mStatus = root.Find("Loading/Status").Get<eng::Text>();
    // Emptied first, so that a repeated call does not list the sparks twice.
    mSparks.clear();
    for (int i = 0; i < kSparkCount; ++i) {
        Node s = root.Find(fmt::format("Sparks/Spark{}", i));
        if (!s) continue;
        // A fixed scatter: golden-ratio steps across the width, varied speeds and sizes.
        float u = std::fmod(0.137f + i * 0.618034f, 1.0f);
        // Ranges: x within 900 of the centre, speed 45 to 104 per second, phase 0 to 0.99, size 16
        // to 45. Spark 1 has u = 0.755, so x is about 459, with speed 82, phase 0.53 and size 45.
        mSparks.push_back({s.Object(), (u - 0.5f) * 1800.0f, 45.0f + float((i * 37) % 60), float((i * 53) % 100) / 100.0f,
                           16.0f + float((i * 29) % 30)});
    }
}

void FlashScreen::OnEnable() {
    // Each enabling restarts the clock, so the intro plays again. The Animate(0) that follows sets
    // alpha 0 at once, before the first OnFrame.
    mOpenedAt = eng::Time::RealTime();
    Animate(0);
}

// The subtraction is done in double and only the small difference becomes a float, which keeps the
// motion smooth when the clock value is large.
void FlashScreen::OnFrame() { Animate(float(eng::Time::RealTime() - mOpenedAt)); }

void FlashScreen::Animate(float t) {
    // Fade and settle in over the first 0.45 s.
    float intro = std::clamp(t / 0.45f, 0.0f, 1.0f);
    // Cubic ease-out, fast at first and slow at the end: halfway, at 0.225 s, it has already
    // reached 0.875.
    float ease = 1 - (1 - intro) * (1 - intro) * (1 - intro);
    if (auto* g = mGroup.Get()) g->alpha = ease;
    if (auto* o = mTitle.Get()) {
        // Shrinks from 1.18 to 1 during the intro, multiplied by a lasting swing of 1.2 percent
        // either way.
        float s = (1.18f - 0.18f * ease) * (1 + 0.012f * Wave(t, 1.6f));
        o->GetTransform().SetLocalScale({s, s, 1});
    }
    // Shares the title's period of 1.6 s, so the glow is brightest when the word is largest.
    float pulse = 0.5f + 0.5f * Wave(t, 1.6f);
    // The alphas Build gave the two halo texts, repeated here in the same order. The factor below
    // runs from 0.7 to 1.3, so the wide halo moves between 0.14 and 0.26.
    const float glowBase[2] = {0.2f, 0.45f};
    for (size_t i = 0; i < mTitleGlow.size(); ++i)
        if (auto* g = mTitleGlow[i].Get()) {
            float a = glowBase[i] * (0.7f + 0.6f * pulse);
            g->color.a = a;
            g->outlineColor.a = a;
        }
    if (auto* b = mBloom.Get()) b->color.a = 0.32f + 0.16f * pulse;
    if (auto* a = mAura.Get()) {
        float s = 1 + 0.05f * Wave(t, 2.4f);
        a->GetTransform().SetLocalScale({s, s, 1});
    }
    // The negative speed turns the middle ring against the other two. The offset of 40 per index
    // keeps their gaps from lining up at the start.
    const float ringSpeed[3] = {38, -24, 14};
    for (size_t i = 0; i < mRings.size(); ++i)
        if (auto* r = mRings[i].Get()) r->GetTransform().SetLocalEulerZ(ringSpeed[i] * t + 40.0f * float(i));
    if (auto* sp = mSpinner.Get()) sp->GetTransform().SetLocalEulerZ(-320.0f * t);

    for (auto& s : mSparks) {
        auto* rt = s.obj.Get() ? eng::RectTransform::Of(*s.obj.Get()) : nullptr;
        if (!rt) continue;
        float travel = 1250.0f;
        // The phase spreads the starting heights and the remainder brings a spark back to the
        // bottom. Spark 1 starts at 662.5; after 7 s it is at 1236.5, and after 8 s at 1318.5 -
        // 1250 = 68.5.
        float y = std::fmod(s.phase * travel + s.speed * t, travel);
        float life = y / travel;
        float sway = 18.0f * std::sin(t * 1.3f + s.phase * kTwoPi);
        // The path starts 60 below the bottom edge, so a spark rises into view.
        rt->SetAnchoredPosition({s.x + sway, y - 60});
        float size = s.size * (1.0f - 0.5f * life);
        rt->SetSizeDelta({size, size});
        // The alpha is 0 at both ends of the path and highest in the middle, which hides the jump
        // back to the bottom.
        if (auto* img = s.obj->Get<eng::Image>()) img->color.a = 0.85f * std::sin(life * 3.14159f);
    }

    float p = ProgressAt(t);
    // The minimum of 0.02 keeps the width positive: at level 0 the inset of 8 would make it
    // negative, while 2 percent of 760 leaves 7.2.
    if (auto* f = mFill.Get())
        if (auto* rt = eng::RectTransform::Of(*f)) rt->SetAnchorMax({std::max(0.02f, p), 1});
    if (auto* sh = mShine.Get())
        if (auto* rt = eng::RectTransform::Of(*sh)) {
            // Both anchors meet in one point, with the same minimum as the fill, so the shine
            // stays on the fill's front.
            rt->SetAnchors({std::max(0.02f, p), 0.5f}, {std::max(0.02f, p), 0.5f});
            float s = 1 + 0.25f * Wave(t, 0.5f);
            rt->SetLocalScale({s, s, 1});
        }
    // Rounded down, so 0.996 still shows 99%.
    if (auto* pc = mPercent.Get()) pc->SetText(fmt::format("{}%", int(std::floor(p * 100))));
    if (auto* st = mStatus.Get()) {
        // Counts 0 to 3 dots, one more every 0.4 s, and starts over after 1.6 s. At t = 1 the
        // value is 2.5, which gives two dots.
        int dots = int(std::fmod(t * 2.5f, 4.0f));
        st->SetText("POWERING UP" + std::string(size_t(dots), '.'));
    }
}

// Registers under the UIFirstMenu name, which whoever opens the screen must use as well.
void RegisterFlashScreen() { eng::ui::RegisterScreen(std::string(GlobalInfo::UIFirstMenu), Build); }

}  // namespace core
