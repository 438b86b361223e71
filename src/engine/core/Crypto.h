#pragma once
// Hashing, AES-256-CBC with PKCS#7 padding and Base64, over OpenSSL libcrypto.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

using Bytes = std::vector<uint8_t>;
using Sha1Digest = std::array<uint8_t, 20>;
using AesKey = std::array<uint8_t, 32>;
using AesIv = std::array<uint8_t, 16>;

Sha1Digest Sha1(std::span<const uint8_t> data);
Sha1Digest Sha1(std::string_view data);

// PKCS#7 padded: the output is 16 to 16 + input bytes long, a whole number of
// blocks; an empty input gives one block of padding.
Bytes Aes256CbcEncrypt(const AesKey& key, const AesIv& iv, std::span<const uint8_t> plaintext);

// nullopt when the data is empty, not a whole number of blocks, or its
// padding is wrong (pad length outside 1..16 or pad bytes that differ).
std::optional<Bytes> Aes256CbcDecrypt(const AesKey& key, const AesIv& iv, std::span<const uint8_t> ciphertext);

// Standard alphabet with "=" padding.
std::string Base64Encode(std::span<const uint8_t> data);
std::string Base64Encode(std::string_view data);
// White space is skipped; the rest must be whole groups of four characters
// with padding only at the end. nullopt otherwise.
std::optional<Bytes> Base64Decode(std::string_view text);

// Lower-case hexadecimal text of the bytes.
std::string ToHex(std::span<const uint8_t> data);
// The bytes of a hexadecimal text (either case); nullopt for an odd length or another character.
std::optional<Bytes> FromHex(std::string_view text);

using Sha256Digest = std::array<uint8_t, 32>;
// HMAC-SHA256 of the data under the key.
Sha256Digest HmacSha256(std::span<const uint8_t> key, std::string_view data);
// Compares in time that does not depend on where the inputs differ (false for other lengths).
bool ConstantTimeEqual(std::span<const uint8_t> a, std::span<const uint8_t> b);
// Bytes from the cryptographic random source.
Bytes RandomBytes(std::size_t count);

}  // namespace eng
