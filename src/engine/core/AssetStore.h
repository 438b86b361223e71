#pragma once
// The assets of one runtime, by path: made by a typed loader for the path's prefix, else read
// from the assets folder (path + ".json" parsed, else ".bytes", ".txt" or the bare name as text),
// or added by code. Read through the Assets facade.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/Assets.h"

namespace eng {

class AssetStore {
public:
    explicit AssetStore(std::string folder) : mFolder(std::move(folder)) {}

    // The asset at the path, loaded on first use; null when there is none.
    Asset* Load(std::string_view path);
    // Adds an asset made by code; it replaces an earlier one at the same path.
    Asset* Add(std::string path, std::unique_ptr<Asset> asset);
    // A loader for paths below a prefix; the longest matching prefix is tried before the folder.
    void AddLoader(std::string prefix, Assets::Loader loader);
    const std::string& Folder() const { return mFolder; }
    void Clear() {
        mAssets.clear();
        mMissing.clear();
    }

private:
    // Looked up by string_view without building a key.
    struct PathHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::unique_ptr<Asset>, PathHash, std::equal_to<>> mAssets;
    // Paths that no loader and no file could give, so a repeated lookup (a sound a fighter does
    // not have, say) does not search the disk again; forgotten when a loader or the asset is added.
    std::unordered_set<std::string, PathHash, std::equal_to<>> mMissing;
    std::vector<std::pair<std::string, Assets::Loader>> mLoaders;
    std::string mFolder;
};

}  // namespace eng
