/*
 * Rewrites the whole world position each frame, replacing only the flagged axes; the others keep
 * their current values.
 */
#include "framework/ConsistentPosition.h"

#include "engine/core/Transform.h"

namespace framework {

void ConsistentPosition::OnFrame() {
    eng::Transform& t = GetTransform();
    eng::Vec3 p = t.Position();
    if (XConsistent) p.x = Position.x;
    if (YConsistent) p.y = Position.y;
    if (ZConsistent) p.z = Position.z;
    t.SetPosition(p);
}

}  // namespace framework
