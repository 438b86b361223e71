#pragma once
// Shipped rigs are enciphered with the game's rig cipher; this makes the rig loader decipher them.
namespace framework {

void InstallRigCipher();

}  // namespace framework
