#pragma once
// The screen stack. Screens and popups open by identifier, a resource path below the screen root
// ("UI/" in this game; popups below "Popup/"), with positional open parameters. Open screens are
// kept in four layers (eUILayer), each in the order they were opened; a closed screen goes
// inactive into a cache for its identifier and is reused by the next open. Opening a Menu screen
// closes every open popup first.
//
// The stack also sends the back key to the screen in front, counts how long each full screen
// stays in front, keeps a strip of the interface free for an advert banner and shows a modal
// system loading overlay over everything.
//
// Object tree (later children draw above):
//   root canvas (the stack's object)
//     "UI"           fills the canvas
//       "Background", "Menu", "Popup", "AlwaysOnTop"   one root per layer, each filling "UI"
//     "Ads"          the banner strip (fills the canvas until a banner size is set)
//     "SystemLoadingPopup"   made on first show, kept last while it shows
//
// Every operation is class-wide and reaches the engine's one stack (made on first use). Main
// thread only.
#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Signal.h"
#include "framework/BaseUIMenu.h"
#include "framework/SingletonMono.h"
#include "framework/eUILayer.h"

namespace eng {
class Camera2D;
class Canvas;
class RectTransform;
class SceneObject;
class Sprite;
}  // namespace eng

namespace framework {

class CanvasManager : public SingletonMono<CanvasManager> {
public:
    // Seconds of real time between two back-key actions while the key is held.
    static constexpr double kBackKeyInterval = 0.15;
    // Sort order of the root canvas made by Create (above the world and the touch controls).
    static constexpr int kDefaultSortOrder = 60;

    // Makes the root interface canvas "Canvas" carrying the stack (the boot scene's set-up).
    static CanvasManager* Create(int sortOrder = kDefaultSortOrder);

    // Sets the resource root of the screen templates and opens the first screen.
    static BaseUIMenu* Init(std::string_view dataPath, std::string_view defaultMenuIdentifier);

    // ---- opening and closing ----
    // Opens a screen: an idle cached instance of the identifier, else a new one from its
    // template. A Menu screen first closes every open popup (each through its own Pop). Then the
    // screen is activated, listed as the newest of its layer, given Init(initParams), its active
    // time set to 0, and drawn above its layer's other screens. An identifier without a template
    // logs an error and gives null. Opening an identifier that is open makes a second instance.
    static BaseUIMenu* Push(std::string_view identifier, UIParams initParams = {});
    template <class T>
    static T* Push(std::string_view identifier, UIParams initParams = {}) {
        return dynamic_cast<T*>(Push(identifier, std::move(initParams)));
    }
    // Closes this open instance: kept inactive for reuse, or freed with destroy (the next open of
    // its identifier then makes a new instance). False when it is not open.
    static bool PopSelf(BaseUIMenu* menu, bool destroy = false);
    // Closes the first open screen of the identifier (layers from Background up, each from its
    // oldest) directly, without the screen's own Pop. False when none is open.
    static bool Pop(std::string_view identifier);
    // The newest screen of the layer closes through its own Pop.
    static void PopTop(eUILayer layer);
    // Closes the layer's screens newest first, each through its own Pop. Stops (and logs) when a
    // screen declines to close.
    static void PopAllLayer(eUILayer layer);

    // ---- queries ----
    // At least one popup is open (the other layers and the loading overlay do not count).
    static bool IsPopupShown();
    // The newest screen of the highest layer at or below topLayer that has one; null when none.
    static BaseUIMenu* GetCurrentMenu(eUILayer topLayer = eUILayer::AlwaysOnTop);
    static BaseUIMenu* GetCurrentMenuByLayer(eUILayer layer);
    // The first open screen of the identifier, in Pop's search order; null when none.
    static BaseUIMenu* IsSpecificUIShown(std::string_view identifier);
    static int GetUIStackCount(eUILayer layer);
    // The open layer's screens, oldest first.
    static std::vector<BaseUIMenu*> GetOpenedUI(eUILayer layer);
    // The open screen of the identifier, else its newest idle instance (left idle, no Init),
    // else with autoCreated a new idle instance; else null (and nothing is loaded).
    static BaseUIMenu* GetMenu(std::string_view identifier, bool autoCreated);
    // Makes an idle (inactive, not yet woken) instance when the identifier has none; gives it, or
    // null when one existed already (or there is no template).
    static BaseUIMenu* TryCacheUI(std::string_view identifier);
    // Adopts an existing screen as idle under its identifier (its object's name when it has none).
    static void AddUIToCache(BaseUIMenu* menu);
    // Frees the idle instances marked _canDestroy.
    static void DestroyAllUICanDestroy();
    // Idle instances cached for the identifier.
    static int GetCachedCount(std::string_view identifier);

    // ---- the canvas ----
    static eng::Canvas* UICanvas();
    // (canvas height in pixels / scale factor) / 1080, computed when the stack is made.
    static float ScreenScale();
    static const std::string& DefaultDataPath();
    // The camera the interface is drawn for (kept for the screens that switch it; may be null).
    static void SetRenderCamera(eng::Camera2D* camera);
    static eng::Camera2D* RenderCamera();

    // ---- the banner strip ----
    // Leaves a strip of `height` canvas units at the top or bottom edge: "UI" shrinks by it and
    // "Ads" covers exactly the strip.
    static void SetAdsBannerSize(bool top, int height);
    // The same for one layer's root only; "Ads" covers what "UI" leaves free.
    static void SetAdsBannerSize(bool top, int height, eUILayer layer);
    // Height = the ceiling of (the width of "Ads" x ratioByWidth).
    static void SetAdsBannerSizeByRatio(bool top, float ratioByWidth);
    static void SetBannerBackgroundColor(eng::Color color);
    static void SetBannerBackgroundSprite(eng::Sprite* sprite);

    // ---- the system loading overlay ----
    static void ShowSystemLoadingPopup(bool show);
    static bool IsSystemLoadingScreenShowing();

    // ---- notifications ----
    static eng::Signal<BaseUIMenu*>& EventOnMenuPushed();
    static eng::Signal<BaseUIMenu*>& EventOnMenuPopped();
    // Receives the identifier and active time of every Menu screen that closes (the analytics
    // manager installs it).
    using MenuTimeTracker = std::function<void(const std::string& identifier, float seconds)>;
    static void SetMenuTimeTracker(MenuTimeTracker tracker);
    // Something drawn above the stack (a full-screen advert) may take the back key: the guard
    // runs first and returns true when it took the key, which then reaches no screen.
    static void SetBackKeyGuard(std::function<bool()> guard);

    // ---- instance ----
    // Makes the rectangle fill its parent: scale 1, anchors (0,0)-(1,1), edge offsets 0.
    void SetFullScreenRect(eng::RectTransform* target);
    eng::RectTransform* UIRect() const;
    eng::RectTransform* AdsRect() const;
    eng::RectTransform* LayerRoot(eUILayer layer) const;

    void OnAwake() override;
    void OnFrame() override;

private:
    static CanvasManager& Stack();
    std::vector<eng::Ref<BaseUIMenu>>& Opened(eUILayer layer);
    void Prune();
    BaseUIMenu* MakeInstance(const std::string& identifier);
    BaseUIMenu* FindOpen(std::string_view identifier);
    bool IsOpen(const BaseUIMenu* menu);
    void PlaceStrip(eng::RectTransform* target, bool top, int height);
    void BackKey();

    eng::Ref<eng::Canvas> mCanvas;
    eng::Ref<eng::SceneObject> mRoot;
    eng::Ref<eng::SceneObject> mUI;
    eng::Ref<eng::SceneObject> mAds;
    eng::Ref<eng::SceneObject> mStaging;
    std::array<eng::Ref<eng::SceneObject>, kUILayerCount> mLayerRoots;
    std::array<std::vector<eng::Ref<BaseUIMenu>>, kUILayerCount> mOpened;
    std::map<std::string, std::vector<eng::Ref<BaseUIMenu>>, std::less<>> mCached;
    eng::Ref<eng::SceneObject> mSystemLoadingPopup;
    eng::Ref<eng::Camera2D> mRenderCamera;
    std::string mDefaultDataPath = "UI/";
    float mScreenScale = 1;
    double mLastBackeyTime = -1;
    bool mBuilt = false;
};

}  // namespace framework
