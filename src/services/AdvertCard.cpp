/*
 * Builds the advert card and the banner strip in code, on two canvases made at first use and held
 * in state that belongs to the engine runtime. Present makes sure the card exists and hands the
 * request to Begin, which resets the countdown and picks the next poster. OnFrame then counts
 * down, swaps the countdown for the close button and calls back to the requester. Close works only
 * after that point, while Dismiss hides the card at any time. One card component serves one advert
 * after another, so mShowing, not the component's existence, tells whether an advert is up.
 */
#include "services/AdvertCard.h"

#include <cmath>
#include <fmt/format.h>

#include "core/ConfigDataManager.h"
#include "core/ConfigFighter.h"
#include "core/GlobalArt.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/SdfCanvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/Theme.h"
#include "framework/CanvasManager.h"
#include "framework/GameTheme.h"

namespace services {

namespace {

using eng::ui::Node;
namespace pal = framework::palette;

// Kept in a slot of the runtime rather than in globals, so the pictures, the canvases and the
// poster count belong to one engine instance.
struct CardState {
    eng::Ref<AdvertCard> card;
    eng::Ref<eng::SceneObject> banner;
    AdvertCard::FighterPainter painter;
    bool artMade = false;
    bool backGuard = false;
    int posterCounter = 0;
};

// Needs a current runtime. Dismiss, Current and BannerShown go through CurrentOrNull and FindSlot
// instead, so they can be called with no engine or before any advert has been shown.
CardState& State() { return eng::Runtime::Current().Slot<CardState>(); }

// The card's own pictures: a sunburst behind the poster art and a soft vignette.
void EnsureAdvertArt() {
    CardState& s = State();
    if (s.artMade) return;
    s.artMade = true;
    eng::ui::EnsureTheme();
    {
        eng::ui::SdfCanvas p(256, 256);
        p.Layer([](float x, float y) { return eng::ui::Circle(x, y, 128, 128, 127); },
                [](float u, float v, float) {
                    const float a = std::atan2(v - 0.5f, u - 0.5f);
                    const float r = std::hypot(u - 0.5f, v - 0.5f) * 2;
                    // The cosine repeats 14 times around the circle, giving 14 rays, and is
                    // shifted from -1..1 to 0..1. Alpha near the centre therefore runs from 0.18
                    // between rays to 0.73 on a ray, and the squared fade brings it to 0 at the
                    // rim.
                    const float ray = 0.5f + 0.5f * std::cos(a * 14);
                    const float fade = eng::Clamp01(1 - r);
                    return eng::Color(1, 0.85f, 0.45f, (0.18f + 0.55f * ray) * fade * fade);
                });
        eng::Sprite::Register("advert_rays", p.Make());
    }
    {
        eng::ui::SdfCanvas p(64, 64);
        // A constant negative distance counts as inside the shape everywhere, so the layer fills
        // the whole square and the colour function alone shapes it.
        p.Layer([](float, float) { return -1.0f; },
                [](float u, float v, float) {
                    // Scaled so that the darkness peaks in the corners: there r is 0.707 * 1.5 =
                    // 1.06, which clamps to the full 0.85 alpha, while the middle of an edge has r
                    // = 0.75 and alpha 0.5625 * 0.85 = 0.48.
                    const float r = std::hypot(u - 0.5f, v - 0.5f) * 1.5f;
                    return eng::Color(0, 0, 0.02f, eng::Clamp01(r * r) * 0.85f);
                });
        eng::Sprite::Register("advert_vignette", p.Make());
    }
    {
        // A speed-line streak for the poster's background.
        eng::ui::SdfCanvas p(256, 32);
        p.Layer([](float x, float y) { return eng::ui::RoundBox(x, y, 128, 16, 126, 5, 5); },
                [](float u, float, float) { return eng::Color(1, 1, 1, 0.55f * u); });
        eng::Sprite::Register("advert_streak", p.Make());
    }
}

eng::Text* Label(const Node& n, const std::string& text, float size, eng::Color c, float outline = 3,
                 eng::TextAlign align = eng::TextAlign::MiddleCenter) {
    eng::Text* t = n.AddText(text, size, c, align);
    t->bold = true;
    t->outlineColor = eng::Color(0.02f, 0.03f, 0.12f, 0.9f);
    t->outlineWidth = outline;
    // Text must not catch touches, or a label lying over a button would take the press meant for
    // it.
    t->raycastTarget = false;
    return t;
}

// Lets touches pass through a decorative image; a node without an image is left alone.
void Decor(const Node& n) {
    if (auto* img = n.Get<eng::Image>()) img->raycastTarget = false;
}

struct Poster {
    std::string headline;
    std::string tagline;
    eng::Color tint;
    int fighter;  // -1: a mode poster
    int mode;     // 0 tournament, 1 story, 2 wheel
};

// The posters the card cycles through: the game's fighters and modes.
Poster PosterAt(int index) {
    switch (index % 4) {
        case 0: {
            // A fighter from the table, picked by the running count.
            int id = -1;
            std::string name;
            if (core::ConfigFighter* table = core::ConfigDataManager::configFighter(); table && !table->records.empty()) {
                // Every fourth poster is a fighter, and successive ones step 7 records through the
                // table, wrapping at its end. With 10 records, indices 0, 4 and 8 give records 0,
                // 7 and 14 % 10 = 4.
                const auto& record = table->records[size_t((index / 4) * 7 % int(table->records.size()))];
                id = record.id;
                name = record.name;
            }
            // Without a table or records the id stays -1, and a general poster with the story art
            // stands in.
            if (id < 0) return {"KI CLASH", "Fight with ki blasts, beams and ultimates!", pal::Cyan, -1, 1};
            // The mode is set even for a fighter, because FillPoster falls back to that mode's art
            // when the painter cannot draw the fighter.
            return {"MEET " + name, "A new challenger joins Ki Clash. Unlock them today!", pal::Cyan, id, 1};
        }
        case 1: return {"TOURNAMENT", "Eight fighters. One trophy. Enter the bracket!", pal::Gold, -1, 0};
        case 2: return {"STORY MODE", "Fight across the map and earn three stars in every mission!", pal::Orange, -1, 1};
        default: return {"LUCKY WHEEL", "Spin for fighters, gold and diamonds!", pal::Green, -1, 2};
    }
}

// Picks the sprite for a poster's mode; the last pile of gold stands for the story and the last
// pile of diamonds for the wheel. An empty pile list gives null. Ensure comes first because the
// sprites are read straight after it.
eng::Sprite* ModeArt(int mode) {
    core::GlobalArt::Ensure(1);
    switch (mode) {
        case 0: return core::GlobalArt::TournamentTrophy();
        case 1: {
            auto piles = core::GlobalArt::GoldPiles();
            return piles.empty() ? nullptr : piles.back();
        }
        default: {
            auto piles = core::GlobalArt::DiamondPiles();
            return piles.empty() ? nullptr : piles.back();
        }
    }
}

// Returns the object that carries the card, creating the canvas and the component on first use.
// The canvas is kept across scenes, so a scene change during an advert does not take the card
// away.
eng::SceneObject* Holder() {
    CardState& s = State();
    if (s.card) return &s.card->Owner();
    eng::Canvas* canvas = eng::Canvas::Create("AdvertCard", AdvertCard::kCardSortOrder);
    eng::Scenes::KeepAcrossScenes(&canvas->Owner());
    s.card = canvas->Owner().Add<AdvertCard>();
    return &canvas->Owner();
}

}  // namespace

// ---------------------------------------------------------------- card

void AdvertCard::Present(Request request) {
    CardState& s = State();
    // The guard is installed once per runtime and looks the card up on each key press instead of
    // holding a pointer. It returns true even while the countdown runs, so the key is swallowed
    // and does not reach the screens below; with no card showing it returns false.
    if (!s.backGuard) {
        s.backGuard = true;
        framework::CanvasManager::SetBackKeyGuard([] {
            AdvertCard* card = AdvertCard::Current();
            if (!card) return false;
            if (card->CanClose()) card->Close();
            return true;
        });
    }
    // Must come before the next line, which uses s.card without a check.
    Holder();
    s.card->Begin(std::move(request));
}

void AdvertCard::Dismiss() {
    eng::Runtime* rt = eng::Runtime::CurrentOrNull();
    if (!rt) return;
    CardState* s = rt->FindSlot<CardState>();
    if (!s || !s->card || !s->card->mShowing) return;
    // Clearing the flag also stops the countdown, since OnFrame returns early without it, so
    // neither onCountdownDone nor onClosed can follow. The request itself stays until the next
    // Begin replaces it.
    s->card->mShowing = false;
    if (s->card->mCardRoot) s->card->mCardRoot->SetActive(false);
}

AdvertCard* AdvertCard::Current() {
    eng::Runtime* rt = eng::Runtime::CurrentOrNull();
    if (!rt) return nullptr;
    CardState* s = rt->FindSlot<CardState>();
    if (!s || !s->card || !s->card->mShowing) return nullptr;
    return s->card.Get();
}

void AdvertCard::SetFighterPainter(FighterPainter painter) { State().painter = std::move(painter); }

std::string AdvertCard::Headline() const { return mHeadline ? mHeadline->GetText() : std::string(); }

// Creates the node tree once; later adverts reuse it and change only texts, picture, fill amounts
// and visibility. Callers may run it repeatedly, as an existing root ends it at once.
void AdvertCard::Build() {
    if (mCardRoot) return;
    EnsureAdvertArt();
    Node root = Node::Wrap(Owner());
    Node card = root.Child("Card").Stretch();
    mCardRoot = card.Object();
    // A backdrop that takes every touch, so nothing below reacts while the advert shows.
    card.Img("white", pal::Navy);
    card.Child("Vignette").Stretch().Img("advert_vignette");
    Decor(card.Find("Vignette"));
    // The six streaks climb diagonally in steps of (210, 150), from (-520, -380) to (530, 370)
    // around the centre.
    for (int i = 0; i < 6; ++i) {
        Node streak = card.Child("Streak" + std::to_string(i)).Anchors({0.5f, 0.5f}).Size({900, 26}).Pos(
            {-520.0f + 210 * i, -380.0f + 150 * i}).Rotate(18);
        streak.Img("advert_streak", eng::Color(0.5f, 0.65f, 1, 0.25f));
        Decor(streak);
    }

    Node poster = card.Child("Poster").Anchors({0.5f, 0.5f}).Size({1480, 800}).Pos({0, -10});
    poster.Panel("panel");
    Decor(poster);
    Node art = poster.Child("Art").Anchors({0, 0.5f}).Pivot({0, 0.5f}).Size({600, 740}).Pos({30, 0});
    art.Child("Rays").Anchors({0.5f, 0.5f}).Size({760, 760}).Img("advert_rays");
    Decor(art.Find("Rays"));
    mArt = art.Child("Picture").Stretch(30, 30, 30, 30).Object();

    // The left inset of 660 keeps the words clear of the art, which ends at 30 + 600 = 630.
    Node words = poster.Child("Words").Stretch(660, 60, 60, 60);
    Node headline = words.Child("Headline").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Size({0, 200}).Pos({0, -40});
    mHeadline = Label(headline, "", 96, pal::Gold, 5);
    Node tagline = words.Child("Tagline").Anchors({0, 0.5f}, {1, 0.5f}).Size({0, 220}).Pos({0, 20});
    mTagline = Label(tagline, "", 48, pal::TextLight, 2);
    Node cta = words.Child("PlayNow").Anchors({0.5f, 0}).Pivot({0.5f, 0}).Size({420, 124}).Pos({0, 40});
    cta.ButtonLook("button_orange", "PLAY NOW", 52).OnClick([this] { Click(); });

    // The advert's own marks: the badge, the countdown and the close button.
    Node badge = card.Child("Badge").Anchors({0, 1}).Pivot({0, 1}).Size({330, 70}).Pos({40, -34});
    badge.Img("pill", eng::Color(0, 0, 0, 0.55f));
    Label(badge, "AD  \xc2\xb7  Ki Clash", 34, pal::TextDim, 1);

    Node countdown = card.Child("Countdown").Anchors({1, 1}).Pivot({1, 1}).Size({120, 120}).Pos({-40, -28});
    mCountdown = countdown.Object();
    countdown.Img("circle", eng::Color(0, 0, 0, 0.6f));
    Decor(countdown);
    Node ring = countdown.Child("Ring").Stretch(6, 6, 6, 6);
    mRing = ring.AddImage("ring", pal::Gold);
    mRing->type = eng::ImageType::Filled;
    mRing->fillMethod = eng::FillMethod::Radial360;
    mRing->raycastTarget = false;
    mCountdownText = Label(countdown.Child("Seconds").Stretch(), "", 54, pal::TextLight, 2);

    // Shares the countdown's corner, size and offset, so the two must not be visible together:
    // Begin shows the countdown and hides this, and OnFrame does the reverse at the end.
    Node close = card.Child("Close").Anchors({1, 1}).Pivot({1, 1}).Size({120, 120}).Pos({-40, -28});
    close.Img("round_button", eng::Color(0.95f, 0.95f, 1, 1));
    mCloseButton = close.Add<eng::Button>();
    mCloseButton->OnClick.Connect([this] { Close(); });
    Label(close.Child("X").Stretch(), "X", 60, pal::Navy, 0);
    close.Active(false);

    Node bar = card.Child("Bar").Anchors({0.1f, 0}, {0.9f, 0}).Pivot({0.5f, 0}).Size({0, 18}).Pos({0, 60});
    bar.Img("pill", eng::Color(1, 1, 1, 0.15f));
    Decor(bar);
    Node fill = bar.Child("Fill").Stretch();
    mProgress = fill.AddImage("white", pal::Orange);
    mProgress->type = eng::ImageType::Filled;
    mProgress->fillMethod = eng::FillMethod::Horizontal;
    mProgress->raycastTarget = false;
    Node footer = card.Child("Footer").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Size({0, 60}).Pos({0, 90});
    mFooter = Label(footer, "", 36, pal::TextDim, 1);
}

void AdvertCard::FillPoster(int index) {
    const Poster poster = PosterAt(index);
    if (mHeadline) {
        mHeadline->SetText(poster.headline);
        mHeadline->color = poster.tint;
    }
    if (mTagline) mTagline->SetText(poster.tagline);
    eng::SceneObject* art = mArt.Get();
    if (!art) return;
    // The previous poster's picture is removed first, since the card is reused and the new picture
    // would otherwise be added beside it.
    const auto old = art->GetTransform().Children();
    for (eng::Transform* child : old) eng::Destroy(&child->Object());
    Node picture = Node::Wrap(art);
    Node holder = picture.Child("Look" + std::to_string(index)).Stretch();
    const FighterPainter& painter = State().painter;
    // The painter is asked only for fighter posters and only when one is installed. If it returns
    // true the picture is finished; in the other cases the mode's art is drawn below.
    if (poster.fighter >= 0 && painter && painter(holder, poster.fighter)) return;
    holder.Img("", eng::Color::White(), true);
    if (auto* img = holder.Get<eng::Image>()) {
        img->SetSprite(ModeArt(poster.mode));
        img->raycastTarget = false;
    }
}

// Restarts the card for a new request, whatever state it was in. A request that was still running
// is overwritten, callbacks included. Refresh comes last because it reads the request and the
// remaining time set here.
void AdvertCard::Begin(Request request) {
    Build();
    mRequest = std::move(request);
    // A negative duration counts as 0, and the countdown then ends on the next frame that runs.
    mRemaining = std::max(0.0f, mRequest.seconds);
    mCountdownDone = false;
    mShowing = true;
    // The count lives in the runtime's state, so consecutive adverts show a fighter, the
    // tournament, the story and the wheel in turn.
    mPosterIndex = State().posterCounter++;
    FillPoster(mPosterIndex);
    mCardRoot->SetActive(true);
    if (mCloseButton) mCloseButton->Owner().SetActive(false);
    if (mCountdown) mCountdown->SetActive(true);
    Refresh();
}

void AdvertCard::Refresh() {
    const bool rewarded = mRequest.kind == AdsType::RewardedVideo;
    // The floor avoids dividing by zero: a request of 0 seconds gives an empty ring and a full
    // bar. With 5 seconds asked and 2.3 left, the text shows 3, the ring is 0.46 full and the bar
    // 0.54.
    const float total = std::max(0.001f, mRequest.seconds);
    if (mCountdownText) mCountdownText->SetText(std::to_string(int(std::ceil(mRemaining))));
    if (mRing) mRing->SetFillAmount(mRemaining / total);
    if (mProgress) mProgress->SetFillAmount(1 - mRemaining / total);
    if (mFooter) {
        if (rewarded)
            mFooter->SetText(mCountdownDone ? "Reward earned! Close the advert to collect it."
                                            : fmt::format("Watch to the end to earn your reward ({}s)", int(std::ceil(mRemaining))));
        else
            mFooter->SetText(mCountdownDone ? "Thanks for watching!" : "The advert can be closed in a moment");
    }
}

void AdvertCard::OnFrame() {
    if (!mShowing || mCountdownDone) return;
    mRemaining -= eng::Time::UnscaledDelta();
    if (mRemaining > 0) {
        Refresh();
        return;
    }
    // The remainder is set to exactly 0 so the final Refresh shows no negative time. The done flag
    // must be set before the callback and Close, because Close refuses to act without it.
    mRemaining = 0;
    mCountdownDone = true;
    if (mCountdown) mCountdown->SetActive(false);
    if (mCloseButton) mCloseButton->Owner().SetActive(true);
    Refresh();
    // Called through a copy, as the callback may present another card and so replace mRequest. In
    // that case Begin has cleared mCountdownDone, and the Close below does nothing to the new
    // card.
    if (auto done = mRequest.onCountdownDone) done();
    if (mRequest.autoClose) Close();
}

void AdvertCard::Close() {
    if (!mShowing || !mCountdownDone) return;
    mShowing = false;
    if (mCardRoot) mCardRoot->SetActive(false);
    // The callback is moved out and run last, when the card is already hidden and its request
    // reset, so it can present the next advert at once. By then Kind() is back to the default
    // Interstitial; a callback that needs the kind must carry it itself.
    auto closed = std::move(mRequest.onClosed);
    mRequest = {};
    if (closed) closed();
}

// Reports the press but neither closes the card nor touches the countdown, so one advert can
// report several clicks. The local copy keeps the function alive if it replaces the request.
void AdvertCard::Click() {
    if (!mShowing) return;
    if (auto clicked = mRequest.onClicked) clicked();
}

// ---------------------------------------------------------------- banner

void AdvertCard::ShowBanner(bool show) {
    CardState& s = State();
    // Hiding a banner that was never shown creates nothing; an existing one is only switched off,
    // ready for the next show.
    if (!show) {
        if (s.banner) s.banner->SetActive(false);
        return;
    }
    if (!s.banner) {
        EnsureAdvertArt();
        eng::Canvas* canvas = eng::Canvas::Create("AdvertBanner", kBannerSortOrder);
        eng::Scenes::KeepAcrossScenes(&canvas->Owner());
        s.banner = &canvas->Owner();
        Node root = Node::Wrap(canvas->Owner());
        Node strip = root.Child("Strip").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Size({0, kBannerHeight});
        strip.Img("white", eng::Color::Hex(0x0B1030));
        Node edge = strip.Child("Edge").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Size({0, 4});
        edge.Img("white", pal::Orange);
        Decor(edge);
        Node badge = strip.Child("Badge").Anchors({0, 0.5f}).Pivot({0, 0.5f}).Size({76, 44}).Pos({16, 0});
        badge.Img("pill", pal::Gold);
        Label(badge, "AD", 28, pal::Navy, 0);
        Node trophy = strip.Child("Trophy").Anchors({0, 0.5f}).Pivot({0, 0.5f}).Size({60, 60}).Pos({108, 0});
        trophy.Img("", eng::Color::White(), true);
        if (auto* img = trophy.Get<eng::Image>()) img->SetSprite(ModeArt(0));
        Decor(trophy);
        // The insets clear the neighbours: the trophy ends at 108 + 60 = 168 on the left, and the
        // button takes 220 + 16 = 236 on the right.
        Node words = strip.Child("Words").Stretch(190, 0, 260, 0);
        Label(words, "KI CLASH TOURNAMENT  \xc2\xb7  Eight fighters, one trophy!", 34, pal::TextLight, 2,
              eng::TextAlign::MiddleLeft);
        Node play = strip.Child("Play").Anchors({1, 0.5f}).Pivot({1, 0.5f}).Size({220, 54}).Pos({-16, 0});
        play.ButtonLook("button_orange", "PLAY", 32);
    }
    s.banner->SetActive(true);
}

bool AdvertCard::BannerShown() {
    eng::Runtime* rt = eng::Runtime::CurrentOrNull();
    if (!rt) return false;
    CardState* s = rt->FindSlot<CardState>();
    return s && s->banner && s->banner->ActiveInHierarchy();
}

}  // namespace services
