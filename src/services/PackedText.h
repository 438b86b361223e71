#pragma once
// Reading the packed texts of the remote configuration: parts separated by ";" and integers in
// invariant decimal form.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace services {

// Every part, empty ones included ("" gives one empty part).
std::vector<std::string> SplitSemicolons(const std::string& text);
// The whole text as a 32-bit integer (an optional "-"), else nullopt.
std::optional<int32_t> ParseInt32(std::string_view text);

}  // namespace services
