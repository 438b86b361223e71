#include "framework/CipherSettings.h"

namespace framework {

const std::array<uint8_t, CipherSettings::kSaltSize>& CipherSettings::Salt() {
    static constexpr std::array<uint8_t, kSaltSize> kSalt{0x2e, 0x75, 0x95, 0x3c, 0x19, 0xeb, 0xc6,
                                                          0x97, 0x39, 0xb9, 0x99, 0xa3, 0xa5};
    return kSalt;
}

std::string CipherSettings::RigPassword() {
    // Kept as a number rather than as text in the binary.
    static constexpr int32_t kRigNumber = 1927186168;
    return std::to_string(kRigNumber);
}

}  // namespace framework
