#pragma once
// The side marker that floats at a fixed offset over a fighter: horizontally over its "SHADOW",
// at the height of the fighter's root. It hides itself when the fighter is gone.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace eng {
class SceneObject;
}

namespace fighter {

class CharacterIndicator : public eng::Component {
public:
    eng::Vec3 offset;

    void Follow(eng::SceneObject* character);
    void OnFrame() override;

private:
    eng::Ref<eng::SceneObject> mFollowCharacter;
    eng::Ref<eng::SceneObject> mFollowBone;
};

}  // namespace fighter
