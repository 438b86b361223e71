// The animator wrappers over the rig and the interface clip animator, and the small rig helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../TestEngine.h"
#include "../engine/rig_fixtures.h"
#include "engine/core/NameHash.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/skeleton/Rig.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/ui/UIAnimator.h"
#include "framework/CorvalisEngineAnimator.h"
#include "framework/CorvalisSkeletonAnimator.h"
#include "framework/CorvalisSkeletonAutoAnim.h"
#include "framework/SkeletonAttachmentSetup.h"
#include "framework/SkeletonAutoDestroy.h"
#include "framework/SkeletonBoneFollow.h"

using framework::CorvalisSkeletonAnimator;

namespace {

// Frames of 0.125 s: the tiny rig's "swing" (1 s) is 8 frames, "jab" (0.5 s) 4.
class Animators : public ::testing::Test {
protected:
    // The step is a power of two, which a float holds exactly, so frame counts add up to exact
    // times (3 frames are 0.375 s) and the tests can compare times without drift.
    testing_support::TestEngine te{0.125};

    // A rig on a new object of its own, loaded with the tiny test skeleton. A failed load fails
    // the test through EXPECT but still returns the rig, since ASSERT cannot be used in a function
    // that returns a value.
    eng::Rig* MakeRig(const std::string& name = "rig") {
        eng::SceneObject* obj = eng::SceneObject::Create(name);
        eng::Rig* rig = obj->Add<eng::Rig>();
        EXPECT_TRUE(rig->SetData(eng::SkeletonData::FromJsonText(rigtest::TinyRigJson())));
        return rig;
    }
    // A rig with a skeletal animator on it, started.
    CorvalisSkeletonAnimator* MakeAnimator() {
        eng::Rig* rig = MakeRig();
        auto* anim = rig->Owner().Add<CorvalisSkeletonAnimator>();
        // One frame lets the animator start. Nothing plays yet, so this frame adds no time to what
        // a test plays next.
        te->Frame();
        return anim;
    }
    // The entry on track 0, or null when that track is clear. Comparing two results by address
    // tells whether an animation went on or was started anew.
    static eng::TrackEntry* Current(CorvalisSkeletonAnimator* a) { return a->SkeletionAni()->State()->GetCurrent(0); }
};

}  // namespace

// Play is judged by the identity of the track entry as well as its time: the same pointer means
// the animation went on, another pointer means a restart, null means the track was cleared.
TEST_F(Animators, SamePlayKeepsTheEntryOtherLoopFlagRestartsAndUnknownClears) {
    CorvalisSkeletonAnimator* anim = MakeAnimator();
    anim->Play("swing", true, false);
    eng::TrackEntry* first = Current(anim);
    ASSERT_NE(first, nullptr);
    te->Frames(3);
    // Copied as a number because the entry's own time moves on with each frame. No frame runs
    // before the comparison below, so an equal time proves that neither Play call rewound it.
    float played = first->trackTime;
    EXPECT_GT(played, 0);

    // Asked again with the same loop flag, by name or by hash, even forced: not restarted.
    anim->Play("swing", true, true);
    anim->Play(eng::NameHash("swing"), true, false);
    EXPECT_EQ(Current(anim), first);
    EXPECT_FLOAT_EQ(Current(anim)->trackTime, played);

    // The other loop flag restarts it without looping.
    anim->Play("swing", false, false);
    ASSERT_NE(Current(anim), first);
    EXPECT_FALSE(Current(anim)->loop);
    EXPECT_FLOAT_EQ(Current(anim)->trackTime, 0);

    // A hash or name the rig lacks clears the state instead of keeping the old animation.
    anim->Play(eng::NameHash("jab"), false, false);
    EXPECT_EQ(Current(anim)->AnimationName(), "jab");
    anim->Play(eng::NameHash("basic_anim/stun"), true, false);
    EXPECT_EQ(Current(anim), nullptr);
    anim->Play("swing", true, false);
    anim->Play("no_such_animation", true, false);
    EXPECT_EQ(Current(anim), nullptr);
}

// The chosen speed and the freeze are kept apart: the rig's timeScale is 0 while the status is
// off, and playSpeed remembers the value to put back.
TEST_F(Animators, StatusFreezesWithoutForgettingTheSpeed) {
    CorvalisSkeletonAnimator* anim = MakeAnimator();
    eng::Rig* rig = anim->SkeletionAni();

    anim->status(false);
    // Set while frozen, the speed is only stored. The rig stays at 0 until the status is turned
    // on, which then writes 2.
    anim->playSpeed(2);
    EXPECT_EQ(rig->timeScale, 0);
    EXPECT_FALSE(anim->status());
    EXPECT_EQ(anim->playSpeed(), 2);
    anim->status(true);
    EXPECT_EQ(rig->timeScale, 2);

    // A direct time scale lasts only until the status is set again.
    anim->SetTimeScale(0.5f);
    EXPECT_EQ(rig->timeScale, 0.5f);
    EXPECT_EQ(anim->playSpeed(), 2);
    anim->status(false);
    anim->status(true);
    EXPECT_EQ(rig->timeScale, 2);

    // A frozen rig does not advance.
    anim->Play("swing", true, false);
    anim->status(false);
    // At speed 2 these three frames would have moved the track to 0.75 s, so a time of 0 shows
    // that the freeze also holds for an animation started just before it.
    te->Frames(3);
    EXPECT_FLOAT_EQ(Current(anim)->trackTime, 0);
}

// Time is counted in frames of 0.125 s against known lengths, so the events heard, the completions
// and the normalized time can all be worked out beforehand.
TEST_F(Animators, PassesEventsAndCompletionsOnAndMeasuresNormalizedTime) {
    CorvalisSkeletonAnimator* anim = MakeAnimator();
    std::vector<std::string> events;
    framework::AnimEventArgs hit;
    std::vector<std::string> completed;
    anim->onAnimTriggerEvent.Connect([&](const std::string& name, const framework::AnimEventArgs& args) {
        events.push_back(name);
        // The arguments are copied out, so they can be checked after the handler has returned.
        if (name == "h") hit = args;
    });
    // The connection is kept because this handler is removed later in the test.
    eng::Connection c = anim->onAnimCompleteCallback.Connect([&](const std::string& name) { completed.push_back(name); });

    anim->Play("swing", false, false);
    te->Frames(4);  // 0.5 s
    EXPECT_FLOAT_EQ(anim->normalizedTime(), 0.5f);
    te->Frames(6);  // 1.25 s: a non-looping animation's time keeps growing past its end
    EXPECT_FLOAT_EQ(anim->normalizedTime(), 1.25f);
    EXPECT_EQ(events, (std::vector<std::string>{"s", "h", "e"}));
    EXPECT_EQ(hit.intValue, 7);
    EXPECT_FLOAT_EQ(hit.floatValue, 0.25f);
    EXPECT_EQ(hit.stringValue, "punch");
    // The animation ran a quarter of a second past its end, yet completion is reported once.
    EXPECT_EQ(completed, (std::vector<std::string>{"swing"}));

    // A looping one wraps, and completes at each loop end; a removed handler hears nothing.
    anim->Play("jab", true, false);
    te->Frames(5);  // 0.625 s of a 0.5 s loop
    // 0.625 s is one full loop and 0.125 s of the next, and 0.125 / 0.5 gives 0.25. A one-shot at
    // the same time would read 1.25.
    EXPECT_FLOAT_EQ(anim->normalizedTime(), 0.25f);
    EXPECT_EQ(completed.back(), "jab");
    anim->onAnimCompleteCallback.Disconnect(c);
    size_t heard = completed.size();
    // One more second crosses two loop ends, at 1.0 s and 1.5 s, so a handler still connected
    // would have added two entries.
    te->Frames(8);
    EXPECT_EQ(completed.size(), heard);

    EXPECT_EQ(anim->GetAnimDuration("jab"), 0.5f);
    // An unknown name gives -1, which cannot be mistaken for the length of a real animation.
    EXPECT_EQ(anim->GetAnimDuration("nope"), -1.0f);
}

// The order is the point here: the animator and its event handler exist before the rig has data,
// and both must work once the data arrives. The early Play is not relied on later, so it is asked
// for again.
TEST_F(Animators, AnimatorAddedBeforeTheRigHasDataMapsItsAnimationsLater) {
    eng::SceneObject* obj = eng::SceneObject::Create("late");
    eng::Rig* rig = obj->Add<eng::Rig>();
    auto* anim = obj->Add<CorvalisSkeletonAnimator>();
    std::vector<std::string> events;
    anim->onAnimTriggerEvent.Connect([&](const std::string& n, const framework::AnimEventArgs&) { events.push_back(n); });
    anim->Play(eng::NameHash("swing"), true, false);  // no data yet: nothing to play or clear
    ASSERT_TRUE(rig->SetData(eng::SkeletonData::FromJsonText(rigtest::TinyRigJson())));
    anim->Play(eng::NameHash("swing"), true, false);
    ASSERT_NE(rig->State()->GetCurrent(0), nullptr);
    // After 0.625 s of the 1 s loop, "s" and "h" have fired and "e" is still ahead.
    te->Frames(5);
    EXPECT_EQ(events, (std::vector<std::string>{"s", "h"}));
}

// A (looping, no duration), B (not looping, no duration), C (looping, no duration).
TEST_F(Animators, AutoSequenceSkipsALoopAtOnceWaitsTheLengthOfAOneShotAndRestartsOnEnable) {
    eng::Rig* rig = MakeRig("scenery");
    auto* autoAnim = rig->Owner().Add<framework::CorvalisSkeletonAutoAnim>();
    // Each entry is a name, a loop flag and a duration, where 0 means no set duration. The first
    // and last look alike, but the first is passed within the starting frame, so "swing+loop" seen
    // later can only be the last.
    autoAnim->AnimFlowData = {{"swing", true, 0}, {"jab", false, 0}, {"swing", true, 0}};
    auto shown = [&] {
        eng::TrackEntry* e = rig->State()->GetCurrent(0);
        return e ? e->AnimationName() + (e->loop ? "+loop" : "") : std::string("-");
    };
    te->Frame();  // starts: A for no time, B at once
    EXPECT_TRUE(autoAnim->IsInit());
    EXPECT_EQ(shown(), "jab");
    double bStart = eng::Time::GameTime();
    ASSERT_TRUE(te->RunUntil([&] { return shown() == "swing+loop"; }, 20));
    // The sequence can only move on at a frame, so the tolerance is slightly more than one frame
    // of 0.125 s.
    EXPECT_NEAR(eng::Time::GameTime() - bStart, 0.5, 0.13);
    // 3.75 s later the last entry is still showing: the sequence stops there and does not wrap
    // round.
    te->Frames(30);
    EXPECT_EQ(shown(), "swing+loop");

    // Enabled again: from the first entry.
    rig->Owner().SetActive(false);
    rig->Owner().SetActive(true);
    // No frame runs between enabling and this check, so the restart happens inside SetActive,
    // again passing the first entry at once.
    EXPECT_EQ(shown(), "jab");
}

TEST_F(Animators, AutoSequenceWithDurationsEmptyEntryAndAnotherPlayer) {
    eng::Rig* own = MakeRig("effect");
    eng::Rig* fighter = MakeRig("fighter");
    auto* autoAnim = own->Owner().Add<framework::CorvalisSkeletonAutoAnim>();
    autoAnim->AnimFlowData = {{"jab", true, 0.25f}, {"", false, 0.25f}, {"swing", false, 0}};
    // Set before the first frame, so the sequence starts on the fighter's rig and the component's
    // own rig stays untouched.
    autoAnim->SetAnimationPlayer(fighter);
    te->Frame();
    ASSERT_NE(fighter->State()->GetCurrent(0), nullptr);
    EXPECT_EQ(fighter->State()->GetCurrent(0)->AnimationName(), "jab");
    EXPECT_EQ(own->State()->GetCurrent(0), nullptr);
    // 0.25 s is two frames, which uses up the first entry's duration even though it loops.
    te->Frames(2);
    // An entry without a name plays an empty animation. The track still has an entry, so reading
    // it here is not a null access.
    EXPECT_TRUE(fighter->State()->GetCurrent(0)->IsEmptyAnimation());
    te->Frames(2);
    EXPECT_EQ(fighter->State()->GetCurrent(0)->AnimationName(), "swing");
}

struct BoneFollowCase {
    const char* label;
    std::vector<std::string> path;
    const char* parent;  // name of the expected parent; null: left unparented
};

// Each case builds its own rig, fighter and effect. The path is followed downwards from the rig:
// the first name is looked up as a bone, each later one below the object found before it, and one
// miss leaves the effect where it was.
TEST_F(Animators, BoneFollowParentsToTheLastNameOfAFullyFoundPath) {
    const BoneFollowCase cases[] = {
        {"bone follower, any case", {"ARM"}, "arm"},
        {"nested object below the bone", {"arm", "tip"}, "tip"},
        {"second name missing below the first", {"arm", "missing"}, nullptr},
        {"second name a bone, but not below the first", {"arm", "root"}, nullptr},
        {"first name missing", {"missing", "arm"}, nullptr},
        {"a bone without a follower yet", {"root"}, "root"},
        {"no names", {}, nullptr},
    };
    for (const BoneFollowCase& c : cases) {
        SCOPED_TRACE(c.label);
        eng::Rig* rig = MakeRig("fighter_rig");
        auto* anim = rig->Owner().Add<CorvalisSkeletonAnimator>();
        // The object for bone "arm" already exists once the rig has data, so Find can be
        // dereferenced. "root" has none yet, which is what its case relies on.
        eng::SceneObject* arm = &rig->GetTransform().Find("arm")->Object();
        arm->CreateChild("tip");
        eng::SceneObject* fighter = eng::SceneObject::Create("fighter");

        eng::SceneObject* fx = eng::SceneObject::Create("prepare_fx");
        // A position away from the origin makes both outcomes visible: pinning resets the local
        // position to zero, and a failed path must leave 5, 6 as it was.
        fx->GetTransform().SetPosition({5, 6, 0});
        auto* follow = fx->Add<framework::SkeletonBoneFollow>();
        follow->FollowBoneName = c.path;
        auto* owner = fighter->Add<framework::CorvalisBaseAnimator>();  // any component stands for the fighter
        bool pinned = follow->Init(owner, anim);
        // Checked in every case: the rig is remembered even when the path is not found.
        EXPECT_EQ(follow->SkeletonAnimation(), rig);
        eng::Transform* parent = fx->GetTransform().Parent();
        if (c.parent) {
            EXPECT_TRUE(pinned);
            ASSERT_NE(parent, nullptr);
            EXPECT_EQ(parent->Object().Name(), c.parent);
            EXPECT_EQ(fx->GetTransform().LocalPosition(), eng::Vec3(0, 0, 0));
        } else {
            EXPECT_FALSE(pinned);
            EXPECT_EQ(parent, nullptr);
            EXPECT_EQ(fx->GetTransform().Position(), eng::Vec3(5, 6, 0));
        }
        eng::Destroy(fx);
        eng::Destroy(fighter);
        eng::Destroy(&rig->Owner());
        // A frame lets the destroys take effect before the next case creates objects with the same
        // names.
        te->Frame();
    }
}

struct AttachmentCase {
    const char* label;
    std::vector<std::string> configs;
    const char* shown;  // attachment on slot "arm"; null: none
};

// A setting is split at its slashes: the second piece is the slot, the third the attachment, the
// first is not used. Slots are cleared before any setting applies, so a setting that is skipped or
// matches nothing leaves "arm" empty.
TEST_F(Animators, AttachmentSettingsClearEverySlotThenApplyThreePieceSettings) {
    const AttachmentCase cases[] = {
        {"three pieces", {"ignored/arm/fist"}, "fist"},
        {"two pieces only: cleared", {"arm/fist"}, nullptr},
        {"no settings: cleared", {}, nullptr},
        {"later settings win, short ones skipped", {"x/arm/fist", "x/arm/stick", "arm"}, "stick"},
        {"extra pieces ignored", {"x/arm/fist/more"}, "fist"},
        {"unknown slot or attachment", {"x/leg/fist", "x/arm/nothing"}, nullptr},
    };
    for (const AttachmentCase& c : cases) {
        SCOPED_TRACE(c.label);
        eng::Rig* rig = MakeRig("skinned");
        auto* setup = rig->Owner().Add<framework::SkeletonAttachmentSetup>();
        setup->AttachmentConfigs = c.configs;
        // The slot must show something beforehand, or the cases that expect null would pass even
        // if the component did nothing.
        ASSERT_NE(rig->GetSkeleton()->FindSlot("arm")->attachment, nullptr);  // "stick" in the setup pose
        te->Frame();
        const eng::AttachmentData* shown = rig->GetSkeleton()->FindSlot("arm")->attachment;
        if (c.shown) {
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->name, c.shown);
        } else {
            EXPECT_EQ(shown, nullptr);
        }
        eng::Destroy(&rig->Owner());
        te->Frame();
    }
}

TEST_F(Animators, AutoDestroyRemovesTheObjectAtTheFirstCompletion) {
    eng::Rig* rig = MakeRig("blast");
    rig->Owner().Add<framework::SkeletonAutoDestroy>();
    // The reference turns false when the object is gone, so it can be tested after the
    // destruction, unlike a plain pointer.
    eng::Ref<eng::SceneObject> obj(&rig->Owner());
    // Track 1 and a looping animation show that completion on a track other than 0 counts, and
    // that the first loop end is enough.
    rig->SetAnimation(1, "jab", true);
    // 0.375 s is short of the 0.5 s length. Three more frames reach 0.75 s, past the first
    // completion.
    te->Frames(3);
    EXPECT_TRUE(obj);
    te->Frames(3);
    EXPECT_FALSE(obj);
}

TEST_F(Animators, EngineAnimatorPlaysStatesByHashWithoutRestartingUnlessForced) {
    eng::SceneObject* obj = eng::SceneObject::Create("ki_bar");
    auto* clips = obj->Add<eng::UIAnimator>();
    // On game time the clip follows the test engine's frames, so two of them are 0.25 s.
    clips->unscaledTime = false;
    ASSERT_TRUE(clips->LoadClips(R"({"clips": {
        "AnimFullKiBar": {"length": 1.0, "loop": true, "tracks": []},
        "AnimNotFullKiBar": {"length": 0.5, "tracks": []}}})"));
    auto* anim = obj->Add<framework::CorvalisEngineAnimator>();

    anim->Play("AnimFullKiBar", true, false);
    te->Frames(2);
    EXPECT_FLOAT_EQ(anim->normalizedTime(), 0.25f);
    anim->Play(eng::NameHash("AnimFullKiBar"), true, false);  // every frame from the battle screen
    EXPECT_FLOAT_EQ(anim->normalizedTime(), 0.25f);
    // Force does restart a state here, whereas the skeletal animator keeps its entry even when
    // forced.
    anim->Play(eng::NameHash("AnimFullKiBar"), true, true);
    EXPECT_FLOAT_EQ(anim->normalizedTime(), 0);
    anim->Play("AnimNotFullKiBar", false, false);
    EXPECT_EQ(clips->CurrentState(), eng::NameHash("AnimNotFullKiBar"));
    // An unknown state leaves the current one in place, even when forced. The skeletal animator
    // clears its track instead.
    anim->Play("NoSuchState", false, true);
    EXPECT_EQ(clips->CurrentState(), eng::NameHash("AnimNotFullKiBar"));

    EXPECT_EQ(anim->GetAnimDuration("AnimNotFullKiBar"), 0.5f);
    EXPECT_EQ(anim->GetAnimDuration("NoSuchState"), -1.0f);
    anim->playSpeed(2);
    EXPECT_EQ(clips->speed, 2);
    // Freezing disables the clip component itself and does not go through its speed.
    anim->status(false);
    EXPECT_FALSE(clips->Enabled());
    EXPECT_FALSE(anim->status());
}
