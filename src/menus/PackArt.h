#pragma once
// The generated pictures of the packs, drawn once per engine from the catalogue: every record's
// Icon (a square badge in the pack's colour with an emblem of what it holds: a star for fighters,
// coins, gems, boosters, a crossed-out advert sign, a gift) and its CustomIcon pictures (the wide
// banner first, the badge again second).
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "services/IAPPackages.h"

namespace eng {
class Sprite;
}

namespace menus {

void EnsurePackArt();
eng::Sprite* PackSprite(const std::string& name);

// The fighters a pack names, in reward order (fighter and universal rewards).
std::vector<int32_t> PackFighters(const services::PackageInfo& pack);
// The pack's background colour (white for a record without one).
eng::Color PackColor(const services::PackageInfo& pack);

}  // namespace menus
