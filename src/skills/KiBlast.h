#pragma once
// The small energy shot of a normal move. It flies straight along its x axis, casting a ray over
// each frame's step before it moves (so it never passes a thin wall or fighter), and removes
// itself on the first thing it meets: another fighter's small shot (both go), a fighter's hit box
// (a hit for the owner's NORMAL_MOVE entry) or any other collider on its mask. Results that
// belong to the same owner (its own other shots) are skipped. Tagged "KI_BLAST", other skills
// remove it through GetDestroy.
#include <vector>

#include "engine/physics/RaycastHit2D.h"
#include "fighter/HitData.h"
#include "skills/BaseSkill.h"

namespace skills {

class KiBlast : public BaseSkill {
public:
    static constexpr const char* Tag = "KI_BLAST";
    float moveSpeed = 500;
    float lifeTime = 5;
    fighter::HitData hitData;

    void StartSkill(fighter::BaseCharacter* ownerCharacter) override;
    void GetDestroy() override;
    void OnFrame() override;
    // Tests this frame's step; true when the shot ended.
    bool CheckHit(eng::Vec2 step);
    bool Ended() const { return mEnded; }

private:
    bool mEnded = false;
    eng::RaycastHits mHits;
};

// The owner of the skill object carrying this collider, if any.
fighter::BaseCharacter* SkillOwnerOf(const eng::Collider2D* collider);

}  // namespace skills
