#pragma once
// Raw text <-> bytes: the text's UTF-16 code units, two bytes each, low byte first.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace framework {

class Encoding {
public:
    static std::vector<uint8_t> GetBytes(std::string_view utf8);
    // An odd byte count or a broken surrogate pair is logged and gives "".
    static std::string GetString(const std::vector<uint8_t>& bytes);
};

}  // namespace framework
