/*
 * Wraps the JSON library's parse and dump; parse errors come back as a discarded value rather than
 * an exception, and become nullopt.
 */
#include "engine/core/Json.h"

namespace eng {

std::optional<Json> ParseJson(std::string_view text) {
    try {
        Json json = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
        if (json.is_discarded()) return std::nullopt;
        return json;
    } catch (...) {
        return std::nullopt;
    }
}

std::string DumpJson(const Json& json) {
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace eng
