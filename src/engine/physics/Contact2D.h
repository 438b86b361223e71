#pragma once
// A contact between a Body2D and another collider of the body world, as delivered to the
// OnContactBegin and OnContactEnd hooks of the components of both objects.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace eng {

class Collider2D;
class SceneObject;

struct Contact2D {
    // The receiving object's collider, and the one it touches.
    Ref<Collider2D> collider;
    Ref<Collider2D> otherCollider;
    Ref<SceneObject> otherObject;
    // A contact point in world units, and the normal pointing from the receiver to the other.
    Vec2 point;
    Vec2 normal;
    // Either collider is a trigger (no collision response).
    bool isTrigger = false;
};

}  // namespace eng
