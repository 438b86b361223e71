/*
 * Wraps OpenSSL's digest, cipher, HMAC and random calls in functions that return plain values, and
 * does the block padding, Base64 and hexadecimal itself. Encryption pads first and then runs the
 * cipher; decryption runs the cipher and then checks and strips the padding. Two kinds of failure
 * are kept apart: a failing library call throws std::runtime_error, while malformed input to a
 * decoder or to decryption gives nullopt.
 */
#include "engine/core/Crypto.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

namespace eng {
namespace {

constexpr std::size_t kBlock = 16;

// Frees the context on each way out of RunCbc, the throwing ones included.
struct CipherCtxDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

// Runs AES-256-CBC without padding over whole blocks.
Bytes RunCbc(bool encrypt, const AesKey& key, const AesIv& iv, std::span<const uint8_t> input) {
    // With padding switched off, OpenSSL fails the final step if a partial block remains, so
    // callers must pass a multiple of 16 bytes.
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx) throw std::runtime_error("AES: cannot allocate a cipher context");
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1) {
        throw std::runtime_error("AES: cannot set up the cipher");
    }
    // EVP_CipherUpdate may need room for one block more than its input; the surplus is cut off at
    // the end.
    Bytes out(input.size() + kBlock);
    int written = 0;
    int total = 0;
    // EVP takes int lengths; feed large inputs in slices.
    constexpr std::size_t kSlice = std::size_t{1} << 30;
    // A slice of 2^30 bytes fits an int and is a multiple of the block size. The context carries
    // the CBC chain from one slice to the next.
    for (std::size_t offset = 0; offset < input.size(); offset += kSlice) {
        std::size_t n = std::min(kSlice, input.size() - offset);
        if (EVP_CipherUpdate(ctx.get(), out.data() + total, &written, input.data() + offset, static_cast<int>(n)) != 1) {
            throw std::runtime_error("AES: cipher update failed");
        }
        total += written;
    }
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + total, &written) != 1) {
        throw std::runtime_error("AES: cipher final failed");
    }
    total += written;
    out.resize(static_cast<std::size_t>(total));
    return out;
}

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives the 6-bit value of a character, or -1 outside the alphabet. "=" gives -1 too, so the
// decoder must deal with padding before calling this.
int DecodeChar(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

Sha1Digest Sha1(std::span<const uint8_t> data) {
    Sha1Digest digest{};
    unsigned int size = 0;
    if (EVP_Digest(data.data(), data.size(), digest.data(), &size, EVP_sha1(), nullptr) != 1 ||
        size != digest.size()) {
        throw std::runtime_error("SHA-1 failed");
    }
    return digest;
}

Sha1Digest Sha1(std::string_view data) {
    return Sha1(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
}

Bytes Aes256CbcEncrypt(const AesKey& key, const AesIv& iv, std::span<const uint8_t> plaintext) {
    Bytes padded(plaintext.begin(), plaintext.end());
    // The pad is 1 to 16 bytes, each holding the pad length: 20 bytes get 12 bytes of value 12,
    // making 32. An input that already fills its blocks gets 16 more, so the last byte of the
    // plaintext is a pad length in every case.
    const std::size_t pad = kBlock - plaintext.size() % kBlock;
    padded.insert(padded.end(), pad, static_cast<uint8_t>(pad));
    return RunCbc(true, key, iv, padded);
}

std::optional<Bytes> Aes256CbcDecrypt(const AesKey& key, const AesIv& iv, std::span<const uint8_t> ciphertext) {
    // Refusing empty data here also guarantees that plain.back() below has a byte to read.
    if (ciphertext.empty() || ciphertext.size() % kBlock != 0) return std::nullopt;
    Bytes plain = RunCbc(false, key, iv, ciphertext);
    if (plain.size() != ciphertext.size()) return std::nullopt;
    const uint8_t pad = plain.back();
    // At least 16 bytes are present, so a pad of at most 16 cannot make the subtraction below wrap
    // around.
    if (pad < 1 || pad > kBlock) return std::nullopt;
    uint8_t diff = 0;
    // Differences are gathered over the whole pad instead of stopping at the first wrong byte.
    for (std::size_t i = plain.size() - pad; i < plain.size(); ++i) diff |= static_cast<uint8_t>(plain[i] ^ pad);
    if (diff != 0) return std::nullopt;
    plain.resize(plain.size() - pad);
    return plain;
}

std::string Base64Encode(std::span<const uint8_t> data) {
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= data.size(); i += 3) {
        // Three bytes become four 6-bit indexes, highest bits first. "Man" is 0x4D616E, which
        // splits into 19, 22, 5 and 46 and gives "TWFu".
        uint32_t v = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8) | data[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    const std::size_t rest = data.size() - i;
    if (rest > 0) {
        // One or two bytes remain, and the missing ones count as zero bits. "M" gives indexes 19
        // and 16 and so "TQ=="; "Ma" gives "TWE=".
        uint32_t v = uint32_t{data[i]} << 16;
        if (rest == 2) v |= uint32_t{data[i + 1]} << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string Base64Encode(std::string_view data) {
    return Base64Encode(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
}

std::optional<Bytes> Base64Decode(std::string_view text) {
    // White space goes first, so that wrapped lines do not disturb the groups of four or the test
    // for the last group. Empty text passes and gives zero bytes, not nullopt.
    std::string compact;
    compact.reserve(text.size());
    for (char c : text) {
        if (!IsSpace(c)) compact += c;
    }
    if (compact.size() % 4 != 0) return std::nullopt;
    Bytes out;
    out.reserve(compact.size() / 4 * 3);
    for (std::size_t g = 0; g < compact.size(); g += 4) {
        const bool last = g + 4 == compact.size();
        int values[4];
        int padding = 0;
        for (int k = 0; k < 4; ++k) {
            char c = compact[g + k];
            if (c == '=') {
                // Padding only in the last group, as its final one or two characters.
                if (!last || k < 2) return std::nullopt;
                ++padding;
                values[k] = 0;
                continue;
            }
            // Once a "=" has been seen, another character may not follow it, so "TQ=A" is refused.
            if (padding > 0) return std::nullopt;
            values[k] = DecodeChar(c);
            if (values[k] < 0) return std::nullopt;
        }
        uint32_t v = (uint32_t(values[0]) << 18) | (uint32_t(values[1]) << 12) | (uint32_t(values[2]) << 6) |
                     uint32_t(values[3]);
        out.push_back(static_cast<uint8_t>(v >> 16));
        // Each "=" stands for one byte less: "TQ==" yields the single byte 77, and a group without
        // padding yields three.
        if (padding < 2) out.push_back(static_cast<uint8_t>(v >> 8));
        if (padding < 1) out.push_back(static_cast<uint8_t>(v));
    }
    return out;
}

std::string ToHex(std::span<const uint8_t> data) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(data.size() * 2);
    for (uint8_t b : data) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

std::optional<Bytes> FromHex(std::string_view text) {
    if (text.size() % 2 != 0) return std::nullopt;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    Bytes out;
    out.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        // The first digit is the high half: "7f" gives 7 * 16 + 15 = 127.
        int hi = nibble(text[i]), lo = nibble(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
    return out;
}

Sha256Digest HmacSha256(std::span<const uint8_t> key, std::string_view data) {
    Sha256Digest out{};
    unsigned int length = 0;
    // A digest of unexpected length is treated as a failure, like a null result.
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
              data.size(), out.data(), &length) ||
        length != out.size())
        throw std::runtime_error("HMAC-SHA256 failed");
    return out;
}

bool ConstantTimeEqual(std::span<const uint8_t> a, std::span<const uint8_t> b) {
    // The sizes must match first, because CRYPTO_memcmp takes one length for both buffers. Two
    // empty inputs are equal without the call.
    return a.size() == b.size() && (a.empty() || CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0);
}

Bytes RandomBytes(std::size_t count) {
    Bytes out(count);
    // On failure this throws, so the zero-filled buffer never reaches the caller as if it were
    // random.
    if (count > 0 && RAND_bytes(out.data(), static_cast<int>(count)) != 1)
        throw std::runtime_error("The random source failed");
    return out;
}

}  // namespace eng
