/*
 * Draws a label in three stages: the text is parsed into styled runs, the runs are placed in the
 * box, and each placed run becomes a textured quad. Drawing and link lookup share the cached
 * layout, which is rebuilt only when its key differs. Layout coordinates have y downwards from the
 * box's top, while the rectangle has y upwards, so both users flip y.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/ui/Painter.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Theme.h"
#include "engine/ui/UISystem.h"

namespace eng {

const TextLayoutResult& Text::Layout() {
    RectTransform* rt = Rect();
    ::eng::Rect r = rt ? rt->GetRect() : ::eng::Rect{};
    // Built in a kept buffer: an unchanged text lays out, and allocates, nothing.
    static thread_local std::string key;
    key.assign(mText);
    key += '\x1f';
    // Everything that moves a glyph must be in the key, or a stale layout would be reused. The
    // label's own colour is left out because it is applied while drawing.
    for (float f : {fontSize, r.w, r.h, lineSpacing}) {
        key += std::to_string(f);
        key += '/';
    }
    key += char('0' + int(alignment));
    key += wrap ? 'w' : 'n';
    key += richText ? 'r' : 'p';
    key += bold ? 'b' : '-';
    if (key != mKey) {
        mKey = key;
        auto runs = richText ? ParseRichText(mText, fontSize, bold)
                             : std::vector<TextRun>{TextRun{mText, false, Color(), fontSize, bold, -1, {}}};
        mLayout = LayoutText(runs, UISystem::Get().Measurer(), r.w, r.h, alignment, wrap, lineSpacing);
    }
    return mLayout;
}

Vec2 Text::PreferredSize() {
    auto runs = richText ? ParseRichText(mText, fontSize, bold)
                         : std::vector<TextRun>{TextRun{mText, false, Color(), fontSize, bold, -1, {}}};
    // No wrapping and a huge width leave only explicit line breaks, so the result doesn't depend
    // on the current rectangle.
    auto l = LayoutText(runs, UISystem::Get().Measurer(), 1e6f, 0, TextAlign::UpperLeft, false, lineSpacing);
    return {l.width, l.height};
}

std::string Text::LinkAt(Vec2 canvasPoint) {
    RectTransform* rt = Rect();
    if (!rt || mText.empty() || !richText) return {};
    const TextLayoutResult& L = Layout();
    ::eng::Rect r = rt->GetRect();
    // With r.y = -50, r.h = 100 and local.y = 40, the point is 10 below the top edge.
    Vec2 local = rt->WorldToLocal2(canvasPoint);
    // Layout coordinates run from the box's top-left corner, y downwards.
    return ::eng::LinkAt(L, {local.x - r.x, r.y + r.h - local.y});
}

void Text::Draw(Painter& p, float groupAlpha) {
    RectTransform* rt = Rect();
    if (!rt || mText.empty()) return;
    Color base = DrawColor(groupAlpha);
    if (base.a <= 0.001f) return;
    const TextLayoutResult& L = Layout();
    ::eng::Rect r = rt->GetRect();
    const Mat4& m = rt->LocalToWorld();
    Vec3 sx = m.MultiplyVector({1, 0, 0});
    // Text is rasterised at its on-canvas size to stay sharp, then its texture size is divided by
    // this scale to get back to local units. Size 40 at scale 1.5 is rasterised at 60 pixels, and
    // a texture 90 high covers 60 units. The floor keeps that division away from zero.
    float scale = std::max(0.01f, Vec2{sx.x, sx.y}.Length());
    UISystem& ui = UISystem::Get();
    auto corners = [&](float x, float yTop, float w, float h, Vec2 off, Vec2 out[4]) {
        // Layout y runs downwards from the top edge of the box.
        float x0 = r.x + x + off.x, x1 = x0 + w, y1 = r.y + r.h - yTop + off.y, y0 = y1 - h;
        out[0] = m.MultiplyPoint({x0, y0, 0}).XY();
        out[1] = m.MultiplyPoint({x0, y1, 0}).XY();
        out[2] = m.MultiplyPoint({x1, y1, 0}).XY();
        out[3] = m.MultiplyPoint({x1, y0, 0}).XY();
    };
    auto drawPass = [&](Vec2 off, const Color* over) {
        for (auto& pr : L.runs) {
            Vec2 c[4];
            if (pr.run.sprite >= 0) {
                Sprite* s = ui::InlineSprite(pr.run.sprite);
                if (!s) continue;
                corners(pr.x, pr.y, pr.w, pr.h, off, c);
                Color col = over ? *over : Color(1, 1, 1, base.a);
                p.Quad(s->Texture(p.Renderer()), c, {0, 0, 1, 1}, col);
                continue;
            }
            std::string_view t = pr.run.text;
            while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
            if (t.empty()) continue;
            int px = std::max(1, int(std::lround(pr.run.size * scale)));
            const UISystem::TextTex* tt = ui.TextTexture(t, px, pr.run.bold);
            if (!tt) continue;
            float w = float(tt->w) / scale, h = float(tt->h) / scale;
            float y = pr.y + (pr.h - h) * 0.5f;
            corners(pr.x, y, w, h, off, c);
            Color col = over ? *over : (pr.run.hasColor ? Color(pr.run.color.r, pr.run.color.g, pr.run.color.b, pr.run.color.a * base.a) : base);
            p.Quad(tt->tex, c, {0, 0, 1, 1}, col);
        }
    };
    // The passes are painted back to front: outline, shadow, then the text on top. Each is faded
    // by the label's alpha.
    if (outlineColor.a > 0) {
        Color oc = outlineColor;
        oc.a *= base.a;
        float o = outlineWidth;
        // The diagonal offsets use 0.7, near 1/sqrt(2), so those copies lie about as far out as
        // the straight ones.
        const Vec2 offs[8] = {{o, 0}, {-o, 0}, {0, o}, {0, -o}, {o * 0.7f, o * 0.7f}, {-o * 0.7f, o * 0.7f}, {o * 0.7f, -o * 0.7f}, {-o * 0.7f, -o * 0.7f}};
        for (auto& of : offs) drawPass(of, &oc);
    }
    if (shadowColor.a > 0) {
        Color sc = shadowColor;
        sc.a *= base.a;
        drawPass(shadowOffset, &sc);
    }
    drawPass({0, 0}, nullptr);
}

}  // namespace eng
