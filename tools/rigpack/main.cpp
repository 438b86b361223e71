// rigpack: packs an authored rig (JSON) into the compact binary the game loads.
//
//   rigpack [--encipher] in.json out.rig
//
// --encipher passes the packed bytes through the cipher registered in RigEncipherHook; the
// cipher is supplied together with the game's decipher. Without the option, or while no cipher
// is registered, the output is the plain binary ("KRIG").
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/skeleton/RigPack.h"

namespace rigpack {

// The enciphering step for shipped rigs. Null until the cipher is built into the tool; it takes
// the plain binary and returns the enciphered bytes (nullopt on failure).
using EncipherFunction = std::optional<eng::SkeletonData::Bytes> (*)(const eng::SkeletonData::Bytes& plain);
EncipherFunction RigEncipherHook = nullptr;

}  // namespace rigpack

namespace {
int Usage() {
    std::fprintf(stderr, "usage: rigpack [--encipher] in.json out.rig\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    bool encipher = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--encipher") encipher = true;
        else if (a == "--help" || a == "-h") return Usage(), 0;
        else if (!a.empty() && a[0] == '-') return Usage();
        else files.push_back(a);
    }
    if (files.size() != 2) return Usage();
    eng::Log::SetLevel(eng::Log::Level::Warn);
    std::string text;
    try {
        text = eng::Files::ReadAll(files[0]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rigpack: %s\n", e.what());
        return 1;
    }
    eng::RigPack::Encipher cipher;
    if (encipher) {
        if (!rigpack::RigEncipherHook) {
            std::fprintf(stderr, "rigpack: no cipher is registered in this build; writing the plain binary\n");
        } else {
            cipher = rigpack::RigEncipherHook;
        }
    }
    std::string why;
    auto bytes = eng::RigPack::Pack(text, cipher, &why);
    if (!bytes) {
        std::fprintf(stderr, "rigpack: %s: %s\n", files[0].c_str(), why.c_str());
        return 1;
    }
    try {
        eng::Files::WriteAll(files[1], std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rigpack: %s\n", e.what());
        return 1;
    }
    std::printf("rigpack: %s -> %s (%zu bytes)\n", files[0].c_str(), files[1].c_str(), bytes->size());
    return 0;
}
