/*
 * Turns pictures and their rectangles into textured triangles for the painter. Image::Draw works
 * in the local space of its rectangle, with y upwards: it settles colour, texture and aspect
 * first, then builds one shape in fixed local arrays and sends it in a single call. Points pass
 * through the local-to-world matrix as they are written, so the shape code can ignore rotation and
 * scale. RawImage takes a shorter way and draws one quad from the world corners.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Painter.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Theme.h"

namespace eng {

void Image::SetSprite(const std::string& name) {
    // The theme comes first so that the names it registers can be found.
    ui::EnsureTheme();
    sprite = Sprite::Find(name);
}

void Image::SetNativeSize() {
    if (auto* r = Rect(); r && sprite) r->SetSize({float(sprite->Width()), float(sprite->Height())});
}

namespace {
// Holds a reference to the matrix; brace initialisation keeps a returned temporary alive as long
// as the Mapper.
struct Mapper {
    const Mat4& m;
    Vec2 W(float x, float y) const { return m.MultiplyPoint({x, y, 0}).XY(); }
};
}  // namespace

void Image::Draw(Painter& p, float groupAlpha) {
    RectTransform* rt = Rect();
    if (!rt) return;
    Color c = DrawColor(groupAlpha);
    if (c.a <= 0.001f) return;
    ::eng::Rect r = rt->GetRect();
    if (r.w <= 0 || r.h <= 0) return;
    Sprite* s = sprite.Get();
    SDL_Texture* tex = s ? s->Texture(p.Renderer(), grey) : nullptr;
    // With no sprite there is no grey texture to ask for, so the flat colour itself turns grey and
    // keeps its alpha.
    if (grey && !s) c = Color(0.5f, 0.5f, 0.5f, c.a);
    Mapper mp{rt->LocalToWorld()};

    if (preserveAspect && s && type != ImageType::Sliced) {
        // Shrinks the longer side and centres the result: a square sprite in 200 by 100 has sa = 1
        // and ra = 2, so w becomes 100 and x moves by 50.
        float sa = float(s->Width()) / float(std::max(1, s->Height())), ra = r.w / r.h;
        if (ra > sa) {
            float w = r.h * sa;
            r.x += (r.w - w) * 0.5f;
            r.w = w;
        } else {
            float h = r.w / sa;
            r.y += (r.h - h) * 0.5f;
            r.h = h;
        }
    }
    // At most nine quads (a sliced image) or a fan of a centre and six edge points.
    UIVertex v[36];
    int idx[54];
    int nv = 0, ni = 0;
    auto quad = [&](float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
        const int b = nv;
        v[nv++] = {mp.W(x0, y0), {u0, v0}, c};
        v[nv++] = {mp.W(x0, y1), {u0, v1}, c};
        v[nv++] = {mp.W(x1, y1), {u1, v1}, c};
        v[nv++] = {mp.W(x1, y0), {u1, v0}, c};
        for (int k : {b, b + 1, b + 2, b, b + 2, b + 3}) idx[ni++] = k;
    };

    if (type == ImageType::Sliced && s && s->HasBorder()) {
        float bl = s->border[0] * borderScale, bb = s->border[1] * borderScale, br = s->border[2] * borderScale,
              bt = s->border[3] * borderScale;
        // Borders too large for the rectangle shrink by one common factor, which keeps the corners
        // in proportion: 30 + 30 in a width of 40 gives kx = 2/3 and borders of 20.
        float kx = (bl + br) > r.w ? r.w / (bl + br) : 1, ky = (bb + bt) > r.h ? r.h / (bb + bt) : 1;
        float k = std::min(kx, ky);
        bl *= k; br *= k; bb *= k; bt *= k;
        float xs[4] = {r.x, r.x + bl, r.x + r.w - br, r.x + r.w};
        float ys[4] = {r.y, r.y + bb, r.y + r.h - bt, r.y + r.h};
        float W = float(s->Width()), H = float(s->Height());
        // Texture cuts use the unscaled border, since borderScale and k change only the size on
        // screen.
        float us[4] = {0, s->border[0] / W, 1 - s->border[2] / W, 1};
        float vs[4] = {0, s->border[1] / H, 1 - s->border[3] / H, 1};
        // Cells without extent are skipped, such as the left column when its border is 0.
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j]) quad(xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1]);
    } else if (type == ImageType::Filled && fillMethod != FillMethod::Radial360) {
        float f = Clamp01(fillAmount);
        if (f <= 0) return;
        // The quad and its texture coordinates are cut by the same fraction, so the picture is
        // uncovered rather than squeezed.
        if (fillMethod == FillMethod::Horizontal) {
            if (fillOrigin == 0) quad(r.x, r.y, r.x + r.w * f, r.y + r.h, 0, 0, f, 1);
            else quad(r.x + r.w * (1 - f), r.y, r.x + r.w, r.y + r.h, 1 - f, 0, 1, 1);
        } else {
            if (fillOrigin == 0) quad(r.x, r.y, r.x + r.w, r.y + r.h * f, 0, 0, 1, f);
            else quad(r.x, r.y + r.h * (1 - f), r.x + r.w, r.y + r.h, 0, 1 - f, 1, 1);
        }
    } else if (type == ImageType::Filled) {
        float f = Clamp01(fillAmount);
        if (f <= 0) return;
        // A fan from the centre: the swept angle runs from the origin side, each corner inside the
        // sweep adds a point so that the outline stays exact.
        float cx = r.x + r.w * 0.5f, cy = r.y + r.h * 0.5f, hw = r.w * 0.5f, hh = r.h * 0.5f;
        // Origins 0, 1, 2 and 3 give 90, 0, -90 and -180 degrees.
        float start = 90.0f - 90.0f * float(fillOrigin % 4);  // degrees, counter-clockwise from +x
        float dir = fillClockwise ? -1.0f : 1.0f;
        float sweep = 360.0f * f;
        auto edge = [&](float deg) {
            float a = deg * kDeg2Rad, dx = std::cos(a), dy = std::sin(a);
            // Stretches the direction until it meets the nearer side. A component close to zero
            // gets a huge distance, so the other axis decides and nothing divides by zero.
            float t = std::min(std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e9f, std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e9f);
            return Vec2{cx + dx * t, cy + dy * t};
        };
        float cuts[6] = {0};
        int nc = 1;
        float cornerDeg[4] = {std::atan2(hh, hw) * kRad2Deg, 180 - std::atan2(hh, hw) * kRad2Deg,
                              180 + std::atan2(hh, hw) * kRad2Deg, 360 - std::atan2(hh, hw) * kRad2Deg};
        for (float cd : cornerDeg) {
            // Angle from the start along the fill direction; adding 720 keeps the fmod argument
            // positive. A quarter fill of a square, clockwise from the top, has start 90 and sweep
            // 90: the corner at 45 gives 45 and is added, the one at 135 gives 315 and is not.
            float rel = std::fmod((cd - start) * dir + 720.0f, 360.0f);
            if (rel > 0 && rel < sweep) cuts[nc++] = rel;
        }
        cuts[nc++] = sweep;
        for (int i = 1; i < nc; ++i)  // a handful of values: insertion sort
            for (int j = i; j > 0 && cuts[j] < cuts[j - 1]; --j) std::swap(cuts[j], cuts[j - 1]);
        auto uvOf = [&](Vec2 q) { return Vec2{(q.x - r.x) / r.w, (q.y - r.y) / r.h}; };
        v[nv++] = {mp.W(cx, cy), {0.5f, 0.5f}, c};
        for (int k = 0; k < nc; ++k) {
            Vec2 q = edge(start + dir * cuts[k]);
            v[nv++] = {mp.W(q.x, q.y), uvOf(q), c};
        }
        // Each triangle joins the centre, vertex 0, to two neighbouring edge points, which is why
        // the cuts had to be sorted.
        for (int i = 1; i + 1 < nv; ++i)
            for (int k : {0, i, i + 1}) idx[ni++] = k;
    } else {
        // Also taken by a sliced image whose sprite is missing or has no border.
        quad(r.x, r.y, r.x + r.w, r.y + r.h, 0, 0, 1, 1);
    }
    p.Draw(tex, v, nv, idx, ni);
}

void RawImage::Draw(Painter& p, float groupAlpha) {
    RectTransform* rt = Rect();
    if (!rt) return;
    Color c = DrawColor(groupAlpha);
    // A texture set directly wins over the sprite; with neither, the quad is drawn with a null
    // texture.
    SDL_Texture* tex = texture ? texture : (sprite ? sprite->Texture(p.Renderer()) : nullptr);
    Vec2 corners[4];
    rt->WorldCorners(corners);
    p.Quad(tex, corners, uvRect, c);
}

}  // namespace eng
