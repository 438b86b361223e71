#pragma once
// A stable 32-bit name hash (FNV-1a), used for animation state names and other named keys.
#include <cstdint>
#include <string_view>

namespace eng {

constexpr uint32_t NameHash(std::string_view s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

}  // namespace eng
