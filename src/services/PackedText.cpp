/*
 * Cuts packed configuration text into parts and reads a part as a strict integer.
 */
#include "services/PackedText.h"

#include <charconv>

namespace services {

std::vector<std::string> SplitSemicolons(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t semi = text.find(';', start);
        parts.push_back(text.substr(start, semi == std::string::npos ? std::string::npos : semi - start));
        if (semi == std::string::npos) break;
        // A closing separator yields a last empty part: "1;2;" gives "1", "2" and "".
        start = semi + 1;
    }
    return parts;
}

std::optional<int32_t> ParseInt32(std::string_view text) {
    int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Leftover characters fail ("12a"), as does overflow (2147483648).
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace services
