#pragma once
// Enciphers and deciphers rig (skeleton) data: AES-256-CBC with PKCS#7 padding, the key and IV
// derived from a password and the build's fixed salt. The packing tool enciphers; the game
// deciphers every rig before parsing it. Deciphering reports failure (data that is not whole
// blocks, or padding that is not 1 to 16 equal bytes) as nullopt, never by crashing.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Crypto.h"

namespace framework {

class EncDec {
public:
    EncDec() = delete;
    using Bytes = std::vector<uint8_t>;

    struct KeyIv {
        eng::AesKey key{};
        eng::AesIv iv{};
    };
    // SHA-1 with 100 iterations and counter-prefixed blocks: block 0 = SHA-1 applied 100 times
    // to password + salt, block n = SHA-1(decimal n + the 99th hash). Key = block 0 + the first
    // 12 bytes of block 1; IV = bytes 8 to 15 of block 0 + the first 8 bytes of block 2.
    static KeyIv DeriveKeyIv(std::string_view password, std::span<const uint8_t> salt);
    // With the build's salt.
    static KeyIv DeriveKeyIv(std::string_view password);

    static Bytes Encrypt(std::span<const uint8_t> clearData, const eng::AesKey& Key, const eng::AesIv& IV);
    static Bytes Encrypt(std::span<const uint8_t> clearData, std::string_view Password);
    // The text as UTF-16 little-endian, enciphered, in Base64.
    static std::string Encrypt(std::string_view clearText, std::string_view Password);
    // Writes the enciphered file; false (logged) when a file cannot be read or written.
    static bool Encrypt(const std::string& fileIn, const std::string& fileOut, std::string_view Password);

    static std::optional<Bytes> Decrypt(std::span<const uint8_t> cipherData, const eng::AesKey& Key,
                                        const eng::AesIv& IV);
    static std::optional<Bytes> Decrypt(std::span<const uint8_t> cipherData, std::string_view Password);
    // Base64 text back to the UTF-8 form of the deciphered UTF-16 text.
    static std::optional<std::string> Decrypt(std::string_view cipherText, std::string_view Password);
    // Writes the deciphered file; nothing is written when the input cannot be deciphered.
    static bool Decrypt(const std::string& fileIn, const std::string& fileOut, std::string_view Password);

    // The rig forms, with the build's password.
    static Bytes EncryptRig(std::span<const uint8_t> clearData);
    static std::optional<Bytes> DecryptRig(std::span<const uint8_t> cipherData);
};

}  // namespace framework
