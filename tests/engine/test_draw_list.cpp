// Shapes in a DrawList: which are left out for lying off screen, how finely curves are cut for
// their size on screen, and how fills are split into triangles.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/DrawList.h"

using namespace eng;

namespace {

constexpr float kW = 1280, kH = 720;

bool Opaque(const SDL_Vertex& v) { return v.color.a == 255; }

// Twice the signed area of a triangle.
float Cross(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
    return (b.position.x - a.position.x) * (c.position.y - a.position.y) -
           (b.position.y - a.position.y) * (c.position.x - a.position.x);
}

// The shape's own points on screen: the opaque vertices of an unoutlined shape, in ring order.
std::vector<Vec2> RingOf(const DrawList& list) {
    std::vector<Vec2> ring;
    for (const SDL_Vertex& v : list.Vertices())
        if (Opaque(v)) ring.push_back({v.position.x, v.position.y});
    return ring;
}

using Draw = std::function<void(DrawList&, const Affine2&, const ShapeStyle&)>;

struct Shape {
    const char* name;
    Draw draw;  // about the origin of its space, about 40 pixels across
};

const std::vector<Shape>& Shapes() {
    static const std::vector<Shape> shapes = {
        {"ellipse", [](DrawList& l, const Affine2& m, const ShapeStyle& s) { l.FillEllipse(m, 20, 14, s); }},
        {"upright capsule",
         [](DrawList& l, const Affine2& m, const ShapeStyle& s) {
             l.FillCapsule(m * Affine2::TRS({0, -10}, 90, {1, 1}), 20, 12, 8, s);
         }},
        {"polygon",
         [](DrawList& l, const Affine2& m, const ShapeStyle& s) {
             const Vec2 pts[5] = {{-20, -10}, {5, -20}, {20, 0}, {5, 20}, {-20, 10}};
             l.FillPolygon(m, pts, 5, s);
         }},
        {"textured rect",
         [](DrawList& l, const Affine2& m, const ShapeStyle& s) {
             l.TexturedRect(nullptr, m, {0, 0}, {40, 40}, s.fill, {0, 0}, {1, 1}, s.blend);
         }},
    };
    return shapes;
}

bool Drawn(const Shape& shape, Vec2 at, const ShapeStyle& style, const Affine2& view = {},
           Rect visible = {0, 0, kW, kH}) {
    DrawList list;
    list.SetView(view);
    list.SetVisibleArea(visible);
    shape.draw(list, Affine2::Translation(at), style);
    return list.IndexCount() > 0;
}

}  // namespace

TEST(DrawList, LeavesOutOnlyShapesWhollyOffTheScreen) {
    ShapeStyle outlined{Color(0.9f, 0.5f, 0.2f, 1), Color(0.1f, 0.1f, 0.1f, 1), 3};
    struct Case {
        const char* where;
        Vec2 at;
        bool drawn;
    };
    const Case cases[] = {
        {"in the middle", {640, 360}, true},
        {"across the left edge", {-5, 360}, true},
        {"across the bottom right corner", {1290, 725}, true},
        {"left of the screen", {-60, 360}, false},
        {"above the screen", {640, -60}, false},
        {"right of the screen", {1345, 100}, false},
        {"below and left", {-60, 790}, false},
    };
    for (const Shape& shape : Shapes())
        for (const Case& c : cases) EXPECT_EQ(Drawn(shape, c.at, outlined), c.drawn) << shape.name << " " << c.where;

    // Off the screen with no visible area given, or brought onto it by a turned view (a camera
    // shake turns the view), a shape is kept. A clip's area leaves out what lies outside it.
    Affine2 turned =
        Affine2::Translation({640, 360}) * Affine2::TRS({0, 0}, 90, {1, 1}) * Affine2::Translation({-640, -360});
    for (const Shape& shape : Shapes()) {
        EXPECT_TRUE(Drawn(shape, {640, -600}, outlined, {}, {})) << shape.name;
        EXPECT_FALSE(Drawn(shape, {640, -600}, outlined)) << shape.name;
        EXPECT_TRUE(Drawn(shape, {640, -240}, outlined, turned)) << shape.name << " turned onto the screen";
        EXPECT_TRUE(Drawn(shape, {150, 150}, outlined, {}, {100, 100, 200, 100})) << shape.name << " in the clip";
        EXPECT_FALSE(Drawn(shape, {640, 360}, outlined, {}, {100, 100, 200, 100})) << shape.name << " past the clip";
    }
}

TEST(DrawList, KeepsAShapeWhoseOutlineOrSoftEdgeReachesOntoTheScreen) {
    // A circle of radius 20 just left of the screen is kept while its 3-pixel outline or its
    // one-pixel soft edge reaches onto it, and left out well before that no longer holds.
    const Shape circle{"circle",
                       [](DrawList& l, const Affine2& m, const ShapeStyle& s) { l.FillEllipse(m, 20, 20, s); }};
    ShapeStyle plain{Color(0.9f, 0.5f, 0.2f, 1)};
    ShapeStyle outlined = plain;
    outlined.outline = Color(0.1f, 0.1f, 0.1f, 1);
    outlined.outlineWidth = 3;
    EXPECT_TRUE(Drawn(circle, {-22, 360}, outlined));  // the outline reaches x = +1
    EXPECT_TRUE(Drawn(circle, {-20.5f, 360}, plain));  // the soft edge reaches x = +0.5
    EXPECT_FALSE(Drawn(circle, {-30, 360}, plain));
    // An invisible outline reaches nowhere.
    outlined.outline.a = 0;
    EXPECT_FALSE(Drawn(circle, {-30, 360}, outlined));
}

TEST(DrawList, CutsCurvesFinelyEnoughForTheirSizeOnScreen) {
    ShapeStyle plain{Color(0.2f, 0.6f, 0.9f, 1)};
    size_t fewer = 0;
    for (float radius : {1.0f, 3.0f, 8.0f, 20.0f, 60.0f, 140.0f}) {
        DrawList list;
        list.SetView(Affine2::TRS({640, 360}, 0, {radius, radius}));
        list.SetVisibleArea({0, 0, kW, kH});
        list.FillEllipse({}, 1, 1, plain);
        const std::vector<Vec2> ring = RingOf(list);
        ASSERT_GE(ring.size(), 8u) << radius;
        EXPECT_GE(ring.size(), fewer) << "a bigger circle gets no fewer points, radius " << radius;
        fewer = ring.size();
        // Each straight piece strays at most a quarter pixel inside the circle.
        float worst = 0;
        for (size_t i = 0; i < ring.size(); ++i) {
            Vec2 mid = (ring[i] + ring[(i + 1) % ring.size()]) * 0.5f - Vec2{640, 360};
            worst = std::max(worst, radius - mid.Length());
        }
        EXPECT_LE(worst, 0.26f) << "radius " << radius;
        // n points: n - 2 triangles of fill and 2n of soft edge.
        EXPECT_EQ(list.IndexCount() / 3, 3 * ring.size() - 2) << radius;
    }
    EXPECT_LE(fewer, 56u);
}

TEST(DrawList, FillsCoverEachShapeOnceWithTwoTrianglesFewerThanItsPoints) {
    // Unshaded and shaded (the shading runs with height, so no split shows it differently).
    for (float shade : {0.0f, 0.6f})
        for (const Shape& shape : Shapes()) {
            if (std::string(shape.name) == "textured rect") continue;
            ShapeStyle style{Color(0.2f, 0.6f, 0.9f, 1)};
            style.shade = shade;
            DrawList list;
            list.SetVisibleArea({0, 0, kW, kH});
            shape.draw(list, Affine2::TRS({300, 200}, 30, {3, 3}), style);
            const std::vector<Vec2> ring = RingOf(list);
            ASSERT_GE(ring.size(), 5u) << shape.name;
            float ringArea = 0;
            for (size_t i = 0; i < ring.size(); ++i) ringArea += Vec2::Cross(ring[i], ring[(i + 1) % ring.size()]);
            // The fill's triangles are those of opaque vertices only (the soft edge fades out).
            // Turning all one way and adding up to the ring's area, they cover it once: no
            // overlap, no gap.
            const auto& v = list.Vertices();
            const auto& idx = list.Indices();
            size_t fills = 0;
            float area = 0;
            for (size_t t = 0; t + 2 < idx.size(); t += 3) {
                const SDL_Vertex &a = v[size_t(idx[t])], &b = v[size_t(idx[t + 1])], &c = v[size_t(idx[t + 2])];
                if (!Opaque(a) || !Opaque(b) || !Opaque(c)) continue;
                ++fills;
                const float turn = Cross(a, b, c);
                EXPECT_GT(turn * ringArea, 0) << shape.name << " triangle " << t / 3;
                area += turn;
            }
            EXPECT_EQ(fills, ring.size() - 2) << shape.name;
            EXPECT_NEAR(area, ringArea, std::fabs(ringArea) * 1e-4f) << shape.name;
        }
}
