#pragma once
// Base of the 2D colliders. A collider takes part in the queries of Physics2D while it is enabled
// and its object is active in the hierarchy; its world shape follows the object's world transform
// (position, z rotation, scale including a mirrored parent) at the moment of the query.
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Bounds2D.h"

namespace eng::physics {
struct WorldShape;
}  // namespace eng::physics

namespace eng {

class Collider2D : public Component {
public:
    Collider2D();
    ~Collider2D() override;

    // Local offset of the shape's centre from the object's origin.
    Vec2 Offset() const { return mOffset; }
    void SetOffset(Vec2 o) {
        mOffset = o;
        ShapeChanged();
    }
    // Triggers are found by the queries like any other collider; bodies pass through them.
    bool isTrigger = false;

    // Axis-aligned world bounds of the current world shape.
    Bounds2D Bounds() const;
    // The world shape (engine internal: physics/WorldShape.h), rebuilt when the transform or the
    // shape's values changed.
    const physics::WorldShape& Shape() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // The shape in world space for the given local-to-world matrix.
    virtual void BuildShape(const Mat4& world, physics::WorldShape& out) const = 0;
    // Every setter of a local shape value calls this.
    void ShapeChanged() {
        ++mVersion;
        ++sShapeChanges;
    }

public:
    // Grows with every change of any collider's local shape.
    static uint64_t ShapeChangeCount() { return sShapeChanges; }
    // Grows with every change of this collider's local shape.
    uint32_t ShapeVersion() const { return mVersion; }

private:
    struct Key {
        float m[6];
        uint32_t version;
        bool operator==(const Key&) const = default;
    };
    static inline uint64_t sShapeChanges = 0;
    Vec2 mOffset;
    uint32_t mVersion = 1;
    mutable std::unique_ptr<physics::WorldShape> mShape;  // made by the first query
    mutable Key mKey{};
    mutable bool mHasShape = false;
    bool mRegistered = false;
};

}  // namespace eng
