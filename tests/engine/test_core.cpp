// The engine's object model, frame order, destruction, routines, scenes and templates.
#include <gtest/gtest.h>
#include <malloc.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "../TestEngine.h"
#include "engine/core/App.h"
#include "engine/core/Assets.h"
#include "engine/core/JsonAsset.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Signal.h"
#include "engine/core/SmallBlocks.h"
#include "engine/core/Time.h"

using namespace eng;
using testing_support::TestEngine;

namespace {

std::vector<std::string>* gLog = nullptr;

void Record(const std::string& s) {
    if (gLog) gLog->push_back(s);
}

// Records every hook with the frame number.
class Recorder : public Component {
public:
    explicit Recorder(std::string tag) : mTag(std::move(tag)) {}
    std::string At(const char* what) const { return std::to_string(Time::FrameCount()) + ":" + mTag + "." + what; }
    void OnAwake() override { Record(At("awake")); }
    void OnEnable() override { Record(At("enable")); }
    void OnStart() override { Record(At("start")); }
    void OnFixedStep() override { Record(At("fixed")); }
    void OnFrame() override {
        Record(At("frame"));
        if (onFrame) onFrame();
    }
    void OnLateFrame() override { Record(At("late")); }
    void OnDisable() override { Record(At("disable")); }
    void OnDestroyed() override { Record(At("destroyed")); }
    std::function<void()> onFrame;

private:
    std::string mTag;
};

struct LogScope {
    std::vector<std::string> entries;
    LogScope() { gLog = &entries; }
    ~LogScope() { gLog = nullptr; }
};

}  // namespace

TEST(FrameOrder, ThreeFramesWithCreationAndEnablingInDifferentPhases) {
    // A frame delta of 0.03 with a fixed step of 0.02: physics runs 1, 2, 1 times in frames 1..3.
    TestEngine te(0.03);
    LogScope log;
    auto* a = SceneObject::Create("a")->Add<Recorder>("A");
    Recorder* disabled = SceneObject::Create("b")->Add<Recorder>("B");
    disabled->SetEnabled(false);
    Recorder* late = nullptr;
    a->onFrame = [&] {
        if (Time::FrameCount() == 1) {
            late = SceneObject::Create("c")->Add<Recorder>("C");  // created during OnFrame
            disabled->SetEnabled(true);                           // enabled during OnFrame
        }
    };
    te->Frames(3);
    std::vector<std::string> expected = {
        "0:A.awake", "0:A.enable", "0:B.awake", "0:B.enable", "0:B.disable",
        // frame 1
        "1:A.start", "1:A.fixed", "1:A.frame", "1:C.awake", "1:C.enable", "1:B.enable", "1:A.late",
        // frame 2: B and C start now (in the order they were queued); physics steps twice
        "2:B.start", "2:C.start", "2:A.fixed", "2:B.fixed", "2:C.fixed", "2:A.fixed", "2:B.fixed", "2:C.fixed",
        "2:A.frame", "2:B.frame", "2:C.frame", "2:A.late", "2:B.late", "2:C.late",
        // frame 3
        "3:A.fixed", "3:B.fixed", "3:C.fixed", "3:A.frame", "3:B.frame", "3:C.frame", "3:A.late", "3:B.late",
        "3:C.late"};
    EXPECT_EQ(log.entries, expected);
    ASSERT_NE(late, nullptr);
}

namespace {
// Frame hooks of one's own, inherited, or none at all (a class that only starts).
class OwnFrame : public Component {
public:
    explicit OwnFrame(std::string tag) : mTag(std::move(tag)) {}
    void OnFrame() override { Record(mTag + ".frame"); }
    void OnLateFrame() override {
        Component::OnLateFrame();  // the empty default, called from an override of its own
        Record(mTag + ".late");
    }

private:
    std::string mTag;
};
class InheritsFrame : public OwnFrame {
public:
    using OwnFrame::OwnFrame;
};
class StartOnly : public Component {
public:
    void OnStart() override { Record("S.start"); }
};
}  // namespace

// The frame phases skip components without a hook of their own; everyone else runs in order.
TEST(FrameOrder, HooksRunForOwnAndInheritedOverridesInOrder) {
    TestEngine te;
    LogScope log;
    SceneObject* o = SceneObject::Create("o");
    o->Add<StartOnly>();
    o->Add<OwnFrame>("A");
    o->CreateChild("c")->Add<InheritsFrame>("B");
    o->Add<StartOnly>();
    o->Add<OwnFrame>("C");
    te->Frame();
    log.entries.clear();
    te->Frame();
    EXPECT_EQ(log.entries, (std::vector<std::string>{"A.frame", "B.frame", "C.frame", "A.late", "B.late", "C.late"}));
}

TEST(FrameOrder, FixedDeltaInsideFixedStepAndTimeScale) {
    TestEngine te(0.05);
    struct Probe : Component {
        std::vector<float> fixedDeltas;
        float frameDelta = -1;
        void OnFixedStep() override { fixedDeltas.push_back(Time::Delta()); }
        void OnFrame() override { frameDelta = Time::Delta(); }
    };
    auto* p = SceneObject::Create("p")->Add<Probe>();
    Time::SetScale(0.5f);
    te->Frames(2);  // 2 x 0.025 scaled = 0.05: two steps in all
    EXPECT_FLOAT_EQ(p->frameDelta, 0.025f);
    ASSERT_EQ(p->fixedDeltas.size(), 2u);
    EXPECT_FLOAT_EQ(p->fixedDeltas[0], 0.02f);
    Time::SetScale(0);
    te->Frames(3);
    EXPECT_EQ(p->fixedDeltas.size(), 2u);  // no physics while paused
    EXPECT_FLOAT_EQ(p->frameDelta, 0.0f);
}

TEST(Destroy, DeferredToTheFlushAndRefsEmptyAfterwards) {
    TestEngine te;
    LogScope log;
    SceneObject* root = SceneObject::Create("root");
    root->Add<Recorder>("R");
    SceneObject* child = root->CreateChild("child");
    child->Add<Recorder>("K");
    Ref<SceneObject> rootRef(root), childRef(child);
    Ref<Recorder> comp(child->Get<Recorder>());
    te->Frame();
    log.entries.clear();
    Destroy(root);
    Destroy(root);  // idempotent
    EXPECT_TRUE(rootRef);  // still there until the end of the frame
    EXPECT_TRUE(comp);
    te->Frame();
    EXPECT_FALSE(rootRef);
    EXPECT_FALSE(childRef);
    EXPECT_TRUE(comp == nullptr);
    // Disable hooks of the whole tree run before any destroy hook.
    std::vector<std::string> hooks;
    for (auto& e : log.entries)
        if (e.find("disable") != std::string::npos || e.find("destroyed") != std::string::npos) hooks.push_back(e);
    EXPECT_EQ(hooks, (std::vector<std::string>{"2:R.disable", "2:K.disable", "2:R.destroyed", "2:K.destroyed"}));
    EXPECT_EQ(te.rt().Objects().LiveObjectCount(), 0u);
}

// Effects are built where destroyed ones were (their memory is recycled): whatever still names the
// old object sees it gone, and the new one is a new object, whether or not it got the same memory.
TEST(Destroy, AnObjectBuiltInTheMemoryOfADestroyedOneIsANewObject) {
    TestEngine te;
    LogScope log;
    SceneObject* old = SceneObject::Create("spark");
    old->CreateChild("glow")->Add<Recorder>("G");
    Ref<SceneObject> oldRef(old);
    Ref<Recorder> oldComp(old->GetTransform().Child(0)->Object().Get<Recorder>());
    const uint64_t oldId = old->Id();
    te->Frame();
    Destroy(old);
    te->Frame();
    ASSERT_FALSE(oldRef);
    SceneObject* fresh = SceneObject::Create("spark");
    auto* comp = fresh->CreateChild("glow")->Add<Recorder>("N");
    Ref<SceneObject> freshRef(fresh);
    Ref<Recorder> freshComp(comp);
    EXPECT_FALSE(oldRef);
    EXPECT_FALSE(oldComp);
    EXPECT_TRUE(freshRef && freshComp);
    EXPECT_FALSE(oldRef == freshRef);
    EXPECT_GT(fresh->Id(), oldId);
    // A Ref copied from the stale one stays empty too.
    Ref<Component> copied(oldComp);
    EXPECT_FALSE(copied);
    log.entries.clear();
    te->Frame();
    // Only the new component's hooks run.
    bool started = false;
    for (const std::string& e : log.entries) {
        EXPECT_EQ(e.find(":G."), std::string::npos) << e;
        started = started || e.find(":N.start") != std::string::npos;
    }
    EXPECT_TRUE(started);
}

// A recycled block always holds the largest request of its size class, small or large.
TEST(SmallBlocks, ARecycledBlockFitsEveryRequestOfItsClass) {
    using namespace eng::detail;
    for (std::size_t bytes : {1u, 64u, 65u, 1000u, 1024u, 1025u, 2048u, 3000u, 48000u, 65536u, 70000u}) {
        void* a = AllocateSmallBlock(bytes);
        ASSERT_NE(a, nullptr);
        EXPECT_GE(malloc_usable_size(a), bytes) << bytes;
        std::memset(a, 0xab, bytes);
        FreeSmallBlock(a, bytes);
        // The largest request of the same class (the next power of two above 1 KiB) gets a block
        // that holds it, be it the one just freed or a new one.
        std::size_t top = bytes <= 1024 ? (bytes + 63) / 64 * 64 : std::bit_ceil(bytes);
        void* b = AllocateSmallBlock(top);
        EXPECT_GE(malloc_usable_size(b), top) << bytes;
        FreeSmallBlock(b, top);
    }
    // Vectors on the blocks keep their contents through growth.
    PooledVector<int> v;
    for (int i = 0; i < 20000; ++i) v.push_back(i);
    EXPECT_EQ(v[19999], 19999);
    EXPECT_EQ(v[1234], 1234);
}

TEST(Destroy, ComponentAloneAndTimedDestroysEarliestWins) {
    TestEngine te(0.1);
    SceneObject* o = SceneObject::Create("o");
    Ref<Recorder> r(o->Add<Recorder>("R"));
    Destroy(r.Get());
    te->Frame();
    EXPECT_FALSE(r);
    EXPECT_EQ(o->Get<Recorder>(), nullptr);
    Ref<SceneObject> ref(o);
    DestroyAfter(o, 1.0f);
    DestroyAfter(o, 0.25f);  // earlier: wins
    DestroyAfter(o, 5.0f);
    te->Frames(2);
    EXPECT_TRUE(ref);
    te->Frame();  // 0.3 s have passed
    EXPECT_FALSE(ref);
}

// ---------------------------------------------------------------- routines

namespace {
enum class W { NextFrame, Seconds, RealSeconds, Until, EndOfFrame };

class Waiter : public Component {
public:
    W kind = W::NextFrame;
    double amount = 0;
    bool flag = false;
    int started = 0;
    uint64_t resumedFrame = 0;
    bool resumed = false;
    Routine Run() {
        started = int(Time::FrameCount());
        switch (kind) {
            case W::NextFrame: co_await NextFrame{}; break;
            case W::Seconds: co_await WaitSeconds{amount}; break;
            case W::RealSeconds: co_await WaitRealSeconds{amount}; break;
            case W::Until: co_await WaitUntil{[this] { return flag; }}; break;
            case W::EndOfFrame: co_await EndOfFrame{}; break;
        }
        resumed = true;
        resumedFrame = Time::FrameCount();
    }
    Routine Throws() {
        throw std::runtime_error("boom");
        co_return;
    }
    Routine Forever() {
        while (true) {
            ++ticks;
            co_await NextFrame{};
        }
    }
    Routine Child() {
        co_await WaitSeconds{0.2};
        childDone = Time::FrameCount();
    }
    Routine Parent() {
        co_await Child();
        parentDone = Time::FrameCount();
    }
    int ticks = 0;
    uint64_t childDone = 0, parentDone = 0;
};
}  // namespace

struct WaitCase {
    const char* name;
    W kind;
    double amount;
    float timeScale;
    bool flagAtStart;
    uint64_t expectedFrame;  // 0: still waiting after 10 frames
};

TEST(Routines, WaitTable) {
    // Started before frame 1 at 0.1 s a frame.
    const WaitCase cases[] = {
        {"next frame", W::NextFrame, 0, 1, false, 1},
        {"zero seconds still costs a frame", W::Seconds, 0, 1, false, 1},
        {"0.3 s", W::Seconds, 0.3, 1, false, 3},
        {"0.3 s at half speed", W::Seconds, 0.3, 0.5f, false, 6},
        {"scaled wait holds at scale 0", W::Seconds, 0.1, 0, false, 0},
        {"real seconds ignore scale 0", W::RealSeconds, 0.2, 0, false, 2},
        {"until already true: no suspension", W::Until, 0, 1, true, 0 /*resumes at once*/},
        {"until never true", W::Until, 0, 1, false, 0},
        {"end of frame runs in the same frame", W::EndOfFrame, 0, 1, false, 0 /*frame 0*/},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestEngine te(0.1);
        auto* w = SceneObject::Create("w")->Add<Waiter>();
        w->kind = c.kind;
        w->amount = c.amount;
        w->flag = c.flagAtStart;
        Time::SetScale(c.timeScale);
        w->StartRoutine(w->Run());
        if (c.kind == W::Until && c.flagAtStart) {
            EXPECT_TRUE(w->resumed);
            EXPECT_EQ(w->resumedFrame, 0u);
            continue;
        }
        if (c.kind == W::EndOfFrame) {
            EXPECT_FALSE(w->resumed);
            te->Frame();
            EXPECT_TRUE(w->resumed);
            EXPECT_EQ(w->resumedFrame, 1u);
            continue;
        }
        for (int i = 0; i < 10 && !w->resumed; ++i) te->Frame();
        if (c.expectedFrame == 0) EXPECT_FALSE(w->resumed);
        else EXPECT_EQ(w->resumedFrame, c.expectedFrame);
    }
}

TEST(Routines, UntilResumesTheFrameAfterTheConditionTurns) {
    TestEngine te;
    auto* w = SceneObject::Create("w")->Add<Waiter>();
    w->kind = W::Until;
    w->StartRoutine(w->Run());
    te->Frames(3);
    EXPECT_FALSE(w->resumed);
    w->flag = true;
    te->Frame();
    EXPECT_EQ(w->resumedFrame, 4u);
}

TEST(Routines, StopOnDeactivateNotOnDisableAndRefusedWhenInactive) {
    TestEngine te;
    auto* w = SceneObject::Create("w")->Add<Waiter>();
    auto h = w->StartRoutine(w->Forever());
    EXPECT_EQ(w->ticks, 1);
    w->SetEnabled(false);
    te->Frames(2);
    EXPECT_EQ(w->ticks, 3);  // disabling the component alone keeps its routines
    w->Owner().SetActive(false);
    EXPECT_FALSE(h.IsRunning());
    w->Owner().SetActive(true);
    te->Frames(2);
    EXPECT_EQ(w->ticks, 3);
    w->Owner().SetActive(false);
    LogCapture capture;
    auto refused = w->StartRoutine(w->Forever());
    EXPECT_FALSE(refused.IsRunning());
    EXPECT_EQ(w->ticks, 3);
    EXPECT_TRUE(capture.Contains("inactive"));
}

TEST(Routines, ExceptionInFirstStepEndsOnlyThatRoutine) {
    TestEngine te;
    auto* w = SceneObject::Create("w")->Add<Waiter>();
    LogCapture capture;
    auto bad = w->StartRoutine(w->Throws());
    auto good = w->StartRoutine(w->Forever());
    EXPECT_FALSE(bad.IsRunning());
    EXPECT_TRUE(capture.Contains("boom"));
    EXPECT_GE(capture.Count(Log::Level::Error), 1u);
    te->Frames(2);
    EXPECT_EQ(w->ticks, 3);
    w->StopRoutine(good);
    te->Frames(2);
    EXPECT_EQ(w->ticks, 3);
}

TEST(Routines, AwaitingAChildAndDestroyingTheOwner) {
    TestEngine te(0.1);
    auto* w = SceneObject::Create("w")->Add<Waiter>();
    w->StartRoutine(w->Parent());
    te->Frames(3);
    EXPECT_EQ(w->childDone, 2u);
    EXPECT_EQ(w->parentDone, 2u);  // resumes in the same pass as its child finishes
    auto h = w->StartRoutine(w->Forever());
    Destroy(&w->Owner());
    te->Frame();
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(te.rt().Routines().WaitingCount(), 0u);
}

TEST(Routines, ResumeInSuspensionOrder) {
    TestEngine te;
    LogScope log;
    struct Orderer : Component {
        Routine Tick(std::string name) {
            co_await NextFrame{};
            Record(name);
        }
    };
    auto* o = SceneObject::Create("o")->Add<Orderer>();
    o->StartRoutine(o->Tick("first"));
    o->StartRoutine(o->Tick("second"));
    o->StartRoutine(o->Tick("third"));
    te->Frame();
    EXPECT_EQ(log.entries, (std::vector<std::string>{"first", "second", "third"}));
}

// ---------------------------------------------------------------- scenes and templates

TEST(Scenes, LoadCompletesNextFrameUnloadDestroysAndKeepAcrossScenesSurvives) {
    TestEngine te;
    Scenes::Register(0, "Boot", [](Scene&) { SceneObject::Create("manager"); });
    Scenes::Register(1, "Battle", [](Scene&) { SceneObject::Create("arena"); });
    auto op = Scenes::Load(0);
    EXPECT_FALSE(op->IsDone());
    te->Frame();
    ASSERT_TRUE(op->IsDone());
    Scene* boot = Scenes::Get(0);
    ASSERT_NE(boot, nullptr);
    ASSERT_EQ(boot->Roots().size(), 1u);
    SceneObject* kept = SceneObject::Create("kept");
    EXPECT_EQ(kept->GetScene(), boot);  // new roots go to the active scene
    Scenes::KeepAcrossScenes(kept);
    Ref<SceneObject> keptRef(kept);

    auto battle = Scenes::Load(1, true);
    te->Frame();
    ASSERT_TRUE(battle->IsDone());
    EXPECT_EQ(Scenes::Loaded().size(), 2u);
    EXPECT_EQ(Scenes::Active(), boot);  // an additive load leaves the active scene
    Ref<SceneObject> arena(Scenes::Get(1)->Roots().front());
    Scenes::Unload(1);
    te->Frame();
    EXPECT_FALSE(arena);
    EXPECT_FALSE(Scenes::IsLoaded(1));

    Ref<SceneObject> manager(boot->Roots().front());
    Scenes::Load(1);  // single load: everything but the kept object goes
    te->Frame();
    EXPECT_FALSE(manager);
    EXPECT_TRUE(keptRef);
    EXPECT_TRUE(Scenes::IsLoaded(1));
    EXPECT_FALSE(Scenes::IsLoaded(0));
}

TEST(Templates, InactiveTemplateGivesAnInactiveCopyThatWakesOnActivation) {
    TestEngine te;
    LogScope log;
    Assets::RegisterTemplate("Test/Thing", [](SceneObject& root) {
        root.Add<Recorder>("root");
        root.CreateChild("BODY")->Add<Recorder>("body");
    }, /*active=*/false);
    auto tpl = Assets::Load<Template>("Test/Thing");
    ASSERT_TRUE(tpl);
    EXPECT_FALSE(Assets::Load<JsonAsset>("Test/Thing"));  // another type gives nothing
    EXPECT_FALSE(Assets::Load<Template>("Test/Missing"));
    SceneObject* copy = Instantiate(tpl.Get(), Vec3{3, 4, 0}, Quat::Identity());
    EXPECT_EQ(copy->Name(), "Thing");
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(copy->GetTransform().Position(), (Vec3{3, 4, 0}));
    EXPECT_EQ(copy->GetTransform().Find("BODY")->Object().Name(), "BODY");
    copy->SetActive(true);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"0:root.awake", "0:root.enable", "0:body.awake", "0:body.enable"}));
}

TEST(Templates, AMissingAssetIsFoundOnceAddedOrOnceALoaderCanMakeIt) {
    TestEngine te;
    // A miss is remembered (the disk is not searched again), but never hides a later addition.
    EXPECT_FALSE(Assets::LoadAny("Test/Later"));
    EXPECT_FALSE(Assets::LoadAny("Test/Later"));
    Assets::RegisterTemplate("Test/Later", [](SceneObject&) {});
    EXPECT_TRUE(Assets::Load<Template>("Test/Later"));

    EXPECT_FALSE(Assets::LoadAny("Made/One"));
    int calls = 0;
    Assets::RegisterLoader("Made/", [&calls](std::string_view) {
        ++calls;
        auto a = std::make_unique<JsonAsset>();
        a->data = Json::object();
        return a;
    });
    EXPECT_TRUE(Assets::Load<JsonAsset>("Made/One"));
    EXPECT_TRUE(Assets::Load<JsonAsset>("Made/One"));
    EXPECT_EQ(calls, 1);
}

TEST(Objects, LookupsAndTransforms) {
    TestEngine te;
    SceneObject* root = SceneObject::Create("root");
    SceneObject* a = root->CreateChild("a");
    SceneObject* b = a->CreateChild("b");
    b->SetTag("Target");
    b->Add<Recorder>("b");
    a->SetActive(false);
    EXPECT_EQ(root->GetInChildren<Recorder>(), nullptr);
    EXPECT_NE(root->GetInChildren<Recorder>(true), nullptr);
    EXPECT_EQ(FindWithTag("Target"), nullptr);
    a->SetActive(true);
    EXPECT_EQ(FindWithTag("Target"), b);
    EXPECT_EQ(FindFirstActive<Recorder>(), b->Get<Recorder>());
    EXPECT_EQ(b->GetInParent<Recorder>(), b->Get<Recorder>());

    // A mirrored parent: a child at local x = 2 sits at world x = -2.
    Transform& rt = root->GetTransform();
    rt.SetPosition({10, 0, 0});
    rt.SetLocalScale({-1, 1, 1});
    a->GetTransform().SetLocalPosition({2, 1, 0});
    EXPECT_NEAR(a->GetTransform().Position().x, 8, 1e-5);
    EXPECT_NEAR(rt.InverseTransformPoint({8, 1, 0}).x, 2, 1e-5);
    // Reparenting keeps the world position.
    b->GetTransform().SetParent(nullptr, true);
    EXPECT_NEAR(b->GetTransform().Position().x, 8, 1e-5);
    // SetRight: exactly (-1, 0, 0) is half a turn about z.
    Transform& bt = b->GetTransform();
    bt.SetRight({-1, 0, 0});
    EXPECT_NEAR(std::fabs(bt.EulerZ()), 180, 1e-3);
    EXPECT_NEAR(bt.Right().x, -1, 1e-5);
    bt.SetRight({0, 1, 0});
    EXPECT_NEAR(bt.EulerZ(), 90, 1e-3);
}

TEST(Signals, SnapshotEmitAndDisconnect) {
    Signal<int> s;
    std::vector<int> got;
    Connection second = 0;
    s.Connect([&](int v) {
        got.push_back(v);
        s.Disconnect(second);  // a handler removed during the emit is not called any more
        s.Connect([&](int w) { got.push_back(w * 100); });  // one added during it waits for the next
    });
    second = s.Connect([&](int v) { got.push_back(v * 10); });
    s.Emit(1);
    EXPECT_EQ(got, (std::vector<int>{1}));
    got.clear();
    s.Emit(2);
    EXPECT_EQ(got, (std::vector<int>{2, 200}));
    EXPECT_FALSE(s.Empty());
}

TEST(Layers, BuiltInsAndGameLayers) {
    TestEngine te;
    EXPECT_EQ(Layers::NameToLayer("Ignore Raycast"), 2);
    int map = Layers::Register("MAP");
    EXPECT_GE(map, 8);
    EXPECT_EQ(Layers::Register("MAP"), map);
    EXPECT_EQ(Layers::Mask({"MAP", "Nope"}), 1 << map);
}
