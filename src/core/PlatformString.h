#pragma once
// A text with one value per platform (pack identifiers).
#include <string>

#include "engine/core/Json.h"

namespace core {

struct PlatformString {
    std::string win32;
    std::string android;
    std::string ios;

    PlatformString() = default;
    PlatformString(const PlatformString&) = default;
    PlatformString& operator=(const PlatformString&) = default;

    const std::string& getString() const { return android; }
};

ENG_JSON_RECORD(PlatformString, win32, android, ios)

}  // namespace core
