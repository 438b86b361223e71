/*
 * Draws a texture repeated along a strip by cutting the strip wherever the texture coordinate
 * passes a whole number, so that no quad crosses a seam. ForEachPiece does the cutting and hands
 * out each piece. PieceCount runs it with an empty callback and Draw with one that adds a quad, so
 * the count matches the picture.
 */
#include "battle/arenas/WrapSprite.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/Textures.h"
#include "engine/skeleton/Affine2.h"

namespace battle {

namespace {

template <class Fn>
int ForEachPiece(float u0, float repeats, Fn&& fn) {
    // A strip covers at most a few hundred repeats; beyond that it is drawn as one piece.
    repeats = std::clamp(repeats, 1e-3f, 256.0f);
    float u1 = u0 + repeats;
    float u = u0;
    int n = 0;
    // An offset of 0.75 with 2 repeats gives pieces ending at 1, 2 and 2.75. The small margin
    // keeps rounding from adding a sliver at the end.
    while (u < u1 - 1e-5f) {
        float base = std::floor(u);
        float next = std::min(base + 1.0f, u1);
        fn(u - u0, next - u0, u - base, next - base);
        ++n;
        u = next;
    }
    return n;
}

}  // namespace

int WrapSprite::PieceCount() const {
    return ForEachPiece(mMaterial.textureOffset.x, mMaterial.textureScale.x, [](float, float, float, float) {});
}

void WrapSprite::Draw(eng::DrawList& list) {
    eng::Color c = color * mMaterial.Tint();
    if (c.a <= 0.001f) return;
    eng::Affine2 m = eng::Affine2::FromMat4(GetTransform().LocalToWorld()) * eng::Affine2::Translation(pivot);
    auto* tex = eng::Textures::Get(textureName);
    eng::Blend blend = additive ? eng::Blend::Additive : eng::Blend::Alpha;
    // This must match the clamp in ForEachPiece, or the pieces would not fill size.x. It also
    // prevents a division by zero.
    float repeats = std::clamp(mMaterial.textureScale.x, 1e-3f, 256.0f);
    float perUnit = size.x / repeats;
    float x0 = -size.x * 0.5f;
    float vTop = mMaterial.textureOffset.y, vBottom = vTop + mMaterial.textureScale.y;
    ForEachPiece(mMaterial.textureOffset.x, repeats, [&](float s0, float s1, float a, float b) {
        float xa = x0 + s0 * perUnit, xb = x0 + s1 * perUnit;
        list.TexturedRect(tex, m, {(xa + xb) * 0.5f, 0}, {xb - xa, size.y}, c, {a, vTop}, {b, vBottom}, blend);
    });
}

}  // namespace battle
