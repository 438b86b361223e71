#pragma once
// Integer key-value settings kept in a small JSON file.
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace eng {

class Settings {
public:
    // Loads the file. A missing file gives empty settings; a damaged one is
    // logged and also gives empty settings (returns false then; the damaged
    // file is replaced by the next Save).
    bool Open(const std::filesystem::path& filePath);

    int GetInt(std::string_view key, int fallback = 0) const;
    void SetInt(std::string_view key, int value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the file durably. Errors are logged and reported as false.
    bool Save();

    const std::filesystem::path& FilePath() const { return mPath; }

private:
    mutable std::mutex mMutex;
    std::filesystem::path mPath;
    std::map<std::string, int, std::less<>> mValues;
};

}  // namespace eng
