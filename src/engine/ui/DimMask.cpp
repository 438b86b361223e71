/*
 * Fills a rectangle with one colour while leaving rectangular holes open to both sight and
 * pointers. Drawing and hit testing each ask Holes() for a fresh list, so both follow targets that
 * move. Drawing splits the area into cells and submits those outside the holes as a single mesh.
 */
#include "engine/ui/DimMask.h"

#include <algorithm>

#include "engine/ui/Painter.h"
#include "engine/ui/RectTransform.h"

namespace eng {

std::vector<Rect> DimMask::Holes() const {
    std::vector<::eng::Rect> out = mRects;
    for (auto& t : mTargets)
        if (auto* r = t.Get()) {
            // An inactive target adds no hole, so the dimming closes over its place until it is
            // active again.
            if (!r->Object().ActiveInHierarchy()) continue;
            ::eng::Rect w = r->WorldRect();
            out.push_back({w.x - holePadding, w.y - holePadding, w.w + 2 * holePadding, w.h + 2 * holePadding});
        }
    return out;
}

void DimMask::Draw(Painter& p, float groupAlpha) {
    RectTransform* rt = Rect();
    if (!rt) return;
    Color c = DrawColor(groupAlpha);
    ::eng::Rect area = rt->WorldRect();
    auto holes = Holes();
    // Cut the area into a grid along every hole edge and fill the cells outside all holes.
    std::vector<float> xs = {area.x, area.x + area.w}, ys = {area.y, area.y + area.h};
    // Clamping keeps every cell inside the area; a hole wholly outside collapses onto an edge.
    // With an area from 0 to 100 and a hole from 20 to 40, xs ends up as 0, 20, 40, 100.
    for (auto& h : holes) {
        xs.push_back(Clamp(h.x, area.x, area.x + area.w));
        xs.push_back(Clamp(h.x + h.w, area.x, area.x + area.w));
        ys.push_back(Clamp(h.y, area.y, area.y + area.h));
        ys.push_back(Clamp(h.y + h.h, area.y, area.y + area.h));
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::vector<UIVertex> v;
    std::vector<int> idx;
    for (size_t j = 0; j + 1 < ys.size(); ++j)
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            // No hole edge runs through the inside of a cell, so its midpoint decides for the
            // whole cell, even where holes overlap.
            Vec2 mid{(xs[i] + xs[i + 1]) * 0.5f, (ys[j] + ys[j + 1]) * 0.5f};
            bool inHole = false;
            for (auto& h : holes) inHole |= h.Contains(mid);
            if (inHole) continue;
            int b = int(v.size());
            v.push_back({{xs[i], ys[j]}, {0, 0}, c});
            v.push_back({{xs[i], ys[j + 1]}, {0, 1}, c});
            v.push_back({{xs[i + 1], ys[j + 1]}, {1, 1}, c});
            v.push_back({{xs[i + 1], ys[j]}, {1, 0}, c});
            idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
    p.Draw(nullptr, v, idx);
}

bool DimMask::HitTest(Vec2 world) const {
    if (!Graphic::HitTest(world)) return false;
    for (auto& h : Holes())
        if (h.Contains(world)) return false;
    return true;
}

}  // namespace eng
