#pragma once
// What the local advert network puts on screen, drawn by the game over everything else:
//
// - The advert card of an interstitial or a rewarded video: a generated poster for one of the
//   game's fighters or modes, an "AD" badge, a countdown ring and a progress bar; when the
//   countdown ends a close button appears (a rewarded video also says the reward is earned).
//   The card takes every touch and the back key while it shows; the back key closes it once
//   the close button is there. Countdowns run on unscaled time.
// - The banner: a strip along the bottom edge of the interface with a small poster.
//
// Both live on their own canvases above the screen stack, in an object kept across scenes. Main
// thread only.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/UIBuilder.h"
#include "services/AdsTypes.h"

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng

namespace services {

class AdvertCard : public eng::Component {
public:
    static constexpr int kCardSortOrder = 500;
    static constexpr int kBannerSortOrder = 400;
    // Height of the banner strip in interface units (the popups keep clear of it).
    static constexpr float kBannerHeight = 70;

    struct Request {
        AdsType kind = AdsType::Interstitial;
        float seconds = 3;
        bool autoClose = false;
        std::function<void()> onCountdownDone;
        std::function<void()> onClosed;
        std::function<void()> onClicked;
    };

    // Puts a card up (a card already showing is replaced without reporting).
    static void Present(Request request);
    // Takes the card down without reporting anything.
    static void Dismiss();
    // The card on screen, or null.
    static AdvertCard* Current();

    static void ShowBanner(bool show);
    static bool BannerShown();

    // Draws a fighter's picture into a poster's art area; installed by the interface above.
    // Returns false when it cannot (the card then draws a mode poster).
    using FighterPainter = std::function<bool(const eng::ui::Node& area, int fighterId)>;
    static void SetFighterPainter(FighterPainter painter);

    AdsType Kind() const { return mRequest.kind; }
    float Remaining() const { return mRemaining; }
    bool CanClose() const { return mCountdownDone; }
    // The poster's headline (tests and screenshots read it).
    std::string Headline() const;
    // The close button, as a player presses it; nothing before the countdown has ended.
    void Close();
    // The poster's call to action.
    void Click();

    void OnFrame() override;

private:
    void Build();
    void Begin(Request request);
    void FillPoster(int index);
    void Refresh();

    Request mRequest;
    float mRemaining = 0;
    bool mCountdownDone = false;
    bool mShowing = false;
    int mPosterIndex = 0;
    eng::Ref<eng::SceneObject> mCardRoot;
    eng::Ref<eng::SceneObject> mArt;
    eng::Ref<eng::Text> mHeadline, mTagline, mCountdownText, mFooter;
    eng::Ref<eng::Image> mRing, mProgress;
    eng::Ref<eng::Button> mCloseButton;
    eng::Ref<eng::SceneObject> mCountdown;
};

}  // namespace services
