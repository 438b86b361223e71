/*
 * Moves screen instances between two stores: mCached holds idle ones by identifier, and mOpened
 * holds active ones, one list per layer with the newest at the back. Push takes an instance out of
 * the cache, having MakeInstance build one if there is none, and PopSelf returns it there or
 * destroys it. Static calls reach the instance through Stack(), and list queries run Prune first
 * so that destroyed screens drop out. A screen's Init or Pop can call back into the stack, so Push
 * and PopAllLayer check their references again afterwards. OnFrame drives the active-time count
 * and the back key.
 */
#include "framework/CanvasManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/App.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/TouchControls.h"
#include "engine/render/Camera2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/SystemLoadingPopup.h"

namespace framework {

namespace {

constexpr int kUIObjectLayer = 5;  // the engine's named layer "UI"

// Out-of-range values go to the nearest layer, so the result can index the per-layer arrays: with
// four layers, 7 gives 3 and -1 gives 0.
size_t LayerIndex(eUILayer layer) {
    int i = static_cast<int>(layer);
    return size_t(std::clamp(i, 0, kUILayerCount - 1));
}

// Kept in a Runtime slot instead of in CanvasManager, so listeners and callbacks can be installed
// without creating a stack.
struct StackHooks {
    eng::Signal<BaseUIMenu*> pushed;
    eng::Signal<BaseUIMenu*> popped;
    CanvasManager::MenuTimeTracker tracker;
    std::function<bool()> backKeyGuard;
};

StackHooks& Hooks() { return eng::Runtime::Current().Slot<StackHooks>(); }

// Gives null once the object is gone, so callers such as PlaceStrip test the result.
eng::RectTransform* RectOf(const eng::Ref<eng::SceneObject>& obj) {
    eng::SceneObject* o = obj.Get();
    return o ? eng::RectTransform::Of(*o) : nullptr;
}

eng::RectTransform* NewRect(const std::string& name, eng::Transform* parent) {
    eng::RectTransform* rt = eng::RectTransform::Create(name, parent);
    rt->Object().SetLayer(kUIObjectLayer);
    return rt;
}

}  // namespace

// ---------------------------------------------------------------- creation

CanvasManager* CanvasManager::Create(int sortOrder) {
    // The canvas comes first because OnAwake looks for one on its own object and builds a separate
    // root when it finds none.
    eng::Canvas* canvas = eng::Canvas::Create("Canvas", sortOrder);
    return canvas->Owner().Add<CanvasManager>();
}

CanvasManager& CanvasManager::Stack() {
    // Creates only when no instance is registered and no active one is in the scene; otherwise I()
    // finds the existing stack.
    if (!IsInstanceValid() && !eng::FindFirstActive<CanvasManager>()) return *Create();
    return *I();
}

void CanvasManager::SetFullScreenRect(eng::RectTransform* target) {
    if (!target) return;
    target->SetLocalScale({1, 1, 1});
    target->SetPivot({0.5f, 0.5f});
    target->Stretch();
}

void CanvasManager::OnAwake() {
    // A second run would build another tree and overwrite the references to the first.
    if (mBuilt) return;
    mBuilt = true;
    eng::Canvas* canvas = Owner().Get<eng::Canvas>();
    // The object's own canvas serves only if it also has a RectTransform and no parent, so mRoot
    // can be a different object from Owner().
    if (!canvas || !eng::RectTransform::Of(Owner()) || Owner().GetTransform().Parent()) {
        // Made on a bare object (the singleton's fallback): the tree gets a root canvas of its own.
        canvas = eng::Canvas::Create("Canvas", kDefaultSortOrder);
    }
    mCanvas = canvas;
    mRoot = &canvas->Owner();
    eng::Transform* root = &mRoot->GetTransform();

    eng::RectTransform* ui = NewRect("UI", root);
    SetFullScreenRect(ui);
    mUI = &ui->Object();
    eng::RectTransform* ads = NewRect("Ads", root);
    SetFullScreenRect(ads);
    mAds = &ads->Object();
    // The index is both the slot in mLayerRoots and the sibling order, so a higher layer draws
    // over a lower one.
    for (int i = 0; i < kUILayerCount; ++i) {
        eng::RectTransform* layerRoot = NewRect(std::string(kUILayerNames[size_t(i)]), ui);
        SetFullScreenRect(layerRoot);
        mLayerRoots[size_t(i)] = &layerRoot->Object();
    }
    // New instances are built here, where no hook runs, then placed under their layer's root.
    eng::RectTransform* staging = NewRect("Staging", root);
    // Must be inactive before MakeInstance uses it: an object instantiated below it is then
    // inactive in the hierarchy even if its own flag is on.
    staging->Object().SetActive(false);
    SetFullScreenRect(staging);
    mStaging = &staging->Object();

    // A canvas 1350 units high gives 1.25; a later resize does not update the value.
    mScreenScale = canvas->Size().y / 1080.0f;
}

// ---------------------------------------------------------------- bookkeeping

std::vector<eng::Ref<BaseUIMenu>>& CanvasManager::Opened(eUILayer layer) { return mOpened[LayerIndex(layer)]; }

// A screen whose destruction is only requested counts as dead too. Erasing shifts elements, so
// iterators into these lists must not be held across a call that prunes. Emptied cache entries
// stay in the map.
void CanvasManager::Prune() {
    auto dead = [](const eng::Ref<BaseUIMenu>& m) { return !m || m->Owner().DestroyRequested(); };
    for (auto& list : mOpened) list.erase(std::remove_if(list.begin(), list.end(), dead), list.end());
    for (auto& [id, stack] : mCached) stack.erase(std::remove_if(stack.begin(), stack.end(), dead), stack.end());
}

// Relies on the caller having pruned, since the test here would still match a screen that is
// waiting to be destroyed.
BaseUIMenu* CanvasManager::FindOpen(std::string_view identifier) {
    for (auto& list : mOpened)
        for (auto& m : list)
            if (m && m->UIIdentifier() == identifier) return m.Get();
    return nullptr;
}

// Compares addresses without reading through menu.
bool CanvasManager::IsOpen(const BaseUIMenu* menu) {
    if (!menu) return false;
    for (auto& list : mOpened)
        for (auto& m : list)
            if (m.Get() == menu) return true;
    return false;
}

BaseUIMenu* CanvasManager::MakeInstance(const std::string& identifier) {
    // No separator is added, so the data path must end in one: "UI/" and "Popup/X" give
    // "UI/Popup/X".
    std::string path = mDefaultDataPath + identifier;
    eng::Ref<eng::Template> tpl = eng::Assets::Load<eng::Template>(path);
    if (!tpl) {
        eng::Log::Error("[CanvasManager] No screen template \"{}\" for \"{}\"", path, identifier);
        return nullptr;
    }
    eng::SceneObject* obj = eng::Instantiate(tpl.Get(), &mStaging->GetTransform());
    if (!obj) return nullptr;
    BaseUIMenu* menu = obj->Get<BaseUIMenu>();
    if (!menu) {
        eng::Log::Error("[CanvasManager] Screen template \"{}\" has no screen component", path);
        eng::Destroy(obj);
        return nullptr;
    }
    // PopSelf later files the screen under this identifier, so it has to match the key used to
    // open it.
    menu->SetUIIdentifier(identifier);
    // An idle instance is inactive: it wakes when it is first opened, after the popups a Menu
    // screen closes. Local layout kept: every layer root fills "UI".
    obj->SetActive(false);
    // Deactivated before the move, because the layer roots are active, unlike Staging, and would
    // wake it at once.
    obj->GetTransform().SetParent(&mLayerRoots[LayerIndex(menu->UILayer())]->GetTransform(), false);
    return menu;
}

// ---------------------------------------------------------------- opening and closing

BaseUIMenu* CanvasManager::Init(std::string_view dataPath, std::string_view defaultMenuIdentifier) {
    // Set before Push because MakeInstance reads it. Identifiers already cached keep their
    // existing instance.
    Stack().mDefaultDataPath = std::string(dataPath);
    return Push(defaultMenuIdentifier);
}

BaseUIMenu* CanvasManager::TryCacheUI(std::string_view identifier) {
    CanvasManager& s = Stack();
    s.Prune();
    auto it = s.mCached.find(identifier);
    // Null also means "already cached", so Push ignores the result and looks in mCached itself.
    if (it != s.mCached.end() && !it->second.empty()) return nullptr;
    BaseUIMenu* menu = s.MakeInstance(std::string(identifier));
    if (!menu) return nullptr;
    s.mCached[std::string(identifier)].push_back(menu);
    return menu;
}

BaseUIMenu* CanvasManager::Push(std::string_view identifier, UIParams initParams) {
    CanvasManager& s = Stack();
    TryCacheUI(identifier);
    auto it = s.mCached.find(identifier);
    if (it == s.mCached.end() || it->second.empty()) return nullptr;  // no template: logged
    // Taken out of the cache before any screen code runs, so a nested Push of the same identifier
    // cannot get this instance too. The back entry is the one cached last.
    eng::Ref<BaseUIMenu> menu = it->second.back();
    it->second.pop_back();

    // The popups' own Pop code runs here and could destroy the waiting screen, hence the test that
    // follows. A popup that declines to close stays open and the Menu screen opens anyway.
    if (menu->UILayer() == eUILayer::Menu && GetUIStackCount(eUILayer::Popup) > 0) PopAllLayer(eUILayer::Popup);
    if (!menu) return nullptr;

    menu->Owner().SetActive(true);
    // Listed before Init, so queries made from Init already see the screen as open.
    s.Opened(menu->UILayer()).push_back(menu);
    menu->Init(initParams);
    if (!menu) return nullptr;
    // PopSelf does not clear the time, so a reused instance could still carry its last total.
    menu->ResetActiveTime();
    menu->GetTransform().SetAsLastSibling();
    // Listeners get the screen after Init and already in front. One of them may destroy it, in
    // which case the return value is null.
    Hooks().pushed.Emit(menu.Get());
    return menu.Get();
}

// The layer is read from menu before the search, so menu must point to a live screen. A second
// call for a closed screen finds nothing and returns false, which keeps it from being cached
// twice.
bool CanvasManager::PopSelf(BaseUIMenu* menu, bool destroy) {
    if (!menu) return false;
    CanvasManager& s = Stack();
    s.Prune();
    auto& list = s.Opened(menu->UILayer());
    auto it = std::find_if(list.begin(), list.end(), [menu](const eng::Ref<BaseUIMenu>& m) { return m.Get() == menu; });
    if (it == list.end()) return false;  // not open: nothing changes
    if (menu->UILayer() == eUILayer::Menu) {
        if (auto& track = Hooks().tracker) track(menu->UIIdentifier(), menu->MenuActiveTime());
    }
    // Unlisted before deactivation, so code triggered by the deactivation no longer finds the
    // screen open.
    list.erase(it);
    menu->Owner().SetActive(false);
    if (destroy) {
        s.mCached[menu->UIIdentifier()];  // the entry stays; the next open makes a new instance
        eng::Destroy(&menu->Owner());
    } else {
        s.mCached[menu->UIIdentifier()].push_back(menu);
    }
    // Sent last, when list and cache are settled. With destroy set, the screen has already been
    // passed to eng::Destroy, so listeners should not keep the pointer.
    Hooks().popped.Emit(menu);
    return true;
}

bool CanvasManager::Pop(std::string_view identifier) {
    CanvasManager& s = Stack();
    s.Prune();
    BaseUIMenu* found = s.FindOpen(identifier);
    return found && PopSelf(found, false);
}

void CanvasManager::PopTop(eUILayer layer) {
    if (BaseUIMenu* top = GetCurrentMenuByLayer(layer)) top->Pop();
}

void CanvasManager::PopAllLayer(eUILayer layer) {
    CanvasManager& s = Stack();
    // The list is fetched anew each round because a screen's Pop may open or close others.
    for (;;) {
        s.Prune();
        auto& list = s.Opened(layer);
        if (list.empty()) return;
        size_t before = list.size();
        eng::Ref<BaseUIMenu> top = list.back();
        // Copied because the screen may be gone by the time the warning is logged.
        std::string id = top->UIIdentifier();
        top->Pop();
        s.Prune();
        size_t after = s.Opened(layer).size();
        // With 3 open, a normal close leaves 2 and the loop goes on. If the closing screen opens
        // another, the count is 3 again and the loop stops.
        if (s.IsOpen(top.Get()) || after >= before) {
            // A screen may refuse to close (the lucky wheel while it spins); asking again would never end.
            eng::Log::Warn("[CanvasManager] PopAllLayer({}): \"{}\" did not close; {} screen(s) stay open",
                           UILayerName(layer), id, after);
            return;
        }
    }
}

// ---------------------------------------------------------------- queries

bool CanvasManager::IsPopupShown() { return GetUIStackCount(eUILayer::Popup) > 0; }

BaseUIMenu* CanvasManager::GetCurrentMenu(eUILayer topLayer) {
    CanvasManager& s = Stack();
    s.Prune();
    // The index is a signed int so that the countdown can pass 0 and end at -1.
    for (int i = int(LayerIndex(topLayer)); i >= 0; --i)
        if (!s.mOpened[size_t(i)].empty()) return s.mOpened[size_t(i)].back().Get();
    return nullptr;
}

BaseUIMenu* CanvasManager::GetCurrentMenuByLayer(eUILayer layer) {
    CanvasManager& s = Stack();
    s.Prune();
    auto& list = s.Opened(layer);
    return list.empty() ? nullptr : list.back().Get();
}

BaseUIMenu* CanvasManager::IsSpecificUIShown(std::string_view identifier) {
    CanvasManager& s = Stack();
    s.Prune();
    return s.FindOpen(identifier);
}

int CanvasManager::GetUIStackCount(eUILayer layer) {
    CanvasManager& s = Stack();
    s.Prune();
    return int(s.Opened(layer).size());
}

std::vector<BaseUIMenu*> CanvasManager::GetOpenedUI(eUILayer layer) {
    CanvasManager& s = Stack();
    s.Prune();
    // A copy, so the caller can close screens while walking it; the pointers do not follow a
    // screen's destruction.
    std::vector<BaseUIMenu*> out;
    for (auto& m : s.Opened(layer)) out.push_back(m.Get());
    return out;
}

BaseUIMenu* CanvasManager::GetMenu(std::string_view identifier, bool autoCreated) {
    CanvasManager& s = Stack();
    s.Prune();
    if (BaseUIMenu* open = s.FindOpen(identifier)) return open;
    auto it = s.mCached.find(identifier);
    if (it != s.mCached.end() && !it->second.empty()) return it->second.back().Get();
    // No idle instance exists at this point, so null from TryCacheUI can only mean that
    // MakeInstance failed.
    return autoCreated ? TryCacheUI(identifier) : nullptr;
}

int CanvasManager::GetCachedCount(std::string_view identifier) {
    CanvasManager& s = Stack();
    s.Prune();
    auto it = s.mCached.find(identifier);
    return it == s.mCached.end() ? 0 : int(it->second.size());
}

void CanvasManager::AddUIToCache(BaseUIMenu* menu) {
    if (!menu) return;
    CanvasManager& s = Stack();
    s.Prune();
    // An instance both open and cached could be handed out by Push a second time.
    if (s.IsOpen(menu)) {
        eng::Log::Warn("[CanvasManager] AddUIToCache: \"{}\" is open; close it instead", menu->UIIdentifier());
        return;
    }
    if (menu->UIIdentifier().empty()) menu->SetUIIdentifier(menu->Owner().Name());
    auto& stack = s.mCached[menu->UIIdentifier()];
    // A duplicate entry would let two opens share one instance.
    if (std::none_of(stack.begin(), stack.end(), [menu](const eng::Ref<BaseUIMenu>& m) { return m.Get() == menu; }))
        stack.push_back(menu);
    // The object keeps its current parent; unlike MakeInstance, nothing moves it under a layer
    // root.
    menu->Owner().SetActive(false);
}

void CanvasManager::DestroyAllUICanDestroy() {
    CanvasManager& s = Stack();
    s.Prune();
    // Keys are collected first because erasing from the map inside the range loop would invalidate
    // its iterator.
    std::vector<std::string> freed;
    for (auto& [id, stack] : s.mCached) {
        std::vector<eng::Ref<BaseUIMenu>> kept;
        bool any = false;
        for (auto& m : stack) {
            if (!s.IsOpen(m.Get()) && m->CanDestroy()) {
                eng::Destroy(&m->Owner());
                any = true;
            } else {
                eng::Log::Debug("[CanvasManager] Kept idle screen \"{}\"", m->UIIdentifier());
                kept.push_back(m);
            }
        }
        stack = std::move(kept);
        if (any) freed.push_back(id);
    }
    for (auto& id : freed) {
        auto it = s.mCached.find(id);
        // An entry goes only when nothing was kept: of 3 idle screens with 2 destroyable, 1
        // remains and so does the entry.
        if (it != s.mCached.end() && it->second.empty()) s.mCached.erase(it);
    }
}

// ---------------------------------------------------------------- the canvas

eng::Canvas* CanvasManager::UICanvas() { return Stack().mCanvas.Get(); }
float CanvasManager::ScreenScale() { return Stack().mScreenScale; }
const std::string& CanvasManager::DefaultDataPath() { return Stack().mDefaultDataPath; }
void CanvasManager::SetRenderCamera(eng::Camera2D* camera) { Stack().mRenderCamera = camera; }
eng::Camera2D* CanvasManager::RenderCamera() { return Stack().mRenderCamera.Get(); }

eng::RectTransform* CanvasManager::UIRect() const { return RectOf(mUI); }
eng::RectTransform* CanvasManager::AdsRect() const { return RectOf(mAds); }
eng::RectTransform* CanvasManager::LayerRoot(eUILayer layer) const { return RectOf(mLayerRoots[LayerIndex(layer)]); }

// ---------------------------------------------------------------- the banner strip

void CanvasManager::PlaceStrip(eng::RectTransform* target, bool top, int height) {
    if (!target) return;
    float h = float(height);
    // Horizontal offsets stay 0; the strip of `height` is left free at the top or bottom.
    target->Stretch(0, top ? 0 : h, 0, top ? h : 0);
    eng::RectTransform* ads = AdsRect();
    eng::RectTransform* ui = UIRect();
    if (!ads || !ui) return;
    // Read after the stretch above, so it is the reduced height. With a canvas 1080 high and a top
    // strip of 100, "UI" is 980 high, and insetting "Ads" by 980 from the bottom leaves it the top
    // 100.
    float uiHeight = ui->Size().y;
    ads->Stretch(0, top ? uiHeight : 0, 0, top ? 0 : uiHeight);
}

void CanvasManager::SetAdsBannerSize(bool top, int height) {
    CanvasManager& s = Stack();
    s.PlaceStrip(s.UIRect(), top, height);
}

void CanvasManager::SetAdsBannerSize(bool top, int height, eUILayer layer) {
    CanvasManager& s = Stack();
    s.PlaceStrip(s.LayerRoot(layer), top, height);
}

void CanvasManager::SetAdsBannerSizeByRatio(bool top, float ratioByWidth) {
    CanvasManager& s = Stack();
    eng::RectTransform* ads = s.AdsRect();
    float width = ads ? ads->Size().x : 0;
    // Rounded up so the strip is never lower than the banner: 1001 x 0.125 = 125.125 gives 126.
    // Without "Ads" the width, and so the height, is 0.
    SetAdsBannerSize(top, int(std::ceil(width * ratioByWidth)));
}

void CanvasManager::SetBannerBackgroundColor(eng::Color color) {
    CanvasManager& s = Stack();
    if (!s.mAds) return;
    eng::Image* img = s.mAds->Get<eng::Image>();
    // Added on first use and shared with SetBannerBackgroundSprite, so the two setters can be
    // called in either order.
    if (!img) img = s.mAds->Add<eng::Image>();
    img->color = color;
}

void CanvasManager::SetBannerBackgroundSprite(eng::Sprite* sprite) {
    CanvasManager& s = Stack();
    if (!s.mAds) return;
    eng::Image* img = s.mAds->Get<eng::Image>();
    if (!img) img = s.mAds->Add<eng::Image>();
    img->SetSprite(sprite);
}

// ---------------------------------------------------------------- the system loading overlay

void CanvasManager::ShowSystemLoadingPopup(bool show) {
    CanvasManager& s = Stack();
    // The first call builds the overlay even when show is false. Its parent is the root, not "UI",
    // so a banner strip does not shrink it.
    if (!s.mSystemLoadingPopup) {
        eng::RectTransform* rt = NewRect("SystemLoadingPopup", &s.mRoot->GetTransform());
        rt->SetLocalPosition({0, 0, 0});
        rt->SetLocalScale({1, 1, 1});
        rt->SetAnchors({0, 0}, {1, 1});
        rt->SetAnchoredPosition({0, 0});
        rt->SetSizeDelta({0, 0});
        rt->Object().Add<SystemLoadingPopup>();
        s.mSystemLoadingPopup = &rt->Object();
    }
    s.mSystemLoadingPopup->SetActive(show);
}

bool CanvasManager::IsSystemLoadingScreenShowing() {
    CanvasManager& s = Stack();
    eng::SceneObject* o = s.mSystemLoadingPopup.Get();
    // Reads the overlay's own flag, not whether its parents are active.
    return o && !o->DestroyRequested() && o->ActiveSelf();
}

// ---------------------------------------------------------------- notifications

eng::Signal<BaseUIMenu*>& CanvasManager::EventOnMenuPushed() { return Hooks().pushed; }
eng::Signal<BaseUIMenu*>& CanvasManager::EventOnMenuPopped() { return Hooks().popped; }
// There is one tracker: a new one replaces the last, and an empty function turns reporting off.
void CanvasManager::SetMenuTimeTracker(MenuTimeTracker tracker) { Hooks().tracker = std::move(tracker); }

void CanvasManager::SetBackKeyGuard(std::function<bool()> guard) { Hooks().backKeyGuard = std::move(guard); }

// ---------------------------------------------------------------- per frame

void CanvasManager::OnFrame() {
    Prune();
    auto& menus = Opened(eUILayer::Menu);
    // Only the newest Menu screen gains time, and popups over it do not stop the count. Unscaled
    // time keeps it running when game time is slowed or paused.
    if (!menus.empty()) menus.back()->UpdateActiveTime(eng::Time::UnscaledDelta());
    BackKey();
}

void CanvasManager::BackKey() {
    if (IsSystemLoadingScreenShowing() || !eng::App::HasFocus()) return;
    if (!eng::TouchControls::Get().BackHeld()) return;
    double now = eng::Time::RealTime();
    // The field holds the next allowed time, not the last press: an action at 10.00 stores 10.15,
    // so a frame at 10.10 is ignored and one at 10.20 acts.
    if (!(mLastBackeyTime < now)) return;
    // Set before the guard runs, so a key the guard takes also starts the interval.
    mLastBackeyTime = now + kBackKeyInterval;
    if (const auto& guard = Hooks().backKeyGuard; guard && guard()) return;
    if (BaseUIMenu* front = GetCurrentMenu(eUILayer::AlwaysOnTop)) front->HandleSafeChoice();
}

}  // namespace framework
