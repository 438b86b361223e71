#pragma once
// Identity of the device the game runs on: a persistent unique identifier,
// the model name, and the region and language taken from the locale.
#include <filesystem>
#include <string>
#include <string_view>

namespace eng {

class Device {
public:
    // Reads model, region and language from the system.
    Device();

    // Sets the unique identifier: `overrideId` when it is not empty (nothing is
    // stored then); otherwise the one stored in dataFolder/"device_id", which
    // is generated and stored on the first run. The identifier is the key of
    // the player's saves, so it is kept with care:
    //  - it is written durably, together with a backup copy "device_id.backup";
    //  - a damaged file (not an identifier) is restored from the backup; only
    //    when both are damaged is a new identifier made, and the damaged file
    //    is kept aside as "device_id.bad-N" first;
    //  - a file that exists but cannot be read is never replaced: the backup
    //    is used when it reads, else a temporary identifier for this run
    //    (IsTemporary), and nothing is written;
    //  - leftover temporary files of an interrupted write are removed.
    // The identifier is never empty after Init. An empty `dataFolder` gives an
    // identifier for this run only (not temporary: there is nothing to keep).
    void Init(const std::filesystem::path& dataFolder, std::string_view overrideId = "");

    // The stored identifier could not be read this run: the identifier is a
    // stand-in, and files scrambled with the real one must be left alone.
    bool IsTemporary() const { return mTemporary; }

    // Empty only before Init.
    const std::string& Id() const { return mId; }
    const std::string& Model() const { return mModel; }
    // Two upper-case letters, "US" when the locale names none.
    const std::string& Region() const { return mRegion; }
    // Lower-case language code, "en" when the locale names none.
    const std::string& Language() const { return mLanguage; }

    // An empty identifier is refused (and logged).
    void SetId(std::string_view id);
    void SetModel(std::string_view model) { mModel = model; }
    void SetRegion(std::string_view region) { mRegion = region; }
    void SetLanguage(std::string_view language) { mLanguage = language; }

    // 32 lower-case hexadecimal characters from a cryptographic random source.
    static std::string GenerateId();
    static bool IsValidId(std::string_view id);
    // "en_US.UTF-8" gives "US" and "en"; empty when the locale has no such part.
    static std::string RegionFromLocale(std::string_view locale);
    static std::string LanguageFromLocale(std::string_view locale);
    // The first set one of LC_ALL, LC_MESSAGES and LANG.
    static std::string SystemLocale();

    static constexpr const char* kIdFileName = "device_id";
    static constexpr const char* kIdBackupFileName = "device_id.backup";

private:
    std::string mId;
    std::string mModel;
    std::string mRegion;
    std::string mLanguage;
    bool mTemporary = false;
};

}  // namespace eng
