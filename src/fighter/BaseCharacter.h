#pragma once
// The fighter: the component on the root of a fighter object. It hosts the fighter's state
// machine, holds its hit points, power levels and its link to its side's shared energy pool,
// builds and drives its skeletal rig, keeps its facing, and gives the states and skill objects
// what they need (animation, directions, spawn positions, sounds, the hit table).
//
// Object layout it relies on: the root carries this component (or a subclass),
// FighterPhysicController, AudioHandle, FighterEffectSpam (and the NPC's AIControl); "BODY" is the root's
// first child, mirrored to face the opponent, with the body collider; "ATK_COLLIDER" below it
// holds the attack box; a descendant carries GhostEffectSkeleton; "SHADOW" is the ground shadow.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Enums.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "fighter/BasicState.h"
#include "fighter/CharacterInfo.h"
#include "fighter/Controller.h"
#include "fighter/HitData.h"
#include "fighter/UltimateCheckOwnerEvent.h"

namespace eng {
class BoxCollider2D;
class Collider2D;
class Renderer;
class SceneObject;
class Transform;
}  // namespace eng

namespace framework {
class CorvalisBaseAnimator;
struct AnimEventArgs;
}  // namespace framework


namespace core {
class AudioHandle;
}

namespace fighter {

class FighterEffectSpam;
class GhostEffectSkeleton;

class BattleInformation;

class FighterPhysicController;
class CheckAtkCollider;
class CharacterIdleState;
class CharacterMoveState;
class CharacterAtkComboState;
class CharacterTeleportState;
class CharacterDashState;
class CharacterBlockState;
class CharacterCounterState;
class CharacterChargeEnergyState;
class CharacterNormalSkillState;
class CharacterUltimateSkillState;
class CharacterSuperSkillState;
class CharacterHitNormalState;
class CharacterHitHardState;
class CharacterDeadState;
class CharacterWinState;
class CharacterAssistJumpInState;
class CharacterAssistJumpOutState;

class BaseCharacter : public eng::Component {
public:
    BaseCharacter();
    ~BaseCharacter() override;

    // ---- the fighter's parts ----
    UltimateCheckOwnerEvent CheckOwnerEvent;
    ComboAttackHitCheckColor CheckHitColor;
    int32_t CharacterId = 0;
    BattleInformation* BattleInfo = nullptr;
    BattleInformation* _opponent = nullptr;
    int32_t opMask = 0;  // the opponent's layers (template)

    eng::Ref<framework::CorvalisBaseAnimator> animator;
    eng::Ref<eng::Renderer> CharacterRenderer;
    std::vector<eng::Ref<framework::CorvalisBaseAnimator>> animatorEffects;
    eng::Ref<FighterEffectSpam> effectSpam;
    eng::Ref<GhostEffectSkeleton> ghostEffect;
    eng::Ref<FighterPhysicController> physicHandler;
    eng::Ref<core::AudioHandle> audioHandle;

    CharacterLevels levelPowerInfo;  // this fighter's own copies, lowest level first
    int currentPowerLevel = 0;

    eng::Ref<eng::SceneObject> bodyTrans;
    eng::Ref<eng::Collider2D> bodyCollider;
    eng::Ref<eng::SceneObject> tmpTrans;

    bool isFacingRight = false;
    bool canBeAtkCombo = true;
    bool canBeTeleportAtk = false;
    bool canCounterAtk = false;

    BasicState* currentState = nullptr;
    int32_t maxHP = 0;
    int32_t def = 0;
    eng::Ref<eng::BoxCollider2D> mHitCollider;
    eng::Ref<CheckAtkCollider> mHitColliderCheckScript;
    std::vector<eng::Ref<eng::SceneObject>> mHitObjectList;  // the rig's "GameHitPoint" markers
    int32_t mLastUltiHitId = -1;
    std::unique_ptr<Controller> inputCtr;

    // ---- the states, owned by the fighter ----
    std::unique_ptr<NullState> nullState;
    std::unique_ptr<CharacterIdleState> idleState;
    std::unique_ptr<CharacterMoveState> moveState;
    std::array<std::unique_ptr<CharacterAtkComboState>, 6> atkComboState;  // steps 0..3; 4, 5 empty
    std::unique_ptr<CharacterTeleportState> teleportState;
    std::unique_ptr<CharacterDashState> dashState;
    std::unique_ptr<CharacterBlockState> blockState;
    std::unique_ptr<CharacterCounterState> counterState;
    std::unique_ptr<CharacterChargeEnergyState> chargeEnergyState;
    std::unique_ptr<CharacterNormalSkillState> normalSkillState;
    std::unique_ptr<CharacterUltimateSkillState> ultimateSkillState;
    std::unique_ptr<CharacterSuperSkillState> superSkillState;
    std::unique_ptr<CharacterHitNormalState> hitNormalState;
    std::unique_ptr<CharacterHitHardState> hitHardState;
    std::unique_ptr<CharacterDeadState> deadState;
    std::unique_ptr<CharacterWinState> winState;
    std::unique_ptr<CharacterAssistJumpInState> jumpInState;
    std::unique_ptr<CharacterAssistJumpOutState> jumpOutState;

    HitDataIndexName currentHitDataIndex = HitDataIndexName::NONE;

    // The profile's current game mode is training: hit points never run out.
    static bool isTraining();

    // ---- fight lifecycle ----
    virtual void Reborn(float percent);
    // Binds the fighter to its sides and builds it from its power levels (this fight's own
    // copies). The fighter joins ourInfo's list when it is not in it yet.
    virtual void InitFighter(int id, BattleInformation* ourInfo, BattleInformation* enemyInfo,
                             CharacterLevels lvPowerInfo);
    virtual void StartFight();
    virtual void OnDead();
    virtual void OnWin();
    virtual void OnPause();
    virtual void OnResume();
    virtual void OnUpdate() {}
    void HideCharacter();
    void ShowCharacter();

    // ---- animation ----
    virtual void PlayAnimation(uint32_t animHash, bool loop, bool force);
    virtual void PlayAnimation(const std::string& animName, bool loop, bool force);
    virtual void PlayCustomAnimation(uint32_t animHash, bool loop, bool force);
    virtual void PlayCustomAnimation(const std::string& animName, bool loop, bool force);
    virtual void StopCustomAnim() { mCustomAnimFlow = false; }
    virtual void SetAnimatorStatus(bool newStatus);
    framework::CorvalisBaseAnimator* Animator() const { return animator.Get(); }
    eng::Transform* AnimatorTransform() const;
    float AnimatorNormalizedTime() const;
    // The name of the animation on track 0 of the rig; empty when none plays.
    std::string CurrentAnimationName() const;
    void SetHigherOrderLayer();
    static int CharacterOrder() { return sCharacterOrder; }

    // ---- hits ----
    HitData* GetHitData(HitDataIndexName index);
    void SetHitDataIndex(HitDataIndexName index);
    void OnAnimationEvent(const std::string& eventName, const framework::AnimEventArgs& args);
    // The attacker's side of a landed melee blow at a world position: the entry of the blow,
    // guard, counter, hit effect and sound, then the opponent's OnGetHit. An entry missing from
    // the hit table is logged and the blow dropped.
    virtual void hitOpponent(eng::Vec3 position);
    // The struck fighter's reaction to one hit-table entry (guard push, counter, light or hard
    // hit, damage). Once the fight's end is decided, hits change nothing.
    virtual void OnGetHit(const HitData& hit, eng::Vec3 position);
    float damageMultiplier() const { return mDamageMultiplier; }
    // Slow motion focused on the fighters, then a short black overlay.
    void CriticalHitCameraEffect();
    // Whether the end of this fight has been decided (a knock-out ended the battle).
    static bool IsFightOver();

    // Damage rules. A float rounded to the nearest integer (halves to the even neighbour) and
    // clamped to the 32-bit range (NaN gives 0).
    static int32_t RoundToInt(double value);
    // round(multiplier x dame x modifier), the products in single precision.
    static int32_t ScaledDamage(int32_t dame, float multiplier, float modifier);
    // The player's power booster on a blow against the computer: round(dame x 1.3).
    static int32_t BoostedDamage(int32_t dame);

    // ---- state machine ----
    void ChangeState(BasicState* nextState);
    void SwitchToMultipleState(const std::vector<BasicState*>& inputStates);
    void ClearForceState() { mForceStates.clear(); }
    size_t ForceStateCount() const { return mForceStates.size(); }
    StateID stateID() const { return currentState ? currentState->ID() : StateID::NullStateID; }
    float GravityEfforts() const;
    int32_t CurrentSkillId() const;
    virtual void AlertAI(StateID /*stateID*/) {}
    virtual void AlertUltimateSkill() {}

    // ---- hit points and energy ----
    int32_t HP() const { return mHP; }
    void HP(int32_t value);
    bool isDead() const { return mIsDead; }
    bool IsAssist() const;
    float KI() const;
    void KI(float value);
    float maxKI() const;
    bool IsMaxKi() const;
    virtual void RecoveryKI() { KI(KI() + 5); }

    // ---- power levels ----
    CharacterInfo* currentPowerData() const;
    CharacterInfo* previousPowerData() const;
    bool isMaxPowerLevel() const { return currentPowerLevel + 1 == int(levelPowerInfo.size()); }
    bool showPowerAura() const { return currentPowerLevel > 0; }
    virtual bool PowerUpLevel();

    // ---- facing and directions ----
    virtual eng::Vec2 GetAtkDirection() const;
    virtual void UpdateFacingEnemy();
    virtual void ForceFacingEnemy();
    virtual void StopFacingEnemy();
    virtual eng::Vec2 GetOpDirection() const;
    // GetOpDirection, or the attack direction when both fighters stand at the same x; for
    // orienting spawned objects, which need a direction.
    eng::Vec2 GetSpawnDirection() const;
    eng::Vec3 CalculatorSpawnPosition(eng::Vec3 offset);
    BaseCharacter* Opponent() const;

    // ---- sounds (through the fighter's sound player) ----
    void PlaySound(core::SoundIndex index);
    void StopSound(core::SoundIndex index);
    void StopSoundSmooth(core::SoundIndex index);

    // ---- flags ----
    bool IsSpawnJumpFX() const { return mIsSpawnJumpFX; }
    void IsSpawnJumpFX(bool v) { mIsSpawnJumpFX = v; }
    bool IsTakeShield() const { return mIsTakeShield; }
    void IsTakeShield(bool v) { mIsTakeShield = v; }
    bool IsAssistUltimateSkillState() const { return mIsAssistUltimateSkillState; }
    void IsAssistUltimateSkillState(bool v) { mIsAssistUltimateSkillState = v; }
    bool IsPaused() const { return mIsPause; }
    // The rig holders built so far that are still in place (one after any number of power-ups).
    size_t AnimatorHolderCount() const;

    void OnFrame() override;

protected:
    virtual void OnGetDame(int dame);
    virtual void MakeFSM();
    virtual void LoadLevelPower();
    virtual void ChangeAnimationController(const std::string& animatorController);
    // Puts the skin on the rig of a built rig instance and on its layers named "skin".
    static void DressRig(eng::SceneObject& instance, const std::string& skin);
    void CreateStates();
    void LoadStateData();

    float mDamageMultiplier = 1;
    bool mIsDead = false;
    bool mIsPause = false;
    int32_t mHP = 0;
    float mKi = 0;
    bool mCustomAnimFlow = false;
    bool mIsSpawnJumpFX = false;
    bool mIsTakeShield = false;
    bool mIsAssistUltimateSkillState = false;
    std::vector<BasicState*> mForceStates;  // the top is the back
    // Set on the attacker while a counter's answer reaches it: the answer cannot be countered.
    bool mCounterAnswerIncoming = false;
    // Statistics of the computer's fighter for the hits it takes (none for the player's).
    virtual void CountHitTaken(const HitData& /*hit*/) {}
    // Statistics of the computer's fighter for the combo blows it lands.
    virtual void CountComboBlow() {}

private:
    eng::Routine CRUpdateKI();
    void PlayOnAll(const std::function<void(framework::CorvalisBaseAnimator&)>& play);

    static inline int sCharacterOrder = 1;
    eng::Ref<eng::SceneObject> mAnimatorHolder;
    // The landed blow's copy of its hit entry, kept from blow to blow (its strings keep their room).
    HitData mLandedHit;
    bool mLandingHit = false;
};

}  // namespace fighter
