/*
 * Creates a fighter's visual effects from prefabs, then scales, tints and places them. Init must
 * run first: it picks the body transform that effects attach to and creates a marker beneath it,
 * which turns offsets into world positions. Most one-shot effects go through SpawnPrefab and are
 * handed to the caller. The charging aura and the dash effects instead hang on the body and are
 * remembered in one shared list, so ending either of them removes whatever the list holds.
 */
#include "fighter/FighterEffectSpam.h"

#include "core/Enums.h"
#include "core/GlobalInfo.h"
#include "engine/core/Assets.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "fighter/BaseCharacter.h"
#include "fighter/HitData.h"
#include "fighter/KiTint.h"
#include "fighter/SkillObject.h"

namespace fighter {

namespace {
constexpr float kScale = core::GlobalInfo::CharacterScale;

// Multiplies the prefab's own scale rather than replacing it, so differences between prefabs
// survive; calling it twice on one object would scale it twice.
void ScaleUp(eng::Transform& t) { t.SetLocalScale(t.LocalScale() * kScale); }

// Reads the accumulated scale, so a mirror set on a parent counts too. A null transform counts as
// facing right.
bool FacesLeft(const eng::Transform* t) { return t && t->LossyScale().x < 0; }
}  // namespace

fighter::BaseCharacter* FighterEffectSpam::Fighter() const { return Owner().Get<fighter::BaseCharacter>(); }

void FighterEffectSpam::Init() {
    mObjectSpawn.clear();
    // The first child is taken as the body; an object without children stands in for it itself.
    mTrans = GetTransform().Child(0);
    if (!mTrans) mTrans = &GetTransform();
    // As a child of the body, the marker inherits its position, mirroring and scale, which is what
    // CalculatorSpawnPosition relies on.
    eng::SceneObject* point = eng::SceneObject::Create("SpamEffPoint", mTrans);
    point->GetTransform().SetLocalPosition({0, 0, 0});
    point->GetTransform().SetLocalScale({1, 1, 1});
    mTmp = point;
    for (const FighterEffectItem* item : {&auraPrefab, &auraPrefab2, &tranformAuraPrefab, &chargeKiGround1Prefab,
                                          &chargeKiGround2Prefab, &jumpFXPrefab, &smokeFXPrefab, &moveFXPrefab,
                                          &dashForwardFXPrefab, &dashBackFXPrefab, &groundSmash, &blockFxPrefab})
        AddNewPrefab(item->prefab, 1, 10);
}

// Creates the object without a parent, scaled and in the fighter's colours, but does not place it:
// the caller must set the position. Null when the prefab cannot be loaded or created.
eng::Transform* FighterEffectSpam::SpawnPrefab(const std::string& prefab) {
    auto tpl = eng::Assets::Load<eng::Template>(prefab);
    if (!tpl) return nullptr;
    eng::SceneObject* obj = eng::Instantiate(tpl.Get(), nullptr);
    if (!obj) return nullptr;
    ScaleUp(obj->GetTransform());
    // What a fighter puts into the arena shines in its own ki colours (the parts named Ki1, Ki2).
    TintWithKi(*obj, Fighter());
    return &obj->GetTransform();
}

void FighterEffectSpam::DespawnPrefab(eng::SceneObject* object) {
    if (object) eng::Destroy(object);
}

void FighterEffectSpam::Despawn(eng::SceneObject* object, float time) {
    if (object) eng::DestroyAfter(object, time);
}

void FighterEffectSpam::DespawnPrefabs(const std::vector<eng::Ref<eng::SceneObject>>& list) {
    for (const auto& o : list)
        if (o) eng::Destroy(o.Get());
}

// Showing plays the sounds even if there is no body to attach to. Hiding fades the loop out and
// destroys the listed objects. The return value is null either way.
eng::Transform* FighterEffectSpam::ShowAura(bool isShow, bool isOnGround, eng::Color auraColor1,
                                            eng::Color auraColor2) {
    fighter::BaseCharacter* f = Fighter();
    if (isShow) {
        if (f) {
            f->PlaySound(core::SoundIndex::KI_CHARGE_START);
            f->PlaySound(core::SoundIndex::KI_CHARGE_LOOP);
        }
        // The charging aura around the body (and its ground ring when grounded), in the ki colours;
        // listed so that the end of the charge removes it.
        if (mTrans) {
            // In the air the second item is null, and the loop passes over it.
            for (const FighterEffectItem* item : {&auraPrefab, isOnGround ? &chargeKiGround1Prefab : nullptr}) {
                if (!item) continue;
                auto tpl = eng::Assets::Load<eng::Template>(item->prefab);
                if (!tpl) continue;
                eng::SceneObject* obj = eng::Instantiate(tpl.Get(), mTrans);
                if (!obj) continue;
                ScaleUp(obj->GetTransform());
                obj->GetTransform().SetLocalPosition(item->offset);
                TintWithColours(*obj, auraColor1, auraColor2);
                mObjectSpawn.push_back(obj);
            }
        }
    } else {
        if (f) f->StopSoundSmooth(core::SoundIndex::KI_CHARGE_LOOP);
        DespawnPrefabs(mObjectSpawn);
        mObjectSpawn.clear();
    }
    return nullptr;
}

void FighterEffectSpam::SpawnJumpFX() {
    if (auto* f = Fighter()) f->PlaySound(core::SoundIndex::JUMP);
}

eng::Transform* FighterEffectSpam::SpawnMoveFX(bool isFlip) {
    eng::Transform* t = SpawnPrefab(moveFXPrefab.prefab);
    if (!t) return nullptr;
    t->SetPosition(CalculatorSpawnPosition(moveFXPrefab.offset));
    // Mirrors the picture only; the position has already been worked out.
    if (isFlip) {
        eng::Vec3 s = t->LocalScale();
        t->SetLocalScale({-s.x, s.y, s.z});
    }
    return t;
}

// Does not use SpawnPrefab, so the smoke keeps the prefab's own scale and colours.
eng::Transform* FighterEffectSpam::SpawnSmokeFX() {
    auto tpl = eng::Assets::Load<eng::Template>(smokeFXPrefab.prefab);
    if (!tpl) return nullptr;
    eng::SceneObject* obj = eng::Instantiate(tpl.Get(), nullptr);
    if (!obj) return nullptr;
    obj->GetTransform().SetPosition(CalculatorSpawnPosition(smokeFXPrefab.offset));
    return &obj->GetTransform();
}

eng::Transform* FighterEffectSpam::SpawnGroundSmashFX() {
    eng::Transform* t = SpawnPrefab(groundSmash.prefab);
    if (!t || !mTrans) return t;
    eng::Vec3 off = groundSmash.offset;
    // The offset is added in world space, where the body's mirroring has no effect, so x is turned
    // by hand.
    if (FacesLeft(mTrans)) off.x = -off.x;
    t->SetPosition(mTrans->Position() + off);
    return t;
}

eng::Transform* FighterEffectSpam::SpawnBlockFX(eng::Vec3 position) {
    eng::Transform* t = SpawnPrefab(blockFxPrefab.prefab);
    if (t) t->SetPosition(position);
    return t;
}

// Shows the burst of a fighter striking a wall and starts its skill, if it has one, for the given
// owner. Null during the waiting time or when the prefab cannot be created.
eng::Transform* FighterEffectSpam::SpawnWallHitFX(eng::Vec3 position, eng::Vec2 hitDirection,
                                                  fighter::BaseCharacter* owner) {
    double now = eng::Time::GameTime();
    // The field holds the earliest time for the next burst, not the time of the last: one at 10.0
    // sets 10.5, so a hit at 10.3 shows nothing. It is set before loading, so a failed load also
    // uses up the wait.
    if (now < mLastSpawnWallFX) return nullptr;
    mLastSpawnWallFX = now + 0.5;
    auto tpl = eng::Assets::Load<eng::Template>(wallHitFX.prefab);
    if (!tpl) return nullptr;
    eng::SceneObject* obj = eng::Instantiate(tpl.Get(), nullptr);
    if (!obj) return nullptr;
    if (auto* skill = obj->Get<fighter::SkillObject>()) skill->StartSkill(owner);
    if (owner && owner->CheckOwnerEvent.eventCheckColorHitCombo) {
        if (fighter::BaseCharacter* op = owner->Opponent())
            owner->CheckOwnerEvent.eventCheckColorHitCombo.Raise(op->CheckHitColor);
    }
    eng::Transform& t = obj->GetTransform();
    // Scaled here because this method creates its object without SpawnPrefab.
    eng::Vec3 s = t.LocalScale() * kScale;
    eng::Vec3 off = wallHitFX.offset;
    // Moving right, or straight up or down, mirrors both the picture and the offset: an offset x
    // of 2 at position 10 gives 8, and moving left gives 12.
    if (hitDirection.x >= 0) {
        s.x = -s.x;
        t.SetPosition(position + eng::Vec3{-off.x, off.y, off.z});
    } else {
        t.SetPosition(position + off);
    }
    t.SetLocalScale(s);
    return &t;
}

eng::Transform* FighterEffectSpam::ActiveSuperAuraFX() {
    if (!mTrans) return nullptr;
    eng::Transform* t = SpawnPrefab(superAuraFx.prefab);
    if (!t) return nullptr;
    // Read before attaching and put back afterwards, so a parent's scale cannot alter the local
    // one.
    eng::Vec3 scaled = t->LocalScale();
    eng::Transform& marker = mTmp->GetTransform();
    marker.SetLocalPosition(superAuraFx.offset);
    t->SetPosition(marker.Position());
    t->SetRotation(marker.Rotation());
    t->SetParent(mTrans, true);
    t->SetLocalScale(scaled);
    return t;
}

void FighterEffectSpam::ShowDash(bool show, bool forward) {
    if (!show) {
        DespawnPrefabs(mObjectSpawn);
        mObjectSpawn.clear();
        return;
    }
    if (!mTrans) return;
    const FighterEffectItem& item = forward ? dashForwardFXPrefab : dashBackFXPrefab;
    auto tpl = eng::Assets::Load<eng::Template>(item.prefab);
    if (!tpl) return;
    eng::SceneObject* obj = eng::Instantiate(tpl.Get(), mTrans);
    if (!obj) return;
    ScaleUp(obj->GetTransform());
    eng::Vec3 off = item.offset;
    // SetPosition takes a world position even for a child, so the offset is mirrored by hand: with
    // the body at x 5 and an offset of 2, facing left gives 3.
    if (FacesLeft(mTrans)) off.x = -off.x;
    obj->GetTransform().SetPosition(mTrans->Position() + off);
    mObjectSpawn.push_back(obj);
}

// Moves the shared marker to the offset and reads its world position, so the result follows the
// body's mirroring and scale. Before Init there is no marker, and the plain offset is added.
eng::Vec3 FighterEffectSpam::CalculatorSpawnPosition(eng::Vec3 offset) {
    if (!mTmp) return GetTransform().Position() + offset;
    mTmp->GetTransform().SetLocalPosition(offset);
    return mTmp->GetTransform().Position();
}

// Adds the offset unchanged in world space, without mirroring or scale, and leaves the marker
// where it is.
eng::Vec3 FighterEffectSpam::CalculatorSpawnPosition2(eng::Vec3 offset) const {
    return (mTrans ? mTrans->Position() : GetTransform().Position()) + offset;
}

}  // namespace fighter
