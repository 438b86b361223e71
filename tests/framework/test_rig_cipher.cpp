// Shipped rigs are enciphered by rigpack and deciphered by the game's rig loader.
#include "TestPaths.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../TestEngine.h"
#include "../engine/rig_fixtures.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/skeleton/RigPack.h"
#include "engine/skeleton/SkeletonData.h"
#include "framework/EncDec.h"
#include "framework/RigCipher.h"

namespace fs = std::filesystem;

namespace {
// The decipher function is static state of SkeletonData, shared by the whole test program.
// Clearing it in the destructor keeps it from reaching later tests, even when an ASSERT leaves
// this one early.
struct CipherScope {
    CipherScope() { framework::InstallRigCipher(); }
    ~CipherScope() { eng::SkeletonData::SetDecipher(nullptr); }
};
}  // namespace

TEST(RigCipher, RigpackOutputLoadsThroughTheGameAndDamageIsALoadError) {
    std::string assets = testing_support::MakeTempDir("rigs");
    fs::create_directories(assets + "/Rigs");
    eng::Files::WriteAll(assets + "/tiny.json", rigtest::TinyRigJson());
    std::string cmd = std::string(testing_support::BinaryDir()) + "/tools/rigpack/rigpack " + assets + "/tiny.json " + assets +
                      "/Rigs/Tiny.rig >/dev/null";
    // Fatal, because the rest of the test reads the file that the tool writes.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string packed = eng::Files::ReadAll(assets + "/Rigs/Tiny.rig");
    ASSERT_GE(packed.size(), 16u);
    EXPECT_NE(packed.substr(0, 4), "KRIG");  // enciphered, not the bare binary

    eng::EngineConfig cfg;
    cfg.assetsFolder = assets;
    testing_support::TestEngine te(1.0 / 30, cfg);
    // Has to be in place before FromAssets, since the file is enciphered. Declared after the
    // engine, it is also removed before the engine goes.
    CipherScope cipher;
    auto rig = eng::SkeletonData::FromAssets("Rigs/Tiny");
    ASSERT_TRUE(rig);
    EXPECT_NE(rig->FindAnimation("swing"), nullptr);

    // A damaged copy and the bare binary are load errors, not crashes.
    eng::SkeletonData::Bytes damaged(packed.begin(), packed.end());
    // One change in the middle and one in the last byte, so both the contents and the final block
    // are damaged.
    damaged[damaged.size() / 2] ^= 0x5a;
    damaged.back() ^= 0x01;
    eng::LogCapture capture;
    std::string why;
    EXPECT_FALSE(eng::SkeletonData::FromBinary(damaged, &why));
    auto plain = eng::RigPack::Pack(rigtest::TinyRigJson(), {}, &why);
    ASSERT_TRUE(plain);
    // The same rig without encipherment is refused too while the cipher is installed.
    EXPECT_FALSE(eng::SkeletonData::FromBinary(*plain, &why));
    fs::remove_all(assets);
}
