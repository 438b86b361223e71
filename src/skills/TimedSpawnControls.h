#pragma once
// Controllers that spawn a list of skill objects on a clock counted from their creation (the
// clock runs only while the controller has an owner). Both are projectiles of an ultimate and
// never end it; the ultimate state removes them, and the objects they keep go with them.
//
//   ThunderSkillControl  spawns its objects at the opponent's ground position (x of the opponent,
//                        height 0, plus each record's offset) and can move its owner along a chain
//                        of tweened offsets meanwhile (killed with the controller).
//   ImmuteSkillControl   makes its owner untouchable (body collider off) while it lives, spawns
//                        its objects at the owner, keeps the owner facing the opponent and turns
//                        spawned objects that have not started yet with the owner.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/tween/TweenRef.h"
#include "fighter/Projectile.h"
#include "skills/BaseSkill.h"
#include "skills/SequenceMoveFX.h"

namespace framework {
class CorvalisSkeletonAutoAnim;
}

namespace skills {

// The spawn clock both controllers run.
class TimedSpawnControl : public BaseSkill {
public:
    float currentTime = 0;
    std::vector<bool> bulletSpammed;

    void OnFrame() override;
    virtual void SpawnProjectile(const fighter::Projectile& record) = 0;

protected:
    virtual const std::vector<fighter::Projectile>& Records() const = 0;
    // Per-frame work after the clock.
    virtual void AfterClock() {}
};

struct ThunderSettings {
    std::vector<fighter::Projectile> BulletConfig;
    std::vector<SequenceMoveData> MoveData;
};

class ThunderSkillControl : public TimedSpawnControl, public ThunderSettings {
public:
    std::vector<eng::Ref<eng::SceneObject>> bulletList;
    eng::Sequence moveSeq;

    void StartSkill(fighter::BaseCharacter* ownerCharacter) override;
    void SpawnProjectile(const fighter::Projectile& record) override;
    void OnDestroyed() override;

protected:
    const std::vector<fighter::Projectile>& Records() const override { return BulletConfig; }

private:
    bool mMoving = false;
};

struct ImmuteSettings {
    std::vector<fighter::Projectile> BulletConfig;
};

class ImmuteSkillControl : public TimedSpawnControl, public ImmuteSettings {
public:
    eng::Ref<framework::CorvalisSkeletonAutoAnim> CharacterAutoAnim;
    std::vector<eng::Ref<eng::SceneObject>> destroyList;
    std::vector<eng::Ref<BaseSkill>> bulletList;

    void StartSkill(fighter::BaseCharacter* ownerCharacter) override;
    void SpawnProjectile(const fighter::Projectile& record) override;
    void OnDestroyed() override;

protected:
    const std::vector<fighter::Projectile>& Records() const override { return BulletConfig; }
    void AfterClock() override;
};

}  // namespace skills
