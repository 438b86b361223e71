#pragma once
// Draws the Rig on its object: every slot's attachment in draw order, at its bone, tinted by
// color x the skeleton's colour x the slot's colour x the material. A GhostTrail on the same
// object is drawn first, under the rig.
#include "engine/render/Renderer.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/tween/IFadeable.h"

namespace eng {

class Rig;
class GhostTrail;

class RigRenderer : public Renderer, public IFadeable {
public:
    Color color = Color::White();

    float GetAlpha() const override { return color.a; }
    void SetAlpha(float a) override { color.a = a; }

    void Draw(DrawList& list) override;

    // One attachment; m takes the attachment's bone space to world units.
    static void DrawAttachment(DrawList& list, const AttachmentData& a, const Affine2& m, Color tint, bool flat,
                               Blend blend);
    static void DrawGhosts(DrawList& list, const GhostTrail& trail);
};

}  // namespace eng
