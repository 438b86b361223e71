/*
 * Derives a key and IV from a password and runs bytes, texts and whole files through AES with
 * them. Each password form leads to DeriveKeyIv and then to the form that takes a key, so a change
 * to the derivation affects them all. The text form wraps the cipher in UTF-16 and Base64, and its
 * counterpart undoes these steps in reverse. Nothing is kept between calls.
 */
#include "framework/EncDec.h"

#include <algorithm>
#include <exception>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Utf.h"
#include "framework/CipherSettings.h"

namespace framework {

namespace {

// Part of the data format: another count gives another key, and data enciphered before can no
// longer be read.
constexpr int kIterations = 100;

std::span<const uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The prefix is the counter as a text digit, the character '1' and not a byte of value 1.
eng::Sha1Digest HashWithPrefix(std::string_view prefix, const eng::Sha1Digest& base) {
    EncDec::Bytes input(prefix.begin(), prefix.end());
    input.insert(input.end(), base.begin(), base.end());
    return eng::Sha1(input);
}

}  // namespace

EncDec::KeyIv EncDec::DeriveKeyIv(std::string_view password, std::span<const uint8_t> salt) {
    Bytes first(password.begin(), password.end());
    first.insert(first.end(), salt.begin(), salt.end());
    eng::Sha1Digest base = eng::Sha1(first);
    // Starting at 2 makes 98 rounds on top of the first hash above. Block 0 below adds the
    // hundredth.
    for (int i = 2; i < kIterations; ++i) base = eng::Sha1(base);  // 99 applications in all
    const eng::Sha1Digest block0 = eng::Sha1(base);
    const eng::Sha1Digest block1 = HashWithPrefix("1", base);
    const eng::Sha1Digest block2 = HashWithPrefix("2", base);

    KeyIv out;
    // The 20 bytes of block 0 and 12 of block 1 fill the 32 byte key, and 8 + 8 bytes fill the IV.
    // The rest of blocks 1 and 2 is unused.
    std::copy(block0.begin(), block0.end(), out.key.begin());
    std::copy(block1.begin(), block1.begin() + 12, out.key.begin() + 20);
    std::copy(block0.begin() + 8, block0.begin() + 16, out.iv.begin());
    std::copy(block2.begin(), block2.begin() + 8, out.iv.begin() + 8);
    return out;
}

EncDec::KeyIv EncDec::DeriveKeyIv(std::string_view password) {
    return DeriveKeyIv(password, CipherSettings::Salt());
}

EncDec::Bytes EncDec::Encrypt(std::span<const uint8_t> clearData, const eng::AesKey& Key, const eng::AesIv& IV) {
    // Padding always adds 1 to 16 bytes, so 20 bytes become 32, 32 become 48 and empty input
    // becomes one block of 16.
    return eng::Aes256CbcEncrypt(Key, IV, clearData);
}

EncDec::Bytes EncDec::Encrypt(std::span<const uint8_t> clearData, std::string_view Password) {
    KeyIv k = DeriveKeyIv(Password);
    return Encrypt(clearData, k.key, k.iv);
}

std::string EncDec::Encrypt(std::string_view clearText, std::string_view Password) {
    // "abc" becomes 6 bytes of UTF-16, 16 bytes of cipher and 24 characters of Base64.
    return eng::Base64Encode(Encrypt(eng::Utf8ToUtf16LE(clearText), Password));
}

bool EncDec::Encrypt(const std::string& fileIn, const std::string& fileOut, std::string_view Password) {
    try {
        std::string clear = eng::Files::ReadAll(fileIn);
        Bytes data = Encrypt(AsBytes(clear), Password);
        // The length is passed along because the data is binary and may hold zero bytes. An
        // exception in the steps above skips this write.
        eng::Files::WriteAllDurable(fileOut, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
        return true;
    } catch (const std::exception& e) {
        eng::Log::Error("[EncDec] Cannot encipher '{}': {}", fileIn, e.what());
        return false;
    }
}

std::optional<EncDec::Bytes> EncDec::Decrypt(std::span<const uint8_t> cipherData, const eng::AesKey& Key,
                                             const eng::AesIv& IV) {
    // The cipher reports bad input by throwing. Turning that into nullopt here lets the other
    // Decrypt forms simply test the result.
    try {
        return eng::Aes256CbcDecrypt(Key, IV, cipherData);
    } catch (const std::exception& e) {
        eng::Log::Error("[EncDec] Deciphering failed: {}", e.what());
        return std::nullopt;
    }
}

std::optional<EncDec::Bytes> EncDec::Decrypt(std::span<const uint8_t> cipherData, std::string_view Password) {
    KeyIv k = DeriveKeyIv(Password);
    return Decrypt(cipherData, k.key, k.iv);
}

std::optional<std::string> EncDec::Decrypt(std::string_view cipherText, std::string_view Password) {
    std::optional<Bytes> data = eng::Base64Decode(cipherText);
    // Any of the three steps can fail: the Base64, the cipher or the final UTF-16 conversion,
    // whose own failure is passed on as it is.
    if (!data) return std::nullopt;
    std::optional<Bytes> clear = Decrypt(std::span<const uint8_t>(*data), Password);
    if (!clear) return std::nullopt;
    return eng::Utf16LEToUtf8(*clear);
}

bool EncDec::Decrypt(const std::string& fileIn, const std::string& fileOut, std::string_view Password) {
    try {
        std::string cipher = eng::Files::ReadAll(fileIn);
        std::optional<Bytes> clear = Decrypt(AsBytes(cipher), Password);
        if (!clear) {
            // The reason was already logged by the inner Decrypt; this line adds which file it
            // was.
            eng::Log::Error("[EncDec] '{}' cannot be deciphered", fileIn);
            return false;
        }
        eng::Files::WriteAllDurable(fileOut,
                                    std::string_view(reinterpret_cast<const char*>(clear->data()), clear->size()));
        return true;
    } catch (const std::exception& e) {
        eng::Log::Error("[EncDec] Cannot decipher '{}': {}", fileIn, e.what());
        return false;
    }
}

EncDec::Bytes EncDec::EncryptRig(std::span<const uint8_t> clearData) {
    // DecryptRig must use the same password and salt, so after changing either, every packed rig
    // has to be enciphered again.
    return Encrypt(clearData, CipherSettings::RigPassword());
}

std::optional<EncDec::Bytes> EncDec::DecryptRig(std::span<const uint8_t> cipherData) {
    return Decrypt(cipherData, CipherSettings::RigPassword());
}

}  // namespace framework
