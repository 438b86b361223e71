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
    rt.AddHook(Phase::Input, [this] {
        UpdateLayout();
        mEvents.Route();
    }, HookOrder::InterfaceEvents);
    rt.AddHook(Phase::LateFrame, [this] { UpdateLayout(); }, HookOrder::InterfaceLayout);
    rt.AddHook(Phase::Render, [this] { Render(); }, HookOrder::Interface);
}

Vec2 UISystem::ScreenSize() const {
    auto& app = Runtime::Current().app;
    return {float(std::max(1, app.width)), float(std::max(1, app.height))};
}

Vec2 UISystem::ScreenToCanvas(Vec2 w) const { return {w.x, ScreenSize().y - w.y}; }

TextMeasurer& UISystem::Measurer() {
    if (!mMeasurer) {
        if (Window::Current()) mMeasurer = std::make_shared<TtfMeasurer>();
        else mMeasurer = std::make_shared<FixedMeasurer>(0.55f, 1.2f);
    }
    return *mMeasurer;
}

namespace {
std::vector<Canvas*> Canvases() {
    std::vector<Canvas*> out;
    Runtime::Current().ForEachLoadedObject([&](SceneObject& o) {
        if (o.GetTransform().Parent() || !o.ActiveInHierarchy() || o.DestroyRequested()) return;
        if (auto* c = o.Get<Canvas>())
            if (c->Enabled()) out.push_back(c);
    });
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

void LayoutTree(Transform& t) {
    for (Transform* c : t.Children())
        if (c->Object().ActiveInHierarchy()) LayoutTree(*c);
    for (auto* g : t.Object().GetAll<LayoutGroup>())
        if (g->Enabled()) g->ApplyLayout();
}
void SyncTree(Transform& t) {
    if (auto* r = dynamic_cast<RectTransform*>(&t)) r->Sync();
    for (Transform* c : t.Children())
        if (c->Object().ActiveInHierarchy()) SyncTree(*c);
}
}  // namespace

void UISystem::UpdateLayout() {
    for (Canvas* c : Canvases()) {
        c->Fit();
        LayoutTree(c->GetTransform());
        SyncTree(c->GetTransform());
    }
}

std::vector<UISystem::Item> UISystem::Collect() const {
    std::vector<Item> out;
    std::function<void(Transform&, float, bool, Rect, bool)> walk = [&](Transform& t, float alpha, bool clipped, Rect clip,
                                                                        bool blocks) {
        SceneObject& o = t.Object();
        if (!o.ActiveInHierarchy()) return;
        for (auto* g : o.GetAll<CanvasGroup>())
            if (g->Enabled()) {
                alpha *= g->alpha;
                blocks = blocks && g->blocksRaycasts && g->interactable;
            }
        for (auto* g : o.GetAll<Graphic>())
            if (g->Enabled()) out.push_back({g, alpha, clipped, clip, blocks});
        if (auto* m = o.Get<RectMask>())
            if (m->Enabled())
                if (auto* r = RectTransform::Of(o)) {
                    Rect w = r->WorldRect();
                    if (clipped) {
                        float x0 = std::max(w.x, clip.x), y0 = std::max(w.y, clip.y);
                        float x1 = std::min(w.x + w.w, clip.x + clip.w), y1 = std::min(w.y + w.h, clip.y + clip.h);
                        w = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
                    }
                    clipped = true;
                    clip = w;
                }
        for (Transform* c : t.Children()) walk(*c, alpha, clipped, clip, blocks);
    };
    for (Canvas* c : Canvases()) walk(c->GetTransform(), 1.0f, false, Rect{}, true);
    return out;
}

void UISystem::Render() {
    Window* w = Window::Current();
    if (!w) return;
    ++mRenderSerial;
    UpdateLayout();
    Vec2 s = ScreenSize();
    Painter p(w->Renderer(), int(s.x), int(s.y));
    bool clipOn = false;
    Rect lastClip{};
    for (auto& it : Collect()) {
        if (it.clipped != clipOn || (it.clipped && !(it.clip == lastClip))) {
            p.SetClip(it.clipped ? &it.clip : nullptr);
            clipOn = it.clipped;
            lastClip = it.clip;
        }
        it.graphic->Draw(p, it.alpha);
    }
    p.SetClip(nullptr);
    // Drop text textures unused for a few seconds.
    if (mTextCache.size() > 128)
        for (auto i = mTextCache.begin(); i != mTextCache.end();) {
            if (mRenderSerial - i->second.lastUse > 180) {
                if (i->second.tex) SDL_DestroyTexture(i->second.tex);
                i = mTextCache.erase(i);
            } else ++i;
        }
}

const UISystem::TextTex* UISystem::TextTexture(const std::string& text, int pixelSize, bool bold) {
    Window* w = Window::Current();
    if (!w || text.empty()) return nullptr;
    std::string key = std::to_string(pixelSize) + (bold ? "b" : "r") + text;
    auto it = mTextCache.find(key);
    if (it == mTextCache.end()) {
        TextTex t;
        if (TTF_Font* f = w->Font(pixelSize, bold))
            if (SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255})) {
                t.tex = SDL_CreateTextureFromSurface(w->Renderer(), s);
                t.w = s->w;
                t.h = s->h;
                SDL_FreeSurface(s);
            }
        it = mTextCache.emplace(key, t).first;
    }
    it->second.lastUse = mRenderSerial;
    return it->second.tex ? &it->second : nullptr;
}

}  // namespace eng
