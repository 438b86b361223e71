/*
 * Turns a path into an asset and remembers the outcome, found or not. A lookup goes through the
 * loaded assets, the known misses, one matching loader and last the folder. The map owns what was
 * found and callers get a raw pointer, which stays valid until the entry is replaced or the store
 * is cleared.
 */
#include "engine/core/AssetStore.h"

#include <filesystem>

#include "engine/core/Files.h"
#include "engine/core/JsonAsset.h"
#include "engine/core/Log.h"

namespace eng {

Asset* AssetStore::Load(std::string_view path) {
    if (auto it = mAssets.find(path); it != mAssets.end()) return it->second.get();
    if (mMissing.find(path) != mMissing.end()) return nullptr;
    std::string key(path);
    // Typed loaders, longest prefix first.
    const Assets::Loader* best = nullptr;
    size_t bestLen = 0;
    // With ">=" the later of two equal prefixes wins. Just one loader is run: if it returns null,
    // the folder is searched and shorter prefixes are not tried.
    for (auto& [prefix, loader] : mLoaders)
        if (key.rfind(prefix, 0) == 0 && prefix.size() >= bestLen) {
            best = &loader;
            bestLen = prefix.size();
        }
    std::unique_ptr<Asset> made;
    if (best) made = (*best)(key);
    if (!made && !mFolder.empty()) {
        std::string base = mFolder + "/" + key;
        try {
            if (Files::Exists(base + ".json")) {
                auto text = Files::ReadAll(base + ".json");
                auto parsed = ParseJson(text);
                // Broken JSON leaves `made` null, so the path is recorded as missing and the error
                // is not logged again on the next lookup.
                if (!parsed) {
                    Log::Error("asset \"{}\" is not valid JSON", key);
                } else {
                    auto a = std::make_unique<JsonAsset>();
                    a->data = std::move(*parsed);
                    made = std::move(a);
                }
            } else {
                for (const char* ext : {".bytes", ".txt", ""}) {
                    std::string p = base + ext;
                    // The last extension is empty, so the bare path could name a directory; this
                    // check skips it.
                    if (std::filesystem::is_regular_file(p)) {
                        auto a = std::make_unique<TextAsset>();
                        a->text = Files::ReadAll(p);
                        made = std::move(a);
                        break;
                    }
                }
            }
        } catch (const std::exception& e) {
            Log::Error("asset \"{}\" could not be read: {}", key, e.what());
        }
    }
    if (!made) {
        mMissing.insert(std::move(key));
        return nullptr;
    }
    made->SetPath(key);
    Asset* raw = made.get();
    mAssets[key] = std::move(made);
    return raw;
}

Asset* AssetStore::Add(std::string path, std::unique_ptr<Asset> asset) {
    if (auto it = mMissing.find(path); it != mMissing.end()) mMissing.erase(it);
    asset->SetPath(path);
    Asset* raw = asset.get();
    mAssets[path] = std::move(asset);
    return raw;
}

void AssetStore::AddLoader(std::string prefix, Assets::Loader loader) {
    // Any remembered miss may lie below the new prefix, so all are dropped. Assets already loaded
    // stay as they are.
    mMissing.clear();
    mLoaders.emplace_back(std::move(prefix), std::move(loader));
}

}  // namespace eng
