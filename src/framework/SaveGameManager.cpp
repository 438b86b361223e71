#include "framework/SaveGameManager.h"

#include <exception>
#include <filesystem>

#include "engine/core/Crypto.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Utf.h"
#include "framework/Utility.h"

namespace framework {

namespace {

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
    if (optional) ok = SaveGroup(OPTIONAL_SAVE_NAME, mOptional, hasBackup) && ok;
    return ok;
}

bool SaveGameManager::SaveGroup(const char* fileName, SaveGameDictionary& modules, bool hasBackup) {
    bool changed = false;
    for (auto& [name, module] : modules) changed = (module && module->DataChanged()) || changed;
    if (!changed) return true;

    LoadGameDictionary dictionary;
    for (auto& [name, module] : modules) {
        if (!module) continue;
        try {
            dictionary.Set(name, eng::DumpJson(module->GetData()));
        } catch (const std::exception& e) {
            // Writing the group without this record would lose it: keep the file as it is.
            eng::Log::Error("[SaveGameManager] Module '{}' could not give its record ({}); '{}' not saved", name,
                            e.what(), fileName);
            return false;
        }
    }
    std::string text = ToContainerText(dictionary);
    Bytes bytes(text.begin(), text.end());
    if (!SaveToFile(fileName, bytes, hasBackup)) {
        eng::Log::Error("[SaveGameManager] '{}' was not written; its changes stay pending for the next save", fileName);
        return false;
    }
    for (auto& [name, module] : modules)
        if (module) module->SetDataChanged(false);
    return true;
}

// ---------------------------------------------------------------- load

void SaveGameManager::Load(bool mandatory, bool optional, bool notification) {
    if (mandatory) LoadGroup(MANDATORY_SAVE_NAME, mMandatory);
    if (optional) LoadGroup(OPTIONAL_SAVE_NAME, mOptional);
    if (!notification) return;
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
    const std::string mainName = fileName;
    const std::string backupName = BackupName(mainName);
    LoadGameDictionary dictionary;
    ReadResult main = ReadContainer(mainName, dictionary);
    if (main != ReadResult::Ok) {
        dictionary.Clear();
        ReadResult backup = ReadContainer(backupName, dictionary);
        if (backup == ReadResult::Ok) {
            if (main == ReadResult::Damaged) {
                eng::Log::Error("[SaveGameManager] '{}' is damaged; loaded its backup", mainName);
                mUnreadableMain.insert(mainName);
            }
        } else {
            dictionary.Clear();
            if (main == ReadResult::Damaged || backup == ReadResult::Damaged) {
                eng::Log::Error("[SaveGameManager] '{}' and its backup cannot be read; starting from defaults",
                                mainName);
                if (main == ReadResult::Damaged) MoveAside(mainName);
                if (backup == ReadResult::Damaged) MoveAside(backupName);
            }
        }
    }
    for (auto& [name, module] : modules)
        if (module) GiveRecord(name, *module, dictionary.Find(name));
}

void SaveGameManager::GiveRecord(const std::string& name, ISaveData& module, const std::string* text) {
    const std::string empty;
    const std::string& data = text ? *text : empty;
    bool ok = false;
    std::string why = "unreadable record";
    try {
        ok = module.SetData(data);
    } catch (const std::exception& e) {
        why = e.what();
    }
    if (ok) return;
    if (data.empty()) {
        eng::Log::Error("[SaveGameManager] Module '{}' failed to start from defaults: {}", name, why);
        return;
    }
    eng::Log::Error("[SaveGameManager] Module '{}' cannot read its record ({}); starting it from defaults", name, why);
    try {
        if (!module.SetData("")) eng::Log::Error("[SaveGameManager] Module '{}' failed to start from defaults", name);
    } catch (const std::exception& e) {
        eng::Log::Error("[SaveGameManager] Module '{}' failed to start from defaults: {}", name, e.what());
    }
}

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
    if (bytes.empty() || Utility::GetUDID().empty()) return ReadResult::Damaged;
    SimpleEncrypt(bytes);
    text = AsText(bytes);
    if (!eng::IsValidUtf8(text)) return ReadResult::Damaged;
    std::optional<LoadGameDictionary> dictionary = ParseContainer(text);
    if (!dictionary) return ReadResult::Damaged;
    out = std::move(*dictionary);
    return ReadResult::Ok;
}

void SaveGameManager::MoveAside(const std::string& fileName) {
    try {
        eng::Files::Move(Path(fileName), Path(fileName + kBadSuffix));
    } catch (const std::exception& e) {
        eng::Log::Error("[SaveGameManager] {}", e.what());
    }
}

// ---------------------------------------------------------------- container

std::string SaveGameManager::ToContainerText(const LoadGameDictionary& dictionary) {
    return eng::DumpJson(eng::ToJson(dictionary));
}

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
        if (Utility::GetUDID().empty()) throw std::runtime_error("no device identifier to scramble with");
        // Rotate only a file that exists and was readable: a damaged main file never replaces
        // the backup it was loaded from.
        if (hasBackup && eng::Files::Exists(path) && !mUnreadableMain.contains(fileName))
            eng::Files::Move(path, Path(BackupName(fileName)));
        SimpleEncrypt(data);
        eng::Files::WriteAllDurable(path, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    } catch (const std::exception& e) {
        eng::Log::Error("[SaveGameManager] Cannot write '{}': {}", fileName, e.what());
        return false;
    }
    mUnreadableMain.erase(fileName);
    return true;
}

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
    mMandatory.Clear();
    mOptional.Clear();
    mUnreadableMain.clear();
}

// ---------------------------------------------------------------- scramble

void SaveGameManager::SimpleEncrypt(std::span<uint8_t> data) {
    const std::string key = Utility::GetUDID();
    if (key.empty()) return;
    for (size_t i = 0; i < data.size(); ++i) data[i] ^= uint8_t(key[i % key.size()]);
}

std::string SaveGameManager::StringToEncryptBase64(std::string_view data) {
    Bytes bytes(data.begin(), data.end());
    SimpleEncrypt(bytes);
    return eng::Base64Encode(bytes);
}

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
