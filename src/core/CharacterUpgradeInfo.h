/*
 * Holds compile-time upgrade tables read by position, so a rarity's colour, start level and costs
 * must keep the same index in all four arrays.
 */
#pragma once
// Built-in fighter upgrade constants, indexed by rarity (Common, Rare, Epic, Legendary).
#include <array>

#include "engine/core/Math.h"

namespace core {

struct CharacterUpgradeInfo {
    static constexpr int MaxLevel = 30;
    // Channels are 0 to 255 values divided by 255: 98 becomes about 0.384.
    static constexpr std::array<eng::Color, 4> RarityTextColor = {
        eng::Color(98 / 255.0f, 188 / 255.0f, 232 / 255.0f, 1), eng::Color(35 / 255.0f, 54 / 255.0f, 113 / 255.0f, 1),
        eng::Color(133 / 255.0f, 0, 166 / 255.0f, 1), eng::Color(1, 235 / 255.0f, 4 / 255.0f, 1)};
    static constexpr std::array<int, 4> RarityStartLevel = {1, 5, 10, 15};
    static constexpr std::array<int, 4> RarityGoldCost = {1000, 2000, 3000, 5000};
    static constexpr std::array<int, 4> RarityPieceCost = {10, 20, 30, 50};
};

}  // namespace core
