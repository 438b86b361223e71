/*
 * Keeps a marker at a fixed offset from the followed character and hides it when that character is
 * gone. Follow must be called to show it again.
 */
#include "fighter/CharacterIndicator.h"

#include "engine/core/SceneObject.h"
#include "framework/Extensions.h"

namespace fighter {

void CharacterIndicator::Follow(eng::SceneObject* character) {
    mFollowCharacter = character;
    // Cleared first so a character without a SHADOW child does not keep the previous one's bone.
    mFollowBone = nullptr;
    if (character)
        if (eng::Transform* t = framework::Extensions::FindDeepChild(character->GetTransform(), "SHADOW"))
            mFollowBone = &t->Object();
    Owner().SetActive(true);
}

void CharacterIndicator::OnFrame() {
    eng::SceneObject* character = mFollowCharacter.Get();
    if (!character || character->DestroyRequested()) {
        Owner().SetActive(false);
        return;
    }
    eng::Vec3 root = character->GetTransform().Position();
    eng::SceneObject* bone = mFollowBone.Get();
    // Only x follows the bone; height and depth come from the root. Bone x 2.4, root (2, 0, 1) and
    // offset (0, 3, 0) give (2.4, 3, 1).
    float x = bone ? bone->GetTransform().Position().x : root.x;
    GetTransform().SetPosition(eng::Vec3{x, root.y, root.z} + offset);
}

}  // namespace fighter
