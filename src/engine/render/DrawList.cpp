/*
 * Turns shapes into triangles in screen pixels and hands them to SDL in as few draw calls as the
 * drawing order allows. A filled shape is culled, cut into points in its own space, taken to
 * pixels in mRing with world heights in mHeights, and then filled, outlined and feathered by
 * FillRing. Textured rectangles and gradients skip the ring and add their four corners directly.
 * UseBatch must come before the first triangle of a shape, because AddTriangle counts into the
 * last batch. The scratch vectors are shared by the fill methods, so each shape is finished before
 * the next one starts. Flush replays the batches in order and leaves the list as it was.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace eng {

namespace {
// Channels are clamped to 0..1 first, so brighter colours saturate instead of wrapping round in
// eight bits. Adding 0.5 rounds to nearest: 0.5 becomes 128.
SDL_Color ToSdl(Color c) {
    auto ch = [](float v) { return Uint8(Clamp01(v) * 255.0f + 0.5f); };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}
constexpr float kFeather = 1.0f;  // pixels of soft edge
// The mitred normals of a ring's bands are at most this many times the band's width.
constexpr float kMitre = 1.0f / 0.35f;
// Curves are cut into straight pieces that stray at most this far (pixels) inside the true curve:
// well under what the soft edge shows.
constexpr float kCurveTolerance = 0.25f;
// Relaxed order is enough for these totals, since no other data is published through them.
std::atomic<uint64_t> gDrawCalls{0};
std::atomic<uint64_t> gTriangles{0};

// How far past its points a filled shape reaches on screen: its outline and soft edge.
float EdgeReach(const ShapeStyle& style) {
    // A transparent outline counts as no outline, as in FillRing. For a 2 pixel outline the reach
    // is (2 + 1) / 0.35 + 1, about 9.6 pixels, which covers the longest mitre.
    const float outline = style.outlineWidth > 0 && style.outline.a > 0 ? style.outlineWidth : 0.0f;
    return (outline + kFeather) * kMitre + 1.0f;
}
}  // namespace

void SubmitGeometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount,
                    const int* indices, int indexCount) {
    if (!renderer || vertexCount <= 0 || indexCount <= 0) return;
    gDrawCalls.fetch_add(1, std::memory_order_relaxed);
    gTriangles.fetch_add(uint64_t(indexCount / 3), std::memory_order_relaxed);
    SDL_RenderGeometry(renderer, texture, vertices, vertexCount, indices, indexCount);
}

uint64_t SubmittedDrawCalls() { return gDrawCalls.load(std::memory_order_relaxed); }
uint64_t SubmittedTriangles() { return gTriangles.load(std::memory_order_relaxed); }

void DrawList::Clear() {
    mVertices.clear();
    mIndices.clear();
    mBatches.clear();
}

// Only the last batch is considered for reuse. Joining an earlier one with the same texture would
// draw this shape beneath whatever was added in between.
void DrawList::UseBatch(SDL_Texture* texture, Blend blend) {
    if (!mBatches.empty()) {
        Batch& b = mBatches.back();
        if (b.texture == texture && b.blend == blend) return;
        // A batch without triangles can change its texture and blend in place, which saves a
        // useless entry.
        if (b.indexCount == 0) {
            b.texture = texture;
            b.blend = blend;
            return;
        }
    }
    // A new batch starts where the indices now end, so the batches cover mIndices in consecutive
    // runs.
    mBatches.push_back({texture, blend, int(mIndices.size()), 0});
}

// Takes a point already in pixels and returns its index in the whole list, which callers use as
// the base for their triangles.
int DrawList::AddVertex(Vec2 p, Color c, Vec2 uv) {
    SDL_Vertex v;
    v.position = {p.x, p.y};
    v.color = ToSdl(c);
    v.tex_coord = {uv.x, uv.y};
    mVertices.push_back(v);
    return int(mVertices.size()) - 1;
}

void DrawList::AddTriangle(int a, int b, int c) {
    mIndices.push_back(a);
    mIndices.push_back(b);
    mIndices.push_back(c);
    mBatches.back().indexCount += 3;
}

int DrawList::Segments(const Affine2& m, float radius) const {
    const Affine2 full = mView * m;
    // The root of the determinant is the mean scale of the transform, so under uneven scaling this
    // radius lies between the shortest and the longest on screen.
    const float px = radius * std::sqrt(std::fabs(full.Determinant()));
    constexpr int kFewest = 8, kMost = 56;
    // Keeps the acos argument below between 0 and 1. Written as a negation so that a NaN radius
    // also ends here.
    if (!(px > kCurveTolerance)) return kFewest;
    // A piece of angle t strays px * (1 - cos(t / 2)) inside the circle.
    const float piece = 2.0f * std::acos(1.0f - kCurveTolerance / px);
    // For a radius of 50 pixels the piece is 2 * acos(0.995), about 0.2 radians, which gives 31.4
    // and so 32 pieces. The cap of 56 takes over near 159 pixels, and larger circles stray further
    // than the tolerance.
    const float n = 2.0f * kPi / std::max(piece, 1e-3f);
    return n >= float(kMost) ? kMost : std::max(kFewest, int(std::ceil(n)));
}

bool DrawList::OffScreen(const Affine2& full, Vec2 min, Vec2 max, float pad) const {
    // An empty visible area means no culling, so a list that was never given one still draws
    // everything.
    if (!(mVisible.w > 0 && mVisible.h > 0)) return false;
    const Vec2 c = full.Apply((min + max) * 0.5f);
    const Vec2 h = (max - min) * 0.5f;
    // The absolute matrix entries give the half extents of the upright box around the transformed
    // one. Half extents (2, 1) turned by 90 degrees become (1, 2).
    const float ex = std::fabs(full.a) * h.x + std::fabs(full.c) * h.y + pad;
    const float ey = std::fabs(full.b) * h.x + std::fabs(full.d) * h.y + pad;
    return c.x + ex < mVisible.x || c.x - ex > mVisible.x + mVisible.w || c.y + ey < mVisible.y ||
           c.y - ey > mVisible.y + mVisible.h;
}

// Appends segments + 1 points, both ends included, and does not clear mLocal, so FillCapsule can
// join two arcs into one ring. The segment count must be at least 1, as it is a divisor.
void DrawList::Arc(Vec2 center, float radius, float from, float to, int segments) {
    for (int i = 0; i <= segments; ++i) {
        float a = from + (to - from) * float(i) / float(segments);
        mLocal.push_back({center.x + std::cos(a) * radius, center.y + std::sin(a) * radius});
    }
}

void DrawList::FillCapsule(const Affine2& m, float length, float r0, float r1, const ShapeStyle& style) {
    r0 = std::max(r0, 0.0f);
    r1 = std::max(r1, 0.0f);
    const float r = std::max(r0, r1);
    Affine2 full = mView * m;
    if (OffScreen(full, {-r, -r}, {std::max(length, 0.0f) + r, r}, EdgeReach(style))) return;
    mLocal.clear();
    const int n = Segments(m, r);
    if (length <= 1e-6f || std::fabs(r0 - r1) >= length * 0.999f) {
        // One end swallows the other: a circle.
        Vec2 c = r0 >= r1 ? Vec2{0, 0} : Vec2{length, 0};
        // Stops one step short of the full turn so that the first point is not repeated. With n =
        // 8, seven segments end at 315 degrees and give eight evenly spaced points.
        Arc(c, r, 0, 2 * kPi * (1.0f - 1.0f / float(n)), n - 1);
    } else {
        // Each end's arc gets its share of the circle's pieces.
        float theta = std::acos(Clamp((r0 - r1) / length, -0.999f, 0.999f));
        auto pieces = [n](float angle) { return std::max(1, int(std::ceil(float(n) * angle / (2 * kPi)))); };
        Arc({length, 0}, r1, -theta, theta, pieces(2 * theta));
        Arc({0, 0}, r0, theta, 2 * kPi - theta, pieces(2 * kPi - 2 * theta));
    }
    mRing.clear();
    mHeights.clear();
    for (Vec2 p : mLocal) {
        mRing.push_back(full.Apply(p));
        // Heights come from the world transform alone, so shading follows world up even when the
        // view is turned or flips y.
        mHeights.push_back(m.Apply(p).y);
    }
    FillRing(style);
}

void DrawList::FillEllipse(const Affine2& m, float rx, float ry, const ShapeStyle& style) {
    Affine2 full = mView * m;
    if (OffScreen(full, {-rx, -ry}, {rx, ry}, EdgeReach(style))) return;
    mLocal.clear();
    // The larger radius sets the count, so the long side of a flat ellipse is not cut too
    // coarsely.
    int n = Segments(m, std::max(rx, ry));
    for (int i = 0; i < n; ++i) {
        float a = 2 * kPi * float(i) / float(n);
        mLocal.push_back({std::cos(a) * rx, std::sin(a) * ry});
    }
    mRing.clear();
    mHeights.clear();
    for (Vec2 p : mLocal) {
        mRing.push_back(full.Apply(p));
        mHeights.push_back(m.Apply(p).y);
    }
    FillRing(style);
}

void DrawList::FillPolygon(const Affine2& m, const Vec2* points, size_t count, const ShapeStyle& style) {
    if (count < 3) return;
    Affine2 full = mView * m;
    // The bounds are taken in the shape's own space, where OffScreen expects them, before any
    // point is transformed.
    Vec2 lo = points[0], hi = points[0];
    for (size_t i = 1; i < count; ++i) {
        lo = {std::min(lo.x, points[i].x), std::min(lo.y, points[i].y)};
        hi = {std::max(hi.x, points[i].x), std::max(hi.y, points[i].y)};
    }
    if (OffScreen(full, lo, hi, EdgeReach(style))) return;
    mRing.clear();
    mHeights.clear();
    for (size_t i = 0; i < count; ++i) {
        mRing.push_back(full.Apply(points[i]));
        mHeights.push_back(m.Apply(points[i]).y);
    }
    FillRing(style);
}

void DrawList::FillRect(const Affine2& m, Vec2 min, Vec2 max, const ShapeStyle& style) {
    Vec2 pts[4] = {{min.x, min.y}, {max.x, min.y}, {max.x, max.y}, {min.x, max.y}};
    FillPolygon(m, pts, 4, style);
}

// Builds bands outward from the ring: fill, optional outline, then soft edge. An outlined
// rectangle takes 16 vertices and 2 + 8 + 8 = 18 triangles; without the outline it takes 8 and 10.
void DrawList::FillRing(const ShapeStyle& style) {
    size_t n = mRing.size();
    if (n < 3) return;
    float area = 0;
    // Twice the signed area. Its sign tells the winding, which makes the normals point outward for
    // either one; a ring with almost no area is dropped.
    for (size_t i = 0; i < n; ++i) area += Vec2::Cross(mRing[i], mRing[(i + 1) % n]);
    if (std::fabs(area) < 1e-6f) return;
    float sgn = area > 0 ? 1.0f : -1.0f;

    // Outward vertex normals, scaled for a constant band width (mitred, clamped).
    mNormals.resize(n);
    for (size_t i = 0; i < n; ++i) {
        Vec2 p0 = mRing[(i + n - 1) % n], p1 = mRing[i], p2 = mRing[(i + 1) % n];
        Vec2 e0 = (p1 - p0).Normalized(), e1 = (p2 - p1).Normalized();
        Vec2 n0 = Vec2{e0.y, -e0.x} * sgn, n1 = Vec2{e1.y, -e1.x} * sgn;
        Vec2 avg = (n0 + n1).Normalized();
        // Where the outline folds straight back the two normals cancel, so the next edge's normal
        // stands in.
        if (avg.SqrLength() < 1e-6f) avg = n1;
        // Dividing by this cosine lengthens the normal so that the band keeps its width along the
        // edges: a right angle gives 1 / 0.707, about 1.41. The floor of 0.35 stops sharp corners
        // from growing long spikes, and EdgeReach relies on it through kMitre.
        float d = std::max(Vec2::Dot(avg, n1), 0.35f);
        mNormals[i] = avg / d;
    }

    float lo = mHeights[0], hi = mHeights[0];
    for (float h : mHeights) {
        lo = std::min(lo, h);
        hi = std::max(hi, h);
    }
    float range = hi - lo;
    Color fill = style.fill;
    // At full shade the lowest point keeps 45% of the fill colour and the highest goes 35% of the
    // way to white. Alpha stays that of the fill.
    Color dark = Color{fill.r * (1 - 0.55f * style.shade), fill.g * (1 - 0.55f * style.shade),
                       fill.b * (1 - 0.55f * style.shade), fill.a};
    Color light = Color::Lerp(fill, Color{1, 1, 1, fill.a}, 0.35f * style.shade);
    auto shaded = [&](size_t i) {
        // A ring of one height has no range to divide by, so it gets the plain fill.
        if (style.shade <= 0 || range <= 1e-9f) return fill;
        return Color::Lerp(dark, light, (mHeights[i] - lo) / range);
    };

    UseBatch(nullptr, style.blend);
    int ring = int(mVertices.size());
    for (size_t i = 0; i < n; ++i) AddVertex(mRing[i], shaded(i));
    // The convex ring filled by n - 2 triangles zigzagging across it (well-shaped, no long
    // slivers). The shading is linear in height, so any split shows the same colours.
    for (int first = 0, last = int(n) - 1, step = 0; last - first >= 2; ++step) {
        if (step % 2 == 0) {
            AddTriangle(ring + first, ring + first + 1, ring + last);
            ++first;
        } else {
            AddTriangle(ring + first, ring + last - 1, ring + last);
            --last;
        }
    }

    bool outlined = style.outlineWidth > 0 && style.outline.a > 0;
    int edge = ring;  // the ring the soft edge starts from
    float edgeWidth = 0;
    if (outlined) {
        int inner = int(mVertices.size());
        // The ring's points are added again in the outline colour. Sharing the fill's vertices
        // would blend the two colours across the shape instead of giving a sharp border.
        for (size_t i = 0; i < n; ++i) AddVertex(mRing[i], style.outline);
        int outer = int(mVertices.size());
        for (size_t i = 0; i < n; ++i) AddVertex(mRing[i] + mNormals[i] * style.outlineWidth, style.outline);
        for (size_t i = 0; i < n; ++i) {
            int j = int((i + 1) % n);
            AddTriangle(inner + int(i), inner + j, outer + j);
            AddTriangle(inner + int(i), outer + j, outer + int(i));
        }
        edge = outer;
        edgeWidth = style.outlineWidth;
    }
    int soft = int(mVertices.size());
    for (size_t i = 0; i < n; ++i) {
        Color col = outlined ? style.outline : shaded(i);
        // Only alpha falls to zero while the colour stays, so the edge fades out without a dark
        // fringe.
        AddVertex(mRing[i] + mNormals[i] * (edgeWidth + kFeather), col.WithAlpha(0));
    }
    for (size_t i = 0; i < n; ++i) {
        int j = int((i + 1) % n);
        AddTriangle(edge + int(i), edge + j, soft + j);
        AddTriangle(edge + int(i), soft + j, soft + int(i));
    }
}

void DrawList::TexturedRect(SDL_Texture* texture, const Affine2& m, Vec2 center, Vec2 size, Color color, Vec2 uvMin,
                            Vec2 uvMax, Blend blend) {
    Affine2 full = mView * m;
    Vec2 h = size * 0.5f;
    if (OffScreen(full, center - h, center + h, 1.0f)) return;
    UseBatch(texture, blend);
    // The upper corners take uvMin.y because y points up in shape space while texture rows run
    // down.
    int base = AddVertex(full.Apply({center.x - h.x, center.y + h.y}), color, {uvMin.x, uvMin.y});
    AddVertex(full.Apply({center.x + h.x, center.y + h.y}), color, {uvMax.x, uvMin.y});
    AddVertex(full.Apply({center.x + h.x, center.y - h.y}), color, {uvMax.x, uvMax.y});
    AddVertex(full.Apply({center.x - h.x, center.y - h.y}), color, {uvMin.x, uvMax.y});
    AddTriangle(base, base + 1, base + 2);
    AddTriangle(base, base + 2, base + 3);
}

// Works directly in pixels: neither the view nor the visible area is applied.
void DrawList::ScreenGradient(float x, float y, float w, float h, Color top, Color bottom) {
    UseBatch(nullptr, Blend::Alpha);
    int base = AddVertex({x, y}, top);
    AddVertex({x + w, y}, top);
    AddVertex({x + w, y + h}, bottom);
    AddVertex({x, y + h}, bottom);
    AddTriangle(base, base + 1, base + 2);
    AddTriangle(base, base + 2, base + 3);
}

void DrawList::Flush(SDL_Renderer* renderer) const {
    if (!renderer || mVertices.empty()) return;
    for (const Batch& b : mBatches) {
        if (b.indexCount == 0) continue;
        SDL_BlendMode mode = b.blend == Blend::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
        if (b.texture) SDL_SetTextureBlendMode(b.texture, mode);
        else SDL_SetRenderDrawBlendMode(renderer, mode);
        // Indices count from the start of the whole vertex array, so every batch passes all
        // vertices and only its own run of indices.
        SubmitGeometry(renderer, b.texture, mVertices.data(), int(mVertices.size()), mIndices.data() + b.firstIndex,
                       b.indexCount);
    }
    // The draw blend mode belongs to the renderer and outlives this call, so an additive last
    // batch must not leak into later drawing.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

}  // namespace eng
