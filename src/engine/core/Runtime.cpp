#include "engine/core/Runtime.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <filesystem>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"

namespace eng {

Runtime* Runtime::sCurrent = nullptr;

namespace {
uint64_t gObjectSerial = 0;
}

Object::Object() : mId(++gObjectSerial), mLife(std::make_shared<LifeToken>()) {}
Object::~Object() { mLife->alive = false; }

Runtime& Runtime::Current() {
    assert(sCurrent && "no engine is running");
    return *sCurrent;
}

Runtime::Runtime(const RuntimeConfig& cfg) {
    sCurrent = this;
    MainThread::MarkCurrentAsMain();
    time.fixedStep = float(cfg.fixedStep);
    app.headless = cfg.headless;
    app.version = cfg.version;
    app.dataFolder = cfg.dataFolder;
    app.width = cfg.screenWidth;
    app.height = cfg.screenHeight;
    app.dpi = cfg.dpi;
    app.internet = cfg.internetReachable;
    mAssetsFolder = cfg.assetsFolder;
    rng.Seed(cfg.seed);
    clock = cfg.clock ? cfg.clock : std::make_shared<SystemClock>();
    if (!app.dataFolder.empty()) {
        try {
            Files::CreateDirectories(app.dataFolder);
        } catch (const std::exception& e) {
            Log::Error("cannot create the data folder: {}", e.what());
        }
    }
    device.Init(app.dataFolder, cfg.deviceId);
    if (!app.dataFolder.empty()) settings.Open(app.dataFolder + "/settings.json");
    mDefaultScene = std::make_unique<Scene>(-1, "Untitled");
    mDefaultScene->mLoaded = true;
    mKeepScene = std::make_unique<Scene>(-2, "KeepAcrossScenes");
    mKeepScene->mLoaded = true;
    mActiveScene = mDefaultScene.get();
}

Runtime::~Runtime() {
    DestroyEverything();
    mAssets.clear();
    mMissingAssets.clear();
    mSlots.clear();
    if (sCurrent == this) sCurrent = nullptr;
}

// ---------------------------------------------------------------- objects

SceneObject* Runtime::NewObject(std::string name, Transform* parent, const SceneObject::TransformFactory* make) {
    auto obj = std::unique_ptr<SceneObject>(new SceneObject());
    SceneObject* raw = obj.get();
    raw->mName = std::move(name);
    raw->mTransform = make ? (*make)(raw) : std::make_unique<Transform>(raw);
    mObjects.push_back(std::move(obj));
    if (parent) {
        raw->mScene = parent->Object().mScene;
        raw->mTransform->mParent = parent;
        parent->mChildren.push_back(raw->mTransform.get());
    } else {
        raw->mScene = TargetScene();
        RootAdded(raw);
    }
    RefreshActive(*raw);
    return raw;
}

Scene* Runtime::TargetScene() { return mPopulating ? mPopulating : mActiveScene; }

void Runtime::RootAdded(SceneObject* obj) {
    if (!obj->mScene) obj->mScene = TargetScene();
    auto& roots = obj->mScene->mRoots;
    if (std::find(roots.begin(), roots.end(), obj) == roots.end()) roots.push_back(obj);
}

void Runtime::RootRemoved(SceneObject* obj) {
    if (!obj->mScene) return;
    auto& roots = obj->mScene->mRoots;
    roots.erase(std::remove(roots.begin(), roots.end(), obj), roots.end());
}

void Runtime::OnComponentAdded(Component* c) {
    mComponents.push_back(c);
    if (c->mOwner->mActiveInHierarchy) {
        c->mAwake = true;
        c->OnAwake();
        if (c->mEnabled && !c->mDestroyRequested && c->mOwner->mActiveInHierarchy) ActivateComponent(c);
    }
}

void Runtime::ActivateComponent(Component* c) {
    if (c->mLiveEnabled) return;
    c->mLiveEnabled = true;
    c->mEnabledPhase = mPhaseSerial;
    c->mEnabledFrame = time.frame;
    QueueStart(c);
    c->OnEnable();
}

void Runtime::DeactivateComponent(Component* c) {
    if (!c->mLiveEnabled) return;
    c->mLiveEnabled = false;
    c->OnDisable();
}

void Runtime::QueueStart(Component* c) {
    if (c->mStarted || c->mStartQueued) return;
    c->mStartQueued = true;
    mPendingStart.push_back(c);
}

void Runtime::SetComponentEnabled(Component* c, bool enabled) {
    if (c->mEnabled == enabled) return;
    c->mEnabled = enabled;
    if (!c->mAwake || c->mDestroyRequested || !c->mOwner->mActiveInHierarchy) return;
    if (enabled) ActivateComponent(c);
    else DeactivateComponent(c);
}

void Runtime::RefreshActive(SceneObject& obj) {
    Transform* parent = obj.mTransform->mParent;
    bool now = obj.mActiveSelf && (!parent || parent->Object().mActiveInHierarchy);
    if (now == obj.mActiveInHierarchy) return;
    obj.mActiveInHierarchy = now;
    if (now) {
        obj.mEverActive = true;
        // Components added by a hook below run their own hooks; iterate by index.
        for (size_t i = 0; i < obj.mComponents.size(); ++i) {
            Component* c = obj.mComponents[i].get();
            if (c->mDestroyRequested) continue;
            if (!c->mAwake) {
                c->mAwake = true;
                c->OnAwake();
            }
            if (c->mEnabled && obj.mActiveInHierarchy && !c->mDestroyRequested) ActivateComponent(c);
        }
    } else {
        for (size_t i = 0; i < obj.mComponents.size(); ++i) {
            Component* c = obj.mComponents[i].get();
            DeactivateComponent(c);
            StopRoutinesOf(c);
        }
    }
    // Children follow (a copy: a hook may reparent).
    auto children = obj.mTransform->mChildren;
    for (Transform* t : children)
        if (t->mParent == obj.mTransform.get()) RefreshActive(t->Object());
}

void Runtime::RequestDestroy(SceneObject* obj) {
    if (!obj || obj->mDestroyRequested || !obj->IsAlive()) return;
    obj->mDestroyRequested = true;
    mDestroyObjects.push_back(obj);
}

void Runtime::RequestDestroy(Component* c) {
    if (!c || c->mDestroyRequested || !c->IsAlive()) return;
    c->mDestroyRequested = true;
    ++c->mOwner->mComponentsVersion;
    mDestroyComponents.push_back(c);
}

void Runtime::RequestDestroyAfter(SceneObject* obj, float seconds) {
    if (!obj || obj->mDestroyRequested) return;
    if (seconds <= 0) {
        RequestDestroy(obj);
        return;
    }
    for (auto& t : mTimedDestroys)
        if (t.obj.Get() == obj) {
            t.remaining = std::min(t.remaining, double(seconds));
            return;
        }
    mTimedDestroys.push_back({Ref<SceneObject>(obj), seconds});
}

void Runtime::CollectTree(SceneObject* obj, std::vector<SceneObject*>& out) {
    out.push_back(obj);
    for (Transform* c : obj->mTransform->mChildren) CollectTree(&c->Object(), out);
}

void Runtime::FlushDestroys() {
    if (mFlushing) return;
    mFlushing = true;
    std::vector<SceneObject*> doomed;
    while (!mDestroyObjects.empty() || !mDestroyComponents.empty()) {
        // Components destroyed on their own.
        auto comps = std::move(mDestroyComponents);
        mDestroyComponents.clear();
        for (Component* c : comps) {
            if (!c->IsAlive()) continue;
            DeactivateComponent(c);
            StopRoutinesOf(c);
            if (c->mAwake) c->OnDestroyed();
            c->MarkDead();
            auto& v = c->mOwner->mComponents;
            for (auto it = v.begin(); it != v.end(); ++it)
                if (it->get() == c) {
                    std::unique_ptr<Component> hold = std::move(*it);
                    v.erase(it);
                    ++c->mOwner->mComponentsVersion;
                    mComponents.erase(std::remove(mComponents.begin(), mComponents.end(), c), mComponents.end());
                    mPendingStart.erase(std::remove(mPendingStart.begin(), mPendingStart.end(), c),
                                        mPendingStart.end());
                    break;
                }
        }
        // Whole objects with their descendants.
        auto objs = std::move(mDestroyObjects);
        mDestroyObjects.clear();
        for (SceneObject* o : objs) {
            if (!o->IsAlive()) continue;
            std::vector<SceneObject*> tree;
            CollectTree(o, tree);
            for (SceneObject* t : tree) {
                t->mDestroyRequested = true;
                for (size_t i = 0; i < t->mComponents.size(); ++i) {
                    Component* c = t->mComponents[i].get();
                    DeactivateComponent(c);
                    StopRoutinesOf(c);
                }
            }
            for (SceneObject* t : tree)
                for (size_t i = 0; i < t->mComponents.size(); ++i) {
                    Component* c = t->mComponents[i].get();
                    c->mDestroyRequested = true;
                    if (c->mAwake && c->IsAlive()) c->OnDestroyed();
                }
            // Detach the subtree's root.
            if (o->mTransform->mParent) {
                auto& v = o->mTransform->mParent->mChildren;
                v.erase(std::remove(v.begin(), v.end(), o->mTransform.get()), v.end());
                o->mTransform->mParent = nullptr;
            } else {
                RootRemoved(o);
            }
            for (SceneObject* t : tree) {
                for (auto& c : t->mComponents) c->MarkDead();
                t->MarkDead();
                doomed.push_back(t);
            }
        }
    }
    if (!doomed.empty()) {
        // Free the memory: drop dead components from the lists, then the objects.
        mComponents.erase(std::remove_if(mComponents.begin(), mComponents.end(),
                                         [](Component* c) { return !c->IsAlive(); }),
                          mComponents.end());
        mPendingStart.erase(std::remove_if(mPendingStart.begin(), mPendingStart.end(),
                                           [](Component* c) { return !c->IsAlive(); }),
                            mPendingStart.end());
        mObjects.erase(std::remove_if(mObjects.begin(), mObjects.end(),
                                      [](const std::unique_ptr<SceneObject>& o) { return !o->IsAlive(); }),
                       mObjects.end());
    }
    mFlushing = false;
}

void Runtime::ForEachLoadedObject(const std::function<void(SceneObject&)>& fn) {
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        fn(o);
        for (Transform* c : o.mTransform->mChildren) walk(c->Object());
    };
    auto visit = [&](Scene* s) {
        auto roots = s->mRoots;
        for (SceneObject* r : roots) walk(*r);
    };
    visit(mDefaultScene.get());
    for (Scene* s : mLoadOrder) visit(s);
    visit(mKeepScene.get());
}

SceneObject* Runtime::FindWithTag(std::string_view tag) {
    SceneObject* found = nullptr;
    ForEachLoadedObject([&](SceneObject& o) {
        if (!found && o.ActiveInHierarchy() && !o.DestroyRequested() && o.Tag() == tag) found = &o;
    });
    return found;
}

void Runtime::DestroyEverything() {
    // Stop every routine first: their frames may point at components.
    for (auto& s : mWaiting)
        if (s) FinishRoutine(*s);
    for (auto& s : mEndOfFrame)
        if (s) FinishRoutine(*s);
    mWaiting.clear();
    mEndOfFrame.clear();
    std::vector<SceneObject*> roots;
    for (auto& o : mObjects)
        if (!o->mTransform->mParent && o->IsAlive()) roots.push_back(o.get());
    for (SceneObject* r : roots) {
        r->mDestroyRequested = false;
        RequestDestroy(r);
    }
    FlushDestroys();
    mTimedDestroys.clear();
}

// ---------------------------------------------------------------- phases

void Runtime::BeginFrame(double unscaledDelta) {
    ++time.frame;
    ++mPhaseSerial;
    time.unscaledDelta = float(unscaledDelta);
    time.delta = float(unscaledDelta * time.scale);
    time.gameTime += time.delta;
    time.realTime += unscaledDelta;
}

void Runtime::RunStarts() {
    ++mPhaseSerial;
    size_t n = mPendingStart.size();
    size_t keep = 0;
    std::vector<Component*> later;
    for (size_t i = 0; i < n; ++i) {
        Component* c = mPendingStart[i];
        if (!c->IsAlive() || c->mDestroyRequested || c->mStarted) {
            if (c->IsAlive()) c->mStartQueued = false;
            continue;
        }
        if (c->mEnabledFrame >= time.frame || !c->IsActiveAndEnabled()) {
            mPendingStart[keep++] = c;
            continue;
        }
        c->mStarted = true;
        c->mStartQueued = false;
        c->OnStart();
    }
    // Components queued by the start hooks themselves sit after n.
    for (size_t i = n; i < mPendingStart.size(); ++i) mPendingStart[keep++] = mPendingStart[i];
    mPendingStart.resize(keep);
}

void Runtime::RunFixedSteps() {
    time.accumulator += time.delta;
    int maxSteps = int(std::ceil((1.0 / 3.0) / time.fixedStep)) + 1;
    float frameDelta = time.delta;
    while (time.accumulator >= time.fixedStep - 1e-9 && maxSteps-- > 0) {
        time.accumulator -= time.fixedStep;
        ++mPhaseSerial;
        time.inFixedStep = true;
        time.delta = time.fixedStep;
        size_t n = mComponents.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = mComponents[i];
            if (c->mStarted && c->mEnabledPhase != mPhaseSerial && c->IsActiveAndEnabled()) c->OnFixedStep();
        }
        RunHooks(Phase::FixedStep);
        time.inFixedStep = false;
        time.delta = frameDelta;
    }
    if (time.accumulator < 0) time.accumulator = 0;
    if (maxSteps <= 0) time.accumulator = 0;  // fell behind: drop the rest instead of spiralling
}

void Runtime::RunFrame() {
    ++mPhaseSerial;
    size_t n = mComponents.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = mComponents[i];
        if (c->mStarted && c->mEnabledPhase != mPhaseSerial && c->IsActiveAndEnabled()) c->OnFrame();
    }
    RunHooks(Phase::Frame);
}

void Runtime::RunLateFrame() {
    ++mPhaseSerial;
    size_t n = mComponents.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = mComponents[i];
        if (c->mStarted && c->mEnabledPhase != mPhaseSerial && c->IsActiveAndEnabled()) c->OnLateFrame();
    }
    RunHooks(Phase::LateFrame);
}

void Runtime::RunEndOfFrame() {
    ++mPhaseSerial;
    if (!mEndOfFrame.empty()) {
        auto batch = std::move(mEndOfFrame);
        mEndOfFrame.clear();
        for (auto& s : batch)
            if (s && !s->done) ResumeRoutine(s);
    }
    RunHooks(Phase::EndOfFrame);
    // Timed destroys count scaled time.
    for (auto& t : mTimedDestroys) {
        if (!t.obj) continue;
        t.remaining -= time.delta;
        if (t.remaining <= 0) RequestDestroy(t.obj.Get());
    }
    mTimedDestroys.erase(std::remove_if(mTimedDestroys.begin(), mTimedDestroys.end(),
                                        [](const TimedDestroy& t) { return !t.obj || t.remaining <= 0; }),
                         mTimedDestroys.end());
    FlushDestroys();
}

void Runtime::RunHooks(Phase phase) {
    auto& hooks = mHooks[size_t(phase)];
    for (size_t i = 0; i < hooks.size(); ++i) hooks[i].fn();
}

Runtime::HookId Runtime::AddHook(Phase phase, std::function<void()> fn, int order) {
    auto& hooks = mHooks[size_t(phase)];
    HookId id = ++mNextHook;
    Hook h{id, order, std::move(fn)};
    auto it = std::upper_bound(hooks.begin(), hooks.end(), order,
                               [](int o, const Hook& x) { return o < x.order; });
    hooks.insert(it, std::move(h));
    return id;
}

void Runtime::RemoveHook(HookId id) {
    for (auto& hooks : mHooks)
        hooks.erase(std::remove_if(hooks.begin(), hooks.end(), [&](const Hook& h) { return h.id == id; }),
                    hooks.end());
}

void Runtime::SendAppFocus(bool focused) {
    app.focus = focused;
    if (!focused) input.ReleaseAll();
    size_t n = mComponents.size();
    for (size_t i = 0; i < n; ++i)
        if (mComponents[i]->IsActiveAndEnabled()) mComponents[i]->OnAppFocus(focused);
}

void Runtime::SendAppPause(bool paused) {
    app.paused = paused;
    size_t n = mComponents.size();
    for (size_t i = 0; i < n; ++i)
        if (mComponents[i]->IsActiveAndEnabled()) mComponents[i]->OnAppPause(paused);
}

void Runtime::SendAppQuit() {
    size_t n = mComponents.size();
    for (size_t i = 0; i < n; ++i)
        if (mComponents[i]->IsActiveAndEnabled()) mComponents[i]->OnAppQuit();
}

// ---------------------------------------------------------------- routines

RoutineHandle Runtime::StartRoutine(Component* owner, Routine routine) {
    return RoutineHandle(StartRoutineState(owner, std::move(routine)));
}

std::shared_ptr<RoutineState> Runtime::StartRoutineState(Component* owner, Routine routine) {
    if (!routine.Valid()) return {};
    if (!owner || !owner->IsAlive() || owner->mDestroyRequested || !owner->Owner().ActiveInHierarchy()) {
        Log::Warn("routine not started: object \"{}\" is inactive", owner ? owner->Owner().Name() : "?");
        return {};  // the routine's frame goes with `routine`
    }
    auto s = std::allocate_shared<RoutineState>(detail::SmallBlockAllocator<RoutineState>{});
    s->handle = routine.Release();
    s->handle.promise().state = s.get();
    s->owner = owner;
    ResumeRoutine(s);
    return s;
}

void Runtime::Suspend(Routine::Handle h, WaitKind kind, double duration, std::function<bool()> pred) {
    RoutineState* raw = h.promise().state;
    if (!raw) return;
    raw->wait = kind;
    raw->duration = duration;
    raw->suspendFrame = time.frame;
    raw->start = kind == WaitKind::RealSeconds ? time.realTime : time.gameTime;
    raw->predicate = std::move(pred);
    // Find the shared owner of this state: it is the routine being resumed.
    for (auto it = mRunningStack.rbegin(); it != mRunningStack.rend(); ++it)
        if (it->get() == raw) {
            (kind == WaitKind::EndOfFrame ? mEndOfFrame : mWaiting).push_back(*it);
            return;
        }
}

namespace detail {
void SuspendRoutine(Routine::Handle h, WaitKind kind, double duration, std::function<bool()> pred) {
    Runtime::Current().Suspend(h, kind, duration, std::move(pred));
}
}  // namespace detail

bool Runtime::RoutineReady(const RoutineState& s) const {
    if (s.wait == WaitKind::Child) return !s.child || s.child->done;
    if (time.frame <= s.suspendFrame) return false;
    constexpr double eps = 1e-7;
    switch (s.wait) {
        case WaitKind::NextFrame: return true;
        case WaitKind::Seconds: return time.gameTime - s.start >= s.duration - eps;
        case WaitKind::RealSeconds: return time.realTime - s.start >= s.duration - eps;
        case WaitKind::Until: return s.predicate();
        case WaitKind::While: return !s.predicate();
        default: return true;
    }
}

void Runtime::ResumeRoutine(const std::shared_ptr<RoutineState>& s) {
    if (s->done) return;
    s->wait = WaitKind::None;
    s->running = true;
    mRunningStack.push_back(s);
    s->handle.resume();
    mRunningStack.pop_back();
    s->running = false;
    if (s->handle.done()) {
        if (s->handle.promise().error) {
            try {
                std::rethrow_exception(s->handle.promise().error);
            } catch (const std::exception& e) {
                Log::Error("routine on \"{}\" failed: {}", s->owner ? s->owner->Owner().Name() : "?", e.what());
            } catch (...) {
                Log::Error("routine on \"{}\" failed", s->owner ? s->owner->Owner().Name() : "?");
            }
        }
        FinishRoutine(*s);
    } else if (s->stopRequested) {
        FinishRoutine(*s);
    }
}

void Runtime::FinishRoutine(RoutineState& s) {
    if (s.done) return;
    s.done = true;
    s.predicate = nullptr;
    if (s.child && !s.child->done) StopRoutine(s.child);
    s.child.reset();
    if (s.handle) {
        auto h = s.handle;
        s.handle = {};
        h.destroy();
    }
}

void Runtime::StopRoutine(const std::shared_ptr<RoutineState>& s) {
    if (!s || s->done) return;
    if (s->running) {
        s->stopRequested = true;  // ends at its next suspension
        return;
    }
    FinishRoutine(*s);
}

void Runtime::StopRoutinesOf(Component* owner) {
    auto stop = [&](std::vector<std::shared_ptr<RoutineState>>& v) {
        for (size_t i = 0; i < v.size(); ++i) {
            auto s = v[i];
            if (s && s->owner == owner && !s->done) StopRoutine(s);
        }
    };
    stop(mWaiting);
    stop(mEndOfFrame);
    for (size_t i = 0; i < mRunningStack.size(); ++i)
        if (mRunningStack[i]->owner == owner) mRunningStack[i]->stopRequested = true;
}

void Runtime::RunRoutines() {
    ++mPhaseSerial;
    size_t n = mWaiting.size();
    for (size_t i = 0; i < n; ++i) {
        auto& slot = mWaiting[i];
        if (!slot || slot->done) continue;
        if (!RoutineReady(*slot)) continue;
        auto s = std::move(slot);
        slot = nullptr;
        ResumeRoutine(s);
    }
    mWaiting.erase(std::remove_if(mWaiting.begin(), mWaiting.end(),
                                  [](const std::shared_ptr<RoutineState>& s) { return !s || s->done; }),
                   mWaiting.end());
    RunHooks(Phase::Routines);
}

size_t Runtime::WaitingRoutineCount() const {
    size_t n = 0;
    for (auto& s : mWaiting)
        if (s && !s->done) ++n;
    for (auto& s : mEndOfFrame)
        if (s && !s->done) ++n;
    return n;
}

// ---------------------------------------------------------------- scenes

void Runtime::RegisterScene(int index, std::string name, ScenePopulate populate) {
    auto& e = mSceneTable[index];
    if (!e.scene) e.scene = std::make_unique<Scene>(index, std::move(name));
    e.populate = std::move(populate);
}

std::shared_ptr<SceneLoad> Runtime::LoadScene(int index, bool additive) {
    auto op = std::make_shared<SceneLoad>();
    op->mIndex = index;
    op->mAdditive = additive;
    if (!mSceneTable.count(index)) {
        Log::Error("scene {} is not registered", index);
        op->mDone = true;
        return op;
    }
    mPendingLoads.push_back(op);
    return op;
}

std::shared_ptr<SceneLoad> Runtime::UnloadScene(int index) {
    auto op = std::make_shared<SceneLoad>();
    op->mIndex = index;
    op->mUnload = true;
    Scene* s = LoadedScene(index);
    if (!s) {
        op->mDone = true;
        return op;
    }
    s->mLoaded = false;
    mLoadOrder.erase(std::remove(mLoadOrder.begin(), mLoadOrder.end(), s), mLoadOrder.end());
    for (SceneObject* r : std::vector<SceneObject*>(s->mRoots)) RequestDestroy(r);
    if (mActiveScene == s) mActiveScene = mLoadOrder.empty() ? mDefaultScene.get() : mLoadOrder.front();
    mPendingLoads.push_back(op);
    return op;
}

void Runtime::ProcessSceneLoads() {
    if (mPendingLoads.empty()) return;
    auto ops = std::move(mPendingLoads);
    mPendingLoads.clear();
    for (auto& op : ops) {
        if (op->mUnload) {
            op->mDone = true;
            continue;
        }
        auto& e = mSceneTable[op->mIndex];
        if (!op->mAdditive) {
            for (Scene* s : LoadedScenes())
                if (s != e.scene.get()) UnloadScene(s->BuildIndex())->mDone = true;
            for (SceneObject* r : std::vector<SceneObject*>(mDefaultScene->mRoots)) RequestDestroy(r);
            mPendingLoads.clear();
            FlushDestroys();
        }
        Scene* scene = e.scene.get();
        if (scene->mLoaded) {
            Log::Warn("scene {} is already loaded", op->mIndex);
        } else {
            scene->mLoaded = true;
            mLoadOrder.push_back(scene);
            if (!op->mAdditive || mActiveScene == mDefaultScene.get()) mActiveScene = scene;
            mPopulating = scene;
            if (e.populate) e.populate(*scene);
            mPopulating = nullptr;
        }
        op->mDone = true;
    }
}

Scene* Runtime::LoadedScene(int index) {
    for (Scene* s : mLoadOrder)
        if (s->BuildIndex() == index) return s;
    return nullptr;
}

std::vector<Scene*> Runtime::LoadedScenes() { return mLoadOrder; }

void Runtime::KeepAcrossScenes(SceneObject* root) {
    if (!root) return;
    if (root->mTransform->mParent) root->mTransform->SetParent(nullptr, true);
    RootRemoved(root);
    std::function<void(SceneObject*)> setScene = [&](SceneObject* o) {
        o->mScene = mKeepScene.get();
        for (Transform* c : o->mTransform->mChildren) setScene(&c->Object());
    };
    setScene(root);
    RootAdded(root);
}

// ---------------------------------------------------------------- assets

Asset* Runtime::LoadAsset(std::string_view path) {
    if (auto it = mAssets.find(path); it != mAssets.end()) return it->second.get();
    if (mMissingAssets.find(path) != mMissingAssets.end()) return nullptr;
    std::string key(path);
    // Typed loaders, longest prefix first.
    const Assets::Loader* best = nullptr;
    size_t bestLen = 0;
    for (auto& [prefix, loader] : mLoaders)
        if (key.rfind(prefix, 0) == 0 && prefix.size() >= bestLen) {
            best = &loader;
            bestLen = prefix.size();
        }
    std::unique_ptr<Asset> made;
    if (best) made = (*best)(key);
    if (!made && !mAssetsFolder.empty()) {
        std::string base = mAssetsFolder + "/" + key;
        try {
            if (Files::Exists(base + ".json")) {
                auto text = Files::ReadAll(base + ".json");
                auto parsed = ParseJson(text);
                if (!parsed) {
                    Log::Error("asset \"{}\" is not valid JSON", key);
                } else {
                    auto a = std::make_unique<JsonAsset>();
                    a->data = std::move(*parsed);
                    made = std::move(a);
                }
            } else {
                for (const char* ext : {".bytes", ".txt", ""}) {
                    std::string p = base + ext;
                    if (std::filesystem::is_regular_file(p)) {
                        auto a = std::make_unique<TextAsset>();
                        a->text = Files::ReadAll(p);
                        made = std::move(a);
                        break;
                    }
                }
            }
        } catch (const std::exception& e) {
            Log::Error("asset \"{}\" could not be read: {}", key, e.what());
        }
    }
    if (!made) {
        mMissingAssets.insert(std::move(key));
        return nullptr;
    }
    made->SetPath(key);
    Asset* raw = made.get();
    mAssets[key] = std::move(made);
    return raw;
}

Asset* Runtime::AddAsset(std::string path, std::unique_ptr<Asset> asset) {
    if (auto it = mMissingAssets.find(path); it != mMissingAssets.end()) mMissingAssets.erase(it);
    asset->SetPath(path);
    Asset* raw = asset.get();
    mAssets[path] = std::move(asset);
    return raw;
}

void Runtime::AddLoader(std::string prefix, Assets::Loader loader) {
    mMissingAssets.clear();
    mLoaders.emplace_back(std::move(prefix), std::move(loader));
}

}  // namespace eng
