/*
 * Holds integer settings in memory and moves them to and from a JSON object on disk. Open replaces
 * the whole map, the accessors touch memory alone, and changes reach the disk only through Save.
 * The methods here take the same non-recursive mutex, so none may call another while holding it.
 */
#include "engine/core/Settings.h"

#include <limits>

#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace eng {

bool Settings::Open(const std::filesystem::path& filePath) {
    std::lock_guard lock(mMutex);
    // Set before anything can fail, so Save has a target even when the file was missing or
    // damaged.
    mPath = filePath;
    mValues.clear();
    if (!Files::Exists(filePath)) return true;

    std::string text;
    try {
        text = Files::ReadAll(filePath);
    } catch (const FileError& e) {
        Log::Error("[Settings] {}; starting with empty settings", e.what());
        return false;
    }
    std::optional<Json> json = ParseJson(text);
    if (!json || !json->is_object()) {
        Log::Error("[Settings] '{}' is damaged; starting with empty settings", filePath.string());
        return false;
    }
    for (const auto& [key, value] : json->items()) {
        // 3000000000 is whole but above the int limit of 2147483647, so it is skipped, as are 1.5
        // and "7". Skipped entries don't make Open return false, and the next Save leaves them
        // out.
        if (value.is_number_integer() && value >= std::numeric_limits<int>::min() &&
            value <= std::numeric_limits<int>::max()) {
            mValues[key] = value.get<int>();
        } else {
            Log::Warn("[Settings] Ignoring '{}' in '{}': not a whole number", key, filePath.string());
        }
    }
    return true;
}

int Settings::GetInt(std::string_view key, int fallback) const {
    std::lock_guard lock(mMutex);
    auto it = mValues.find(key);
    return it == mValues.end() ? fallback : it->second;
}

void Settings::SetInt(std::string_view key, int value) {
    std::lock_guard lock(mMutex);
    auto it = mValues.find(key);
    // The map's transparent comparator finds a string_view directly; a std::string is built only
    // for a new key.
    if (it == mValues.end()) mValues.emplace(std::string(key), value);
    else it->second = value;
}

bool Settings::HasKey(std::string_view key) const {
    std::lock_guard lock(mMutex);
    return mValues.find(key) != mValues.end();
}

void Settings::DeleteKey(std::string_view key) {
    std::lock_guard lock(mMutex);
    auto it = mValues.find(key);
    if (it != mValues.end()) mValues.erase(it);
}

void Settings::DeleteAll() {
    std::lock_guard lock(mMutex);
    mValues.clear();
}

bool Settings::Save() {
    std::lock_guard lock(mMutex);
    if (mPath.empty()) {
        Log::Error("[Settings] Save before Open");
        return false;
    }
    Json json = Json::object();
    for (const auto& [key, value] : mValues) json[key] = value;
    try {
        Files::WriteAllDurable(mPath, DumpJson(json));
        return true;
    } catch (const FileError& e) {
        Log::Error("[Settings] {}", e.what());
        return false;
    }
}

}  // namespace eng
