// Rush controllers: a run-and-hit super from the run to the end of the state, an ultimate rush
// that runs off the screen, what a controller takes with it when it goes, and the authored
// files' refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../TestPaths.h"
#include "../fighter/FighterTestSupport.h"
#include "engine/core/Assets.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera2D.h"
#include "fighter/AllStates.h"
#include "fighter/FighterPhysicController.h"
#include "skills/AreaBlasts.h"
#include "skills/BaseSkill.h"
#include "skills/ControlStore.h"
#include "fighter/FighterEffectSpam.h"
#include "skills/RushSkillControl.h"
#include "skills/SkillTemplates.h"

using fighter::BaseCharacter;
using fighter::HitDataIndexName;
using fighter::HitType;
using fighter::StateID;
using skills::ControlStore;

namespace {

// A damage object that only notes how it was started.
struct Probe : skills::BaseSkill {
    // The log is shared by every probe in the process, so one list shows the order of events
    // across objects. It outlives a test, which is why SetUp empties it.
    static inline std::vector<std::string> log;
    // Set by the template right after the component is added, so it must be in place before
    // StartSkill writes it to the log: tag "1" gives the entry "start1".
    std::string tag;
    HitDataIndexName normal = HitDataIndexName::NONE, hard = HitDataIndexName::NONE;
    void StartSkill(BaseCharacter* o) override {
        BaseSkill::StartSkill(o);
        log.push_back("start" + tag);
    }
    // Keeps the two entries for a test to read and logs a word without the tag, so a list such as
    // "start1", "indices" also proves that the start came first.
    void SetHitDataIndex(HitDataIndexName n, HitDataIndexName h) override {
        normal = n;
        hard = h;
        log.push_back("indices");
    }
};

// Run, strike on contact; the main blow is a kept damage object, one extra direct hit before it.
const char* kRushWithObject = R"({
  "class": "RunAndHitSkillControl",
  "PrepareAnim": "basic_anim/run", "DashAnim": "attack_basic/attack_basic_04",
  "SkillAnim": "attack_basic/attack_basic_02",
  "DetectOffset": 22, "DashSpeed": 300, "DashTime": 1.5,
  "DamageObject": { "prefab": "Skills/TestProbe", "timeCreate": 0.2, "isAutoDestroy": false },
  "AdditionNormalDamageObject": [ { "timeCreate": 0.05 } ]
})";

// Wind-up, dash, a random combo: each combo animation has its own damage object.
const char* kDash = R"({
  "class": "DashAndHitSkillControl", "nothingFx": "Effects/Smoke",
  "PrepareAnim": "attack_basic/counter_prepare", "DashAnim": "basic_anim/run",
  "DetectOffset": 22, "DashSpeed": 360, "DashTime": 0.4,
  "DamageObjectCombo1": { "prefab": "Skills/TestProbe1", "timeCreate": 0.05, "isAutoDestroy": true },
  "DamageObjectCombo2": { "prefab": "Skills/TestProbe2", "timeCreate": 0.05, "isAutoDestroy": true }
})";

// A long run with direct hits only.
const char* kLongRush = R"({
  "class": "RunAndHitSkillControl",
  "PrepareAnim": "basic_anim/run", "DashAnim": "attack_basic/attack_basic_04",
  "DetectOffset": 22, "DashSpeed": 300, "DashTime": 5
})";

// Fighter `a` plays the authored moves and `b` is the target, 80 units away at the start. Each
// test writes its own control file into the store, points a's move data at it and then steps
// frames.
class Rush : public ::testing::Test {
protected:
    fightertest::Fight fight;
    fightertest::UltimatePlayable playable;
    // Both point at fighters that `fight` owns, and they are null until SetUp has spawned them.
    BaseCharacter* a = nullptr;
    BaseCharacter* b = nullptr;

    void SetUp() override {
        eng::Assets::RegisterTemplate("Skills/TestProbe", [](eng::SceneObject& r) { r.Add<Probe>(); });
        eng::Assets::RegisterTemplate("Skills/TestProbe1", [](eng::SceneObject& r) { r.Add<Probe>()->tag = "1"; });
        eng::Assets::RegisterTemplate("Skills/TestProbe2", [](eng::SceneObject& r) { r.Add<Probe>()->tag = "2"; });
        Probe::log.clear();
        fight.SpawnBoth(-40, 40, "ayla_0", "mara_0");
        a = fight.player;
        b = fight.npc;
    }
    // The store is shared between tests, so the authored controls are dropped here. Otherwise a
    // path such as "Controls/test_rush" would still be taken in the next test.
    void TearDown() override { ControlStore::Clear(); }
    void Frame() { fight.te->Frame(); }

    // Makes the control at `path` the only thing a's super spawns, 0.05 s into the state. The text
    // has to parse without an error first. The data is edited in a's current power level, so
    // LoadData comes last to hand the state the new values.
    void AuthorSuper(const std::string& path, const char* text, float endTime) {
        ASSERT_EQ(ControlStore::Add(path, text), std::vector<std::string>{});
        fighter::SuperMoveData& d = a->currentPowerData()->superMoveData;
        d.Projectiles = {fighter::Projectile{path, 0.05f, {}, false, 0}};
        d.EndTime = endTime;
        a->superSkillState->LoadData();
    }
    // Works like AuthorSuper, but also empties the wind-up and aura effects so that the controller
    // is all the ultimate brings. The 8 s end time leaves the controller room to end the move
    // first, and the energy is filled for the start.
    void AuthorUltimate(const std::string& path, const char* text) {
        ASSERT_EQ(ControlStore::Add(path, text), std::vector<std::string>{});
        fighter::UltimateMoveData& d = a->currentPowerData()->ultimateMoveData;
        d.projectiles = {fighter::Projectile{path, 0.1f, {}, false, 0}};
        d.prepareFx.clear();
        d.auraFx.clear();
        d.endTime = 8;
        a->ultimateSkillState->LoadData();
        a->KI(a->maxKI());
    }
    // A fighter without a body collider counts as switched off.
    bool BodyOn(BaseCharacter* f) { return f->bodyCollider && f->bodyCollider->Enabled(); }
    static bool control_hit_state(BaseCharacter* f) { return f->stateID() == StateID::HitNormalStateID; }
};

}  // namespace

TEST_F(Rush, RunAndHitSuperRunsStrikesWithItsEntriesAndEndsWithTheState) {
    AuthorSuper("Controls/test_rush", kRushWithObject, 2.0f);
    const HitType bOwnEntry = b->GetHitData(HitDataIndexName::SUPER_ATK_PUSH)->hitType;
    // The entry has to start as a normal hit, or finding it broken after the contact would prove
    // nothing.
    ASSERT_EQ(a->GetHitData(HitDataIndexName::SUPER_ATK_PUSH)->hitType, HitType::Normal);
    const float startX = a->GetTransform().Position().x;
    const int hpBefore = b->HP();
    a->ChangeState(a->superSkillState.get());

    // A Ref and not a raw pointer, because it is tested again after the controller is destroyed
    // and must then read as empty.
    eng::Ref<skills::RunAndHitSkillControl> rush;
    bool bodyOffWhileRunning = false, contact = false;
    float contactX = 0;
    int frames = 0;
    // At 45 frames a second, 200 frames are about 4.4 s, well past the 2 s end time. A super that
    // never ends therefore stops the loop and fails the state check below.
    for (; frames < 200 && a->stateID() == StateID::SuperSkillStateID; ++frames) {
        Frame();
        // The controller is created a little after the state begins, so the lookup repeats each
        // frame until it finds one.
        if (!rush) rush = dynamic_cast<skills::RunAndHitSkillControl*>(a->superSkillState->mSuperSkill.Get());
        if (rush && rush->currentStep == 0 && !BodyOn(a)) bodyOffWhileRunning = true;
        // Only the first hit by the push entry is latched. Later blows of the same super would
        // overwrite the place of contact and find the controller in another step.
        if (!contact && b->stateID() == StateID::HitNormalStateID &&
            b->hitNormalState->hitData.index == HitDataIndexName::SUPER_ATK_PUSH) {
            contact = true;
            contactX = a->GetTransform().Position().x;
            EXPECT_EQ(b->hitNormalState->hitData.hitType, HitType::Broken) << "the contact breaks through";
            EXPECT_EQ(rush->currentStep, 1);
        }
    }
    EXPECT_TRUE(bodyOffWhileRunning);
    ASSERT_TRUE(contact);
    // The fighters start 80 units apart and the detection ray is 22 long, which leaves a run of up
    // to about 58 units. The limit of 30 allows for the width of B's body and still rules out a
    // strike from the spot.
    EXPECT_GT(contactX - startX, 30) << "A ran to B";
    EXPECT_LT(b->HP(), hpBefore);
    // The entry became a breaking hit in A's own table only.
    EXPECT_EQ(a->GetHitData(HitDataIndexName::SUPER_ATK_PUSH)->hitType, HitType::Broken);
    EXPECT_EQ(b->GetHitData(HitDataIndexName::SUPER_ATK_PUSH)->hitType, bOwnEntry);
    // The damage object was started first and then given the controller's entries.
    EXPECT_EQ(Probe::log, (std::vector<std::string>{"start", "indices"}));
    // The super ends by its time, and its controller and kept object go with it.
    EXPECT_EQ(a->stateID(), StateID::IdleStateID);
    // The end time of 2 s is 90 frames, with 3 frames allowed either way for the steps at the
    // start and end of the state.
    EXPECT_NEAR(frames, 2.0f * 45, 3);
    Frame();
    EXPECT_FALSE(rush);
    EXPECT_EQ(eng::FindFirstActive<Probe>(), nullptr);
    EXPECT_TRUE(BodyOn(a));
}

TEST_F(Rush, TheProbeCarriesTheSupersEntries) {
    AuthorSuper("Controls/test_rush", kRushWithObject, 2.0f);
    a->ChangeState(a->superSkillState.get());
    Probe* probe = nullptr;
    // The loop stops in the first frame that shows the probe and nothing is stepped afterwards, so
    // the entries must be handed over in the same frame as the spawn.
    for (int i = 0; i < 120 && !probe; ++i) {
        Frame();
        probe = eng::FindFirstActive<Probe>();
    }
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->normal, HitDataIndexName::SUPER_ATK_PUSH);
    EXPECT_EQ(probe->hard, HitDataIndexName::SUPER_ATK_2);
    EXPECT_EQ(probe->owner.Get(), a);
}

TEST_F(Rush, AnUltimateRushThatRunsOffTheScreenGivesTheOwnerItsOwnLoseHit) {
    // A small view around A; B waits far beyond its right edge.
    eng::SceneObject* cam = fightertest::MakeTestCamera(20, 20, 0x203050, 0x101020);
    // Centred on A's x of -40, which puts B at 140 a full 180 units away and out of reach of the
    // ray for the whole visible run.
    cam->GetTransform().SetPosition({-40, 20, -10});
    b->GetTransform().SetPosition({140, 11, 0});
    for (int i = 0; i < 3; ++i) Frame();
    AuthorUltimate("Controls/test_long_rush", kLongRush);
    a->ChangeState(a->ultimateSkillState.get());
    const int hpBefore = a->HP();
    bool ran = false;
    // Neither timer can end the move inside this loop: the 5 s dash is 225 frames and the 8 s
    // ultimate 360, against 200 here. Leaving the state early therefore comes from the screen
    // edge.
    for (int i = 0; i < 200 && a->stateID() == StateID::UltimateSkillStateID; ++i) {
        Frame();
        // Latched with |=, since the stagger may move A again after the run. The mark at -30 is 10
        // units beyond the start.
        ran |= a->GetTransform().Position().x > -30;
    }
    EXPECT_TRUE(ran);
    // The lose hit is a standing stagger.
    EXPECT_EQ(a->stateID(), StateID::HitNormalStateID);
    EXPECT_EQ(a->hitNormalState->hitData.index, HitDataIndexName::ULTIMATE_MOVE_LOSE);
    EXPECT_LT(a->HP(), hpBefore);
    // The right edge is the camera's x plus half its width, asked from the camera itself. The 30
    // units of slack cover the overrun before A stops.
    const float edge = -40 + cam->Get<eng::Camera2D>()->HalfWidth();
    EXPECT_LT(a->GetTransform().Position().x, edge + 30) << "A stopped near the edge, not at the wall";
}

// Drives the controller by hand, with no super or ultimate state around it, so the clean-up seen
// here is the controller's own work.
TEST_F(Rush, DestroyingAControllerRemovesWhatItKeepsAndSwitchesTheBodyOn) {
    ASSERT_EQ(ControlStore::Add("Controls/test_rush", kRushWithObject), std::vector<std::string>{});
    auto tpl = eng::Assets::Load<eng::Template>("Controls/test_rush");
    ASSERT_TRUE(tpl);
    eng::SceneObject* obj = eng::Instantiate(tpl.Get());
    auto* rush = obj->Get<skills::RunAndHitSkillControl>();
    ASSERT_TRUE(rush);
    rush->StartSkill(a);
    EXPECT_FALSE(BodyOn(a));
    rush->SpawnProjectile(rush->DamageObject);
    // A copy, so the changed flag does not reach the controller's own record. Both spawns are then
    // alike except for who removes them.
    fighter::Projectile loose = rush->DamageObject;
    loose.isAutoDestroy = true;
    rush->SpawnProjectile(loose);
    ASSERT_EQ(rush->bulletList.size(), 1u) << "only the record that does not remove itself is kept";
    eng::Ref<eng::SceneObject> kept = rush->bulletList[0];
    Frame();
    eng::Destroy(obj);
    // The results of the destruction are read one frame later.
    Frame();
    EXPECT_FALSE(kept);
    EXPECT_TRUE(BodyOn(a));
}

TEST(ControlFiles, RefusedFilesNameTheFileAndTheMember) {
    struct Case {
        const char* what;
        const char* text;
        const char* expected;
    };
    // Only the first error is compared, so each text breaks one rule and is otherwise complete.
    // Leaving out DetectOffset or DashTime is itself the fault in some cases, because their
    // defaults are refused.
    const Case cases[] = {
        {"not JSON", "{", "not valid JSON"},
        {"no class", R"({"DashSpeed": 3})", "class: must name the controller"},
        {"unknown class", R"({"class": "FlyAwaySkill"})", "unknown controller \"FlyAwaySkill\""},
        {"unknown member", R"({"class": "RunAndHitSkillControl", "DashAnim": "x", "DetectOffset": 20, "DashTime": 1, "Speed": 3})",
         "Speed: unknown member"},
        {"member of a record", R"({"class": "RunAndHitSkillControl", "DashAnim": "x", "DetectOffset": 20, "DashTime": 1,
                                   "DamageObject": {"when": 1}})",
         "DamageObject.when: unknown member"},
        {"wrong kind", R"({"class": "RunAndHitSkillControl", "DashAnim": 4, "DetectOffset": 20, "DashTime": 1})",
         "DashAnim"},
        {"zero-length ray", R"({"class": "RunAndHitSkillControl", "DashAnim": "x", "DashTime": 1})", "DetectOffset"},
        {"unlimited run", R"({"class": "DashAndHitSkillControl", "DetectOffset": 20})", "DashTime"},
        {"no strike", R"({"class": "RunAndHitSkillControl", "DetectOffset": 20, "DashTime": 1})", "DashAnim: must be set"},
        {"no final blow",
         R"({"class": "RunAndTeleportSkillControl", "SkillAnim": "x", "DetectOffset": 20, "DashTime": 1})",
         "SkillAnimFinal: must be set"},
        {"negative time",
         R"({"class": "RunAndHitSkillControl", "DashAnim": "x", "DetectOffset": 20, "DashTime": 1,
             "AdditionNormalDamageObject": [{"timeCreate": -1}]})",
         "AdditionNormalDamageObject[0].timeCreate"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        EXPECT_FALSE(ControlStore::Parse("Controls/x.json", c.text, errors)) << c.what;
        // Stops the test before errors[0] is read from an empty list.
        ASSERT_FALSE(errors.empty()) << c.what;
        EXPECT_NE(errors[0].find("Controls/x.json"), std::string::npos) << c.what << ": " << errors[0];
        EXPECT_NE(errors[0].find(c.expected), std::string::npos) << c.what << ": " << errors[0];
    }
}

TEST(ControlFiles, EveryShippedControllerLoadsAndFitsTheRig) {
    testing_support::TestEngine te;
    te->Frame();
    framework::InstallRigCipher();
    // Templates are registered before the files are checked, since a control that names an
    // unregistered template counts as faulty.
    skills::RegisterSkillTemplates();
    fighter::FighterTemplates::Register();
    auto rig = eng::SkeletonData::FromAssets("Rigs/Humanoid");
    ASSERT_TRUE(rig);
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(testing_support::AssetsDir()) / "Controls")) {
        const std::string path = "Controls/" + entry.path().stem().string();
        EXPECT_EQ(ControlStore::CheckForOwner(path, rig.get(), "Rigs/Humanoid"), std::vector<std::string>{}) << path;
        ++count;
    }
    // An empty folder would pass the loop without checking anything.
    EXPECT_GT(count, 0);
    eng::SkeletonData::SetDecipher(nullptr);
    ControlStore::Clear();
}


TEST_F(Rush, DashAndHitEndsTheSuperItselfAndAMissStunsTheOwner) {
    AuthorSuper("Controls/test_dash", kDash, 4.0f);
    // In reach: the wind-up, the dash, the contact, one combo's own object, the end message.
    a->ChangeState(a->superSkillState.get());
    eng::Ref<skills::DashAndHitSkillControl> dash;
    bool struck = false, first = false;
    int frames = 0;
    for (; frames < 200 && a->stateID() == StateID::SuperSkillStateID; ++frames) {
        Frame();
        if (!dash) dash = dynamic_cast<skills::DashAndHitSkillControl*>(a->superSkillState->mSuperSkill.Get());
        // This is the seventh frame, about 0.16 s in: late enough for the controller spawned at
        // 0.05 s to exist, and still within its wind-up.
        if (frames == 6) {
            ASSERT_TRUE(dash);
            EXPECT_EQ(dash->currentStep, -1) << "the wind-up plays first";
        }
        // The combo is picked at random, so the choice is noted at the strike and decides whether
        // "start1" or "start2" is expected in the log.
        if (dash && dash->currentStep == 1 && !struck) {
            struck = true;
            first = dash->isCombo1;
        }
    }
    ASSERT_TRUE(struck);
    EXPECT_EQ(a->stateID(), StateID::IdleStateID);
    // The authored end time of 4 s would be 180 frames, so finishing in under 90 cannot be the
    // timer.
    EXPECT_LT(frames, 2 * 45) << "the end message ended the super long before its time";
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(Probe::log, (std::vector<std::string>{first ? "start1" : "start2", "indices"}));

    // Out of reach: the dash times out and the owner takes its own stun.
    Probe::log.clear();
    // B hangs high above the arena: the dash runs under it.
    b->physicHandler->IsAirMovement(true);
    b->GetTransform().SetPosition({60, 400, 0});
    for (int i = 0; i < 3; ++i) Frame();
    const int hpBefore = a->HP();
    a->ChangeState(a->superSkillState.get());
    // The 90 frames are 2 s, half the authored end time, so A can only leave the state here
    // through the missed dash, which times out after 0.4 s.
    for (int i = 0; i < 90 && a->stateID() == StateID::SuperSkillStateID; ++i) Frame();
    ASSERT_TRUE(control_hit_state(a));
    EXPECT_LT(a->HP(), hpBefore);
    EXPECT_EQ(a->hitNormalState->hitData.index, HitDataIndexName::DASH_ATK);
    EXPECT_TRUE(Probe::log.empty());
}

TEST(ControlFiles, ALevelNamingAMissingTemplateDoesNotLoad) {
    fightertest::Fight fight;
    // A controller that spawns a template nobody registered, and a level whose own super names one.
    ASSERT_EQ(ControlStore::Add("Controls/test_missing_object", R"({"class": "RunAndHitSkillControl",
        "DashAnim": "attack_basic/attack_basic_04", "DetectOffset": 20, "DashTime": 1,
        "DamageObject": {"prefab": "Skills/NoSuchBlast"}})"),
              std::vector<std::string>{});
    auto info = fighter::CharacterInfo::Load("ayla_0");
    ASSERT_TRUE(info);
    ASSERT_TRUE(fighter::CharacterInfo::ExtraChecks);
    // The untouched level must be free of faults, so that the single fault expected below belongs
    // to the edited field.
    EXPECT_EQ(fighter::CharacterInfo::ExtraChecks(*info), std::vector<std::string>{}) << "the shipped level passes";
    struct Case {
        const char* what;
        // Returns a reference into the loaded level, so that the loop can overwrite the field in
        // place and put it back.
        std::function<eng::SharedName&(fighter::CharacterInfo&)> field;
        const char* value;
        const char* expected;
    };
    const Case cases[] = {
        {"super", [](fighter::CharacterInfo& c) -> eng::SharedName& { return c.superMoveData.Projectiles[0].prefab; },
         "Skills/NoSuchRush", "superMoveData.Projectiles[0]: no template \"Skills/NoSuchRush\""},
        {"hit effect", [](fighter::CharacterInfo& c) -> eng::SharedName& { return c.hitDataList[0].hitFx; },
         "Effects/NoSuchSpark", "hitDataList[0].hitFx: no template \"Effects/NoSuchSpark\""},
        {"inside a controller",
         [](fighter::CharacterInfo& c) -> eng::SharedName& { return c.superMoveData.Projectiles[0].prefab; },
         "Controls/test_missing_object", "DamageObject.prefab: no template \"Skills/NoSuchBlast\""},
    };
    for (const Case& c : cases) {
        eng::SharedName& field = c.field(*info);
        const eng::SharedName was = field;
        field = c.value;
        const std::vector<std::string> faults = fighter::CharacterInfo::ExtraChecks(*info);
        // Restored before the assertions and before the next case. A bad name left in the super
        // would add a second fault to the hit effect case and break its count of one.
        field = was;
        ASSERT_EQ(faults.size(), 1u) << c.what;
        EXPECT_NE(faults[0].find(c.expected), std::string::npos) << c.what << ": " << faults[0];
    }
    ControlStore::Clear();
}
