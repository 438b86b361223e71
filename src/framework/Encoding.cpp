/*
 * Passes text and bytes through the engine's UTF-16 helpers. A failed GetString returns the same
 * empty string as a valid empty text, and only the log tells them apart.
 */
#include "framework/Encoding.h"

#include "engine/core/Log.h"
#include "engine/core/Utf.h"

namespace framework {

std::vector<uint8_t> Encoding::GetBytes(std::string_view utf8) { return eng::Utf8ToUtf16LE(utf8); }

std::string Encoding::GetString(const std::vector<uint8_t>& bytes) {
    auto text = eng::Utf16LEToUtf8(bytes);
    if (!text) {
        eng::Log::Error("[Encoding] {} bytes are not UTF-16 text", bytes.size());
        return {};
    }
    return *text;
}

}  // namespace framework
