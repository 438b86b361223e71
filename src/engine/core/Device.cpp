/*
 * Works out the machine's model, region and language, and settles the identifier it is known by.
 * The constructor derives the first three from the system and the locale variables; Init then
 * picks the identifier from the override, the main file, its backup or a new random value. The
 * state found for each file decides what may be written: one that could not be read is not
 * overwritten, since it may still hold the real identifier. Failed writes are logged and do not
 * stop the run.
 */
#include "engine/core/Device.h"

#include <array>
#include <cerrno>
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

// Plain ASCII ranges keep these helpers independent of the C library's current locale.
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The locale without its ".codeset" and "@modifier" parts.
std::string_view LocaleName(std::string_view locale) {
    // With neither mark present, find_first_of returns npos and the whole text is kept.
    // "de_DE.UTF-8@euro" becomes "de_DE".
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
    // If uname fails, the name is empty and the model becomes "Desktop-Unknown".
    std::string machine = ::uname(&info) == 0 ? info.machine : "";
    mModel = "Desktop-" + (machine.empty() ? std::string("Unknown") : machine);

    const std::string locale = SystemLocale();
    mRegion = RegionFromLocale(locale);
    // Locales such as "C" or "POSIX" name no region and no usable language, so these defaults
    // apply.
    if (mRegion.empty()) mRegion = "US";
    mLanguage = LanguageFromLocale(locale);
    if (mLanguage.empty()) mLanguage = "en";
}

namespace {

// Damaged means that the file was reached but holds no valid identifier, so it may be replaced.
// Unreadable says nothing about the content, so such a file must be left alone.
enum class Stored { Missing, Valid, Damaged, Unreadable };

// Reads an identifier file; `id` is set when it is valid.
Stored ReadStored(const std::filesystem::path& file, std::string& id) {
    std::error_code ec;
    // Looks at a link itself, not its target, so a dangling link does not pass for a missing file.
    // The type is tested before `ec`, because an absent file may set an error code too.
    const auto status = std::filesystem::symlink_status(file, ec);
    if (status.type() == std::filesystem::file_type::not_found) return Stored::Missing;
    if (ec) {
        Log::Error("[Device] Cannot reach '{}': {}", file.string(), ec.message());
        return Stored::Unreadable;
    }
    try {
        std::string stored = Trim(Files::ReadAll(file, 4096));
        if (!Device::IsValidId(stored)) return Stored::Damaged;
        id = std::move(stored);
        return Stored::Valid;
    } catch (const FileError& e) {
        // A file that is too big cannot be an identifier, so this counts as damage and not as a
        // read failure.
        if (e.Error() == EFBIG) return Stored::Damaged;
        Log::Error("[Device] {}", e.what());
        return Stored::Unreadable;
    }
}

// A failure is logged and goes no further: the caller already has the identifier in memory and
// carries on with it.
void StoreDurably(const std::filesystem::path& file, const std::string& id) {
    try {
        Files::WriteAllDurable(file, id);
    } catch (const FileError& e) {
        Log::Error("[Device] Cannot store the identifier: {}", e.what());
    }
}

// Moves a damaged identifier file to the first free "<file>.bad-N".
void KeepAside(const std::filesystem::path& file) {
    // Tries the numbers 1 to 999. If all are taken, or the move fails, the file stays where it
    // was.
    for (int n = 1; n < 1000; ++n) {
        std::filesystem::path aside = file;
        aside += ".bad-" + std::to_string(n);
        if (Files::Exists(aside)) continue;
        try {
            Files::Move(file, aside);
        } catch (const FileError& e) {
            Log::Error("[Device] {}", e.what());
        }
        return;
    }
}

}  // namespace

void Device::Init(const std::filesystem::path& dataFolder, std::string_view overrideId) {
    mTemporary = false;
    if (!overrideId.empty()) {
        // The override is taken without a format check, and the stored files are neither read nor
        // changed.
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
    const std::filesystem::path backup = dataFolder / kIdBackupFileName;
    Files::RemoveLeftoverTemporaries(file);
    Files::RemoveLeftoverTemporaries(backup);

    std::string mainId, backupId;
    const Stored main = ReadStored(file, mainId);
    const Stored copy = ReadStored(backup, backupId);
    if (main == Stored::Valid) {
        mId = std::move(mainId);
        // The backup is repaired from the main file when missing or damaged, but not when
        // unreadable. If both are valid and differ, neither file is changed.
        if (copy == Stored::Missing || copy == Stored::Damaged) StoreDurably(backup, mId);
        else if (copy == Stored::Valid && backupId != mId)
            Log::Warn("[Device] '{}' and its backup hold different identifiers; using the main one", file.string());
        return;
    }
    if (copy == Stored::Valid) {
        mId = std::move(backupId);
        if (main == Stored::Unreadable) {
            // Never replace a file that could not be read: it may read again next time.
            Log::Warn("[Device] Using the backup identifier; '{}' is left as it is", file.string());
            return;
        }
        if (main == Stored::Damaged) {
            Log::Warn("[Device] Stored identifier in '{}' is damaged; restored from its backup", file.string());
            // The damaged file must be moved before the store below, which writes to the same
            // path. A missing main file goes straight to that store.
            KeepAside(file);
        }
        StoreDurably(file, mId);
        return;
    }
    // No valid copy was found, and at least one file may still hold the real identifier. Nothing
    // is written, so a later run can pick it up again; this also covers a missing main file with
    // an unreadable backup.
    if (main == Stored::Unreadable || copy == Stored::Unreadable) {
        mId = GenerateId();
        mTemporary = true;
        Log::Error("[Device] The stored identifier cannot be read; using a temporary identifier for this run "
                   "(the saves are left untouched)");
        return;
    }
    // First run, or both copies damaged: a new identifier.
    if (main == Stored::Damaged || copy == Stored::Damaged)
        Log::Error("[Device] Stored identifier in '{}' and its backup are damaged; making a new one (the damaged "
                   "files are kept aside)",
                   file.string());
    // Both moves come before the new identifier is written, as the stores below reuse these paths.
    if (main == Stored::Damaged) KeepAside(file);
    if (copy == Stored::Damaged) KeepAside(backup);
    mId = GenerateId();
    try {
        Files::CreateDirectories(dataFolder);
    } catch (const FileError& e) {
        Log::Error("[Device] Cannot store the identifier: {}", e.what());
        return;
    }
    StoreDurably(file, mId);
    StoreDurably(backup, mId);
}

void Device::SetId(std::string_view id) {
    if (id.empty()) {
        Log::Warn("[Device] Refusing an empty identifier");
        return;
    }
    // Changes the identifier in memory alone: the files are not touched, and the format is not
    // checked.
    mId = id;
}

std::string Device::GenerateId() {
    // 16 bytes give 32 lower-case hexadecimal digits, the form that IsValidId accepts when the
    // file is read back.
    std::array<uint8_t, 16> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        // Fall back to the standard source, mixed with the clock.
        std::random_device device;
        std::seed_seq seeds{device(), device(), device(), device(),
                            static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())};
        std::mt19937_64 engine(seeds);
        for (std::size_t i = 0; i < bytes.size(); i += 8) {
            // Each 64-bit number fills eight bytes, lowest first, so two rounds fill the array.
            uint64_t v = engine();
            for (std::size_t k = 0; k < 8; ++k) bytes[i + k] = static_cast<uint8_t>(v >> (8 * k));
        }
    }
    return ToHex(bytes);
}

bool Device::IsValidId(std::string_view id) {
    // Upper-case digits are refused, although FromHex would accept them.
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
    // The rest after the first separator must be exactly two letters: "pt-br" gives "BR", while
    // "es_419" gives nothing.
    if (region.size() != 2 || !IsAsciiLetter(region[0]) || !IsAsciiLetter(region[1])) return {};
    return {Upper(region[0]), Upper(region[1])};
}

std::string Device::LanguageFromLocale(std::string_view locale) {
    const std::string_view name = LocaleName(locale);
    const std::string_view language = name.substr(0, name.find_first_of("_-"));
    // Two or three letters are accepted and lowered, so "EN_us" gives "en" and "C" gives nothing.
    if (language.size() < 2 || language.size() > 3) return {};
    std::string result;
    for (char c : language) {
        if (!IsAsciiLetter(c)) return {};
        result += Lower(c);
    }
    return result;
}

std::string Device::SystemLocale() {
    // This is the POSIX order of precedence: LC_ALL overrides the category variable, and LANG is
    // the fallback. A variable set to empty text counts as unset.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] != '\0') return value;
    }
    return {};
}

}  // namespace eng
