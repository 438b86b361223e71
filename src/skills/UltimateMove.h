#pragma once
// The two moves the ultimate steps make a fighter do.
#include "engine/core/Math.h"

namespace eng {
class Transform;
}
namespace fighter {
class BaseCharacter;
}

namespace skills {

struct UltimateMove {
    // Moves the fighter through its mover by direction.x x speed x frame time, horizontally only.
    static void DashMove(eng::Vec3 direction, fighter::BaseCharacter* fighter, float speed);
    // Puts the owner and the object beside the opponent's body: x and z are the opponent's plus
    // offset x (the x of the owner's direction to the opponent), y stays the owner's height.
    static void Teleport(eng::Vec3 offset, fighter::BaseCharacter* owner, eng::Transform& object);
};

}  // namespace skills
