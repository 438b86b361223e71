#pragma once
// Build settings of the rig cipher, shared by the game and the rig packing tool so that both
// derive the same key. Never log or print these values.
#include <array>
#include <cstdint>
#include <string>

namespace framework {

class CipherSettings {
public:
    CipherSettings() = delete;

    static constexpr size_t kSaltSize = 13;
    // The fixed salt of every key derivation.
    static const std::array<uint8_t, kSaltSize>& Salt();
    // The rig password: the decimal text of a fixed 32-bit number, built at run time.
    static std::string RigPassword();
};

}  // namespace framework
