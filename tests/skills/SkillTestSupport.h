#pragma once
// Shared pieces of the skill-object tests: a fight on the test arena, the blows a fighter takes
// (read frame by frame from its hit points and hit state), and skill objects spawned as a fighter's
// effect spawner does.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../fighter/FighterTestSupport.h"
#include "engine/core/Assets.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "fighter/AllStates.h"
#include "fighter/FighterParts.h"
#include "skills/BaseSkill.h"
#include "fighter/FighterEffectSpam.h"

namespace skilltest {

using fighter::BaseCharacter;
using fighter::HitDataIndexName;
using fighter::StateID;

struct Blow {
    HitDataIndexName entry;
    double time;
};

// The entry of the blow a fighter is taking now (NONE when it is not in a hit state).
inline HitDataIndexName TakingNow(BaseCharacter* f) {
    if (f->stateID() == StateID::HitNormalStateID) return f->hitNormalState->hitData.index;
    if (f->stateID() == StateID::HitHardStateID) return f->hitHardState->hitData.index;
    return HitDataIndexName::NONE;
}

// Notes every blow a fighter takes: call Poll once per frame.
struct BlowLog {
    BaseCharacter* f;
    int hp;
    std::vector<Blow> blows;
    explicit BlowLog(BaseCharacter* fighter) : f(fighter), hp(fighter->HP()) {}
    void Poll() {
        if (f->HP() < hp) blows.push_back({TakingNow(f), eng::Time::GameTime()});
        hp = f->HP();
    }
    std::vector<HitDataIndexName> Entries() const {
        std::vector<HitDataIndexName> out;
        for (const Blow& b : blows) out.push_back(b.entry);
        return out;
    }
};

// Every live object of that component type, not being destroyed.
template <class T>
std::vector<T*> AllLive() {
    std::vector<T*> out;
    eng::Runtime::Current().SceneList().ForEachLoadedObject([&](eng::SceneObject& o) {
        if (o.DestroyRequested()) return;
        if (T* c = o.Get<T>()) out.push_back(c);
    });
    return out;
}

class SkillFight : public ::testing::Test {
protected:
    fightertest::Fight fight;
    BaseCharacter* a = nullptr;
    BaseCharacter* b = nullptr;

    void SetUp() override {
        fight.SpawnBoth(-40, 40, "ayla_0", "mara_0");
        a = fight.player;
        b = fight.npc;
    }
    void Frame() { fight.te->Frame(); }
    // Runs frames until the condition holds (true) or `seconds` of game time passed (false).
    bool Until(const std::function<bool()>& cond, float seconds, BlowLog* log = nullptr) {
        const int frames = int(seconds * 45) + 1;
        for (int i = 0; i < frames; ++i) {
            if (cond()) return true;
            Frame();
            if (log) log->Poll();
        }
        return cond();
    }
    void Play(float seconds, BlowLog* log = nullptr) {
        Until([] { return false; }, seconds, log);
    }

    // The template spawned by `owner`'s effect spawner at `at`, facing dirX, not started.
    template <class T>
    T* Place(BaseCharacter* owner, const std::string& path, eng::Vec3 at, float dirX = 1) {
        eng::Transform* t = owner->effectSpam->SpawnPrefab(path);
        EXPECT_NE(t, nullptr) << path;
        if (!t) return nullptr;
        t->SetPosition(at);
        skills::BaseSkill::FaceAlong(*t, {dirX, 0, 0});
        T* s = t->Object().Get<T>();
        EXPECT_NE(s, nullptr) << path;
        return s;
    }
    template <class T>
    T* Launch(BaseCharacter* owner, const std::string& path, eng::Vec3 at, float dirX = 1) {
        T* s = Place<T>(owner, path, at, dirX);
        if (s) s->StartSkill(owner);
        return s;
    }
    // The centre of a fighter's first hit box.
    static eng::Vec2 BodyCentre(BaseCharacter* f) {
        for (auto* box : f->Owner().GetAllInChildren<fighter::HitboxArea>(true))
            if (auto* c = box->Owner().Get<eng::Collider2D>()) return c->Bounds().center;
        const eng::Vec3 p = f->GetTransform().Position();
        return {p.x, p.y + 18};
    }
    static eng::Bounds2D BodyBounds(BaseCharacter* f) {
        for (auto* box : f->Owner().GetAllInChildren<fighter::HitboxArea>(true))
            if (auto* c = box->Owner().Get<eng::Collider2D>()) return c->Bounds();
        return {};
    }
    // Gives `f` a one-projectile ultimate of that type and full energy.
    static void GiveUltimate(BaseCharacter* f, const std::string& path, fighter::UltimateSKillType type,
                             float at = 0.05f, eng::Vec3 offset = {}) {
        fighter::UltimateMoveData& d = f->currentPowerData()->ultimateMoveData;
        d.SkillType = type;
        d.projectiles = {fighter::Projectile{path, at, offset, false, 0}};
        d.prepareFx.clear();
        d.auraFx.clear();
        d.endTime = 8;
        d.kiCost = 100;
        d.pushSpeed = 12;
        f->ultimateSkillState->LoadData();
        f->KI(f->maxKI());
    }
    static void EnterUltimate(BaseCharacter* f) {
        ASSERT_TRUE(f->ultimateSkillState->CanEnterState());
        f->ChangeState(f->ultimateSkillState.get());
    }
    static bool InUltimate(BaseCharacter* f) { return f->stateID() == StateID::UltimateSkillStateID; }
};

}  // namespace skilltest
