/*
 * Polls the player's fighter each frame and, while its ultimate skill state reports a hit, turns
 * screen taps into button presses. OnFrame calls Show on a change, and Show switches the prompt
 * and the tap area together. A pointer press sets the button down; Release lets it go after the
 * hold, on hiding or on disabling.
 */
#include "battle/BeamStruggleCue.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuilder.h"
#include "fighter/BaseCharacter.h"
#include "fighter/CharacterUltimateSkillState.h"
#include "fighter/Fight.h"

namespace battle {

namespace {
constexpr const char* kTapButton = "SCREEN_TAB";
}

BeamStruggleCue* BeamStruggleCue::Build(const eng::ui::Node& parent) {
    using eng::Color;
    eng::ui::Node root = parent.Child("StruggleCue").Stretch();
    // The tap area: the whole screen, drawn as nothing.
    root.Img("", Color(1, 1, 1, 0));
    auto* cue = root.Add<BeamStruggleCue>();
    eng::ui::Node prompt = root.Child("Prompt").Anchors({0.5f, 0.7f}).Size({900, 220});
    prompt.Child("Glow").Stretch(-120, -60, -120, -60).Img("glow", Color(1, 0.75f, 0.2f, 0.55f));
    for (int i = 0; i < 2; ++i) {
        eng::ui::Node ring = prompt.Child(i == 0 ? "RingL" : "RingR")
                                 .Anchors({i == 0 ? 0.08f : 0.92f, 0.5f})
                                 .Size({150, 150})
                                 .Img("ring", Color(1, 0.93f, 0.6f, 0.9f));
        ring.Child("Dot").Anchors({0.5f, 0.5f}).Size({54, 54}).Img("circle", Color(1, 1, 1, 0.95f));
    }
    prompt.Child("Word").Stretch().Label("TAP! TAP! TAP!", 104, Color::Hex(0xfff1b8));
    if (auto* t = prompt.Find("Word").Get<eng::Text>()) {
        t->bold = true;
        t->outlineColor = Color::Hex(0x5a1800);
        t->outlineWidth = 7;
        t->shadowColor = Color{0, 0, 0, 0.4f};
    }
    cue->prompt = prompt.Object();
    // OnFrame calls Show only on a change and mShown starts false, so the hiding has to be done
    // here, after prompt is set.
    cue->Show(false);
    return cue;
}

bool BeamStruggleCue::PlayerStruggling() {
    const fighter::Fight* fight = fighter::Fight::Current();
    fighter::BaseCharacter* f = fight ? fight->PlayerFighter() : nullptr;
    return f && f->stateID() == fighter::StateID::UltimateSkillStateID && f->ultimateSkillState &&
           f->ultimateSkillState->HitUltimateSkill() && !f->isDead();
}

void BeamStruggleCue::Show(bool on) {
    mShown = on;
    if (eng::SceneObject* p = prompt.Get()) p->SetActive(on);
    if (auto* area = Owner().Get<eng::Image>()) area->raycastTarget = on;
    if (!on) Release();
}

void BeamStruggleCue::Release() {
    // Without a tap of its own the cue leaves the button alone.
    if (!mHolding) return;
    mHolding = false;
    eng::Runtime::Current().input.SetButton(kTapButton, false);
}

void BeamStruggleCue::OnFrame() {
    const bool struggling = PlayerStruggling();
    if (struggling != mShown) Show(struggling);
    // A tap is held for one frame at least, so the controls see it go down.
    if (mHolding && ++mHeldFrames > 1) Release();
    if (!mShown) return;
    mPulse += eng::Time::UnscaledDelta();
    if (eng::SceneObject* p = prompt.Get()) {
        // Swings between 0.91 and 1.09 about every 0.45 seconds; unscaled time keeps it moving
        // when the fight is slowed.
        const float s = 1 + 0.09f * std::sin(mPulse * 14);
        p->GetTransform().SetLocalScale({s, s, 1});
        for (const char* ring : {"RingL", "RingR"})
            if (eng::Transform* r = p->GetTransform().Find(ring)) {
                const float k = 0.8f + 0.35f * std::fmod(mPulse * 3, 1.0f);
                r->SetLocalScale({k, k, 1});
            }
    }
}

void BeamStruggleCue::OnPointerDown(const eng::PointerEvent&) {
    if (!mShown) return;
    mHolding = true;
    // The first frame after the tap makes this 1 and keeps the button down, the second makes it 2
    // and releases it.
    mHeldFrames = 0;
    eng::Runtime::Current().input.SetButton(kTapButton, true);
}

// Lifting the finger does nothing: OnFrame times the release, so a very quick tap is not lost.
void BeamStruggleCue::OnPointerUp(const eng::PointerEvent&) {}

// Without frames nothing would count the hold down, so the button would stay pressed.
void BeamStruggleCue::OnDisable() { Release(); }

}  // namespace battle
