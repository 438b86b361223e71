#pragma once
// A stable 32-bit name hash (FNV-1a over the bytes of the name). Animation ids are the hash of
// the animation's name, so the same text gives the same id on every build and platform.
#include <cstdint>
#include <string_view>

namespace eng {

constexpr uint32_t NameHash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= uint32_t(uint8_t(c));
        h *= 16777619u;
    }
    return h;
}

}  // namespace eng
