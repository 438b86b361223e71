/*
 * Checks hashing, AES-256-CBC, Base64 and UTF conversion against fixed answers, round trips and
 * malformed input. Expected bytes are written as hex: the helpers turn it into buffers or
 * fixed-size keys, and results go back through eng::ToHex so a failure prints readably. The AES
 * tests share one key and IV. Decoders report bad input as an empty optional, which the tests keep
 * distinct from a successful but empty result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/Crypto.h"
#include "engine/core/Utf.h"

namespace {

eng::Bytes FromHex(std::string_view hex) {
    eng::Bytes out;
    // Digits are taken in pairs, so an odd last digit is dropped; std::stoi throws if a pair does
    // not start with a hex digit.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return out;
}

template <std::size_t N>
std::array<uint8_t, N> ArrayFromHex(std::string_view hex) {
    eng::Bytes bytes = FromHex(hex);
    std::array<uint8_t, N> out{};
    // The copy runs for the source's length, so the hex must encode at most N bytes; fewer leave
    // zeros at the end.
    std::copy(bytes.begin(), bytes.end(), out.begin());
    return out;
}

eng::Bytes Text(std::string_view s) { return eng::Bytes(s.begin(), s.end()); }

// NIST SP 800-38A, F.2.5 / F.2.6 (CBC-AES256).
const eng::AesKey kNistKey =
    ArrayFromHex<32>("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
const eng::AesIv kNistIv = ArrayFromHex<16>("000102030405060708090a0b0c0d0e0f");
const char* kNistPlain =
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
const char* kNistCipher =
    "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
    "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b";

}  // namespace

TEST(Crypto, Sha1KnownAnswers) {
    struct Case {
        std::string input;
        const char* digest;
    };
    const Case cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const Case& c : cases) {
        // The comparison is textual, so ToHex has to give lowercase digits. Only 20 characters of
        // the input are printed, as one case is a million long.
        EXPECT_EQ(eng::ToHex(eng::Sha1(c.input)), c.digest) << c.input.substr(0, 20);
        EXPECT_EQ(eng::Sha1(Text(c.input)), eng::Sha1(c.input));
    }
}

TEST(Crypto, AesCbcMatchesNistVectorsAndAddsOnePaddingBlock) {
    const eng::Bytes plain = FromHex(kNistPlain);
    const eng::Bytes cipher = eng::Aes256CbcEncrypt(kNistKey, kNistIv, plain);
    // The plaintext is 64 bytes, already whole blocks, so padding adds a full block: 64 + 16 = 80.
    ASSERT_EQ(cipher.size(), 80u);
    EXPECT_EQ(eng::ToHex(std::span(cipher).first(64)), kNistCipher);

    // The NIST ciphertext followed by our padding block decrypts to the NIST plaintext.
    eng::Bytes withPadding = FromHex(kNistCipher);
    // In CBC each block is chained to the ciphertext block before it, so our last block fits here
    // only because the first 64 bytes are the same.
    withPadding.insert(withPadding.end(), cipher.end() - 16, cipher.end());
    EXPECT_EQ(eng::Aes256CbcDecrypt(kNistKey, kNistIv, withPadding), plain);
}

TEST(Crypto, AesRoundTripsEveryLengthAroundABlock) {
    for (std::size_t length : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 100u}) {
        eng::Bytes plain(length);
        for (std::size_t i = 0; i < length; ++i) plain[i] = static_cast<uint8_t>(i * 7 + 1);
        const eng::Bytes cipher = eng::Aes256CbcEncrypt(kNistKey, kNistIv, plain);
        // Padding is 1 to 16 bytes, never none: length 0 gives 16, 15 gives 16, 16 gives 32 and
        // 100 gives 112.
        EXPECT_EQ(cipher.size(), (length / 16 + 1) * 16) << length;
        EXPECT_EQ(eng::Aes256CbcDecrypt(kNistKey, kNistIv, cipher), plain) << length;
    }
}

TEST(Crypto, AesDecryptChecksPadding) {
    // Enciphering one 16-byte block P gives E(P) and a padding block; E(P) alone
    // deciphers to P, so P's tail is what the padding check sees.
    struct Case {
        const char* lastBlock;  // hex of P
        std::optional<std::size_t> keptBytes;
    };
    const Case cases[] = {
        {"000102030405060708090a0b0c0d0e01", 15},
        {"000102030405060708090a0b0c0d0202", 14},
        {"10101010101010101010101010101010", 0},
        {"000102030405060708090a0b0c0d0e00", std::nullopt},  // pad length 0
        {"000102030405060708090a0b0c0d0e11", std::nullopt},  // pad length 17
        {"ff101010101010101010101010101010", std::nullopt},  // 16 claimed, first differs
        {"000102030405060708090a0b0c0d0302", std::nullopt},  // pad bytes differ
        {"000102030405060708090a0b04040504", std::nullopt},  // one byte inside differs
    };
    for (const Case& c : cases) {
        const eng::Bytes block = FromHex(c.lastBlock);
        eng::Bytes cipher = eng::Aes256CbcEncrypt(kNistKey, kNistIv, block);
        // Drops the padding block the encryption added, leaving E(P).
        cipher.resize(16);
        const std::optional<eng::Bytes> plain = eng::Aes256CbcDecrypt(kNistKey, kNistIv, cipher);
        if (c.keptBytes) {
            ASSERT_TRUE(plain.has_value()) << c.lastBlock;
            // With P all 0x10 the whole block is padding, so the result must be present yet empty.
            EXPECT_EQ(*plain, eng::Bytes(block.begin(), block.begin() + *c.keptBytes)) << c.lastBlock;
        } else {
            EXPECT_FALSE(plain.has_value()) << c.lastBlock;
        }
    }
    // Not a whole number of blocks.
    const eng::Bytes good = eng::Aes256CbcEncrypt(kNistKey, kNistIv, Text("hello"));
    // "hello" enciphers to 16 bytes. Sizes 1 and 15 cut that short, 17 adds a zero byte, and 0
    // fails because even an empty plaintext has one block.
    for (std::size_t size : {0u, 1u, 15u, 17u}) {
        eng::Bytes cut(size, 0);
        std::copy_n(good.begin(), std::min(size, good.size()), cut.begin());
        EXPECT_FALSE(eng::Aes256CbcDecrypt(kNistKey, kNistIv, cut).has_value()) << size;
    }
}

TEST(Base64, KnownAnswersBothWays) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(eng::Base64Encode(std::string_view(plain)), encoded);
        EXPECT_EQ(eng::Base64Decode(encoded), Text(plain)) << encoded;
    }
    eng::Bytes all(256);
    for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
    EXPECT_EQ(eng::Base64Decode(eng::Base64Encode(all)), all);
    // Spaces and line breaks are skipped, both around and between groups.
    EXPECT_EQ(eng::Base64Decode(" Zm9v\r\nYmFy\n"), Text("foobar"));
}

TEST(Base64, RejectsBadText) {
    // Covers missing padding, data after padding, too many or misplaced equals signs, and
    // characters outside the standard alphabet, including the URL-safe '-' and '_'.
    for (const char* text : {"Zg", "Zg=", "Zm9vY", "Zg==Zg==", "Z===", "====", "=Zg=", "Zm=v", "Zm9v!A==", "Zm9-",
                             "Zm9_"}) {
        EXPECT_FALSE(eng::Base64Decode(text).has_value()) << text;
    }
}

TEST(Utf, Utf16RoundTripIncludingSurrogatePair) {
    const std::string text = "A\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80";  // A, e-acute, a CJK sign, U+1F600
    const eng::Bytes utf16 = eng::Utf8ToUtf16LE(text);
    // Each unit has its low byte first. U+1F600 less 0x10000 is 0xF600, whose top ten bits give
    // D83D and low ten DE00, hence 3dd8 00de.
    EXPECT_EQ(eng::ToHex(utf16), "4100e900e5653dd800de");
    EXPECT_EQ(eng::Utf16LEToUtf8(utf16), text);
    EXPECT_EQ(eng::Utf16LEToUtf8(eng::Bytes{}), "");
    // Malformed UTF-8 input becomes U+FFFD.
    EXPECT_EQ(eng::ToHex(eng::Utf8ToUtf16LE("a\xff")), "6100fdff");
}

TEST(Utf, Utf16RejectsOddLengthAndLoneSurrogates) {
    // After the two odd lengths come a high surrogate at the end, a low one alone, a high one
    // before 'A', a pair in reverse order and two high ones.
    for (const char* hex : {"41", "410042", "3dd8", "00de", "3dd84100", "00de3dd8", "3dd83dd8"}) {
        EXPECT_FALSE(eng::Utf16LEToUtf8(FromHex(hex)).has_value()) << hex;
    }
}

TEST(Utf, ValidUtf8Check) {
    // The last two are U+FFFF and U+10FFFF, the highest code points of three and four bytes.
    for (const char* ok : {"", "plain", "\xC3\xA9", "\xEF\xBF\xBF", "\xF4\x8F\xBF\xBF"}) {
        EXPECT_TRUE(eng::IsValidUtf8(ok)) << ok;
    }
    // In order: a stray continuation byte, an overlong zero, two cut-off sequences, the surrogate
    // U+D800, 0x110000 just past the Unicode limit, a five-byte form and a byte UTF-8 never uses.
    for (const char* bad : {"\x80", "\xC0\x80", "\xC3", "\xE2\x82", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                            "\xF8\x88\x80\x80\x80", "a\xFF"}) {
        EXPECT_FALSE(eng::IsValidUtf8(bad)) << eng::ToHex(eng::Bytes(bad, bad + std::strlen(bad)));
    }
}
