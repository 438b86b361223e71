/*
 * Appends .json to an asset path, reads that file and parses its text.
 */
#include "core/DataAssetLoader.h"

namespace core {

std::optional<eng::Json> ReadAssetJson(std::string_view path) {
    auto text = eng::Assets::ReadFile(std::string(path) + ".json");
    if (!text) return std::nullopt;
    return eng::ParseJson(*text);
}

}  // namespace core
