#pragma once
// Conversions between UTF-8 text and UTF-16 little-endian bytes.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

using Bytes = std::vector<uint8_t>;

// Two bytes per UTF-16 code unit, low byte first; characters outside the
// basic plane become surrogate pairs. Malformed UTF-8 input is converted
// with U+FFFD in place of each bad sequence.
Bytes Utf8ToUtf16LE(std::string_view text);

// nullopt for an odd byte count or an unpaired surrogate.
std::optional<std::string> Utf16LEToUtf8(std::span<const uint8_t> bytes);

// Strict check: no overlong forms, no surrogate code points, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

}  // namespace eng
