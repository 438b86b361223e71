/*
 * Checks the encryption of rig data: the key derivation, the in-memory, base64 and file forms, and
 * the refusal of bad input. Most tests encipher a repeatable byte pattern and read it back, with a
 * password and salt defined here. One test rebuilds the derivation from plain SHA-1 calls, and
 * another compares key, IV and ciphertext with a Python script and the openssl program. Failures
 * are expected as an empty optional or as false, not as exceptions.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../TestEngine.h"
#include "ExternalTools.h"
#include "engine/core/Crypto.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "framework/CipherSettings.h"
#include "framework/EncDec.h"

namespace fs = std::filesystem;
using framework::EncDec;
using Bytes = std::vector<uint8_t>;

namespace {

// A password and salt of the tests' own, so that the build's values never leave the game.
const std::string kPassword = "20481632";
// 13 bytes, the same length as the build's salt, which the derivation test checks.
const Bytes kSalt{0x10, 0x32, 0x54, 0x76, 0x98, 0xba, 0xdc, 0xfe, 0x01, 0x23, 0x45, 0x67, 0x89};

// A repeatable pattern: Sample(3) is 11, 48, 85. As 37 is odd, the bytes repeat only after 256, so
// swapped or lost blocks show up in short samples.
Bytes Sample(size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i * 37 + 11);
    return b;
}

std::string Hex(std::span<const uint8_t> b) { return eng::ToHex(b); }

class TempDir {
public:
    TempDir() : mPath(testing_support::MakeTempDir("kiclash-encdec")) {}
    ~TempDir() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(mPath, ec);
    }
    std::string operator/(const std::string& name) const { return (fs::path(mPath) / name).string(); }

private:
    std::string mPath;
};

std::string Read(const std::string& path) { return eng::Files::ReadAll(path); }
void Write(const std::string& path, std::span<const uint8_t> b) {
    // Pointer and length are passed together, so zero bytes in the data do not end the text early.
    eng::Files::WriteAll(path, std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
}
Bytes AsBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

}  // namespace

TEST(EncDec, RoundTripsAndPaddingSizes) {
    for (size_t n : {0u, 1u, 15u, 16u, 17u, 4096u, 10000u}) {
        Bytes clear = Sample(n);
        Bytes cipher = EncDec::Encrypt(clear, kPassword);
        // Padding is always added, so a full last block gets another one: 15 bytes give 16, 16
        // give 32, and 10000 give 10016.
        EXPECT_EQ(cipher.size(), (n / 16 + 1) * 16) << n;  // an empty input gives one block of padding
        EXPECT_EQ(EncDec::Decrypt(cipher, kPassword), clear) << n;
        EXPECT_EQ(EncDec::DecryptRig(EncDec::EncryptRig(clear)), clear) << n;
    }
    const std::string text = "Ki \xe2\x9a\xa1 \xf0\x9f\x94\xa5 caf\xc3\xa9";  // outside ASCII and the basic plane
    std::string base64 = EncDec::Encrypt(text, kPassword);
    EXPECT_EQ(EncDec::Decrypt(base64, kPassword), text);
    EXPECT_EQ(EncDec::Decrypt(std::string_view("%%%"), kPassword), std::nullopt);
}

TEST(EncDec, DerivationTakesTheIvFromBlockZero) {
    EncDec::KeyIv k = EncDec::DeriveKeyIv(kPassword, kSalt);
    // Block 0 is SHA-1 applied 100 times to password + salt; the 99th result is the base.
    Bytes first(kPassword.begin(), kPassword.end());
    first.insert(first.end(), kSalt.begin(), kSalt.end());
    eng::Sha1Digest base = eng::Sha1(first);
    // One hash above and 98 here make 99. The next line's hash is the hundredth and gives block 0.
    for (int i = 0; i < 98; ++i) base = eng::Sha1(base);
    eng::Sha1Digest block0 = eng::Sha1(base);
    Bytes two{'2'};
    two.insert(two.end(), base.begin(), base.end());
    eng::Sha1Digest block2 = eng::Sha1(two);
    EXPECT_EQ(Hex(std::span(k.key).first(20)), Hex(block0));
    // The IV is put together from two places: bytes 8 to 15 of block 0, which the key uses as
    // well, then the first 8 bytes of block 2. Block 2 is the hash of the character '2' followed
    // by the base.
    EXPECT_EQ(Hex(std::span(k.iv).first(8)), Hex(std::span(block0).subspan(8, 8)));
    EXPECT_EQ(Hex(std::span(k.iv).subspan(8)), Hex(std::span(block2).first(8)));

    // Taking the IV's first half from the key stream's left-over bytes (32 to 39) instead gives
    // data the game cannot read back.
    Bytes onePrefixed{'1'};
    onePrefixed.insert(onePrefixed.end(), base.begin(), base.end());
    eng::Sha1Digest block1 = eng::Sha1(onePrefixed);
    eng::AesIv wrongIv = k.iv;
    // Block 1 starts at byte 20 of the key stream, so its bytes 12 to 19 are stream bytes 32 to
    // 39, the first ones after the 32-byte key.
    std::copy(block1.begin() + 12, block1.begin() + 20, wrongIv.begin());
    Bytes clear = Sample(64);
    auto misread = EncDec::Decrypt(EncDec::Encrypt(clear, k.key, wrongIv), k.key, k.iv);
    // In CBC mode the IV affects only the first block, so the padding at the end still checks out.
    // The wrong IV therefore gives altered data rather than a reported failure.
    EXPECT_NE(misread, clear);

    // The password forms use the build's salt.
    EncDec::KeyIv build = EncDec::DeriveKeyIv(kPassword);
    EXPECT_EQ(EncDec::Encrypt(clear, kPassword), EncDec::Encrypt(clear, build.key, build.iv));
    EXPECT_NE(Hex(build.key), Hex(k.key));
    EXPECT_EQ(framework::CipherSettings::Salt().size(), 13u);
}

TEST(EncDec, BadDataIsAFailureNotACrash) {
    EncDec::KeyIv k = EncDec::DeriveKeyIv(kPassword, kSalt);
    Bytes cipher = EncDec::Encrypt(Sample(40), k.key, k.iv);
    // 40 bytes encipher to 48, so this leaves 47, which is not a whole number of blocks.
    Bytes truncated(cipher.begin(), cipher.end() - 1);
    Bytes tampered = cipher;
    // Changing the last block garbles its deciphered padding. Key, IV and data are fixed, so the
    // outcome is the same in each run.
    tampered.back() ^= 0x5a;
    // Padding of zero and of unequal bytes, made by enciphering chosen last blocks without padding.
    auto withLastBlock = [&](Bytes block) {
        // A 16-byte block enciphers to 32 bytes, the second half being pure padding.
        Bytes raw = EncDec::Encrypt(block, k.key, k.iv);
        raw.resize(16);  // drop the padding block: the chosen block is now the last one
        return raw;
    };
    Bytes zeroPad(16, 0);
    Bytes unequalPad(16, 4);
    // The last byte announces four padding bytes, at 12 to 15, and the one at 13 disagrees.
    unequalPad[13] = 3;
    // The padding length may be 16 at most, so 17 is out of range although the bytes agree.
    Bytes seventeen(16, 17);
    struct Case {
        const char* what;
        Bytes data;
    };
    for (const Case& c : std::vector<Case>{{"empty", {}},
                                           {"not whole blocks", truncated},
                                           {"tampered", tampered},
                                           {"pad 0", withLastBlock(zeroPad)},
                                           {"pad bytes differ", withLastBlock(unequalPad)},
                                           {"pad 17", withLastBlock(seventeen)}}) {
        EXPECT_EQ(EncDec::Decrypt(c.data, k.key, k.iv), std::nullopt) << c.what;
    }
    // The counter-example: the last byte says 4, so four bytes go and 12 remain. It shows that
    // blocks made by withLastBlock decipher, so the refusals above are due to the padding.
    Bytes goodPad(16, 4);
    auto fine = EncDec::Decrypt(withLastBlock(goodPad), k.key, k.iv);
    ASSERT_TRUE(fine);
    EXPECT_EQ(fine->size(), 12u);

    // The file forms write nothing for data that cannot be deciphered.
    TempDir dir;
    Write(dir / "bad.rig", truncated);
    eng::LogCapture capture;
    EXPECT_FALSE(EncDec::Decrypt(dir / "bad.rig", dir / "out.json", kPassword));
    EXPECT_FALSE(fs::exists(dir / "out.json"));
    EXPECT_FALSE(EncDec::Encrypt(dir / "missing.json", dir / "x.rig", kPassword));
    EXPECT_TRUE(capture.Contains(eng::Log::Level::Error, "cannot be deciphered"));
    // Nothing logged carries the build's password.
    for (const auto& e : capture.Entries())
        EXPECT_EQ(e.text.find(framework::CipherSettings::RigPassword()), std::string::npos);
}

TEST(EncDec, FileForms) {
    TempDir dir;
    Bytes clear = Sample(9000);  // more than two 4096-byte chunks
    Write(dir / "rig.json", clear);
    ASSERT_TRUE(EncDec::Encrypt(dir / "rig.json", dir / "rig.bin", kPassword));
    // The file form has to give the same bytes as the in-memory form, so the chunk borders at 4096
    // and 8192 must leave no trace in the output.
    EXPECT_EQ(AsBytes(Read(dir / "rig.bin")), EncDec::Encrypt(clear, kPassword));
    ASSERT_TRUE(EncDec::Decrypt(dir / "rig.bin", dir / "back.json", kPassword));
    EXPECT_EQ(AsBytes(Read(dir / "back.json")), clear);
}

TEST(EncDec, MatchesOpensslWithAnIndependentlyDerivedKey) {
    using testing_support::RunCommand;
    using testing_support::ShellQuote;
    if (!testing_support::HasProgram("python3")) GTEST_SKIP() << "python3 is not installed";
    if (!testing_support::HasProgram("openssl")) GTEST_SKIP() << "openssl is not installed";

    auto derived = RunCommand("python3 " + ShellQuote(testing_support::ToolScript("derive_rig_key.py")) + " " +
                              ShellQuote(kPassword) + " " + Hex(kSalt));
    ASSERT_EQ(derived.exitCode, 0) << derived.out;
    std::istringstream fields(derived.out);
    std::string keyHex, ivHex;
    // The script prints the key and then the IV, separated by white space.
    fields >> keyHex >> ivHex;
    EncDec::KeyIv k = EncDec::DeriveKeyIv(kPassword, kSalt);
    // Fatal on a mismatch, because the openssl commands below are built from these two strings.
    ASSERT_EQ(keyHex, Hex(k.key));
    ASSERT_EQ(ivHex, Hex(k.iv));

    TempDir dir;
    // With -K and -iv openssl uses the values as given: it derives nothing from a password and
    // writes no salt header, so its output can be compared byte for byte.
    const std::string enc = "openssl enc -aes-256-cbc -K " + keyHex + " -iv " + ivHex;
    // The sizes cover a lone padding block, a partly filled block, an exactly full block and a
    // longer run.
    for (size_t n : {0u, 5u, 16u, 1000u}) {
        SCOPED_TRACE(n);
        Bytes clear = Sample(n);
        Write(dir / "clear", clear);
        // openssl enciphers, we decipher.
        ASSERT_EQ(RunCommand(enc + " -in " + ShellQuote(dir / "clear") + " -out " + ShellQuote(dir / "theirs")).exitCode,
                  0);
        Bytes theirs = AsBytes(Read(dir / "theirs"));
        EXPECT_EQ(theirs, EncDec::Encrypt(clear, k.key, k.iv));
        EXPECT_EQ(EncDec::Decrypt(theirs, k.key, k.iv), clear);
        // We encipher, openssl deciphers.
        Write(dir / "ours", EncDec::Encrypt(clear, k.key, k.iv));
        ASSERT_EQ(RunCommand(enc + " -d -in " + ShellQuote(dir / "ours") + " -out " + ShellQuote(dir / "back")).exitCode,
                  0);
        EXPECT_EQ(AsBytes(Read(dir / "back")), clear);
    }
}
