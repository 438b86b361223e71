#pragma once
// Typed data assets read from the JSON files of the assets folder. A registered path loads as its
// own asset type; a file that does not fit the type logs an error naming the path and the fault,
// and then loads as plain JSON, so that a typed lookup of it gives nothing ("wrong kind").
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace core {

// Reads the JSON file of an asset path ("DataTable/ConfigAI" -> assets/DataTable/ConfigAI.json).
std::optional<eng::Json> ReadAssetJson(std::string_view path);

// Fills an asset of type T from its JSON with T's from_json.
template <class T>
std::unique_ptr<eng::Asset> ParseDataAsset(std::string_view path, const eng::Json& json) {
    auto asset = std::make_unique<T>();
    try {
        json.get_to(*asset);
    } catch (const std::exception& e) {
        eng::Log::Error("data asset \"{}\" does not fit its record type: {}", path, e.what());
        return nullptr;
    }
    return asset;
}

// Registers the loader of exactly `path` as type T with the running engine.
template <class T>
void RegisterDataAsset(std::string path) {
    std::string exact = path;
    eng::Assets::RegisterLoader(std::move(path), [exact](std::string_view requested) -> std::unique_ptr<eng::Asset> {
        if (requested != exact) return nullptr;
        auto json = ReadAssetJson(requested);
        if (!json) return nullptr;  // missing or not JSON: the folder loader has its say
        return ParseDataAsset<T>(requested, *json);
    });
}

}  // namespace core
