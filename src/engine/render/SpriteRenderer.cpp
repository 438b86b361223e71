/*
 * Draws one sprite, either as a vector shape or as textured quads. Draw works out the tint and
 * matrix once; the first switch handles box, circle and capsule and returns, and the second picks
 * a texture for the remaining shapes. A texture range that leaves [0, 1] across x is cut at whole
 * numbers into several quads.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace eng {

void SpriteRenderer::Draw(DrawList& list) {
    Color c = color * mMaterial.Tint();
    if (c.a <= 0.001f) return;
    // Applied right to left: the flip mirrors the shape about its own centre, then the pivot moves
    // it, so flipping does not move the sprite to the other side of its object.
    Affine2 m = Affine2::FromMat4(GetTransform().LocalToWorld()) * Affine2::Translation(pivot) *
                Affine2::Scale(flipX ? -1.0f : 1.0f, flipY ? -1.0f : 1.0f);
    Blend blend = additive ? Blend::Additive : Blend::Alpha;
    ShapeStyle style{c, outline * Color{1, 1, 1, c.a}, outlineWidth, shade, blend};
    Vec2 h = size * 0.5f;
    switch (shape) {
        case Shape::Box: list.FillRect(m, -h, h, style); return;
        case Shape::Circle: list.FillEllipse(m, h.x, h.y, style); return;
        case Shape::Capsule: {
            // Along the longer side.
            if (size.x >= size.y) {
                float r = h.y;
                // The length runs between the centres of the round ends. Size 4 x 2 gives r 1, a
                // start at x = -1 and length 2, so the caps reach -2 and 2.
                list.FillCapsule(m * Affine2::Translation({-h.x + r, 0}), std::max(size.x - 2 * r, 0.0f), r, r, style);
            } else {
                float r = h.x;
                // The 90 degree turn lays the capsule's x axis along y, starting from the lower
                // end.
                list.FillCapsule(m * Affine2::TRS({0, -h.y + r}, 90, {1, 1}), std::max(size.y - 2 * r, 0.0f), r, r,
                                 style);
            }
            return;
        }
        default: break;
    }
    SDL_Texture* tex = nullptr;
    switch (shape) {
        case Shape::SoftCircle: tex = Textures::Get(GeneratedTexture::SoftCircle); break;
        case Shape::Glow: tex = Textures::Get(GeneratedTexture::Glow); break;
        case Shape::Ring: tex = Textures::Get(GeneratedTexture::Ring); break;
        case Shape::Spark: tex = Textures::Get(GeneratedTexture::Spark); break;
        case Shape::Gradient: tex = Textures::Get(GeneratedTexture::Gradient); break;
        case Shape::Texture: tex = Textures::Get(textureName); break;
        default: break;
    }
    Vec2 uv0 = mMaterial.textureOffset;
    Vec2 uv1 = uv0 + mMaterial.textureScale;
    // A texture shown more than once across (a scale above 1, or an offset that leaves [0, 1])
    // repeats: one quad per repetition, since the renderers clamp texture coordinates.
    const float span = uv1.x - uv0.x;
    // The span limit bounds the number of quads for one sprite; a wider range is sent as a single
    // quad.
    if (span <= 0 || (uv0.x >= 0 && uv1.x <= 1) || span > 512) {
        list.TexturedRect(tex, m, {0, 0}, size, c, uv0, uv1, blend);
        return;
    }
    const float left = -h.x;
    float u = uv0.x;
    while (u < uv1.x - 1e-5f) {
        // With u from 0.5 to 2.5 and width 4, the cuts at 1 and 2 give quads 1, 2 and 1 wide, each
        // with coordinates inside [0, 1].
        const float cell = std::floor(u);
        const float next = std::min(cell + 1, uv1.x);
        const float x0 = left + (u - uv0.x) / span * size.x, x1 = left + (next - uv0.x) / span * size.x;
        list.TexturedRect(tex, m, {(x0 + x1) * 0.5f, 0}, {x1 - x0, size.y}, c, {u - cell, uv0.y},
                          {next - cell, uv1.y}, blend);
        u = next;
    }
}

}  // namespace eng
