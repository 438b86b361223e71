#pragma once
// Two effect objects of ultimate hits that take their orders through the owner's hub:
//   SpamEffect  a piece of debris thrown out of a struck fighter: it grows, falls under physics,
//               shows its shadow while it touches the ground and shrinks away. A fight keeps at
//               most kMaxLivePieces of them: a new piece removes the oldest one first, so a long
//               multi-hit cannot flood the physics world. A piece that never gets its orders goes
//               after unclaimedLifeTime.
//   UpKI        an energy orb that pops out under the struck opponent, jumps, flies to its owner
//               and refills the owner's energy (or, with a full bar, just redraws the bar).
#include <cstddef>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "skills/SkillVariable.h"

namespace eng {
class Body2D;
class SceneObject;
}  // namespace eng

namespace skills {

class SpamEffect : public SkillVariable {
public:
    static constexpr size_t kMaxLivePieces = 64;

    eng::Ref<eng::SceneObject> Shadow;
    eng::Ref<eng::Body2D> rigidbody2D;
    float unclaimedLifeTime = 1;

    void OnAwake() override;
    void StartSkill(fighter::BaseCharacter* ownerCharacter) override;
    void GetEffect(const UltimateCheckSpamEffect& record);
    void OnFrame() override;
    void OnContactBegin(const eng::Contact2D& contact) override;
    void OnContactEnd(const eng::Contact2D& contact) override;

    bool HasEffect() const { return mHasEffect; }
    // The pieces alive now (not being removed), oldest first.
    static size_t LiveCount();

private:
    eng::Routine CRDespawn();
    bool mHasEffect = false;
    float mUnclaimed = 0;
    int mContacts = 0;
};

class UpKI : public SkillVariable {
public:
    eng::Ref<eng::SceneObject> Shadow;
    float moveDuration = 0.12f;
    float jumpDuration = 0.35f, plusJumpDuration = 0.1f;
    float scaleEndIn = 1, scaleDurationIn = 0.25f;
    float scaleEndOut = 0.6f, scaleDurationOut = 0.3f;
    core::SoundIndex soundStart = core::SoundIndex::START_KI;
    core::SoundIndex soundHit = core::SoundIndex::END_KI;
    eng::Vec2 randomMin, randomMax;
    eng::Ref<eng::Body2D> rigidbody2D;
    float moveOnBodyPos = 4;

    void OnAwake() override;
    void StartSkill(fighter::BaseCharacter* ownerCharacter) override;
    void UpdateKI();
    void OnFrame() override;
    void OnContactBegin(const eng::Contact2D& contact) override;
    void OnContactEnd(const eng::Contact2D& contact) override;

    // The stage the orb is in: 0 jump, 1 flight, 2 absorbed.
    int Stage() const;

private:
    void Absorb();
    int mContacts = 0;
};

}  // namespace skills
