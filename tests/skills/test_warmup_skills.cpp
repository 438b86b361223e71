// The battle's warm-up copies and the owner body skills: a warm-up ultimate leaves its fighter
// alone, the ultimate player's start, the combo colour callback and who holds it, and the body
// collider switched off for a while.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../fighter/FighterTestSupport.h"
#include "core/AudioHandle.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Renderer.h"
#include "fighter/AllStates.h"
#include "framework/CorvalisSkeletonAnimator.h"
#include "skills/AutoDisableBodyCollider.h"
#include "skills/ChangeColorOnHitCombo.h"
#include "skills/SkillTemplates.h"
#include "skills/UltimateControlSkill.h"

using fighter::BaseCharacter;
using fighter::StateID;

namespace {

bool AnySoundPlaying(BaseCharacter* f) {
    for (auto& s : f->audioHandle->sounds)
        if (s.source && s.source->IsPlaying()) return true;
    return false;
}

bool SoundPlaying(BaseCharacter* f, core::SoundIndex index) {
    for (auto& s : f->audioHandle->sounds)
        if (s.soundData.soundIndex == index && s.source && s.source->IsPlaying()) return true;
    return false;
}

// Every sound slot of the fighter, slot None included, gets a clip that can be heard.
void MakeAudible(BaseCharacter* f) {
    std::vector<core::SoundData> slots;
    for (size_t i = 0; i < f->audioHandle->sounds.size(); ++i)
        slots.push_back(core::SoundData{core::SoundIndex(int(i)), eng::Audio::Clip("hit"), 1, 1, false});
    f->audioHandle->LoadAudio(slots);
}

eng::Rig* RigOf(BaseCharacter* f) {
    auto* anim = dynamic_cast<framework::CorvalisSkeletonAnimator*>(f->Animator());
    return anim ? anim->SkeletionAni() : nullptr;
}

eng::SceneObject* Place(const char* path) {
    auto tpl = eng::Assets::Load<eng::Template>(path);
    EXPECT_TRUE(tpl) << path;
    return tpl ? eng::Instantiate(tpl.Get(), eng::Vec3{0, 1000, 0}, eng::Quat{}) : nullptr;
}

fighter::ComboAttackHitCheckColor ComboColor(eng::Color c) {
    fighter::ComboAttackHitCheckColor cc;
    cc.hitColor = c;
    return cc;
}

bool SameColor(eng::Color a, eng::Color b) {
    return std::fabs(a.r - b.r) < 1e-6f && std::fabs(a.g - b.g) < 1e-6f && std::fabs(a.b - b.b) < 1e-6f &&
           std::fabs(a.a - b.a) < 1e-6f;
}

class WarmUp : public ::testing::Test {
protected:
    fightertest::Fight fight;
    void SetUp() override {
        fight.SpawnBoth(-40, 40);
        MakeAudible(fight.player);
    }
    void Frame() { fight.te->Frame(); }

    // A colour object of `f` with one emitter of its own, started.
    skills::ChangeColorOnHitCombo* ColourObject(BaseCharacter* f, const char* name) {
        eng::SceneObject* o = eng::SceneObject::Create(name);
        auto* skill = o->Add<skills::ChangeColorOnHitCombo>();
        auto* p = o->CreateChild("Emitter")->Add<eng::ParticleEmitter>();
        p->playOnAwake = false;
        p->startColor2 = eng::Color(0, 0, 1, 1);
        skill->Particle = {p};
        skill->StartSkill(f);
        return skill;
    }
    static eng::Color StartColour(skills::ChangeColorOnHitCombo* s) { return s->Particle[0]->startColor; }
};

// What the battle does when a fight is set up: two ultimate copies 0.25 s apart and one colour
// copy, all at height 1000 and started with the player's fighter, which stays idle.
TEST_F(WarmUp, WarmUpCopiesLeaveTheFighterAsItWas) {
    BaseCharacter* f = fight.player;
    ASSERT_EQ(f->stateID(), StateID::IdleStateID);
    const std::string anim = f->CurrentAnimationName();
    const eng::Vec3 pos = f->GetTransform().Position();
    const std::string npcAnim = fight.npc->CurrentAnimationName();
    ASSERT_FALSE(anim.empty());
    ASSERT_FALSE(AnySoundPlaying(f));

    eng::SceneObject* first = Place(skills::UltimateWarmUpTemplate);
    ASSERT_NE(first, nullptr);
    auto* ult = first->Get<skills::UltimateControlSkill>();
    ASSERT_NE(ult, nullptr);
    EXPECT_TRUE(ult->ControlStates.empty());
    EXPECT_EQ(ult->CheckStateManager.CheckSoundAndHitData.startSound, core::SoundIndex::None);
    ult->StartSkill(f);
    EXPECT_TRUE(ult->IsStarted());
    EXPECT_FALSE(ult->IsSequenceRunning());

    eng::SceneObject* colour = nullptr;
    for (int i = 0; i < 60; ++i) {
        if (i == 11) Place(skills::UltimateWarmUpTemplate)->Get<skills::UltimateControlSkill>()->StartSkill(f);
        if (i == 12) {
            colour = Place(skills::ComboColorWarmUpTemplate);
            colour->Get<skills::ChangeColorOnHitCombo>()->StartSkill(f);
        }
        Frame();
        ASSERT_FALSE(AnySoundPlaying(f)) << "frame " << i;
        ASSERT_EQ(f->stateID(), StateID::IdleStateID) << "frame " << i;
        ASSERT_EQ(f->CurrentAnimationName(), anim) << "frame " << i;
        ASSERT_GT(RigOf(fight.npc)->timeScale, 0) << "the opponent is never frozen, frame " << i;
    }
    const eng::Vec3 now = f->GetTransform().Position();
    EXPECT_FLOAT_EQ(now.x, pos.x);
    EXPECT_FLOAT_EQ(now.y, pos.y);
    EXPECT_EQ(fight.npc->CurrentAnimationName(), npcAnim);
    EXPECT_FLOAT_EQ(first->GetTransform().Position().y, 1000) << "the copy itself stays put";

    // Nothing of the copies can be seen: no renderer on the ultimate, an emitter that never emits.
    EXPECT_EQ(first->GetInChildren<eng::Renderer>(true), nullptr);
    auto* emitter = colour->GetInChildren<eng::ParticleEmitter>(true);
    ASSERT_NE(emitter, nullptr);
    EXPECT_FALSE(emitter->IsPlaying());
    EXPECT_EQ(emitter->ParticleCount(), 0u);
    // The colour copy serves the fighter's combo hits (and still shows nothing).
    f->CheckOwnerEvent.eventCheckColorHitCombo.Raise(ComboColor(eng::Color(1, 0, 0, 1)));
    Frame();
    EXPECT_TRUE(SameColor(emitter->startColor, eng::Color(1, 0, 0, 1)));
    EXPECT_EQ(emitter->ParticleCount(), 0u);
}

// The start resets the working state and plays the step set's start sound when it names one.
TEST_F(WarmUp, UltimateStartResetsAndPlaysItsStartSoundOnlyWhenSet) {
    struct Case {
        core::SoundIndex sound;
        bool heard;
    };
    for (const Case c : {Case{core::SoundIndex::START_SKILL, true}, Case{core::SoundIndex::None, false}}) {
        SCOPED_TRACE(int(c.sound));
        for (auto& s : fight.player->audioHandle->sounds)
            if (s.source) s.source->Stop();
        auto* u = eng::SceneObject::Create("Ultimate")->Add<skills::UltimateControlSkill>();
        u->CheckStateManager.CheckSoundAndHitData.startSound = c.sound;
        u->isSpawnBullet = u->isFlyMove = u->currentFinalHit = true;
        u->cacheAnimPhaseIndex = 3;
        u->runTurnTime = 2;
        u->journeyLength = 5;
        u->CheckTimeDelta.timeDeltaToAnimOnComplete = 1;
        u->CheckTimeDelta.timeDeltaToReloadStateId = 1;
        u->CheckStateManager.CheckMove.isMove = true;
        u->CheckStateManager.CheckBasicState.isCheckHit = true;
        u->StartSkill(fight.player);
        EXPECT_EQ(SoundPlaying(fight.player, c.sound), c.heard);
        EXPECT_EQ(AnySoundPlaying(fight.player), c.heard) << "slot None has a clip too: it must stay quiet";
        EXPECT_FALSE(u->isSpawnBullet || u->isFlyMove || u->currentFinalHit);
        EXPECT_EQ(u->cacheAnimPhaseIndex, 0);
        EXPECT_EQ(u->runTurnTime, 0);
        EXPECT_EQ(u->journeyLength, 0);
        EXPECT_EQ(u->CheckTimeDelta.timeDeltaToAnimOnComplete, 0);
        EXPECT_EQ(u->CheckTimeDelta.timeDeltaToReloadStateId, 0);
        EXPECT_FALSE(u->CheckStateManager.CheckMove.isMove);
        EXPECT_FALSE(u->CheckStateManager.CheckBasicState.isCheckHit);
        EXPECT_EQ(u->skillId, 0) << "started outside the ultimate state";
    }
}

// A stopped rig is set going again only by a sequence that has phases to play: a warm-up copy
// must not undo a freeze or a pause on its fighter.
TEST_F(WarmUp, OnlyAPlayingSequenceRestartsAStoppedRig) {
    struct Case {
        int phases;
        float expectedScale;
    };
    for (const Case c : {Case{0, 0.0f}, Case{1, 1.0f}}) {
        SCOPED_TRACE(c.phases);
        fight.player->Animator()->status(false);  // holds the rig at 0
        ASSERT_EQ(RigOf(fight.player)->timeScale, 0);
        auto* u = eng::SceneObject::Create("Ultimate")->Add<skills::UltimateControlSkill>();
        u->CheckStateManager.CheckSoundAndHitData.startSound = core::SoundIndex::None;
        u->ControlStates.resize(size_t(c.phases));
        u->StartSkill(fight.player);
        EXPECT_EQ(u->IsSequenceRunning(), c.phases > 0);
        eng::Ref<skills::UltimateControlSkill> alive(u);
        fight.te->Frames(3);
        EXPECT_EQ(RigOf(fight.player)->timeScale, c.expectedScale);
        // A sequence with nothing left to play may already have ended itself.
        if (alive) eng::Destroy(&alive->Owner());
        fight.player->Animator()->status(true);
        Frame();
    }
}

TEST_F(WarmUp, TheColourCallbackBelongsToTheLastStartedObject) {
    BaseCharacter* f = fight.player;
    auto& entry = f->CheckOwnerEvent.eventCheckColorHitCombo;
    eng::Ref<skills::ChangeColorOnHitCombo> older = ColourObject(f, "Older");
    eng::Ref<skills::ChangeColorOnHitCombo> newer = ColourObject(f, "Newer");
    const eng::Color before = StartColour(older.Get());

    const eng::Color red(1, 0, 0, 1);
    entry.Raise(ComboColor(red));
    EXPECT_TRUE(SameColor(StartColour(newer.Get()), red));
    EXPECT_EQ(newer->Particle[0]->startColor2.a, 0) << "the combo colour replaces a two-colour blend";
    EXPECT_TRUE(SameColor(StartColour(older.Get()), before)) << "only the one started last";

    // Removing the older one leaves the newer one's callback in place.
    eng::Destroy(&older->Owner());
    Frame();
    ASSERT_FALSE(older);
    EXPECT_TRUE(entry.IsSubscribedBy(newer.Get()));
    const eng::Color green(0, 1, 0, 1);
    entry.Raise(ComboColor(green));
    EXPECT_TRUE(SameColor(StartColour(newer.Get()), green));

    // Removing the current one empties the entry.
    eng::Destroy(&newer->Owner());
    Frame();
    EXPECT_FALSE(entry);
    entry.Raise(ComboColor(red));  // nobody left: nothing happens

    // Started again with another fighter, an object gives up the first fighter's callback.
    auto* moved = ColourObject(f, "Moved");
    moved->StartSkill(fight.npc);
    EXPECT_FALSE(entry);
    EXPECT_TRUE(fight.npc->CheckOwnerEvent.eventCheckColorHitCombo.IsSubscribedBy(moved));
}

TEST_F(WarmUp, AColourObjectWithoutEmittersIgnoresTheCallback) {
    auto* o = eng::SceneObject::Create("NoParticles");
    auto* none = o->Add<skills::ChangeColorOnHitCombo>();
    none->StartSkill(fight.player);
    fight.player->CheckOwnerEvent.eventCheckColorHitCombo.Raise(ComboColor(eng::Color(1, 0, 0, 1)));

    // An emitter that has gone since the template was made is skipped too.
    auto* gone = eng::SceneObject::Create("Gone")->Add<eng::ParticleEmitter>();
    none->Particle = {gone};
    eng::Destroy(&gone->Owner());
    Frame();
    fight.player->CheckOwnerEvent.eventCheckColorHitCombo.Raise(ComboColor(eng::Color(0, 1, 0, 1)));
    Frame();
    EXPECT_TRUE(fight.player->CheckOwnerEvent.eventCheckColorHitCombo.IsSubscribedBy(none));
}

// The collider goes off in the object's first frame and comes back after the wait; a wait of 0
// still costs one frame.
TEST_F(WarmUp, BodyColliderIsOffForTheWait) {
    struct Case {
        float seconds;
        int minFramesOff, maxFramesOff;  // at 45 frames a second
    };
    BaseCharacter* f = fight.player;
    ASSERT_TRUE(f->bodyCollider);
    for (const Case c : {Case{0, 1, 1}, Case{0.2f, 9, 10}}) {
        SCOPED_TRACE(c.seconds);
        ASSERT_TRUE(f->bodyCollider->Enabled());
        auto* skill = eng::SceneObject::Create("Untouchable")->Add<skills::AutoDisableBodyCollider>();
        skill->timeToEnableBodyCollider = c.seconds;
        skill->StartSkill(f);
        EXPECT_TRUE(f->bodyCollider->Enabled()) << "nothing before its first frame";
        int off = 0;
        for (int i = 0; i < 30; ++i) {
            Frame();
            if (!f->bodyCollider->Enabled()) ++off;
            else if (off > 0) break;
        }
        EXPECT_GE(off, c.minFramesOff);
        EXPECT_LE(off, c.maxFramesOff);
        EXPECT_TRUE(f->bodyCollider->Enabled());
        eng::Destroy(&skill->Owner());
        Frame();
    }
}

}  // namespace
