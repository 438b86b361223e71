#pragma once
// Base of every screen and popup. The screen stack (CanvasManager) makes an instance from the
// screen's stored template, writes its identifier, and calls Init on every open; Pop is the
// screen's own close operation and HandleSafeChoice its back-key operation.
//
// Open parameters are positional and each screen defines its own positions (a popup's title, its
// text, its callbacks). A reused instance keeps the fields of its previous use, so a screen takes
// its whole state from Init.
#include <any>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "framework/BaseUIComp.h"
#include "framework/eUILayer.h"

namespace framework {

// The positional open parameters of a screen (empty when the caller passed none).
using UIParams = std::vector<std::any>;

// Parameter i as a T, or fallback when it is missing or of another type. A text parameter may
// be passed as std::string, std::string_view or a C string; a callback as std::function or as a
// plain function pointer of the same signature.
template <class T>
T UIParam(const UIParams& params, size_t i, T fallback = T()) {
    if (i >= params.size() || !params[i].has_value()) return fallback;
    const std::any& a = params[i];
    if (const T* v = std::any_cast<T>(&a)) return *v;
    if constexpr (std::is_same_v<T, std::string>) {
        if (const char* const* c = std::any_cast<const char*>(&a)) return *c ? std::string(*c) : fallback;
        if (const std::string_view* s = std::any_cast<std::string_view>(&a)) return std::string(*s);
    }
    if constexpr (std::is_same_v<T, float>) {
        if (const int* n = std::any_cast<int>(&a)) return float(*n);
        if (const double* d = std::any_cast<double>(&a)) return float(*d);
    }
    if constexpr (std::is_same_v<T, int>) {
        if (const long* n = std::any_cast<long>(&a)) return int(*n);
    }
    if constexpr (std::is_same_v<T, std::function<void()>>) {
        if (void (*const* f)() = std::any_cast<void (*)()>(&a)) return *f ? T(*f) : fallback;
    }
    return fallback;
}

class BaseUIMenu : public BaseUIComp {
public:
    // ---- template values (set by the screen's stored template) ----
    // The layer the screen opens on.
    eUILayer _UILayer = eUILayer::Menu;
    // Kept for the templates; the stack does not consult it (a second open makes a second instance).
    bool _Unique = true;
    // An idle instance that DestroyAllUICanDestroy may free.
    bool _canDestroy = false;

    eUILayer UILayer() const { return _UILayer; }
    bool IsUnique() const { return _Unique; }
    bool CanDestroy() const { return _canDestroy; }

    // The identifier the stack made this instance under ("MainMenu", "Popup/MessagePopup").
    const std::string& UIIdentifier() const { return mUIIdentifier; }
    void SetUIIdentifier(std::string id) { mUIIdentifier = std::move(id); }

    // Seconds of real time during which this screen was the newest open Menu screen since it
    // was last opened.
    float MenuActiveTime() const { return mMenuActiveTime; }
    void SetMenuActiveTime(float t) { mMenuActiveTime = t; }
    void UpdateActiveTime(float delta) { mMenuActiveTime += delta; }
    void ResetActiveTime() { mMenuActiveTime = 0; }

    // Called on every open, after the screen is active and listed as open, with the caller's
    // parameters unchanged. Nothing in the base.
    virtual void Init(const UIParams& initParams);
    // The close operation: closes the screen through the stack, keeping it for reuse. An
    // override does its own closing steps around the base call, or declines by not calling it.
    virtual void Pop();
    // The back-key operation, called on the newest screen of the highest open layer. Nothing in
    // the base, so the back key does nothing on a screen that does not override it.
    virtual void HandleSafeChoice();

private:
    std::string mUIIdentifier;
    float mMenuActiveTime = 0;
};

}  // namespace framework
