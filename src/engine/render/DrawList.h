#pragma once
// A frame's world geometry: triangles in screen pixels, batched by texture and blend mode, and
// submitted with SDL_RenderGeometry. Shapes are given in their own space with a transform to
// world units; the list's view transform takes world units to pixels. Filled shapes get an
// optional outline and a one-pixel soft edge (cheap anti-aliasing); curves are cut finely enough
// for their size on screen. Given the part of the screen that shows (the screen, or a clip), the
// list leaves out shapes that would fall wholly outside it. The list keeps its storage between
// frames, so building it allocates nothing once it has grown.
#include <cstdint>
#include <vector>

#include <SDL.h>

#include "engine/core/Math.h"
#include "engine/skeleton/Affine2.h"

namespace eng {

enum class Blend : uint8_t { Alpha, Additive };

// Hands triangles to the renderer. Every draw call of the world and of the interface goes
// through here, so a frame's draw calls can be counted.
void SubmitGeometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount,
                    const int* indices, int indexCount);
// Draw calls, and the triangles in them, submitted since the program started.
uint64_t SubmittedDrawCalls();
uint64_t SubmittedTriangles();

struct ShapeStyle {
    Color fill = Color::White();
    Color outline = Color::Clear();
    float outlineWidth = 0;  // pixels
    float shade = 0;         // 0..1: lighter at the top, darker at the bottom (world up)
    Blend blend = Blend::Alpha;
};

class DrawList {
public:
    struct Batch {
        SDL_Texture* texture;
        Blend blend;
        int firstIndex;
        int indexCount;
    };

    void Clear();
    void SetView(const Affine2& worldToScreen) { mView = worldToScreen; }
    const Affine2& View() const { return mView; }
    // Shapes whose screen box lies wholly outside this rectangle (pixels, rows down) are left
    // out. A list given none (or an empty one) keeps every shape. Clear keeps it, as it keeps
    // the view.
    void SetVisibleArea(const Rect& pixels) { mVisible = pixels; }

    // A capsule along +x from (0, 0) to (length, 0), radius r0 at the start and r1 at the end.
    void FillCapsule(const Affine2& m, float length, float r0, float r1, const ShapeStyle& style);
    void FillEllipse(const Affine2& m, float rx, float ry, const ShapeStyle& style);
    // A convex polygon (either winding).
    void FillPolygon(const Affine2& m, const Vec2* points, size_t count, const ShapeStyle& style);
    void FillRect(const Affine2& m, Vec2 min, Vec2 max, const ShapeStyle& style);
    // A textured rectangle centred on `center` in the shape's space. uvMin/uvMax choose the part
    // of the texture (swap them to flip). A null texture draws a plain rectangle.
    void TexturedRect(SDL_Texture* texture, const Affine2& m, Vec2 center, Vec2 size, Color color, Vec2 uvMin,
                      Vec2 uvMax, Blend blend);
    // A rectangle in screen pixels with a vertical colour gradient (backgrounds).
    void ScreenGradient(float x, float y, float w, float h, Color top, Color bottom);

    void Flush(SDL_Renderer* renderer) const;

    size_t VertexCount() const { return mVertices.size(); }
    size_t IndexCount() const { return mIndices.size(); }
    const std::vector<Batch>& Batches() const { return mBatches; }
    const std::vector<SDL_Vertex>& Vertices() const { return mVertices; }
    const std::vector<int>& Indices() const { return mIndices; }

private:
    void UseBatch(SDL_Texture* texture, Blend blend);
    int AddVertex(Vec2 p, Color c, Vec2 uv = {0, 0});
    void AddTriangle(int a, int b, int c);
    // Fills the ring of mRing (screen points) with soft edges and the style's outline.
    void FillRing(const ShapeStyle& style);
    // Arc points (in shape space) into mLocal.
    void Arc(Vec2 center, float radius, float from, float to, int segments);
    // Points on a whole circle of this radius in the shape's space, by its size on screen.
    int Segments(const Affine2& m, float radius) const;
    // Whether the box min..max of a shape's space, taken to the screen by `full` and grown by
    // `pad` pixels, misses the visible area.
    bool OffScreen(const Affine2& full, Vec2 min, Vec2 max, float pad) const;

    Affine2 mView;
    Rect mVisible;
    std::vector<SDL_Vertex> mVertices;
    std::vector<int> mIndices;
    std::vector<Batch> mBatches;
    std::vector<Vec2> mLocal;  // scratch: shape-space ring
    std::vector<Vec2> mRing;   // scratch: screen ring
    std::vector<Vec2> mNormals;
    std::vector<float> mHeights;  // scratch: world y per ring point
};

}  // namespace eng
