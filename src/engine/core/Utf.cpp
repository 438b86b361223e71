/*
 * Converts text between UTF-8 and UTF-16 little-endian bytes, and checks UTF-8. Both readers of
 * UTF-8 share one decoder, which moves the position forward by at least one byte even when it
 * fails, so their loops end on any input. Broken UTF-8 is replaced during conversion, while broken
 * UTF-16 makes the whole conversion fail.
 */
#include "engine/core/Utf.h"

namespace eng {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at text[pos], advancing pos. Returns false (and
// advances past the bad lead byte or the valid part of a broken sequence)
// when the sequence is malformed.
bool DecodeUtf8(std::string_view text, std::size_t& pos, char32_t& out) {
    // char may be signed, so without the cast a lead byte such as 0xE2 would be negative and pass
    // the ASCII test.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        out = lead;
        ++pos;
        return true;
    }
    int length;
    char32_t cp;
    char32_t minimum;
    // 0xC0 and 0xC1 could only begin overlong forms, and 0xF5 upwards would exceed U+10FFFF. They
    // fall to the last branch with stray continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
        minimum = 0x10000;
    } else {
        ++pos;
        return false;
    }
    std::size_t i = pos + 1;
    for (int k = 1; k < length; ++k, ++i) {
        if (i >= text.size() || (byte(i) & 0xC0) != 0x80) {
            // Stops on the offending byte, not after it, so that byte is decoded afresh: E2 82 41
            // gives one failure and then "A".
            pos = i;
            return false;
        }
        cp = (cp << 6) | (byte(i) & 0x3F);
    }
    pos = i;
    // Catches what the lead byte can't show: E0 80 80 decodes to 0, below the minimum 0x800. pos
    // is already past the sequence, so it counts as one failure.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    out = cp;
    return true;
}

void PutUnit(Bytes& out, uint16_t unit) {
    out.push_back(static_cast<uint8_t>(unit & 0xFF));
    out.push_back(static_cast<uint8_t>(unit >> 8));
}

// Does no checking: a surrogate passed in would come out as three bytes, so callers must rule
// those out first.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

Bytes Utf8ToUtf16LE(std::string_view text) {
    Bytes out;
    // Enough for any input, since no UTF-8 byte yields more than one 16-bit unit.
    out.reserve(text.size() * 2);
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t cp;
        if (!DecodeUtf8(text, pos, cp)) cp = kReplacement;
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600, whose top bits 0x3D give D83D and low ten bits 0x200 give
            // DE00.
            cp -= 0x10000;
            PutUnit(out, static_cast<uint16_t>(0xD800 + (cp >> 10)));
            PutUnit(out, static_cast<uint16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            PutUnit(out, static_cast<uint16_t>(cp));
        }
    }
    return out;
}

std::optional<std::string> Utf16LEToUtf8(std::span<const uint8_t> bytes) {
    if (bytes.size() % 2 != 0) return std::nullopt;
    std::string out;
    out.reserve(bytes.size());
    const std::size_t units = bytes.size() / 2;
    const auto unit = [&](std::size_t i) { return static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)); };
    for (std::size_t i = 0; i < units; ++i) {
        const uint16_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 >= units) return std::nullopt;
            const uint16_t low = unit(i + 1);
            if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
            AppendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(low) - 0xDC00));
            // The low half is used up here; read again, it would count as unpaired.
            ++i;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            return std::nullopt;
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

bool IsValidUtf8(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t cp;
        if (!DecodeUtf8(text, pos, cp)) return false;
    }
    return true;
}

}  // namespace eng
