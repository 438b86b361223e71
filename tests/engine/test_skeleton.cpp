/*
 * Runs a tiny rig through its whole life: parsing, packing, animation, skins and use as a
 * component in a headless engine. JSON or packed bytes become shared skeleton data, from which the
 * tests build an animation state and a skeleton. Update advances the tracks and sends notices,
 * Apply writes the pose into the skeleton, and UpdateWorldTransform must follow before world
 * positions reflect that pose. The decipher hook is shared by the tests, so the one that sets it
 * also clears it.
 */
#include "TestPaths.h"
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/NameHash.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Engine.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/GhostTrail.h"
#include "engine/skeleton/Rig.h"
#include "engine/skeleton/RigPack.h"
#include "rig_fixtures.h"

namespace fs = std::filesystem;
using namespace eng;

namespace {

// Parses a fresh copy on each call. EXPECT is used because ASSERT cannot leave a function that
// returns a value.
std::shared_ptr<SkeletonData> Tiny() {
    auto d = SkeletonData::FromJsonText(rigtest::TinyRigJson());
    EXPECT_TRUE(d);
    return d;
}

// Records the notices of a state as a compact text: event names, "C" for completions, "E" for ends.
struct Recorder {
    std::string log;
    // The handlers keep the recorder's address, so it must stay in place while the state can still
    // send notices. Connecting to the state rather than to one entry covers entries set later as
    // well.
    void Attach(AnimationState& s) {
        s.OnEvent.Connect([this](TrackEntry&, const AnimationEvent& e) { log += e.name + " "; });
        s.OnComplete.Connect([this](TrackEntry&) { log += "C "; });
        s.OnEnd.Connect([this](TrackEntry&) { log += "E "; });
    }
};

// Makes sure the decipher hook never leaks into other tests.
struct DecipherReset {
    // Being a destructor, this also runs when an ASSERT ends the test early.
    ~DecipherReset() { SkeletonData::SetDecipher({}); }
};

}  // namespace

TEST(NameHash, IsFnv1a) {
    EXPECT_EQ(NameHash(""), 2166136261u);
    EXPECT_EQ(NameHash("a"), 0xe40c292cu);
    EXPECT_EQ(NameHash("basic_anim/idle"), NameHash(std::string("basic_anim/idle")));
    // The hash must also work at compile time, with the same result as at run time.
    static_assert(NameHash("foobar") == 0xbf9cf968u);
}

// ---------------------------------------------------------------- notices over loops and time scales

struct NoticeCase {
    const char* name;
    bool loop;
    float stateScale, entryScale;
    // The steps used are exact in binary, so four steps of 0.125 add up to exactly 0.5 and the
    // boundary cases do not depend on rounding.
    float dt;
    int frames;
    // Each notice is followed by a space, including the last one, as the recorder writes it.
    const char* expected;
};

class NoticeTable : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(NoticeTable, EventsThenCompletion) {
    const NoticeCase& c = GetParam();
    auto data = Tiny();
    AnimationState state(data);
    Recorder rec;
    rec.Attach(state);
    state.timeScale = c.stateScale;
    TrackEntry* e = state.SetAnimation(0, "swing", c.loop);
    ASSERT_NE(e, nullptr);
    // The entry exists only after SetAnimation, so its scale is set here, still before the first
    // Update.
    e->timeScale = c.entryScale;
    for (int i = 0; i < c.frames; ++i) state.Update(c.dt);
    EXPECT_EQ(rec.log, c.expected);
}

// Time covered is dt x frames x both scales. "state_half" reaches 9 x 0.125 x 0.5 = 0.5625 s, just
// past the key at 0.5, while "scales_multiply" reaches 10 x 0.125 x 0.5 x 4 = 2.5 s, the same as
// "looping". "frozen" covers no time, so even the key at 0 stays silent.
INSTANTIATE_TEST_SUITE_P(
    Skeleton, NoticeTable,
    ::testing::Values(
        // Once, to the end and beyond: the key at the very end fires, completion once.
        NoticeCase{"once", false, 1, 1, 0.125f, 12, "s h e C "},
        // Stops before the key at 0.5: [previous, current) excludes the current time.
        NoticeCase{"halfway", false, 1, 1, 0.125f, 4, "s "},
        NoticeCase{"past_half", false, 1, 1, 0.125f, 5, "s h "},
        // Every loop repeats the events and completes; 2.5 s is into the third loop.
        NoticeCase{"looping", true, 1, 1, 0.125f, 20, "s h e C s h e C s "},
        // Entry and state time scales multiply the step.
        NoticeCase{"entry_x2", true, 1, 2, 0.125f, 10, "s h e C s h e C s "},
        NoticeCase{"state_half", false, 0.5f, 1, 0.125f, 9, "s h "},
        NoticeCase{"scales_multiply", true, 0.5f, 4, 0.125f, 10, "s h e C s h e C s "},
        NoticeCase{"frozen", true, 0, 1, 0.125f, 10, ""},
        // One long step crosses several loops and reports each.
        NoticeCase{"long_step", true, 1, 1, 3.0f, 1, "s h e C s h e C s h e C "}),
    [](const ::testing::TestParamInfo<NoticeCase>& i) { return std::string(i.param.name); });

TEST(AnimationState, UnknownNameIsNoOpAndReplacingEnds) {
    auto data = Tiny();
    AnimationState state(data);
    Recorder rec;
    rec.Attach(state);
    TrackEntry* swing = state.SetAnimation(0, "swing", true);
    // An unknown name, an unknown hash and a negative track each return null and leave the running
    // entry alone, without an end notice.
    EXPECT_EQ(state.SetAnimation(0, "missing", true), nullptr);
    EXPECT_EQ(state.SetAnimation(0, NameHash("missing"), true), nullptr);
    EXPECT_EQ(state.SetAnimation(-1, "swing", true), nullptr);
    EXPECT_EQ(state.GetCurrent(0), swing);
    EXPECT_EQ(rec.log, "");
    TrackEntry* jab = state.SetAnimation(0, NameHash("jab"), false);
    ASSERT_NE(jab, nullptr);
    EXPECT_EQ(jab->AnimationName(), "jab");
    // Replacing an entry ends it at once, without waiting for an Update.
    EXPECT_EQ(rec.log, "E ");
    // The empty animation holds the setup pose and never completes.
    TrackEntry* empty = state.SetEmptyAnimation(0, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->IsEmptyAnimation());
    EXPECT_EQ(empty->Duration(), 0);
    for (int i = 0; i < 5; ++i) state.Update(0.5f);
    // The second "E" is for "jab", replaced by the empty animation. The 2.5 s of updates add no
    // "C".
    EXPECT_EQ(rec.log, "E E ");
    state.ClearTracks();
    EXPECT_EQ(state.GetCurrent(0), nullptr);
    // Clearing the tracks sends an end notice for the empty animation as well.
    EXPECT_EQ(rec.log, "E E E ");
}

TEST(AnimationState, ReplacingFromWithinANoticeIsSafe) {
    auto data = Tiny();
    AnimationState state(data);
    std::string log;
    TrackEntry* swing = state.SetAnimation(0, "swing", true);
    // On the first completion switch to "jab"; the old entry must stop sending notices at once.
    swing->OnComplete.Connect([&](TrackEntry& e) {
        log += "C(" + e.AnimationName() + ") ";
        // This replaces the entry whose completion is being reported, so the state is changed in
        // the middle of its own Update. The handler for "jab" goes on the returned entry and hears
        // nothing from "swing".
        state.SetAnimation(0, "jab", false)->OnComplete.Connect([&](TrackEntry& j) { log += "C(" + j.AnimationName() + ") "; });
    });
    swing->OnEvent.Connect([&](TrackEntry&, const AnimationEvent& ev) { log += ev.name + " "; });
    swing->OnEnd.Connect([&](TrackEntry&) { log += "end "; });
    state.Update(3.0f);  // would be three loops of swing
    // The two remaining loops of the 3 s step are dropped, and "jab" does not complete within the
    // same call.
    EXPECT_EQ(log, "s h e C(swing) end ");
    state.Update(0.5f);
    EXPECT_EQ(log, "s h e C(swing) end C(jab) ");
}

TEST(AnimationState, EventValuesAndPose) {
    auto data = Tiny();
    AnimationState state(data);
    Skeleton sk(data);
    // The pointer is read after the handler has returned, so the test relies on the event
    // outliving its notice.
    const AnimationEvent* hit = nullptr;
    state.OnEvent.Connect([&](TrackEntry&, const AnimationEvent& e) {
        if (e.name == "h") hit = &e;
    });
    state.SetAnimation(0, "swing", false);
    // The arm turns 90 degrees per second, so 0.25 s gives the 22.5 checked below.
    state.Update(0.25f);
    state.Apply(sk);
    sk.UpdateWorldTransform();
    const Bone* arm = sk.FindBone("arm");
    EXPECT_NEAR(arm->rotation, 22.5f, 1e-4);  // linear
    EXPECT_NEAR(arm->y, 0.0f, 1e-6);          // stepped: holds the first key
    EXPECT_EQ(sk.FindSlot("arm")->attachment->name, "stick");
    // The track is now at 0.75 s, past the keys at 0.5: the event has fired, the stepped y has
    // jumped to 2 and the slot has changed to "fist".
    state.Update(0.5f);
    state.Apply(sk);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->intValue, 7);
    EXPECT_FLOAT_EQ(hit->floatValue, 0.25f);
    EXPECT_EQ(hit->stringValue, "punch");
    // The bone pointer fetched before the second Apply still shows the new pose, as poses are
    // written in place.
    EXPECT_NEAR(arm->y, 2.0f, 1e-6);
    EXPECT_EQ(sk.FindSlot("arm")->attachment->name, "fist");
    TrackEntry* e = state.GetCurrent(0);
    EXPECT_FLOAT_EQ(e->AnimationTime(), 0.75f);
}

TEST(Skeleton, SkinsAndAttachments) {
    auto data = Tiny();
    Skeleton sk(data);
    // The pointer is kept through the skin and attachment changes below, which alter this same
    // slot.
    Slot* slot = sk.FindSlot("arm");
    EXPECT_EQ(slot->attachment->kind, AttachmentKind::Capsule);
    EXPECT_FALSE(sk.SetSkin("missing"));
    ASSERT_TRUE(sk.SetSkin("red"));
    // Changing the skin swaps the attachment already shown, looked up by its name, without a call
    // to SetAttachment.
    EXPECT_EQ(slot->attachment->kind, AttachmentKind::Polygon);  // the skin's "stick"
    EXPECT_EQ(slot->color, Color(1, 0, 0, 1));
    EXPECT_TRUE(sk.SetAttachment("arm", "fist"));  // falls back to the default skin
    EXPECT_EQ(slot->attachment->kind, AttachmentKind::Ellipse);
    // An empty name clears the slot and counts as success, while an unknown attachment or slot
    // returns false.
    EXPECT_TRUE(sk.SetAttachment("arm", ""));
    EXPECT_EQ(slot->attachment, nullptr);
    EXPECT_FALSE(sk.SetAttachment("arm", "nothing"));
    EXPECT_FALSE(sk.SetAttachment("nope", "fist"));
    // The setup position can be read although the test has not called UpdateWorldTransform.
    EXPECT_EQ(sk.BoneWorldPosition("arm"), Vec2(1, 0));
}

TEST(Skeleton, ASkinsBoneSetupsAreItsProportionsUnderEveryAnimation) {
    auto data = Tiny();
    Skeleton sk(data);
    AnimationState st(data);
    ASSERT_NE(st.SetAnimation(0, "swing", false), nullptr);
    auto armAt = [&](float t) {
        // Setting the track time directly lets the test jump to any moment without running Update.
        // The track needs a current entry, which the ASSERT above makes sure of.
        st.GetCurrent(0)->trackTime = t;
        st.Apply(sk);
        sk.UpdateWorldTransform();
        return sk.BoneWorldPosition("arm");
    };
    EXPECT_EQ(armAt(0.5f), Vec2(1, 2));  // the animation's translation on the bone's own place
    ASSERT_TRUE(sk.SetSkin("long"));
    // The skin puts the bone at x 1.5 instead of 1; the animation then adds its (0, 2) to that.
    EXPECT_EQ(armAt(0.5f), Vec2(1.5f, 2));  // ... now on the skin's
    const Bone* arm = sk.FindBone("arm");
    EXPECT_FLOAT_EQ(arm->scaleX, 2);
    EXPECT_FLOAT_EQ(arm->scaleY, 1);  // a member the skin leaves out keeps the bone's value
    sk.SetBonesToSetupPose();
    sk.UpdateWorldTransform();
    // The setup pose is that of the active skin, so x stays at 1.5 while the animation's y of 2 is
    // gone.
    EXPECT_EQ(sk.BoneWorldPosition("arm"), Vec2(1.5f, 0));
    ASSERT_TRUE(sk.SetSkin("red"));  // a skin without bone setups gives the bones back their own
    EXPECT_EQ(armAt(0.5f), Vec2(1, 2));
}

// ---------------------------------------------------------------- loading

TEST(SkeletonData, JsonErrorsAreLoadErrors) {
    // Each text has one fault: broken syntax, a parent listed after its child, an unknown bone in
    // a slot or skin, text where a number belongs, a polygon with a single point, a curve value
    // that is not accepted, slots without bones, or a top level that is not an object.
    const char* bad[] = {
        "{not json",
        R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b"}]})",
        R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "x"}]})",
        R"({"bones": [{"name": "a", "x": "far"}]})",
        R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
            "attachments": {"s": {"p": {"type": "polygon", "points": [[0, 0]]}}}})",
        R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": [{"time": 0, "curve": "bezier"}]}}}}})",
        R"({"slots": [{"name": "s", "bone": "a"}]})",
        R"({"bones": [{"name": "a"}], "skins": [{"name": "k", "bones": {"b": {"x": 1}}}]})",
        R"([1, 2])",
    };
    for (const char* text : bad) {
        // A new capture for each text keeps an earlier error from satisfying the check for this
        // one.
        LogCapture cap;
        std::string why;
        EXPECT_EQ(SkeletonData::FromJsonText(text, &why), nullptr) << text;
        EXPECT_FALSE(why.empty()) << text;
        EXPECT_TRUE(cap.Contains(Log::Level::Error, "rig")) << text;
    }
}

TEST(SkeletonData, PackedRoundTrip) {
    std::string why;
    auto packed = RigPack::Pack(rigtest::TinyRigJson(), {}, &why);
    ASSERT_TRUE(packed) << why;
    // The size is checked first because the comparison below reads the first four bytes.
    ASSERT_GE(packed->size(), 8u);
    EXPECT_EQ(std::memcmp(packed->data(), "KRIG", 4), 0);
    auto loaded = SkeletonData::FromBinary(*packed, &why);
    ASSERT_TRUE(loaded) << why;
    // Writing the loaded rig out again must give identical bytes, so a packed value lost or
    // changed in loading shows up here.
    EXPECT_EQ(loaded->ToBinary(), *packed);
    auto original = Tiny();
    EXPECT_EQ(loaded->bones.size(), original->bones.size());
    EXPECT_TRUE(loaded->bones[1].follow);
    ASSERT_NE(loaded->FindAnimation("swing"), nullptr);
    EXPECT_EQ(loaded->FindAnimation(NameHash("swing"))->events[1].stringValue, "punch");
    EXPECT_EQ(loaded->FindSkin("red")->attachments[0].attachment.points.size(), 3u);
    // A skin refers to bones by index; 1 is "arm", the bone marked to be followed.
    const BoneSetup* longArm = loaded->FindSkin("long")->FindBone(1);
    ASSERT_NE(longArm, nullptr);
    EXPECT_FLOAT_EQ(longArm->x, 1.5f);
    EXPECT_FLOAT_EQ(longArm->scaleX, 2);

    // Asked for the bare binary, the tool writes the same bytes.
    fs::path tool = fs::path(testing_support::BinaryDir()) / "tools/rigpack/rigpack";
    // The checks above have already run at this point; skipping leaves out only the comparison
    // with the tool.
    if (!fs::exists(tool)) GTEST_SKIP() << "rigpack not built";
    std::string pattern = (fs::temp_directory_path() / "kiclash-rig-XXXXXX").string();
    // mkdtemp replaces the X's in the buffer it is given, so it needs a writable string, which
    // then holds the real folder name.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
    fs::path dir = pattern;
    Files::WriteAll(dir / "tiny.json", rigtest::TinyRigJson());
    std::string cmd = tool.string() + " --plain " + (dir / "tiny.json").string() + " " + (dir / "tiny.rig").string() + " > /dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::string out = Files::ReadAll(dir / "tiny.rig");
    EXPECT_EQ(SkeletonData::Bytes(out.begin(), out.end()), *packed);
    std::string badCmd = tool.string() + " " + (dir / "missing.json").string() + " " + (dir / "x.rig").string() + " 2> /dev/null";
    // A missing input must give a non-zero exit code, so that a script calling the tool notices.
    EXPECT_NE(std::system(badCmd.c_str()), 0);
    fs::remove_all(dir);
}

TEST(SkeletonData, CorruptedBinariesAreLoadErrors) {
    auto packed = *RigPack::Pack(rigtest::TinyRigJson());
    LogCapture cap;
    // Every truncation fails cleanly (the sanitizers watch for over-reads).
    for (size_t n = 0; n < packed.size(); ++n)
        EXPECT_EQ(SkeletonData::FromBinary(SkeletonData::Bytes(packed.begin(), packed.begin() + long(n))), nullptr) << n;
    auto bad = packed;
    bad[0] = 'X';
    std::string why;
    EXPECT_EQ(SkeletonData::FromBinary(bad, &why), nullptr);
    // The reason names the tag it expected, which tells a wrong file type from a wrong version.
    EXPECT_NE(why.find("KRIG"), std::string::npos);
    bad = packed;
    bad[4] = 9;  // version
    EXPECT_EQ(SkeletonData::FromBinary(bad, &why), nullptr);
    EXPECT_NE(why.find("version"), std::string::npos);
    bad = packed;
    // Bytes left over after the rig are an error too, so the data must end exactly where the rig
    // does.
    bad.push_back(0);
    EXPECT_EQ(SkeletonData::FromBinary(bad), nullptr);
    // Flipping any single byte never crashes; most such rigs are refused.
    for (size_t i = 8; i < packed.size(); ++i) {
        bad = packed;
        // Inverts all eight bits of one byte. The loop starts at 8 because the tag and the version
        // have their own checks above.
        bad[i] ^= 0xff;
        auto d = SkeletonData::FromBinary(bad);
        if (d) {
            // A changed byte may still give a legal value, so loading is allowed to succeed, but
            // the result must then pass validation.
            EXPECT_TRUE(d->Validate(nullptr));
        }
    }
    EXPECT_TRUE(cap.Contains(Log::Level::Error, "packed rig could not be loaded"));
}

TEST(SkeletonData, DecipherHook) {
    DecipherReset reset;
    auto packed = *RigPack::Pack(rigtest::TinyRigJson());
    // XOR with the same byte undoes itself, so this one function serves for both packing and
    // loading.
    auto xorWith = [](const SkeletonData::Bytes& in) {
        SkeletonData::Bytes out(in);
        for (auto& b : out) b ^= 0x5a;
        return out;
    };
    auto shipped = *RigPack::Pack(rigtest::TinyRigJson(), [&](const SkeletonData::Bytes& b) { return xorWith(b); });
    // Shows that the packer really applied the function; otherwise the load below would prove
    // nothing.
    EXPECT_NE(shipped, packed);

    SkeletonData::SetDecipher([&](const SkeletonData::Bytes& b) -> std::optional<SkeletonData::Bytes> { return xorWith(b); });
    EXPECT_TRUE(SkeletonData::FromBinary(shipped));

    // Started after the successful load, so the final count covers just the three failures below.
    LogCapture cap;
    std::string why;
    // An empty result means the hook gave up, which is reported with its own reason.
    SkeletonData::SetDecipher([](const SkeletonData::Bytes&) -> std::optional<SkeletonData::Bytes> { return std::nullopt; });
    EXPECT_EQ(SkeletonData::FromBinary(shipped, &why), nullptr);
    EXPECT_NE(why.find("deciphered"), std::string::npos);
    SkeletonData::SetDecipher([](const SkeletonData::Bytes&) -> std::optional<SkeletonData::Bytes> {
        // An exception from the hook must not escape FromBinary; it becomes a failed load like the
        // others.
        throw std::runtime_error("bad padding");
    });
    EXPECT_EQ(SkeletonData::FromBinary(shipped), nullptr);
    // A decipher that "succeeds" with garbage is a parse error.
    SkeletonData::SetDecipher([](const SkeletonData::Bytes&) -> std::optional<SkeletonData::Bytes> {
        return SkeletonData::Bytes{1, 2, 3};
    });
    EXPECT_EQ(SkeletonData::FromBinary(shipped), nullptr);
    // One error line for each failed load: no result, an exception and bytes that are not a rig.
    EXPECT_EQ(cap.Count(Log::Level::Error), 3u);
}

// ---------------------------------------------------------------- the component in an engine

class RigEngine : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kiclash-rig-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        mDir = pattern;
        EngineConfig cfg;
        cfg.headless = true;
        // Each frame advances by exactly 0.125 s whatever the real time, so the tests can count
        // frames instead of waiting.
        cfg.fixedDelta = 0.125;
        cfg.dataFolder = (mDir / "data").string();
        cfg.assetsFolder = (mDir / "assets").string();
        fs::create_directories(mDir / "assets/Rigs");
        Files::WriteAll(mDir / "assets/Rigs/tiny.json", rigtest::TinyRigJson());
        // Created last, when the assets folder and the rig file are already in place.
        mEngine = std::make_unique<Engine>(cfg);
    }
    void TearDown() override {
        // The engine goes first, so it is no longer running when its folders are deleted.
        mEngine.reset();
        fs::remove_all(mDir);
    }
    fs::path mDir;
    std::unique_ptr<Engine> mEngine;
};

TEST_F(RigEngine, AdvancesInOnFrameWithRigTimeScaleAndFollowsBones) {
    SceneObject* obj = SceneObject::Create("fighter");
    obj->GetTransform().SetPosition({10, 0, 0});
    Rig* rig = obj->Add<Rig>();
    // The path is relative to the assets folder and has no extension; here it finds tiny.json.
    ASSERT_TRUE(rig->Load("Rigs/tiny"));
    EXPECT_EQ(rig->AnimationDuration("swing"), 1.0f);
    // Unknown animations give -1, because 0 is a real duration, that of the empty animation.
    EXPECT_EQ(rig->AnimationDuration("nope"), -1.0f);
    // The bone marked "follow" got its child.
    Transform* follower = obj->GetTransform().Find("arm");
    ASSERT_NE(follower, nullptr);
    EXPECT_EQ(rig->FollowBone("arm"), &follower->Object());
    EXPECT_EQ(rig->FollowBone("nope"), nullptr);

    rig->timeScale = 2;
    std::vector<std::pair<std::string, uint64_t>> seen;
    TrackEntry* e = rig->SetAnimation(0, "swing", false);
    ASSERT_NE(e, nullptr);
    // Connected before the first frame, as the key at time 0 fires in the very first step.
    e->OnEvent.Connect([&](TrackEntry&, const AnimationEvent& ev) { seen.push_back({ev.name, Time::FrameCount()}); });
    // The rig starts and advances in its first frame: 0.125 s x 2 per frame.
    for (int i = 0; i < 3 && e->trackTime == 0; ++i) mEngine->Frame();
    uint64_t first = Time::FrameCount();
    EXPECT_FLOAT_EQ(e->trackTime, 0.25f);
    // Three frames of 0.25 s bring the track to 0.75 s.
    mEngine->Frames(2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], (std::pair<std::string, uint64_t>{"s", first}));
    // The second frame covers 0.25 up to but not including 0.5, so the key at 0.5 fires in the
    // third, which is first + 2.
    EXPECT_EQ(seen[1], (std::pair<std::string, uint64_t>{"h", first + 2}));
    // The arm is at 67.5 degrees after 0.75 s; its bone position stays at x 1, y 2 (translate key).
    EXPECT_NEAR(rig->GetSkeleton()->FindBone("arm")->rotation, 67.5f, 1e-3);
    Vec3 world = rig->BoneWorldPosition("arm");
    // Unlike the skeleton's own positions, the rig's include the object's place: 10 + 1 = 11. The
    // follower child must agree.
    EXPECT_NEAR(world.x, 11, 1e-4);
    EXPECT_NEAR(world.y, 2, 1e-4);
    EXPECT_NEAR(follower->Position().x, 11, 1e-4);
    EXPECT_NEAR(follower->Position().y, 2, 1e-4);
}

TEST_F(RigEngine, GhostTrailKeepsAtMostMaximumAndFades) {
    SceneObject* obj = SceneObject::Create("fighter");
    Rig* rig = obj->Add<Rig>();
    ASSERT_TRUE(rig->Load("Rigs/tiny"));
    GhostTrail* trail = obj->Add<GhostTrail>();
    // The interval equals one frame, so a ghost is due on each frame.
    trail->spawnInterval = 0.125f;
    trail->maximumGhosts = 3;
    trail->fadeSpeed = 1;
    trail->color = Color(0.2f, 0.6f, 1, 0.8f);
    mEngine->Frames(4);
    EXPECT_EQ(trail->LiveCount(), 0);  // not enabled
    trail->ghostingEnabled = true;
    mEngine->Frames(6);
    // Six frames would give six ghosts; the maximum holds them at three.
    EXPECT_EQ(trail->LiveCount(), 3);
    // The starting values are the opposite ends of the alpha range, so the first ghost replaces
    // both.
    float newest = 0, oldest = 1;
    for (auto& g : trail->Ghosts()) {
        newest = std::max(newest, g.alpha);
        oldest = std::min(oldest, g.alpha);
    }
    EXPECT_NEAR(newest, 0.8f, 1e-5);  // taken this frame
    EXPECT_LT(oldest, newest);
    EXPECT_EQ(trail->Ghosts()[0].attachments.size(), 1u);
    // Switching off stops new ghosts, while those already there go on fading.
    trail->ghostingEnabled = false;
    mEngine->Frames(40);  // 5 s at fade speed 1: 0.8 * e^-5 is below the visible limit
    EXPECT_EQ(trail->LiveCount(), 0);
}

TEST_F(RigEngine, ARigThatFailsToLoadIsReportedOnceAndNotReadAgain) {
    Files::WriteAll(mDir / "assets/Rigs/broken.json", "{ \"bones\": [");
    Files::WriteAll(mDir / "assets/Rigs/garbled.rig", "not a packed rig at all");
    // Three ways to fail: JSON that breaks off, a packed file with the wrong content, and no file
    // at all.
    for (const char* path : {"Rigs/broken", "Rigs/garbled", "Rigs/missing"}) {
        SCOPED_TRACE(path);
        LogCapture cap;
        EXPECT_EQ(SkeletonData::FromAssets(path), nullptr);
        // The first attempt may log more than one line, so its count is kept and compared instead
        // of a fixed number.
        const size_t first = cap.Count(Log::Level::Error);
        EXPECT_GE(first, 1u);
        // Asked again every frame (as a portrait on screen would): no further reads, no further lines.
        for (int frame = 0; frame < 100; ++frame) EXPECT_EQ(SkeletonData::FromAssets(path), nullptr);
        EXPECT_EQ(cap.Count(Log::Level::Error), first);
    }
    // Failures are remembered by path, so a good rig still loads after them.
    EXPECT_TRUE(SkeletonData::FromAssets("Rigs/tiny"));
}
