#pragma once
// A fighter's portrait for the interface, drawn from the fighter's own rig: the skin of its
// first power level in the first frame of its idle, cropped to head and shoulders (the record's
// `avatar` picture) or to the whole body (`avatar_full`), scaled into the graphic's rectangle
// and clipped to it. Fighters ship no picture files, so this is their picture everywhere.
//
// Headless engines never draw, but the look is still built, so what a portrait shows can be read
// back (FighterId, HasLook, Crop).
//
// An animated portrait (set `animated` before SetFighter) plays the idle in a loop on real time,
// so the fighter breathes on a menu screen; its crop covers the whole idle, so the figure neither
// jumps nor leaves its rectangle.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Graphic.h"

namespace eng {
class AnimationState;
class Skeleton;
class SkeletonData;
}  // namespace eng

namespace fighter {

class FighterPortrait : public eng::Graphic {
public:
    enum class Framing { Head, Full };

    FighterPortrait();
    ~FighterPortrait() override;

    // Shows fighter `id`; false, and nothing drawn, for an id without a record, level data or
    // rig. Asking again for the shown fighter and framing does no work.
    bool SetFighter(int id, Framing framing);
    void Clear();
    int FighterId() const { return mId; }
    Framing GetFraming() const { return mFraming; }
    bool HasLook() const { return mSkeleton != nullptr; }
    // The skin the look wears; empty without a look.
    const std::string& SkinName() const { return mSkin; }
    // The part of the rig (rig units, y up) that fills the rectangle.
    eng::Rect Crop() const { return mCrop; }

    // Faces left instead of right (the right-hand side of a screen).
    bool mirror = false;
    // The knocked-out look: darkened.
    bool knockedOut = false;
    // Plays the idle in a loop instead of holding its first frame.
    bool animated = false;
    // The idle animation playing (empty when not animated or without a look).
    std::string PlayingAnimation() const;
    // Seconds the idle has played since the fighter was set.
    float PlayedTime() const { return mPlayed; }

    // The picture size, in reference pixels, that layouts treat as the record's sprite size.
    static eng::Vec2 NominalSize(Framing framing);
    // The sprite names of the fighter record map onto the two framings: a name that ends in
    // "_full" (or equals the record's `avatar_full`) is the full body.
    static Framing FramingOf(const std::string& spriteName);

    void Draw(eng::Painter& p, float groupAlpha) override;
    void OnFrame() override;

private:
    void BuildCrop();

    int mId = -1;
    Framing mFraming = Framing::Head;
    std::string mSkin;
    std::shared_ptr<const eng::SkeletonData> mData;
    std::unique_ptr<eng::Skeleton> mSkeleton;
    std::unique_ptr<eng::AnimationState> mState;
    float mPlayed = 0;
    eng::Rect mCrop{0, 0, 1, 1};
    eng::DrawList mList;
};

}  // namespace fighter
