/*
 * Keeps the list of canvases and turns it into laid-out rectangles and then into drawing. The
 * first Get for a Runtime registers three hooks: pointer events are routed in Input, layout runs
 * in LateFrame and drawing in Render. UpdateLayout remembers what it saw and LayoutCurrent
 * compares against that, so the input and render hooks lay out again only when something changed.
 * Render flattens the object trees into a list of items carrying their inherited alpha, clip and
 * raycast state, then draws that list in order. Text textures are cached by content and dropped by
 * render count.
 */
#include "engine/ui/UISystem.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <functional>

#include "engine/core/Runtime.h"
#include "engine/platform/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Painter.h"
#include "engine/ui/RectTransform.h"

namespace eng {

// Textures are handed to SDL only while a window exists: destroying an SDL renderer frees its
// textures too, so without one the stored pointers may already be dead.
UISystem::~UISystem() {
    for (auto& [k, t] : mTextCache)
        if (t.tex && Window::Current()) SDL_DestroyTexture(t.tex);
}

UISystem& UISystem::Get() {
    Runtime& rt = Runtime::Current();
    auto& s = rt.Slot<UISystem>();
    if (!s.mHooked) s.Hook();
    return s;
}

void UISystem::Hook() {
    mHooked = true;
    Runtime& rt = Runtime::Current();
    // Pointers are routed over an up-to-date layout; a frame without pointer events needs neither.
    rt.AddHook(Phase::Input, [this] {
        if (!mEvents.HasWork()) return;
        if (!LayoutCurrent()) UpdateLayout();
        mEvents.Route();
    }, HookOrder::InterfaceEvents);
    rt.AddHook(Phase::LateFrame, [this] { UpdateLayout(); }, HookOrder::InterfaceLayout);
    rt.AddHook(Phase::Render, [this] { Render(); }, HookOrder::Interface);
}

Vec2 UISystem::ScreenSize() const {
    auto& app = Runtime::Current().app;
    return {float(std::max(1, app.width)), float(std::max(1, app.height))};
}

// Flips y only: in a 720-pixel-high window, y = 100 from the top becomes 620 from the bottom.
Vec2 UISystem::ScreenToCanvas(Vec2 w) const { return {w.x, ScreenSize().y - w.y}; }

TextMeasurer& UISystem::Measurer() {
    // Chosen on the first call and kept: a window opened later does not replace the fixed
    // measurer.
    if (!mMeasurer) {
        if (Window::Current()) mMeasurer = std::make_shared<TtfMeasurer>();
        else mMeasurer = std::make_shared<FixedMeasurer>(0.55f, 1.2f);
    }
    return *mMeasurer;
}

void UISystem::AddCanvas(Canvas* c) {
    if (std::find(mCanvases.begin(), mCanvases.end(), c) == mCanvases.end()) mCanvases.push_back(c);
    RectTransform::LayoutChanged();
}

void UISystem::RemoveCanvas(Canvas* c) {
    mCanvases.erase(std::remove(mCanvases.begin(), mCanvases.end(), c), mCanvases.end());
    RectTransform::LayoutChanged();
}

const std::vector<Canvas*>& UISystem::DrawnCanvases() const {
    mDrawn.clear();
    // The cheap count over the registered canvases allows an early return, and lets the walk below
    // ignore the remaining roots once all are found.
    size_t candidates = 0, found = 0;
    for (Canvas* c : mCanvases) {
        SceneObject& o = c->Owner();
        if (!o.GetTransform().Parent() && o.ActiveInHierarchy() && !o.DestroyRequested()) ++candidates;
    }
    if (candidates == 0) return mDrawn;
    // In the order of the roots of the loaded scenes; an object's first canvas counts.
    Runtime::Current().SceneList().ForEachLoadedRoot([&](SceneObject& o) {
        if (found == candidates || !o.ActiveInHierarchy() || o.DestroyRequested()) return;
        for (auto& comp : o.Components()) {
            if (comp->DestroyRequested()) continue;
            for (Canvas* c : mCanvases)
                if (c == comp.get()) {
                    ++found;
                    // The search of this root ends at its first canvas even if that one is
                    // disabled, so a second canvas here is not drawn.
                    if (c->Enabled()) mDrawn.push_back(c);
                    return;
                }
        }
    });
    // Stable by sort order (a handful of canvases).
    for (size_t i = 1; i < mDrawn.size(); ++i)
        for (size_t j = i; j > 0 && mDrawn[j]->sortOrder < mDrawn[j - 1]->sortOrder; --j) std::swap(mDrawn[j], mDrawn[j - 1]);
    return mDrawn;
}

namespace {
// Every enabled-or-not component of type T of a plain (non-interface) object, in order.
template <class T, class F>
void ForEachOf(SceneObject& o, F&& fn) {
    for (auto& c : o.Components())
        if (!c->DestroyRequested())
            if (auto* t = dynamic_cast<T*>(c.get())) fn(t);
}

// Children first, so a parent's group runs after the groups inside it have done their work.
void LayoutTree(Transform& t) {
    for (Transform* c : t.Children())
        if (c->Object().ActiveInHierarchy()) LayoutTree(*c);
    if (const RectTransform* r = t.AsRect()) {
        // By index: a layout may add components.
        for (size_t i = 0; i < r->UiParts().layouts.size(); ++i)
            if (LayoutGroup* g = r->UiParts().layouts[i]; g->Enabled()) g->ApplyLayout();
    } else {
        ForEachOf<LayoutGroup>(t.Object(), [](LayoutGroup* g) {
            if (g->Enabled()) g->ApplyLayout();
        });
    }
}
// Parent before children, the reverse of LayoutTree, so a rectangle is synced after the ones above
// it.
void SyncTree(Transform& t) {
    if (const RectTransform* r = t.AsRect()) r->SyncSelf();
    for (Transform* c : t.Children())
        if (c->Object().ActiveInHierarchy()) SyncTree(*c);
}

// alpha, clipped, clip and blocks are copies, so what an object changes reaches its own subtree
// and not its siblings. Groups come before graphics because they also affect the object's own
// graphics: alpha 0.5 inside a group of 0.5 gives 0.25. The mask comes after them, so it clips the
// children but not the masking object's own graphics.
void CollectTree(Transform& t, float alpha, bool clipped, Rect clip, bool blocks, std::vector<UISystem::Item>& out) {
    SceneObject& o = t.Object();
    if (!o.ActiveInHierarchy()) return;
    const RectTransform* r = t.AsRect();
    auto group = [&](CanvasGroup* g) {
        if (g->Enabled()) {
            alpha *= g->alpha;
            blocks = blocks && g->blocksRaycasts && g->interactable;
        }
    };
    if (r) {
        const RectTransform::Parts& parts = r->UiParts();
        for (CanvasGroup* g : parts.groups) group(g);
        for (Graphic* g : parts.graphics)
            if (g->Enabled()) out.push_back({g, alpha, clipped, clip, blocks});
        if (RectMask* m = parts.mask; m && m->Enabled()) {
            Rect w = r->WorldRect();
            if (clipped) {
                // Nested masks intersect: a clip from 0 to 100 and a mask from 50 to 150 leave 50
                // to 100, width 50. Masks that do not meet give a size of zero, not a negative
                // one.
                float x0 = std::max(w.x, clip.x), y0 = std::max(w.y, clip.y);
                float x1 = std::min(w.x + w.w, clip.x + clip.w), y1 = std::min(w.y + w.h, clip.y + clip.h);
                w = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
            }
            clipped = true;
            clip = w;
        }
    } else {
        ForEachOf<CanvasGroup>(o, group);
        ForEachOf<Graphic>(o, [&](Graphic* g) {
            if (g->Enabled()) out.push_back({g, alpha, clipped, clip, blocks});
        });
    }
    for (Transform* c : t.Children()) CollectTree(*c, alpha, clipped, clip, blocks, out);
}
}  // namespace

void UISystem::UpdateLayout() {
    for (Canvas* c : DrawnCanvases()) {
        c->Fit();
        LayoutTree(c->GetTransform());
        SyncTree(c->GetTransform());
    }
    // Recorded after the pass, so changes the layout itself made count as seen; recorded before
    // it, they would make LayoutCurrent report false.
    mLaidOut = true;
    mLaidStamp = RectTransform::LayoutStamp();
    mLaidActivation = SceneObject::ActivationSerial();
    mLaidScreen = ScreenSize();
}

bool UISystem::LayoutCurrent() const {
    return mLaidOut && mLaidStamp == RectTransform::LayoutStamp() &&
           mLaidActivation == SceneObject::ActivationSerial() && mLaidScreen == ScreenSize();
}

void UISystem::CollectInto(std::vector<Item>& out) const {
    out.clear();
    for (Canvas* c : DrawnCanvases()) CollectTree(c->GetTransform(), 1.0f, false, Rect{}, true, out);
}

std::vector<UISystem::Item> UISystem::Collect() const {
    std::vector<Item> out;
    CollectInto(out);
    return out;
}

void UISystem::Render() {
    Window* w = Window::Current();
    if (!w) return;
    ++mRenderSerial;
    // Laid out in the late frame; again only when something changed after it.
    if (!LayoutCurrent()) UpdateLayout();
    Vec2 s = ScreenSize();
    if (!mPainter) mPainter = std::make_unique<Painter>(w->Renderer(), int(s.x), int(s.y));
    Painter& p = *mPainter;
    p.Begin(w->Renderer(), int(s.x), int(s.y));
    bool clipOn = false;
    Rect lastClip{};
    CollectInto(mItems);
    for (auto& it : mItems) {
        if (it.clipped != clipOn || (it.clipped && !(it.clip == lastClip))) {
            p.SetClip(it.clipped ? &it.clip : nullptr);
            clipOn = it.clipped;
            lastClip = it.clip;
        }
        it.graphic->Draw(p, it.alpha);
    }
    p.SetClip(nullptr);  // sends the last gathered triangles
    // Drop text textures unused for a few seconds.
    if (mTextCache.size() > 128)
        for (auto i = mTextCache.begin(); i != mTextCache.end();) {
            if (mRenderSerial - i->second.lastUse > 180) {
                if (i->second.tex) SDL_DestroyTexture(i->second.tex);
                i = mTextCache.erase(i);
            } else ++i;
        }
}

const UISystem::TextTex* UISystem::TextTexture(std::string_view text, int pixelSize, bool bold) {
    Window* w = Window::Current();
    if (!w || text.empty()) return nullptr;
    std::string& key = mTextKey;
    // Size, weight letter, then text: 24 bold "Hi" is 24bHi. The letter ends the number, so size 2
    // with text "4x" (2r4x) differs from size 24 with "x" (24rx).
    key = std::to_string(pixelSize);
    key += bold ? 'b' : 'r';
    key += text;
    auto it = mTextCache.find(key);
    if (it == mTextCache.end()) {
        TextTex t;
        const std::string textZ(text);
        if (TTF_Font* f = w->Font(pixelSize, bold))
            if (SDL_Surface* s = TTF_RenderUTF8_Blended(f, textZ.c_str(), SDL_Color{255, 255, 255, 255})) {
                t.tex = SDL_CreateTextureFromSurface(w->Renderer(), s);
                t.w = s->w;
                t.h = s->h;
                SDL_FreeSurface(s);
            }
        // A failed render is stored too, with a null texture, so it is not tried again on every
        // call.
        it = mTextCache.emplace(key, t).first;
    }
    it->second.lastUse = mRenderSerial;
    // Map entries keep their address when others are added, so the pointer holds until Render
    // drops the entry.
    return it->second.tex ? &it->second : nullptr;
}

}  // namespace eng
