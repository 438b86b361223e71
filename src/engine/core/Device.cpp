#include "engine/core/Device.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <random>

#include <openssl/rand.h>
#include <sys/utsname.h>

#include "engine/core/Crypto.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The locale without its ".codeset" and "@modifier" parts.
std::string_view LocaleName(std::string_view locale) {
    return locale.substr(0, locale.find_first_of(".@"));
}

std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace

Device::Device() {
    struct utsname info {};
    std::string machine = ::uname(&info) == 0 ? info.machine : "";
    mModel = "Desktop-" + (machine.empty() ? std::string("Unknown") : machine);

    const std::string locale = SystemLocale();
    mRegion = RegionFromLocale(locale);
    if (mRegion.empty()) mRegion = "US";
    mLanguage = LanguageFromLocale(locale);
    if (mLanguage.empty()) mLanguage = "en";
}

void Device::Init(const std::filesystem::path& dataFolder, std::string_view overrideId) {
    if (!overrideId.empty()) {
        mId = overrideId;
        return;
    }
    if (dataFolder.empty()) {
        // No data folder (tools, tests): never fall back to the working folder.
        mId = GenerateId();
        Log::Debug("[Device] No data folder; the identifier lasts for this run only");
        return;
    }
    const std::filesystem::path file = dataFolder / kIdFileName;
    try {
        if (Files::Exists(file)) {
            std::string stored = Trim(Files::ReadAll(file));
            if (IsValidId(stored)) {
                mId = std::move(stored);
                return;
            }
            Log::Warn("[Device] Stored identifier in '{}' is damaged; making a new one", file.string());
        }
    } catch (const FileError& e) {
        // Keep the file: it may be readable next time, and it is the key of the saves.
        mId = GenerateId();
        Log::Error("[Device] {}; using a temporary identifier for this run", e.what());
        return;
    }
    mId = GenerateId();
    try {
        Files::CreateDirectories(dataFolder);
        Files::WriteAllDurable(file, mId);
    } catch (const FileError& e) {
        Log::Error("[Device] Cannot store the identifier: {}", e.what());
    }
}

void Device::SetId(std::string_view id) {
    if (id.empty()) {
        Log::Warn("[Device] Refusing an empty identifier");
        return;
    }
    mId = id;
}

std::string Device::GenerateId() {
    std::array<uint8_t, 16> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        // Fall back to the standard source, mixed with the clock.
        std::random_device device;
        std::seed_seq seeds{device(), device(), device(), device(),
                            static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())};
        std::mt19937_64 engine(seeds);
        for (std::size_t i = 0; i < bytes.size(); i += 8) {
            uint64_t v = engine();
            for (std::size_t k = 0; k < 8; ++k) bytes[i + k] = static_cast<uint8_t>(v >> (8 * k));
        }
    }
    return ToHex(bytes);
}

bool Device::IsValidId(std::string_view id) {
    if (id.size() != 32) return false;
    for (char c : id) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::string Device::RegionFromLocale(std::string_view locale) {
    const std::string_view name = LocaleName(locale);
    const auto separator = name.find_first_of("_-");
    if (separator == std::string_view::npos) return {};
    const std::string_view region = name.substr(separator + 1);
    if (region.size() != 2 || !IsAsciiLetter(region[0]) || !IsAsciiLetter(region[1])) return {};
    return {Upper(region[0]), Upper(region[1])};
}

std::string Device::LanguageFromLocale(std::string_view locale) {
    const std::string_view name = LocaleName(locale);
    const std::string_view language = name.substr(0, name.find_first_of("_-"));
    if (language.size() < 2 || language.size() > 3) return {};
    std::string result;
    for (char c : language) {
        if (!IsAsciiLetter(c)) return {};
        result += Lower(c);
    }
    return result;
}

std::string Device::SystemLocale() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] != '\0') return value;
    }
    return {};
}

}  // namespace eng
