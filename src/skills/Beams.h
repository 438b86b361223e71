#pragma once
// The stretching energy waves of ultimates. A beam grows a straight band from its start point
// towards the opponent, deals small hits and then one hard hit to the fighters it covers,
// removes small ki shots it crosses and ends its owner's ultimate when it is done. It never
// removes itself: the ultimate state that keeps it does.
//
//   WaveBeam     meeting another WaveBeam with a fighter in both lines starts a struggle: each
//                beam pushes the other with its own speed, the owners' taps raise their beams'
//                speeds, and the beam pushed back to its start length makes its owner take the
//                losing hit. A struggle that nobody wins within StruggleDrawTime seconds is a
//                draw: both beams go and both owners leave their ultimates, no finishing hits.
//                Small hits (five) and their spacing are shared by all fighters.
//   WaveBeamNew  touching any beam or ultimate bullet ends its own owner's ultimate. Each
//                fighter takes four small hits of its own, then the hard hit. A beam aimed
//                exactly left is turned to face right and mirrored.
//
// Units: every length here is in world units. The caps' widths (startSprWidth, endSprWidth) are
// half the world width of their sprites (the caps are centred on their points); midSprWidth is the
// world length of the middle band at x scale 1 (its sprite runs forward from midPoint). The hit
// box is kept in the object's own units (world length / the object's x scale). A template whose
// middle band has no width is refused: its first start logs the fault and ends the ultimate.
//
// A beam whose band runs past the far edge of the view, with no fighter left in it and without
// having dealt its hard hit, ends its owner's ultimate (it would otherwise grow for ever once a
// struggle stopped the time-out).
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/RaycastHit2D.h"
#include "fighter/HitData.h"
#include "skills/BaseSkill.h"
#include "skills/SkillHits.h"

namespace eng {
class BoxCollider2D;
class Collider2D;
class SceneObject;
class SpriteRenderer;
}  // namespace eng

namespace skills {

// What the two beam classes share: the three points, the growth, the push speeds, the line test.
class BeamBase : public BaseSkill {
public:
    float height = 12;  // thickness of the tested line, world units
    eng::Ref<eng::SceneObject> startPoint, midPoint, endPoint;
    float moveSpeed = 1;
    float currentSpeed = 0;
    float oppSpeed = 0;
    float midSprWidth = 0;
    float currentDistance = 0;
    float moveDirection = 1;
    bool isEndSkill = false;
    fighter::HitData hitNormal, hitData;
    eng::Ref<eng::BoxCollider2D> boxCollider2D;
    // Shown at the band's end while it presses against another beam.
    eng::Ref<eng::SceneObject> clashFlash;

    void OwnerPushSpeed(float speed) override { currentSpeed += speed; }
    void OppenentPushSpeed(float speed) override { oppSpeed = speed; }
    bool CanHitOppenent() override;
    void OnFrame() override;

    // The band's direction in the world.
    eng::Vec3 Direction() const;
    eng::Vec3 StartPosition() const;
    eng::Vec3 EndPosition() const;
    // The template was refused (a middle band without width): the beam does nothing.
    bool Refused() const { return mRefused; }

protected:
    virtual void Move() = 0;
    virtual void CheckHit() = 0;
    // The common start: the hit entries, the speeds, the refusal check.
    bool StartCommon(fighter::BaseCharacter* ownerCharacter);
    void Refuse(const char* why);
    void EndIfPastTheView();
    void ShowClash(bool on);

    eng::RaycastHits mHits;
    // A fighter was in the band at this frame's test.
    bool mFighterInBand = false;
    bool mRefused = false;
    bool mMeasured = false;
};

class WaveBeam : public BeamBase {
public:
    static constexpr float StruggleDrawTime = 10;
    // At most this many small hits, at least SmallHitInterval apart, all fighters together.
    static constexpr int SmallHits = 5;
    static constexpr float SmallHitInterval = 0.15f;

    float startSprWidth = 0, endSprWidth = 0;
    eng::Ref<eng::SpriteRenderer> renderer;
    double lastHitTime = 0;
    int32_t hitTime = 0;
    bool isCheckHitKiBeam = false;
    bool canHitOp = false;
    eng::Vec2 offset{0, 0};
    eng::Vec2 textureScale{1, 1};

    void StartSkill(fighter::BaseCharacter* ownerCharacter) override;
    void ResetSkill();
    // A struggle is on with a beam that still exists.
    bool InStruggle() const { return canHitOp && mPartner; }
    WaveBeam* Partner() const { return mPartner.Get(); }
    // Ends this struggle as a draw: both beams go, both owners leave their ultimates.
    void DrawStruggle();

protected:
    void Move() override;
    void CheckHit() override;

private:
    void Place();
    eng::Ref<WaveBeam> mPartner;
    double mStruggleStart = 0;
    bool mDrawn = false;
};

class WaveBeamNew : public BeamBase {
public:
    static constexpr int SmallHits = 4;
    static constexpr float SmallHitInterval = 0.15f;

    eng::Vec2 ColliderOffset{0, 0};
    eng::Ref<eng::Collider2D> startPointCollider, midPointCollider, endPointCollider;
    HitCounters counters;

    void OnAwake() override;
    void StartSkill(fighter::BaseCharacter* ownerCharacter) override;
    void ResetSkill();

protected:
    void Move() override;
    void CheckHit() override;

private:
    void RebuildBox();
    float mBoxHeight = 0;
};

}  // namespace skills
