/*
 * Installs EncDec::DecryptRig as the function that the skeleton data code uses to decipher rig
 * bytes.
 */
#include "framework/RigCipher.h"

#include "engine/skeleton/SkeletonData.h"
#include "framework/EncDec.h"

namespace framework {

void InstallRigCipher() {
    eng::SkeletonData::SetDecipher(
        [](const eng::SkeletonData::Bytes& bytes) { return EncDec::DecryptRig(bytes); });
}

}  // namespace framework
