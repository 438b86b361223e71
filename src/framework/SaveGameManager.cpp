/*
 * Saves and restores the records of registered modules in two groups, each a JSON dictionary in
 * one scrambled file with a backup beside it. A save collects the records of a changed group,
 * rotates the old file to the backup and writes the new one. A load falls back from the main file
 * to the backup and then to copies set aside earlier, and hands each module its record. Two sets
 * of file names link the phases: mUnreadableMain keeps a damaged file from replacing the backup,
 * and mWriteBlocked stops writing a group at all. Modules must be registered before Load to
 * receive anything.
 */
#include "framework/SaveGameManager.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <exception>
#include <filesystem>

#include <fmt/format.h>

#include "engine/core/Crypto.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Utf.h"
#include "framework/Utility.h"

namespace framework {

namespace {

// Joined without adding a separator, so the save path has to end in one.
std::string Path(const std::string& fileName) { return Utility::GetSavePath() + fileName; }
std::string BackupName(const std::string& fileName) { return SaveGameManager::kBackupPrefix + fileName; }

std::string AsText(const SaveGameManager::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace

// ---------------------------------------------------------------- registration

void SaveGameManager::RegisterMandatoryData(const std::string& name, ISaveData* data) { mMandatory.Set(name, data); }

void SaveGameManager::RegisterOptionalData(const std::string& name, ISaveData* data) { mOptional.Set(name, data); }

// ---------------------------------------------------------------- save

bool SaveGameManager::Save(bool mandatory, bool optional, bool hasBackup) {
    bool ok = true;
    if (mandatory) ok = SaveGroup(MANDATORY_SAVE_NAME, mMandatory, hasBackup) && ok;
    // The call stands before "&& ok", so the optional group is still saved when the mandatory one
    // has failed.
    if (optional) ok = SaveGroup(OPTIONAL_SAVE_NAME, mOptional, hasBackup) && ok;
    return ok;
}

bool SaveGameManager::SaveGroup(const char* fileName, SaveGameDictionary& modules, bool hasBackup) {
    bool changed = false;
    // One changed module is enough to rewrite the group, since the file holds the records of all
    // its modules. DataChanged stands left of the || and is therefore asked of every module, even
    // after a change was found.
    for (auto& [name, module] : modules) changed = (module && module->DataChanged()) || changed;
    if (!changed) return true;
    if (mWriteBlocked.contains(fileName)) {
        ++mSavesFailed;
        eng::Log::Error("[SaveGameManager] '{}' is not written: the device identifier is a stand-in and the files "
                        "it cannot read are kept for the real one",
                        fileName);
        return false;
    }

    // The file is rebuilt from the registered modules alone; a record in the old file whose module
    // is not registered is not carried over.
    LoadGameDictionary dictionary;
    for (auto& [name, module] : modules) {
        if (!module) continue;
        try {
            dictionary.Set(name, eng::DumpJson(module->GetData()));
        } catch (const std::exception& e) {
            // Writing the group without this record would lose it: keep the file as it is.
            eng::Log::Error("[SaveGameManager] Module '{}' could not give its record ({}); '{}' not saved", name,
                            e.what(), fileName);
            ++mSavesFailed;
            return false;
        }
    }
    std::string text = ToContainerText(dictionary);
    Bytes bytes(text.begin(), text.end());
    if (!SaveToFile(fileName, bytes, hasBackup)) {
        eng::Log::Error("[SaveGameManager] '{}' was not written; its changes stay pending for the next save", fileName);
        ++mSavesFailed;
        return false;
    }
    ++mSavesWritten;
    // Cleared only past all the failure returns: a flag cleared earlier would make the next save
    // skip data that never reached the file.
    for (auto& [name, module] : modules)
        if (module) module->SetDataChanged(false);
    return true;
}

// ---------------------------------------------------------------- load

void SaveGameManager::Load(bool mandatory, bool optional, bool notification) {
    if (mandatory) LoadGroup(MANDATORY_SAVE_NAME, mMandatory);
    if (optional) LoadGroup(OPTIONAL_SAVE_NAME, mOptional);
    if (!notification) return;
    // Runs after the requested groups are loaded, so OnAllDataLoaded finds the modules of both
    // groups already filled when both were asked for. A module that throws is logged and the
    // others are still notified.
    auto notify = [](SaveGameDictionary& modules) {
        for (auto& [name, module] : modules) {
            if (!module) continue;
            try {
                module->OnAllDataLoaded();
            } catch (const std::exception& e) {
                eng::Log::Error("[SaveGameManager] Module '{}' failed after loading: {}", name, e.what());
            }
        }
    };
    if (mandatory) notify(mMandatory);
    if (optional) notify(mOptional);
}

void SaveGameManager::LoadGroup(const char* fileName, SaveGameDictionary& modules) {
    // The work goes in three steps: choose a source dictionary, deal with damaged files on disk,
    // then feed the modules one by one. The source is held in memory by the time files are moved,
    // so moving them cannot disturb the feeding.
    const std::string mainName = fileName;
    const std::string backupName = BackupName(mainName);
    // What an interrupted save left behind is never a save.
    for (const std::string& name : {mainName, backupName})
        if (size_t n = eng::Files::RemoveLeftoverTemporaries(Path(name)))
            eng::Log::Warn("[SaveGameManager] Removed {} temporary file(s) an interrupted save of '{}' left", n, name);

    const bool standIn = Utility::IsUDIDTemporary();
    LoadGameDictionary dictionary;
    std::string source;  // the file the dictionary came from ("" for none)
    const ReadResult main = ReadContainer(mainName, dictionary);
    LoadGameDictionary backupDictionary;
    ReadResult backup = ReadResult::Missing;
    bool backupRead = false;
    // Reads the backup on demand and at most once, either here when the main file fails or further
    // down when a single record does. backupRead also keeps a backup that was not looked at from
    // being judged damaged.
    auto readBackup = [&] {
        if (!backupRead) backup = ReadContainer(backupName, backupDictionary);
        backupRead = true;
        return backup == ReadResult::Ok;
    };
    if (main == ReadResult::Ok) {
        source = mainName;
    } else {
        dictionary.Clear();
        if (readBackup()) {
            dictionary = backupDictionary;
            source = backupName;
        } else if (!standIn) {
            // Skipped under a temporary identifier, because the identifier is the scramble key and
            // the copies cannot be judged with the wrong one.
            source = LoadSetAside(mainName, dictionary);
        }
        // A missing file needs no mark: SaveToFile rotates only a file that exists.
        if (main == ReadResult::Damaged) mUnreadableMain.insert(mainName);
    }
    const bool damaged = main == ReadResult::Damaged || (backupRead && backup == ReadResult::Damaged);
    if (damaged) {
        if (source.empty())
            eng::Log::Error("[SaveGameManager] '{}' and its backup cannot be read; starting from defaults", mainName);
        else if (source != mainName)
            eng::Log::Error("[SaveGameManager] '{}' cannot be read; loaded '{}' instead", mainName, source);
        if (standIn) {
            // They may well read with the real identifier: leave them, and write nothing over them.
            mWriteBlocked.insert(mainName);
            eng::Log::Error("[SaveGameManager] The device identifier is a stand-in: '{}' is left as it is and this "
                            "run's progress will not be saved",
                            mainName);
        } else {
            // With a damaged main file and a good backup, only the main file moves. The next save
            // then finds nothing to rotate and the backup survives. Should the move fail, the mark
            // in mUnreadableMain still protects the backup.
            if (main == ReadResult::Damaged) MoveAside(mainName);
            if (backupRead && backup == ReadResult::Damaged) MoveAside(backupName);
        }
    } else if (!source.empty() && source != mainName && source != backupName) {
        eng::Log::Warn("[SaveGameManager] '{}' and its backup are missing; restored '{}'", mainName, source);
    }
    if (!source.empty() && dictionary.Empty()) eng::Log::Warn("[SaveGameManager] '{}' holds no records", source);

    for (auto& [name, module] : modules) {
        if (!module) continue;
        const std::string* text = dictionary.Find(name);
        if (!text) {
            // Without a source, or with an empty dictionary that was already reported, a missing
            // record is no news and is not logged again.
            if (!source.empty() && !dictionary.Empty())
                eng::Log::Warn("[SaveGameManager] '{}' has no record of module '{}'; it starts from defaults", source,
                               name);
            StartFromDefaults(name, *module);
            continue;
        }
        std::string why;
        if (TryRecord(name, *module, *text, why)) continue;
        if (text->empty()) {
            eng::Log::Error("[SaveGameManager] Module '{}' failed to start from defaults: {}", name, why);
            continue;
        }
        if (source == mainName) {
            // One bad record makes the main file damaged: it must not be rotated over the backup.
            mUnreadableMain.insert(mainName);
            std::string backupWhy;
            // The fallback works per record: the other modules keep what they read from the main
            // file, so a group may end up with one older record among newer ones. It applies only
            // while the main file is the source.
            const std::string* backupText = readBackup() ? backupDictionary.Find(name) : nullptr;
            if (backupText && !backupText->empty() && TryRecord(name, *module, *backupText, backupWhy)) {
                eng::Log::Error("[SaveGameManager] Module '{}' cannot read its record in '{}' ({}); took its record "
                                "from the backup",
                                name, mainName, why);
                continue;
            }
        }
        eng::Log::Error("[SaveGameManager] Module '{}' cannot read its record ({}); starting it from defaults", name,
                        why);
        StartFromDefaults(name, *module);
    }
}

bool SaveGameManager::TryRecord(const std::string& name, ISaveData& module, const std::string& text, std::string& why) {
    (void)name;
    // Stays as the reason when SetData merely returns false; an exception replaces it with its own
    // text. Callers thus handle both kinds of failure as one false result, and after a success the
    // text has no meaning.
    why = "unreadable record";
    try {
        return module.SetData(text);
    } catch (const std::exception& e) {
        why = e.what();
    }
    return false;
}

void SaveGameManager::StartFromDefaults(const std::string& name, ISaveData& module) {
    std::string why;
    // This is the last fallback, so a failure is only logged and loading goes on with the next
    // module.
    if (!TryRecord(name, module, "", why))
        eng::Log::Error("[SaveGameManager] Module '{}' failed to start from defaults: {}", name, why);
}

// Missing and Damaged are kept apart because only a damaged file is moved aside or blocks later
// writing. The dictionary in out is replaced only on Ok.
SaveGameManager::ReadResult SaveGameManager::ReadContainer(const std::string& fileName, LoadGameDictionary& out) {
    const std::string path = Path(fileName);
    if (!eng::Files::Exists(path)) return ReadResult::Missing;
    std::string text;
    try {
        text = eng::Files::ReadAll(path);
    } catch (const std::exception& e) {
        eng::Log::Error("[SaveGameManager] {}", e.what());
        return ReadResult::Damaged;
    }
    Bytes bytes(text.begin(), text.end());
    // Without an identifier SimpleEncrypt leaves the bytes as they are, so an existing file could
    // not be unscrambled and counts as damaged.
    if (bytes.empty() || Utility::GetUDID().empty()) return ReadResult::Damaged;
    SimpleEncrypt(bytes);
    text = AsText(bytes);
    // The unscrambling itself cannot tell a wrong key from the right one; this test and the parse
    // after it are what reveal it.
    if (!eng::IsValidUtf8(text)) return ReadResult::Damaged;
    std::optional<LoadGameDictionary> dictionary = ParseContainer(text);
    if (!dictionary) return ReadResult::Damaged;
    out = std::move(*dictionary);
    return ReadResult::Ok;
}

namespace {

// "<name>.bad" (older games) or "<name>.bad-<stamp>-<n>": the part after ".bad", which sorts
// in the order the copies were made.
std::optional<std::string> AsideStamp(const std::string& file, const std::string& name) {
    const std::string prefix = name + SaveGameManager::kBadSuffix;
    if (file.rfind(prefix, 0) != 0) return std::nullopt;
    std::string rest = file.substr(prefix.size());
    // Guards against names that merely begin alike: "<name>.badge" leaves "ge" and is refused,
    // while a plain "<name>.bad" gives an empty stamp.
    if (!rest.empty() && rest[0] != '-') return std::nullopt;
    return rest;
}

// One set-aside file; the stamp orders it by age, and isBackup tells which of the group's two
// files it was.
struct AsideCopy {
    std::string stamp;
    bool isBackup;
    std::string file;
};

// The set-aside copies of a group's main file and backup, newest first, main before backup.
std::vector<AsideCopy> ListAside(const std::string& mainName) {
    std::vector<AsideCopy> copies;
    std::vector<std::filesystem::path> files;
    try {
        files = eng::Files::ListFiles(Utility::GetSavePath());
    } catch (const std::exception& e) {
        eng::Log::Error("[SaveGameManager] {}", e.what());
        return copies;
    }
    for (const auto& path : files) {
        const std::string file = path.filename().string();
        if (auto stamp = AsideStamp(file, mainName)) copies.push_back({*stamp, false, file});
        else if (auto backupStamp = AsideStamp(file, BackupName(mainName))) copies.push_back({*backupStamp, true, file});
    }
    std::sort(copies.begin(), copies.end(), [](const AsideCopy& a, const AsideCopy& b) {
        // Stamps compare as text, so the greater one is the newer copy. Within one second the copy
        // ending in 001 comes ahead of the one ending in 000, and an empty stamp sorts last.
        if (a.stamp != b.stamp) return a.stamp > b.stamp;
        return !a.isBackup && b.isBackup;
    });
    return copies;
}

// The fields run from year to second at fixed width, which makes text order equal to time order.
// UTC avoids the step back that local time can take when clocks change.
std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &utc);
    return text;
}

}  // namespace

// A copy was unreadable when it was moved, but may read now if the identifier has changed since.
// The newest readable one wins and stays on disk; its name goes back to LoadGroup as the source,
// or an empty string when none reads.
std::string SaveGameManager::LoadSetAside(const std::string& mainName, LoadGameDictionary& out) {
    for (const AsideCopy& copy : ListAside(mainName)) {
        LoadGameDictionary dictionary;
        if (ReadContainer(copy.file, dictionary) != ReadResult::Ok) continue;
        out = std::move(dictionary);
        return copy.file;
    }
    return "";
}

void SaveGameManager::MoveAside(const std::string& fileName) {
    const std::string stamp = UtcStamp();
    // The counter separates copies made within the same second: if the name ending in 000 is
    // taken, 001 is tried, up to 999. Only a taken name leads to another try; a failed move ends
    // the attempt and leaves the file in place.
    for (int n = 0; n < 1000; ++n) {
        const std::string aside = fmt::format("{}{}-{}-{:03}", fileName, kBadSuffix, stamp, n);
        if (eng::Files::Exists(Path(aside))) continue;
        try {
            eng::Files::Move(Path(fileName), Path(aside));
            eng::Log::Warn("[SaveGameManager] '{}' kept aside as '{}'", fileName, aside);
        } catch (const std::exception& e) {
            eng::Log::Error("[SaveGameManager] {}", e.what());
            return;
        }
        // Pruning comes after the move so that the new copy counts among those kept.
        PruneAside(fileName);
        return;
    }
    eng::Log::Error("[SaveGameManager] No free name to keep '{}' aside; left in place", fileName);
}

void SaveGameManager::PruneAside(const std::string& fileName) {
    std::vector<std::filesystem::path> files;
    try {
        files = eng::Files::ListFiles(Utility::GetSavePath());
    } catch (const std::exception&) {
        // Listing failed, so surplus copies simply stay until a later move prunes again.
        return;
    }
    std::vector<std::string> mine;
    for (const auto& path : files)
        if (AsideStamp(path.filename().string(), fileName)) mine.push_back(path.filename().string());
    std::sort(mine.begin(), mine.end(), [&](const std::string& a, const std::string& b) {
        // Dereferencing is valid because each name in the list has already matched AsideStamp with
        // this same fileName.
        return *AsideStamp(a, fileName) > *AsideStamp(b, fileName);
    });
    // The list is sorted newest first, so everything from index kKeptAsideCopies on is surplus.
    // One failed removal does not stop the others.
    for (size_t i = kKeptAsideCopies; i < mine.size(); ++i) {
        try {
            eng::Files::Remove(Path(mine[i]));
        } catch (const std::exception& e) {
            eng::Log::Error("[SaveGameManager] {}", e.what());
        }
    }
}

SaveGameManager::~SaveGameManager() {
    // Both counters span the two groups, so a single group written during the run is enough to
    // keep this message back.
    if (mSavesFailed > 0 && mSavesWritten == 0)
        eng::Log::Error("[SaveGameManager] Every save of this run failed ({} attempt(s)); this run's progress is not "
                        "on disk",
                        mSavesFailed);
}

// ---------------------------------------------------------------- container

std::string SaveGameManager::ToContainerText(const LoadGameDictionary& dictionary) {
    return eng::DumpJson(eng::ToJson(dictionary));
}

// Gives nullopt for text that is not JSON, for JSON whose top level is not an object and for
// values that do not fit the dictionary; ReadContainer reports each of these as damaged.
std::optional<LoadGameDictionary> SaveGameManager::ParseContainer(std::string_view text) {
    std::optional<eng::Json> json = eng::ParseJson(text);
    if (!json || !json->is_object()) return std::nullopt;
    LoadGameDictionary dictionary;
    if (!eng::FromJson(*json, dictionary)) return std::nullopt;
    return dictionary;
}

// ---------------------------------------------------------------- files

bool SaveGameManager::SaveToFile(const std::string& fileName, Bytes& data, bool hasBackup) {
    const std::string path = Path(fileName);
    try {
        // Checked before the rotation, since failing later would already have moved the main file
        // away.
        if (Utility::GetUDID().empty()) throw std::runtime_error("no device identifier to scramble with");
        // Rotate only a file that exists and was readable: a damaged main file never replaces
        // the backup it was loaded from.
        if (hasBackup && eng::Files::Exists(path) && !mUnreadableMain.contains(fileName))
            eng::Files::Move(path, Path(BackupName(fileName)));
        // Scrambles the caller's buffer in place, so data no longer holds readable text
        // afterwards; SaveGroup builds a new buffer for each save.
        SimpleEncrypt(data);
        // If this fails after a rotation, the previous save is in the backup, where LoadGroup
        // finds it.
        eng::Files::WriteAllDurable(path, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    } catch (const std::exception& e) {
        eng::Log::Error("[SaveGameManager] Cannot write '{}': {}", fileName, e.what());
        return false;
    }
    // The main file is now one that this run wrote, so the next save may rotate it again.
    mUnreadableMain.erase(fileName);
    return true;
}

// Gives the unscrambled bytes without checking or parsing them, unlike ReadContainer. The backup
// is used only when the main file is absent, not when its content is bad.
bool SaveGameManager::LoadFromFile(const std::string& fileName, Bytes& data, bool /*hasBackup*/) {
    try {
        std::string path = Path(fileName);
        if (!eng::Files::Exists(path)) {
            path = Path(BackupName(fileName));
            if (!eng::Files::Exists(path)) return false;
        }
        std::string text = eng::Files::ReadAll(path);
        data.assign(text.begin(), text.end());
        SimpleEncrypt(data);
        return true;
    } catch (const std::exception& e) {
        eng::Log::Error("[SaveGameManager] Cannot read '{}': {}", fileName, e.what());
        return false;
    }
}

bool SaveGameManager::DeleteSave(const std::string& fileName) {
    // Both removals share one try block: if the first throws, the backup is left in place and the
    // result is false.
    try {
        eng::Files::Remove(Path(fileName));
        eng::Files::Remove(Path(BackupName(fileName)));
        return true;
    } catch (const std::exception& e) {
        eng::Log::Error("[SaveGameManager] Cannot delete '{}': {}", fileName, e.what());
        return false;
    }
}

void SaveGameManager::DeleteAll() {
    DeleteSave(MANDATORY_SAVE_NAME);
    DeleteSave(OPTIONAL_SAVE_NAME);
    // The registrations go too, so modules have to register again before a save or load reaches
    // them.
    mMandatory.Clear();
    mOptional.Clear();
    // These marks speak of files that were just deleted; keeping them would go on blocking or
    // altering saves of new files.
    mUnreadableMain.clear();
    mWriteBlocked.clear();
}

// ---------------------------------------------------------------- scramble

void SaveGameManager::SimpleEncrypt(std::span<uint8_t> data) {
    // XOR with the repeated identifier is its own inverse, so the same call scrambles and
    // restores. With the key "AB", byte 0 is combined with 0x41: 0x7B becomes 0x3A, and a second
    // pass gives 0x7B again. Byte 2 wraps round to 0x41. The early return also avoids a modulo by
    // zero.
    const std::string key = Utility::GetUDID();
    if (key.empty()) return;
    for (size_t i = 0; i < data.size(); ++i) data[i] ^= uint8_t(key[i % key.size()]);
}

std::string SaveGameManager::StringToEncryptBase64(std::string_view data) {
    // Works on a copy, so the caller's text is unchanged. Scrambled bytes can take any value, and
    // Base64 makes them fit to be stored as text.
    Bytes bytes(data.begin(), data.end());
    SimpleEncrypt(bytes);
    return eng::Base64Encode(bytes);
}

// Undoes StringToEncryptBase64 as long as the identifier is the same in both calls. Text that is
// not Base64 gives an empty string, which the caller cannot tell from an encoded empty text.
std::string SaveGameManager::EncryptBase64ToString(std::string_view data) {
    std::optional<Bytes> bytes = eng::Base64Decode(data);
    if (!bytes) {
        eng::Log::Error("[SaveGameManager] Text is not Base64");
        return "";
    }
    SimpleEncrypt(*bytes);
    return AsText(*bytes);
}

}  // namespace framework
