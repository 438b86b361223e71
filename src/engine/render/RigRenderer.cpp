/*
 * Turns a posed skeleton into vector shapes in a draw list. Draw sends the trail's stored copies
 * first and the live slots after them; both go through DrawAttachment, which puts the attachment's
 * own offset on top of the bone matrix it is given. Live slots keep their own colours, outline and
 * shade, while ghosts are passed as flat and become single-colour silhouettes.
 */
#include "engine/render/RigRenderer.h"

#include "engine/core/SceneObject.h"
#include "engine/skeleton/GhostTrail.h"
#include "engine/skeleton/Rig.h"

namespace eng {

void RigRenderer::DrawAttachment(DrawList& list, const AttachmentData& a, const Affine2& bone, Color tint, bool flat,
                                 Blend blend) {
    Affine2 m = bone * Affine2::TRS({a.x, a.y}, a.rotation, {1, 1});
    ShapeStyle style;
    if (flat) {
        style.fill = tint;
    } else {
        style.fill = a.color * tint;
        // Only the tint's alpha reaches the outline: a red tint recolours the fill, while the
        // outline keeps its colour and fades along.
        style.outline = a.outline * Color{1, 1, 1, tint.a};
        style.outlineWidth = a.outlineWidth;
        style.shade = a.shade;
    }
    if (style.fill.a <= 0.002f) return;
    style.blend = a.additive ? Blend::Additive : blend;
    switch (a.kind) {
        case AttachmentKind::Capsule:
            // A negative radius2 means no taper: radius 4 with radius2 -1 gives both ends 4.
            list.FillCapsule(m, a.length, a.radius, a.radius2 < 0 ? a.radius : a.radius2, style);
            break;
        case AttachmentKind::Ellipse: list.FillEllipse(m, a.rx, a.ry, style); break;
        case AttachmentKind::Polygon: list.FillPolygon(m, a.points.data(), a.points.size(), style); break;
    }
}

void RigRenderer::DrawGhosts(DrawList& list, const GhostTrail& trail) {
    Blend blend = trail.additive ? Blend::Additive : Blend::Alpha;
    for (const auto& g : trail.Ghosts()) {
        if (!g.live) continue;
        Color tint = trail.color.WithAlpha(g.alpha);
        for (size_t i = 0; i < g.attachments.size(); ++i)
            if (const AttachmentData* a = g.attachments[i])
                DrawAttachment(list, *a, g.root * g.slotBones[i], tint * Color{1, 1, 1, a->color.a}, true, blend);
    }
}

void RigRenderer::Draw(DrawList& list) {
    Rig* rig = Owner().Get<Rig>();
    if (GhostTrail* trail = Owner().Get<GhostTrail>())
        if (trail->Enabled()) DrawGhosts(list, *trail);
    // Checked after the trail, so ghosts still draw when the rig has no skeleton.
    if (!rig || !rig->GetSkeleton()) return;
    const Skeleton& sk = *rig->GetSkeleton();
    Color tint = color * sk.color * mMaterial.Tint();
    if (tint.a <= 0.002f) return;
    Affine2 root = Affine2::FromMat4(GetTransform().LocalToWorld());
    const auto& bones = sk.Bones();
    for (const Slot& s : sk.Slots()) {
        if (!s.attachment) continue;
        DrawAttachment(list, *s.attachment, root * bones[size_t(s.bone)].world, tint * s.color, false, Blend::Alpha);
    }
}

}  // namespace eng
