// rigpack: packs an authored rig (JSON) into the enciphered binary the game ships.
//
//   rigpack [--plain] in.json out.rig
//
// The packed bytes are enciphered with the game's rig cipher; --plain writes the bare binary
// ("KRIG") for inspection, which the game refuses to load.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/skeleton/RigPack.h"
#include "framework/EncDec.h"

namespace {
int Usage() {
    std::fprintf(stderr, "usage: rigpack [--plain] in.json out.rig\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    bool plain = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--plain") plain = true;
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
    if (!plain)
        cipher = [](const eng::SkeletonData::Bytes& bytes) -> std::optional<eng::SkeletonData::Bytes> {
            return framework::EncDec::EncryptRig(bytes);
        };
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
