#pragma once
// The engine's JSON type by name, for headers that only pass it by reference; Json.h has the
// type itself and the record helpers.
#include <nlohmann/json_fwd.hpp>

namespace eng {

using Json = nlohmann::ordered_json;

}  // namespace eng
