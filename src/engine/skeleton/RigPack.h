#pragma once
// Packing authored rig JSON into the binary the game loads (used by tools/rigpack and tests).
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/skeleton/SkeletonData.h"

namespace eng {

class RigPack {
public:
    using Bytes = SkeletonData::Bytes;
    // Turns the plain binary into the shipped form; the inverse of the game's decipher.
    using Encipher = std::function<std::optional<Bytes>(const Bytes&)>;

    // Parses and checks the JSON, then writes the plain binary, passed through encipher when
    // given. nullopt with a reason in *error on any failure.
    static std::optional<Bytes> Pack(std::string_view jsonText, const Encipher& encipher = {},
                                     std::string* error = nullptr);
};

}  // namespace eng
