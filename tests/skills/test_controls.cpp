// Teleport, time and timed-spawn controllers: where a teleport phase lands, when it waits for its
// vanish, the screen-centre rule of the time controllers, the sixth sense's lock and glow, the
// spawn clock of the timed spawns, and what goes with a controller.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../fighter/FighterTestSupport.h"
#include "engine/core/Assets.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "fighter/AllStates.h"
#include "fighter/FighterPhysicController.h"
#include "skills/BaseSkill.h"
#include "skills/ControlStore.h"
#include "fighter/FighterEffectSpam.h"
#include "skills/TeleportSkillControl.h"
#include "skills/TimedSpawnControls.h"

using fighter::BaseCharacter;
using skills::ControlStore;

namespace {

// A skill object that notes its start and where it stood when it was spawned.
struct Marker : skills::BaseSkill {
    // One list is shared by all markers in the process, so SetUp empties it before each test. The
    // order of its entries is the order of spawning.
    static inline std::vector<std::string> log;
    std::string tag;
    // The entry takes the tag as it stands at awake, so a test can tell which template an object
    // came from.
    void OnAwake() override { log.push_back("spawn " + tag); }
};

class Controls : public ::testing::Test {
protected:
    fightertest::Fight fight;
    BaseCharacter* a = nullptr;
    BaseCharacter* b = nullptr;

    void SetUp() override {
        // Each template gives its object its own letter as tag, which lets the thunder test read
        // the spawn order from the log.
        for (const char* tag : {"A", "B", "C"})
            eng::Assets::RegisterTemplate(std::string("Skills/TestMarker") + tag,
                                          [tag](eng::SceneObject& r) { r.Add<Marker>()->tag = tag; });
        Marker::log.clear();
        // A starts on the left at -40 and B on the right at 40. Tests that need other sides move
        // them with Place.
        fight.SpawnBoth(-40, 40, "ayla_0", "mara_0");
        a = fight.player;
        b = fight.npc;
    }
    // The store is static and outlives a test, so it is emptied here. Two tests use the path
    // Controls/test_sense with different texts and must not see each other's controller.
    void TearDown() override { ControlStore::Clear(); }
    void Frame() { fight.te->Frame(); }

    // An instance of an authored controller (not started).
    template <class T>
    T* Make(const std::string& path, const char* text) {
        // An empty list from Add means the text was accepted. This is EXPECT and not ASSERT
        // because the gtest ASSERT macros return without a value, which a function returning a
        // pointer cannot do.
        EXPECT_EQ(ControlStore::Add(path, text), std::vector<std::string>{});
        auto tpl = eng::Assets::Load<eng::Template>(path);
        eng::SceneObject* o = tpl ? eng::Instantiate(tpl.Get()) : nullptr;
        // Null when the template did not load or its object has no T, so callers assert the
        // pointer before they start the skill.
        return o ? o->Get<T>() : nullptr;
    }
    // Sets the physics body and the transform together, so X and Y, which read the transform, give
    // the new place at once.
    void Place(BaseCharacter* f, float x) {
        f->physicHandler->Teleport({x, 11});
        f->GetTransform().SetPosition({x, 11, 0});
    }
    float X(BaseCharacter* f) { return f->GetTransform().Position().x; }
    float Y(BaseCharacter* f) { return f->GetTransform().Position().y; }
};

// Has no NeedTeleportIn, so the arrival can be checked right after the start.
const char* kOnePhase = R"({
  "class": "TeleportSkillControl",
  "TeleportPhases": [ { "SkillAnimation": "attack_basic/attack_basic_01", "TargetPosition": { "x": 2, "y": 1, "z": 0 } } ]
})";

}  // namespace

TEST_F(Controls, ATeleportPhaseArrivesAtTheOpponentPlusItsTargetMirroredByTheSide) {
    struct Case {
        float ax, bx;
        float dx, dy;  // expected arrival relative to B
    };
    // With A on the left, the target (2, 1) is added to B's place as it is. With A on the right
    // both parts change sign, height included, which gives (-2, -1).
    const Case cases[] = {{-40, 40, 2, 1}, {40, -40, -2, -1}};
    for (const Case& c : cases) {
        Place(a, c.ax);
        Place(b, c.bx);
        Frame();
        auto* tp = Make<skills::TeleportSkillControl>("Controls/test_one_phase", kOnePhase);
        ASSERT_TRUE(tp);
        // Read after the frame and just before the start, because the expected arrival is relative
        // to where B stands now and not to the x it was placed at.
        const eng::Vec3 bAt = b->GetTransform().Position();
        tp->StartSkill(a);
        // No frame runs between the start and these checks: a phase without a vanish arrives
        // inside StartSkill itself.
        EXPECT_FALSE(tp->Vanishing());
        EXPECT_NEAR(X(a), bAt.x + c.dx, 1e-3) << "A at " << c.ax;
        EXPECT_NEAR(Y(a), bAt.y + c.dy, 1e-3) << "A at " << c.ax;
        EXPECT_FALSE(a->bodyCollider->Enabled());
        // The collider is checked one frame after the destroy, since the cleanup is only expected
        // by then.
        eng::Destroy(&tp->Owner());
        Frame();
        EXPECT_TRUE(a->bodyCollider->Enabled()) << "the body is back on when the controller goes";
    }
}

TEST_F(Controls, AVanishingPhaseArrivesWhenItsVanishCompletesAlsoWithItsOwnVanish) {
    // A stands in an ultimate of its own that spawns nothing (idle would replay its idle animation).
    fightertest::UltimatePlayable playable;
    // A reference into the fighter's own data, so the edits below change what LoadData reads
    // afterwards.
    fighter::UltimateMoveData& d = a->currentPowerData()->ultimateMoveData;
    d.projectiles.clear();
    d.prepareFx.clear();
    // The loop below runs at most 90 frames, 2 seconds at 45 frames a second, so an end time of 60
    // keeps the ultimate from running out under the controller.
    d.endTime = 60;
    a->ultimateSkillState->LoadData();
    for (const bool custom : {false, true}) {
        // Each pass enters the ultimate anew, so the pool is filled again first.
        a->KI(a->maxKI());
        a->ChangeState(a->ultimateSkillState.get());
        // Both phases aim 20 past B. The first vanishes and strikes on the way, the second does
        // neither, so the test can tell the two arrivals apart by side.
        const std::string text = std::string(R"({"class": "TeleportSkillControl", "PrepareAnim": "basic_anim/charge",
          "isCustomVanish": )") + (custom ? "true" : "false") + R"(, "TeleportPhases": [
            { "SkillAnimation": "attack_basic/attack_basic_01", "TargetPosition": { "x": 20, "y": 0, "z": 0 },
              "NeedTeleportIn": true, "HitWhenTeleport": true },
            { "SkillAnimation": "attack_basic/attack_basic_02", "TargetPosition": { "x": 20, "y": 0, "z": 0 } } ]})";
        Place(a, -40);
        Place(b, 40);
        Frame();
        auto* tp = Make<skills::TeleportSkillControl>(custom ? "Controls/test_own_vanish" : "Controls/test_vanish",
                                                      text.c_str());
        ASSERT_TRUE(tp);
        // Turns false once the controller is destroyed, so the loop below can stop without reading
        // a dead object.
        eng::Ref<skills::TeleportSkillControl> alive(tp);
        const int hp = b->HP();
        tp->StartSkill(a);
        EXPECT_TRUE(tp->Vanishing());
        // The controller's own vanish plays its PrepareAnim, the standard one plays the teleport
        // animation.
        EXPECT_EQ(a->CurrentAnimationName(), custom ? "basic_anim/charge" : "basic_anim/teleport_in");
        Frame();
        EXPECT_NEAR(X(a), -40, 1) << "no arrival before the vanish completes";
        int frames = 0;
        // The largest x is kept frame by frame, because A may already be back on the near side
        // when the phase index is seen to change.
        float farthest = X(a);
        while (alive && alive->mPhaseIndex == 0 && frames < 90) {
            Frame();
            ++frames;
            farthest = std::max(farthest, X(a));
        }
        ASSERT_TRUE(alive);
        EXPECT_EQ(alive->mPhaseIndex, 1) << (custom ? "own vanish" : "standard vanish") << ": the chain went on";
        // From the left the first phase aims at 40 + 20 = 60, beyond B. A is then on B's right, so
        // the second phase is mirrored to 40 - 20 = 20, which is why A ends below 40.
        EXPECT_GT(farthest, 40) << "A passed through B to its far side";
        EXPECT_LT(X(a), 40) << "the next phase (no vanish) came straight back to the near side";
        EXPECT_LT(b->HP(), hp) << "the strike on the way hit B";
        eng::Destroy(&alive->Owner());
        // Leaves the ultimate, so that the next pass enters it from another state.
        a->ChangeState(a->idleState.get());
        Frame();
        Place(b, 40);
    }
}

TEST_F(Controls, TheTimeControllersArriveOnTheScreenCentreSideOrTheFarOne) {
    fightertest::MakeTestCamera(42, 30, 0x1d2448, 0x7a5c7e);
    // The arrival is called by hand right after the start, with no frame between, so the play list
    // has no time to advance and only the choice of side is tested.
    const char* kBreak = R"({"class": "TimeBreakControl", "EnemyOffset": 20, "AnimPlayList": [
        {"AnimName": "basic_anim/idle", "PlayTime": 5}, {"PlayTime": 0}, {"PlayTime": 0}, {"PlayTime": 0}]})";
    const char* kSense = R"({"class": "SixthSenseControl", "EnemyOffset": 20, "AnimPlayList": [
        {"AnimName": "basic_anim/idle", "PlayTime": 5}, {"PlayTime": 0}, {"PlayTime": 0}, {"PlayTime": 0}]})";
    struct Case {
        float bx;
        float breakAt, senseAt;  // relative to B
    };
    // The camera stands at x 0: B left of it is reached from the right by the time break.
    const Case cases[] = {{-30, 20, -20}, {30, -20, 20}};
    // With B at -30 the time break arrives at -30 + 20 = -10, towards the centre, and the sixth
    // sense at -30 - 20 = -50, away from it. With B at 30 both are mirrored, to 10 and 50.
    for (const Case& c : cases) {
        Place(b, c.bx);
        // A starts across the centre from B, so the sixth sense has to bring it past B while the
        // time break stops short of B.
        Place(a, c.bx > 0 ? -60 : 60);
        Frame();
        auto* tb = Make<skills::TimeBreakControl>("Controls/test_break", kBreak);
        ASSERT_TRUE(tb);
        tb->StartSkill(a);
        tb->TeleportToEnemy();
        EXPECT_NEAR(X(a) - X(b), c.breakAt, 1e-3) << "B at " << c.bx;
        eng::Destroy(&tb->Owner());
        auto* ss = Make<skills::SixthSenseControl>("Controls/test_sense", kSense);
        ASSERT_TRUE(ss);
        ss->StartSkill(a);
        ss->TeleportPassEnemy();
        EXPECT_NEAR(X(a) - X(b), c.senseAt, 1e-3) << "B at " << c.bx;
        eng::Destroy(&ss->Owner());
        Frame();
    }
}

TEST_F(Controls, SixthSenseGlowsWithoutAnAuraObjectAndReleasesItsLockWhenDestroyed) {
    // The first two steps last 0.3 + 0.1 = 0.4 s and the third 3 s, so the lock comes early and B
    // is still held while the checks run.
    const char* kSense = R"({"class": "SixthSenseControl", "EnemyOffset": 20, "WhiteEffectTime": 0.5,
        "CustomHurtAnimation": "basic_anim/stun", "AnimPlayList": [
        {"AnimName": "basic_anim/charge", "PlayTime": 0.3}, {"AnimName": "basic_anim/teleport_in", "PlayTime": 0.1},
        {"AnimName": "attack_basic/attack_combo", "PlayTime": 3}, {"AnimName": "fireball_attack_02", "PlayTime": 0.4}]})";
    auto* ss = Make<skills::SixthSenseControl>("Controls/test_sense", kSense);
    ASSERT_TRUE(ss);
    ss->StartSkill(a);
    ASSERT_FALSE(ss->mUltraWhiteEffects.empty()) << "a glow to fade in";
    // 45 frames are one second, well over the 0.4 s before the locking step. The loop stops at the
    // lock, so the glow is measured at that moment.
    for (int i = 0; i < 45 && !ss->mHitCharacter; ++i) Frame();
    ASSERT_EQ(ss->mHitCharacter.Get(), b) << "step 2 locked B";
    // About 0.4 s of the 0.5 s fade have passed at the lock, hence a time above 0.3 and a glow
    // more than half opaque.
    EXPECT_GT(ss->mUltraWhiteEffectTime, 0.3f);
    eng::SpriteRenderer* glow = ss->mUltraWhiteEffects[0].Get();
    ASSERT_TRUE(glow);
    EXPECT_GT(glow->color.a, 0.5f);
    // Asks for idle on purpose: while B is locked the request ends in the hurt animation. The same
    // call after the destroy gets idle, which shows that the lock is gone.
    b->PlayAnimation("basic_anim/idle", true, true);
    EXPECT_EQ(b->CurrentAnimationName(), "basic_anim/stun") << "B is held in its hurt animation";
    EXPECT_FALSE(a->bodyCollider->Enabled());

    // The renderer may be destroyed with the controller or stay behind fully transparent. The
    // reference lets the later check accept either without touching a dead object.
    eng::Ref<eng::SpriteRenderer> glowRef(glow);
    eng::Destroy(&ss->Owner());
    Frame();
    b->PlayAnimation("basic_anim/idle", true, true);
    EXPECT_EQ(b->CurrentAnimationName(), "basic_anim/idle") << "B was released";
    EXPECT_TRUE(!glowRef || glowRef->color.a == 0) << "the glow is gone at once";
    EXPECT_TRUE(a->bodyCollider->Enabled());
    EXPECT_EQ(a->effectSpam->DashTrailCount(), 0u) << "the aura went with the controller";
}

TEST_F(Controls, TheThunderClockSpawnsOnceInListOrderOnTheGroundAndStopsWithItsOwner) {
    const char* kThunder = R"({"class": "ThunderSkillControl", "BulletConfig": [
        {"prefab": "Skills/TestMarkerA", "timeCreate": 0, "offset": {"x": 0, "y": 3, "z": 0}},
        {"prefab": "Skills/TestMarkerB", "timeCreate": 0.2},
        {"prefab": "Skills/TestMarkerC", "timeCreate": 0.2, "isAutoDestroy": true}],
      "MoveData": [{"MoveOffset": {"x": 0, "y": 30, "z": 0}, "MoveTime": 1}]})";
    // Not started: no owner, no clock.
    auto* idle = Make<skills::ThunderSkillControl>("Controls/test_thunder", kThunder);
    ASSERT_TRUE(idle);
    // 15 frames are 0.33 s, past both create times of 0 and 0.2, so a clock running without a
    // start would have logged all three markers.
    for (int i = 0; i < 15; ++i) Frame();
    EXPECT_TRUE(Marker::log.empty());
    eng::Destroy(&idle->Owner());

    // B in the air: the strikes still land at height 0 (plus the record's offset).
    b->physicHandler->IsAirMovement(true);
    // Far above the ground, so a strike placed by B's height would appear near 203 instead of 3.
    b->GetTransform().SetPosition({40, 200, 0});
    Frame();
    auto* th = Make<skills::ThunderSkillControl>("Controls/test_thunder", kThunder);
    ASSERT_TRUE(th);
    th->StartSkill(a);
    EXPECT_TRUE(Marker::log.empty()) << "nothing spawns before the first frame";
    Frame();
    ASSERT_EQ(Marker::log, std::vector<std::string>{"spawn A"});
    ASSERT_EQ(th->bulletList.size(), 1u);
    // Height 0 plus the record's offset of 3. The x is B's own 40, so the strike follows B
    // sideways but not upwards.
    EXPECT_NEAR(th->bulletList[0]->GetTransform().Position().y, 3, 1e-3);
    EXPECT_NEAR(th->bulletList[0]->GetTransform().Position().x, 40, 1e-3);
    std::vector<std::string> before = Marker::log;
    // Starts at one to count the frame that spawned A, which already moved the clock.
    int frames = 1;
    // Ends on the first frame that adds anything, so finding both B and C in the log means they
    // came in that same frame.
    while (Marker::log.size() == 1 && frames < 30) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(Marker::log, (std::vector<std::string>{"spawn A", "spawn B", "spawn C"})) << "B and C in one frame";
    // 0.2 s is 9 frames at 45 a second, and the tolerance admits 8 to 10.
    EXPECT_NEAR(frames, 0.2f * 45, 1.5f);
    EXPECT_EQ(th->bulletList.size(), 2u) << "the record that removes itself is not kept";
    // These bring the total to about 39 frames, or 0.87 s. That is still inside the 1 s move, so
    // the destroy below interrupts A while it rises.
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(Marker::log.size(), 3u) << "each entry spawns once";

    // Going mid-move: the kept objects go and the owner stops rising.
    const float rising = Y(a);
    // A copy, because the controller's own list goes with it. The references in the copy turn
    // false as the spawned objects are destroyed.
    std::vector<eng::Ref<eng::SceneObject>> kept = th->bulletList;
    eng::Destroy(&th->Owner());
    Frame();
    const float stopped = Y(a);
    EXPECT_GT(rising, 15) << "A was rising";
    for (int i = 0; i < 10; ++i) Frame();
    // Only an upper bound: A may fall or stay, but must not climb further.
    EXPECT_LE(Y(a), stopped + 0.01f) << "the owner's move was killed with the controller";
    for (auto& k : kept) EXPECT_FALSE(k);
}

TEST_F(Controls, ImmuneTurnsItsWaitingObjectsWithItsOwnerUntilTheyStart) {
    const char* kImmune = R"({"class": "ImmuteSkillControl", "BulletConfig": [
        {"prefab": "Skills/TestMarkerA", "timeCreate": 0, "offset": {"x": 10, "y": 10, "z": 0}, "startDelay": 0.5}]})";
    auto* im = Make<skills::ImmuteSkillControl>("Controls/test_immune", kImmune);
    ASSERT_TRUE(im);
    im->StartSkill(a);
    EXPECT_FALSE(a->bodyCollider->Enabled()) << "untouchable while it lives";
    Frame();
    ASSERT_EQ(im->bulletList.size(), 1u);
    // Held as the base type, since the test needs only the started flag and the facing of the
    // object.
    skills::BaseSkill* waiting = im->bulletList[0].Get();
    ASSERT_TRUE(waiting);
    EXPECT_FALSE(waiting->IsStarted());
    // The right vector's x is near 1 when facing right and near -1 when facing left, so 0.5 and
    // -0.5 separate the two clearly.
    EXPECT_GT(waiting->GetTransform().Right().x, 0.5f) << "facing B on the right";
    // B moves to A's left: A turns, and the waiting object with it.
    Place(b, -120);
    // Only about 4 frames, 0.09 s, have run since the start, far less than the 0.5 s delay, so the
    // object is still waiting when it turns.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_LT(waiting->GetTransform().Right().x, -0.5f);
    // 30 frames, 0.67 s, are enough for what is left of the delay. Stopping at the start leaves
    // the object alive for the next check.
    for (int i = 0; i < 30 && !waiting->IsStarted(); ++i) Frame();
    ASSERT_TRUE(waiting->IsStarted());
    // Started: it keeps its way when A turns back.
    Place(b, 120);
    for (int i = 0; i < 3; ++i) Frame();
    // B is on the right again, so an object still tied to its owner would now read above 0.5.
    EXPECT_LT(waiting->GetTransform().Right().x, -0.5f);
    eng::Destroy(&im->Owner());
    Frame();
    EXPECT_TRUE(a->bodyCollider->Enabled());
}
