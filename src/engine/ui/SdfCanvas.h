#pragma once
// Pictures drawn from signed-distance shapes at start-up: a premultiplied float canvas that
// layers shapes with anti-aliased edges and a shade function, and the distance functions of the
// usual shapes (negative inside). The interface theme and the game's generated art use it.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Sprite.h"

namespace eng::ui {

// A premultiplied float canvas to compose shapes on.
struct SdfCanvas {
    int w, h;
    std::vector<float> c;
    SdfCanvas(int w_, int h_) : w(w_), h(h_), c(size_t(w_) * size_t(h_) * 4, 0) {}
    using Sdf = std::function<float(float, float)>;
    using Shade = std::function<Color(float, float, float)>;  // x, y (0..1 of the canvas, y down), distance
    void Layer(const Sdf& sdf, const Shade& shade) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float px = x + 0.5f, py = y + 0.5f;
                float d = sdf(px, py);
                float cov = Clamp01(0.5f - d);
                if (cov <= 0) continue;
                Color s = shade(px / w, py / h, d);
                float a = Clamp01(s.a) * cov;
                float* o = &c[(size_t(y) * w + x) * 4];
                o[0] = Clamp01(s.r) * a + o[0] * (1 - a);
                o[1] = Clamp01(s.g) * a + o[1] * (1 - a);
                o[2] = Clamp01(s.b) * a + o[2] * (1 - a);
                o[3] = a + o[3] * (1 - a);
            }
    }
    void Fill(const Sdf& sdf, Color col) {
        Layer(sdf, [col](float, float, float) { return col; });
    }
    // Writes the canvas into a sprite of the same size (straight, not premultiplied, alpha).
    void WriteTo(Sprite& s) const {
        auto& p = s.Pixels();
        for (size_t i = 0; i < size_t(w) * size_t(h); ++i) {
            float a = c[i * 4 + 3];
            for (int k = 0; k < 3; ++k) p[i * 4 + k] = uint8_t(std::lround(Clamp01(a > 0 ? c[i * 4 + k] / a : 0) * 255));
            p[i * 4 + 3] = uint8_t(std::lround(Clamp01(a) * 255));
        }
    }
    std::unique_ptr<Sprite> Make(float border = 0) const {
        auto s = std::make_unique<Sprite>(w, h);
        WriteTo(*s);
        for (float& b : s->border) b = border;
        return s;
    }
    // A sprite of w x h whose picture is drawn by `draw` on a fresh canvas the first time its pixels
    // are needed. `draw` must own what it uses (capture by value).
    static std::unique_ptr<Sprite> Later(int w, int h, std::function<void(SdfCanvas&)> draw, float border = 0) {
        auto s = std::make_unique<Sprite>(w, h, [w, h, draw = std::move(draw)](Sprite& out) {
            SdfCanvas canvas(w, h);
            draw(canvas);
            canvas.WriteTo(out);
        });
        for (float& b : s->border) b = border;
        return s;
    }
};

inline float RoundBox(float x, float y, float cx, float cy, float hw, float hh, float r) {
    float qx = std::fabs(x - cx) - hw + r, qy = std::fabs(y - cy) - hh + r;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}
inline float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }
inline float Polygon(float x, float y, const std::vector<Vec2>& pts) {
    float d = 1e9f;
    bool inside = false;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        Vec2 a = pts[j], b = pts[i];
        Vec2 e = b - a, w{x - a.x, y - a.y};
        float t = Clamp01(Vec2::Dot(w, e) / std::max(1e-9f, e.SqrLength()));
        d = std::min(d, (w - e * t).Length());
        if (((a.y > y) != (b.y > y)) && (x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)) inside = !inside;
    }
    return inside ? -d : d;
}
inline Color Mix(Color a, Color b, float t) { return Color::Lerp(a, b, Clamp01(t)); }

}  // namespace eng::ui
