#pragma once
// The stored fighter templates "Characters/PLAYER" and "Characters/NPC".
//
//   root (layer "PLAYER" / "NPC"): PlayerControl / NpcControl, FighterPhysicController,
//        AudioHandle, FighterEffectSpam, the movement capsule (12 x 22, offset (0, 0)), NPC: AIControl
//     "BODY"          body collider (HitboxArea); mirrored to face the opponent
//       "ATK_COLLIDER" inactive attack box (CheckAtkCollider)
//     "SHADOW"        ground shadow
//     "GhostEffect"   after-image component
//
// "Characters/NPC_PLAYERSIDE" is a computer-steered fighter on the player's side (its layers and
// opponent are the player's), for computer-against-computer fights such as the balance run.
//
// The skill objects the fighters spawn are registered apart (skills::RegisterSkillTemplates).
//
// The rig is built under BODY when the fighter is initialised, from its power level's data.
#include <string_view>

#include "engine/core/Math.h"

namespace fighter {

struct FighterTemplates {
    static constexpr std::string_view PlayerPath = "Characters/PLAYER";
    static constexpr std::string_view NpcPath = "Characters/NPC";
    static constexpr std::string_view ComputerOnPlayerSidePath = "Characters/NPC_PLAYERSIDE";
    // Width and height of the movement capsule; the rig's soles stand at its bottom.
    static constexpr eng::Vec2 CapsuleSize{12, 22};

    // Registers both templates with the running engine (and the layers they use).
    static void Register();
};

}  // namespace fighter
