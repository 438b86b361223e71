#pragma once
// The ultimate move. It may be entered only with at least its energy cost in the side's pool.
//
// Playable is the one switch that says whether this state plays an ultimate through to its end;
// it does (the sequencer of an authored ultimate ends it with its end message, the state's end
// time at the latest). While it is false the state is never entered, the computer opponent never
// chooses it and the battle screen greys the ULTIMATE button.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include "fighter/BasicState.h"
#include "fighter/CharacterInfo.h"

namespace eng {
class SceneObject;
class Transform;
}  // namespace eng
namespace fighter {

class SkillObject;

class CharacterUltimateSkillState : public CharacterState {
public:
    explicit CharacterUltimateSkillState(BaseCharacter* parent)
        : CharacterState(parent, StateID::UltimateSkillStateID) {}
    static inline bool Playable = true;
    // Told when an ultimate starts while the battle tutorial waits for one; unset: nobody.
    static inline std::function<void()> OnUltimateUsed;

    void EnterState() override;
    void ExcuseState() override;
    void CheckNextState() override;
    void ExitState() override;
    void ReloadState(const ReloadStateParam* reloadData) override;
    void LoadData() override;
    bool CanEnterState() override;
    // The id of the current use of the move; skill objects started during it carry it.
    int32_t SkillId() const { return mSkillId; }
    UltimateMoveData data;

    float RunStateTime() const { return mRunStateTime; }
    bool HitUltimateSkill() const { return mHitUltimateSkill; }
    // The most recently spawned projectile's skill (the beam a struggle pushes).
    SkillObject* SuperSkill() const { return mSuperSkill.Get(); }
    size_t KeptObjectCount() const { return mPrepareFxSpawn.size() + mAuraFxSpawn.size(); }

protected:
    virtual bool NoticeOnPlayerBar() const { return true; }
    // A preparation effect (follows the bone it names) or an aura effect; kept unless it removes itself.
    void SpawnEffect(const ParticleEffect& record, std::vector<eng::Ref<eng::SceneObject>>& kept, bool followBone);
    void SpawnProjectile(size_t i, float startDelay);
    eng::Transform* SpawnRecord(const std::string& prefab, eng::Vec3 position);

    int32_t mSkillId = 0;
    float mRunStateTime = 0;
    std::vector<eng::Ref<eng::SceneObject>> mPrepareFxSpawn;
    std::vector<eng::Ref<eng::SceneObject>> mAuraFxSpawn;
    std::vector<bool> mIsSpawnProjectile;
    int32_t mSpawnPrepareFxIndex = 0, mSpawnAuraFxIndex = 0;
    eng::Vec3 mAtkDirection;
    bool mHitUltimateSkill = false;
    eng::Ref<SkillObject> mSuperSkill;
};

}  // namespace fighter
