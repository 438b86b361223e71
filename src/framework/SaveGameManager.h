#pragma once
// The player's persistent state, split into save modules. Modules belong to the mandatory or the
// optional group; each group is one file in the private data folder, written whole when any of
// its modules changed, with an optional backup rotation.
//
// File format (kept exactly for existing saves): the bytes are UTF-8 JSON
// {"_keys":[module names],"_values":[module records as JSON strings]} in registration order,
// XOR-scrambled with the UTF-8 device identifier. The scramble only obfuscates: nothing secret
// goes into a save.
//
// A player's progress must never be lost, so:
//  - a module's changed flag is cleared only after its group was written; a failed write leaves
//    the flags set, is logged, and the next save retries;
//  - the main file is replaced crash-safely (temporary file, flush, rename); a rotation moves the
//    previous main file to the backup name first;
//  - a main file that cannot be read as scrambled UTF-8 JSON falls back to the backup, and is
//    never rotated over that backup; when neither can be read both are moved aside as
//    "<name>.bad" (the newest bad copy kept), an error is logged and every module starts from
//    defaults;
//  - a module that cannot read its record is logged and starts from defaults.
// Main thread only.
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Json.h"
#include "framework/ISaveData.h"
#include "framework/Singleton.h"

namespace framework {

// Module name to module, in order of first registration.
using SaveGameDictionary = eng::JsonMap<std::string, ISaveData*>;
// The in-memory form of one save file: module name to record text.
using LoadGameDictionary = eng::JsonMap<std::string, std::string>;

class SaveGameManager : public Singleton<SaveGameManager> {
public:
    using Bytes = std::vector<uint8_t>;

    static constexpr const char* MANDATORY_SAVE_NAME = "mwovjtpamcjaytifnhyqlbprths";
    static constexpr const char* OPTIONAL_SAVE_NAME = "nalgowuthvnapqyewngoapwvz";
    static constexpr const char* kBackupPrefix = "_";
    static constexpr const char* kBadSuffix = ".bad";

    // Puts the module into the group under `name`; a name registered again keeps its place and
    // holds the new module. The module must outlive the manager's use of it.
    void RegisterMandatoryData(const std::string& name, ISaveData* data);
    void RegisterOptionalData(const std::string& name, ISaveData* data);

    // Writes each named group that has a changed module. True when nothing failed.
    bool Save(bool mandatory, bool optional, bool hasBackup);
    // Gives every module of the named groups its record (or "") and, with `notification`, then
    // the all-data-loaded notice.
    void Load(bool mandatory, bool optional, bool notification);
    // Deletes both groups' files and backups and forgets every module.
    void DeleteAll();

    const SaveGameDictionary& MandatoryModules() const { return mMandatory; }
    const SaveGameDictionary& OptionalModules() const { return mOptional; }

    // ---- file operations (names are file names in the save folder) ----
    // Scrambles `data` in place and writes it as `fileName`; with `hasBackup` the previous file
    // is first moved to the backup name. Errors are logged and give false.
    bool SaveToFile(const std::string& fileName, Bytes& data, bool hasBackup);
    // Reads `fileName`, or its backup when it does not exist, unscrambled. False when neither
    // exists or reading failed (logged).
    bool LoadFromFile(const std::string& fileName, Bytes& data, bool hasBackup = true);
    // Deletes the file and its backup.
    bool DeleteSave(const std::string& fileName);

    // XOR with the UTF-8 device identifier, repeating; the same call undoes it.
    static void SimpleEncrypt(std::span<uint8_t> data);
    // The scrambled UTF-8 bytes of the text in Base64, and back ("" for text that is not Base64).
    static std::string StringToEncryptBase64(std::string_view data);
    static std::string EncryptBase64ToString(std::string_view data);

    // The container text of a dictionary, and back (nullopt when the text is not a container).
    static std::string ToContainerText(const LoadGameDictionary& dictionary);
    static std::optional<LoadGameDictionary> ParseContainer(std::string_view text);

private:
    enum class ReadResult { Missing, Ok, Damaged };
    bool SaveGroup(const char* fileName, SaveGameDictionary& modules, bool hasBackup);
    void LoadGroup(const char* fileName, SaveGameDictionary& modules);
    ReadResult ReadContainer(const std::string& fileName, LoadGameDictionary& out);
    void MoveAside(const std::string& fileName);
    static void GiveRecord(const std::string& name, ISaveData& module, const std::string* text);

    SaveGameDictionary mMandatory;
    SaveGameDictionary mOptional;
    // Groups whose main file could not be read this run: their next write must not rotate the
    // damaged file over the backup that was loaded instead.
    std::set<std::string> mUnreadableMain;
};

}  // namespace framework
